// GPU mesh upload on the null device: the material name rules and uniforms, armour and map-object
// parts, body bounds, spark points and skin samples, grass LODs, pass bits, and bad input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>

#include "render_engine/assets/asset_test_support.h"
#include "render_engine/assets/gpu_mesh.h"
#include "render_engine/assets/mesh_materials.h"
#include "render_engine/assets/texture_fixture.h"
#include "render_engine/pipelines/pipeline_layouts.h"

namespace zo {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using test::CounterDelta;
using test::TextureFixture;
using test::null_device;
using test::png_source;

OxMaterialDesc material(std::string name, OxRenderMode mode = OxRenderMode::Opaque, std::string albedo = "") {
    OxMaterialDesc m = ox_default_material();
    m.material_name = std::move(name);
    m.render_mode = mode;
    m.albedo_path = std::move(albedo);
    return m;
}

TEST(MeshMaterials, NameRulesDecideModeCullingAndUniforms) {
    using M = OxRenderMode;
    struct Case {
        const char* what;
        std::string mesh_name, path;
        bool wings;
        OxMaterialDesc mat;
        M mode;
        bool no_cull;
        float sway, world_prop, surface_class;
        uint32_t bridge;
    };
    OxMaterialDesc lit = material("StoneFoundationWall_Trim");
    lit.normal_path = "maps/x/wall_n.png";
    OxMaterialDesc ruined = material("m", M::AlphaBlend);
    OxMaterialDesc reeds = material("m", M::AlphaCutout, "maps/x/reeds.png");
    OxMaterialDesc plant = material("m", M::AlphaBlend, "maps/x/plant.png");
    OxMaterialDesc swaying_plant = plant;
    swaying_plant.wind_sway = 0.5f;
    OxMaterialDesc sided = material("m");
    sided.double_sided = true;
    const Case cases[] = {
        {"lit trim", "Wall", "maps/lorencia/wall.oxmesh", false, lit, M::Additive, false, 0, 0, 0, 0},
        {"ruined prop, any case", "sabrunruinedpropak", "maps/x/p.oxmesh", false, ruined, M::Opaque, false, 0, 1, 1, 0},
        {"ruined by albedo", "P", "maps/x/p.oxmesh", false, material("m", M::AlphaBlend, "T/SabrunRuinedPropAI_d.png"),
         M::Opaque, false, 0, 1, 1, 0},
        {"sky map", "Cloud", "maps/aurvek/cloud.oxmesh", false, material("m", M::AlphaBlend), M::Additive, false, 0, 0, 0,
         0},
        {"guardian angel", "X", "items/x.oxmesh", false, material("GuardianAngel_Secondary1"), M::Additive, false, 0, 0, 0,
         0},
        {"grass name", "ReedTuftBush", "maps/x/foliage/reed.oxmesh", false, reeds, M::AlphaCutout, true, 1.45f, 0, 0, 0},
        {"hard albedo stops sway", "ReedTuftBush", "maps/x/foliage/reed.oxmesh", false,
         material("m", M::AlphaCutout, "maps/x/Wood_bark.png"), M::AlphaCutout, true, 0, 0, 0, 0},
        {"rock name stops sway", "MossBoulder", "maps/x/foliage/b.oxmesh", false, plant, M::AlphaBlend, true, 0, 1, 1, 0},
        {"plant without sway", "Fern", "maps/x/foliage/f.oxmesh", false, plant, M::AlphaBlend, true, 0.78f, 0, 0, 0},
        {"plant with sway", "Fern", "maps/x/foliage/f.oxmesh", false, swaying_plant, M::AlphaBlend, true, 1.0f, 0, 0, 0},
        {"bridge exempt", "StoneBridge01", "maps/x/b.oxmesh", false, material("m"), M::Opaque, false, 0, 1, 1, 1},
        {"bridge test is case-sensitive", "stonebridge01", "maps/x/b.oxmesh", false, material("m"), M::Opaque, false, 0,
         1, 1, 0},
        {"opaque wings", "Wing", "items/wings/w.oxmesh", true, material("m"), M::Opaque, true, 0, 0, 4, 0},
        {"blended wings", "Wing", "items/wings/w.oxmesh", true, material("m", M::AlphaBlend), M::AlphaBlend, true, 0, 0,
         0, 0},
        {"monster", "Orc", "monsters/x/orc.oxmesh", false, material("m"), M::Opaque, false, 0, 0, 3, 0},
        {"additive monster", "Orc", "monsters/x/orc.oxmesh", false, material("m", M::Additive), M::Additive, false, 0, 0,
         0, 0},
        {"item", "Sword", "items/swords/s.oxmesh", false, material("m"), M::Opaque, false, 0, 0, 2, 0},
        {"fauna is an actor", "Deer", "maps/x/fauna/deer.oxmesh", false, material("m"), M::Opaque, false, 0, 0, 3, 0},
        {"double-sided", "Crate", "maps/x/c.oxmesh", false, sided, M::Opaque, true, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MaterialDecision d = decide_material(c.mesh_name, c.path, c.wings, c.mat);
        EXPECT_EQ(d.render_mode, c.mode);
        EXPECT_EQ(d.no_cull, c.no_cull);
        EXPECT_FLOAT_EQ(d.uniforms.params1.y, c.sway);
        EXPECT_FLOAT_EQ(d.uniforms.extra_mat.w, c.world_prop);
        EXPECT_FLOAT_EQ(d.uniforms.extra_mat.z, c.surface_class);
        EXPECT_EQ(d.uniforms.flags[0], static_cast<uint32_t>(c.mode));
        EXPECT_EQ(d.uniforms.flags[1], c.wings ? 1u : 0u);
        EXPECT_EQ(d.uniforms.flags[2], c.bridge);
    }
}

TEST(MeshMaterials, LitMaterialsGlowWarmAndSkipTheirNormalMap) {
    OxMaterialDesc lit = material("StoneFoundationWall_Trim", OxRenderMode::Opaque, "maps/x/wall.png");
    lit.normal_path = "maps/x/wall_n.png";
    lit.mask_path = "maps/x/wall_m.png";
    lit.base_color = {0.2f, 0.2f, 0.2f, 0.5f};
    const MaterialDecision d = decide_material("Wall", "maps/x/wall.oxmesh", false, lit);
    EXPECT_EQ(d.uniforms.base_color, glm::vec4(1.0f, 0.82f, 0.46f, 1.0f));
    EXPECT_FLOAT_EQ(d.uniforms.body_light_blend.w, 1.45f);
    EXPECT_FALSE(d.load_normal);
    EXPECT_TRUE(d.load_mask);
    lit.blend_mesh_light = 2.0f;  // the larger one wins
    EXPECT_FLOAT_EQ(decide_material("Wall", "maps/x/wall.oxmesh", false, lit).uniforms.body_light_blend.w, 2.0f);

    // Blend by albedo; the copied rows keep the material's values.
    OxMaterialDesc star = material("m", OxRenderMode::Opaque, "fx/Orthelyn_StarP00.png");
    star.alpha_cutoff = 0.3f;
    star.uv_frames = {4, 2, 12, 0.5f};
    star.special_chrome = 2;
    star.none_blend = true;
    star.black_key_threshold = 0.1f;
    const MaterialDecision s = decide_material("Star", "skills/x.oxmesh", false, star);
    EXPECT_EQ(s.render_mode, OxRenderMode::Additive);  // a glow texture
    EXPECT_FLOAT_EQ(s.uniforms.body_light_blend.w, 1.75f);
    EXPECT_FLOAT_EQ(s.uniforms.params0.x, 0.3f);
    EXPECT_EQ(s.uniforms.uv_frames, glm::vec4(4, 2, 12, 0.5f));
    EXPECT_EQ(s.uniforms.extra_mat.x, 1.0f);
    EXPECT_EQ(s.uniforms.extra_mat.y, 2.0f);
    EXPECT_FLOAT_EQ(s.uniforms.special_chrome_col.w, 0.1f);
}

// The model shader reads eight 16-byte rows, row 3 as four u32.
static_assert(sizeof(ModelMaterialUniforms) == 128);
static_assert(offsetof(ModelMaterialUniforms, flags) == 48 && offsetof(ModelMaterialUniforms, extra_mat) == 112);

// A null device with the engine's bind group layouts and the three fallback views.
struct MeshUpload : TextureFixture {
    std::pair<gpu::Device, gpu::Queue> dq = null_device(false);
    gpu::Device& device = dq.first;
    gpu::Queue& queue = dq.second;
    EnginePipelines pipelines;
    TextureCache cache;
    SharedTextureView white, normal, mask;

    void SetUp() override {
        TextureFixture::SetUp();
        auto layouts = create_bind_group_layouts(device);
        ASSERT_TRUE(layouts) << error_text(layouts.error());
        pipelines.bind_group_layouts = *layouts;
        white = *create_solid_texture(device, queue, kFallbackWhiteRgba, true, kFallbackWhiteLabel);
        normal = *create_solid_texture(device, queue, kFallbackNormalRgba, false, kFallbackNormalLabel);
        mask = *create_solid_texture(device, queue, kFallbackMaskRgba, false, kFallbackMaskLabel);
        mount({png_source("maps/x/rock.png", 8, 8)});
    }
    GpuMesh upload(std::string_view path, const OxMesh& mesh, bool wings = false) {
        return upload_gpu_mesh(device, queue, pipelines, packs, cache, path, mesh, wings, white, normal, mask);
    }
    std::vector<std::string> log_lines(std::string_view prefix) {
        std::vector<std::string> out;
        for (const auto& l : gpu::null_backend_log(device))
            if (l.starts_with(prefix)) out.push_back(l);
        return out;
    }
};

// `n` vertices along x, `submeshes` ranges of the given index lists.
OxMesh mesh_of(std::string name, size_t n, std::vector<std::vector<uint32_t>> submeshes,
               OxRenderMode mode = OxRenderMode::Opaque) {
    OxMesh m;
    m.name = std::move(name);
    for (size_t i = 0; i < n; ++i) {
        OxMeshVertex v;
        v.pos = {static_cast<float>(i), 0.0f, 0.0f};
        m.vertices.push_back(v);
    }
    for (const auto& list : submeshes) {
        OxSubMesh s;
        s.first_index = static_cast<uint32_t>(m.indices.size());
        s.index_count = static_cast<uint32_t>(list.size());
        s.material = material(m.name + "_mat", mode);
        m.indices.insert(m.indices.end(), list.begin(), list.end());
        m.submeshes.push_back(s);
    }
    m.aabb_min = {-100, -100, -100};
    m.aabb_max = {100, 100, 100};
    return m;
}

TEST_F(MeshUpload, BuffersMaterialsAndLabels) {
    OxMesh m = mesh_of("Rock", 4, {{0, 1, 2}, {1, 2, 3}});
    m.submeshes[0].material.albedo_path = "Maps\\X\\Rock.png";
    m.submeshes[1].material.albedo_path = "";  // white fallback, nothing asked for
    CounterDelta counters;
    gpu::clear_null_backend_record(device);
    const GpuMesh g = upload("maps/x/rock.oxmesh", m);
    ASSERT_EQ(g.submeshes.size(), 2u);
    EXPECT_EQ(g.submeshes[1].material_views[0], white);
    EXPECT_NE(g.submeshes[0].material_views[0], white);
    EXPECT_EQ(counters.source_reads(), 1u);  // only the one named albedo
    EXPECT_EQ(cache.entries.size(), 1u);
    EXPECT_THAT(log_lines("create_buffer"), ElementsAre("create_buffer vb_Rock", "create_buffer ib_Rock",
                                                        "create_buffer mat_ub_Rock_mat", "create_buffer mat_ub_Rock_mat"));
    EXPECT_THAT(log_lines("create_bind_group "), ElementsAre("create_bind_group mat_bg_Rock_mat",
                                                             "create_bind_group mat_bg_Rock_mat"));
    EXPECT_THAT(log_lines("write_buffer vb_Rock"), ElementsAre("write_buffer vb_Rock 0 288"));
    EXPECT_EQ(g.submeshes[1].first_index, 3u);
    EXPECT_EQ(g.submeshes[1].index_count, 3u);
    EXPECT_EQ(g.pass_bits, 0x05);
    EXPECT_EQ(g.id, 0u);
    EXPECT_EQ(g.name, "Rock");

    // The mesh's GPU objects go with it; the cached texture stays.
    const size_t live = gpu::live_object_count(device);
    { GpuMesh gone = upload("maps/x/rock.oxmesh", m); }
    EXPECT_EQ(gpu::live_object_count(device), live);
}

TEST_F(MeshUpload, PassBitsFollowModeAndCulling) {
    using M = OxRenderMode;
    struct Case {
        M mode;
        bool double_sided;
        uint8_t bits;
    };
    const Case cases[] = {{M::Opaque, false, 0x05}, {M::Opaque, true, 0x0A},      {M::AlphaCutout, false, 0x0A},
                          {M::Additive, false, 0x40}, {M::AlphaBlend, false, 0x10}, {M::Premultiplied, false, 0x20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        OxMesh m = mesh_of("M", 3, {{0, 1, 2}}, c.mode);
        m.submeshes[0].material.double_sided = c.double_sided;
        EXPECT_EQ(upload("maps/x/m.oxmesh", m).pass_bits, c.bits);
    }
    // An opaque and an additive submesh together; no submesh at all.
    OxMesh both = mesh_of("M", 3, {{0, 1, 2}, {0, 1, 2}});
    both.submeshes[1].material.render_mode = M::Additive;
    EXPECT_EQ(upload("maps/x/m.oxmesh", both).pass_bits, 0x45);
    EXPECT_EQ(upload("maps/x/m.oxmesh", mesh_of("M", 3, {})).pass_bits, 0);
}

TEST_F(MeshUpload, ArmourPartsAndTheBodyBox) {
    // irishelm: submesh 1 is the part; the body box covers submesh 0's vertices only.
    const OxMesh helm = mesh_of("Helm", 6, {{0, 1, 2}, {3, 4, 5}});
    const GpuMesh two = upload("items/armor_sets/irishelm.oxmesh", helm);
    EXPECT_FALSE(two.submeshes[0].armor_part);
    EXPECT_TRUE(two.submeshes[1].armor_part);
    EXPECT_EQ(two.body_min, glm::vec3(0, 0, 0));
    EXPECT_EQ(two.body_max, glm::vec3(2, 0, 0));
    EXPECT_EQ(two.aabb_min, glm::vec3(-100));

    // One submesh: the rule needs two.
    const GpuMesh one = upload("items/armor_sets/irishelm.oxmesh", mesh_of("Helm", 3, {{0, 1, 2}}));
    EXPECT_FALSE(one.submeshes[0].armor_part);
    EXPECT_EQ(one.body_min, glm::vec3(-100));

    // sunlighthelm: both submeshes match, so both flags are cleared and the header box stays.
    const GpuMesh sun = upload("items/armor_sets/sunlighthelm.oxmesh", helm);
    EXPECT_FALSE(sun.submeshes[0].armor_part || sun.submeshes[1].armor_part);
    EXPECT_EQ(sun.body_max, glm::vec3(100));

    // A NaN position leaves the box alone; a bad index and a range past the end are skipped.
    OxMesh odd = mesh_of("Helm", 6, {{0, 1, 2, 99}, {3, 4, 5}});
    odd.vertices[1].pos = {std::nanf(""), 5.0f, std::nanf("")};
    odd.submeshes[0].index_count = 40;  // past the end of the list
    const GpuMesh b = upload("items/armor_sets/irishelm.oxmesh", odd);
    EXPECT_EQ(b.body_min, glm::vec3(0, 0, 0));
    EXPECT_EQ(b.body_max, glm::vec3(5, 5, 0));  // submesh 0's range runs on into submesh 1's indices

    // Map-object parts by stem.
    const OxMesh crystal = mesh_of("C", 3, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}});
    const GpuMesh c = upload("maps/x/RadiantManaCrystal.oxmesh", crystal);
    std::vector<int> parts;
    for (size_t k = 0; k < c.submeshes.size(); ++k)
        if (c.submeshes[k].map_part) parts.push_back(static_cast<int>(k));
    EXPECT_THAT(parts, ElementsAre(0, 1, 4, 6));
    EXPECT_FALSE(upload("items/RadiantManaCrystal.oxmesh", crystal).submeshes[0].map_part);
}

TEST_F(MeshUpload, SparkPointsAndSkinSamples) {
    // Ten vertices, all used: one spark point and one skin sample each.
    const GpuMesh item = upload("items/x/ring.oxmesh", mesh_of("Ring", 10, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}}));
    EXPECT_EQ(item.spark_points.size(), 10u);
    EXPECT_EQ(item.skin_samples.size(), 10u);
    // Only the vertices the submeshes use are candidates; armour parts' vertices are not.
    const GpuMesh part = upload("items/armor_sets/irishelm.oxmesh", mesh_of("Helm", 10, {{0, 1, 2}, {3, 4, 5}}));
    EXPECT_EQ(part.skin_samples.size(), 3u);

    const OxMesh big = mesh_of("Fx", 1000, {});
    const auto sparks = spark_points_for("skills/impacts/fx.oxmesh", big);
    ASSERT_EQ(sparks.size(), 48u);
    EXPECT_EQ(sparks[0].x, 0.0f);
    EXPECT_EQ(sparks[1].x, 20.0f);
    EXPECT_EQ(sparks[2].x, 41.0f);
    EXPECT_TRUE(spark_points_for("maps/x/fx.oxmesh", big).empty());
    EXPECT_TRUE(skin_samples_for("skills/x.oxmesh", big, {}).empty());

    // 100 candidates sorted by their key (here x): 36 samples, the first at candidate 1.
    const auto samples = skin_samples_for("characters/knight/body.oxmesh", mesh_of("Body", 100, {}), {});
    ASSERT_EQ(samples.size(), 36u);
    EXPECT_EQ(samples[0].position.x, 1.0f);
    EXPECT_EQ(samples[35].position.x, 98.0f);  // floor(71 x 100 / 72)
}

