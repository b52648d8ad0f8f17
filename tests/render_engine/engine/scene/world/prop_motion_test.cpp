// Props moved by name and the props' effects: the motion table, trap and fire-spot fires, decals,
// lights and bubbles with their list limits, and fountain mist.
#include "render_engine/engine/scene/world/prop_motion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "zo_vfx/vfx_world_fire.h"

namespace zo {
namespace {

const glm::vec4 kNoTurn{0, 0, 0, 1};

float angle_of(glm::quat q) { return 2.0f * std::acos(std::clamp(std::abs(q.w), 0.0f, 1.0f)); }

TEST(PropMotion, DoorsOpenForTheNearestPlayer) {
    struct Case {
        float n;
        float angle;
        bool moved;
    };
    const auto s = [](float u) { return u * u * (3 - 2 * u); };
    const Case cases[] = {{2.3f, 1.36f, true}, {1.0f, 1.36f, true}, {3.05f, 1.36f * s(0.5f), true},
                          {3.8f, 0.0f, false}, {9.0f, 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const PropTransform p = prop_motion("WoodenCabinDoorB", {1, 2, 3}, kNoTurn, glm::vec3(1), false, c.n, 0.0f);
        EXPECT_EQ(p.moved, c.moved);
        EXPECT_NEAR(angle_of(p.rot), c.angle, 1e-5f);
        EXPECT_EQ(p.pos, glm::vec3(1, 2, 3));
    }
    // The turn is about the world's vertical, after the door's own tilt.
    const float h = std::sqrt(0.5f);
    const PropTransform tilted = prop_motion("WoodenCabinDoorA", {}, {h, 0, 0, h}, glm::vec3(1), false, 0.0f, 0.0f);
    const glm::vec3 up_axis = tilted.rot * glm::vec3(1, 0, 0);
    EXPECT_NEAR(up_axis.x, std::cos(1.36f), 1e-5f);
    EXPECT_NEAR(up_axis.z, -std::sin(1.36f), 1e-5f);
}

TEST(PropMotion, TheLanceIsRetractedForTheLast38PercentOfItsCycle) {
    // At the origin the phase is 0.45 t.
    const auto s = [](float u) { return u * u * (3 - 2 * u); };
    struct Case {
        float phase;
        float reach;
    };
    const Case cases[] = {{0.07f, 1.85f * s(0.5f)}, {0.2f, 1.85f}, {0.48f, 1.85f * (1 - s(0.5f))},
                          {0.63f, 0.0f},            {0.8f, 0.0f},  {0.999f, 0.0f}};
    const float h = std::sqrt(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        // Turned 90 degrees about y: local +z is world +x.
        const PropTransform p = prop_motion("DungeonLanceTrap", {0, 0, 0}, {0, h, 0, h}, glm::vec3(1), false, 99.0f,
                                            c.phase / 0.45f);
        EXPECT_EQ(p.moved, c.reach > 0.0f);
        EXPECT_NEAR(p.pos.x, c.reach, 1e-4f);
        EXPECT_NEAR(p.pos.z, 0.0f, 1e-4f);
    }
}

TEST(PropMotion, TheOtherNamedMotions) {
    const float t = 0.7f;
    const PropTransform boat = prop_motion("MooredRiverBoat", {5, 1, 5}, kNoTurn, glm::vec3(1), false, 99, t);
    EXPECT_TRUE(boat.moved);
    EXPECT_NEAR(boat.pos.y, 1.0f + 0.04f * std::sin(1.4f * t), 1e-6f);
    EXPECT_NEAR(angle_of(boat.rot), 0.025f * std::cos(1.1f * t), 1e-4f);

    const PropTransform gate = prop_motion("CastleSlidingIronGate", {0, 0, 0}, kNoTurn, glm::vec3(1), false, 3.2f, t);
    EXPECT_TRUE(gate.moved);
    EXPECT_NEAR(gate.pos.x, 2.45f, 1e-5f);
    EXPECT_FALSE(prop_motion("CastleSlidingIronGate", {}, kNoTurn, glm::vec3(1), false, 5.6f, t).moved);

    const PropTransform core = prop_motion("ChaosMachineCoreSphere", {}, kNoTurn, glm::vec3(2), false, 99, t);
    EXPECT_NEAR(core.scale.y, 2.0f * (1.0f + 0.08f * std::sin(3.5f * t)), 1e-5f);
    EXPECT_EQ(prop_motion("ChaosMachineCoreSphere", {}, kNoTurn, glm::vec3(2), true, 99, t).scale, glm::vec3(2));
    // 1.5 t past a full turn wraps: 7.5 rad is 7.5 - 2 pi.
    const PropTransform rings = prop_motion("ChaosMachineRotatingRings", {}, kNoTurn, glm::vec3(1), false, 99, 5.0f);
    EXPECT_NEAR(angle_of(rings.rot), 7.5f - 6.28318530718f, 1e-4f);
    EXPECT_EQ(prop_motion("ChaosMachineRotatingRings", {}, kNoTurn, glm::vec3(1), true, 99, 3.0f).rot,
              glm::quat(1, 0, 0, 0));

    for (const char* still : {"TowerSkullTrapPlate", "TowerMeteorTrapPlate", "DungeonFireGeyserTrap", "Unknown"}) {
        SCOPED_TRACE(still);
        const PropTransform p = prop_motion(still, {1, 2, 3}, kNoTurn, glm::vec3(1), false, 0.0f, t);
        EXPECT_FALSE(p.moved);
        EXPECT_EQ(prop_transform_matrix(p)[3], glm::vec4(1, 2, 3, 1));
    }
    // A zero quaternion is no turn.
    EXPECT_EQ(prop_motion("Unknown", {}, glm::vec4(0.0f), glm::vec3(1), false, 0.0f, t).rot, glm::quat(1, 0, 0, 0));
}

TEST(PropEffects, TrapFiresFollowTheirCycles) {
    const glm::vec3 at{10, 2, 10};
    struct Case {
        const char* name;
        uint32_t index;
        float t;
        glm::vec3 pos;
        float size;
        float time_scale;
        uint64_t seed;
    };
    // Index 0: the meteor's phase is 0.35 t, the skull's 0.36 t.
    const float a = 1.0f - 0.1f / 0.32f;
    const Case cases[] = {
        {"TowerMeteorTrapPlate", 0, 0.1f / 0.35f, {10 + 1.35f * a, 2.12f + 6.8f * a, 10 - 0.95f * a}, 0.88f, 1.4f, 1300},
        {"TowerMeteorTrapPlate", 0, 0.44f / 0.35f, {10, 2.08f, 10}, 1.18f * 0.5f, 1.0f, 1300},
        {"TowerSkullTrapPlate", 0, 0.05f / 0.36f, {10, 2.06f, 10}, 0.95f * 0.5f, 1.0f, 700},
        {"DungeonFireGeyserTrap", 0, 0.4f / 0.36f, {10, 2.06f, 10}, 0.95f * (0.06f / 0.14f), 1.0f, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WorldFireIn> got, want;
        emit_trap_fire(got, c.name, at, c.index, c.t);
        push_world_fire(want, c.pos, c.size, at.y, c.time_scale * c.t, c.seed);
        ASSERT_FALSE(want.empty());
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(glm::distance(got[i].pos_size, want[i].pos_size), 0.0f, 1e-4f);
            EXPECT_NEAR(glm::distance(got[i].params, want[i].params), 0.0f, 1e-4f);
        }
    }
    std::vector<WorldFireIn> none;
    emit_trap_fire(none, "TowerMeteorTrapPlate", at, 0, 0.7f / 0.35f);  // between impacts
    emit_trap_fire(none, "TowerSkullTrapPlate", at, 0, 0.5f / 0.36f);
    EXPECT_TRUE(none.empty());
}

TEST(PropEffects, FireSpotSizeByNameAndScale) {
    EXPECT_FLOAT_EQ(fire_spot_size("SabrunRuinedPropAF", {1, 1, 3}), 2.15f * 0.92f);
    EXPECT_FLOAT_EQ(fire_spot_size("SabrunRuinedPropAE", {0.1f, 1, 0.2f}), 0.55f * 1.18f);
    EXPECT_FLOAT_EQ(fire_spot_size("SabrunRuinedPropAG", {1.5f, 1, 1}), 1.5f * 1.32f);
    EXPECT_FLOAT_EQ(fire_spot_size("SabrunRuinedPropAJ", {1, 1, 1}), 1.48f);
    EXPECT_FLOAT_EQ(fire_spot_size("SabrunRuinedPropAJ", {std::nanf(""), 1, std::nanf("")}), 0.55f * 1.48f);
}

struct Effects : ::testing::Test {
    OxMap map;
    std::vector<VfxInstance> alpha;
    std::vector<WorldFireIn> fire;
    std::vector<PointLightGpu> lights;

    void fill_alpha(size_t n) { alpha.assign(n, VfxInstance{}); }
    void fill_lights(size_t n) { lights.assign(n, PointLightGpu{}); }
    size_t fire_spot_decals(size_t before, uint32_t index = 0) {
        fill_alpha(before);
        emit_fire_spot({alpha, fire, lights}, map, "SabrunRuinedPropAE", {10, 0, 10}, glm::vec3(1), index, 5000.0f, 1.0f);
        return alpha.size() - before;
    }
};

TEST_F(Effects, ListLimitsAreTestedBeforeEachAppend) {
    // Decals: the first while fewer than 4094, the second while at most 4093.
    struct DecalCase {
        size_t before;
        size_t added;
    };
    for (const DecalCase c : {DecalCase{0, 2}, DecalCase{4092, 2}, DecalCase{4093, 1}, DecalCase{4094, 0}}) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(fire_spot_decals(c.before), c.added);
    }

    // Bubbles while at most 2045: from 2045 exactly one goes in.
    const float t = 1.3f;
    fill_alpha(0);
    emit_bubble_column(alpha, {0, 0, 0}, 5, t);
    ASSERT_GE(alpha.size(), 2u);
    for (const auto& [before, added] : {std::pair<size_t, size_t>{2045, 1}, {2046, 0}}) {
        SCOPED_TRACE(before);
        fill_alpha(before);
        emit_bubble_column(alpha, {0, 0, 0}, 5, t);
        EXPECT_EQ(alpha.size() - before, added);
        fill_alpha(before);
        emit_bubble_cluster(alpha, lights, {0, 0, 0}, 4, 5000.0f, t);
        EXPECT_LE(alpha.size() - before, added);
    }

    // Lights: portal and underwater while at most 9 are held, fire spots while at most 11.
    struct LightCase {
        const char* what;
        size_t before;
        size_t after;
    };
    const auto portal = [&] { emit_portal_light(lights, "DarkPortalGate", {}, 0, 0.0f); };
    const auto underwater = [&] { emit_bubble_cluster(alpha, lights, {}, 2, 0.0f, 0.0f); };
    const auto fire_spot = [&] {
        emit_fire_spot({alpha, fire, lights}, map, "SabrunRuinedPropAE", {10, 0, 10}, glm::vec3(1), 2, 0.0f, 0.0f);
    };
    struct Emitter {
        const char* what;
        std::function<void()> run;
        size_t limit;
    };
    for (const Emitter& em : {Emitter{"portal", portal, 9}, Emitter{"underwater", underwater, 9},
                              Emitter{"fire spot", fire_spot, 11}}) {
        SCOPED_TRACE(em.what);
        fill_lights(em.limit);
        em.run();
        EXPECT_EQ(lights.size(), em.limit + 1);
        fill_lights(em.limit + 1);
        em.run();
        EXPECT_EQ(lights.size(), em.limit + 1);
    }
}

TEST_F(Effects, OddPlacementsGetNoFireSpotOrUnderwaterLight) {
    for (uint32_t index : {1u, 3u, 7u}) {
        SCOPED_TRACE(index);
        lights.clear();
        emit_fire_spot({alpha, fire, lights}, map, "SabrunRuinedPropAE", {10, 0, 10}, glm::vec3(1), index, 0.0f, 0.0f);
        emit_bubble_cluster(alpha, lights, {}, index, 0.0f, 0.0f);
        EXPECT_EQ(lights.size(), 0u);
    }
    lights.clear();
    emit_fire_spot({alpha, fire, lights}, map, "SabrunRuinedPropAE", {10, 0, 10}, glm::vec3(1), 2, 0.0f, 0.0f);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0].pos_range.w, -5.2f);
    EXPECT_FALSE(fire.empty()) << "close enough for its fire";
    // Out of the fire's and the light's reach only the decals remain.
    lights.clear();
    fire.clear();
    emit_fire_spot({alpha, fire, lights}, map, "SabrunRuinedPropAE", {10, 0, 10}, glm::vec3(1), 2, 1157.0f, 0.0f);
    EXPECT_TRUE(fire.empty());
    EXPECT_EQ(lights.size(), 0u);
}

