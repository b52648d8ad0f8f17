// The running client draws the summoner's casts: a chain with two further targets and a curse on
// the hero give the same batches at the same world clock (the seeds are the pass's, fixed per cast),
// the curse's particles reach the alpha list and the batch is drawn in the skills pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame_fixture_map.h"
#include "frame_render_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/engine/render_passes/post_and_ui.h"

namespace zo {
namespace {

struct SummonerFrameSnapshot {
    std::vector<glm::vec3> veil, add;
    std::vector<VfxInstance> alpha;
};

SummonerFrameSnapshot summoner_snapshot(const EngineState& e) {
    SummonerFrameSnapshot s;
    for (const VfxVertex& v : e.vfx_batch.veil.vertices) s.veil.push_back(v.pos_ws);
    for (const VfxVertex& v : e.vfx_batch.add.vertices) s.add.push_back(v.pos_ws);
    s.alpha = e.frame_lists.alpha_particles;
    return s;
}

TEST(SummonerCastFrame, ChainAndCurseAreDrawnTheSameAtTheSameClock) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    const std::optional<test::FrameSurface> target = test::frame_surface(gpu.device, e, 320, 180);
    ASSERT_TRUE(target);
    const gpu::TextureView& surface = target->view;

    const glm::vec3 hero = e.world.hero.position;
    ActiveSkillFx chain;
    chain.code_name = "ChainLightning";
    chain.delivery_kind = "Chain";
    chain.origin = hero;
    chain.target = hero + glm::vec3(3.0f, 0.0f, 2.0f);
    chain.extra_points = {hero + glm::vec3(5.0f, 0.0f, 4.0f), hero + glm::vec3(7.0f, 0.0f, 1.0f)};
    chain.elapsed = 0.45f;
    chain.duration = 1.0f;
    ActiveSkillFx curse;
    curse.code_name = "Weakness";
    curse.delivery_kind = "Curse";
    curse.skill_id = 707;
    curse.origin = hero;
    curse.target = hero + glm::vec3(0.0f, 0.0f, 3.0f);
    curse.radius = 2.5f;
    curse.elapsed = 0.4f;
    curse.duration = 3.0f;
    e.world.hero.skill_fx = {chain, curse};
    e.world.world_clock = 17.33f;
    const test::FrameRewindPoint start = test::frame_rewind_point(e);

    std::vector<SummonerFrameSnapshot> frames;
    std::vector<std::string> skill_pass_lines;
    for (int run = 0; run < 2; ++run) {
        test::rewind_frames(e, start);
        gpu::clear_null_backend_record(gpu.device);
        const size_t before = gpu::null_backend_log(gpu.device).size();
        gpu::CommandEncoder enc = gpu::create_command_encoder(gpu.device, "frame");
        render_frame(e, enc, surface, 60.0f, false);
        auto cb = gpu::finish(std::move(enc));
        ASSERT_TRUE(cb);
        ASSERT_TRUE(gpu::queue_submit(gpu.queue, {*cb}));
        frames.push_back(summoner_snapshot(e));
        skill_pass_lines = test::skill_pass_log_lines(gpu.device, before);
    }
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_FALSE(frames[0].add.empty());
    EXPECT_EQ(frames[0].veil, frames[1].veil);
    EXPECT_EQ(frames[0].add, frames[1].add);
    ASSERT_EQ(frames[0].alpha.size(), frames[1].alpha.size());
    for (size_t i = 0; i < frames[0].alpha.size(); ++i) EXPECT_EQ(frames[0].alpha[i].pos_size, frames[1].alpha[i].pos_size);

    // Twelve curse particles of kind 55 stand in the alpha list.
    const auto curse_particles = std::count_if(frames[0].alpha.begin(), frames[0].alpha.end(), [](const VfxInstance& v) {
        return v.params.x >= 55.05f && v.params.x <= 55.95f;
    });
    EXPECT_EQ(curse_particles, 12);
    EXPECT_THAT(skill_pass_lines, ::testing::Contains(::testing::StartsWith("draw_indexed")));
}

}  // namespace
}  // namespace zo
