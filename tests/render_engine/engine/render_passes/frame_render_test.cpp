// Whole frames recorded on the null back end with the engine the boot builds: which passes run, in
// which order, into which targets, and what they draw; the overlay and the item previews.
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/post_and_ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "frame_render_support.h"
#include "frame_test_support.h"
#include "render_engine/assets/mesh_stream_test_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "platform/log.h"
#include "render_engine/app/client_app/apply_settings.h"
#include "render_engine/engine/render_passes/frame_plan.h"
#include "render_engine/engine/render_passes/geometry_passes.h"
#include "render_engine/engine/render_targets.h"
#include "render_engine/engine/world_residency.h"
#include "render_engine/engine/scene/actors/hero_sanctum.h"
#include "render_engine/engine/scene/buff_auras.h"
#include "render_engine/engine/scene/character_stage.h"
#include "render_engine/engine/scene/item_preview3d.h"
#include "render_engine/engine/scene/world/map_content.h"
#include "render_engine/engine/scene/world/quorral_and_lava.h"
#include "render_engine/engine/scene/world/scene_fauna.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "shader_ui/ui_frame_update.h"
#include "world_sim/hero/hero_commands.h"
#include "world_sim/player_sync.h"
#include "vfs_pack/asset_path.h"
#include "zo_vfx/mount_trail.h"
#include "zo_vfx/vfx_primitives_basic.h"

namespace zo {
namespace {

using test::FixtureMeshes;
using test::NullGpu;
using test::TempDir;
using test::add_fixture_meshes;
using test::add_grass_cell;
using test::boot_frame_engine;
using test::fixture_buffer;
using test::set_fixture_grass;
using test::world_fixture_map;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSubsetOf;
using ::testing::Not;

// One UI quad; shader id 1 is a glass quad that wants a blurred backdrop.
UiQuad shader_quad(float shader_id = 0.0f) {
    UiQuad q;
    q.rect = {10, 10, 40, 20};
    q.color = {1, 1, 1, 1};
    q.geom_params.w = shader_id;
    return q;
}

// A null device whose scene formats take 4 samples, as lavapipe's do, with timestamp queries.
NullGpu make_msaa_null_gpu() {
    gpu::InstanceDescriptor desc;
    desc.backends = gpu::backend_bit(gpu::Backend::Null);
    gpu::NullAdapterDesc fake;
    fake.info = {"Null Adapter", 0x10DE, 1, gpu::DeviceType::DiscreteGpu, "null", "", gpu::Backend::Null};
    const gpu::TextureFormatFeatures msaa{~gpu::TextureUsages{0}, gpu::FormatFeatureFilterable | gpu::FormatFeatureBlendable |
                                                                      gpu::FormatFeatureMultisampleX4 |
                                                                      gpu::FormatFeatureMultisampleResolve};
    fake.formats = {{gpu::TextureFormat::Rgba16Float, msaa}, {gpu::TextureFormat::Depth32Float, msaa}};
    fake.features = gpu::FeatureTimestampQuery;
    desc.null_adapters = {fake};
    NullGpu g;
    g.instance = *gpu::create_instance(desc);
    auto adapter = gpu::enumerate_adapters(g.instance, gpu::backend_bit(gpu::Backend::Null)).front();
    auto d = gpu::request_device(adapter, {"null_msaa", gpu::FeatureTimestampQuery, gpu::adapter_limits(adapter),
                                           gpu::MemoryHints::Performance});
    EXPECT_TRUE(d);
    if (d) {
        g.device = d->first;
        g.queue = d->second;
    }
    return g;
}

struct FrameRender : ::testing::Test {
    TempDir temp;
    NullGpu gpu = make_msaa_null_gpu();
    std::unique_ptr<EngineState> engine;
    FixtureMeshes map;
    gpu::Texture surface_tex;
    gpu::TextureView surface;
    std::vector<gpu::RecordedCommand> commands;
    std::vector<std::string> log;

    void SetUp() override {
        engine = boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
        ASSERT_TRUE(engine);
        map = add_fixture_meshes(*engine);
        // The planar reflection on, as the settings turn it on: the ground's variants follow.
        engine->render_config.water_quality = 2;
        refresh_terrain_variants(*engine);
        auto t = gpu::create_texture(gpu.device, gpu::test::texture_2d("surface", 320, 180, engine->surface_format,
                                                                       gpu::TextureUsageRenderAttachment));
        ASSERT_TRUE(t);
        surface_tex = *t;
        surface = *gpu::create_texture_view(gpu.device, surface_tex);
    }

    // Records one frame (or `body`) into an encoder, submits whatever encoder is left and returns
    // the pass labels in order.
    template <typename Body>
    std::vector<std::string> record(Body&& body) {
        gpu::clear_null_backend_record(gpu.device);
        const size_t before = gpu::null_backend_log(gpu.device).size();
        gpu::CommandEncoder enc = gpu::create_command_encoder(gpu.device, "frame");
        body(enc);
        auto cb = gpu::finish(std::move(enc));
        EXPECT_TRUE(cb) << (cb ? "" : error_text(cb.error()));
        if (cb) {
            EXPECT_TRUE(gpu::queue_submit(gpu.queue, {*cb}));
        }
        commands = gpu::null_backend_commands(gpu.device);
        const auto all = gpu::null_backend_log(gpu.device);
        log.assign(all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end());
        std::vector<std::string> passes;
        for (const auto& c : commands)
            if (const auto* p = std::get_if<gpu::CmdBeginRenderPass>(&c)) passes.push_back(p->desc.label);
        return passes;
    }
    // A small mesh under each path, drawn in the main pass; their ids, in order.
    std::vector<uint32_t> register_part_meshes(std::span<const std::string> paths, const std::string& name) {
        std::vector<uint32_t> ids;
        for (size_t i = 0; i < paths.size(); ++i) {
            GpuMesh mesh;
            mesh.name = name + std::to_string(i);
            mesh.vertex_buffer = fixture_buffer(gpu.device, "vb_" + mesh.name, 4096, gpu::BufferUsageVertex);
            mesh.index_buffer = fixture_buffer(gpu.device, "ib_" + mesh.name, 4096, gpu::BufferUsageIndex);
            mesh.submeshes.resize(1);
            mesh.submeshes[0].bind_group = map.material;
            mesh.submeshes[0].index_count = 36;
            mesh.aabb_min = glm::vec3(-0.5f);
            mesh.aabb_max = glm::vec3(0.5f);
            mesh.pass_bits = 0x05;
            register_gpu_mesh(engine->assets.mesh_registry, engine->assets.meshes_by_id, paths[i], std::move(mesh));
            ids.push_back(find_gpu_mesh(engine->assets, paths[i])->id);
        }
        return ids;
    }
    std::vector<std::string> frame(bool cursor = false) {
        return record([&](gpu::CommandEncoder& enc) { render_frame(*engine, enc, surface, 60.0f, cursor); });
    }
    const gpu::CmdBeginRenderPass* pass(const std::string& label) const {
        for (const auto& c : commands)
            if (const auto* p = std::get_if<gpu::CmdBeginRenderPass>(&c); p && p->desc.label == label) return p;
        return nullptr;
    }
    // The log lines between the start of a pass and its end.
    std::vector<std::string> lines_of(const std::string& label) const {
        std::vector<std::string> out;
        bool in = false;
        for (const auto& l : log) {
            if (l.starts_with("begin_render_pass ")) in = l.starts_with("begin_render_pass " + label + " ");
            else if (l == "end_render_pass") in = false;
            else if (in) out.push_back(l);
        }
        return out;
    }
    // The CPU tier with its mastering at the internal size, at render scale 0.5 on 320 x 180.
    void cpu_tier_mastering_at_internal_size() {
        RenderConfig& c = engine->render_config;
        test::cpu_tier_post_chain(c);
        c.cpu_mastering_at_internal_size = true;
        c.scale_idx = 0;
        replace_render_targets(*engine, create_render_targets(*engine, 320, 180));
        refresh_post_variants(*engine);
    }
    // The pipelines and first bind groups a pass sets.
    std::vector<std::string> set_lines(const std::string& label) const {
        std::vector<std::string> out;
        for (const std::string& l : lines_of(label))
            if (l.starts_with("set_pipeline ") || l.starts_with("set_bind_group 0 ")) out.push_back(l);
        return out;
    }
    bool drew(const std::string& label) const {
        const auto lines = lines_of(label);
        return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("draw"); });
    }
    void ui_with(std::vector<UiQuad> panels, uint64_t tooltip_from_end) {
        engine->frame_setup.ui_services.draw_ui_frame = [panels, tooltip_from_end](EngineState& e, std::vector<UiQuad>& q,
                                                                                   float, float) {
            q.insert(q.end(), panels.begin(), panels.end());
            e.ui.tooltip_start = q.size() - tooltip_from_end;
        };
    }
};

std::vector<std::string> until(const std::vector<std::string>& passes, const std::string& last) {
    auto it = std::find(passes.begin(), passes.end(), last);
    return {passes.begin(), it == passes.end() ? it : it + 1};
}

TEST_F(FrameRender, AWorldFrameRecordsTheGeometryPassesThenThePostChain) {
    engine->render_config.supported_msaa = kMsaaBit4x;
    rebuild_for_msaa_change(*engine, 4);
    ASSERT_TRUE(engine->render_targets.hdr_msaa) << "the null adapter offers 4 samples";
    engine->render_config.ao_quality = 0;
    engine->render_config.aa_mode = 0;
    ui_with({shader_quad(1)}, 0);  // a glass panel asks for the UI backdrop blur
    const auto passes = frame();
    EXPECT_THAT(until(passes, "Pass4E_FinalCinemaMastering"),
                ElementsAre("Pass1_SunShadow4096", "Pass2_PlanarWaterReflection", "Pass3A_MainHdrAndGBufferMsaa",
                            "Pass3B1_RiverModelsVfxMrt", "Pass4B0_BloomDownKaris", "Pass4B1_BloomDown1",
                            "Pass4B2_BloomDown2", "Pass4B3_BloomDown3", "Pass4B4_BloomUp2", "Pass4B5_BloomUp1",
                            "Pass4B6_BloomUp0Final", "Pass4C_EngineTsrResolve", "Pass4D_UiBackdropBlur",
                            "Pass4E_FinalCinemaMastering"));
    // The last MRT pass resolves each target and discards the multisampled contents and the depth.
    const auto* b1 = pass("Pass3B1_RiverModelsVfxMrt");
    ASSERT_TRUE(b1);
    ASSERT_EQ(b1->desc.color_attachments.size(), 3u);
    const RenderTargets& t = engine->render_targets;
    const gpu::TextureView singles[] = {t.hdr_resolved_1x.view, t.gbuf_resolved_1x.view, t.vel_mat_resolved_1x.view};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(b1->desc.color_attachments[i].resolve_target, singles[i]);
        EXPECT_EQ(b1->desc.color_attachments[i].store_op, gpu::StoreOp::Discard);
    }
    EXPECT_EQ(b1->desc.depth_stencil_attachment->depth_store_op, gpu::StoreOp::Discard);
    // The main pass clears to sky and resolves only its colour target.
    const auto* a = pass("Pass3A_MainHdrAndGBufferMsaa");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->desc.color_attachments[0].resolve_target, t.hdr_resolved_1x.view);
    EXPECT_FALSE(a->desc.color_attachments[1].resolve_target);
    EXPECT_EQ(a->desc.color_attachments[1].clear_value.a, 1000.0);
    EXPECT_TRUE(drew("Pass3B1_RiverModelsVfxMrt")) << "the water cells";
    // The booted map's own uploaded terrain, not tables made by hand.
    EXPECT_THAT(lines_of("Pass3A_MainHdrAndGBufferMsaa"), Contains("set_index_buffer varneth_terrain_ib u32 0 0"));
    EXPECT_TRUE(drew("Pass3A_MainHdrAndGBufferMsaa"));
    // The opaque scene is copied for the water and the temporal resolve.
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [&](const gpu::RecordedCommand& c) {
        const auto* copy = std::get_if<gpu::CmdCopyTextureToTexture>(&c);
        return copy && copy->dst.texture == t.refraction_scene_1x.texture;
    }));
}

// The lights the frame's scene build handed to the frame block, kept by the wrapper below.
SceneFrameLights g_built_lights;

TEST_F(FrameRender, TheSceneBuildRunsInTheFrameAndAGroundClickDrawsTheMarker) {
    EngineState& e = *engine;
    engine->render_config.supported_msaa = kMsaaBit4x;
    rebuild_for_msaa_change(e, 4);
    // Two map torches at the camera target, and a creature near the hero with a mesh to fetch.
    OxWorldLight torch;
    torch.pos = e.world.camera.target + glm::vec3(0.0f, 1.0f, 0.0f);
    torch.color = {1.0f, 0.5f, 0.2f};
    torch.intensity = 1.0f;
    torch.range = 5.0f;
    e.assets.terrain.lights = {torch, torch};
    WorldEntity spider;
    spider.is_monster = 1;
    spider.hp = 10;
    spider.display_name = "Spider";
    spider.weapon_mesh = "items/test/prefetched.oxmesh";
    spider.position = e.world.hero.position;
    e.world.entities.entities.push_back(spider);
    e.frame_setup.scene_build = [](EngineState& s) { return g_built_lights = build_scene_draw_lists(s); };

    const auto marker_lines = [&] {
        std::vector<std::string> out;
        for (const std::string& l : lines_of("Pass3B1_RiverModelsVfxMrt")) {
            if (l.starts_with("set_pipeline")) out.push_back(l);
            else if (l.starts_with("draw") && !out.empty() && out.back().starts_with("set_pipeline move_target"))
                out.push_back(l);
        }
        std::erase_if(out, [](const std::string& l) { return l.starts_with("set_pipeline") && !l.starts_with("set_pipeline move_target"); });
        return out;
    };

    // The boot's frame block cannot be read back: this one can.
    const gpu::Buffer boot_block = e.gpu.main_global_ub;
    e.gpu.main_global_ub =
        test::frame_buffer(gpu.device, "main_global_ub", sizeof(GlobalFrameUniforms), gpu::BufferUsageUniform);
    frame();
    const auto block = test::read_record<GlobalFrameUniforms>(gpu.device, gpu.queue, e.gpu.main_global_ub);
    gpu::release(gpu.device, e.gpu.main_global_ub);
    e.gpu.main_global_ub = boot_block;
    EXPECT_EQ(e.frame_lists.bone_matrices.size() >= 192, true);
    for (size_t i = 0; i < 192; ++i) ASSERT_EQ(e.frame_lists.bone_matrices[i], glm::mat4(1.0f)) << i;
    uint32_t torches = 0;
    for (uint32_t i = 0; i < g_built_lights.count; ++i)
        torches += g_built_lights.lights[i].pos_range.w > 0.0f && glm::vec3(g_built_lights.lights[i].pos_range) == torch.pos;
    EXPECT_EQ(torches, 2u) << "the map's torches reach the frame's lights";
    EXPECT_EQ(block.sky_ambient_point_count.w, static_cast<float>(g_built_lights.count)) << "the count in the frame block";
    EXPECT_EQ(std::memcmp(block.point_lights, g_built_lights.lights.data(), sizeof(block.point_lights)), 0);
    EXPECT_TRUE(e.assets.missing_meshes.contains("items/test/prefetched.oxmesh")) << "the prefetch asked for it";
    EXPECT_TRUE(marker_lines().empty()) << "no marker before a click";

    ws_hero_walk_to_point(e.world.hero, e.world.hero.position + glm::vec3(2.0f, 0.0f, 1.0f), false, &e.world.map);
    ASSERT_NE(e.world.hero.move_marker.state, kMarkerHidden);
    frame();
    const MoveTargetMarker& m = e.move_target;
    ASSERT_GT(m.crystal_count, 0u);
    EXPECT_THAT(marker_lines(),
                ElementsAre("set_pipeline move_target_additive", fmt::format("draw_indexed {} 1 0 0 0", m.ground_split),
                            "set_pipeline move_target_crystal_solid", fmt::format("draw {} 1 0 0", m.crystal_count),
                            "set_pipeline move_target_additive",
                            fmt::format("draw_indexed {} 1 {} 0 0", m.additive_index_count - m.ground_split, m.ground_split)));
    uint32_t magic = 0;
    for (uint32_t i = 0; i < g_built_lights.count; ++i) magic += g_built_lights.lights[i].pos_range.w == -1.85f;
    EXPECT_EQ(magic, 1u) << "the marker's light";
}

