// The running client groups the hero's EvilSpirit casts: over two frames of a booted engine the
// casts keep their serials, the group's swarm strikes the monsters in range, its fog reaches the
// frame's fog list and what it draws lands in the skills pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_render_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "render_engine/engine/scene/skills/evil_spirits.h"
#include "zo_vfx/skills/skill_emitters.h"

namespace zo {
namespace {

std::vector<uint64_t> g_group_strike_counts;
uint32_t g_group_swarms = 0;

void groups_frame_swarm(VfxBatch& b, const OxMap& map, const glm::vec3& at, const glm::vec3& eye, float t,
                        float strength, float seed, bool glad) {
    ++g_group_swarms;
    vfx_skill_evil_spirit_swarm(b, map, at, eye, t, strength, seed, glad);
}

void groups_frame_strikes(std::vector<EvilSpiritWraith>& out, VfxBatch& b, const OxMap& map,
                          std::span<const EvilSpiritTarget> targets, uint64_t count, const glm::vec3& eye, float t,
                          float strength, float seed, bool glad) {
    g_group_strike_counts.push_back(count);
    vfx_skill_evil_spirit_strikes(out, b, map, targets, count, eye, t, strength, seed, glad);
}

TEST(EvilSpiritGroupsFrame, ThreeCastsMakeOneSwarmThatStrikesAndFogs) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    const std::optional<test::FrameSurface> target = test::frame_surface(gpu.device, e, 320, 180);
    ASSERT_TRUE(target);

    SkillEmitters table;
    table.evil_spirit_swarm = groups_frame_swarm;
    table.evil_spirit_strikes = groups_frame_strikes;
    const SkillEmitters* before_table = skill_emitters_install(&table);
    g_group_strike_counts.clear();
    g_group_swarms = 0;

    const glm::vec3 hero = e.world.hero.position;
    std::vector<ActiveSkillFx> casts;
    for (int i = 0; i < 3; ++i) {
        ActiveSkillFx spirit;
        spirit.code_name = "EvilSpirit";
        spirit.origin = hero + glm::vec3(0.2f * static_cast<float>(i), 0.0f, 0.0f);
        spirit.target = spirit.origin;
        spirit.elapsed = 1.0f + 0.5f * static_cast<float>(i);
        spirit.duration = 10.0f;
        casts.push_back(spirit);
    }
    for (int id : {901, 902}) {
        WorldEntity m;
        m.id = id;
        m.is_monster = 1;
        m.hp = 50;
        m.position = hero + glm::vec3(id == 901 ? 3.0f : -2.0f, 0.0f, 1.0f);
        e.world.entities.entities.push_back(m);
    }

    std::vector<std::string> skill_pass_lines;
    std::vector<uint32_t> serials;
    for (int frame = 0; frame < 2; ++frame) {
        for (ActiveSkillFx& c : casts) c.elapsed += 0.016f;
        e.world.hero.skill_fx = casts;
        gpu::clear_null_backend_record(gpu.device);
        gpu::CommandEncoder enc = gpu::create_command_encoder(gpu.device, "frame");
        render_frame(e, enc, target->view, 60.0f, false);
        auto cb = gpu::finish(std::move(enc));
        ASSERT_TRUE(cb);
        ASSERT_TRUE(gpu::queue_submit(gpu.queue, {*cb}));
        for (std::string& l : test::skill_pass_log_lines(gpu.device)) skill_pass_lines.push_back(std::move(l));
        for (size_t i = 0; i < casts.size(); ++i) serials.push_back(skill_evil_spirit_cast_info(e, i).serial);
        // The group's two ground slabs and the casts' wisps are in the fog list the frame drew.
        EXPECT_GE(e.frame_lists.atmos_fog.size(), 2u) << frame;
    }
    skill_emitters_install(before_table);

    ASSERT_EQ(serials.size(), 6u);
    EXPECT_EQ(std::vector<uint32_t>(serials.begin(), serials.begin() + 3),
              std::vector<uint32_t>(serials.begin() + 3, serials.end()));
    EXPECT_NE(serials[0], serials[1]);
    EXPECT_EQ(g_group_swarms, 2u) << "one swarm per frame for the one caster";
    EXPECT_EQ(g_group_strike_counts, (std::vector<uint64_t>{2, 2}));
    EXPECT_EQ(e.evil_spirit_anchors.size(), 1u);
    EXPECT_THAT(skill_pass_lines, ::testing::Contains(::testing::StartsWith("draw_indexed")));
}

}  // namespace
}  // namespace zo
