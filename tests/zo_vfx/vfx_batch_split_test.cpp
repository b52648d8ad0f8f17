#include "zo_vfx/vfx_batch_split.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace zo {
namespace {

TEST(SkillBatchSplit, EachSubModeGoesToTheFileThatShadesIt) {
    const uint32_t seals[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 11, 13, 14, 17, 18, 30};
    const uint32_t blades[] = {3, 10, 12, 15, 20, 23, 24, 29};
    const uint32_t volumes[] = {16, 19, 21, 22, 25, 26, 27, 28, 31, 200, 0xFFFFFFFFu};
    for (uint32_t m : seals) EXPECT_EQ(skill_shader_file_of(m), 0u) << m;
    for (uint32_t m : blades) EXPECT_EQ(skill_shader_file_of(m), 1u) << m;
    for (uint32_t m : volumes) EXPECT_EQ(skill_shader_file_of(m), 2u) << m;
}

TEST(SkillBatchSplit, TrianglesAreGroupedByTheirFirstVertexInBatchOrder) {
    // Vertex i has the sub-mode listed; only a triangle's first vertex decides its range.
    std::vector<VfxVertex> v(8);
    const uint32_t modes[] = {21, 0, 3, 31, 17, 29, 26, 1};
    for (size_t i = 0; i < v.size(); ++i) v[i].sub_mode = modes[i];
    const std::vector<uint32_t> indices = {
        0, 1, 2,   // 21 -> file 2
        1, 2, 3,   // 0  -> file 0
        2, 0, 1,   // 3  -> file 1
        3, 4, 5,   // 31 -> file 2 (no branch there: draws nothing)
        99, 1, 2,  // first index out of range -> file 0
        4, 0, 0,   // 17 -> file 0
        5, 6, 7,   // 29 -> file 1
        7, 6,      // trailing pair: not a triangle
    };
    SkillBatchSplit out;
    split_skill_triangles(v, indices, out);
    const std::vector<uint32_t> expected = {1, 2, 3, 99, 1, 2, 4, 0, 0,  // file 0
                                            2, 0, 1, 5, 6, 7,            // file 1
                                            0, 1, 2, 3, 4, 5};           // file 2
    EXPECT_EQ(out.indices, expected);
    EXPECT_EQ(out.ranges[0].first, 0u);
    EXPECT_EQ(out.ranges[0].count, 9u);
    EXPECT_EQ(out.ranges[1].first, 9u);
    EXPECT_EQ(out.ranges[1].count, 6u);
    EXPECT_EQ(out.ranges[2].first, 15u);
    EXPECT_EQ(out.ranges[2].count, 6u);

    // Reused for an empty batch: every range empty.
    split_skill_triangles(v, {}, out);
    EXPECT_TRUE(out.indices.empty());
    for (auto r : out.ranges) EXPECT_EQ(r.count, 0u);
}

// Read from the three skill shaders: which sub-modes' colours come from the painted layers. The
// helper's range ring (18) in its own styles 0 and 1 is drawn from its colours alone.
TEST(SkillBatchSplit, OnlyEffectsShadedFromThePaintedLayersReadThem) {
    struct Case {
        uint32_t sub_mode;
        std::array<float, 3> styles;
        bool reads;
    };
    const Case cases[] = {
        {18, {0, 0, 0}, false},  {18, {1, 1, 1}, false},  {18, {2, 2, 2}, true},   {18, {3, 3, 3}, true},
        {18, {4, 4, 4}, false},  {0, {0, 0, 0}, false},   {1, {0, 0, 0}, true},    {6, {0, 0, 0}, true},
        {13, {9, 9, 9}, true},   {17, {0, 0, 0}, true},   {30, {4, 4, 4}, true},   {3, {15, 15, 15}, false},
        {3, {3, 3, 3}, true},    {3, {12, 12, 12}, true}, {3, {19, 19, 19}, true}, {3, {27, 27, 27}, true},
        {3, {28, 28, 28}, false}, {12, {0, 0, 0}, true},  {24, {0, 0, 0}, true},   {20, {0, 0, 0}, false},
        {16, {0, 0, 0}, false},  {22, {5, 5, 5}, false},  {31, {2, 2, 2}, false},
        // A style between two vertices' ids may be any in between: counted as reading them.
        {18, {0, 0, 3}, true},   {18, {0.4f, 0.0f, -0.3f}, false}, {3, {NAN, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sub-mode " << c.sub_mode << " styles " << c.styles[0] << ", "
                                          << c.styles[1] << ", " << c.styles[2]);
        EXPECT_EQ(skill_shading_reads_layers(c.sub_mode, c.styles), c.reads);
    }
    // The split says whether any triangle of the list reads them.
    std::vector<VfxVertex> v(6);
    for (size_t i = 0; i < 3; ++i) v[i].sub_mode = 18;  // a ring in style 0
    for (size_t i = 3; i < 6; ++i) v[i].sub_mode = 6;   // a sanctuary seal
    SkillBatchSplit out;
    split_skill_triangles(v, std::vector<uint32_t>{0, 1, 2}, out);
    EXPECT_FALSE(out.reads_layers);
    split_skill_triangles(v, std::vector<uint32_t>{0, 1, 2, 3, 4, 5}, out);
    EXPECT_TRUE(out.reads_layers);
    split_skill_triangles(v, std::vector<uint32_t>{0, 1, 2}, out);
    EXPECT_FALSE(out.reads_layers) << "kept from the last list";
}

}  // namespace
}  // namespace zo