TEST_F(FrameRender, EachFrameTakesOneRoundOfStreamedMeshesInTheWorldAndOnTheCharacterScreen) {
    // Finished copies of a mesh already registered: the frame takes them and drops them.
    const std::string path = "items/test/streamed.oxmesh";
    register_part_meshes(std::span(&path, 1), "streamed");
    for (const bool character_screen : {false, true}) {
        SCOPED_TRACE(character_screen);
        engine->ui.auth.on_account_screens = character_screen;
        engine->ui.auth.logged_in = character_screen;
        test::HandFedMeshStream stream;
        stream.start(engine->assets, path, 13);
        frame();
        EXPECT_EQ(stream.queued(engine->assets), 13u - kMeshStreamFrameLimit) << "one round of six a frame";
        frame();
        EXPECT_EQ(stream.queued(engine->assets), 1u);
    }
}

TEST_F(FrameRender, APlacedObjectOfTheBootedMapIsDrawnInTheMainAndShadowPasses) {
    // The object stands beside the camera target of the boot; the map is booted again with it.
    const glm::vec3 at = engine->world.camera.target + glm::vec3(1.0f, 0.0f, 1.0f);
    OxMap m = world_fixture_map();
    OxPlacedObject arch;
    arch.object_code = "StoneArch";
    arch.mesh_path = "Maps\\Varneth\\Props\\StoneArch.oxmesh";
    arch.pos = at;
    m.placed_objects.push_back(arch);
    auto bytes = write_ox_map(m);
    ASSERT_TRUE(bytes);
    engine.reset();
    std::filesystem::create_directories(temp.path / "arch");
    engine = boot_frame_engine(gpu.device, gpu.queue, temp.path / "arch", 320, 180, std::move(*bytes));
    ASSERT_TRUE(engine);
    map = add_fixture_meshes(*engine);
    engine->render_config.water_quality = 2;
    refresh_terrain_variants(*engine);
    const PreparedTerrain& terrain = engine->assets.terrain;
    ASSERT_EQ(terrain.prop_entries.size(), terrain.placed_objects.size()) << "catalogued when the map loaded";

    GpuMesh mesh;
    mesh.name = "stonearch";
    mesh.vertex_buffer = fixture_buffer(gpu.device, "vb_stonearch", 4096, gpu::BufferUsageVertex);
    mesh.index_buffer = fixture_buffer(gpu.device, "ib_stonearch", 4096, gpu::BufferUsageIndex);
    mesh.submeshes.resize(1);
    mesh.submeshes[0].bind_group = map.material;
    mesh.submeshes[0].index_count = 36;
    mesh.aabb_min = glm::vec3(-0.5f);
    mesh.aabb_max = glm::vec3(0.5f);
    mesh.pass_bits = 0x05;
    const std::string path = "maps/varneth/props/stonearch.oxmesh";
    register_gpu_mesh(engine->assets.mesh_registry, engine->assets.meshes_by_id, path, std::move(mesh));
    const uint32_t id = find_gpu_mesh(engine->assets, path)->id;

    frame();
    const auto& records = engine->frame_setup.scene.records;
    const auto it = std::find_if(records.begin(), records.end(), [&](const MeshDrawRecord& r) { return r.mesh_index == id; });
    ASSERT_NE(it, records.end());
    EXPECT_EQ(it->casts_shadow, 1);
    EXPECT_EQ(engine->frame_lists.model_draw_slots[it->draw_slot].model_mat[3], glm::vec4(at, 1.0f));
    for (const std::string p : {"Pass3A_MainHdrAndGBufferMsaa", "Pass1_SunShadow4096"}) {
        SCOPED_TRACE(p);
        EXPECT_THAT(lines_of(p), Contains(::testing::StartsWith("set_vertex_buffer 0 vb_stonearch")));
    }
}

// The showcase stage leaves out everything of the map itself (placed objects, map content, creatures,
// swim wakes, the ambience) and keeps the actors, buff auras, skill effects and the hero's lights; a
// hidden hero keeps the map and loses its skill effects and own lights, its auras still drawn once.
TEST_F(FrameRender, TheShowcaseStageLeavesOutTheMapAndAHiddenHeroItsOwnEffects) {
    EngineState& e = *engine;
    WorldState& w = e.world;
    const glm::vec3 target = w.camera.target;
    const glm::vec3 hero = w.hero.position;

    // Scenery each map would draw beside the camera target.
    const std::array<std::string, 3> scenery_paths{"maps/varneth/props/stonearch.oxmesh",
                                                   normalize_asset_path(kRavenBirdMesh),
                                                   "maps/varneth/fauna/rivertrout/rivertrout.oxmesh"};
    const std::vector<uint32_t> ids = register_part_meshes(scenery_paths, "scenery");
    const GpuMesh* plinth = find_gpu_mesh(e.assets, kPedestalMeshPath);
    ASSERT_TRUE(plinth) << "registered by the boot";
    const uint32_t arch = ids[0], bird = ids[1], trout = ids[2], pedestal = plinth->id;
    OxPlacedObject placed;
    placed.object_code = "StoneArch";
    placed.mesh_path = "Maps\\Varneth\\Props\\StoneArch.oxmesh";
    placed.pos = target + glm::vec3(1.0f, 0.0f, 1.0f);
    e.assets.terrain.placed_objects.push_back(placed);
    Bird raven;
    raven.position = target + glm::vec3(0.0f, 1.0f, 0.0f);
    w.fauna.birds = {raven};
    Fish fish;
    fish.position = target + glm::vec3(-1.0f, 0.0f, 0.5f);
    w.fauna.fish = {fish};
    BastionState& board = w.content.bastion;
    board.active = true;
    TowerPoint tower;
    tower.slot = 0;
    tower.x = target.x + 1.0f;
    tower.y = target.z - 1.0f;
    board.tower_points = {tower};
    e.render_config.atmosphere_quality = 3;
    e.render_config.vfx_density = 3;

    // The actors and the hero's own effects: a player with the five default parts, a buff, a fire
    // ball in flight, the gear shader's light (radius -6.4) and a glowing set's armour light.
    const std::array<std::string, 5> part_paths{
        "characters/darkknight/blademaster_helm.oxmesh", "characters/darkknight/blademaster_armor.oxmesh",
        "characters/darkknight/blademaster_pants.oxmesh", "characters/darkknight/blademaster_gloves.oxmesh",
        "characters/darkknight/blademaster_boots.oxmesh"};
    const std::vector<uint32_t> parts = register_part_meshes(part_paths, "player_part");
    RemotePlayer player;
    player.record.player_id = 42;
    player.record.class_name = "Wanderer";
    player.position = hero + glm::vec3(2.0f, 0.0f, 1.0f);
    w.remote_players = {player};
    w.hero.skills.active_buffs = {{30.0f, 60.0f, 1}};
    ActiveSkillFx fireball;
    fireball.code_name = "FireBall";
    fireball.delivery_kind = "Projectile";
    fireball.origin = hero;
    fireball.target = hero + glm::vec3(0.0f, 0.0f, 4.0f);
    fireball.elapsed = 0.3f;
    fireball.duration = 1.0f;
    w.hero.skill_fx = {fireball};
    w.hero.gear_shaders.fill(5);
    OxArmorSetDef set;
    set.glow_rgb = {0.0f, 0.0f, 1.0f};
    w.hero.armor_sets = {set};
    w.hero.armor_set_chosen = 1;
    w.hero.gear_level = 4;  // the armour light's radius: -(6.2 + 1.15 (1.48 / 12 + 0.94))
    const float armour_radius = -(6.2f + 1.15f * (1.48f / 12.0f + 0.94f));

    const auto& records = e.frame_setup.scene.records;
    const auto drawn = [&](uint32_t id) {
        return std::any_of(records.begin(), records.end(), [&](const MeshDrawRecord& r) { return r.mesh_index == id; });
    };
    const auto lights_with = [](const SceneFrameLights& l, auto&& pick) {
        return std::count_if(l.lights.begin(), l.lights.begin() + l.count, pick);
    };
    const uint64_t player_key = kOtherPlayerKeyBase + 16 * 42;

    struct Map {
        const char* name;
        uint32_t id;
        std::vector<uint32_t> meshes;          // drawn off the stage
        size_t (*list)(const FrameLists&);  // a list of the map's own, filled off the stage
    };
    const Map maps[] = {
        {"the starting map: its object, birds and trout", 0, {arch, bird, trout}, nullptr},
        {"the bastion map: the board's pedestal", static_cast<uint32_t>(kBastionMapId), {arch, pedestal}, nullptr},
        {"the underwater map: the swim wakes", kSwimMapId, {arch},
         [](const FrameLists& f) { return f.swim_wakes.size(); }},
        {"the snow map: the blizzard", 2, {arch}, [](const FrameLists& f) { return f.atmos_blizzard.size(); }},
    };
    struct Mode {
        const char* name;
        bool stage, hidden;
    };
    const Mode modes[] = {{"world", false, false}, {"showcase stage", true, false}, {"hidden hero", false, true}};
    for (const Map& m : maps) {
        for (const Mode& mode : modes) {
            SCOPED_TRACE(std::string(m.name) + ", " + mode.name);
            e.loaded_map_id = m.id;
            w.local_player.map_id = static_cast<int32_t>(m.id);
            w.world_clock = 0.0f;
            SwimWakeParticle bubble;
            bubble.position = target + glm::vec3(0.5f, 0.2f, 0.5f);
            bubble.life = 2.0f;
            bubble.size = 0.3f;
            e.swim_wake.particles = {bubble};
            e.frame_setup.showcase_stage = mode.stage;
            e.frame_setup.hidden_hero = mode.hidden;
            const SceneFrameLights l = build_scene_draw_lists(e);

            for (const uint32_t id : m.meshes) EXPECT_EQ(drawn(id), !mode.stage) << "mesh " << id;
            if (mode.stage) {
                for (const uint32_t id : {arch, bird, trout, pedestal}) EXPECT_FALSE(drawn(id)) << "mesh " << id;
            }
            if (m.list) {
                EXPECT_EQ(m.list(e.frame_lists) == 0, mode.stage);
            }
            for (size_t i = 0; i < 192; ++i) ASSERT_EQ(e.frame_lists.bone_matrices.at(i), glm::mat4(1.0f)) << i;

            // What stays in every mode: the player, and the hero's aura light, once.
            for (uint32_t i = 0; i < parts.size(); ++i)
                EXPECT_TRUE(e.transforms_cur.find(mesh_instance_key(player_key, i, parts[i]))) << part_paths[i];
            EXPECT_EQ(lights_with(l, [](const PointLightGpu& p) { return p.pos_range.w == kBuffAuraHeroLightRange; }), 1);
            // What a hidden hero loses: the fire ball's light, the gear and armour lights.
            const auto fireball_light = [](const PointLightGpu& p) {
                return p.pos_range.w == -8.8f && p.color_intensity.x == 1.95f;
            };
            EXPECT_EQ(lights_with(l, fireball_light), mode.hidden ? 0 : 1);
            EXPECT_EQ(lights_with(l, [](const PointLightGpu& p) { return p.pos_range.w == -6.4f; }), mode.hidden ? 0 : 1);
            EXPECT_EQ(lights_with(l, [&](const PointLightGpu& p) { return std::abs(p.pos_range.w - armour_radius) < 1e-4f; }),
                      mode.hidden ? 0 : 1);
        }
    }
}

TEST_F(FrameRender, AnotherPlayerNearTheHeroAndItsHorseAreDrawnInTheMainPass) {
    // Without a class entry the player wears the five default parts; it rides item 1805 and holds a
    // sword.
    const std::array<std::string, 7> paths{
        "characters/darkknight/blademaster_helm.oxmesh",   "characters/darkknight/blademaster_armor.oxmesh",
        "characters/darkknight/blademaster_pants.oxmesh",  "characters/darkknight/blademaster_gloves.oxmesh",
        "characters/darkknight/blademaster_boots.oxmesh",  "items/pets/mounts/darkhorsemount/darkhorsemount.oxmesh",
        "items/weapons/swords/framesword.oxmesh"};
    OxWeaponDef sword;
    sword.code = "FrameSword";
    sword.right_hand_mesh = paths[6];
    engine->assets.character_catalog.weapons.push_back(sword);
    const std::vector<uint32_t> ids = register_part_meshes(paths, "other_player_part");
    // One player 5 tiles ahead of the hero along the view, one 16 tiles behind it.
    const CameraState& cam = engine->world.camera;
    glm::vec3 ahead = cam.target - ws_camera_eye(cam);
    ahead.y = 0.0f;
    ahead = glm::normalize(ahead);
    const glm::vec3 hero = engine->world.hero.position;
    auto add = [&](int32_t id, glm::vec3 at) {
        RemotePlayer p;
        p.record.player_id = id;
        p.record.class_name = "Wanderer";
        p.record.companion_item_2 = 1805;
        p.record.weapon_code = "FrameSword";
        p.position = at;
        engine->world.remote_players.push_back(std::move(p));
    };
    // The hero may wear the same default parts: count them first, with no other player about.
    const auto& records = engine->frame_setup.scene.records;
    auto uses = [&](uint32_t id) {
        return std::count_if(records.begin(), records.end(), [&](const MeshDrawRecord& r) { return r.mesh_index == id; });
    };
    frame();
    std::vector<std::ptrdiff_t> hero_uses;
    for (const uint32_t id : ids) hero_uses.push_back(uses(id));

    add(42, hero + 5.0f * ahead);
    add(43, hero - 16.0f * ahead);
    frame();
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(uses(ids[i]), hero_uses[i] + 1) << "the near player's only, none of the far one's";
        EXPECT_THAT(lines_of("Pass3A_MainHdrAndGBufferMsaa"),
                    Contains(::testing::StartsWith("set_vertex_buffer 0 vb_other_player_part" + std::to_string(i) + " ")));
    }
    // The body parts under the player's key K, the weapon under K + 1 (the frame's end hands this
    // frame's transforms over as the previous ones).
    const auto keyed = [&](uint64_t key, uint32_t seq, uint32_t id) {
        const uint64_t k = mesh_instance_key(key, seq, id);
        return engine->transforms_cur.find(k) || engine->frame_setup.previous_transforms.find(k);
    };
    const uint64_t key = kOtherPlayerKeyBase + 16 * 42;
    for (uint32_t i = 0; i < 5; ++i) EXPECT_TRUE(keyed(key, i, ids[i])) << paths[i];
    EXPECT_TRUE(keyed(key + 1, 0, ids[6]));
    EXPECT_TRUE(engine->world.remote_players[0].overhead_anchor);
    EXPECT_FALSE(engine->world.remote_players[1].overhead_anchor);
}

