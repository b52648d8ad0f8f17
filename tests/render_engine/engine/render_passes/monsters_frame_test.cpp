// The running client draws the monsters and NPCs near the hero: one frame leaves their mesh
// records, drains the world's attack events and draws the meshes in the main pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "frame_render_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "render_engine/assets/stand_in_marker.h"
#include "world_sim/camera.h"
#include "world_sim/ray_picks.h"

namespace zo {
namespace {

uint32_t register_creature_mesh(EngineState& e, const test::FixtureMeshes& f, const std::string& path,
                                const std::string& label) {
    GpuMesh mesh;
    mesh.name = label;
    mesh.vertex_buffer = test::fixture_buffer(e.device, "vb_" + label, 4096, gpu::BufferUsageVertex);
    mesh.index_buffer = test::fixture_buffer(e.device, "ib_" + label, 4096, gpu::BufferUsageIndex);
    mesh.submeshes.resize(1);
    mesh.submeshes[0].bind_group = f.material;
    mesh.submeshes[0].index_count = 36;
    mesh.aabb_min = glm::vec3(-0.5f);
    mesh.aabb_max = glm::vec3(0.5f, 1.8f, 0.5f);
    mesh.pass_bits = 0x05;
    const std::string key = normalize_asset_path(path);
    register_gpu_mesh(e.assets.mesh_registry, e.assets.meshes_by_id, key, std::move(mesh));
    return find_gpu_mesh(e.assets, key)->id;
}

TEST(MonstersFrame, AFrameDrawsTheMonstersAndNpcsNearTheHeroAndDrainsTheirAttacks) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    const test::FixtureMeshes fixture = test::add_fixture_meshes(e);
    auto tex = gpu::create_texture(gpu.device, gpu::test::texture_2d("surface", 320, 180, e.surface_format,
                                                                     gpu::TextureUsageRenderAttachment));
    ASSERT_TRUE(tex);
    const gpu::TextureView surface = *gpu::create_texture_view(gpu.device, *tex);

    const uint32_t goblin = register_creature_mesh(e, fixture, "monsters/Varneth/Goblin/Goblin.oxmesh", "goblin");
    const uint32_t smith = register_creature_mesh(e, fixture, "npcs/Varneth/Smith/Smith.oxmesh", "smith");
    const glm::vec3 at = e.world.camera.target;
    e.world.hero.position = at;
    for (const auto& [name, monster, dx] : {std::tuple{"Goblin", 1, 1.5f}, std::tuple{"Smith", 0, -1.5f}}) {
        WorldEntity en;
        en.id = static_cast<int32_t>(e.world.entities.entities.size() + 100);
        en.code_name = name;
        en.is_monster = static_cast<uint8_t>(monster);
        en.hp = en.max_hp = 10;
        en.position = at + glm::vec3(dx, 0.0f, 0.5f);
        en.move_from = en.move_to = en.position;
        e.world.entities.entities.push_back(std::move(en));
    }
    e.world.entities.world_fx.push_back(WorldFxEvent{"Hydra", at + glm::vec3(1.5f, 0, 0.5f), at, "ATTACK1"});

    gpu::clear_null_backend_record(gpu.device);
    gpu::CommandEncoder enc = gpu::create_command_encoder(gpu.device, "frame");
    render_frame(e, enc, surface, 60.0f, false);
    auto cb = gpu::finish(std::move(enc));
    ASSERT_TRUE(cb);
    ASSERT_TRUE(gpu::queue_submit(gpu.queue, {*cb}));

    const auto& records = e.frame_setup.scene.records;
    for (const uint32_t id : {goblin, smith}) {
        EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const MeshDrawRecord& r) { return r.mesh_index == id; }))
            << id;
    }
    EXPECT_TRUE(e.world.entities.world_fx.empty()) << "the frame drains the attack events";
    EXPECT_EQ(e.world_fx_list.size(), 1u) << "the Hydra's flash is live";
    // Only the two added here: a shared boot may already hold creatures far from the hero.
    for (const WorldEntity& en : e.world.entities.entities) {
        if (en.code_name != "Goblin" && en.code_name != "Smith") continue;
        EXPECT_TRUE(en.anchor_head) << en.code_name;
    }

    bool in_main = false;
    std::vector<std::string> main_lines;
    for (const std::string& l : gpu::null_backend_log(gpu.device)) {
        if (l.starts_with("begin_render_pass ")) in_main = l.starts_with("begin_render_pass Pass3A_MainHdrAndGBufferMsaa ");
        else if (l == "end_render_pass") in_main = false;
        else if (in_main) main_lines.push_back(l);
    }
    for (const char* vb : {"set_vertex_buffer 0 vb_goblin", "set_vertex_buffer 0 vb_smith"})
        EXPECT_THAT(main_lines, ::testing::Contains(::testing::StartsWith(vb)));
}

