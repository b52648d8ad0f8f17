#include "zo_vfx/skills/weapons/basic_strikes.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/skills/skill_layer_room.h"
#include "tests/zo_vfx/skills/skill_recorder.h"
#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

using test::RecLayer;

struct StrikeRun {
    VfxBatch batch;
    std::vector<WorldFireIn> fire;
    test::SkillRecorder rec;
};

void strike(StrikeRun& run, std::string_view name, float p, glm::vec3 target = {104, 0, 100}, float yaw = 0.0f,
            const OxMap& map = test::flat_map(1.0f)) {
    run.rec = {&run.batch, {}};
    test::ScopedSkillRecorder scope(run.rec);
    vfx_skill_weapon_strike(run.batch, run.fire, map, name, {100, 1.03f, 100}, target, yaw, {95, 8, 95}, 3.0f, p);
}

TEST(GuardShield, WallArcsRibbonsAndSparks) {
    VfxBatch batch;
    test::SkillRecorder rec{&batch, {}};
    const OxMap map = test::flat_map(2.0f);
    {
        test::ScopedSkillRecorder scope(rec);
        vfx_skill_defense(batch, map, {30, 2, 30}, 0.0f, {30, 8, 20}, 1.0f, 0.005f);
        EXPECT_TRUE(rec.calls.empty());
        vfx_skill_defense(batch, map, {30, 2, 30}, 0.0f, {30, 8, 20}, 1.0f, 1.0f);
    }
    ASSERT_FALSE(rec.calls.empty());
    const test::PrimCall& wall = rec.calls.front();
    EXPECT_EQ(wall.prim, "dome_arc");
    EXPECT_EQ(wall.layer, RecLayer::Both);
    EXPECT_FLOAT_EQ(wall.colour.a, 0.98f);
    EXPECT_NEAR(wall.p0.y, 3.08f, 1e-5f);
    EXPECT_EQ(rec.count("blade_arc"), 2u);
    EXPECT_EQ(rec.count("ribbon"), 2u);
    auto sparks = rec.all("spark_streak");
    ASSERT_EQ(sparks.size(), 26u);
    EXPECT_EQ(rec.count("quad"), 7u);
    // Spark 0: u1 = -0.82, so it leans to the -side (side of yaw 0 is +x).
    EXPECT_LT(sparks[0]->p1.x, 0.0f);
    for (const auto* q : rec.all("quad")) EXPECT_EQ(q->layer, RecLayer::Add);
}

TEST(BasicShot, OrbTravelsBetweenTheRaisedPoints) {
    VfxBatch batch;
    test::SkillRecorder rec{&batch, {}};
    const OxMap map = test::flat_map(2.0f);
    test::ScopedSkillRecorder scope(rec);
    vfx_skill_basic_shot(batch, map, {10, 2.03f, 20}, {14, 2.03f, 26}, 1.0f, 0.0f);
    vfx_skill_basic_shot(batch, map, {10, 2.03f, 20}, {14, 2.03f, 26}, 1.0f, 1.0f);
    EXPECT_TRUE(rec.calls.empty());
    vfx_skill_basic_shot(batch, map, {10, 2.03f, 20}, {14, 2.03f, 26}, 1.0f, 0.5f);
    ASSERT_EQ(rec.calls.size(), 1u);
    const test::PrimCall& orb = rec.calls[0];
    EXPECT_EQ(orb.prim, "elemental_sphere");
    EXPECT_EQ(orb.layer, RecLayer::Both);
    EXPECT_FLOAT_EQ(orb.nums[0], 0.22f);
    // Midway between (10, 3.15, 20) and (14, 2.85, 26).
    EXPECT_NEAR(orb.p0.x, 12.0f, 1e-5f);
    EXPECT_NEAR(orb.p0.y, 3.0f, 1e-5f);
    EXPECT_NEAR(orb.p0.z, 23.0f, 1e-5f);
    EXPECT_NEAR(orb.colour.a, 0.92f, 1e-6f);
}