// The character screen: the roster character stands on the stage, drawn in the main pass, and the
// frame's lights are the stage's three.
TEST_F(FrameRender, TheCharacterScreenDrawsTheRosterCharacterOnTheLitStage) {
    const std::array<std::string, 5> paths{
        "characters/darkknight/blademaster_helm.oxmesh", "characters/darkknight/blademaster_armor.oxmesh",
        "characters/darkknight/blademaster_pants.oxmesh", "characters/darkknight/blademaster_gloves.oxmesh",
        "characters/darkknight/blademaster_boots.oxmesh"};
    const std::vector<uint32_t> ids = register_part_meshes(paths, "stage_part");
    engine->ui.auth.on_account_screens = true;
    engine->ui.auth.logged_in = true;
    PlayerRecord r;
    r.slot = 0;
    r.class_name = "Wanderer";  // no class entry: the five default parts
    engine->ui.auth.characters.push_back(r);
    engine->frame_setup.scene_build = [](EngineState& s) { return g_built_lights = build_scene_draw_lists(s); };
    frame();

    const auto& records = engine->frame_setup.scene.records;
    EXPECT_EQ(engine->frame_setup.scene.world_mark, kCharacterScreenMark);
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                                [&](const MeshDrawRecord& m) { return m.mesh_index == ids[i]; }));
        const uint64_t k = mesh_instance_key(kStageRosterActorKey, static_cast<uint32_t>(i), ids[i]);
        EXPECT_TRUE(engine->transforms_cur.find(k) || engine->frame_setup.previous_transforms.find(k));
        EXPECT_THAT(lines_of("Pass3A_MainHdrAndGBufferMsaa"),
                    Contains(::testing::StartsWith("set_vertex_buffer 0 vb_stage_part" + std::to_string(i) + " ")));
    }
    ASSERT_EQ(g_built_lights.count, 3u);
    EXPECT_EQ(g_built_lights.lights[0].pos_range, glm::vec4(125.6f, 5.2f, 125.2f, -12.0f));
    EXPECT_EQ(g_built_lights.lights[2].color_intensity, glm::vec4(1.12f, 0.90f, 0.56f, 0.62f));
}

// The stage's backdrop is drawn behind the character screen's hero; a frame that finds its pipeline
// gone (the account screens' backdrops, released in the world, not made again) says so once, not
// on every black frame, and again only after the stage has been drawn since.
TEST_F(FrameRender, TheCharacterScreenWithoutItsStagePipelineSaysSoOnce) {
    engine->ui.auth.on_account_screens = true;
    engine->ui.auth.logged_in = true;
    std::vector<std::string> lines;
    set_log_sink([&](std::string_view l) { lines.emplace_back(l); });
    struct SinkReset {
        ~SinkReset() { set_log_sink({}); }
    } reset;
    const auto missing = [&] {
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find(kStagePipelineMissingText) != std::string::npos; });
    };
    const auto stage_drawn = [&] {
        return ::testing::Value(set_lines("Pass3B1_RiverModelsVfxMrt"), Contains("set_pipeline sanctum_backdrop_hdr_pipeline"));
    };
    frame();
    EXPECT_TRUE(stage_drawn());
    EXPECT_EQ(missing(), 0);

    release_account_backdrops(engine->backdrops);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_FALSE(stage_drawn());
    EXPECT_EQ(missing(), 1) << "said on every frame, or never";

    ASSERT_TRUE(make_account_backdrops(engine->backdrops, nullptr, engine->surface_format,
                                       engine->render_config.msaa_samples));
    frame();
    EXPECT_TRUE(stage_drawn());
    release_account_backdrops(engine->backdrops);
    frame();
    EXPECT_EQ(missing(), 2) << "a second loss after the stage came back";
}

// The windows that list skills (the emotes, the hotkeys, the skill picker) draw no effect: a world
// frame with each of them open loads none of the painted skill layers. The helper's window draws
// its range ring on the ground, whose tick marks are drawn from the rune layer: that one does.
TEST_F(FrameRender, OpeningTheWindowsThatListSkillsLoadsNoSkillEffectTexture) {
    engine->frame_setup.scene_build = [](EngineState& s) { return build_scene_draw_lists(s); };
    VfxBatch& batch = engine->vfx_batch;
    vfx_batch_release_skill_textures(engine->device, batch);  // the world's entry: nothing painted yet
    struct Case {
        const char* name;
        void (*open)(UiState&);
        bool draws_from_the_layers;
    };
    const Case cases[] = {
        {"emotes", [](UiState& ui) { ui.emote_configurator_open = true; }, false},
        {"hotkeys", [](UiState& ui) { ui.hotkeys_window_open = true; }, false},
        {"skill picker", [](UiState& ui) { ui.skill_picker_open = true; }, false},
        {"helper", [](UiState& ui) { ui.right_window = WindowKind::Helper; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(engine->ui);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(follow_world_residency(*engine, nullptr));
            frame();
        }
        ASSERT_TRUE(follow_world_residency(*engine, nullptr));
        EXPECT_EQ(batch.skill_load || !batch.skill_placeholder, c.draws_from_the_layers) << "loading or loaded";
        engine->ui.emote_configurator_open = engine->ui.hotkeys_window_open = engine->ui.skill_picker_open = false;
        engine->ui.right_window = WindowKind::Empty;
    }
    vfx_batch_release_skill_textures(engine->device, batch);
}

TEST_F(FrameRender, TheDefenceBoardsPedestalIsDrawnFromTheBootsBastionMeshes) {
    // The board's map is the one on screen; the booted terrain stays, no map is loaded.
    engine->loaded_map_id = kBastionMapId;
    engine->world.local_player.map_id = kBastionMapId;
    BastionState& board = engine->world.content.bastion;
    board.active = true;
    const glm::vec3 at = engine->world.camera.target;
    TowerPoint pedestal;
    pedestal.slot = 0;
    pedestal.x = at.x + 1.0f;
    pedestal.y = at.z + 1.0f;
    board.tower_points.push_back(pedestal);

    const GpuMesh* plinth = find_gpu_mesh(engine->assets, kPedestalMeshPath);
    ASSERT_TRUE(plinth) << "registered by the boot";
    const uint32_t id = plinth->id;
    const std::string vertex_buffer = "set_vertex_buffer 0 vb_" + plinth->name;
    frame();
    const auto& records = engine->frame_setup.scene.records;
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const MeshDrawRecord& r) { return r.mesh_index == id; }));
    EXPECT_THAT(lines_of("Pass3A_MainHdrAndGBufferMsaa"), Contains(::testing::StartsWith(vertex_buffer)));
}

TEST_F(FrameRender, TheScenesPushesReachTheFrameAndTheNextFrameReadsTheirHistory) {
    // A raven over the camera target on the fauna's map, its mesh registered as the loader would.
    ASSERT_EQ(engine->loaded_map_id, 0u);
    GpuMesh raven;
    raven.name = std::string(kRavenBirdMesh);
    raven.vertex_buffer = fixture_buffer(gpu.device, "vb_ravenbird", 4096, gpu::BufferUsageVertex);
    raven.index_buffer = fixture_buffer(gpu.device, "ib_ravenbird", 4096, gpu::BufferUsageIndex);
    raven.submeshes.resize(1);
    raven.submeshes[0].bind_group = map.material;
    raven.submeshes[0].index_count = 36;
    raven.aabb_min = glm::vec3(-0.3f);
    raven.aabb_max = glm::vec3(0.3f);
    raven.pass_bits = 0x05;
    register_gpu_mesh(engine->assets.mesh_registry, engine->assets.meshes_by_id, normalize_asset_path(kRavenBirdMesh),
                      std::move(raven));
    Bird bird;
    bird.position = engine->world.camera.target + glm::vec3(0.0f, 1.0f, 0.0f);
    engine->world.fauna.birds = {bird};

    frame();
    ASSERT_EQ(engine->frame_lists.model_draw_slots.size(), 1u);
    std::vector<uint32_t> slot_writes;  // texels: 16 a slot
    for (const auto& c : commands)
        if (const auto* w = std::get_if<gpu::CmdWriteTexture>(&c); w && w->dst.texture == engine->gpu.model_draw_slots_tex)
            slot_writes.push_back(w->size.width * w->size.height);
    EXPECT_THAT(slot_writes, ElementsAre(16u));
    EXPECT_THAT(lines_of("Pass3A_MainHdrAndGBufferMsaa"),
                Contains(::testing::StartsWith("set_vertex_buffer 0 vb_ravenbird")));
    EXPECT_EQ(engine->frame_lists.model_draw_slots[0].motion_params.y, 0.0f);

    engine->world.fauna.birds[0].position.x += 0.25f;
    frame();
    ASSERT_EQ(engine->frame_lists.model_draw_slots.size(), 1u);
    const ModelDrawSlot& s = engine->frame_lists.model_draw_slots[0];
    EXPECT_EQ(s.motion_params.y, 1.0f);
    EXPECT_NEAR(s.model_mat[3][0] - s.prev_model_mat[3][0], 0.25f, 1e-5f);
}

// One quad into each effect layer, pushed where the scene build runs its effect emitters.
void push_test_effects(EngineState& e) {
    const glm::vec3 at = e.world.camera.target + glm::vec3(0.0f, 1.0f, 0.0f);
    push_3d_quad(e.vfx_batch.veil, at, {1, 0, 0}, {0, 1, 0}, 0.5f, 0.5f, 0, 0.0f, 0.0f, {1, 1, 1, 1});
    push_3d_quad(e.vfx_batch.add, at, {1, 0, 0}, {0, 1, 0}, 0.5f, 0.5f, 3, 12.0f, 0.0f, {1, 1, 1, 1});
}
void push_additive_effect(EngineState& e) {
    push_3d_quad(e.vfx_batch.add, e.world.camera.target, {1, 0, 0}, {0, 0, 1}, 0.5f, 0.5f, 3, 12.0f, 0.0f,
                 {1, 1, 1, 1});
}

TEST_F(FrameRender, EffectsPushedDuringTheSceneBuildAreUploadedAndDrawnInBothSkillPasses) {
    engine->frame_setup.extra_effects = push_test_effects;
    const auto passes = frame();
    ASSERT_THAT(passes, Contains("Pass2_PlanarWaterReflection"));
    const std::string skills = pass("Pass3B3_SkillsAndMoveTargetMrt") ? "Pass3B3_SkillsAndMoveTargetMrt"
                                                                        : "Pass3B1_RiverModelsVfxMrt";
    // All six buffers are written before the passes that draw them.
    EXPECT_THAT((std::vector<std::string>{"write_buffer elf_buff_veil_vbuf 0 256", "write_buffer elf_buff_veil_vel_vbuf 0 48",
                                          "write_buffer elf_buff_veil_ibuf 0 24", "write_buffer elf_buff_add_vbuf 0 256",
                                          "write_buffer elf_buff_add_vel_vbuf 0 48", "write_buffer elf_buff_add_ibuf 0 24"}),
                IsSubsetOf(log));
    struct Case {
        std::string pass;
        std::string prefix;  // of the pass's skill pipelines, named by their shader file
    };
    for (const Case& c : {Case{skills, ""}, Case{"Pass2_PlanarWaterReflection", "refl_"}}) {
        SCOPED_TRACE(c.pass);
        const auto lines = lines_of(c.pass);
        // Veil then additive: the skill textures as group 1, both streams, one draw of the quad each.
        const std::vector<std::string> wanted = {
            "set_bind_group 1 elf_buffs_skill_tex_bg", "set_vertex_buffer 0 elf_buff_veil_vbuf 0 0",
            "set_vertex_buffer 1 elf_buff_veil_vel_vbuf 0 0", "set_index_buffer elf_buff_veil_ibuf u32 0 0",
            "set_pipeline " + c.prefix + "skill_veil_seals_and_ribbons", "draw_indexed 6 1 0 0 0",
            "set_bind_group 1 elf_buffs_skill_tex_bg", "set_vertex_buffer 0 elf_buff_add_vbuf 0 0",
            "set_vertex_buffer 1 elf_buff_add_vel_vbuf 0 0", "set_index_buffer elf_buff_add_ibuf u32 0 0",
            "set_pipeline " + c.prefix + "skill_add_blades_and_relics", "draw_indexed 6 1 0 0 0"};
        auto it = lines.begin();
        for (const std::string& w : wanted) {
            it = std::find(it, lines.end(), w);
            ASSERT_NE(it, lines.end()) << "missing, in order: " << w;
        }
    }

    // Only the additive layer filled: only its draws.
    engine->frame_setup.extra_effects = push_additive_effect;
    frame();
    EXPECT_THAT(lines_of(skills), Contains("set_vertex_buffer 0 elf_buff_add_vbuf 0 0"));
    EXPECT_THAT(lines_of(skills), Not(Contains("set_vertex_buffer 0 elf_buff_veil_vbuf 0 0")));
    EXPECT_THAT(log, Not(Contains("write_buffer elf_buff_veil_vbuf 0 256")));

    // The next frame starts from empty layers and lists: last frame's effects are not drawn again.
    engine->frame_setup.extra_effects = nullptr;
    engine->frame_lists.fire_particles.resize(5);
    engine->frame_lists.alpha_particles.resize(5);
    frame();
    EXPECT_TRUE(engine->vfx_batch.add.vertices.empty());
    EXPECT_TRUE(engine->frame_lists.fire_particles.empty());
    EXPECT_TRUE(engine->frame_lists.alpha_particles.empty());
    for (const std::string& p : {skills, std::string("Pass2_PlanarWaterReflection")})
        EXPECT_THAT(lines_of(p), Not(Contains("set_bind_group 1 elf_buffs_skill_tex_bg")));
}

