#include "zo_vfx/vfx_batch_split.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zo
