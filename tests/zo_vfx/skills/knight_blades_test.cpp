#include "zo_vfx/skills/classes/dark_knight/slash_and_blow.h"

#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/skills/skill_recorder.h"
#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

constexpr float kKnightTestPi = 3.14159265358979f;

// One recorded emitter call: the batch, both instance lists and every primitive call.
struct KnightRun {
    VfxBatch batch;
    std::vector<VfxInstance> alpha;
    std::vector<WorldFireIn> fire;
    test::SkillRecorder rec;

    template <typename F>
    KnightRun& run(F&& emit) {
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        emit(*this);
        return *this;
    }
};

// --- spinning slashes -------------------------------------------------------------------------

constexpr glm::vec3 kSpinAt(80.0f, 1.03f, 90.0f);
constexpr glm::vec3 kSpinEye(80.0f, 9.0f, 80.0f);

KnightRun knight_spin(bool cyclone, float fade, size_t alpha_prefill = 0, float spin = 0.7f) {
    const OxMap map = test::flat_map(1.0f);
    KnightRun r;
    r.alpha.resize(alpha_prefill);
    r.run([&](KnightRun& k) {
        vfx_skill_spin_slash(k.batch, k.alpha, map, kSpinAt, spin, 1.2f, kSpinEye, 3.0f, 0.4f, fade, cyclone);
    });
    return r;
}

TEST(KnightSpinSlash, EachVariantDrawsItsShapes) {
    struct Case { bool cyclone; size_t arcs, lightning, ribbons, sparks, glints, puffs; };
    const Case cases[] = {{true, 4, 2, 4, 78, 0, 8}, {false, 8, 2, 4, 96, 20, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cyclone ? "Cyclone" : "TwistingSlash");
        const KnightRun r = knight_spin(c.cyclone, 0.8f);
        EXPECT_EQ(r.rec.count("contrast_bed"), 1u);
        EXPECT_EQ(r.rec.count("blade_arc"), c.arcs);
        EXPECT_EQ(r.rec.count("lightning_tendrils"), c.lightning);
        EXPECT_EQ(r.rec.count("ribbon"), c.ribbons);
        EXPECT_EQ(r.rec.count("spark_streak"), c.sparks);
        EXPECT_EQ(r.rec.count("quad"), c.glints);
        ASSERT_EQ(r.alpha.size(), c.puffs);
        for (const VfxInstance& puff : r.alpha) {
            EXPECT_EQ(puff.params.x, 20.0f);
            EXPECT_NEAR(puff.color.w, (c.cyclone ? 0.3f : 0.34f) * 0.8f, 1e-6f);
        }
        for (const test::PrimCall* arc : r.rec.all("blade_arc")) EXPECT_EQ(arc->layer, test::RecLayer::Both);
    }
}

TEST(KnightSpinSlash, TwistingLightningRunsBesideBladesZeroAndTwo) {
    const float spin = 0.7f, s = 1.2f;
    const KnightRun r = knight_spin(false, 1.0f, 0, spin);
    const auto bolts = r.rec.all("lightning_tendrils");
    ASSERT_EQ(bolts.size(), 2u);
    for (size_t n = 0; n < 2; ++n) {
        const float a = spin + float(2 * n) * kKnightTestPi / 2.0f;  // blades 0 and 2
        EXPECT_NEAR(bolts[n]->p0.x, kSpinAt.x + 1.18f * s * std::sin(a - 1.25f), 1e-4f);
        EXPECT_NEAR(bolts[n]->p0.z, kSpinAt.z + 1.18f * s * std::cos(a - 1.25f), 1e-4f);
        EXPECT_NEAR(bolts[n]->nums[4], 2.4f * float(2 * n) + 0.6f, 1e-5f);  // seed 2.4 i + 0.6
    }
    // Glints sit on sparks 0, 5, ... 95; the gold ones on every tenth.
    const auto glints = r.rec.all("quad");
    ASSERT_EQ(glints.size(), 20u);
    EXPECT_NEAR(glints[0]->colour.x, 2.28f, 1e-6f);
    EXPECT_NEAR(glints[1]->colour.x, 1.24f, 1e-6f);
}