TEST_F(FrameRender, AtmosphereSplitsTheLateWorkIntoThreePasses) {
    // Pushed where the scene build runs its emitters (it empties the lists first); capped at the
    // buffer's 2,560.
    engine->frame_setup.extra_effects = [](EngineState& e) { e.frame_lists.atmos_clouds.resize(3000); };
    const auto passes = frame();
    EXPECT_THAT(until(passes, "Pass3B3_SkillsAndMoveTargetMrt"),
                ElementsAre("Pass1_SunShadow4096", "Pass2_PlanarWaterReflection", "Pass3A_MainHdrAndGBufferMsaa",
                            "Pass3B1_RiverModelsVfxMrt", "Pass3B2_VolumetricAtmosphereMrt",
                            "Pass3B3_SkillsAndMoveTargetMrt"));
    EXPECT_THAT(lines_of("Pass3B2_VolumetricAtmosphereMrt"),
                Contains("draw 6 2560 0 0"));
    EXPECT_EQ(pass("Pass3B1_RiverModelsVfxMrt")->desc.depth_stencil_attachment->depth_store_op, gpu::StoreOp::Store);
    EXPECT_EQ(pass("Pass3B2_VolumetricAtmosphereMrt")->desc.color_attachments.size(), 2u);
}

TEST_F(FrameRender, TheSceneBuildFillsTheSnowMapsBlizzard) {
    // The booted map stands in for a snow map: the ambience is chosen by the loaded map id.
    engine->loaded_map_id = 2;
    engine->world.local_player.map_id = 2;
    engine->render_config.atmosphere_quality = 3;
    engine->render_config.vfx_density = 3;
    frame();
    const size_t flakes = engine->frame_lists.atmos_blizzard.size();
    ASSERT_GT(flakes, 1500u);
    EXPECT_LE(flakes, 2560u);
    EXPECT_THAT(lines_of("Pass3B2_VolumetricAtmosphereMrt"), Contains(fmt::format("draw 6 {} 0 0", flakes)));

    // Quality 0 leaves the list empty and the late pass without the blizzard.
    engine->render_config.atmosphere_quality = 0;
    frame();
    EXPECT_TRUE(engine->frame_lists.atmos_blizzard.empty());
    EXPECT_THAT(lines_of("Pass3B2_VolumetricAtmosphereMrt"), Not(Contains(fmt::format("draw 6 {} 0 0", flakes))));
}

TEST_F(FrameRender, AntiAliasingModesChooseTheResolveAndTheBindGroups) {
    // Glass quads in the panels ask for the UI backdrop blur.
    ui_with({shader_quad(1), shader_quad(0)}, 0);
    RenderConfig& c = engine->render_config;
    c.aa_mode = 0;
    auto passes = frame();
    EXPECT_THAT(passes, Contains("Pass4C_EngineTsrResolve"));
    const std::string ping = engine->frame_parity == 1 ? "ping0" : "ping1";  // flipped after the chain
    EXPECT_THAT(lines_of("Pass4D_UiBackdropBlur"), Contains("set_bind_group 0 post_backdrop_" + ping + "_bg"));
    EXPECT_THAT(lines_of("Pass4E_FinalCinemaMastering"), Contains("set_bind_group 0 post_final_" + ping + "_bg"));

    c.aa_mode = 5;
    c.ao_quality = 0;
    c.ssrtgi_enabled = false;
    c.ssr_quality = 0;
    c.contact_shadows = false;
    c.volumetric_fog_quality = 0;
    passes = frame();
    EXPECT_THAT(passes, Not(Contains("Pass4C_EngineTsrResolve")));
    EXPECT_THAT(lines_of("Pass4D_UiBackdropBlur"), Contains("set_bind_group 0 post_backdrop_direct_bg"));
    EXPECT_THAT(lines_of("Pass4E_FinalCinemaMastering"), Contains("set_bind_group 0 post_final_direct_bg"));

    // FidelityFX selected but missing: the engine's resolve runs and the encoder is not split.
    c.aa_mode = 1;
    c.fidelityfx_found = false;
    passes = frame();
    EXPECT_THAT(passes, Contains("Pass4C_EngineTsrResolve"));
    EXPECT_THAT(log, Not(Contains("submit Post_ExternalUpscaler_Encoder")));
    EXPECT_EQ(std::count(log.begin(), log.end(), "submit frame"), 1);

    // Reported ready but failing to dispatch: the work so far is submitted first, then the engine's
    // resolve runs on the new encoder in the same frame.
    c.fidelityfx_found = true;
    passes = frame();
    EXPECT_THAT(passes, Contains("Pass4C_EngineTsrResolve"));
    const auto split = std::find(log.begin(), log.end(), "submit Post_ExternalUpscaler_Encoder");
    ASSERT_NE(split, log.end());
    EXPECT_LT(std::find(log.begin(), log.end(), "submit frame") - log.begin(), split - log.begin());
}

TEST_F(FrameRender, DisabledEffectsRecordNoPass) {
    RenderConfig& c = engine->render_config;
    c.aa_mode = 5;
    c.bloom_strength = 0.0f;
    c.motion_blur_strength = 0.0f;
    c.shadow_quality = 0;
    engine->shadow_map_cleared = true;
    c.water_quality = 0;
    engine->frame_setup.map_tables.has_water = false;
    EXPECT_THAT(frame(), ElementsAre("Pass3A_MainHdrAndGBufferMsaa", "Pass3B1_RiverModelsVfxMrt",
                                     "Pass4E_FinalCinemaMastering", "Pass6_MinimapHud"));

    c.ao_quality = 2;
    c.motion_blur_strength = 0.5f;
    engine->reset_temporal_history = false;
    const auto passes = frame();
    EXPECT_THAT((std::vector<std::string>{"Pass4A1_XeGtaoAndSsrtgi", "Pass4A2_AoGiTemporal", "Pass4A3_BilateralDenoise",
                                          "Pass4C_EngineTsrResolve", "Pass4D_MbTileMaxH", "Pass4D_MbTileMaxV",
                                          "Pass4D_MbNeighborMax"}),
                IsSubsetOf(passes));
}

// Steady frames draw the resolve, the backdrop blur and the mastering with the variant of the
// effects in force; a frame with a per-frame state, or settings the variant was not built for,
// draws the full ones.
TEST_F(FrameRender, SteadyFramesDrawThePostChainWithTheVariantOfTheirSettings) {
    ui_with({shader_quad(1)}, 0);  // a glass panel: the backdrop blur runs
    const auto pipelines_of = [&] {
        std::vector<std::string> out;
        for (const char* pass : {"Pass4C_EngineTsrResolve", "Pass4D_UiBackdropBlur", "Pass4E_FinalCinemaMastering"})
            for (const std::string& l : lines_of(pass))
                if (l.starts_with("set_pipeline ")) out.push_back(l.substr(13));
        return out;
    };
    const auto variants = [&] {
        const std::string fx = fmt::format("_fx{:x}", post_variant_effects(engine->render_config));
        return std::vector<std::string>{"post_tsr_resolve" + fx, "post_backdrop_blur" + fx, "post_final_mastering" + fx};
    };
    const std::vector<std::string> full{"post_tsr_resolve", "post_backdrop_blur", "post_final_mastering"};

    engine->reset_temporal_history = true;
    frame();
    EXPECT_EQ(pipelines_of(), full) << "a history reset";
    frame();
    EXPECT_EQ(pipelines_of(), variants()) << "the variant the boot built";

    // Changed behind the settings' back: the variant no longer fits and is not used.
    engine->render_config.chromatic_aberration = true;
    frame();
    EXPECT_EQ(pipelines_of(), full);

    // Through the settings window: the fitting variant is built behind the frames and the change is
    // in force once it is made.
    engine->ui.settings_block.settings.chromatic_aberration = true;
    engine->ui.settings_block.apply_pending = true;
    apply_settings_changes(*engine, 60.0f);
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         engine->settings_behind.waiting && std::chrono::steady_clock::now() < until;)
        if (!follow_settings_change(*engine, 60.0f)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(engine->render_config.chromatic_aberration);
    engine->reset_temporal_history = false;
    frame();
    EXPECT_EQ(pipelines_of(), variants());

    // Under the TAB map the world blurs behind it: the set's own mastering with the blur draws it.
    engine->minimap.tab_open = true;
    engine->minimap.tab_fade = 1.0f;
    frame();
    {
        const uint32_t fx = post_variant_effects(engine->render_config);
        EXPECT_EQ(pipelines_of(), (std::vector<std::string>{fmt::format("post_tsr_resolve_fx{:x}", fx),
                                                            fmt::format("post_backdrop_blur_fx{:x}", fx),
                                                            fmt::format("post_final_mastering_fx{:x}", fx | kPostFxMapBlur)}))
            << "the TAB map open";
    }
    engine->minimap.tab_open = false;
    engine->minimap.tab_fade = 0.0f;
    frame();
    EXPECT_EQ(pipelines_of(), variants()) << "the TAB map closed";

    // The sky map (map 10) is a per-frame state only the full pipelines draw.
    engine->loaded_map_id = 10;
    engine->world.local_player.map_id = 10;
    frame();
    EXPECT_EQ(pipelines_of(), full);
}

