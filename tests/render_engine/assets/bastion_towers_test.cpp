#include "render_engine/assets/bastion_towers_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "render_engine/engine/scene/world/bastion_mesh_builder.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "tests/render_engine/assets/asset_test_support.h"

namespace zo {
namespace {

TEST(BastionNoise, TilesWithPeriodOneAndStaysInRange) {
    // Dyadic points, so shifting by whole numbers is exact in single precision.
    const float points[][2] = {{0.0f, 0.0f}, {0.25f, 0.625f}, {0.5f, 0.125f}, {0.875f, 0.9375f}, {0.03125f, 0.71875f}};
    for (const auto& p : points) {
        const float u = p[0], v = p[1];
        for (int32_t c : {1, 3, 8, 24}) {
            const float n = bastion_tile_noise(u, v, c, 211);
            EXPECT_EQ(bastion_tile_noise(u + 1.0f, v, c, 211), n);
            EXPECT_EQ(bastion_tile_noise(u, v - 1.0f, c, 211), n);
            EXPECT_EQ(bastion_tile_noise(u + 3.0f, v + 2.0f, c, 211), n);
        }
    }
    // Seeds change the field; values over a dense grid (and wild inputs) stay in 0..1.
    EXPECT_NE(bastion_tile_noise(0.3f, 0.7f, 8, 1), bastion_tile_noise(0.3f, 0.7f, 8, 2));
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 4096; ++i) {
        const float n = bastion_tile_noise(static_cast<float>(i) * 0.0137f - 20.0f, static_cast<float>(i % 97) * 0.31f,
                                           1 + i % 30, static_cast<uint32_t>(i) * 2654435761u);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(lo, 0.3f);
    EXPECT_GT(hi, 0.7f);
}

TEST(BastionTextures, NormalsAndMipChain) {
    // A flat field: 0.5 x 255 = 127.5 truncates to 127.
    const RgbaImage flat = bastion_normal_image(std::vector<float>(256 * 256, 0.4f), 2.0f);
    for (size_t i = 0; i < flat.pixels.size(); i += 4) {
        ASSERT_EQ(flat.pixels[i], 127);
        ASSERT_EQ(flat.pixels[i + 1], 127);
        ASSERT_EQ(flat.pixels[i + 2], 255);
        ASSERT_EQ(flat.pixels[i + 3], 255);
    }
    // A ramp rising with x (wrapping at the edge): the normal leans toward -x, so red drops.
    std::vector<float> ramp(256 * 256);
    for (size_t y = 0; y < 256; ++y)
        for (size_t x = 0; x < 256; ++x) ramp[y * 256 + x] = static_cast<float>(x) / 256.0f;
    const RgbaImage lean = bastion_normal_image(ramp, 2.0f);
    const uint8_t* mid = &lean.pixels[(100 * 256 + 100) * 4];
    EXPECT_LT(mid[0], 127);
    EXPECT_EQ(mid[1], 127);
    const uint8_t* edge = &lean.pixels[(100 * 256 + 0) * 4];  // neighbour 255 wraps: a steep drop
    EXPECT_GT(edge[0], 200);

    RgbaImage image{256, 256, std::vector<uint8_t>(256 * 256 * 4)};
    for (size_t i = 0; i < image.pixels.size(); i += 4) image.pixels[i] = (i / 4) % 2 ? 255 : 0;  // stripes 0, 255
    const RgbaMipChain chain = bastion_build_mip_chain(std::move(image));
    ASSERT_EQ(chain.levels.size(), 9u);
    EXPECT_EQ(chain.levels[1].width, 128u);
    EXPECT_EQ(chain.levels[8].width, 1u);
    EXPECT_EQ(chain.levels[1].pixels[0], 127);  // (0 + 255 + 0 + 255) >> 2
    EXPECT_EQ(chain.levels[8].pixels[0], 127);
}

TEST(BastionTextures, GeneratedMaterialsHaveTheirRanges) {
    struct Case {
        uint32_t slot;
        uint8_t albedo_r_min, albedo_r_max;
        int mask_r;  // fixed red byte of the mask, -1 when it varies
    };
    const Case cases[] = {{0, 10, 96, 18}, {1, 16, 140, -1}, {2, 42, 232, -1}, {3, 80, 220, 44}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        const BastionMaterialImages m = bastion_generate_material(c.slot);
        ASSERT_EQ(m.albedo.pixels.size(), 256u * 256u * 4u);
        std::set<uint8_t> reds;
        for (size_t i = 0; i < 256 * 256; ++i) {
            const uint8_t r = m.albedo.pixels[i * 4];
            ASSERT_GE(r, c.albedo_r_min);
            ASSERT_LE(r, c.albedo_r_max);
            ASSERT_EQ(m.albedo.pixels[i * 4 + 3], 255);
            ASSERT_GE(m.height[i], 0.0f);
            ASSERT_LE(m.height[i], 1.0f);
            ASSERT_EQ(m.mask.pixels[i * 4 + 2], static_cast<uint8_t>(255.0f * m.height[i]));
            if (c.mask_r >= 0) {
                ASSERT_EQ(m.mask.pixels[i * 4], c.mask_r);
            }
            reds.insert(r);
        }
        EXPECT_GT(reds.size(), 8u);  // a pattern, not a flat colour
    }
}

TEST(BastionMeshes, EightyOneNamedMeshesWithTheirComposition) {
    const std::vector<BastionMesh> meshes = bastion_build_meshes();
    ASSERT_EQ(meshes.size(), kBastionMeshCount);
    std::set<std::string> paths;
    for (const BastionMesh& m : meshes) {
        SCOPED_TRACE(m.path);
        EXPECT_TRUE(m.path.starts_with("__bastion/"));
        EXPECT_TRUE(m.path.ends_with(".oxmesh"));
        paths.insert(m.path);
        ASSERT_FALSE(m.mesh.submeshes.empty());
        EXPECT_EQ(m.mesh.indices.size() % 3, 0u);
        for (uint32_t i : m.mesh.indices) ASSERT_LT(i, m.mesh.vertices.size());
        for (const OxSubMesh& s : m.mesh.submeshes) EXPECT_TRUE(s.material.material_name.starts_with("Bastion"));
    }
    EXPECT_EQ(paths.size(), kBastionMeshCount);
    EXPECT_EQ(meshes[0].path, "__bastion/pedestal_plinth.oxmesh");
    EXPECT_EQ(meshes[0].mesh.name, "BastionPedestalPlinth");
    EXPECT_EQ(meshes[1].path, "__bastion/t1_base_r1.oxmesh");
    EXPECT_EQ(meshes[6].path, "__bastion/t1_turret_r1_s0.oxmesh");
    EXPECT_EQ(meshes[6].mesh.name, "BastionSentinelTurretR1S0");
    EXPECT_EQ(meshes[80].path, "__bastion/t5_hammer_r4_s2.oxmesh");
    EXPECT_EQ(meshes[80].mesh.name, "BastionCitadelHammerR4S2");

    // Rank 1 and rank 4 sentinel bases: the body rises 0.6 higher, buttresses go from 4 to 8.
    auto find = [&](std::string_view path) -> const OxMesh& {
        for (const BastionMesh& m : meshes)
            if (m.path == path) return m.mesh;
        ADD_FAILURE() << path;
        return meshes[0].mesh;
    };
    const OxMesh& r1 = find("__bastion/t1_base_r1.oxmesh");
    const OxMesh& r4 = find("__bastion/t1_base_r4.oxmesh");
    auto triangles = [](const OxMesh& m, std::string_view material) {
        for (const OxSubMesh& s : m.submeshes)
            if (s.material.material_name == material) return s.index_count / 3;
        return 0u;
    };
    // Forged iron holds the buttresses (six faces of two triangles each) and the crown frustum
    // (eight side quads and its eight-triangle top cap).
    EXPECT_EQ(triangles(r1, "BastionForgedIron"), 4u * 12u + 16u + 8u);
    EXPECT_EQ(triangles(r4, "BastionForgedIron"), 8u * 12u + 16u + 8u);
    EXPECT_NEAR((r4.aabb_max.y - r1.aabb_max.y), 0.6f, 1e-4f);
}

TEST(BastionMeshes, SolidsFaceOutward) {
    // Every face of a closed box and of a capped frustum points away from the solid's centre.
    // Also a thick ring, a capped frame frustum lying on its side and a skirted spike.
    BastionMeshBuilder b;
    bastion_mesh_add_box(b, {0, {}}, glm::mat4(1.0f), 1.0f, 1.0f, 0.5f, 0.5f, 2.0f);
    bastion_mesh_add_frustum(b, {1, {}}, 5.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.8f, 6, 0.3f, true);
    bastion_mesh_add_cylinder(b, {2, {}}, -5.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.7f, 8, 0.0f);
    glm::mat4 lying(1.0f);
    lying[0] = glm::vec4(0, 1, 0, 0);
    lying[1] = glm::vec4(0, 0, 1, 0);
    lying[2] = glm::vec4(1, 0, 0, 0);
    lying[3] = glm::vec4(0, 0, 10, 1);
    bastion_mesh_add_ring(b, {3, {1, 1, 1}}, lying, -0.5f, 0.5f, 0.6f, 0.4f, 7, true, true);
    const OxMesh mesh = bastion_mesh_finish(std::move(b), "probe");
    ASSERT_EQ(mesh.submeshes.size(), 4u);
    const glm::vec3 centres[] = {{0.0f, 1.0f, 0.0f}, {5.0f, 0.5f, 0.0f}, {-5.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 10.0f}};
    for (size_t s = 0; s < 4; ++s) {
        const OxSubMesh& sub = mesh.submeshes[s];
        for (uint32_t i = sub.first_index; i < sub.first_index + sub.index_count; i += 3) {
            const OxMeshVertex& a = mesh.vertices[mesh.indices[i]];
            const OxMeshVertex& bb = mesh.vertices[mesh.indices[i + 1]];
            const OxMeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
            const glm::vec3 wound = glm::cross(bb.pos - a.pos, c.pos - a.pos);
            const glm::vec3 mid = (a.pos + bb.pos + c.pos) / 3.0f;
            if (glm::length(wound) < 1e-9f) continue;
            EXPECT_GT(glm::dot(wound, mid - centres[s]), 0.0f) << "submesh " << s << " triangle " << i / 3;
            EXPECT_GT(glm::dot(a.normal, mid - centres[s]), 0.0f);
        }
    }
}

TEST(BastionAssets, RegisteredAndCachedOnTheNullDevice) {
    test::NullGpu g = test::make_null_gpu();
    ASSERT_TRUE(g.device);
    const PackSet packs;  // nothing in the packs: the generator reads nothing
    EnginePipelines pipelines;
    TextureCache cache;
    MeshRegistry registry;
    MeshIdList by_id;
    const SharedTextureView none;
    build_bastion_assets(g.device, g.queue, pipelines, packs, cache, registry, by_id, none, none, none);
    EXPECT_EQ(registry.size(), kBastionMeshCount);
    ASSERT_EQ(by_id.size(), kBastionMeshCount);
    EXPECT_EQ(registry.at("__bastion/t3_turret_r2_s1.oxmesh")->name, "BastionMortarTurretR2S1");
    EXPECT_EQ(cache.entries.size(), 12u);

    // A lookup of a generated texture is a cache hit: no pack read, not the fallback.
    const uint64_t reads = texture_prep_counters().source_reads.load();
    auto fallback = std::make_shared<GpuTextureView>();
    const SharedTextureView got = get_or_load_texture(g.device, g.queue, packs, cache, "__bastion/tex/forged_iron_n.png",
                                                      TextureKind::Normal, false, fallback);
    ASSERT_TRUE(got);
    EXPECT_NE(got, fallback);
    EXPECT_EQ(got, *texture_cache_find(cache, "__bastion/tex/forged_iron_n.png", TextureKind::Normal));
    EXPECT_EQ(texture_prep_counters().source_reads.load(), reads);
    // Building again replaces every mesh under its path and keeps its id.
    const SharedGpuMesh first = by_id[5];
    build_bastion_assets(g.device, g.queue, pipelines, packs, cache, registry, by_id, none, none, none);
    EXPECT_EQ(by_id.size(), kBastionMeshCount);
    EXPECT_NE(by_id[5], first);
    EXPECT_EQ(by_id[5]->name, first->name);
    cache = {};
    registry.clear();
    by_id.clear();
}

}  // namespace
}  // namespace zo
