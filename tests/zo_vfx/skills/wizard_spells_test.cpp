#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/skills/skill_recorder.h"
#include "zo_vfx/skills/classes/fire_ground_spells.h"
#include "zo_vfx/skills/classes/sky_fall_spells.h"
#include "zo_vfx/skills/classes/twister.h"
#include "zo_vfx/skills/classes/wizard_bolts.h"

namespace zo {
namespace {

constexpr glm::vec3 kWizOrigin(50.0f, 2.0f, 50.0f);
constexpr glm::vec3 kWizEye(50.0f, 11.0f, 40.0f);
constexpr float kWizYaw = 0.5f;

void wiz_expect_vec(const glm::vec3& got, const glm::vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

struct WizRun {
    OxMap map = test::flat_map(2.0f);
    VfxBatch batch;
    std::vector<WorldFireIn> fire;
    std::vector<VfxInstance> alpha;
    test::SkillRecorder rec;
    float h0 = ox_map_height_at(map, kWizOrigin.x, kWizOrigin.z);
    WizRun() { rec.batch = &batch; }
    bool batch_untouched() const { return batch.veil.vertices.empty() && batch.add.vertices.empty(); }
    size_t batch_calls() const {
        size_t n = 0;
        for (const test::PrimCall& c : rec.calls) n += c.layer != test::RecLayer::Fire;
        return n;
    }
};

// Launch and fallback aim of the two balls, by hand: S = Og + 0.58 fwd + lift, T = S + run fwd.
constexpr glm::vec3 kEnergyS(50.278066812f, 3.06f, 50.508997886f), kEnergyT(53.250505152f, 3.06f, 55.950009770f);
constexpr glm::vec3 kFireS(50.278066812f, 3.14f, 50.508997886f), kFireT(53.346390259f, 3.14f, 56.125526282f);

TEST(WizardBalls, FlightAndAim) {
    const glm::vec3 fwd(std::sin(kWizYaw), 0.0f, std::cos(kWizYaw));
    for (bool fire_ball : {false, true}) {
        SCOPED_TRACE(fire_ball ? "fire ball" : "energy ball");
        const glm::vec3 S = fire_ball ? kFireS : kEnergyS, T_near = fire_ball ? kFireT : kEnergyT;
        const glm::vec3 near_target = kWizOrigin + (fire_ball ? 0.3f : 0.4f) * glm::vec3(0.6f, 0.0f, -0.8f);
        const glm::vec3 far_target = kWizOrigin + glm::vec3(4.0f, 0.5f, 3.0f);
        const glm::vec3 T_far = far_target + glm::vec3(0.0f, fire_ball ? 1.0f : 1.02f, 0.0f);
        struct Case { glm::vec3 target, T; float p; float frac; };
        for (const Case& c : {Case{near_target, T_near, 1.0f, 1.0f}, Case{near_target, T_near, 0.5f, 0.64f},
                              Case{far_target, T_far, 0.5f, 0.64f}, Case{far_target, T_far, 0.9f, 1.0f},
                              Case{far_target, T_far, 0.0f, 0.0f}, Case{far_target, T_far, std::nanf(""), 0.0f}}) {
            SCOPED_TRACE(c.p);
            WizRun r;
            test::ScopedSkillRecorder scope(r.rec);
            glm::vec3 out;
            if (fire_ball)
                vfx_skill_fire_ball(out, r.batch, r.fire, r.map, kWizOrigin, c.target, kWizYaw, kWizEye, 1.0f, c.p, 1.0f);
            else
                vfx_skill_energy_ball(out, r.batch, r.map, kWizOrigin, c.target, kWizYaw, kWizEye, 1.0f, c.p, 1.0f);
            wiz_expect_vec(out, S + c.frac * (c.T - S));
        }
        EXPECT_NEAR(glm::length(T_near - S), fire_ball ? 6.4f : 6.2f, 1e-4f);
        EXPECT_NEAR(glm::dot(glm::normalize(T_near - S), fwd), 1.0f, 1e-6f);
    }
}

TEST(WizardBalls, BurstOnlyFromThreeQuartersOfTheFlight) {
    const glm::vec3 target = kWizOrigin + glm::vec3(4.0f, 0.0f, 3.0f);
    struct Case { float p; bool flight, burst; };
    // u = 1.28 p: the burst from u 0.74, the energy flight until u 0.98, the fire flight until 0.97.
    for (const Case& c : {Case{0.5f, true, false}, Case{0.578f, true, false}, Case{0.5782f, true, true},
                          Case{0.7f, true, true}, Case{0.9f, false, true}}) {
        SCOPED_TRACE(c.p);
        WizRun e;
        {
            test::ScopedSkillRecorder scope(e.rec);
            glm::vec3 out;
            vfx_skill_energy_ball(out, e.batch, e.map, kWizOrigin, target, kWizYaw, kWizEye, 1.0f, c.p, 1.0f);
        }
        EXPECT_EQ(e.rec.count("terrain_ribbon_ring"), c.burst ? 1u : 0u);
        EXPECT_EQ(e.rec.count("elemental_sphere"), c.flight ? 1u : 0u);
        WizRun f;
        {
            test::ScopedSkillRecorder scope(f.rec);
            glm::vec3 out;
            vfx_skill_fire_ball(out, f.batch, f.fire, f.map, kWizOrigin, target, kWizYaw, kWizEye, 1.0f, c.p, 1.0f);
        }
        EXPECT_EQ(f.rec.count("scorched_crater"), c.burst ? 1u : 0u);
        EXPECT_EQ(f.rec.count("faceted_rock"), c.burst ? 6u : 0u);
        EXPECT_EQ(f.rec.count("fire_ball_core"), c.flight ? 1u : 0u);
    }
}

TEST(WizardBalls, FireBallBurstAtItsEnd) {
    const glm::vec3 target = kWizOrigin + glm::vec3(4.0f, 0.0f, 3.0f);
    WizRun r;
    test::ScopedSkillRecorder scope(r.rec);
    glm::vec3 out;
    vfx_skill_fire_ball(out, r.batch, r.fire, r.map, kWizOrigin, target, kWizYaw, kWizEye, 1.0f, 0.9f, 0.8f);
    const test::PrimCall* crater = r.rec.all("scorched_crater").at(0);
    EXPECT_NEAR(crater->nums[0], 1.48f, 1e-5f);
    EXPECT_NEAR(crater->colour.a, 0.94f * 0.8f * 0.35f, 1e-5f);
    // Distances 0.18 + 0.98 + 0.25 |sin 1.7 j|, by hand.
    const float rho[6] = {1.16f, 1.4079162f, 1.2238853f, 1.3914537f, 1.2835283f, 1.3596218f};
    const auto rocks = r.rec.all("faceted_rock");
    ASSERT_EQ(rocks.size(), 6u);
    for (size_t j = 0; j < 6; ++j) {
        const glm::vec3 c = rocks[j]->p0;
        EXPECT_NEAR(std::hypot(c.x - target.x, c.z - target.z), rho[j], 1e-4f);
        EXPECT_NEAR(c.y, r.h0 + 0.08f, 1e-5f);  // back on the ground
    }
    EXPECT_EQ(r.rec.all("fire_tongue_ring").at(0)->p0, glm::vec3(target.x, r.h0 + 0.03f, target.z));
}

TEST(WizardBalls, EyeAtTheBallFallsBackToTheAxes) {
    WizRun r;
    test::ScopedSkillRecorder scope(r.rec);
    glm::vec3 out;
    vfx_skill_energy_ball(out, r.batch, r.map, kWizOrigin, kWizOrigin, kWizYaw, kEnergyS, 0.0f, 0.0f, 1.0f);
    const test::PrimCall* flare = r.rec.all("quad").at(0);
    EXPECT_EQ(flare->p0, kEnergyS);
    wiz_expect_vec(flare->p1, {1, 0, 0}, 1e-6f);  // spin 0: the first axis is the fallback x axis
    EXPECT_EQ(flare->nums[3], 24.0f);
}

TEST(WizardPowerWave, RunsAlongTheFacing) {
    const glm::vec3 fwd(std::sin(kWizYaw), 0.0f, std::cos(kWizYaw));
    const glm::vec3 sd(std::cos(kWizYaw), 0.0f, -std::sin(kWizYaw));
    struct Case { const char* what; glm::vec3 target; float p, front; };
    const Case cases[] = {{"3 away", kWizOrigin + 3.0f * sd, 1.0f, 5.2f},
                          {"12 away", kWizOrigin + 12.0f * fwd, 1.0f, 8.8f},
                          {"behind", kWizOrigin - 12.0f * fwd, 1.0f, 8.8f},
                          {"7 away halfway", kWizOrigin + 7.0f * fwd, 0.5f, 4.05f},
                          {"start", kWizOrigin + 7.0f * fwd, 0.0f, 0.55f},
                          {"huge", kWizOrigin + glm::vec3(1e9f, 0, 0), 1.0f, 8.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WizRun r;
        test::ScopedSkillRecorder scope(r.rec);
        glm::vec3 out;
        vfx_skill_power_wave(out, r.batch, r.map, kWizOrigin, c.target, kWizYaw, kWizEye, 1.0f, c.p, 1.0f);
        const glm::vec3 P = kWizOrigin + c.front * fwd;
        wiz_expect_vec(out, {P.x, r.h0 + 0.05f, P.z});
        if (c.p == 0.0f) {
            // The wake starts 0.28 to the side of the front and ends 0.55 behind it.
            for (const test::PrimCall* w : r.rec.all("ribbon")) {
                if (w->points != 13) continue;
                EXPECT_NEAR(std::fabs(glm::dot(w->p0 - P, sd)), 0.28f, 1e-4f);
                EXPECT_NEAR(glm::dot(w->p0 - w->p1, fwd), 0.55f, 1e-4f);
            }
        }
    }
}

TEST(WizardFireGround, InfernoSizes) {
    EXPECT_NEAR(inferno_seal_size(1.0f), 2.9f, 1e-6f);
    EXPECT_NEAR(inferno_seal_size(5.0f), 3.4f, 1e-6f);
    EXPECT_NEAR(inferno_seal_size(std::nanf("")), 2.9f, 1e-6f);
    struct Case { float p, crown; };
    for (const Case& c : {Case{0.0f, 1.482f}, Case{0.3125f, 2.28f}, Case{0.8f, 2.28f}, Case{0.15625f, 1.881f}}) {
        SCOPED_TRACE(c.p);
        WizRun r;
        test::ScopedSkillRecorder scope(r.rec);
        vfx_skill_inferno(r.batch, r.fire, r.map, kWizOrigin, kWizYaw, 1.0f, kWizEye, 1.0f, c.p, 1.0f);
        EXPECT_NEAR(r.rec.all("fire_crown").at(0)->nums[0], c.crown, 1e-4f);
        EXPECT_NEAR(r.rec.all("terrain_sacred_seal").at(0)->nums[0], 2.9f, 1e-6f);
        // Eight columns on the crown ring, the first at the effect's yaw.
        const auto tongues = r.rec.all("fire_tongue_ring");
        ASSERT_EQ(tongues.size(), 9u);
        const glm::vec3 first = tongues[1]->p0;
        EXPECT_NEAR(first.x, kWizOrigin.x + c.crown * std::cos(kWizYaw), 1e-4f);
        EXPECT_NEAR(first.z, kWizOrigin.z + c.crown * std::sin(kWizYaw), 1e-4f);
        EXPECT_EQ(r.rec.count("spark_streak"), 88u);
        EXPECT_EQ(r.rec.count("faceted_rock"), 8u + 28u);
    }
}

TEST(WizardFireGround, HellfireGathersThenOpens) {
    {
        WizRun r;
        test::ScopedSkillRecorder scope(r.rec);
        vfx_skill_hellfire(r.batch, r.fire, r.map, kWizOrigin, 3.5f, kWizEye, 1.0f, 0.1f, 1.0f);
        ASSERT_EQ(r.rec.calls.size(), 1u);
        EXPECT_EQ(r.rec.calls[0].prim, "fire_tongue_ring");
        EXPECT_NEAR(r.rec.calls[0].p0.y, r.h0 + 0.03f + 0.55f * 0.8660254f, 1e-5f);
        EXPECT_EQ(r.batch_calls(), 0u);
    }
    for (float radius : {1.0f, 3.5f, 5.0f}) {
        SCOPED_TRACE(radius);
        const float Rs = radius < 3.2f ? 3.2f : (radius > 3.8f ? 3.8f : radius);
        WizRun r;
        test::ScopedSkillRecorder scope(r.rec);
        vfx_skill_hellfire(r.batch, r.fire, r.map, kWizOrigin, radius, kWizEye, 1.0f, 0.16f, 1.0f);
        EXPECT_NEAR(r.rec.all("terrain_sacred_seal").at(0)->nums[0], 0.42f * Rs, 1e-5f);
        const auto rocks = r.rec.all("faceted_rock");
        ASSERT_EQ(rocks.size(), 12u);
        for (const test::PrimCall* rock : rocks)
            wiz_expect_vec(rock->p0, {kWizOrigin.x, r.h0 + 0.1f, kWizOrigin.z}, 1e-5f);
        EXPECT_EQ(r.rec.count("fire_tongue_ring"), 1u + 1u + 8u);  // the burst still rises until p = 0.3
    }
    EXPECT_NEAR(hellfire_crater_radius(3.5f, 0.16f + 0.84f / 2.4f), 3.5f, 1e-5f);
}

TEST(WizardFireGround, FlameBurnsAtTheTarget) {
    const glm::vec3 target = kWizOrigin + glm::vec3(3, 0, -2);
    WizRun r;
    test::ScopedSkillRecorder scope(r.rec);
    vfx_skill_flame(r.batch, r.fire, r.map, target, kWizEye, 1.0f, 0.5f, 1.0f);
    EXPECT_EQ(r.rec.all("fire_tongue_ring").at(0)->p0, glm::vec3(target.x, r.h0 + 0.03f, target.z));
    const auto helix = r.rec.all("ribbon");
    ASSERT_EQ(helix.size(), 3u);
    EXPECT_EQ(helix[0]->points, 43u);
    EXPECT_NEAR(helix[0]->p1.y, r.h0 + 0.08f + 2.65f, 1e-4f);
    EXPECT_NEAR(std::hypot(helix[0]->p1.x - target.x, helix[0]->p1.z - target.z), 0.2856f, 1e-4f);
}

TEST(WizardSkyFall, FallFrame) {
    const glm::vec3 L(10, 1, 10);
    const FallFrame fr = fall_frame(L + glm::vec3(3.55f, 4.55f, 1.56f), L);
    // The comet's fixed frame, by hand.
    wiz_expect_vec(fr.d, {-0.59383f, -0.76110f, -0.26095f}, 1e-5f);
    wiz_expect_vec(fr.U, {-0.40231f, 0.0f, 0.91551f}, 1e-5f);
    wiz_expect_vec(fr.V, {-0.69679f, 0.64863f, -0.30620f}, 1e-5f);
    wiz_expect_vec(fall_head(fr, 1.0f), L);
    wiz_expect_vec(fall_point_behind(fr, L, 2.0f, 0.0f, 0.3f), L - 2.0f * fr.d);
}

TEST(WizardSkyFall, DecayMeteorsAndLight) {
    struct Case { float p; size_t meteors; bool pool; };
    for (const Case& c : {Case{0.05f, 1, false}, Case{0.3f, 3, true}, Case{0.72f, 0, true}, Case{0.9f, 0, true}}) {
        SCOPED_TRACE(c.p);
        WizRun r;
        test::ScopedSkillRecorder scope(r.rec);
        glm::vec3 light;
        vfx_skill_decay(light, r.batch, r.alpha, r.map, kWizOrigin, 3.0f, kWizEye, 1.0f, c.p, 1.0f);
        EXPECT_EQ(r.rec.count("streaming_plume"), c.meteors);
        EXPECT_EQ(r.rec.count("curling_wave"), c.pool ? 4u : 0u);
        if (c.p == 0.3f) {
            // Meteor 2 at clock 0.1923: L + (1 - s)(3.99, 5.21, 1.92), L = (X + 0.76, h + 0.14, Z - 0.32).
            const glm::vec3 L(kWizOrigin.x + 0.76f, r.h0 + 0.14f, kWizOrigin.z - 0.32f);
            wiz_expect_vec(light, L + glm::vec3(3.2226923f, 4.2080769f, 1.5507692f));
            EXPECT_EQ(r.rec.all("faceted_rock").at(2)->p0, light);
        }
        if (c.meteors == 0) wiz_expect_vec(light, {kWizOrigin.x, r.h0 + 1.08f, kWizOrigin.z});
        EXPECT_TRUE(r.alpha.empty());
    }
}

TEST(WizardSkyFall, CometfallImpact) {
    for (float radius : {2.0f, 3.0f, 9.0f}) {
        SCOPED_TRACE(radius);
        const float Rs = radius < 2.6f ? 2.6f : (radius > 3.5f ? 3.5f : radius);
        WizRun r;
        test::ScopedSkillRecorder scope(r.rec);
        glm::vec3 light;
        vfx_skill_cometfall(light, r.batch, r.map, kWizOrigin, radius, kWizEye, 1.0f, 0.52f, 1.0f);
        EXPECT_NEAR(r.rec.all("scorched_crater").at(0)->nums[0], 0.3648f * Rs, 1e-5f);
        wiz_expect_vec(light, {kWizOrigin.x, r.h0 + 1.29f, kWizOrigin.z});
        EXPECT_EQ(r.rec.count("streaming_plume"), 0u);
        for (const test::PrimCall* c : r.rec.all("faceted_crystal"))
            EXPECT_NEAR(std::hypot(c->p0.x - kWizOrigin.x, c->p0.z - kWizOrigin.z), 0.0f, 1e-5f);
    }
    WizRun r;
    test::ScopedSkillRecorder scope(r.rec);
    glm::vec3 light;
    vfx_skill_cometfall(light, r.batch, r.map, kWizOrigin, 3.0f, kWizEye, 1.0f, 0.26f, 1.0f);
    const glm::vec3 I(kWizOrigin.x, r.h0 + 0.18f, kWizOrigin.z);
    wiz_expect_vec(light, I + 0.5f * glm::vec3(3.55f, 4.55f, 1.56f));  // halfway down while it falls
    EXPECT_EQ(r.rec.count("faceted_crystal"), 7u + 10u);
}

TEST(WizardSkyFall, IceStormShardsAndMist) {
    for (float radius : {1.0f, 3.0f, 1e9f}) {
        SCOPED_TRACE(radius);
        WizRun r;
        test::ScopedSkillRecorder scope(r.rec);
        // At p = 0.44 shard 0 is at clock 0.792, s = 0.9: its landing is 0.1 of the fall behind the head.
        vfx_skill_ice_storm(r.batch, r.alpha, r.map, kWizOrigin, radius, kWizEye, 1.0f, 0.44f, 1.0f);
        const glm::vec3 head = r.rec.all("ice_cluster").at(0)->p0;
        const glm::vec3 L = head - 0.1f * glm::vec3(3.45f, 4.45f, 1.48f);
        EXPECT_NEAR(std::hypot(L.x - kWizOrigin.x, L.z - kWizOrigin.z), 0.1f, 1e-4f);
        EXPECT_NEAR(L.y, r.h0 + 0.06f, 1e-4f);
    }
    struct Case { size_t before, after; };
    for (const Case& c : {Case{0, 12}, Case{4094, 4095}, Case{4095, 4095}, Case{5000, 5000}}) {
        SCOPED_TRACE(c.before);
        WizRun r;
        r.alpha.resize(c.before);
        test::ScopedSkillRecorder scope(r.rec);
        vfx_skill_ice_storm(r.batch, r.alpha, r.map, kWizOrigin, 3.0f, kWizEye, 1.0f, 0.5f, 1.0f);
        ASSERT_EQ(r.alpha.size(), c.after);
        if (c.after > c.before) {
            const VfxInstance& puff = r.alpha[c.before];
            EXPECT_EQ(puff.params.x, 20.0f);
            EXPECT_NEAR(puff.color.a, 0.52f, 1e-6f);
        }
    }
    WizRun early;
    test::ScopedSkillRecorder scope(early.rec);
    vfx_skill_ice_storm(early.batch, early.alpha, early.map, kWizOrigin, 3.0f, kWizEye, 1.0f, 0.1f, 1.0f);
    EXPECT_EQ(early.rec.count("snowflake"), 0u);
    EXPECT_TRUE(early.alpha.empty());
    EXPECT_GT(early.rec.count("ice_cluster"), 0u);
}

TEST(WizardTwister, RunWeaveAndSpin) {
    const glm::vec3 F(std::sin(kWizYaw), 0.0f, std::cos(kWizYaw));
    const glm::vec3 sd(std::cos(kWizYaw), 0.0f, -std::sin(kWizYaw));
    const glm::vec3 d20 = glm::normalize(glm::vec3(-3.0f, 0.0f, 4.0f));
    // The weave at p = 1 is 0.28 sin(2.6 pi) = 0.266296; the run ends where the weave is taken off.
    const float weave1 = 0.26629582f;
    struct Case { const char* what; glm::vec3 target; float p; glm::vec3 run; float off_side; };
    const Case cases[] = {{"0.4 away", kWizOrigin + glm::vec3(0.4f, 0, 0), 1.0f, 5.8f * F, -weave1},
                          {"same point", kWizOrigin, 1.0f, 5.8f * F, -weave1},
                          {"20 away", kWizOrigin + 20.0f * d20, 1.0f, 7.2f * d20, -weave1},
                          {"3 away", kWizOrigin + 3.0f * d20, 1.0f, 4.8f * d20, -weave1},
                          {"straight above", kWizOrigin + glm::vec3(0, 5, 0), 1.0f, 5.0f * F, -weave1},
                          {"halfway", kWizOrigin + 20.0f * d20, 0.5f, 3.6f * d20, 0.22652476f},
                          {"start", kWizOrigin + 20.0f * d20, 0.0f, glm::vec3(0.0f), 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::vec3 C = twister_centre(kWizOrigin, c.target, kWizYaw, c.p);
        wiz_expect_vec(C, kWizOrigin + c.run + c.off_side * sd);
        WizRun r;
        test::ScopedSkillRecorder scope(r.rec);
        TwisterPose pose;
        const float t = 1.3f;
        vfx_skill_twister(pose, r.batch, r.alpha, r.map, kWizOrigin, c.target, kWizYaw, kWizEye, t, c.p, 1.0f);
        wiz_expect_vec(pose.point, {C.x, r.h0 + 0.02f, C.z});
        const float theta = kWizYaw + 8.4f * t;
        EXPECT_NEAR(pose.spin.x, 0.0f, 1e-7f);
        EXPECT_NEAR(pose.spin.y, std::sin(theta / 2), 1e-5f);
        EXPECT_NEAR(pose.spin.z, 0.0f, 1e-7f);
        EXPECT_NEAR(pose.spin.w, std::cos(theta / 2), 1e-5f);
        EXPECT_EQ(r.rec.count("twister_tornado"), 1u);
        EXPECT_EQ(r.rec.count("ribbon"), 8u + 4u);
        EXPECT_EQ(r.rec.count("faceted_rock"), 18u);
        EXPECT_EQ(r.rec.count("leaf"), 14u);
        EXPECT_TRUE(r.alpha.empty());
    }
}

}  // namespace
}  // namespace zo
