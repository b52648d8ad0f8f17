#include "render_engine/engine/scene/world/bastion_mesh_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <glm/geometric.hpp>

namespace zo {
namespace {

constexpr BastionMaterial kObsidian{0, {}};
constexpr BastionMaterial kIron{1, {}};
const FaceHint kUp{1, {0.0f, 1.0f, 0.0f}};
const FaceHint kNoHint{};

size_t triangles(const BastionMeshBuilder& b) {
    size_t n = 0;
    for (const BastionMeshPart& p : b.parts) n += p.indices.size() / 3;
    return n;
}

TEST(BastionMeshBuilder, DegenerateTrianglesAreDroppedWithoutCreatingTheirPart) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        glm::vec3 p0, p1, p2;
    };
    const Case cases[] = {
        {"two equal corners", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {"collinear", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
        {"area below the bound", {0, 0, 0}, {1e-5f, 0, 0}, {0, 0, 1e-5f}},
        {"NaN corner", {0, 0, 0}, {1, 0, 0}, {nan, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BastionMeshBuilder b;
        bastion_mesh_add_quad(b, kIron, c.p0, c.p1, c.p2, {0, 0}, {1, 0}, {0, 1}, kUp);
        EXPECT_TRUE(b.parts.empty());
    }
}

TEST(BastionMeshBuilder, AHintAgainstTheWindingSwapsTheLastTwoCorners) {
    // Wound (p1 - p0) x (p2 - p0) = (0, -1, 0): facing down.
    const glm::vec3 p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 0, 1};
    const glm::vec2 t0{0, 0}, t1{1, 0}, t2{0, 1};
    struct Case {
        const char* name;
        FaceHint hint;
        bool swapped;
        glm::vec3 normal;
    };
    const Case cases[] = {
        {"hint up", kUp, true, {0, 1, 0}},
        {"hint down", {1, {0, -1, 0}}, false, {0, -1, 0}},
        {"absent hint", {0, {0, 1, 0}}, false, {0, -1, 0}},
        {"zero direction", {1, {0, 0, 0}}, false, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BastionMeshBuilder b;
        bastion_mesh_add_quad(b, kIron, p0, p1, p2, t0, t1, t2, c.hint);
        ASSERT_EQ(b.parts.size(), 1u);
        const std::vector<OxMeshVertex>& v = b.parts[0].vertices;
        ASSERT_EQ(v.size(), 3u);
        EXPECT_EQ(v[1].pos, c.swapped ? p2 : p1);
        EXPECT_EQ(v[2].pos, c.swapped ? p1 : p2);
        EXPECT_EQ(v[1].uv, c.swapped ? t2 : t1);
        for (const OxMeshVertex& x : v) {
            EXPECT_EQ(x.normal, c.normal);
            EXPECT_EQ(x.tangent.w, 1.0f);
            EXPECT_NEAR(glm::dot(glm::vec3(x.tangent), x.normal), 0.0f, 1e-6f);
            EXPECT_EQ(x.weights, glm::vec4(1, 0, 0, 0));
        }
        // The emitted winding agrees with the stored normal.
        EXPECT_GT(glm::dot(glm::cross(v[1].pos - v[0].pos, v[2].pos - v[0].pos), c.normal), 0.0f);
        EXPECT_EQ(b.parts[0].indices, (std::vector<uint32_t>{0, 1, 2}));
    }
}

TEST(BastionMeshBuilder, TangentFollowsUAndFallsBackWhenUvsCollapse) {
    BastionMeshBuilder b;
    // u grows along +x.
    bastion_mesh_add_quad(b, kIron, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0}, {0, 1}, {1, 0}, kUp);
    // All uvs equal: the tangent is the first edge, (0, 0, 1) here.
    bastion_mesh_add_quad(b, kIron, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0}, {0, 0}, {0, 0}, kUp);
    const std::vector<OxMeshVertex>& v = b.parts[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    EXPECT_NEAR(v[0].tangent.x, 1.0f, 1e-6f);
    EXPECT_NEAR(v[3].tangent.z, 1.0f, 1e-6f);
}

TEST(BastionMeshBuilder, ThickRingUExtentAndOpenCentre) {
    struct Case {
        float inner, outer;
        float u;
        size_t triangles;  // 8 segments
    };
    const Case cases[] = {
        {0.5f, 1.0f, 0.785398f, 8 * 8},  // 2 pi / 8 at radius 1
        {0.01f, 0.02f, 0.2f, 8 * 8},     // floored at 0.2
        {0.0f, 1.0f, 0.785398f, 8 * 4},  // no inner wall; top and bottom close into discs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outer);
        BastionMeshBuilder b;
        bastion_mesh_add_cylinder(b, kIron, 0, 0, 0, 1, c.inner, c.outer, 8, 0);
        EXPECT_EQ(triangles(b), c.triangles);
        // The first triangle is the outer wall's (0, 0), (U, 0), (U, V), its last two corners
        // possibly swapped to face outward.
        const std::vector<OxMeshVertex>& v = b.parts[0].vertices;
        EXPECT_NEAR(std::max(v[1].uv.x, v[2].uv.x), c.u, 1e-5f);
        EXPECT_NEAR(std::max(v[1].uv.y, v[2].uv.y), 1.0f, 1e-6f);
        EXPECT_GT(glm::dot(v[0].normal, glm::vec3(v[0].pos.x, 0.0f, v[0].pos.z)), 0.0f);
        for (const OxMeshVertex& v : b.parts[0].vertices) EXPECT_LE(std::hypot(v.pos.x, v.pos.z), c.outer + 1e-5f);
    }
}

TEST(BastionMeshBuilder, CapsFollowRadiiAndFlags) {
    struct Case {
        const char* name;
        std::function<void(BastionMeshBuilder&)> add;
        size_t triangles;
    };
    const glm::mat4 frame(1.0f);
    const Case cases[] = {
        {"frustum with a top cap", [](auto& b) { bastion_mesh_add_frustum(b, kIron, 0, 0, 0, 1, 1, 0.5f, 6, 0, false); }, 12 + 6},
        {"cone: top radius 0.005", [](auto& b) { bastion_mesh_add_frustum(b, kIron, 0, 0, 0, 1, 1, 0.005f, 6, 0, false); }, 12},
        {"bottom cap asked", [](auto& b) { bastion_mesh_add_frustum(b, kIron, 0, 0, 0, 1, 1, 0.5f, 6, 0, true); }, 12 + 12},
        {"bottom cap asked, radius 0.005", [](auto& b) { bastion_mesh_add_frustum(b, kIron, 0, 0, 0, 1, 0.005f, 0.5f, 6, 0, true); }, 12 + 6},
        {"ring, both caps", [&](auto& b) { bastion_mesh_add_ring(b, kIron, frame, 0, 1, 0.5f, 0.4f, 5, true, true); }, 10 + 10},
        {"ring, no caps", [&](auto& b) { bastion_mesh_add_ring(b, kIron, frame, 0, 1, 0.5f, 0.4f, 5, false, false); }, 10},
        {"ring, pointed end", [&](auto& b) { bastion_mesh_add_ring(b, kIron, frame, 0, 1, 0.5f, 0.0f, 5, true, true); }, 5 + 5},
        {"spike", [&](auto& b) { bastion_mesh_add_sloped_ring(b, kIron, frame, 0.5f, 1, 6, false); }, 6 * 3},
        {"spike with skirt", [&](auto& b) { bastion_mesh_add_sloped_ring(b, kIron, frame, 0.5f, 1, 6, true); }, 6 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BastionMeshBuilder b;
        c.add(b);
        EXPECT_EQ(triangles(b), c.triangles);
    }
}

TEST(BastionMeshBuilder, SpikeReachesItsApexAndSkirtDropsBelow) {
    glm::mat4 frame(1.0f);
    frame[3] = glm::vec4(2, 3, 4, 1);
    BastionMeshBuilder b;
    bastion_mesh_add_sloped_ring(b, kIron, frame, 0.5f, 2.0f, 6, true);
    const OxMesh m = bastion_mesh_finish(std::move(b), "spike");
    EXPECT_NEAR(m.aabb_max.y, 3.0f + 2.0f, 1e-5f);
    EXPECT_NEAR(m.aabb_min.y, 3.0f - 0.64f, 1e-5f);  // lower apex at -0.32 h
}

TEST(BastionMeshBuilder, BlocksOfAnyHeightKeepTheirVExtent) {
    BastionMeshBuilder b;
    bastion_mesh_add_box(b, kIron, glm::mat4(1.0f), 0.5f, 0.5f, 0.5f, 0.5f, 0.02f);
    const std::vector<OxMeshVertex>& v = b.parts[0].vertices;
    ASSERT_EQ(v.size(), 36u);
    // The four sides come first; each face's first triangle holds its (U, V) corner.
    const auto v_extent = [&](size_t face) { return std::max(v[face * 6 + 1].uv.y, v[face * 6 + 2].uv.y); };
    for (size_t face = 0; face < 4; ++face) EXPECT_NEAR(v_extent(face), 0.1f, 1e-6f) << face;
    EXPECT_NEAR(v_extent(4), 1.0f, 1e-6f);  // top: Lz
}

TEST(BastionMeshBuilder, CurvedArmsAreMirroredChainsOfShrinkingBlocks) {
    BastionMeshBuilder b;
    bastion_mesh_add_box_stack(b, kIron, 0.5f, 0.2f, 1.2f, 0.3f, 0.1f);
    EXPECT_EQ(triangles(b), 2u * 6u * 12u);
    const OxMesh m = bastion_mesh_finish(std::move(b), "arms");
    // Mirror images about x = 0, reaching past 0.08 + reach; the tips sag back by the sag.
    EXPECT_NEAR(m.aabb_min.x, -m.aabb_max.x, 1e-4f);
    EXPECT_GT(m.aabb_max.x, 1.28f - 0.01f);
    EXPECT_LT(m.aabb_max.x, 1.28f + 0.12f);
    EXPECT_LT(m.aabb_min.z, 0.2f - 0.3f + 0.05f);
    EXPECT_GT(m.aabb_max.z, 0.2f);
    EXPECT_NEAR(0.5f * (m.aabb_min.y + m.aabb_max.y), 0.5f, 0.02f);
}

TEST(BastionMeshBuilder, MaterialRecordsAndTheFirstCrystalColour) {
    struct Case {
        int32_t kind;
        const char* name;
        const char* albedo;
        float metallic;
    };
    const Case cases[] = {
        {0, "BastionObsidianStone", "__bastion/tex/obsidian_masonry_a.png", 0.06f},
        {1, "BastionForgedIron", "__bastion/tex/forged_iron_a.png", 0.84f},
        {2, "BastionRunicBronze", "__bastion/tex/runic_bronze_a.png", 0.88f},
        {3, "BastionArcaneCrystal", "__bastion/tex/arcane_crystal_a.png", 0.16f},
        {-4, "BastionObsidianStone", "__bastion/tex/obsidian_masonry_a.png", 0.06f},
        {9, "BastionObsidianStone", "__bastion/tex/obsidian_masonry_a.png", 0.06f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const OxMaterialDesc d = bastion_material_record({c.kind, {0.2f, 0.4f, 0.6f}});
        EXPECT_EQ(d.material_name, c.name);
        EXPECT_EQ(d.albedo_path, c.albedo);
        EXPECT_EQ(d.metallic, c.metallic);
    }
    EXPECT_EQ(bastion_material_record({1, {}}).mask_path, "__bastion/tex/forged_iron_m.png");
    EXPECT_EQ(bastion_material_record({1, {}}).normal_path, "__bastion/tex/forged_iron_n.png");

    BastionMeshBuilder b;
    bastion_mesh_add_quad(b, {3, {0.1f, 0.2f, 0.3f}}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {}, {}, {}, kNoHint);
    bastion_mesh_add_quad(b, {3, {0.9f, 0.9f, 0.9f}}, {0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {}, {}, {}, kNoHint);
    bastion_mesh_add_quad(b, {7, {}}, {0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {}, {}, {}, kNoHint);
    bastion_mesh_add_quad(b, kObsidian, {0, 2, 0}, {1, 2, 0}, {0, 2, 1}, {}, {}, {}, kNoHint);
    ASSERT_EQ(b.parts.size(), 2u);  // kind 7 and kind 0 share the obsidian part
    EXPECT_EQ(b.parts[0].vertices.size(), 6u);
    EXPECT_EQ(b.parts[1].vertices.size(), 6u);
    const OxMesh m = bastion_mesh_finish(std::move(b), "crystals");
    EXPECT_EQ(m.submeshes[0].material.base_color, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(m.submeshes[1].material.material_name, "BastionObsidianStone");
}

TEST(BastionMeshBuilder, FinishJoinsPartsInCreationOrder) {
    BastionMeshBuilder empty;
    const OxMesh none = bastion_mesh_finish(std::move(empty), "empty");
    EXPECT_EQ(none.name, "empty");
    EXPECT_TRUE(none.vertices.empty());
    EXPECT_TRUE(none.submeshes.empty());
    EXPECT_EQ(none.aabb_min, glm::vec3(-0.5f));
    EXPECT_EQ(none.aabb_max, glm::vec3(0.5f));

    // Eight obsidian triangles (24 vertices), then one iron triangle.
    BastionMeshBuilder b;
    for (int i = 0; i < 8; ++i) {
        const float y = static_cast<float>(i) / 7.0f;
        bastion_mesh_add_quad(b, kObsidian, {0, y, 0}, {1, y, 0}, {0, y, 1}, {}, {}, {}, kUp);
    }
    ASSERT_EQ(b.parts[0].vertices.size(), 24u);
    bastion_mesh_add_quad(b, kIron, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {}, {}, {}, kUp);
    const OxMesh m = bastion_mesh_finish(std::move(b), "joined");
    ASSERT_EQ(m.submeshes.size(), 2u);
    EXPECT_EQ(m.submeshes[0].material.material_name, "BastionObsidianStone");
    EXPECT_EQ(m.submeshes[1].material.material_name, "BastionForgedIron");
    EXPECT_EQ(m.submeshes[1].first_index, m.submeshes[0].index_count);
    EXPECT_EQ(m.indices[m.submeshes[1].first_index], 24u);
    EXPECT_EQ(m.vertices.size(), 27u);
    EXPECT_TRUE(m.bind_poses.empty());
    EXPECT_FALSE(m.is_skinned);
    EXPECT_EQ(m.aabb_max, glm::vec3(1.0f, 1.0f, 1.0f));
}

}  // namespace
}  // namespace zo
