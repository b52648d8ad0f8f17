// The lord's casts: the summoning seal's size, the arms of CriticalDamage and its flame cap, ForceWave's
// hand-over and the force beam itself, the raven's dive and barrage, the electric spark's phases and
// impact, and the lightning spirits' stations and timing.
#include "zo_vfx/skills/classes/dark_lord.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/zo_vfx/skills/skill_recorder.h"
#include "tests/zo_vfx/vfx_test_support.h"
#include "zo_vfx/skills/classes/dark_lord/lightning_spirits.h"
#include "zo_vfx/skills/skill_emitters.h"

namespace zo {
namespace {

void lord_expect_vec(const glm::vec3& got, const glm::vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

struct LordRun {
    OxMap map = test::vfx_flat_map(1.5f);
    VfxBatch batch;
    std::vector<WorldFireIn> fire;
    test::SkillRecorder rec;
    template <typename F>
    void run(F&& f) {
        rec = {};
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        f();
    }
};

TEST(SummonParty, SealGrowsWithProgressAndNothingAtTheEnds) {
    LordRun r;
    const glm::vec3 P(40.0f, 1.53f, 40.0f);
    for (const float p : {0.0f, 1.0f}) {
        r.run([&] { vfx_skill_summon_party(r.batch, r.map, P, {40, 6, 30}, 2.0f, p); });
        EXPECT_TRUE(r.rec.calls.empty()) << p;
    }
    r.run([&] { vfx_skill_summon_party(r.batch, r.map, P, {40, 6, 30}, 2.0f, 0.5f); });
    // h = 1 - 0.5^3 = 0.875, R = 1.98 + 0.16 h = 2.12; the bed is 1.16 R.
    EXPECT_NEAR(r.rec.all("contrast_bed").at(0)->nums[0], 2.4592f, 1e-5f);
    const auto seals = r.rec.all("terrain_sacred_seal");
    ASSERT_EQ(seals.size(), 2u);
    EXPECT_NEAR(seals[0]->nums[0], 2.12f, 1e-5f);
    EXPECT_EQ(seals[1]->nums[0], 1.24f);
    EXPECT_EQ(r.rec.count("ribbon"), 12u);
    EXPECT_EQ(r.rec.count("spark_streak"), 28u);
    EXPECT_LE(r.rec.count("quad"), 12u);
}

TEST(CriticalDamage, ArmsFromTheRecordOrMadeUpBesideTheCaster) {
    LordRun r;
    const glm::vec3 C(50.0f, 2.0f, 60.0f), eye(50.0f, 2.0f, 65.0f);  // V = +z, A = +x
    for (const uint32_t kind : {0u, 7u}) {
        ArmSegments arms;
        arms.kind = kind;
        arms.start0 = arms.end0 = glm::vec3(999.0f);  // not read
        r.run([&] { vfx_skill_critical_damage(r.batch, r.fire, C, arms, eye, 1.0f, 0.4f); });
        const auto glints = r.rec.all("star_glint");
        ASSERT_EQ(glints.size(), 2u);
        // Hand H = 0.16 S + 0.84 (E + 0.06 D), worked by hand for each made-up arm.
        lord_expect_vec(glints[0]->p0, {50.303484f, 3.0025787f, 60.0f});
        lord_expect_vec(glints[1]->p0, {49.696516f, 3.0025787f, 60.0f});
        EXPECT_EQ(r.rec.count("chain_span"), 8u);
        EXPECT_EQ(r.rec.count("royal_flare"), 4u);
    }
    // A zero-length arm points down: the hand is 0.0504 below E and the flare runs straight up.
    ArmSegments arms;
    arms.kind = 1;
    arms.start0 = arms.end0 = glm::vec3(51.0f, 3.0f, 60.0f);
    arms.start1 = glm::vec3(49.0f, 3.2f, 60.0f);
    arms.end1 = glm::vec3(49.0f, 3.0f, 60.2f);
    r.run([&] { vfx_skill_critical_damage(r.batch, r.fire, C, arms, eye, 1.0f, 0.4f); });
    lord_expect_vec(r.rec.all("star_glint").at(0)->p0, {51.0f, 3.0f - 0.0504f, 60.0f});
    const test::PrimCall* flare = r.rec.all("royal_flare").at(0);
    lord_expect_vec({flare->nums[4], flare->nums[5], flare->nums[6]}, {0.0f, 1.0f, 0.0f});
    // Nothing at progress 0 or 1.
    for (const float p : {0.0f, 1.0f}) {
        r.run([&] { vfx_skill_critical_damage(r.batch, r.fire, C, arms, eye, 1.0f, p); });
        EXPECT_TRUE(r.rec.calls.empty());
    }
}

TEST(CriticalDamage, FlamesStopAtTheFireListsCap) {
    const glm::vec3 C(50.0f, 2.0f, 60.0f);
    struct Case {
        size_t before, after;
    };
    for (const Case c : {Case{0, 24}, Case{8191, 8192}, Case{8192, 8192}}) {
        std::vector<WorldFireIn> fire(c.before);
        VfxBatch batch;
        vfx_skill_critical_damage(batch, fire, C, ArmSegments{}, {50, 3, 66}, 1.0f, 0.4f);
        EXPECT_EQ(fire.size(), c.after) << c.before;
    }
    std::vector<WorldFireIn> fire;
    VfxBatch batch;
    vfx_skill_critical_damage(batch, fire, C, ArmSegments{}, {50, 3, 66}, 1.0f, 0.4f);
    for (const WorldFireIn& f : fire) {
        EXPECT_GE(f.params.x, 5.0f);
        EXPECT_LT(f.params.x, 5.49f);
        EXPECT_EQ(f.params.z, 0.22f);
        EXPECT_EQ(f.params.w, 1.88f);
    }
}

struct BeamCall {
    float ox, oz, tx, tz, yaw, progress;
    bool wave;
};
std::vector<BeamCall> g_lord_beams;

TEST(ForceWave, HandsItsInputsToTheBeamWithTheWaveFlag) {
    SkillEmitters table;
    table.force_beam = [](VfxBatch&, const OxMap&, float ox, float oz, float tx, float tz, float yaw, const glm::vec3&,
                          float, float p, bool wave) { g_lord_beams.push_back({ox, oz, tx, tz, yaw, p, wave}); };
    const SkillEmitters* before = skill_emitters_install(&table);
    g_lord_beams.clear();
    LordRun r;
    vfx_skill_force_wave(r.batch, r.map, {10, 99, 20}, {13, -5, 24}, 0.7f, {0, 5, 0}, 3.0f, 0.4f);
    skill_emitters_install(before);
    ASSERT_EQ(g_lord_beams.size(), 1u);
    const BeamCall& b = g_lord_beams[0];
    EXPECT_EQ(b.ox, 10.0f);
    EXPECT_EQ(b.oz, 20.0f);
    EXPECT_EQ(b.tx, 13.0f);
    EXPECT_EQ(b.tz, 24.0f);
    EXPECT_EQ(b.yaw, 0.7f);
    EXPECT_EQ(b.progress, 0.4f);
    EXPECT_TRUE(b.wave);
}

TEST(ForceBeam, ReachLengthPlumeAndTheForwardWave) {
    // ForceWave and Force through the real beam: where it starts, how far it reaches and grows, how
    // wide its plume is, and the wave's blades and ribbons.
    LordRun r;
    const glm::vec3 O(40.0f, 9.0f, 40.0f), eye(40.0f, 6.0f, 30.0f);
    struct Case {
        const char* what;
        bool wave;
        glm::vec3 offset;  // target - origin on the ground
        float p, length;
        glm::vec3 dir;
    };
    const glm::vec3 yaw_dir(std::sin(0.7f), 0.0f, std::cos(0.7f));
    const Case cases[] = {
        {"wave, target on the origin: along the yaw, reach 5.2", true, {0, 0, 0}, 0.5f, 5.2f, yaw_dir},
        {"wave, far target: reach 7.6", true, {12, 0, 0}, 0.5f, 7.6f, {1, 0, 0}},
        {"wave, target between", true, {0, 0, 6}, 0.6f, 6.0f, {0, 0, 1}},
        {"force, near target: reach 2.6", false, {1, 0, 0}, 0.5f, 2.6f, {1, 0, 0}},
        {"force, target 3 away", false, {0, 0, -3}, 0.5f, 3.0f, {0, 0, -1}},
        {"force, still growing at p = 0.21", false, {0, 0, -3}, 0.21f, 3.0f * 0.875f, {0, 0, -1}},
        {"force, far target: reach 3.8", false, {9, 0, 0}, 0.5f, 3.8f, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::vec3 T = O + c.offset;
        r.run([&] {
            if (c.wave) vfx_skill_force_wave(r.batch, r.map, O, T, 0.7f, eye, 2.0f, c.p);
            else vfx_skill_force(r.batch, r.map, O, T, 0.7f, eye, 2.0f, c.p);
        });
        // It leaves 1.26 above the ground at the origin, 0.42 along the cast.
        const glm::vec3 B = glm::vec3(40.0f, 1.5f + 1.26f, 40.0f) + 0.42f * c.dir;
        ASSERT_EQ(r.rec.count("star_glint"), 1u);
        lord_expect_vec(r.rec.all("star_glint")[0]->p0, B);
        ASSERT_EQ(r.rec.count("streaming_plume"), 1u);
        const test::PrimCall& plume = *r.rec.all("streaming_plume")[0];
        lord_expect_vec(plume.p0, B);
        lord_expect_vec(plume.p1, c.dir);
        EXPECT_NEAR(plume.nums[2], c.length, 1e-4f);
        EXPECT_EQ(plume.nums[0], c.wave ? 0.58f : 0.45f);
        EXPECT_EQ(plume.nums[1], c.wave ? 0.34f : 0.27f);
        EXPECT_EQ(r.rec.count("ribbon"), c.wave ? 6u : 4u);
        EXPECT_EQ(r.rec.count("blade_arc"), c.wave ? 3u : 0u);
        EXPECT_EQ(r.rec.count("mach_vapor_cone"), 3u);
        EXPECT_EQ(r.rec.count("spark_streak"), 12u);
        // The four strands end at the beam's head.
        const glm::vec3 head = B + c.length * c.dir;
        for (size_t k = 0; k < 4; ++k) EXPECT_LT(glm::distance(r.rec.all("ribbon")[k]->p1, head), 0.25f) << k;
    }
    // Nothing before the cast shows or once it has gone.
    for (const float p : {0.0f, 1.0f}) {
        r.run([&] { vfx_skill_force_beam(r.batch, r.map, 40, 40, 45, 40, 0.0f, eye, 2.0f, p, true); });
        EXPECT_TRUE(r.rec.calls.empty()) << p;
    }
}

TEST(DarkRavenStrike, LightPointAlongTheDiveAndTheBarrage) {
    LordRun r;
    const glm::vec3 O(30.0f, 4.0f, 30.0f), G(33.0f, 0.0f, 34.0f);
    const glm::vec3 T(33.0f, 1.5f + 0.96f, 34.0f);
    glm::vec3 out;
    r.run([&] { vfx_skill_dark_raven_strike(out, r.batch, r.map, O, G, 1, {30, 6, 20}, 1.0f, 0.0f); });
    lord_expect_vec(out, T);
    EXPECT_TRUE(r.rec.calls.empty());
    // The dive reaches the aim point at p = 0.5 whatever the flag, unless it is 2.
    for (const uint8_t flag : {uint8_t{0}, uint8_t{1}, uint8_t{3}}) {
        r.run([&] { vfx_skill_dark_raven_strike(out, r.batch, r.map, O, G, flag, {30, 6, 20}, 1.0f, 0.5f); });
        lord_expect_vec(out, T);
        EXPECT_EQ(r.rec.count("streaming_plume"), 1u) << int(flag);
        EXPECT_EQ(r.rec.count("lightning_bolt"), 0u) << int(flag);
        EXPECT_EQ(r.rec.count("blade_arc"), 2u) << int(flag);
    }
    // Barrage at p = 0.02: dart 4 has not left, so the point is O + 0.02 / 0.58 (T - O).
    r.run([&] { vfx_skill_dark_raven_strike(out, r.batch, r.map, O, G, 2, {30, 6, 20}, 1.0f, 0.02f); });
    lord_expect_vec(out, O + 0.0344828f * (T - O));
    EXPECT_EQ(r.rec.count("lightning_bolt"), 3u);  // the first wave's darts only
    r.run([&] { vfx_skill_dark_raven_strike(out, r.batch, r.map, O, G, 2, {30, 6, 20}, 1.0f, 0.4f); });
    EXPECT_EQ(r.rec.count("lightning_bolt"), 9u);
    EXPECT_EQ(out, r.rec.all("lightning_bolt").at(4)->p1) << "dart 4's head is the light point";
    // The dive's path: through T at 0.5 and on to T + 1.65 D + (0, 1.75, 0) at 1.
    const glm::vec3 D = glm::normalize(T - O);
    const DarkRavenDivePath path{0.5f, O, D, T, T + 1.65f * D + glm::vec3(0, 1.75f, 0)};
    vfx_dark_raven_dive_path(out, path, 1.0f);
    lord_expect_vec(out, path.end);
    vfx_dark_raven_dive_path(out, path, 0.0f);
    lord_expect_vec(out, O);
}

struct SparkRun : LordRun {
    void spark(const glm::vec3& target, float p) {
        run([&] { vfx_skill_electric_spark(batch, map, {20, 1.5f, 20}, target, 0.0f, {20, 5, 10}, 1.0f, p); });
    }
    size_t strikes() const {
        size_t n = 0;
        for (const test::PrimCall* c : rec.all("lightning_tendrils")) n += c->points == 9;
        return n;
    }
};

TEST(ElectricSpark, ChargeThenBeamWithItsImpactOnlyWithinReach) {
    SparkRun r;
    r.spark({23, 0, 20}, 0.1f);
    EXPECT_EQ(r.rec.count("spark_streak"), 18u);
    ASSERT_EQ(r.rec.count("sacred_seal"), 1u);
    EXPECT_NEAR(r.rec.all("sacred_seal")[0]->nums[0], 0.39856f, 1e-5f);
    EXPECT_EQ(r.rec.count("star_glint"), 0u);
    EXPECT_EQ(r.rec.count("lightning_tendrils"), 0u);
    for (const float p : {0.0f, 1.0f}) {
        r.spark({23, 0, 20}, p);
        EXPECT_TRUE(r.rec.calls.empty());
    }
    // A target 3 away is struck once the beam passes it; one 0.4 away never is; one 9 away only grazed.
    bool struck = false;
    for (float p = 0.3f; p < 1.0f; p += 0.01f) {
        r.spark({23, 0, 20}, p);
        struck = struck || r.strikes() == 3;
        r.spark({20.4f, 0, 20}, p);
        EXPECT_EQ(r.strikes(), 0u) << p;
        r.spark({29, 0, 20}, p);
        for (const test::PrimCall* g : r.rec.all("star_glint"))
            if (std::abs(g->p0.x - 29.0f) < 1e-3f) {
                EXPECT_LE(g->nums[0], 0.3f + 0.55f * 0.41667f + 1e-4f) << p;
            }
    }
    EXPECT_TRUE(struck);
}

TEST(LightningSpirits, StationsFromTargetsOrTheTargetPoint) {
    const OxMap map = test::vfx_flat_map(0.0f);
    const glm::vec3 O(40, 0, 40);
    SpiritPath path;
    // No targets: one station from the target point, s clamped to [2.9, 5.2].
    struct Case {
        float target_z, s;
    };
    for (const Case c : {Case{40.5f, 2.9f}, Case{44.02f, 3.6f}, Case{60.0f, 5.2f}}) {
        vfx_lightning_spirit_path_build(path, map, O, {40, 0, c.target_z}, {}, 0.0f);
        ASSERT_EQ(path.station_count, 1u);
        EXPECT_NEAR(path.stations[0].s, c.s, 1e-4f);
        EXPECT_EQ(path.stations[0].radius, 0.56f);
        EXPECT_EQ(path.group_count, 1u);
        EXPECT_NEAR(path.length, 9.8f + 3.25f, 1e-5f);
    }
    // Two targets 0.5 apart make one station; 1 apart across the cast two, in one group.
    const SkillHopTarget near[2] = {{{40, 0, 45}, 0.7f, 1.5f}, {{40.5f, 0, 45}, 0.9f, 2.0f}};
    vfx_lightning_spirit_path_build(path, map, O, {40, 0, 50}, near, 0.0f);
    EXPECT_EQ(path.station_count, 1u);
    EXPECT_EQ(path.stations[0].radius, 0.7f);
    const SkillHopTarget apart[3] = {{{40, 0, 47}, 0.1f, 9.0f}, {{41, 0, 47}, 0.7f, 1.5f}, {{40, 0, 44}, 0.7f, 1.5f}};
    vfx_lightning_spirit_path_build(path, map, O, {40, 0, 50}, apart, 0.0f);
    ASSERT_EQ(path.station_count, 3u);
    EXPECT_NEAR(path.stations[0].s, 3.58f, 1e-4f);  // sorted along the cast
    EXPECT_EQ(path.stations[1].radius, 0.48f);      // clamped
    EXPECT_EQ(path.stations[1].height, 2.6f);
    EXPECT_EQ(path.group_count, 2u);
    // Spirit 8 leaves at p = 0.176 and reaches the path end at 0.92.
    EXPECT_EQ(vfx_lightning_spirit_travel(8, 0.176f), 0.0f);
    EXPECT_LT(vfx_lightning_spirit_travel(8, 0.9f), 1.0f);
    EXPECT_NEAR(vfx_lightning_spirit_travel(8, 0.92f), 1.0f, 1e-5f);
    glm::vec3 end;
    vfx_lightning_spirit_path(end, path, path.length, 8);
    EXPECT_NEAR(end.z, 40.0f + 0.42f + 9.8f, 1e-3f) << "the run ends at s_end; the wander is sideways";
}

TEST(LightningSpirits, NineSpiritsFlyAndStrikeTheirTargets) {
    LordRun r;
    const SkillHopTarget targets[2] = {{{40, 0, 45}, 0.7f, 1.5f}, {{41, 0, 47.5f}, 0.7f, 1.5f}};
    r.run([&] { vfx_skill_chaotic_diseier(r.batch, r.map, {40, 0, 40}, {40, 0, 50}, targets, 0.0f, {40, 6, 30}, 2.0f, 0.3f); });
    EXPECT_EQ(r.rec.count("sculpted_raven"), 9u);
    EXPECT_EQ(r.rec.count("streaming_plume"), 5u);
    EXPECT_EQ(r.rec.count("arrow_sheath"), 9u);
    EXPECT_GT(r.rec.count("blade_arc"), 0u);
    EXPECT_EQ(r.rec.count("blade_arc") % 2u, 0u);
    for (const test::PrimCall* c : r.rec.all("sculpted_raven")) EXPECT_GE(c->p0.y, 1.5f + 0.45f - 1e-3f);
    r.run([&] { vfx_skill_chaotic_diseier(r.batch, r.map, {40, 0, 40}, {40, 0, 50}, targets, 0.0f, {40, 6, 30}, 2.0f, 1.0f); });
    EXPECT_TRUE(r.rec.calls.empty());
}

}  // namespace
}  // namespace zo
