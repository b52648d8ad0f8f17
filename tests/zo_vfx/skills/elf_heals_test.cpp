#include "zo_vfx/skills/classes/elf_heals.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/skills/skill_recorder.h"
#include "zo_vfx/auras/buff_aura_emitters.h"

namespace zo {
namespace {

struct HealRun {
    VfxBatch batch;
    test::SkillRecorder rec;
};

TEST(HealBurst, SizeFromRadius) {
    struct Case { float radius; float size; bool large; };
    const Case cases[] = {{0.25f, 6.92f, false}, {0.3f, 2.4f, false}, {1.0f, 2.4f, false}, {7.0f, 9.244186f, true},
                          {20.0f, 18.0f, true},  {-3.0f, 6.92f, false}, {std::nanf(""), 6.92f, false},
                          {INFINITY, 18.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        EXPECT_NEAR(heal_burst_size(c.radius), c.size, 1e-4f);
        HealRun run;
        run.rec = {&run.batch, {}};
        test::ScopedSkillRecorder scope(run.rec);
        vfx_skill_heal(run.batch, test::flat_map(), {50, 0.03f, 50}, {50, 9, 40}, c.radius, 4.0f, 0.4f, 1.0f, false);
        EXPECT_NEAR(run.rec.all("heal_sanctuary").at(0)->nums[0], c.size, 1e-4f);
        const size_t leaves = run.rec.count("leaf");
        EXPECT_LE(leaves, c.large ? 156u : 112u);
        EXPECT_GT(leaves, c.large ? 112u : 100u);
    }
}

TEST(HealGlow, FadeFloorIsLower) {
    for (bool summon : {false, true}) {
        HealRun run;
        run.rec = {&run.batch, {}};
        test::ScopedSkillRecorder scope(run.rec);
        const OxMap map = test::flat_map();
        vfx_skill_heal(run.batch, map, {50, 0, 50}, {50, 9, 40}, 1.0f, 1.0f, 0.5f, 0.004f, summon);
        vfx_skill_heal_and_summon_glow(run.batch, map, {50, 0, 50}, {50, 9, 40}, 1.0f, 0.5f, 0.004f, summon, {1, 1, 1});
        EXPECT_TRUE(run.rec.calls.empty());
        vfx_skill_heal(run.batch, map, {50, 0, 50}, {50, 9, 40}, 1.0f, 1.0f, 0.5f, 0.0041f, summon);
        EXPECT_EQ(run.rec.calls.front().prim, "heal_sanctuary");
        run.rec.calls.clear();
        vfx_skill_heal_and_summon_glow(run.batch, map, {50, 0, 50}, {50, 9, 40}, 1.0f, 0.5f, 0.0041f, summon, {1, 1, 1});
        EXPECT_EQ(run.rec.calls.front().prim, "contrast_bed");
    }
}

TEST(HealGlow, Palettes) {
    EXPECT_EQ(heal_glow_palette({1, 0.84f, 0.3f}), HealGlowPalette::Golden);
    EXPECT_EQ(heal_glow_palette({0.2f, 1, 0.3f}), HealGlowPalette::Green);
    struct Case { glm::vec3 tint; SummonGlowPalette palette; glm::vec3 bed; size_t leaves, snowflakes; };
    const Case cases[] = {
        {{0, 1, 0}, SummonGlowPalette::Green, 0.45f * glm::vec3(0.08f, 1.34f, 0.34f), 10, 0},
        {{0.2f, 0.8f, 1}, SummonGlowPalette::Cyan, 0.45f * glm::vec3(0.24f, 0.98f, 1.62f), 0, 8},
        {{1, 0.2f, 0.2f}, SummonGlowPalette::Red, 0.45f * glm::vec3(1.62f, 0.24f, 0.14f), 0, 0},
        {{0, 0, 0}, SummonGlowPalette::Tint, glm::vec3(0.45f * 0.136f), 0, 0},  // F = 1.36 x 0.1
        {{0.2f, 0.3f, 1}, SummonGlowPalette::Blue, 0.45f * glm::vec3(0.24f, 0.66f, 1.66f), 0, 0},
        {{1, 0.7f, 0.1f}, SummonGlowPalette::Gold, 0.45f * glm::vec3(1.56f, 0.92f, 0.18f), 0, 0},
        {{0.8f, 0.1f, 1}, SummonGlowPalette::Violet, 0.45f * glm::vec3(0.84f, 0.24f, 1.54f), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tint.r << "," << c.tint.g << "," << c.tint.b);
        EXPECT_EQ(summon_glow_palette(c.tint), c.palette);
        HealRun run;
        run.rec = {&run.batch, {}};
        test::ScopedSkillRecorder scope(run.rec);
        vfx_skill_heal_and_summon_glow(run.batch, test::flat_map(), {50, 0, 50}, {50, 9, 40}, 1.0f, 0.5f, 1.0f, true,
                                       c.tint);
        const glm::vec4 bed = run.rec.calls.front().colour;
        EXPECT_NEAR(bed.r, c.bed.r, 1e-5f);
        EXPECT_NEAR(bed.g, c.bed.g, 1e-5f);
        EXPECT_NEAR(bed.b, c.bed.b, 1e-5f);
        EXPECT_EQ(run.rec.count("leaf"), c.leaves);
        EXPECT_EQ(run.rec.count("snowflake"), c.snowflakes);
        EXPECT_EQ(run.rec.count("quad"), 8u);
        EXPECT_EQ(run.rec.count("spark_streak"), 20u);
        EXPECT_EQ(run.rec.count("aura_ribbon_ring"), 1u);
    }
    // Heal form, golden and green beds.
    for (auto [tint, bed] : {std::pair{glm::vec3(1, 0.84f, 0.3f), glm::vec3(1.68f, 1.32f, 0.32f)},
                             std::pair{glm::vec3(0.2f, 1, 0.3f), glm::vec3(0.02f, 1.02f, 0.06f)}}) {
        HealRun run;
        run.rec = {&run.batch, {}};
        test::ScopedSkillRecorder scope(run.rec);
        vfx_skill_heal_and_summon_glow(run.batch, test::flat_map(), {50, 0, 50}, {50, 9, 40}, 1.0f, 0.5f, 1.0f, false, tint);
        EXPECT_NEAR(run.rec.calls.front().colour.r, bed.r, 1e-6f);
        EXPECT_NEAR(run.rec.calls.front().colour.g, bed.g, 1e-6f);
        EXPECT_EQ(run.rec.count("leaf"), 14u);
        EXPECT_EQ(run.rec.count("spark_streak"), 24u);
    }
}

TEST(HealGlow, HeightsFollowTheCentreNotTheGround) {
    HealRun run;
    run.rec = {&run.batch, {}};
    test::ScopedSkillRecorder scope(run.rec);
    const OxMap hills = test::shaped_map([](int x, int y) { return 0.3f * float(x) + 0.2f * float(y); });
    vfx_skill_heal_and_summon_glow(run.batch, hills, {50, 7, 50}, {50, 20, 40}, 1.0f, 0.5f, 1.0f, true, {0, 1, 0});
    for (const auto* q : run.rec.all("quad")) {
        EXPECT_GE(q->p0.y, 7.0f + 0.2f);
        EXPECT_LE(q->p0.y, 7.0f + 0.2f + 1.88f);
    }
}

TEST(CompanionSummonGlow, TheSummonFormFadingWithTheCompanionsAge) {
    // Progress age / 1.35, fade min(1, age / 0.14) (1 - progress)^1.5; the seal is 0.98 fade.
    struct Case {
        float age, fade;
    };
    const SummonedCreature summon;
    for (const Case c : {Case{0.07f, 0.5f * std::pow(1.0f - 0.07f / 1.35f, 1.5f)},
                         Case{0.675f, 0.35355339f}, Case{1.35f, 0.0f}, Case{2.0f, 0.0f}, Case{NAN, 0.0f}}) {
        SCOPED_TRACE(c.age);
        HealRun run;
        run.rec = {&run.batch, {}};
        test::ScopedSkillRecorder scope(run.rec);
        vfx_companion_summon_glow(run.batch, test::flat_map(), {50, 0, 50}, {50, 9, 40}, {0, 1, 0}, c.age, 1.0f,
                                  summon);
        if (c.fade == 0.0f) {
            EXPECT_TRUE(run.rec.calls.empty());
            continue;
        }
        const auto seals = run.rec.all("terrain_sacred_seal");
        ASSERT_EQ(seals.size(), 1u);
        EXPECT_NEAR(seals[0]->colour.a, 0.98f * c.fade, 1e-5f);
        EXPECT_NEAR(seals[0]->nums[3], 1.4f * c.age / 1.35f, 1e-5f) << "the seal's phase is 1.4 progress";
        EXPECT_EQ(run.rec.count("aura_ribbon_ring"), 1u);
        EXPECT_EQ(run.rec.count("leaf"), 10u) << "a green companion";
    }
}

}  // namespace
}  // namespace zo