// A grass mesh of `islands` two-triangle blades over 1800+ indices, blade i of height i.
OxMesh grass(size_t islands) {
    OxMesh m;
    m.name = "Grass";
    const size_t per = std::max<size_t>(1, (1800 + islands * 6 - 1) / (islands * 6));  // triangles pairs per blade
    for (size_t b = 0; b < islands; ++b) {
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (int k = 0; k < 4; ++k) {
            OxMeshVertex v;
            v.tangent.x = static_cast<float>(b);
            m.vertices.push_back(v);
        }
        for (size_t r = 0; r < per; ++r) m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    OxSubMesh s;
    s.index_count = static_cast<uint32_t>(m.indices.size());
    s.material = material("Grass_mat", OxRenderMode::AlphaCutout);
    m.submeshes.push_back(s);
    return m;
}

TEST_F(MeshUpload, GrassLodsKeepTheTallestIslands) {
    struct Case {
        size_t islands;
        std::optional<std::pair<size_t, size_t>> kept;
    };
    const Case cases[] = {{15, std::nullopt}, {20, std::pair<size_t, size_t>{10, 7}}, {100, std::pair<size_t, size_t>{46, 26}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.islands);
        const OxMesh m = grass(c.islands);
        ASSERT_GE(m.indices.size(), 1800u);
        const GpuMesh g = upload("maps/x/foliage/meadowgrass.oxmesh", m);
        ASSERT_EQ(g.lod1_index_buffer.has_value(), c.kept.has_value());
        if (!c.kept) continue;
        const size_t per_island = m.indices.size() / c.islands;
        EXPECT_EQ(g.lod1_index_count, c.kept->first * per_island);
        EXPECT_EQ(g.lod2_index_count, c.kept->second * per_island);
        // The tallest blades are kept: the lowest vertex of LOD2 belongs to a tall island.
        const auto lods = grass_lod_indices(m.vertices, m.indices);
        ASSERT_TRUE(lods);
        for (uint32_t i : lods->lod2) EXPECT_GE(m.vertices[i].tangent.x, static_cast<float>(c.islands - c.kept->second));
    }
    OxMesh bad = grass(20);
    bad.indices[7] = static_cast<uint32_t>(bad.vertices.size());
    EXPECT_FALSE(grass_lod_indices(bad.vertices, bad.indices));
    EXPECT_FALSE(upload("maps/x/foliage/meadowgrass.oxmesh", bad).lod1_index_buffer);
    EXPECT_FALSE(upload("maps/x/foliage/fern.oxmesh", grass(20)).lod1_index_buffer) << "no grass word";
    EXPECT_FALSE(upload("maps/x/meadowgrass.oxmesh", grass(20)).lod1_index_buffer) << "not foliage";
    EXPECT_THAT(log_lines("create_buffer ib_lod"), Contains("create_buffer ib_lod1_Grass"));
}

TEST_F(MeshUpload, BadInputIsSkippedNeverReadPast) {
    // Indices past the vertex count become a degenerate triangle; ranges past the end are cut.
    OxMesh m = mesh_of("Bad", 3, {{0, 1, 2, 0, 7, 1}});
    m.submeshes.push_back({100, 6, material("late")});
    m.submeshes[0].index_count = 9;
    const GpuMesh g = upload("maps/x/bad.oxmesh", m);
    EXPECT_EQ(g.submeshes[0].index_count, 6u);
    EXPECT_EQ(g.submeshes[1].index_count, 0u);
    EXPECT_THAT(log_lines("write_buffer ib_Bad"), ElementsAre("write_buffer ib_Bad 0 24"));

    // Empty meshes still get (empty) buffers and no draws.
    const GpuMesh empty = upload("maps/x/empty.oxmesh", OxMesh{});
    EXPECT_TRUE(empty.vertex_buffer && empty.index_buffer);
    EXPECT_TRUE(empty.submeshes.empty());
    EXPECT_EQ(empty.pass_bits, 0);

    // No vertices but indices and a submesh: nothing may be drawn.
    OxMesh hollow = mesh_of("Hollow", 0, {{0, 1, 2}});
    EXPECT_EQ(upload("maps/x/hollow.oxmesh", hollow).submeshes[0].index_count, 0u);

    // Names with any bytes are only labels and keys.
    OxMesh named = mesh_of(std::string("a\0\xff/..\\b", 8), 3, {{0, 1, 2}});
    named.submeshes[0].material.albedo_path = std::string("\xff\x01../..", 7);
    const GpuMesh n = upload("maps/x/named.oxmesh", named);
    EXPECT_EQ(n.submeshes[0].material_views[0], white);
}

}  // namespace
}  // namespace zo
