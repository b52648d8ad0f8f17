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

// Read from the three skill shaders: the painted layers each sub-mode's colours come from. The
// helper's range ring (18) draws its bands in styles 0 and 1 from their colours alone, its tick
// marks (styles 2 and 3) from the runes (layer 10).
TEST(SkillBatchSplit, EachEffectReadsThePaintedLayersItsShadingSamples) {
    const auto l = [](uint32_t layer) { return SkillLayerMask{1} << layer; };
    struct Case {
        uint32_t sub_mode;
        std::array<float, 3> styles;
        SkillLayerMask layers;
    };
    const Case cases[] = {
        {18, {0, 0, 0}, 0},
        {18, {1, 1, 1}, 0},
        {18, {2, 2, 2}, l(10)},
        {18, {3, 3, 3}, l(10)},
        {18, {4, 4, 4}, 0},
        {0, {0, 0, 0}, 0},
        {1, {0, 0, 0}, l(0)},
        {1, {40, 40, 40}, l(27)},  // the shader clamps the style to the last layer
        {13, {9, 9, 9}, l(9)},
        {30, {4, 4, 4}, l(4)},
        {6, {0, 0, 0}, l(9)},
        {14, {5, 5, 5}, l(9)},
        {17, {0, 0, 0}, l(13) | l(16)},
        {17, {4, 4, 4}, l(15) | l(16)},
        {17, {2, 2, 2}, l(14) | l(16)},
        {3, {15, 15, 15}, 0},
        {3, {3, 3, 3}, l(7)},
        {3, {12, 12, 12}, l(10)},
        {3, {19, 19, 19}, l(19)},
        {3, {27, 27, 27}, l(27)},
        {3, {28, 28, 28}, 0},
        {12, {0, 0, 0}, l(7)},
        {24, {0, 0, 0}, l(26)},
        {20, {0, 0, 0}, 0},
        {16, {0, 0, 0}, 0},
        {22, {5, 5, 5}, 0},
        {31, {2, 2, 2}, 0},
        // A style between two vertices' ids may be any in between.
        {18, {0, 0, 3}, kAllSkillLayers},
        {0, {0, 0, 3}, 0},
        {18, {0.4f, 0.0f, -0.3f}, 0},
        {3, {NAN, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sub-mode " << c.sub_mode << " styles " << c.styles[0] << ", "
                                          << c.styles[1] << ", " << c.styles[2]);
        EXPECT_EQ(skill_shading_layers(c.sub_mode, c.styles), c.layers);
    }
    // The split gathers what its triangles read.
    std::vector<VfxVertex> v(6);
    for (size_t i = 0; i < 3; ++i) v[i].sub_mode = 18;  // a ring band in style 0
    for (size_t i = 3; i < 6; ++i) v[i].sub_mode = 6;   // a sanctuary seal
    SkillBatchSplit out;
    split_skill_triangles(v, std::vector<uint32_t>{0, 1, 2}, out);
    EXPECT_EQ(out.layers_read, 0u);
    split_skill_triangles(v, std::vector<uint32_t>{0, 1, 2, 3, 4, 5}, out);
    EXPECT_EQ(out.layers_read, l(9));
    split_skill_triangles(v, std::vector<uint32_t>{0, 1, 2}, out);
    EXPECT_EQ(out.layers_read, 0u) << "kept from the last list";
}

}  // namespace
}  // namespace zo
