// The running client flies the hero's EvilSpirit wraiths and hands ForceWave to the force beam: two
// frames of a booted engine at the same clock fly the same wraiths, and what they draw reaches the
// skills pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame_render_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "zo_vfx/skills/skill_emitters.h"

namespace zo {
namespace {

std::vector<std::vector<glm::vec3>> g_spirit_heads;
std::vector<bool> g_beam_waves;

void lord_frame_evil_spirit(EvilSpiritOutput& out, VfxBatch& b, std::vector<VfxInstance>& alpha, const OxMap& map,
                            const glm::vec3& o, float yaw, const glm::vec3& eye, float t, float elapsed, float fade,
                            uint32_t serial, uint64_t count, bool glad) {
    vfx_skill_evil_spirit(out, b, alpha, map, o, yaw, eye, t, elapsed, fade, serial, count, glad);
    std::vector<glm::vec3> heads;
    for (const EvilSpiritWraith& w : out.wraiths) heads.push_back(w.head);
    g_spirit_heads.push_back(std::move(heads));
}

void lord_frame_force_beam(VfxBatch& b, const OxMap& map, float ox, float oz, float tx, float tz, float yaw,
                           const glm::vec3& eye, float t, float p, bool wave) {
    g_beam_waves.push_back(wave);
    vfx_skill_force_beam(b, map, ox, oz, tx, tz, yaw, eye, t, p, wave);
}

TEST(LordSpiritsFrame, WraithsReplayTheSameFlightAndForceWaveReachesTheBeam) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    const std::optional<test::FrameSurface> target = test::frame_surface(gpu.device, e, 320, 180);
    ASSERT_TRUE(target);
    const gpu::TextureView& surface = target->view;

    SkillEmitters table;
    table.evil_spirit = lord_frame_evil_spirit;
    table.force_beam = lord_frame_force_beam;
    const SkillEmitters* before_table = skill_emitters_install(&table);
    g_spirit_heads.clear();
    g_beam_waves.clear();

    const glm::vec3 hero = e.world.hero.position;
    ActiveSkillFx spirit;
    spirit.code_name = "EvilSpirit";
    spirit.delivery_kind = "SpiritSwarm";
    spirit.origin = hero;
    spirit.target = hero;
    spirit.elapsed = 3.0f;
    spirit.duration = 10.0f;
    ActiveSkillFx wave = spirit;
    wave.code_name = "ForceWave";
    wave.delivery_kind = "";
    wave.target = hero + glm::vec3(0.0f, 0.0f, 4.0f);
    wave.elapsed = 0.3f;
    wave.duration = 1.0f;

    std::vector<std::string> skill_pass_lines;
    for (int frame = 0; frame < 2; ++frame) {
        e.world.hero.skill_fx = {spirit, wave};
        gpu::clear_null_backend_record(gpu.device);
        gpu::CommandEncoder enc = gpu::create_command_encoder(gpu.device, "frame");
        render_frame(e, enc, surface, 60.0f, false);
        auto cb = gpu::finish(std::move(enc));
        ASSERT_TRUE(cb);
        ASSERT_TRUE(gpu::queue_submit(gpu.queue, {*cb}));
        for (std::string& l : test::skill_pass_log_lines(gpu.device)) skill_pass_lines.push_back(std::move(l));
    }
    skill_emitters_install(before_table);

    ASSERT_EQ(g_spirit_heads.size(), 2u);
    ASSERT_EQ(g_spirit_heads[0].size(), 7u) << "the caster's first cast flies seven wraiths";
    EXPECT_EQ(g_spirit_heads[0], g_spirit_heads[1]);
    EXPECT_EQ(g_beam_waves, (std::vector<bool>{true, true}));
    // The wraiths' shadows are in the batch, drawn in the skills pass.
    EXPECT_FALSE(e.vfx_batch.veil.vertices.empty());
    EXPECT_THAT(skill_pass_lines, ::testing::Contains(::testing::StartsWith("set_vertex_buffer 0 elf_buff_")));
    EXPECT_THAT(skill_pass_lines, ::testing::Contains(::testing::StartsWith("draw_indexed")));
}

}  // namespace
}  // namespace zo