struct MonstersFrameLavapipe : gpu::test::VulkanFixture {
    test::TempDir temp;
};

// A monster whose model the packs lack is seen where it stands: against the same frame without it,
// the pixels round its projected pick sphere (the stand-in and its shadow) change, and nothing far
// from it does.
TEST_F(MonstersFrameLavapipe, AMonsterWithoutAModelIsSeenWhereItStands) {
    constexpr uint32_t kW = 160, kH = 96;
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(device, queue, temp.path, kW, kH);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    e.ui.minimap_hidden = true;
    e.render_config.motion_blur_strength = 0.0f;
    auto tex = gpu::create_texture(device, gpu::test::texture_2d("surface", kW, kH, e.surface_format,
                                                                 gpu::TextureUsageRenderAttachment | gpu::TextureUsageCopySrc));
    ASSERT_TRUE(tex);
    const gpu::TextureView surface = *gpu::create_texture_view(device, *tex);
    const auto frame = [&] {
        gpu::CommandEncoder enc = gpu::create_command_encoder(device, "frame");
        render_frame(e, enc, surface, 60.0f, false);
        auto cb = gpu::finish(std::move(enc));
        EXPECT_TRUE(cb);
        if (!cb) return std::vector<uint8_t>{};
        EXPECT_TRUE(gpu::queue_submit(queue, {*cb}));
        auto shown = gpu::read_texture(device, queue, *tex);
        EXPECT_TRUE(shown);
        return shown ? shown->bytes : std::vector<uint8_t>{};
    };

    const glm::vec3 at = e.world.camera.target;
    e.world.hero.position = at + glm::vec3(0.0f, 0.0f, 6.0f);
    // The creatures the boot placed would move between the two frames: only the one added here.
    e.world.entities.entities.clear();
    test::pin_noon(e);
    // The same frame twice from one starting point, without and with the creature.
    const test::FrameRewindPoint start = test::frame_rewind_point(e);
    const std::vector<uint8_t> empty = frame();
    test::rewind_frames(e, start);
    WorldEntity en;
    en.id = 900;
    en.code_name = en.display_name = "Wraith";
    en.is_monster = 1;
    en.hp = en.max_hp = 10;
    en.position = en.move_from = en.move_to = at;
    e.world.entities.entities.push_back(en);
    const std::vector<uint8_t> shown = frame();
    ASSERT_EQ(empty.size(), static_cast<size_t>(kW) * kH * 4);
    ASSERT_EQ(shown.size(), empty.size());
    ASSERT_TRUE(find_gpu_mesh(e.assets, kStandInMarkerPath)) << "drawn as the stand-in, uploaded like any mesh";

    const EntityPickSphere pick = ws_entity_pick_sphere(en);
    const glm::vec4 clip = ws_camera_view_projection(e.world.camera) * glm::vec4(pick.centre, 1.0f);
    ASSERT_GT(clip.w, 0.0f);
    const int cx = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kW);
    const int cy = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * kH);
    size_t near = 0, far = 0;
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            const size_t p = (static_cast<size_t>(y) * kW + x) * 4;
            // The lighting's noise and the exposure move by a step or two: what the eye sees moves more.
            int d = 0;
            for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int{empty[p + c]} - int{shown[p + c]}));
            if (d < 16) continue;
            const int dx = static_cast<int>(x) - cx, dy = static_cast<int>(y) - cy;
            (dx * dx + dy * dy <= 24 * 24 ? near : far) += 1;
        }
    EXPECT_GE(near, 20u) << "the stand-in covers pixels round (" << cx << ", " << cy << ")";
    EXPECT_LE(far, near / 4) << "and little else changes";
    gpu::device_wait_idle(device);
    release_engine_state_gpu(e);
    engine.reset();
}

}  // namespace
}  // namespace zo
