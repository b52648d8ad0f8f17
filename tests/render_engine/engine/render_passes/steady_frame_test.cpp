// A steady world frame allocates nothing: the booted engine with its HUD, the nameplates of the
// creatures near the hero and every pass of the frame, recorded on the null device once a few
// frames have grown the engine's storage to a frame's size; also with a crowd of skinned monsters
// walking and playing their clips, each posed on its own.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "frame_render_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "render_engine/engine/scene/pose_palette.h"
#include "tests/support/allocation_counter.h"
#include "vfs_pack/asset_path.h"
#include "world_sim/entities/simulation.h"

namespace zo {
namespace {

// Records one frame and submits it; the allocations made while recording when `counted`.
size_t steady_frame_allocations(EngineState& e, const test::NullGpu& gpu, const gpu::TextureView& surface, bool counted) {
    gpu::CommandEncoder enc = gpu::create_command_encoder(gpu.device, "frame");
    test::g_allocations = 0;
    test::t_count_allocations = counted;
    render_frame(e, enc, surface, 60.0f, false);
    test::t_count_allocations = false;
    const size_t made = test::g_allocations.load();
    auto cb = gpu::finish(std::move(enc));
    EXPECT_TRUE(cb) << error_text(cb.error());
    if (cb) {
        EXPECT_TRUE(gpu::queue_submit(gpu.queue, {*cb}));
    }
    return made;
}

TEST(SteadyFrame, ABootedWorldFrameWithItsHudAndNameplatesRecordsWithoutAllocating) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    e.frame_setup.ui_services = default_frame_ui_services();
    e.world.local_player.name = "Aldric";
    e.world.local_player.level = 12;
    const glm::vec3 at = e.world.camera.target;
    e.world.hero.position = at;
    for (int i = 0; i < 6; ++i) {
        WorldEntity en;
        en.id = 500 + i;
        en.code_name = i % 2 ? "Spider" : "Smith";
        en.display_name = i % 2 ? "Cave Spider" : "Blacksmith";
        en.is_monster = static_cast<uint8_t>(i % 2);
        en.hp = en.max_hp = 40;
        en.position = at + glm::vec3(static_cast<float>(i) - 2.5f, 0.0f, 1.5f);
        en.move_from = en.move_to = en.position;
        e.world.entities.entities.push_back(std::move(en));
    }
    auto tex = gpu::create_texture(gpu.device, gpu::test::texture_2d("surface", 320, 180, e.surface_format,
                                                                     gpu::TextureUsageRenderAttachment));
    ASSERT_TRUE(tex);
    const gpu::TextureView surface = *gpu::create_texture_view(gpu.device, *tex);
    // The null device's own log of what reached it is not the frame's work.
    gpu::keep_null_backend_record(gpu.device, false);

    const auto frame = [&](bool counted) { return steady_frame_allocations(e, gpu, surface, counted); };
    for (int i = 0; i < 8; ++i) frame(false);
    EXPECT_FALSE(e.frame_setup.ui_quads.empty()) << "the HUD is drawn";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(true), 0u) << "frame " << i;
}

// A chain of bones with a walk clip that bends each of them in turn.
OxRig crowd_rig() {
    OxRig r;
    for (int i = 0; i < 24; ++i) {
        OxBone b;
        b.name = "bone" + std::to_string(i);
        b.parent = i - 1;
        b.rest_pos = {0.0f, 0.07f, 0.0f};
        r.bones.push_back(b);
    }
    OxAnimClip walk;
    walk.name = "Walk";
    walk.duration = 1.0f;
    walk.looping = true;
    for (uint16_t i = 0; i < 24; ++i) {
        OxBoneTrack t;
        t.bone_index = i;
        t.rot_keys = {{0.0f, {0.0f, 0.0f, 0.0f, 1.0f}}, {0.5f, {0.0f, 0.0998f, 0.0f, 0.995f}}, {1.0f, {0.0f, 0.0f, 0.0f, 1.0f}}};
        walk.tracks.push_back(std::move(t));
    }
    r.clips.push_back(std::move(walk));
    ox_rig_derive_fields(r);
    return r;
}