// A CPU adapter with the spatial upscale and nothing that resamples it: steady frames upscale in
// the mastering and record no resolve pass; anything that needs the upscaled image brings it back.
TEST_F(FrameRender, ACpuAdaptersSpatialUpscaleRunsInTheMasteringWithoutAResolvePass) {
    RenderConfig& c = engine->render_config;
    const auto tier = [&] {
        test::cpu_tier_post_chain(c);
        refresh_post_variants(*engine);
    };
    const auto mastering = [&] {
        std::vector<std::string> out;
        for (const std::string& l : lines_of("Pass4E_FinalCinemaMastering"))
            if (l.starts_with("set_pipeline ") || l.starts_with("set_bind_group 0 ")) out.push_back(l);
        return out;
    };
    const auto resolve_runs = [&](const std::vector<std::string>& passes) {
        return std::find(passes.begin(), passes.end(), "Pass4C_EngineTsrResolve") != passes.end();
    };
    tier();
    ASSERT_TRUE(engine->pipelines.post_variants.final_mastering_upscaling);
    const uint32_t fx = post_variant_effects(c);
    const std::vector<std::string> upscaling{
        fmt::format("set_pipeline post_final_mastering_fx{:x}", fx & ~kPostFxSeparateUpscale),
        "set_bind_group 0 post_final_upscale_bg"};

    engine->reset_temporal_history = true;
    EXPECT_TRUE(resolve_runs(frame())) << "a history reset draws with the full pipelines";
    EXPECT_FALSE(resolve_runs(frame()));
    EXPECT_EQ(mastering(), upscaling);

    // A glass panel at (10, 10, 40, 20): the backdrop blur reads the upscaled image there, so both
    // run within its reach; the mastering upscales for itself outside it and reads the history
    // the resolve wrote inside it.
    ui_with({shader_quad(1)}, 0);
    EXPECT_TRUE(resolve_runs(frame()));
    const auto scissors = [&](const char* pass) {
        std::vector<std::string> out;
        for (const std::string& l : lines_of(pass))
            if (l.starts_with("set_scissor_rect ") || l.starts_with("draw ")) out.push_back(l);
        return out;
    };
    EXPECT_THAT(scissors("Pass4C_EngineTsrResolve"), ElementsAre("set_scissor_rect 0 0 74 54", ::testing::StartsWith("draw 3 1")));
    EXPECT_THAT(scissors("Pass4D_UiBackdropBlur"), ElementsAre("set_scissor_rect 0 0 37 27", ::testing::StartsWith("draw 3 1")));
    EXPECT_THAT(lines_of("Pass4D_UiBackdropBlur"), Contains(::testing::StartsWith("set_bind_group 0 post_backdrop_ping")));
    EXPECT_THAT(mastering(), ElementsAre(upscaling[0], upscaling[1], fmt::format("set_pipeline post_final_mastering_fx{:x}", fx),
                                         ::testing::StartsWith("set_bind_group 0 post_final_ping")));
    const std::vector<std::string> split = scissors("Pass4E_FinalCinemaMastering");
    ASSERT_EQ(split.size(), 6u) << "two rectangles outside the region, then the region";
    EXPECT_THAT(split[0], ::testing::StartsWith("set_scissor_rect 74 0 "));
    EXPECT_THAT(split[2], ::testing::StartsWith("set_scissor_rect 0 54 "));
    EXPECT_EQ(split[4], "set_scissor_rect 0 0 74 54");
    ui_with({}, 0);
    EXPECT_FALSE(resolve_runs(frame()));

    // Each setting that needs the separate resolve, and any other adapter, keeps it.
    struct Case {
        const char* name;
        void (*change)(RenderConfig&);
    };
    const Case cases[] = {
        {"sharpening", [](RenderConfig& r) { r.sharpness = 0.3f; }},
        {"ambient occlusion", [](RenderConfig& r) { r.ao_quality = 1; }},
        {"contact shadows", [](RenderConfig& r) { r.contact_shadows = true; }},
        {"motion blur", [](RenderConfig& r) { r.motion_blur_strength = 0.5f; }},
        {"chromatic aberration", [](RenderConfig& r) { r.chromatic_aberration = true; }},
        {"the vendor's spatial upscaler", [](RenderConfig& r) { r.fidelityfx_found = true; }},
        {"a GPU", [](RenderConfig& r) { r.cpu_adapter = false; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        tier();
        k.change(c);
        refresh_post_variants(*engine);
        EXPECT_FALSE(post_mastering_can_upscale(c));
        EXPECT_FALSE(engine->pipelines.post_variants.final_mastering_upscaling);
        EXPECT_TRUE(resolve_runs(frame()));
        EXPECT_THAT(mastering(), Not(Contains("set_bind_group 0 post_final_upscale_bg")));
    }
    c.fidelityfx_found = false;
    tier();
    EXPECT_FALSE(resolve_runs(frame())) << "back to the tier";

    // At render scale 0.5 the internal size is exactly half the screen's: the half-scale
    // mastering draws instead, and the half-scale resolve in the glass; at 0.85 the others stay.
    ASSERT_TRUE(engine->pipelines.post_variants.final_mastering_half_scale);
    ASSERT_TRUE(engine->pipelines.post_variants.tsr_resolve_half_scale);
    const std::string half_scale = upscaling[0] + "_half";
    const auto resolve_pipeline = [&] {
        for (const std::string& l : lines_of("Pass4C_EngineTsrResolve"))
            if (l.starts_with("set_pipeline ")) return l;
        return std::string();
    };
    c.scale_idx = 0;
    replace_render_targets(*engine, create_render_targets(*engine, 320, 180));
    ASSERT_EQ(engine->render_targets.internal_width, 160u);
    ASSERT_EQ(engine->render_targets.internal_height, 90u);
    frame();
    EXPECT_EQ(mastering(), (std::vector<std::string>{half_scale, upscaling[1]}));
    ui_with({shader_quad(1)}, 0);
    frame();
    EXPECT_THAT(mastering(), Contains(half_scale));
    EXPECT_THAT(mastering(), Not(Contains(upscaling[0])));
    EXPECT_EQ(resolve_pipeline(), fmt::format("set_pipeline post_tsr_resolve_fx{:x}_half", fx));
    c.scale_idx = 3;
    replace_render_targets(*engine, create_render_targets(*engine, 320, 180));
    ASSERT_NE(engine->render_targets.internal_width, 160u);
    frame();
    EXPECT_THAT(mastering(), Contains(upscaling[0]));
    EXPECT_EQ(resolve_pipeline(), fmt::format("set_pipeline post_tsr_resolve_fx{:x}", fx));
    ui_with({}, 0);
    frame();
    EXPECT_EQ(mastering(), upscaling);
}

// The CPU tier's mastering at the internal size: a steady frame masters into the internal-size
// target and upscales that to the surface with one bilinear tap, glass on screen or not; with its
// key off, on a frame only the full pipelines draw, or on a GPU, the mastering runs at the output size.
TEST_F(FrameRender, ACpuAdaptersMasteringRunsAtTheInternalSizeThenUpscales) {
    RenderConfig& c = engine->render_config;
    cpu_tier_mastering_at_internal_size();
    ASSERT_TRUE(engine->render_targets.mastered_internal_sized);
    {
        // No frame of this tier draws the masterings that upscale to the output: none are built.
        const PostVariantPipelines& v = engine->pipelines.post_variants;
        ASSERT_TRUE(v.final_mastering && v.final_mastering_map_blur && v.final_mastering_internal_map_blur);
        EXPECT_FALSE(v.final_mastering_upscaling || v.final_mastering_half_scale || v.final_mastering_upscaling_map_blur ||
                     v.final_mastering_half_scale_map_blur);
    }
    const auto size_of = [&](const std::string& label) {
        for (const std::string& l : log)
            if (l.starts_with("begin_render_pass " + label + " ")) return l.substr(l.rfind(' ') + 1);
        return std::string("not drawn");
    };
    const uint32_t fx = post_variant_effects(c);
    const auto at_internal_size = [&] {
        EXPECT_EQ(size_of("Pass4E_FinalCinemaMastering"), "160x90");
        EXPECT_THAT(set_lines("Pass4E_FinalCinemaMastering"),
                    ElementsAre(fmt::format("set_pipeline post_final_mastering_fx{:x}", fx),
                                "set_bind_group 0 post_final_upscale_bg"));
        EXPECT_EQ(size_of("Pass4F_MasteredUpscale"), "320x180");
        EXPECT_THAT(set_lines("Pass4F_MasteredUpscale"),
                    ElementsAre("set_pipeline post_composite_blit", "set_bind_group 0 post_mastered_blit_bg"));
    };
    const auto at_output_size = [&] {
        EXPECT_EQ(size_of("Pass4E_FinalCinemaMastering"), "320x180");
        EXPECT_EQ(size_of("Pass4F_MasteredUpscale"), "not drawn");
    };

    engine->reset_temporal_history = true;
    frame();
    {
        SCOPED_TRACE("a history reset: the full pipelines");
        at_output_size();
    }
    frame();
    {
        SCOPED_TRACE("steady");
        at_internal_size();
    }
    ui_with({shader_quad(1)}, 0);
    const auto passes = frame();
    {
        SCOPED_TRACE("glass on screen: the backdrop blur reads the resolve in its reach");
        EXPECT_THAT(passes, Contains("Pass4D_UiBackdropBlur"));
        at_internal_size();
    }
    ui_with({}, 0);
    c.cpu_mastering_at_internal_size = false;
    refresh_post_variants(*engine);
    {
        // The key off makes the masterings that upscale to the output drawable: built by its change.
        const PostVariantPipelines& v = engine->pipelines.post_variants;
        EXPECT_TRUE(v.final_mastering_upscaling && v.final_mastering_half_scale && v.final_mastering_upscaling_map_blur &&
                    v.final_mastering_half_scale_map_blur);
    }
    frame();
    {
        SCOPED_TRACE("the key off");
        at_output_size();
    }
    c.cpu_mastering_at_internal_size = true;
    c.cpu_adapter = false;
    refresh_post_variants(*engine);
    frame();
    {
        SCOPED_TRACE("a GPU");
        at_output_size();
    }
}

// Under the TAB map a CPU adapter's frame blurs the world for the map alone: the blur reads the
// internal colour and no resolve pass runs, with the mastering at the internal size or not. The
// map dimming's taps are drawn once at a quarter of the output's size, and the mastering reads
// them with one tap; the half-size backdrop, which only glass reads, is not drawn. Glass on screen
// reads the resolve's output, which then runs again, over the whole screen.
TEST_F(FrameRender, UnderTheTabMapACpuAdaptersFrameRunsNoResolveForTheMapsBlur) {
    RenderConfig& c = engine->render_config;
    cpu_tier_mastering_at_internal_size();
    ASSERT_TRUE(engine->render_targets.mastered_internal_sized);
    const uint32_t fx = post_variant_effects(c);
    const uint32_t folded = fx & ~kPostFxSeparateUpscale;
    const uint32_t prepared = kPostFxMapBlur | kPostFxMapBlurPrepared;
    const auto post_passes = [](const std::vector<std::string>& passes) {
        std::vector<std::string> out;
        for (const std::string& p : passes)
            if (p.starts_with("Pass4C") || p.starts_with("Pass4D") || p.starts_with("Pass4E") || p.starts_with("Pass4F"))
                out.push_back(p);
        return out;
    };
    const auto size_of = [&](const std::string& label) {
        for (const std::string& l : log)
            if (l.starts_with("begin_render_pass " + label + " ")) return l.substr(l.rfind(' ') + 1);
        return std::string("not drawn");
    };
    const auto map_blurs_at_a_quarter = [&] {
        EXPECT_THAT(set_lines("Pass4D_MapBackdropBlur"),
                    ElementsAre(fmt::format("set_pipeline post_backdrop_blur_fx{:x}", folded),
                                "set_bind_group 0 post_backdrop_direct_bg"));
        EXPECT_THAT(set_lines("Pass4D_MapDimmingBlur"),
                    ElementsAre(fmt::format("set_pipeline post_backdrop_blur_fx{:x}", folded | kPostFxMapBlurPrepared),
                                "set_bind_group 0 post_map_dimming_bg"));
        EXPECT_EQ(size_of("Pass4D_MapBackdropBlur"), "80x45");
        EXPECT_EQ(size_of("Pass4D_MapDimmingBlur"), "80x45");
    };
    engine->minimap.tab_open = true;
    engine->minimap.tab_fade = 1.0f;
    frame();
    struct Case {
        const char* name;
        bool internal_size;
        std::vector<std::string> passes;
        std::string mastering;
    };
    const Case cases[] = {
        {"the mastering at the internal size", true,
         {"Pass4D_MapBackdropBlur", "Pass4D_MapDimmingBlur", "Pass4E_FinalCinemaMastering", "Pass4F_MasteredUpscale"},
         fmt::format("set_pipeline post_final_mastering_fx{:x}", fx | prepared)},
        {"the mastering at the output size",
         false,
         {"Pass4D_MapBackdropBlur", "Pass4D_MapDimmingBlur", "Pass4E_FinalCinemaMastering"},
         fmt::format("set_pipeline post_final_mastering_fx{:x}_half", folded | prepared)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The set holds the masterings of the key in force: the settings' change builds them.
        c.cpu_mastering_at_internal_size = k.internal_size;
        refresh_post_variants(*engine);
        EXPECT_EQ(post_passes(frame()), k.passes);
        map_blurs_at_a_quarter();
        EXPECT_THAT(set_lines("Pass4E_FinalCinemaMastering"),
                    ElementsAre(k.mastering, "set_bind_group 0 post_final_upscale_bg"));
    }
    c.cpu_mastering_at_internal_size = true;
    refresh_post_variants(*engine);
    ui_with({shader_quad(1)}, 0);
    EXPECT_EQ(post_passes(frame()),
              (std::vector<std::string>{"Pass4C_EngineTsrResolve", "Pass4D_UiBackdropBlur", "Pass4D_MapBackdropBlur",
                                        "Pass4D_MapDimmingBlur", "Pass4E_FinalCinemaMastering", "Pass4F_MasteredUpscale"}))
        << "glass on screen";
    EXPECT_THAT(set_lines("Pass4D_UiBackdropBlur"),
                ElementsAre(fmt::format("set_pipeline post_backdrop_blur_fx{:x}", fx),
                            ::testing::StartsWith("set_bind_group 0 post_backdrop_ping")));
    map_blurs_at_a_quarter();
    EXPECT_THAT(set_lines("Pass4E_FinalCinemaMastering"),
                ElementsAre(fmt::format("set_pipeline post_final_mastering_fx{:x}", fx | prepared),
                            "set_bind_group 0 post_final_upscale_bg"));
    // The mastering reads the blur at every pixel under the map, not only where the glass is.
    for (const char* pass : {"Pass4C_EngineTsrResolve", "Pass4D_UiBackdropBlur"})
        EXPECT_THAT(lines_of(pass), Not(Contains(::testing::StartsWith("set_scissor_rect ")))) << pass;
}

// Below water quality 2 no frame draws the planar reflection: the ground's variant sets (the CPU
// adapter's quiet and lit ones too) hold no reflection member until the settings turn it on. A
// reflection drawn before that rebuild reflects the ground with the full pipeline, never with none.
TEST_F(FrameRender, TheGroundsVariantsHoldTheReflectionOnlyWhereItIsDrawn) {
    RenderConfig& c = engine->render_config;
    const EnginePipelines& p = engine->pipelines;
    const auto reflection_members = [&] {
        return std::vector<bool>{static_cast<bool>(p.terrain_variants.refl_terrain),
                                 static_cast<bool>(p.terrain_quiet_variants.refl_terrain),
                                 static_cast<bool>(p.terrain_lit_variants.refl_terrain)};
    };
    const auto reflected_ground = [&] {
        for (const std::string& l : lines_of("Pass2_PlanarWaterReflection"))
            if (l.starts_with("set_pipeline ") && l.find("_terrain") != std::string::npos) return l.substr(13);
        return std::string("none");
    };
    c.cpu_adapter = true;
    refresh_terrain_variants(*engine);
    EXPECT_EQ(reflection_members(), (std::vector<bool>{true, true, true}));
    c.water_quality = 1;
    refresh_terrain_variants(*engine);
    EXPECT_EQ(reflection_members(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(p.terrain_variants.main_terrain_opaque && p.terrain_quiet_variants.main_terrain_opaque &&
                p.terrain_lit_variants.main_terrain_opaque)
        << "the sets themselves stay";

    c.water_quality = 2;
    frame();
    EXPECT_EQ(reflected_ground(), "refl_terrain") << "before the settings' rebuild";
    refresh_terrain_variants(*engine);
    EXPECT_EQ(reflection_members(), (std::vector<bool>{true, true, true}));
    frame();
    EXPECT_TRUE(reflected_ground().starts_with("refl_terrain_fx")) << reflected_ground();
}

TEST_F(FrameRender, AShadowMapSwitchedOffIsClearedOnceThenLeftAlone) {
    engine->render_config.shadow_quality = 2;
    EXPECT_THAT(frame(), Contains("Pass1_SunShadow4096"));
    EXPECT_TRUE(drew("Pass1_SunShadow4096")) << "the terrain casts";
    EXPECT_FALSE(engine->shadow_map_cleared);
    engine->render_config.shadow_quality = 0;
    EXPECT_THAT(frame(), Contains("Pass1_SunShadow4096"));
    EXPECT_FALSE(drew("Pass1_SunShadow4096"));
    EXPECT_TRUE(engine->shadow_map_cleared);
    EXPECT_THAT(frame(), Not(Contains("Pass1_SunShadow4096")));
}

// Each geometry pass culls the uploaded terrain's chunks against its own frustum: part of the
// map, never all of it; only the main pass adds the border (the skirt beyond the map).
TEST_F(FrameRender, EachPassDrawsOnlyTheTerrainChunksItsFrustumSees) {
    frame();
    const MapDrawTables& t = engine->frame_setup.map_tables;
    ASSERT_FALSE(t.terrain_layers.empty());
    uint64_t in_chunks = 0;
    for (const TerrainLayerDraw& layer : t.terrain_layers)
        for (const IndexRange& r : layer.chunks) in_chunks += r.count;
    const IndexRange border = t.terrain_layers[0].border;
    ASSERT_GT(border.count, 0u) << "the base layer has its skirt";
    struct Drawn {
        uint64_t chunk_indices = 0;
        bool border = false;
    };
    const auto terrain_drawn_in = [&](const std::string& label) {
        Drawn d;
        bool terrain = false;
        for (const std::string& l : lines_of(label)) {
            if (l.starts_with("set_index_buffer ")) terrain = l.starts_with("set_index_buffer varneth_terrain_ib ");
            if (!terrain || !l.starts_with("draw_indexed ")) continue;
            uint32_t count = 0, instances = 0, first = 0;
            EXPECT_EQ(std::sscanf(l.c_str(), "draw_indexed %u %u %u", &count, &instances, &first), 3) << l;
            if (first == border.first && count == border.count) d.border = true;
            else d.chunk_indices += count;
        }
        return d;
    };
    for (const char* label : {"Pass1_SunShadow4096", "Pass2_PlanarWaterReflection", "Pass3A_MainHdrAndGBufferMsaa"}) {
        SCOPED_TRACE(label);
        const Drawn d = terrain_drawn_in(label);
        EXPECT_GT(d.chunk_indices, 0u);
        EXPECT_LT(d.chunk_indices, in_chunks / 4) << "a camera near the middle sees a small part of the map";
        EXPECT_EQ(d.border, std::string(label) == "Pass3A_MainHdrAndGBufferMsaa");
    }
}

// A blend layer's covering triangles draw in the main pass with the covering pipeline, in place of
// the base triangles under them; the shadow and the reflection still draw those base triangles.
TEST_F(FrameRender, CoveredBaseTrianglesLeaveOnlyTheMainPass) {
    engine->render_config.shadow_quality = 2;
    frame();
    const MapDrawTables& t = engine->frame_setup.map_tables;
    ASSERT_EQ(t.terrain_layers.size(), 2u);
    const TerrainLayerDraw& base = t.terrain_layers[0];
    const TerrainLayerDraw& meadow = t.terrain_layers[1];
    ASSERT_GT(meadow.covered_total, 0u) << "the fixture's meadow copies the ground round its pond";
    const size_t indices = meadow.range.first + meadow.range.count;
    // Each chunk's covered tail of a layer, as index positions.
    const auto covered_of = [&](const TerrainLayerDraw& l) {
        std::vector<bool> out(indices, false);
        for (size_t c = 0; c < kTerrainChunks; ++c)
            for (uint32_t i = l.chunks[c].first + l.chunks[c].count - l.covered[c]; i < l.chunks[c].first + l.chunks[c].count;
                 ++i)
                out[i] = true;
        return out;
    };
    const std::vector<bool> covered_base = covered_of(base), covering = covered_of(meadow);
    struct Drawn {
        size_t covered_base = 0, covering = 0, covering_by_cover = 0, other_by_cover = 0;
    };
    const auto drawn_in = [&](const std::string& label) {
        Drawn d;
        bool terrain = false, cover = false;
        for (const std::string& l : lines_of(label)) {
            if (l.starts_with("set_pipeline ")) cover = l.find("_cover") != std::string::npos;
            if (l.starts_with("set_index_buffer ")) terrain = l.starts_with("set_index_buffer varneth_terrain_ib ");
            if (!terrain || !l.starts_with("draw_indexed ")) continue;
            uint32_t count = 0, instances = 0, first = 0;
            EXPECT_EQ(std::sscanf(l.c_str(), "draw_indexed %u %u %u", &count, &instances, &first), 3) << l;
            for (size_t i = first; i < std::min<size_t>(size_t{first} + count, indices); ++i) {
                d.covered_base += covered_base[i];
                d.covering += covering[i];
                if (cover) (covering[i] ? d.covering_by_cover : d.other_by_cover) += 1;
            }
        }
        return d;
    };
    const Drawn main = drawn_in("Pass3A_MainHdrAndGBufferMsaa");
    EXPECT_EQ(main.covered_base, 0u);
    EXPECT_GT(main.covering_by_cover, 0u);
    EXPECT_EQ(main.covering_by_cover, main.covering) << "covering triangles draw only with the covering pipeline";
    EXPECT_EQ(main.other_by_cover, 0u);
    for (const char* label : {"Pass1_SunShadow4096", "Pass2_PlanarWaterReflection"}) {
        SCOPED_TRACE(label);
        const Drawn d = drawn_in(label);
        EXPECT_GT(d.covered_base, 0u);
        EXPECT_EQ(d.covering, 0u);
    }
}

TEST_F(FrameRender, TheSkyMapAndTheCharacterStageDrawNoGround) {
    const auto terrain_pipelines = [&] {
        std::vector<std::string> out;
        for (const auto& l : log)
            if (l.find("_terrain") != std::string::npos && l.starts_with("set_pipeline")) out.push_back(l);
        return out;
    };
    frame();
    // The fixture map's plain ground draws with its variant (lights, blood pools and full detail kept).
    EXPECT_THAT(terrain_pipelines(), ElementsAre("set_pipeline shadow_terrain", "set_pipeline refl_terrain_fx228",
                                                 "set_pipeline main_terrain_opaque_fx228",
                                                 "set_pipeline main_terrain_opaque_cover_fx228",
                                                 "set_pipeline main_terrain_blend_fx228"));

    engine->loaded_map_id = 10;
    engine->world.local_player.map_id = 10;
    frame();
    EXPECT_THAT(terrain_pipelines(), ElementsAre());

    // The character-select stage: the sanctum backdrop instead of terrain and water.
    engine->loaded_map_id = 0;
    engine->ui.auth.on_account_screens = true;
    engine->ui.auth.logged_in = true;
    frame();
    EXPECT_THAT(terrain_pipelines(), ElementsAre());
    for (const auto& l : log) EXPECT_FALSE(l.starts_with("set_pipeline water_")) << l;
    EXPECT_THAT(lines_of("Pass3B1_RiverModelsVfxMrt"), Contains("set_pipeline sanctum_backdrop_hdr_pipeline"));
}

// The ground draws with the loaded map's variant while the frame shows nothing it lacks; the
// arena zone or a refused build send it back to the full pipelines, and a map with other ground
// gets its own variant.
TEST_F(FrameRender, TheGroundDrawsWithTheLoadedMapsVariantWhileItHoldsEverythingTheFrameShows) {
    const auto ground = [&] {
        std::vector<std::string> out;
        for (const char* pass : {"Pass2_PlanarWaterReflection", "Pass3A_MainHdrAndGBufferMsaa"})
            for (const std::string& l : lines_of(pass))
                if (l.starts_with("set_pipeline ") && l.find("_terrain") != std::string::npos) out.push_back(l.substr(13));
        return out;
    };
    // A plain map's variant also draws the meadow's covering triangles, between the two layers.
    const auto labels = [](const std::string& suffix, bool cover = true) {
        std::vector<std::string> out{"refl_terrain" + suffix, "main_terrain_opaque" + suffix};
        if (cover) out.push_back("main_terrain_opaque_cover" + suffix);
        out.push_back("main_terrain_blend" + suffix);
        return out;
    };
    const TerrainVariantPipelines& v = engine->pipelines.terrain_variants;
    ASSERT_EQ(v.effects, kTerrainFxPointLights | kTerrainFxBloodPools | kTerrainFxFullDetail)
        << "plain layers on map 0";
    ASSERT_EQ(v.sample_count, engine->render_config.msaa_samples);

    frame();
    EXPECT_EQ(ground(), labels("_fx228"));

    // A collapse ring: the zone is drawn only by the full pipelines.
    engine->world.collapse_ring = {1, {128.0f, 140.0f}, 20.0f};
    frame();
    EXPECT_EQ(ground(), labels("", false));
    engine->world.collapse_ring = {};
    frame();
    EXPECT_EQ(ground(), labels("_fx228"));

    // At the lowest levels the variant leaves the full detail out; levels raised again before the
    // variant is rebuilt send the ground back to the full pipelines.
    RenderConfig& config = engine->render_config;
    config.shadow_quality = 0;
    config.world_lod_quality = 0;
    config.ao_quality = 0;
    refresh_terrain_variants(*engine);
    EXPECT_EQ(v.effects, kTerrainFxPointLights | kTerrainFxBloodPools);
    frame();
    EXPECT_EQ(ground(), labels("_fx28"));
    config.shadow_quality = 1;
    frame();
    EXPECT_EQ(ground(), labels("", false));
    config.world_lod_quality = 1;
    refresh_terrain_variants(*engine);
    frame();
    EXPECT_EQ(ground(), labels("_fx228"));

    // A map with snow and lava layers (the tables' kinds as an upload leaves them) gets its own.
    engine->frame_setup.map_tables.surface_kinds = surface_kind_bit(0) | surface_kind_bit(1) | surface_kind_bit(3);
    refresh_terrain_variants(*engine);
    EXPECT_EQ(v.effects,
              kTerrainFxSnow | kTerrainFxLava | kTerrainFxPointLights | kTerrainFxBloodPools | kTerrainFxFullDetail);
    frame();
    EXPECT_EQ(ground(), labels("_fx22d", false));

    // A refused build (three samples, which no device takes): logged once, not retried for the
    // same effects, and the full pipelines draw.
    std::vector<std::string> lines;
    set_log_sink([&](std::string_view l) { lines.emplace_back(l); });
    const uint32_t fx = v.effects;
    refresh_terrain_variants(engine->pipelines, fx, 3, false);
    refresh_terrain_variants(engine->pipelines, fx, 3, false);
    set_log_sink({});
    EXPECT_TRUE(v.refused);
    EXPECT_FALSE(v.refl_terrain || v.main_terrain_opaque || v.main_terrain_blend || v.main_terrain_cover)
        << "none kept of a refused set";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Terrain variant") != std::string::npos; }),
              1);
    frame();
    EXPECT_EQ(ground(), labels("", false));
}

// On a CPU adapter a frame with no point light and no blood on the ground draws its ground with
// the quiet variant, a frame lit with no blood with the lit variant; a pool sends it to the map's
// variant, which keeps both. Other adapters keep neither.
TEST_F(FrameRender, ACpuAdaptersFramesWithoutLightsOrBloodDrawTheQuietGround) {
    const auto ground = [&] {
        std::vector<std::string> out;
        for (const char* pass : {"Pass2_PlanarWaterReflection", "Pass3A_MainHdrAndGBufferMsaa"})
            for (const std::string& l : lines_of(pass))
                if (l.starts_with("set_pipeline ") && l.find("_terrain") != std::string::npos) out.push_back(l.substr(13));
        return out;
    };
    // A plain map's variant also draws the meadow's covering triangles, between the two layers.
    const auto labels = [](const std::string& suffix, bool cover = true) {
        std::vector<std::string> out{"refl_terrain" + suffix, "main_terrain_opaque" + suffix};
        if (cover) out.push_back("main_terrain_opaque_cover" + suffix);
        out.push_back("main_terrain_blend" + suffix);
        return out;
    };
    const TerrainVariantPipelines& quiet = engine->pipelines.terrain_quiet_variants;
    EXPECT_FALSE(quiet.refl_terrain || quiet.main_terrain_opaque || quiet.main_terrain_blend) << "not a CPU adapter";
    frame();
    EXPECT_EQ(ground(), labels("_fx228"));

    engine->render_config.cpu_adapter = true;
    refresh_terrain_variants(*engine);
    EXPECT_EQ(quiet.effects, kTerrainFxFullDetail);
    frame();
    EXPECT_EQ(ground(), labels("_fx200"));

    struct Case {
        const char* name;
        bool light;
        bool pool;
    };
    const TerrainVariantPipelines& lit = engine->pipelines.terrain_lit_variants;
    EXPECT_EQ(lit.effects, kTerrainFxFullDetail | kTerrainFxPointLights);
    for (const Case& c : {Case{"a point light", true, false}, Case{"a blood pool", false, true},
                          Case{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        if (c.light)
            engine->frame_setup.scene_build = [](EngineState& s) {
                SceneFrameLights l = build_scene_draw_lists(s);
                if (l.count < kMaxPointLights)
                    l.lights[l.count++] = {glm::vec4(s.world.hero.position + glm::vec3(2.0f, 1.0f, 0.0f), 9.0f),
                                           glm::vec4(1.0f, 0.7f, 0.4f, 2.0f)};
                return l;
            };
        if (c.pool) {
            BloodPool p;
            p.position = engine->world.hero.position;
            p.radius = p.target_radius = p.max_radius = 0.6f;
            engine->world.hero.trail_particles.push_back(p);
        }
        frame();
        EXPECT_EQ(ground(), labels(c.pool ? "_fx228" : "_fx220"));
        engine->frame_setup.scene_build = build_scene_draw_lists;
        engine->world.hero.trail_particles.clear();
        frame();
        EXPECT_EQ(ground(), labels("_fx200")) << "back to quiet";
    }

    engine->render_config.cpu_adapter = false;
    refresh_terrain_variants(*engine);
    EXPECT_FALSE(quiet.refl_terrain || quiet.main_terrain_opaque || quiet.main_terrain_blend);
    EXPECT_FALSE(lit.refl_terrain || lit.main_terrain_opaque || lit.main_terrain_blend);
    frame();
    EXPECT_EQ(ground(), labels("_fx228"));
}

// On a CPU adapter a frame whose block reads shadows as off draws its opaque models and its grass
// with the variants that fold the sun-shadow taps out; a frame with shadows on, one at a sample
// count they were not built for, and other adapters' frames draw with the general pipelines. The
// choice follows the shadow quality the frame writes, a settings change with no rebuild included.
TEST_F(FrameRender, ACpuAdaptersFramesWithShadowsOffDrawModelsAndGrassWithoutTheTaps) {
    // A creature beside the hero and grass round the focus.
    GpuMesh mesh;
    mesh.name = "beast";
    mesh.vertex_buffer = fixture_buffer(gpu.device, "vb_beast", 4096, gpu::BufferUsageVertex);
    mesh.index_buffer = fixture_buffer(gpu.device, "ib_beast", 4096, gpu::BufferUsageIndex);
    mesh.submeshes.resize(1);
    mesh.submeshes[0].bind_group = map.material;
    mesh.submeshes[0].index_count = 36;
    mesh.aabb_min = glm::vec3(-0.5f);
    mesh.aabb_max = glm::vec3(0.5f, 1.8f, 0.5f);
    mesh.pass_bits = 0x05;
    const std::string path = normalize_asset_path("monsters/Varneth/Goblin/Goblin.oxmesh");
    register_gpu_mesh(engine->assets.mesh_registry, engine->assets.meshes_by_id, path, std::move(mesh));
    const glm::vec3 at = engine->world.camera.target;
    engine->world.hero.position = at;
    WorldEntity goblin;
    goblin.id = static_cast<int32_t>(engine->world.entities.entities.size() + 100);
    goblin.code_name = "Goblin";
    goblin.is_monster = 1;
    goblin.hp = goblin.max_hp = 10;
    goblin.position = goblin.move_from = goblin.move_to = at + glm::vec3(1.5f, 0.0f, 0.5f);
    engine->world.entities.entities.push_back(std::move(goblin));
    engine->render_config.foliage_quality = 3;
    add_grass_cell(*engine, static_cast<uint32_t>(at.x / 4.0f), static_cast<uint32_t>(at.z / 4.0f));

    const auto models_and_grass = [&] {
        std::vector<std::string> out;
        for (const std::string& l : lines_of("Pass3A_MainHdrAndGBufferMsaa"))
            if (l.starts_with("set_pipeline ") && l.find("_terrain") == std::string::npos) out.push_back(l.substr(13));
        return out;
    };
    // The creature's slot holds no per-draw look: with the variants it takes their plain form.
    const auto pipelines = [](const std::string& suffix) {
        return std::vector<std::string>{"main_model_opaque" + suffix + (suffix.empty() ? "" : "_plain"),
                                        "grass_3d" + suffix};
    };
    RenderConfig& config = engine->render_config;
    const ShadowlessVariantPipelines& v = engine->pipelines.shadowless_variants;
    config.shadow_quality = 0;
    frame();
    EXPECT_EQ(models_and_grass(), pipelines("")) << "not a CPU adapter";
    EXPECT_FALSE(v.main_model_opaque || v.main_model_double || v.grass_3d);

    config.cpu_adapter = true;
    refresh_terrain_variants(*engine);
    EXPECT_EQ(v.sample_count, config.msaa_samples);
    frame();
    EXPECT_EQ(models_and_grass(), pipelines("_unshadowed"));
    EXPECT_THAT(lines_of("Pass3A_MainHdrAndGBufferMsaa"), Contains("set_pipeline main_terrain_opaque_fx200"))
        << "beside the quiet ground";

    // A settings change of the shadow quality alone rebuilds nothing: each frame follows its block.
    for (const uint8_t quality : {1, 2, 0, 3, 0}) {
        SCOPED_TRACE(static_cast<int>(quality));
        config.shadow_quality = quality;
        frame();
        EXPECT_EQ(models_and_grass(), pipelines(quality == 0 ? "_unshadowed" : ""));
    }

    // Variants refused at another sample count (three, which no device takes): logged once, not
    // retried, and the general pipelines draw; the engine's refresh builds them again for the count
    // in force.
    std::vector<std::string> lines;
    set_log_sink([&](std::string_view l) { lines.emplace_back(l); });
    const uint32_t fx = engine->pipelines.terrain_variants.effects;
    refresh_terrain_variants(engine->pipelines, fx, 3, true);
    refresh_terrain_variants(engine->pipelines, fx, 3, true);
    set_log_sink({});
    EXPECT_TRUE(v.refused);
    EXPECT_FALSE(v.main_model_opaque || v.main_model_double || v.grass_3d) << "none kept of a refused set";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Shadowless variant") != std::string::npos; }),
              1);
    frame();
    EXPECT_EQ(models_and_grass(), pipelines(""));
    refresh_terrain_variants(*engine);
    frame();
    EXPECT_EQ(models_and_grass(), pipelines("_unshadowed"));

    // The creature under the pointer carries the hover tint: the plain form would lose it.
    engine->world.entities.hover_entity = engine->world.entities.entities.back().id;
    frame();
    EXPECT_EQ(models_and_grass(), (std::vector<std::string>{"main_model_opaque_unshadowed", "grass_3d_unshadowed"}));
    engine->world.entities.hover_entity.reset();

    config.cpu_adapter = false;
    refresh_terrain_variants(*engine);
    EXPECT_FALSE(v.main_model_opaque || v.main_model_double || v.grass_3d);
    frame();
    EXPECT_EQ(models_and_grass(), pipelines(""));
}

TEST_F(FrameRender, TheWorldMapWindowDrawsOnlyItsBackdropAndTheOverlay) {
    ui_with({shader_quad(), shader_quad(1)}, 0);
    engine->ui.right_window = WindowKind::WorldMap;
    engine->reset_temporal_history = false;
    const uint64_t index = engine->frame_index;
    const uint64_t parity = engine->frame_parity;
    const auto passes = frame();
    EXPECT_THAT(passes, ElementsAre("Pass_WorldMapVideoBackdrop", "Pass_AuthGatewayOverlay"));
    EXPECT_TRUE(engine->reset_temporal_history);
    EXPECT_EQ(engine->frame_index, index + 1);
    EXPECT_EQ(engine->frame_parity, parity);
}

TEST_F(FrameRender, MapLoadsFollowTheWantedMapAndAFailureIsNotRetried) {
    struct Call {
        uint32_t id;
        glm::vec2 at;
    };
    std::vector<Call> calls;
    bool fail = false;
    engine->load_map = [&](LoadedAssets&, const gpu::Device&, const gpu::Queue&, const EnginePipelines&, uint32_t id,
                           std::optional<glm::vec2> at) -> Result<OxMap> {
        calls.push_back({id, at.value_or(glm::vec2(-1.0f))});
        if (fail) return make_error("no such map");
        OxMap m;
        m.map_name = "Fixture";
        return m;
    };
    std::vector<std::string> lines;
    set_log_sink([&](std::string_view l) { lines.emplace_back(l); });

    engine->loaded_map_id = 5;
    engine->ui.auth.on_account_screens = true;
    // Waiting for its spawn time, it would be kept; the old map's volleys go with the old map.
    engine->scene_projectiles.push_back({glm::vec3(0.0f), engine->world.world_clock + 1.0f, 0u});
    // So do its hoofprints and the riders they tracked.
    vfx_mount_hoofprint_stamp(engine->mount_trail, 0x29000ABB, {4.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f}, 4.0f,
                              engine->world.map);
    frame();
    frame();
    EXPECT_TRUE(engine->scene_projectiles.empty());
    EXPECT_TRUE(engine->mount_trail.prints.empty());
    EXPECT_TRUE(engine->mount_trail.last_stamp.empty());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, 0u);
    EXPECT_EQ(calls[0].at, glm::vec2(134.5f, 128.5f));
    EXPECT_EQ(engine->loaded_map_id, 0u);

    // In the world the hero's cell, kept off the map's edge, is the load position.
    engine->ui.auth.on_account_screens = false;
    engine->world.local_player.map_id = 3;
    engine->world.hero.position = {255.9f, 0.0f, 40.2f};
    fail = true;
    frame();
    frame();
    frame();
    set_log_sink({});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].id, 3u);
    EXPECT_EQ(calls[1].at, glm::vec2(253.5f, 40.5f));
    EXPECT_EQ(engine->loaded_map_id, 0u);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Could not load map 3: no such map") != std::string::npos; }),
              1);
}

// A warp to a map the packs lack: the world stays on the loaded map, the hero where it stood, the
// old title and minimap; the player is told which map is missing, over the zone banner the warp
// raised, and in the chat.
TEST_F(FrameRender, AWarpToAMapThePacksLackLeavesTheWorldWhereItWas) {
    std::vector<uint32_t> calls;
    engine->load_map = [&](LoadedAssets&, const gpu::Device&, const gpu::Queue&, const EnginePipelines&, uint32_t id,
                           std::optional<glm::vec2>) -> Result<OxMap> {
        calls.push_back(id);
        return make_error("Asset not found");
    };
    WorldState& w = engine->world;
    engine->ui.auth.on_account_screens = false;
    engine->loaded_map_id = 0;
    engine->minimap.map_id = 0;
    w.local_player.map_id = 0;
    w.local_player.level = 10;
    w.local_player.cell_x = 60;
    w.local_player.cell_y = 70;
    w.map_title = {"VARNETH", "Continent of ZO"};
    const glm::vec3 stood{60.5f, ox_map_height_at(w.map, 60.5f, 70.5f), 70.5f};
    w.hero.position = stood;
    frame();
    ASSERT_TRUE(calls.empty());

    PlayerSyncPayload warp;
    warp.success = true;
    warp.result_code = "PLAYER_WARP";
    warp.message = "Warped to Ithmar";
    warp.player = w.local_player;
    warp.player.map_id = 2;
    warp.player.cell_x = 140;
    warp.player.cell_y = 150;
    warp.items_omitted = true;
    ws_apply_player_sync(w, warp);
    ui_update_frame(engine->ui, 0.016f, w);  // as the game frame runs it, between the tick and the picture
    frame();
    ASSERT_EQ(calls, std::vector<uint32_t>{2});
    EXPECT_EQ(w.local_player.map_id, 0);
    EXPECT_EQ(w.local_player.cell_x, 60);
    EXPECT_EQ(w.local_player.cell_y, 70);
    EXPECT_FLOAT_EQ(w.hero.position.x, stood.x);
    EXPECT_FLOAT_EQ(w.hero.position.z, stood.z);
    EXPECT_EQ(w.map_title.name, "VARNETH");
    EXPECT_EQ(engine->minimap.map_id, 0u);
    EXPECT_EQ(engine->ui.notice_title, "MAP NOT FOUND");
    EXPECT_EQ(engine->ui.notice_body, "Ithmar (map 2) is not in the game files");
    ASSERT_FALSE(w.message_log.empty());
    EXPECT_EQ(w.message_log.back().text, "Ithmar (map 2) is not in the game files: you stay in Varneth.");

    // Nothing is asked again, and the next frames keep that one state.
    ui_update_frame(engine->ui, 0.016f, w);
    frame();
    frame();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(engine->ui.notice_title, "MAP NOT FOUND");
    EXPECT_EQ(w.local_player.map_id, 0);
}

TEST_F(FrameRender, AMapSwitchHandsTheNewMapsTablesToTheFrame) {
    const MapDrawTables& t = engine->frame_setup.map_tables;
    const gpu::Buffer booted = t.terrain_vertices;
    ASSERT_TRUE(booted);
    EXPECT_EQ(booted, engine->assets.terrain.tables.terrain_vertices);
    engine->load_map = [](LoadedAssets& a, const gpu::Device& d, const gpu::Queue& q, const EnginePipelines& p,
                          uint32_t, std::optional<glm::vec2>) -> Result<OxMap> {
        OxMap m = world_fixture_map(16);
        m.map_name = "Selvak";
        a.terrain = terrain_upload(d, q, p, *a.packs, a.texture_cache, std::move(m), a.fallback_white,
                                   a.fallback_normal, a.fallback_mask);
        return a.terrain.map;
    };
    engine->world.local_player.map_id = 3;
    frame();
    ASSERT_EQ(engine->loaded_map_id, 3u);
    EXPECT_NE(t.terrain_vertices, booted);
    EXPECT_EQ(t.terrain_vertices, engine->assets.terrain.tables.terrain_vertices);
    EXPECT_EQ(t.terrain_layers.size(), 2u);
    EXPECT_EQ(t.terrain_layers[0].bind_group, engine->assets.terrain.tables.terrain_layers[0].bind_group);
    frame();
    EXPECT_THAT(lines_of("Pass3A_MainHdrAndGBufferMsaa"), Contains("set_index_buffer varneth_terrain_ib u32 0 0"));
}

TEST_F(FrameRender, TheWardrobeNeedsA32PixelRectangle) {
    engine->ui.wardrobe_open = 1;
    MeshDrawRecord r;
    r.mesh_index = map.mesh_index;
    r.sphere = {0, 0, 0, 1};
    engine->frame_setup.scene.records = {r};
    engine->frame_setup.scene.world_mark = 0;  // the record is the wardrobe hero's
    engine->frame_setup.scene_build = nullptr;  // and the frame's whole scene
    engine->frame_lists.model_draw_slots.resize(1);
    ui_with({shader_quad()}, 0);
    const struct {
        UiRect rect;
        bool drawn;
    } cases[] = {{{100, 20, 31, 200}, false}, {{100, 20, 32, 32}, true}, {{310, 20, 32, 32}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect.x + c.rect.w);
        engine->ui.wardrobe_rect = c.rect;
        const auto passes = frame();
        EXPECT_EQ(std::count(passes.begin(), passes.end(), "Pass6B_WardrobeHero3D_HDR"), c.drawn ? 1 : 0);
        EXPECT_EQ(std::count(passes.begin(), passes.end(), "Pass6B_WardrobeHero3D_Blit"), c.drawn ? 1 : 0);
    }
    // At the surface's edge the rectangle is clamped, not moved: 10 pixels of scissor remain.
    EXPECT_THAT(lines_of("Pass6B_WardrobeHero3D_Blit"), Contains("set_scissor_rect 310 20 10 32"));
    engine->ui.wardrobe_rect = {313, 20, 32, 32};
    EXPECT_THAT(frame(), Not(Contains("Pass6B_WardrobeHero3D_HDR")));  // 7 pixels: skipped
}

TEST_F(FrameRender, TheOpenShopsPreviewTakesTheStudioAndTurnsWhileItSpins) {
    engine->ui.wardrobe_open = 1;
    engine->ui.wardrobe_rect = {10, 20, 64, 64};
    MeshDrawRecord r;
    r.mesh_index = map.mesh_index;
    r.sphere = {0, 0, 0, 1};
    engine->frame_setup.scene.records = {r};
    engine->frame_setup.scene.world_mark = 0;
    engine->frame_setup.scene_build = nullptr;
    engine->frame_lists.model_draw_slots.resize(1);
    ui_with({shader_quad()}, 0);
    UiState& ui = engine->ui;
    ui.premium_shop_open = true;
    ui.premium_preview.rect = {200, 40, 100, 120};
    engine->frame_dt = 0.5f;  // a long frame turns by at most 0.05 s worth
    const float yaw = ui.premium_preview.yaw;
    frame();
    EXPECT_THAT(lines_of("Pass6B_WardrobeHero3D_Blit"), Contains("set_scissor_rect 200 40 100 120"));
    EXPECT_NEAR(ui.premium_preview.yaw, yaw + 0.05f * 0.42f, 1e-6f);

    ui.premium_preview.auto_turn = false;  // SPIN: OFF
    frame();
    EXPECT_NEAR(ui.premium_preview.yaw, yaw + 0.05f * 0.42f, 1e-6f);

    // Closed, the studio goes back to the character window's hero.
    ui.premium_shop_open = false;
    frame();
    EXPECT_THAT(lines_of("Pass6B_WardrobeHero3D_Blit"), Contains("set_scissor_rect 10 20 64 64"));
}

TEST_F(FrameRender, TooltipsCompositeOverTheSceneOnlyWhenTheirLayerHasQuads) {
    // The two glass quads are the tooltip layer.
    ui_with({shader_quad(), shader_quad(1), shader_quad(1)}, 2);
    auto passes = frame();
    const gpu::TextureView composite = engine->render_targets.ui_scene_composite_srgb;
    EXPECT_EQ(pass("Pass4E_FinalCinemaMastering")->desc.color_attachments[0].view, composite);
    EXPECT_THAT((std::vector<std::string>{"Pass6B_BasePanelsShaderUi", "Pass6C0_CompositeBlitToScreen",
                                          "Pass6C1_TooltipBackdropBlur", "Pass6C_OverlayTooltipsUi"}),
                IsSubsetOf(passes));
    EXPECT_EQ(pass("Pass6C_OverlayTooltipsUi")->desc.color_attachments[0].view, surface);

    // The same glass quads as panels: an empty tooltip layer never uses the composite target.
    ui_with({shader_quad(), shader_quad(1), shader_quad(1)}, 0);
    passes = frame();
    for (const auto& c : commands)
        if (const auto* p = std::get_if<gpu::CmdBeginRenderPass>(&c)) {
            for (const auto& a : p->desc.color_attachments) EXPECT_NE(a.view, composite) << p->desc.label;
        }
    EXPECT_THAT(passes, Contains("Pass6B_MinimapOverlayShaderUi"));
}

TEST_F(FrameRender, TheMinimapLayerDrawsItsMapsBindGroupAndTheTabMapStartsClosed) {
    frame();
    const auto lines = lines_of("Pass6_MinimapHud");
    EXPECT_THAT(lines, Contains("set_pipeline minimap_hud_render_pipeline"));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("set_bind_group 0 minimap_hud_bg"); }))
        << ::testing::PrintToString(lines);
    EXPECT_THAT(lines, Contains("draw 3 1 0 0"));
    EXPECT_THAT(lines, Not(Contains("set_pipeline minimap_tab_map_render_pipeline")));
    EXPECT_THAT(lines, Not(Contains("set_pipeline minimap_tab_map_plain_render_pipeline")));
    // The world frame is neither dimmed nor blurred as under the TAB map until it opens.
    frame();
    EXPECT_EQ(engine->minimap.tab_fade, 0.0f);
    engine->minimap.tab_open = true;
    frame();
    EXPECT_GT(engine->minimap.tab_fade, 0.0f);
    // From its first frame the map draws as its blueprint's cells, a quad each.
    const auto open = lines_of("Pass6_MinimapHud");
    EXPECT_THAT(open, Contains("set_pipeline minimap_tab_map_plain_render_pipeline"));
    EXPECT_THAT(open, Contains("set_pipeline minimap_tab_map_render_pipeline"));
    EXPECT_TRUE(std::any_of(open.begin(), open.end(), [](const std::string& l) { return l.starts_with("draw 6 "); }))
        << ::testing::PrintToString(open);
}

