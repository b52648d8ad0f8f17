// The lord's casts, the spirit swarm and the scene projectiles over the real primitives: a steady frame
// allocates nothing, and hostile clocks and points neither crash nor write past a cap.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/allocation_counter.h"
#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/vfx_test_support.h"
#include "zo_vfx/skills/classes/dark_lord.h"
#include "zo_vfx/skills/classes/dark_lord/lightning_spirits.h"
#include "zo_vfx/skills/global/scene_projectiles.h"

namespace zo {
namespace {

struct LordFrameLists {
    std::vector<WorldFireIn> fire;
    std::vector<VfxInstance> alpha;
    EvilSpiritOutput spirits;
    std::vector<EvilSpiritWraith> divers;
    std::vector<EvilSpiritTarget> targets;
};

void lord_every_emitter(VfxBatch& b, LordFrameLists& l, const OxMap& map, float t, float p, glm::vec3 pt, float yaw) {
    const glm::vec3 eye = pt + glm::vec3(0, 8, -9);
    const glm::vec3 target = pt + glm::vec3(3, 0, 2);
    const SkillHopTarget hops[3] = {{pt + glm::vec3(1, 0, 3), 0.7f, 1.6f}, {pt + glm::vec3(-1, 0, 5), 0.9f, 2.0f},
                                    {pt + glm::vec3(0, 0, 8), 0.5f, 1.2f}};
    vfx_skill_summon_party(b, map, pt, eye, t, p);
    vfx_skill_critical_damage(b, l.fire, pt, ArmSegments{}, eye, t, p);
    vfx_skill_force_wave(b, map, pt, target, yaw, eye, t, p);
    vfx_skill_chaotic_diseier(b, map, pt, target, hops, yaw, eye, t, p);
    glm::vec3 light;
    for (uint8_t flag : {uint8_t{1}, uint8_t{2}})
        vfx_skill_dark_raven_strike(light, b, map, pt + glm::vec3(0, 3, 0), target, flag, eye, t, p);
    vfx_skill_electric_spark(b, map, pt, target, yaw, eye, t, p);
    vfx_skill_evil_spirit(l.spirits, b, l.alpha, map, pt, yaw, eye, t, 4.0f * p, 1.0f, 9u, 10u, false);
    vfx_skill_evil_spirit_swarm(b, map, pt, eye, t, 1.0f, 23.0f, true);
    vfx_skill_evil_spirit_strikes(l.divers, b, map, l.targets, l.targets.size(), eye, t, 1.0f, 23.0f, false);
    const SceneProjectile proj{pt + glm::vec3(5, 1, 0), t - 40.0f * p / 25.0f, scene_projectile_key(t, pt)};
    vfx_projectile_flight(b, proj, pt, eye, t);
    const glm::vec3 strand[9] = {pt, pt + glm::vec3(0.1f, 0.2f, 0), pt + glm::vec3(0.2f, 0.5f, 0.1f),
                                 pt + glm::vec3(0.3f, 0.7f, 0.1f), pt + glm::vec3(0.4f, 0.8f, 0.2f),
                                 pt + glm::vec3(0.5f, 1.0f, 0.2f), pt + glm::vec3(0.6f, 1.1f, 0.3f),
                                 pt + glm::vec3(0.7f, 1.3f, 0.3f), pt + glm::vec3(0.8f, 1.4f, 0.4f)};
    vfx_ghost_wraith_trail(b, strand, 9, eye, 0.2f, t, {0.4f, 0.5f, 1.0f}, 0.7f, 0.5f);
}

void lord_clear(VfxBatch& b, LordFrameLists& l) {
    for (VfxLayer* layer : {&b.veil, &b.add}) {
        layer->vertices.clear();
        layer->velocities.clear();
        layer->indices.clear();
    }
    l.fire.clear();
}

TEST(LordFrame, ASteadyFrameAllocatesNothing) {
    const OxMap map = test::flat_map(1.0f);
    VfxBatch batch;
    LordFrameLists lists;
    for (int i = 0; i < 8; ++i) lists.targets.push_back({uint64_t(i) * 31, {64.0f + float(i), 2.0f, 62.0f}});
    const float progress[] = {0.2f, 0.45f, 0.7f};
    for (float p : progress) lord_every_emitter(batch, lists, map, 5.0f + p, p, {60, 1, 60}, 0.5f);
    size_t allocations = 0;
    for (float p : progress) {
        lord_clear(batch, lists);
        test::g_allocations = 0;
        test::t_count_allocations = true;
        lord_every_emitter(batch, lists, map, 5.0f + p, p, {60, 1, 60}, 0.5f);
        test::t_count_allocations = false;
        allocations += test::g_allocations.load();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(batch.veil.vertices.size(), 0u);
    EXPECT_GT(batch.add.vertices.size(), 0u);
    EXPECT_GT(lists.fire.size(), 0u);
    EXPECT_EQ(lists.divers.size(), 12u);
    test::expect_vfx_layer_sound(batch.veil);
    test::expect_vfx_layer_sound(batch.add);
}

TEST(LordFrame, HostileInputsStayWithinTheCaps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const OxMap map = test::flat_map(0.5f);
    struct Case {
        const char* what;
        float t, p;
        glm::vec3 pt;
        float yaw;
    };
    const Case cases[] = {
        {"nan time", nan, 0.4f, {60, 1, 60}, 0}, {"inf time", inf, 0.4f, {60, 1, 60}, 0},
        {"huge time", 1e9f, 0.4f, {60, 1, 60}, 0}, {"nan progress", 1, nan, {60, 1, 60}, 0},
        {"nan yaw", 1, 0.4f, {60, 1, 60}, nan}, {"nan point", 1, 0.4f, {nan, 1, nan}, 0},
        {"inf point", 1, 0.4f, {inf, 1, -inf}, 0}, {"off the map", 1, 0.4f, {-5000, 1, 9000}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VfxBatch batch;
        LordFrameLists lists;
        lists.targets = {{uint64_t{1} << 40, c.pt}, {0xFFFFFFFF80000000ull, c.pt + glm::vec3(1, 0, 0)}};
        lord_every_emitter(batch, lists, map, c.t, c.p, c.pt, c.yaw);
        for (const VfxLayer* l : {&batch.veil, &batch.add}) {
            EXPECT_LE(l->vertices.size(), kVfxLayerMaxVertices);
            EXPECT_LE(l->indices.size(), kVfxLayerMaxIndices);
            for (uint32_t i : l->indices) ASSERT_LT(i, l->vertices.size());
        }
        EXPECT_LE(lists.fire.size(), 8192u);
        EXPECT_LE(lists.spirits.wraiths.size(), 10u);
    }
    // Layers near their caps and a nearly full fire list take what fits and nothing past it.
    VfxBatch full;
    full.veil = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 100, kVfxLayerMaxIndices - 300);
    full.add = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 5, kVfxLayerMaxIndices - 6);
    LordFrameLists lists;
    lists.fire.resize(8185);
    for (int i = 0; i < 3; ++i) lord_every_emitter(full, lists, map, 1.0f + float(i), 0.4f, {60, 1, 60}, 0);
    EXPECT_LE(full.veil.vertices.size(), kVfxLayerMaxVertices);
    EXPECT_LE(full.add.indices.size(), kVfxLayerMaxIndices);
    EXPECT_EQ(lists.fire.size(), 8192u);
}

}  // namespace
}  // namespace zo