TEST(SteadyFrame, AWorldFrameWithACrowdOfWalkingMonstersRecordsWithoutAllocating) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    e.frame_setup.ui_services = default_frame_ui_services();
    const test::FixtureMeshes fixture = test::add_fixture_meshes(e);
    const OxRig rig = crowd_rig();
    const char* kinds[] = {"Spider", "Hound", "Lich"};
    for (const char* kind : kinds) {
        const std::string stem = fmt::format("monsters/Varneth/{}/{}", kind, kind);
        GpuMesh mesh;
        mesh.name = kind;
        mesh.vertex_buffer = test::fixture_buffer(e.device, fmt::format("vb_{}", kind), 4096, gpu::BufferUsageVertex);
        mesh.index_buffer = test::fixture_buffer(e.device, fmt::format("ib_{}", kind), 4096, gpu::BufferUsageIndex);
        mesh.submeshes.resize(1);
        mesh.submeshes[0].bind_group = fixture.material;
        mesh.submeshes[0].index_count = 36;
        mesh.aabb_min = glm::vec3(-0.5f);
        mesh.aabb_max = glm::vec3(0.5f, 1.2f, 0.5f);
        mesh.pass_bits = 0x05;
        mesh.skinned = true;
        mesh.bind_poses.assign(rig.bones.size(), glm::mat4(1.0f));
        register_gpu_mesh(e.assets.mesh_registry, e.assets.meshes_by_id, normalize_asset_path(stem + ".oxmesh"), std::move(mesh));
        e.assets.rig_registry.insert_or_assign(normalize_asset_path(stem + ".oxrig"), rig);
    }
    const glm::vec3 at = e.world.camera.target;
    e.world.hero.position = at;
    e.world.entities.entities.clear();
    constexpr int kCrowd = 200;
    for (int i = 0; i < kCrowd; ++i) {
        WorldEntity en;
        en.id = 700 + i;
        en.code_name = en.display_name = kinds[i % 3];
        en.is_monster = 1;
        en.level = 1 + i % 9;
        en.max_hp = 100;
        en.hp = 40 + i % 60;
        const float r = 1.0f + 0.06f * static_cast<float>(i);
        en.position = at + glm::vec3(r * std::cos(static_cast<float>(i)), 0.0f, r * std::sin(static_cast<float>(i)));
        en.move_from = en.move_to = en.position;
        en.state = kEntityWalking;
        en.anim_time = 0.037f * static_cast<float>(i);  // each its own pose
        e.world.entities.entities.push_back(std::move(en));
    }
    auto tex = gpu::create_texture(gpu.device, gpu::test::texture_2d("surface", 320, 180, e.surface_format,
                                                                     gpu::TextureUsageRenderAttachment));
    ASSERT_TRUE(tex);
    const gpu::TextureView surface = *gpu::create_texture_view(gpu.device, *tex);
    gpu::keep_null_backend_record(gpu.device, false);

    const auto frame = [&](bool counted) {
        for (size_t i = 0; i < e.world.entities.entities.size(); ++i) {
            WorldEntity& en = e.world.entities.entities[i];
            en.position.x += 0.01f * std::cos(static_cast<float>(i));
            en.anim_time += 1.0f / 60.0f;
        }
        return steady_frame_allocations(e, gpu, surface, counted);
    };
    for (int i = 0; i < 8; ++i) frame(false);
    // The crowd is drawn skinned, each monster in a pose block of its own (slot 0 is the identity).
    size_t posed = 0;
    for (const WorldEntity& en : e.world.entities.entities) posed += en.anchor_head ? 1 : 0;
    EXPECT_GT(posed, 100u);
    EXPECT_GT(e.frame_lists.bone_matrices.size() / kSkinBonesPerPose, 100u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(true), 0u) << "frame " << i;
}

}  // namespace
}  // namespace zo
