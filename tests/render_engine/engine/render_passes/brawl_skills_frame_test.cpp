// The running client draws the mount and gladiator looks: one frame of a booted engine with a hero
// Earthshake in its eruption and a GiganticStorm fills the fire list and both effect layers, and
// the batch is drawn in the skills pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame_render_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/engine/render_passes/post_and_ui.h"

namespace zo {
namespace {

TEST(BrawlSkillsFrame, QuakeAndStormReachTheFrame) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    const std::optional<test::FrameSurface> target = test::frame_surface(gpu.device, e, 320, 180);
    ASSERT_TRUE(target);
    const gpu::TextureView& surface = target->view;

    const glm::vec3 hero = e.world.hero.position;
    ActiveSkillFx quake;
    quake.code_name = "Earthshake";
    quake.origin = hero;
    quake.target = hero;
    quake.radius = 4.0f;
    quake.elapsed = 0.96f;
    quake.duration = 2.0f;  // progress 0.48: both phases
    ActiveSkillFx storm;
    storm.code_name = "GiganticStorm";
    storm.origin = hero;
    storm.target = hero + glm::vec3(3.0f, 0.0f, 2.0f);
    storm.radius = 5.0f;
    storm.elapsed = 0.8f;
    storm.duration = 2.0f;
    e.world.hero.skill_fx = {quake, storm};

    gpu::clear_null_backend_record(gpu.device);
    const size_t before = gpu::null_backend_log(gpu.device).size();
    gpu::CommandEncoder enc = gpu::create_command_encoder(gpu.device, "frame");
    render_frame(e, enc, surface, 60.0f, false);
    auto cb = gpu::finish(std::move(enc));
    ASSERT_TRUE(cb);
    ASSERT_TRUE(gpu::queue_submit(gpu.queue, {*cb}));

    // The quake's own fire records: flames, sparks and ash, each seeded inside its kind.
    const auto& fire = e.frame_lists.fire_particles;
    ASSERT_FALSE(fire.empty());
    size_t flames = 0, sparks = 0;
    for (const WorldFireIn& f : fire) {
        const float kind = std::floor(f.params.x);
        EXPECT_LE(kind, f.params.x);
        EXPECT_LT(f.params.x, kind + 0.5f);
        flames += kind == 0.0f;
        sparks += kind == 2.0f;
    }
    EXPECT_GT(flames, 0u);
    EXPECT_GT(sparks, 0u);

    // Both layers, every vertex with its velocity; the storm's shells are among the veil's.
    EXPECT_GE(e.vfx_batch.veil.vertices.size(), 2109u);
    EXPECT_FALSE(e.vfx_batch.add.vertices.empty());
    EXPECT_EQ(e.vfx_batch.veil.velocities.size(), e.vfx_batch.veil.vertices.size());
    EXPECT_EQ(e.vfx_batch.add.velocities.size(), e.vfx_batch.add.vertices.size());
    const bool shells = std::any_of(e.vfx_batch.veil.vertices.begin(), e.vfx_batch.veil.vertices.end(),
                                    [](const VfxVertex& v) { return v.sub_mode == 26 && v.uv_params.w == 5.0f; });
    EXPECT_TRUE(shells);

    // The batch is drawn in the skills pass.
    const std::vector<std::string> lines = test::skill_pass_log_lines(gpu.device, before);
    EXPECT_THAT(lines, ::testing::Contains(::testing::StartsWith("draw_indexed")));
}

}  // namespace
}  // namespace zo