TEST(WeaponStrike, ThrustAndSlashVariants) {
    StrikeRun run;
    strike(run, "Lunge", 0.3f);
    EXPECT_EQ(run.rec.count("ribbon"), 4u);
    EXPECT_EQ(run.rec.count("lance_cone"), 1u);
    EXPECT_EQ(run.rec.count("mach_vapor_cone"), 1u);
    EXPECT_EQ(run.rec.count("blade_arc"), 2u);
    EXPECT_EQ(run.rec.count("spark_streak"), 72u);
    EXPECT_EQ(run.rec.count("fire_along_path"), 0u);

    // At p = 0.05 the envelope is 8.5 x 0.05 = 0.425.
    struct Case { const char* name; float strength; float seed; };
    const Case cases[] = {{"Slash", 0.96f, 0.71f}, {"slash", 0.96f, 0.71f}, {"X", 0.96f, 0.71f},
                          {"FallingSlash", 0.96f, 0.17f}, {"Uppercut", 0.78f, 0.43f}, {"", 0.96f, 0.71f},
                          {"Lunge ", 0.96f, 0.71f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        strike(run, c.name, 0.05f);
        EXPECT_EQ(run.rec.count("blade_arc"), 2u);
        auto ribbons = run.rec.all("ribbon");
        ASSERT_EQ(ribbons.size(), 1u);
        EXPECT_EQ(ribbons[0]->points, 18u);
        EXPECT_EQ(ribbons[0]->layer, RecLayer::Add);
        auto fire = run.rec.all("fire_along_path");
        ASSERT_EQ(fire.size(), 1u);
        EXPECT_EQ(fire[0]->points, 18u);
        EXPECT_NEAR(fire[0]->nums[1], c.strength * 0.425f, 1e-5f);
        EXPECT_FLOAT_EQ(fire[0]->nums[2], c.seed);
        EXPECT_EQ(run.rec.count("spark_streak"), 92u);
    }
    // Names with bytes beyond a NUL or outside UTF-8 are just other names.
    strike(run, std::string_view("Lunge\0x", 7), 0.3f);
    EXPECT_EQ(run.rec.count("lance_cone"), 0u);
    strike(run, "\xff\xfeLunge", 0.3f);
    EXPECT_EQ(run.rec.count("fire_along_path"), 1u);
}

TEST(WeaponStrike, EnvelopeEnds) {
    StrikeRun run;
    for (float p : {0.0f, 1.0f, 0.0005f, 0.999f, std::nanf("")}) {
        SCOPED_TRACE(p);
        strike(run, "Slash", p);
        EXPECT_TRUE(run.rec.calls.empty());
    }
    strike(run, "Slash", 0.001f);
    EXPECT_FALSE(run.rec.calls.empty());
}

TEST(WeaponStrike, ReachFollowsTheTarget) {
    StrikeRun run;
    const OxMap map = test::shaped_map([](int x, int) { return 0.1f * float(x); });
    struct Case { const char* name; glm::vec3 target; float yaw; glm::vec3 tip_xz; };
    const Case cases[] = {
        // 10 away on +x: reach 2.8, tip 1.15 further.
        {"far", {110, 0, 100}, 0.0f, {103.95f, 0, 100}},
        // 0.1 away: the yaw's forward (+z at yaw 0), reach 1.55.
        {"near", {100.1f, 0, 100}, 0.0f, {100, 0, 102.7f}},
        // 0.3 away on -z (0.04 < 0.09 <= 0.2): the target's direction, reach still 1.55.
        {"close", {100, 0, 99.7f}, 0.0f, {100, 0, 97.3f}},
        // 0.8 away: reach raised to 1.2.
        {"short", {100.8f, 0, 100}, 0.0f, {102.35f, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        strike(run, "Lunge", 0.3f, c.target, c.yaw, map);
        auto cone = run.rec.all("lance_cone");
        ASSERT_EQ(cone.size(), 1u);
        EXPECT_NEAR(cone[0]->p1.x, c.tip_xz.x, 1e-4f);
        EXPECT_NEAR(cone[0]->p1.z, c.tip_xz.z, 1e-4f);
    }
    // The strike point stands 1.02 over the ground under it: the far case's Q is at x = 102.8.
    strike(run, "Lunge", 0.3f, {110, 0, 100}, 0.0f, map);
    EXPECT_NEAR(run.rec.all("lance_cone").at(0)->p1.y, ox_map_height_at(map, 102.8f, 100.0f) + 1.02f, 1e-4f);
}

// With the real primitives, a strike whose additive layer has room for one quad still gets it
// (the sparks' work is skipped only once no quad fits), and a full layer is left as it was.
TEST(WeaponStrike, AnAdditiveLayerNearItsCapTakesWhatStillFits) {
    const OxMap map = test::flat_map();
    const struct {
        const char* label;
        size_t vertices_left, indices_left;
        size_t vertices_added, indices_added;
    } cases[] = {
        {"room for one quad", 4, 6, 4, 6},
        {"five indices short of two quads", 8, 7, 4, 6},
        {"full", 0, 0, 0, 0},
    };
    for (std::string_view name : {"Lunge", "Slash", "Uppercut"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.label);
            VfxBatch batch;
            batch.add = test::vfx_prefilled_layer(kVfxLayerMaxVertices - c.vertices_left,
                                                  kVfxLayerMaxIndices - c.indices_left);
            std::vector<WorldFireIn> fire;
            vfx_skill_weapon_strike(batch, fire, map, name, {100, 0, 100}, {104, 0, 100}, 0.0f, {100, 9, 90}, 2.0f,
                                    0.3f);
            EXPECT_EQ(batch.add.vertices.size(), kVfxLayerMaxVertices - c.vertices_left + c.vertices_added);
            EXPECT_EQ(batch.add.indices.size(), kVfxLayerMaxIndices - c.indices_left + c.indices_added);
            EXPECT_GT(batch.veil.vertices.size(), 100u);
        }
    }
}

// Shapes left out for want of room are exactly those the primitives would have dropped.
TEST(WeaponStrike, SkippedShapesChangeNothing) {
    const OxMap map = test::shaped_map([](int x, int y) { return 0.1f * float((3 * x + 5 * y) % 7); });
    for (std::string_view name : {"Slash", "Lunge", "Uppercut", "FallingSlash"}) {
        SCOPED_TRACE(std::string(name));
        test::expect_skipped_shapes_change_nothing([&](VfxBatch& batch, std::vector<WorldFireIn>& fire) {
            vfx_skill_weapon_strike(batch, fire, map, name, {100.2f, 1.03f, 100.7f}, {103.1f, 0, 101.4f}, 0.3f,
                                    {95, 8, 95}, 3.0f, 0.3f);
        });
    }
}

}  // namespace
}  // namespace zo