TEST_F(FrameRender, GrassCellsGoToTheirDistanceLevel) {
    const struct {
        float distance;
        const char* index_buffer;
    } cases[] = {{10.5f, "grass_ib_full"}, {10.6f, "grass_ib_mid"}, {17.5f, "grass_ib_mid"}, {17.6f, "grass_ib_far"}};
    engine->render_config.foliage_quality = 3;
    add_grass_cell(*engine, 10, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        FramePlan plan;
        plan.camera_target = {42.0f + 2.0f + c.distance, 0.0f, 42.0f};  // beyond the cell's east edge
        record([&](gpu::CommandEncoder& enc) { draw_geometry_passes(*engine, enc, plan); });
        EXPECT_THAT(lines_of("Pass3A_MainHdrAndGBufferMsaa"),
                    Contains(std::string("set_index_buffer ") + c.index_buffer + " u32 0 0"));
    }
    // A mesh without reduced levels draws every cell at full detail.
    EXPECT_EQ(set_fixture_grass(*engine, map.material, false), map.grass_index);
    FramePlan plan;
    plan.camera_target = {42.0f + 2.0f + 17.6f, 0.0f, 42.0f};
    record([&](gpu::CommandEncoder& enc) { draw_geometry_passes(*engine, enc, plan); });
    EXPECT_THAT(lines_of("Pass3A_MainHdrAndGBufferMsaa"), Contains("draw_indexed 24 4 0 0 0"));
}

