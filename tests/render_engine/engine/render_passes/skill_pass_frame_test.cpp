// The running client draws the hero's skill casts: one frame of a booted engine with a live cast
// fills the effect batch through the skill pass, lights the frame and draws the batch; an effect
// mesh placed by size reaches the frame's draw records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame_fixture_map.h"
#include "frame_render_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "render_engine/engine/scene/skills/effect_mesh_fit.h"

namespace zo {
namespace {

SceneFrameLights g_skill_frame_lights;

// The scene build the frame setup calls, with its lights kept for the test.
SceneFrameLights skill_frame_scene_build(EngineState& e) {
    g_skill_frame_lights = build_scene_draw_lists(e);
    return g_skill_frame_lights;
}

TEST(SkillPassFrame, AHeroCastIsDrawnLitAndUploaded) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    const test::FixtureMeshes fixture = test::add_fixture_meshes(e);
    const std::optional<test::FrameSurface> target = test::frame_surface(gpu.device, e, 320, 180);
    ASSERT_TRUE(target);
    const gpu::TextureView& surface = target->view;

    const glm::vec3 hero = e.world.hero.position;
    ActiveSkillFx fx;
    fx.code_name = "FireBall";
    fx.delivery_kind = "Projectile";
    fx.origin = hero;
    fx.target = hero + glm::vec3(0.0f, 0.0f, 4.0f);
    fx.elapsed = 0.3f;
    fx.duration = 1.0f;
    e.world.hero.skill_fx = {fx};
    e.frame_setup.scene_build = skill_frame_scene_build;
    e.frame_setup.extra_effects = [](EngineState& en) {
        fit_mesh_to_size(en, 0x62000002, "item/box.oxm", en.world.hero.position, 2.0f, true, {0, 0, 0, 1}, 0.0f,
                         {1.35f, 0.65f, 0.18f}, 0.9f);
    };

    gpu::clear_null_backend_record(gpu.device);
    const size_t before = gpu::null_backend_log(gpu.device).size();
    gpu::CommandEncoder enc = gpu::create_command_encoder(gpu.device, "frame");
    render_frame(e, enc, surface, 60.0f, false);
    auto cb = gpu::finish(std::move(enc));
    ASSERT_TRUE(cb);
    ASSERT_TRUE(gpu::queue_submit(gpu.queue, {*cb}));

    // The cast's geometry, every vertex with its velocity.
    ASSERT_FALSE(e.vfx_batch.veil.vertices.empty() && e.vfx_batch.add.vertices.empty());
    EXPECT_EQ(e.vfx_batch.veil.velocities.size(), e.vfx_batch.veil.vertices.size());
    EXPECT_EQ(e.vfx_batch.add.velocities.size(), e.vfx_batch.add.vertices.size());
    EXPECT_EQ(e.world.hero.skill_fx.size(), 1u);

    // Its magic light in the frame's point lights.
    const auto& ls = g_skill_frame_lights;
    const bool lit = std::any_of(ls.lights.begin(), ls.lights.begin() + ls.count, [](const PointLightGpu& l) {
        return l.pos_range.w == -8.8f && l.color_intensity.x == 1.95f && l.color_intensity.w > 3.0f;
    });
    EXPECT_TRUE(lit);

    // The batch is drawn in the skills pass.
    const std::vector<std::string> lines = test::skill_pass_log_lines(gpu.device, before);
    EXPECT_THAT(lines, ::testing::Contains(::testing::StartsWith("set_vertex_buffer 0 elf_buff_")));
    EXPECT_THAT(lines, ::testing::Contains(::testing::StartsWith("draw_indexed")));

    // The fitted mesh is one of the frame's draw records, marked as an effect mesh.
    const auto& records = e.frame_setup.scene.records;
    const auto it = std::find_if(records.begin(), records.end(),
                                 [&](const MeshDrawRecord& r) { return r.mesh_index == fixture.mesh_index; });
    ASSERT_NE(it, records.end());
    EXPECT_EQ(e.frame_lists.model_draw_slots.at(it->draw_slot).motion_params.z, 1.0f);
}

}  // namespace
}  // namespace zo
