// The fighter, gladiator and mount emitters over the real primitives: a steady frame allocates
// nothing, and hostile inputs neither crash nor write past a cap.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/allocation_counter.h"
#include "tests/zo_vfx/vfx_test_support.h"
#include "zo_vfx/skills/classes/magic_gladiator.h"
#include "zo_vfx/skills/classes/mount_skills.h"
#include "zo_vfx/skills/classes/rage_fighter.h"
#include "zo_vfx/vfx_world_fire.h"

namespace zo {
namespace {

struct BrawlFrameIn {
    float t = 1.0f, p = 0.48f, radius = 4.2f, yaw = 0.4f;
    glm::vec3 origin{60, 0.63f, 60}, target{64, 1, 63};
    glm::vec3 eye{60, 9, 50};
};

void every_brawl_emitter(VfxBatch& b, std::vector<WorldFireIn>& fire, std::vector<VfxInstance>& alpha,
                         const OxMap& map, const BrawlFrameIn& in) {
    const glm::vec3 &o = in.origin, &t = in.target, &eye = in.eye;
    vfx_skill_charge(b, map, o, t, in.yaw, in.t, in.p);
    vfx_skill_chain_drive(b, map, o, t, in.yaw, eye, in.t, in.p);
    vfx_skill_dragon_slasher(b, map, o, t, in.yaw, in.t, in.p);
    vfx_skill_killing_blow(b, map, o, t, in.yaw, in.t, in.p);
    vfx_skill_dark_side(b, map, o, t, in.radius, eye, in.t, in.p);
    vfx_skill_dragon_roar(b, fire, map, o, t, in.yaw, in.radius, eye, in.t, in.p);
    vfx_skill_phoenix_shot(b, fire, map, o, t, in.yaw, eye, in.t, 0.6f * in.p + 0.3f);
    vfx_skill_beast_uppercut(b, fire, map, o, t, in.yaw, eye, in.t, in.p);
    vfx_skill_earth_quake(b, fire, map, o, in.yaw, in.radius, eye, in.t, in.p);
    vfx_skill_fire_breath(b, alpha, fire, map, o, t, in.yaw, eye, in.t, in.p);
    vfx_skill_plasma_storm(b, map, o, in.radius, eye, in.t, in.p);
    vfx_skill_mana_rays(b, map, o, t, in.yaw, eye, in.t, in.p);
    vfx_skill_fire_slash(b, fire, map, o, t, in.yaw, in.t, in.p);
    vfx_skill_flame_strike(b, fire, map, o, t, in.yaw, in.t, in.p);
    vfx_skill_spiral_slash(b, map, o, t, in.yaw, in.t, in.p);
    vfx_skill_gigantic_storm(b, map, o, t, in.radius, eye, in.t, in.p);
    vfx_skill_power_slash(b, map, o, t, in.yaw, eye, in.t, in.p);
}

void brawl_clear(VfxBatch& b, std::vector<WorldFireIn>& fire, std::vector<VfxInstance>& alpha) {
    for (VfxLayer* l : {&b.veil, &b.add}) {
        l->vertices.clear();
        l->velocities.clear();
        l->indices.clear();
    }
    fire.clear();
    alpha.clear();
}

void brawl_within_caps(const VfxBatch& b, const std::vector<WorldFireIn>& fire) {
    for (const VfxLayer* l : {&b.veil, &b.add}) {
        EXPECT_LE(l->vertices.size(), kVfxLayerMaxVertices);
        EXPECT_LE(l->indices.size(), kVfxLayerMaxIndices);
        EXPECT_EQ(l->indices.size() % 3, 0u);
        for (uint32_t i : l->indices) ASSERT_LT(i, l->vertices.size());
    }
    EXPECT_LE(fire.size(), kFireListCap);
}

TEST(BrawlEmitterFrame, ASteadyFrameAllocatesNothing) {
    const OxMap map = test::vfx_sloped_map();
    VfxBatch batch;
    std::vector<WorldFireIn> fire;
    std::vector<VfxInstance> alpha;
    const float times[] = {1.0f, 1.37f, 2.9f};
    BrawlFrameIn in;
    for (float t : times) {
        in.t = t;
        every_brawl_emitter(batch, fire, alpha, map, in);
    }
    size_t allocations = 0;
    for (float t : times) {
        brawl_clear(batch, fire, alpha);
        in.t = t;
        test::g_allocations = 0;
        test::t_count_allocations = true;
        every_brawl_emitter(batch, fire, alpha, map, in);
        test::t_count_allocations = false;
        allocations += test::g_allocations.load();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(alpha.size(), 3u);
    EXPECT_GT(fire.size(), 0u);
    test::expect_vfx_layer_sound(batch.veil);
    test::expect_vfx_layer_sound(batch.add);
}

TEST(BrawlEmitterFrame, HostileInputs) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const OxMap map = test::vfx_flat_map(0.6f);
    struct Case { const char* what; BrawlFrameIn in; };
    const auto with = [](auto change) {
        BrawlFrameIn in;
        change(in);
        return in;
    };
    const Case cases[] = {
        {"nan progress", with([](BrawlFrameIn& i) { i.p = nan; })},
        {"negative progress", with([](BrawlFrameIn& i) { i.p = -3.0f; })},
        {"progress past the end", with([](BrawlFrameIn& i) { i.p = 7.0f; })},
        {"nan radius", with([](BrawlFrameIn& i) { i.radius = nan; })},
        {"negative radius", with([](BrawlFrameIn& i) { i.radius = -9.0f; })},
        {"huge radius", with([](BrawlFrameIn& i) { i.radius = 1e9f; })},
        {"nan time", with([](BrawlFrameIn& i) { i.t = nan; })},
        {"inf time", with([](BrawlFrameIn& i) { i.t = inf; })},
        {"nan yaw", with([](BrawlFrameIn& i) { i.yaw = nan; })},
        {"target on the origin", with([](BrawlFrameIn& i) { i.target = i.origin; })},
        {"nan target", with([](BrawlFrameIn& i) { i.target = glm::vec3(nan); })},
        {"far target", with([](BrawlFrameIn& i) { i.target = glm::vec3(1e9f, 0, -1e9f); })},
        {"nan origin", with([](BrawlFrameIn& i) { i.origin = glm::vec3(nan); })},
        {"eye on the origin", with([](BrawlFrameIn& i) { i.eye = i.origin; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VfxBatch batch;
        std::vector<WorldFireIn> fire;
        std::vector<VfxInstance> alpha;
        every_brawl_emitter(batch, fire, alpha, map, c.in);
        brawl_within_caps(batch, fire);
        EXPECT_LE(alpha.size(), 3u);
        for (const WorldFireIn& f : fire) {
            const float kind = std::floor(f.params.x);
            if (std::isfinite(f.params.x)) {
                EXPECT_LT(f.params.x, kind + 0.5f);
            }
        }
    }
    // Layers and lists at or near their caps take what fits and nothing past it.
    VfxBatch full;
    full.veil = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 100, kVfxLayerMaxIndices - 300);
    full.add = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 400, kVfxLayerMaxIndices - 6);
    std::vector<WorldFireIn> fire(8150);
    std::vector<VfxInstance> alpha(4094);
    for (int i = 0; i < 3; ++i) {
        BrawlFrameIn in;
        in.t = 1.0f + float(i);
        every_brawl_emitter(full, fire, alpha, map, in);
    }
    brawl_within_caps(full, fire);
    EXPECT_EQ(alpha.size(), 4095u);
}

}  // namespace
}  // namespace zo