TEST(KnightSpinSlash, FadeAtTheThresholdDrawsNothing) {
    const KnightRun r = knight_spin(true, 0.005f);
    EXPECT_TRUE(r.rec.calls.empty());
    EXPECT_TRUE(r.alpha.empty());
    EXPECT_FALSE(knight_spin(true, 0.0051f).rec.calls.empty());
}

TEST(KnightSpinSlash, AFullAlphaListGetsNoPuffAndTheRestIsUnchanged) {
    for (bool cyclone : {true, false}) {
        const KnightRun empty = knight_spin(cyclone, 1.0f);
        const KnightRun full = knight_spin(cyclone, 1.0f, 4095);
        EXPECT_EQ(full.alpha.size(), 4095u);
        ASSERT_EQ(full.rec.calls.size(), empty.rec.calls.size());
        for (size_t i = 0; i < full.rec.calls.size(); ++i) {
            EXPECT_EQ(full.rec.calls[i].prim, empty.rec.calls[i].prim);
            EXPECT_EQ(full.rec.calls[i].p0, empty.rec.calls[i].p0);
        }
        EXPECT_EQ(knight_spin(cyclone, 1.0f, 4094).alpha.size(), 4095u);  // one more fits, no further
    }
}

// --- thrusts ----------------------------------------------------------------------------------

constexpr glm::vec3 kThrustAt(100.0f, 1.03f, 100.0f);
constexpr glm::vec3 kThrustEye(96.0f, 7.0f, 94.0f);

KnightRun knight_thrust(const OxMap& map, glm::vec3 origin, glm::vec3 target, float yaw, float p, bool impale,
                        size_t alpha_prefill = 0) {
    KnightRun r;
    r.alpha.resize(alpha_prefill);
    r.run([&](KnightRun& k) {
        vfx_skill_thrust(k.batch, k.alpha, k.fire, map, origin, target, yaw, kThrustEye, 2.0f, p, impale);
    });
    return r;
}