TEST_F(FrameRender, WaterCellsWithin36TilesAreKept) {
    // Only cell (0, 0) holds water; the camera stands east of it.
    MapDrawTables& t = engine->frame_setup.map_tables;
    t.water_ranges.fill({});
    t.water_ranges[0] = {0, 6};
    const struct {
        float eye_x;
        bool kept;
    } cases[] = {{16.0f + 36.0f, true}, {16.0f + 36.1f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eye_x);
        FramePlan plan;
        plan.water_visible = true;
        plan.eye = {c.eye_x, 5.0f, 8.0f};
        record([&](gpu::CommandEncoder& enc) { draw_geometry_passes(*engine, enc, plan); });
        const auto lines = lines_of("Pass3B1_RiverModelsVfxMrt");
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "draw_indexed 6 1 0 0 0"), c.kept ? 1 : 0);
    }
}

TEST(ItemPreviews, DepthLayersAndPlacement) {
    const std::pair<uint8_t, std::pair<float, float>> layers[] = {
        {1, {0.75f, 1.0f}}, {2, {0.5f, 0.75f}}, {3, {0.25f, 0.5f}}, {4, {0.0f, 0.25f}}, {0, {0.0f, 1.0f}}, {9, {0.0f, 1.0f}}};
    for (const auto& [layer, range] : layers) EXPECT_EQ(preview_depth_range(layer), range) << int(layer);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        glm::vec4 rect;
        bool drawn;
        uint32_t sx, sw;
        float x, w;
    } cases[] = {
        {"off the left edge keeps its width", {-50, 10, 100, 100}, true, 0, 100, 0, 100},
        {"inside", {20.5f, 10, 30.2f, 30}, true, 20, 31, 20.5f, 30.2f},
        {"past the right edge is cut at it", {300, 10, 100, 100}, true, 300, 20, 300, 20},
        {"beyond the surface keeps its last column", {400, 10, 100, 100}, false, 319, 1, 319, 1},
        {"NaN position", {nan, 10, 50, 50}, true, 0, 50, 0, 50},
        {"NaN width", {10, 10, nan, 50}, false, 10, 1, 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PreviewPlacement p = preview_placement(c.rect, 320, 180);
        EXPECT_EQ(p.drawn, c.drawn);
        EXPECT_EQ(p.scissor_x, c.sx);
        EXPECT_EQ(p.scissor_w, c.sw);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.w, c.w);
    }
}

