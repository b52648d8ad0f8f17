// The cape grid mesh: sizes, vertex order and uv, index order and the solid-wing material.
#include "render_engine/engine/scene/cape_mesh.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zo {
namespace {

TEST(CapeMesh, GridSizesAreClampedToTwoAndSixtyFour) {
    const struct { uint8_t catalog; uint32_t size; } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {64, 64}, {65, 64}, {255, 64}};
    for (const auto& c : cases) EXPECT_EQ(cape_grid_size(c.catalog), c.size) << int(c.catalog);
}

TEST(CapeMesh, VerticesRowByRowWithTheLastRowShortOfOne) {
    const auto v = cape_grid_vertices(3, 4);
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].uv, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(v[2].uv, glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(v[4].uv, glm::vec2(0.5f, 1.0f / 3.0f));  // r = 1, c = 1
    EXPECT_EQ(v[11].uv, glm::vec2(1.0f, 0.99f));
    for (const OxMeshVertex& x : v) {
        EXPECT_EQ(x.pos, glm::vec3(0.0f));
        EXPECT_EQ(x.normal, glm::vec3(0, 1, 0));
        EXPECT_EQ(x.tangent, glm::vec4(1, 0, 0, 1));
        EXPECT_EQ(x.weights, glm::vec4(0.0f));  // unskinned
    }
}

TEST(CapeMesh, IndicesPerCellInOrder) {
    const auto i = cape_grid_indices(3, 3);
    ASSERT_EQ(i.size(), 2u * 2u * 6u);
    EXPECT_EQ(std::vector<uint32_t>(i.begin(), i.begin() + 6), (std::vector<uint32_t>{0, 1, 4, 0, 4, 3}));
    EXPECT_EQ(std::vector<uint32_t>(i.end() - 6, i.end()), (std::vector<uint32_t>{4, 5, 8, 4, 8, 7}));
}

// Known bytes of the 128-byte block, field by field as laid out for the model shader.
TEST(CapeMesh, MaterialBlock) {
    for (bool cutout : {false, true}) {
        OxCapeStripDef s;
        s.alpha_cutout = cutout;
        const ModelMaterialUniforms u = cape_material_uniforms(s);
        float f[32];
        std::memcpy(f, &u, sizeof(f));
        const float want[32] = {1, 1, 1, 1, 0.24f, 0.14f, 0.42f, 1.55f, 0.92f, 0, 0, 0, 0, 0, 0, 0,
                                1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 1, 0, 4, 0};
        for (int k = 0; k < 32; ++k) {
            if (k < 12 || k >= 16) {
                EXPECT_EQ(f[k], want[k]) << k;
            }
        }
        EXPECT_EQ(u.flags[0], cutout ? 1u : 0u);
        EXPECT_EQ(u.flags[1], 1u);
        EXPECT_EQ(u.flags[2] | u.flags[3], 0u);
    }
}

}  // namespace
}  // namespace zo