TEST(KnightThrust, ReachFollowsTheTargetWithinItsClamp) {
    const OxMap map = test::flat_map(1.0f);
    const float yaw = 0.9f;
    const glm::vec3 fwd(std::sin(yaw), 0.0f, std::cos(yaw));
    struct Case { const char* what; glm::vec3 target; glm::vec3 dir; float reach; };
    const Case cases[] = {
        {"at the feet", kThrustAt + glm::vec3(0.1f, 0.0f, -0.1f), fwd, 2.2f},
        {"nine away", kThrustAt + glm::vec3(0.0f, 0.0f, -9.0f), {0.0f, 0.0f, -1.0f}, 5.2f},
        {"three away", kThrustAt + glm::vec3(3.0f, 0.0f, 0.0f), {1.0f, 0.0f, 0.0f}, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KnightRun r = knight_thrust(map, kThrustAt, c.target, yaw, 0.5f, false);
        const auto rings = r.rec.all("mach_vapor_cone");
        ASSERT_EQ(rings.size(), 2u);
        const glm::vec3 Q = rings[1]->p0;  // the second shock ring sits on the strike point
        EXPECT_NEAR(Q.x, kThrustAt.x + c.reach * c.dir.x, 1e-4f);
        EXPECT_NEAR(Q.z, kThrustAt.z + c.reach * c.dir.z, 1e-4f);
        EXPECT_NEAR(Q.y, 1.0f + 1.08f, 1e-5f);
        EXPECT_NEAR(glm::length(rings[1]->p1 - c.dir), 0.0f, 1e-5f);
    }
}

TEST(KnightThrust, BladeGrowsToItsFullLengthAndTheHelixStaysWithinItsClamp) {
    const OxMap map = test::flat_map(1.0f);
    const glm::vec3 near_target = kThrustAt;  // reach 2.2
    const glm::vec3 far_target = kThrustAt + glm::vec3(0.0f, 0.0f, 8.0f);  // reach 5.2
    struct Case { const char* what; glm::vec3 target; float p; bool impale; float blade; float helix; };
    // blade = (0.48 + 0.52 min(2.6 p, 1)) (L + 2.25 or 1.95); helix = clamp(blade, 2.4, 7)
    const Case cases[] = {
        {"first frame, short", near_target, 0.001f, false, 2.1420164f, 2.4f},
        {"full length, short", near_target, 0.5f, false, 4.45f, 4.45f},
        {"full length, long", far_target, 0.5f, false, 7.45f, 7.0f},
        {"impale, long", far_target, 1.0f / 2.6f, true, 7.15f, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KnightRun r = knight_thrust(map, kThrustAt, c.target, 0.0f, c.p, c.impale);
        const auto sheath = r.rec.all("arrow_sheath");
        ASSERT_EQ(sheath.size(), 1u);
        const glm::vec3 H = sheath[0]->p0, T = sheath[0]->p1;
        EXPECT_NEAR(H.y, kThrustAt.y + (c.impale ? 1.16f : 1.1f), 1e-5f);
        EXPECT_NEAR(glm::length(T - H), c.blade, 2e-4f);
        const glm::vec3 D = glm::normalize(T - H);
        size_t strands = 0;
        for (const test::PrimCall* rib : r.rec.all("ribbon")) {
            if (rib->points != 64) continue;
            ++strands;
            // The strand ends 0.008 off the axis at H + helix D.
            EXPECT_NEAR(glm::length(rib->p1 - (H + c.helix * D)), 0.008f, 2e-4f);
        }
        EXPECT_EQ(strands, 4u);
    }
}

TEST(KnightThrust, StreamersStayAboveTheGroundBeforeTheHiltBlend) {
    // Ground rising steeply behind the caster makes the lift matter; the sloped map must hold too.
    const OxMap ridge = test::shaped_map([](int, int y) { return y < 100 ? 0.7f * float(100 - y) : 0.0f; });
    const OxMap sloped = test::vfx_sloped_map();
    struct Case { const char* what; const OxMap* map; glm::vec3 origin; float yaw; bool impale; bool must_lift; };
    const Case cases[] = {
        {"sloped, death stab", &sloped, {100.0f, test::vfx_sloped_height(100, 100) + 0.03f, 100.0f}, kKnightTestPi, false, false},
        {"sloped, impale", &sloped, {100.0f, test::vfx_sloped_height(100, 100) + 0.03f, 100.0f}, kKnightTestPi, true, false},
        {"ridge, death stab", &ridge, {100.0f, 0.03f, 100.5f}, 0.0f, false, true},
        {"ridge, impale", &ridge, {100.0f, 0.03f, 100.5f}, 0.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KnightRun r = knight_thrust(*c.map, c.origin, c.origin + glm::vec3(0.0f, 0.0f, 0.1f), c.yaw, 0.3f, c.impale);
        const glm::vec3 H = r.rec.all("arrow_sheath").at(0)->p0;
        const float blend = c.impale ? 0.4f : 0.45f;
        const size_t points = c.impale ? 20 : 26;
        size_t streamers = 0, lifted = 0;
        for (const test::PrimCall* rib : r.rec.all("ribbon")) {
            if (rib->points != points) continue;
            ++streamers;
            for (size_t k = 0; k < points; ++k) {
                const float u = float(k) / float(points - 1), m = blend * u * u;
                const glm::vec3 p0 = (rib->path[k] - m * H) / (1.0f - m);  // undo the blend
                const float floor = ox_map_height_at(*c.map, p0.x, p0.z) + 0.18f;
                EXPECT_GE(p0.y, floor - 2e-3f) << "point " << k;
                lifted += std::fabs(p0.y - floor) < 2e-3f;
            }
        }
        EXPECT_EQ(streamers, c.impale ? 8u : 10u);
        if (c.must_lift) {
            EXPECT_GT(lifted, 0u);
        }
    }
}

TEST(KnightThrust, TheFlagAlonePicksTheVariant) {
    const OxMap map = test::flat_map(1.0f);
    const glm::vec3 target = kThrustAt + glm::vec3(2.0f, 0.0f, 3.0f);
    const KnightRun stab = knight_thrust(map, kThrustAt, target, 0.3f, 0.4f, false);
    const KnightRun impale = knight_thrust(map, kThrustAt, target, 0.3f, 0.4f, true);
    EXPECT_EQ(stab.rec.all("lance_cone").at(0)->nums[3], 6.0f);
    EXPECT_EQ(impale.rec.all("lance_cone").at(0)->nums[3], 7.0f);
    EXPECT_EQ(stab.rec.count("lightning_tendrils"), 4u);
    EXPECT_EQ(stab.rec.count("fire_breath"), 0u);
    EXPECT_EQ(stab.rec.count("spark_streak"), 38u + 76u);
    EXPECT_EQ(stab.rec.count("faceted_crystal"), 10u);
    EXPECT_EQ(impale.rec.count("lightning_tendrils"), 0u);
    EXPECT_EQ(impale.rec.count("fire_breath"), 1u);
    EXPECT_EQ(impale.rec.count("spark_streak"), 78u);
    EXPECT_EQ(impale.rec.count("faceted_crystal"), 10u);
    ASSERT_EQ(stab.alpha.size(), 1u);
    ASSERT_EQ(impale.alpha.size(), 1u);
    EXPECT_NEAR(stab.alpha[0].color.x, 0.42f, 1e-6f);
    EXPECT_NEAR(impale.alpha[0].color.x, 0.64f, 1e-6f);
    // Ends of the timeline draw nothing; a full alpha list only loses the puff.
    EXPECT_TRUE(knight_thrust(map, kThrustAt, target, 0.3f, 0.0f, false).rec.calls.empty());
    EXPECT_TRUE(knight_thrust(map, kThrustAt, target, 0.3f, 1.0f, true).rec.calls.empty());
    const KnightRun full = knight_thrust(map, kThrustAt, target, 0.3f, 0.4f, false, 4095);
    EXPECT_EQ(full.alpha.size(), 4095u);
    EXPECT_EQ(full.rec.calls.size(), stab.rec.calls.size());
}

// --- crescent moon slash and blood storm ------------------------------------------------------

TEST(KnightBloodStorm, DrawsItsShapesAndClampsItsRadius) {
    const OxMap map = test::flat_map(2.0f);
    const glm::vec3 at(70.0f, 2.03f, 70.0f), eye(70.0f, 10.0f, 60.0f);
    struct Case { float radius; float p; float rho; };
    // From p = 1/1.45 on, the storm has its full radius clamp(R, 3, 4.2); the bed is 1.06 of it.
    const Case cases[] = {{2.0f, 0.8f, 3.0f}, {5.0f, 0.8f, 4.2f}, {3.5f, 0.7f, 3.5f}, {3.5f, 0.0001f + 1.0f / 1.45f, 3.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        KnightRun r;
        r.run([&](KnightRun& k) { vfx_skill_blood_storm(k.batch, k.alpha, map, at, 0.4f, c.radius, eye, 1.5f, c.p); });
        EXPECT_NEAR(r.rec.all("contrast_bed").at(0)->nums[0], 1.06f * c.rho, 1e-4f);
        EXPECT_EQ(r.rec.count("blade_arc"), 6u);
        EXPECT_EQ(r.rec.count("arrow_sheath"), 6u);
        EXPECT_EQ(r.rec.count("ribbon"), 6u);
        EXPECT_EQ(r.rec.count("lightning_tendrils"), 8u);
        EXPECT_EQ(r.rec.count("spark_streak"), 96u);
        EXPECT_EQ(r.rec.count("quad"), 20u);
        EXPECT_EQ(r.alpha.size(), 14u);
    }
    // A list that reaches the limit during the puff loop takes no more.
    KnightRun r;
    r.alpha.resize(4090);
    r.run([&](KnightRun& k) { vfx_skill_blood_storm(k.batch, k.alpha, map, at, 0.4f, 3.5f, eye, 1.5f, 0.5f); });
    EXPECT_EQ(r.alpha.size(), 4095u);
}

TEST(KnightCrescentMoonSlash, FliesOutAndRestsAtItsReach) {
    const OxMap map = test::flat_map(1.0f);
    const glm::vec3 at(50.0f, 1.03f, 50.0f), eye(50.0f, 9.0f, 40.0f);
    struct Case { const char* what; glm::vec3 target; float p; float centre; };
    // The crescent centre C runs from 0.65 to 0.65 + L; the arc is drawn at C - 0.95 D.
    const Case cases[] = {
        {"start", at + glm::vec3(0.0f, 0.0f, 4.0f), 0.01f, 0.65f + 4.0f * 1.45f * 0.01f - 0.95f},
        {"arrived", at + glm::vec3(0.0f, 0.0f, 4.0f), 1.0f / 1.45f, 0.65f + 4.0f - 0.95f},
        {"resting", at + glm::vec3(0.0f, 0.0f, 4.0f), 0.9f, 0.65f + 4.0f - 0.95f},
        {"far target", at + glm::vec3(0.0f, 0.0f, 9.0f), 0.9f, 0.65f + 5.2f - 0.95f},
        {"target at the feet", at, 0.9f, 0.65f + 2.6f - 0.95f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KnightRun r;
        r.run([&](KnightRun& k) {
            vfx_skill_crescent_moon_slash(k.batch, k.alpha, map, at, c.target, 0.0f, eye, 1.0f, c.p);
        });
        const auto arcs = r.rec.all("blade_arc");
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_NEAR(arcs[0]->p0.z - at.z, c.centre, 1e-4f);
        EXPECT_NEAR(arcs[0]->p0.x, at.x, 1e-5f);
        EXPECT_EQ(r.rec.count("ribbon"), 2u);
        EXPECT_EQ(r.rec.count("spark_streak"), 24u);
        EXPECT_EQ(r.alpha.size(), 1u);
    }
}

// --- rageful blow and strike of destruction ---------------------------------------------------

KnightRun knight_rageful(float p, size_t alpha_prefill = 0, float radius = 3.2f) {
    const OxMap map = test::flat_map(1.0f);
    KnightRun r;
    r.alpha.resize(alpha_prefill);
    r.run([&](KnightRun& k) {
        vfx_skill_rageful_blow(k.batch, k.alpha, k.fire, map, {90.0f, 1.03f, 90.0f}, 0.6f, radius, 2.0f, p);
    });
    return r;
}

TEST(KnightRagefulBlow, SlamThenEruption) {
    const KnightRun slam = knight_rageful(0.03f);
    ASSERT_EQ(slam.rec.calls.size(), 1u);
    EXPECT_EQ(slam.rec.calls[0].prim, "blade_arc");
    EXPECT_TRUE(slam.alpha.empty());

    const KnightRun mid = knight_rageful(0.5f);
    EXPECT_EQ(mid.rec.count("blade_arc"), 0u);  // the slam is over
    EXPECT_EQ(mid.rec.count("faceted_rock"), 34u);
    const auto cluster = mid.rec.all("fire_cluster");
    ASSERT_EQ(cluster.size(), 1u);
    EXPECT_EQ(cluster[0]->points, 23u);  // the first 12 and the even ones from 12 to 32
    EXPECT_EQ(mid.rec.count("spark_streak"), 28u);
    // q = 0.44 / 0.94; R = (0.48 + 0.56 q^0.38) * 3.2
    EXPECT_NEAR(mid.rec.all("scorched_crater").at(0)->nums[0], 2.8789549f, 1e-4f);
    EXPECT_EQ(mid.alpha.size(), 6u);
    EXPECT_NEAR(knight_rageful(0.5f, 0, 1.0f).rec.all("scorched_crater").at(0)->nums[0], 2.6990202f, 1e-4f);
    EXPECT_EQ(knight_rageful(0.5f, 4092).alpha.size(), 4095u);
    EXPECT_EQ(knight_rageful(0.5f, 4095).alpha.size(), 4095u);
}

TEST(KnightStrikeOfDestruction, CleaveEndsAndANearTargetShattersAtTheOrigin) {
    const OxMap map = test::flat_map(1.0f);
    const glm::vec3 O(60.0f, 1.03f, 60.0f), eye(60.0f, 9.0f, 50.0f);
    const auto strike = [&](glm::vec3 target, float p) {
        KnightRun r;
        r.run([&](KnightRun& k) {
            vfx_skill_strike_of_destruction(k.batch, k.alpha, map, O, target, 0.2f, 3.0f, eye, 1.0f, p);
        });
        return r;
    };
    const glm::vec3 far(64.0f, 1.03f, 63.0f);
    const KnightRun cleaving = strike(far, 0.5f);
    EXPECT_EQ(cleaving.rec.count("blade_arc"), 2u);
    EXPECT_EQ(cleaving.rec.count("arrow_sheath"), 1u);
    EXPECT_EQ(cleaving.rec.count("lightning_tendrils"), 3u);
    EXPECT_EQ(cleaving.rec.count("ice_cluster"), 20u);
    EXPECT_EQ(cleaving.alpha.size(), 16u);
    const KnightRun done = strike(far, 0.72f);
    EXPECT_EQ(done.rec.count("blade_arc"), 0u);
    EXPECT_EQ(done.rec.count("arrow_sheath"), 0u);
    EXPECT_EQ(done.rec.count("lightning_tendrils"), 0u);
    EXPECT_EQ(done.rec.count("quad"), 34u);  // the shatter's glints only
    EXPECT_NEAR(done.rec.all("frost_sheet").at(0)->p0.x, far.x, 1e-5f);
    const KnightRun near = strike(O + glm::vec3(0.4f, 0.0f, 0.0f), 0.5f);
    const glm::vec3 sheet = near.rec.all("frost_sheet").at(0)->p0;
    EXPECT_FLOAT_EQ(sheet.x, O.x);
    EXPECT_FLOAT_EQ(sheet.z, O.z);
    EXPECT_FLOAT_EQ(near.rec.all("ice_cluster").at(0)->p0.x, O.x);
}

// --- blade knight combo -----------------------------------------------------------------------

TEST(KnightBladeCombo, CrowdScale) {
    struct Case { uint64_t n; float hero; };
    const Case cases[] = {{0, 1.0f}, {1, 1.0f}, {2, 0.6689660f}, {11, 0.2488813f}, {12, 0.24f}, {uint64_t(1) << 63, 0.24f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_NEAR(blade_combo_crowd_scale(c.n, true), c.hero, 1e-5f);
        EXPECT_NEAR(blade_combo_crowd_scale(c.n, false), 0.42f * c.hero, 1e-5f);
    }
}

constexpr glm::vec3 kComboAt(120.0f, 1.0f, 110.0f);
constexpr glm::vec3 kComboEye(120.0f, 10.0f, 100.0f);

KnightRun knight_combo(float p, bool hero, uint64_t n, VfxBatch start = {}) {
    const OxMap map = test::flat_map(1.0f);
    KnightRun r;
    r.batch = std::move(start);
    r.run([&](KnightRun& k) {
        vfx_skill_blade_knight_combo(k.batch, k.alpha, map, kComboAt, kComboEye, 2.0f, p, hero ? 1 : 0, n);
    });
    return r;
}

TEST(KnightBladeCombo, RemoteAndCrowdedCastsKeepTheReducedSet) {
    struct Case { const char* what; bool hero; uint64_t n; };
    const Case cases[] = {{"remote", false, 1}, {"three combos", true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KnightRun r = knight_combo(0.1f, c.hero, c.n);
        EXPECT_EQ(r.rec.count("blade_arc"), 3u);
        EXPECT_EQ(r.rec.count("lightning_tendrils"), 4u);
        EXPECT_EQ(r.rec.count("ribbon"), 0u);
        EXPECT_EQ(r.rec.count("magma_extrusion"), 0u);
        EXPECT_EQ(r.rec.count("spark_streak"), 18u);
        EXPECT_EQ(r.rec.count("quad"), 0u);
        EXPECT_EQ(r.alpha.size(), 4u);
        EXPECT_TRUE(r.batch.veil.vertices.empty());  // no dome
        EXPECT_TRUE(r.batch.add.vertices.empty());
    }
    const KnightRun full = knight_combo(0.5f, true, 1);
    EXPECT_EQ(full.rec.count("blade_arc"), 6u);
    EXPECT_EQ(full.rec.count("lightning_tendrils"), 9u + 5u);
    EXPECT_EQ(full.rec.count("ribbon"), 4u);
    EXPECT_EQ(full.rec.count("magma_extrusion"), 1u);
    EXPECT_EQ(full.rec.count("spark_streak"), 64u);
    EXPECT_EQ(full.rec.count("quad"), 16u);
    EXPECT_EQ(full.alpha.size(), 10u);
}

TEST(KnightBladeCombo, TheHerosOpeningBurstWritesDomeAndFlash) {
    struct Case { const char* what; float p; uint64_t n; bool burst; };
    // b = clamp(1 - 4.2 p, 0, 1)^1.5 s must exceed 0.01: p below about 0.227 for n = 1.
    const Case cases[] = {{"early", 0.1f, 1, true},   {"two combos", 0.1f, 2, true}, {"late", 0.22f, 1, true},
                          {"too late", 0.23f, 1, false}, {"spent", 0.3f, 1, false}, {"three combos", 0.05f, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KnightRun r = knight_combo(c.p, true, c.n);
        EXPECT_EQ(r.batch.veil.vertices.size(), c.burst ? 363u : 0u);
        EXPECT_EQ(r.batch.veil.indices.size(), c.burst ? 1920u : 0u);
        EXPECT_EQ(r.batch.add.vertices.size(), c.burst ? 363u + 169u : 0u);
        EXPECT_EQ(r.batch.add.indices.size(), c.burst ? 1920u + 864u : 0u);
        for (const VfxLayer* l : {&r.batch.veil, &r.batch.add}) EXPECT_EQ(l->velocities.size(), l->vertices.size());
    }
    // The dome's crown and the flash's corners, from the formulas at p = 0.1.
    const KnightRun r = knight_combo(0.1f, true, 1);
    const float x = 1.0f - std::pow(1.0f - 0.1f / 0.84f, 2.25f);
    const float Rb = 0.95f + 1.55f * x, Hb = 1.35f + 0.55f * x;
    EXPECT_NEAR(r.batch.veil.vertices[0].pos_ws.x, kComboAt.x + Rb, 1e-4f);
    EXPECT_NEAR(r.batch.veil.vertices[362].pos_ws.y, 1.04f + Hb, 1e-4f);
    EXPECT_NEAR(r.batch.add.vertices[362].pos_ws.y, 1.04f + 0.56f * Hb, 1e-4f);
    EXPECT_EQ(r.batch.veil.vertices[0].sub_mode, 22u);
    EXPECT_EQ(r.batch.veil.vertices[0].uv_params.w, 1.0f);
    const VfxVertex& corner = r.batch.add.vertices[363];
    EXPECT_NEAR(corner.pos_ws.x, kComboAt.x - 1.08f * Rb, 1e-4f);
    EXPECT_NEAR(corner.pos_ws.y, 1.045f, 1e-5f);
    EXPECT_EQ(corner.uv_params.w, 2.0f);
    EXPECT_NEAR(corner.color_primary.w, 0.36f * std::pow(1.0f - 0.42f, 1.5f), 1e-5f);
}

TEST(KnightBladeCombo, TheFlashSurvivesAVeilTooFullForTheDome) {
    VfxBatch start;
    start.veil = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 300, 0);
    start.add = test::vfx_prefilled_layer(1000, 3000);
    const KnightRun r = knight_combo(0.1f, true, 1, std::move(start));
    EXPECT_EQ(r.batch.veil.vertices.size(), kVfxLayerMaxVertices - 300);
    ASSERT_EQ(r.batch.add.vertices.size(), 1000u + 169u);
    ASSERT_EQ(r.batch.add.indices.size(), 3000u + 864u);
    EXPECT_EQ(r.batch.add.velocities.size(), r.batch.add.vertices.size());
    test::expect_vfx_layer_sound(r.batch.add, 1000, 3000);  // counted from the layer's first new vertex
}

TEST(KnightBladeCombo, RingRadiusAtFullExpansion) {
    // From p = 0.84 on, R1 = 7.85 for the hero and 5.65 for another player; the bed is 1.02 R1.
    for (float p : {0.84f, 0.9f}) {
        EXPECT_NEAR(knight_combo(p, true, 1).rec.all("contrast_bed").at(0)->nums[0], 1.02f * 7.85f, 1e-4f);
        EXPECT_NEAR(knight_combo(p, false, 1).rec.all("contrast_bed").at(0)->nums[0], 1.02f * 5.65f, 1e-4f);
    }
    EXPECT_NEAR(knight_combo(0.9f, true, 1).rec.all("scorched_crater").at(0)->nums[0], 5.8f, 1e-5f);
    EXPECT_NEAR(knight_combo(0.9f, false, 1).rec.all("scorched_crater").at(0)->nums[0], 3.9f, 1e-5f);
}

}  // namespace
}  // namespace zo