TEST_F(FrameRender, PreviewsDrawEachItemInItsSliceWithBothSweeps) {
    std::vector<UiItemPreview> previews{{"item/box.oxm", {-50, 10, 100, 100}, 3, 4},
                                        {"item/missing.oxm", {0, 0, 50, 50}, 0, 1}};
    record([&](gpu::CommandEncoder& enc) {
        draw_ui_item_previews(*engine, enc, surface, "Pass6B_Ui3DItems", previews, false);
    });
    EXPECT_THAT(lines_of("Pass6B_Ui3DItems"),
                ElementsAre("set_bind_group 0 main_global_bg", "set_viewport 0 10 100 100 0 0.25",
                            "set_scissor_rect 0 10 100 100", "set_bind_group 2 ui_item_draw_bg 768",
                            "set_vertex_buffer 0 box_vb 0 0", "set_index_buffer box_ib u32 0 0",
                            "set_pipeline ui_item_3d_double", "set_bind_group 1 mat_bg", "draw_indexed 36 1 0 0 0",
                            "set_pipeline ui_item_3d_additive", "set_bind_group 1 mat_bg", "draw_indexed 6 1 36 0 0"));
}

TEST_F(FrameRender, QueuedItemIconsDrawInTheUiLayerAndTheHeldOneOnTheCursorLayer) {
    // What the item slots and the held item queue: a pile's front icon, a missing model and the
    // held item, which alone carries the cursor flag.
    engine->frame_setup.ui_services.draw_ui_frame = [](EngineState& e, std::vector<UiQuad>& q, float, float) {
        q.push_back(shader_quad());
        e.ui.tooltip_start = q.size();
        e.ui.item_icon_queue.clear();
        ItemIcon3d front;
        front.mesh_path = "item/box.oxm";
        front.x = 20.0f;
        front.y = 30.0f;
        front.w = 40.0f;
        front.h = 40.0f;
        front.pile_index = 4;
        ItemIcon3d missing = front;
        missing.mesh_path = "item/missing.oxm";
        ItemIcon3d held = front;
        held.x = 100.0f;
        held.y = 50.0f;
        held.w = 30.0f;
        held.h = 30.0f;
        held.pile_index = 0;
        held.spin = 1;
        held.cursor = 1;
        e.ui.item_icon_queue = {front, missing, held};
    };
    const auto passes = frame();
    EXPECT_THAT(lines_of("Pass6B_Ui3DItems"),
                ElementsAre("set_bind_group 0 main_global_bg", "set_viewport 20 30 40 40 0 0.25",
                            "set_scissor_rect 20 30 40 40", "set_bind_group 2 ui_item_draw_bg 0",
                            "set_vertex_buffer 0 box_vb 0 0", "set_index_buffer box_ib u32 0 0",
                            "set_pipeline ui_item_3d_double", "set_bind_group 1 mat_bg", "draw_indexed 36 1 0 0 0",
                            "set_pipeline ui_item_3d_additive", "set_bind_group 1 mat_bg", "draw_indexed 6 1 36 0 0"));
    EXPECT_THAT(lines_of("Pass6D_Cursor3DItem"),
                ElementsAre("set_bind_group 0 main_global_bg", "set_viewport 100 50 30 30 0 1",
                            "set_scissor_rect 100 50 30 30", "set_bind_group 2 ui_item_draw_bg 256",
                            "set_vertex_buffer 0 box_vb 0 0", "set_index_buffer box_ib u32 0 0",
                            "set_pipeline ui_item_3d_double", "set_bind_group 1 mat_bg", "draw_indexed 36 1 0 0 0",
                            "set_pipeline ui_item_3d_additive", "set_bind_group 1 mat_bg", "draw_indexed 6 1 36 0 0"));
}

TEST_F(FrameRender, ASwordPreviewIsFittedColouredAndDrawnInItsSlice) {
    const std::string path = "items/weapons/sword/sword.oxmesh";
    const GpuMesh& box = *find_gpu_mesh(engine->assets, "item/box.oxm");
    GpuMesh sword;  // the box's buffers and parts, owned by nobody (no device)
    sword.name = path;
    sword.vertex_buffer = box.vertex_buffer;
    sword.index_buffer = box.index_buffer;
    sword.submeshes = box.submeshes;
    sword.aabb_min = {-0.05f, -0.05f, -1.0f};
    sword.aabb_max = {0.05f, 0.05f, 1.0f};
    register_gpu_mesh(engine->assets.mesh_registry, engine->assets.meshes_by_id, path, std::move(sword));
    ui_with({shader_quad()}, 0);
    UiItemPreviewRequest r;
    r.mesh_name = path;
    r.rect = {20, 30, 64, 64};
    r.upgrade_level = 7;
    r.depth_layer = 2;
    engine->ui.item_preview_requests = {r};
    // The boot's slot buffer cannot be read back: this one can.
    const gpu::Buffer boot_slots = engine->gpu.ui_item_draw_buf;
    engine->gpu.ui_item_draw_buf =
        test::frame_buffer(gpu.device, "ui_item_draw_buf", kUiItemDrawBytes, gpu::BufferUsageUniform);
    frame();
    const auto slot = test::read_record<UiItem3dSlot>(gpu.device, gpu.queue, engine->gpu.ui_item_draw_buf);
    gpu::release(gpu.device, engine->gpu.ui_item_draw_buf);
    engine->gpu.ui_item_draw_buf = boot_slots;

    const ItemPreviewMatrices want = ui_item3d_push_item(glm::vec3(-0.05f, -0.05f, -1.0f),
                                                         glm::vec3(0.05f, 0.05f, 1.0f), path, 1.0f, false, 0, 0);
    EXPECT_EQ(slot.u.mvp, want.mvp);
    EXPECT_EQ(slot.u.model_rot, want.model_rot);
    // Stood up, leant by 0.24 and tilted by 0.22 at the fit's scale 0.6727946 (computed outside).
    EXPECT_NEAR((slot.u.model_rot * glm::vec4(0, 0, 1, 1)).y, 0.6377596f, 1e-5f);
    EXPECT_EQ(slot.u.part_color1, glm::vec4(1.0f, 0.52f, 0.06f, 0.0f));  // no catalog record: the default
    EXPECT_EQ(slot.u.part_color2, glm::vec4(0.9f, 0.9f, 0.9f, 0.0f));
    EXPECT_EQ(slot.u.item_params.x, 7.0f);
    EXPECT_THAT(lines_of("Pass6B_Ui3DItems"),
                ElementsAre("set_bind_group 0 main_global_bg", "set_viewport 20 30 64 64 0.5 0.75",
                            "set_scissor_rect 20 30 64 64", "set_bind_group 2 ui_item_draw_bg 0",
                            "set_vertex_buffer 0 box_vb 0 0", "set_index_buffer box_ib u32 0 0",
                            "set_pipeline ui_item_3d_double", "set_bind_group 1 mat_bg", "draw_indexed 36 1 0 0 0",
                            "set_pipeline ui_item_3d_additive", "set_bind_group 1 mat_bg", "draw_indexed 6 1 36 0 0"));
}

TEST_F(FrameRender, TheOverlayDrawsTheUiAboveAFadeThreshold) {
    ui_with({shader_quad(), shader_quad(), shader_quad()}, 0);
    engine->frame_setup.ui_services.cursor = [](EngineState&, std::vector<UiQuad>& q) { q.push_back(shader_quad()); };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float alpha;
        bool cursor;
        const char* draw;  // the one draw of the pass, or none
    } cases[] = {{1.0f, false, "draw 6 3 0 0"}, {0.5f, true, "draw 6 4 0 0"}, {0.004f, false, nullptr},
                 {0.004f, true, "draw 6 1 0 0"}, {nan, false, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        const auto passes = record([&](gpu::CommandEncoder& enc) {
            draw_auth_gateway_overlay(*engine, enc, surface, c.cursor, c.alpha, 60.0f);
        });
        if (!c.draw) {
            EXPECT_THAT(passes, ElementsAre());
            continue;
        }
        EXPECT_THAT(passes, ElementsAre("Pass_AuthGatewayOverlay"));
        std::vector<std::string> draws;
        for (const auto& l : lines_of("Pass_AuthGatewayOverlay"))
            if (l.starts_with("draw")) draws.push_back(l);
        EXPECT_THAT(draws, ElementsAre(c.draw));
    }
    // NaN clip rectangles: the range they name is dropped, the rest drawn unclipped.
    engine->ui.clip_entries = {{std::numeric_limits<float>::quiet_NaN(), 0, 10, 10, 0, 1}};
    record([&](gpu::CommandEncoder& enc) { draw_auth_gateway_overlay(*engine, enc, surface, false, 1.0f, 60.0f); });
    for (const auto& l : lines_of("Pass_AuthGatewayOverlay"))
        if (l.starts_with("set_scissor_rect")) {
            EXPECT_EQ(l, "set_scissor_rect 0 0 320 180");
        }
}

TEST_F(FrameRender, PassTimingIsOffUntilStartedThenTimesEachPassByLabel) {
    const auto timestamp_commands = [&] {
        return std::count_if(commands.begin(), commands.end(), [](const gpu::RecordedCommand& c) {
            return std::holds_alternative<gpu::CmdWriteTimestamp>(c) || std::holds_alternative<gpu::CmdResolveQuerySet>(c);
        });
    };
    const auto timed_frame = [&] {
        return record([&](gpu::CommandEncoder& enc) {
            render_frame(*engine, enc, surface, 60.0f, false);
            pass_timing_end_frame(engine->pass_timing, enc);
        });
    };
    // Off: the frame writes and resolves no timestamp, and there is nothing to read.
    const auto untimed = timed_frame();
    ASSERT_FALSE(untimed.empty());
    EXPECT_EQ(timestamp_commands(), 0);
    ASSERT_TRUE(pass_timing_read(engine->pass_timing));
    EXPECT_TRUE(engine->pass_timing.last_frame.empty());

    // On: every pass of the frame is timed under its label (1 us each on the null device).
    ASSERT_TRUE(pass_timing_start(engine->pass_timing, gpu.device, gpu.queue));
    const auto passes = timed_frame();
    EXPECT_EQ(timestamp_commands(), static_cast<std::ptrdiff_t>(passes.size() * 2 + 1));
    ASSERT_TRUE(pass_timing_read(engine->pass_timing));
    std::vector<std::string> timed;
    for (const PassTime& p : engine->pass_timing.last_frame) {
        timed.push_back(p.label);
        EXPECT_DOUBLE_EQ(p.gpu_ms, 0.001) << p.label;
    }
    EXPECT_EQ(timed, passes);
    EXPECT_DOUBLE_EQ(pass_gpu_ms(engine->pass_timing, "Pass4E_FinalCinemaMastering").value_or(-1.0), 0.001);
    EXPECT_FALSE(pass_gpu_ms(engine->pass_timing, "Pass_NotInThisFrame"));

    // Passes past the query set's room run untimed and are counted.
    record([&](gpu::CommandEncoder& enc) {
        for (uint32_t i = 0; i <= kMaxTimedPasses; ++i) {
            gpu::RenderPassDescriptor desc;
            desc.label = fmt::format("many_{}", i);
            desc.color_attachments = {{surface, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {}}};
            time_render_pass(engine->pass_timing, desc);
            EXPECT_EQ(desc.timestamp_writes.has_value(), i < kMaxTimedPasses);
            gpu::RenderPass pass = gpu::begin_render_pass(enc, desc);
            gpu::end_render_pass(pass);
        }
        pass_timing_end_frame(engine->pass_timing, enc);
    });
    ASSERT_TRUE(pass_timing_read(engine->pass_timing));
    EXPECT_EQ(engine->pass_timing.last_frame.size(), kMaxTimedPasses);
    EXPECT_EQ(engine->pass_timing.last_frame_untimed, 1u);

    // Stopped: the objects are gone and frames are untimed again.
    const size_t live = gpu::live_object_count(gpu.device);
    pass_timing_stop(engine->pass_timing);
    EXPECT_EQ(gpu::live_object_count(gpu.device), live - 3);
    timed_frame();
    EXPECT_EQ(timestamp_commands(), 0);
}

}  // namespace
}  // namespace zo