TEST_F(Effects, CrystalLightsWinOverPortalLights) {
    struct Case {
        const char* name;
        float range;
    };
    for (const Case c : {Case{"PortalCrystal", -5.4f}, Case{"CrystalWarp", -5.4f}, Case{"StonePortal", -6.0f},
                         Case{"WarpGate", -6.0f}, Case{"portalcrystal", 0.0f}}) {
        SCOPED_TRACE(c.name);
        lights.clear();
        emit_portal_light(lights, c.name, {1, 2, 3}, 4, 0.5f);
        if (c.range == 0.0f) {
            EXPECT_EQ(lights.size(), 0u);
            continue;
        }
        ASSERT_EQ(lights.size(), 1u);
        EXPECT_EQ(lights[0].pos_range.w, c.range);
    }
    lights.clear();
    emit_portal_light(lights, "PortalCrystal", {1, 2, 3}, 4, 0.5f);
    EXPECT_NEAR(glm::distance(lights[0].pos_range, glm::vec4(1, 3.15f, 3, -5.4f)), 0.0f, 1e-6f);
    EXPECT_EQ(lights[0].color_intensity, glm::vec4(0.32f, 0.86f, 1.35f, 1.45f));
}

TEST_F(Effects, FountainMistNeedsTwoBones) {
    const glm::mat4 spout = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 1.2f, 0.0f));
    emit_fountain_mist(alpha, std::vector<glm::mat4>{glm::mat4(1.0f)}, glm::mat4(1.0f), {}, 0.0f);
    EXPECT_TRUE(alpha.empty());
    emit_fountain_mist(alpha, std::vector<glm::mat4>{glm::mat4(1.0f), spout}, glm::mat4(1.0f), {}, 0.0f);
    ASSERT_EQ(alpha.size(), 12u);
    // Puff 0 at age 0: just past the spout, along the stream towards the prop's centre.
    EXPECT_EQ(alpha[0].params, glm::vec4(20, 0, 0, 0));
    EXPECT_LT(alpha[0].pos_size.x, 0.5f);
    EXPECT_NEAR(alpha[0].pos_size.w, 0.18f, 1e-6f);
    for (const VfxInstance& v : alpha) EXPECT_TRUE(std::isfinite(v.pos_size.x) && std::isfinite(v.pos_size.y));
}

}  // namespace
}  // namespace zo
