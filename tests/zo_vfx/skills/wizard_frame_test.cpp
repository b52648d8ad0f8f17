// The wizard emitters over the real primitives: a steady frame allocates nothing, and hostile inputs
// neither crash nor write past a cap.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/allocation_counter.h"
#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/vfx_test_support.h"
#include "zo_vfx/skills/classes/fire_ground_spells.h"
#include "zo_vfx/skills/classes/nova.h"
#include "zo_vfx/skills/classes/sky_fall_spells.h"
#include "zo_vfx/skills/classes/twister.h"
#include "zo_vfx/skills/classes/wizard_bolts.h"
#include "zo_vfx/vfx_world_fire.h"

namespace zo {
namespace {

struct WizardFrameOut {
    NovaLight charge, burst;
    glm::vec3 energy{0.0f}, fire{0.0f}, wave{0.0f}, decay{0.0f}, comet{0.0f};
    TwisterPose twister;
};

struct WizardFrameIn {
    float t = 1.0f, p = 0.5f, fade = 1.0f, elapsed = 1.2f, duration = 2.0f, radius = 3.0f, yaw = 0.4f;
    glm::vec3 origin{60, 1, 60}, target{64, 1, 63};
};

WizardFrameOut every_wizard_emitter(VfxBatch& b, std::vector<WorldFireIn>& fire, std::vector<VfxInstance>& alpha,
                                    const OxMap& map, const WizardFrameIn& in) {
    WizardFrameOut o;
    const glm::vec3 eye = in.origin + glm::vec3(0, 9, -10);
    vfx_skill_nova(o.charge, b, map, in.origin, in.radius, eye, in.t, 0.4f * in.elapsed, in.duration, in.fade);
    vfx_skill_nova(o.burst, b, map, in.origin, in.radius, eye, in.t, in.elapsed, in.duration, in.fade);
    vfx_skill_energy_ball(o.energy, b, map, in.origin, in.target, in.yaw, eye, in.t, in.p, in.fade);
    vfx_skill_fire_ball(o.fire, b, fire, map, in.origin, in.target, in.yaw, eye, in.t, in.p + 0.2f, in.fade);
    vfx_skill_power_wave(o.wave, b, map, in.origin, in.target, in.yaw, eye, in.t, in.p, in.fade);
    vfx_skill_inferno(b, fire, map, in.origin, in.yaw, in.radius, eye, in.t, in.p, in.fade);
    vfx_skill_hellfire(b, fire, map, in.origin, in.radius, eye, in.t, in.p, in.fade);
    vfx_skill_flame(b, fire, map, in.target, eye, in.t, in.p, in.fade);
    vfx_skill_decay(o.decay, b, alpha, map, in.target, in.radius, eye, in.t, 0.6f * in.p, in.fade);
    vfx_skill_cometfall(o.comet, b, map, in.target, in.radius, eye, in.t, in.p, in.fade);
    vfx_skill_ice_storm(b, alpha, map, in.target, in.radius, eye, in.t, in.p, in.fade);
    vfx_skill_twister(o.twister, b, alpha, map, in.origin, in.target, in.yaw, eye, in.t, in.p, in.fade);
    return o;
}

void wizard_clear(VfxBatch& b, std::vector<WorldFireIn>& fire, std::vector<VfxInstance>& alpha) {
    for (VfxLayer* l : {&b.veil, &b.add}) {
        l->vertices.clear();
        l->velocities.clear();
        l->indices.clear();
    }
    fire.clear();
    alpha.clear();
}

void wizard_within_caps(const VfxBatch& b) {
    for (const VfxLayer* l : {&b.veil, &b.add}) {
        EXPECT_LE(l->vertices.size(), kVfxLayerMaxVertices);
        EXPECT_LE(l->indices.size(), kVfxLayerMaxIndices);
        EXPECT_EQ(l->indices.size() % 3, 0u);
        for (uint32_t i : l->indices) ASSERT_LT(i, l->vertices.size());
    }
}

bool wizard_finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(WizardEmitterFrame, ASteadyFrameAllocatesNothing) {
    const OxMap map = test::flat_map(1.0f);
    VfxBatch batch;
    std::vector<WorldFireIn> fire;
    std::vector<VfxInstance> alpha;
    const float times[] = {1.0f, 1.37f, 2.9f};
    WizardFrameIn in;
    for (float t : times) {
        in.t = t;
        every_wizard_emitter(batch, fire, alpha, map, in);
    }
    size_t allocations = 0;
    for (float t : times) {
        wizard_clear(batch, fire, alpha);
        in.t = t;
        test::g_allocations = 0;
        test::t_count_allocations = true;
        every_wizard_emitter(batch, fire, alpha, map, in);
        test::t_count_allocations = false;
        allocations += test::g_allocations.load();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(batch.add.vertices.size(), 361u);
    EXPECT_GT(fire.size(), 0u);
    EXPECT_EQ(alpha.size(), 12u);
    test::expect_vfx_layer_sound(batch.veil);
    test::expect_vfx_layer_sound(batch.add);
}

TEST(WizardEmitterFrame, HostileInputs) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const OxMap map = test::flat_map(0.5f);
    struct Case { const char* what; WizardFrameIn in; bool finite_lights; };
    const auto with = [](auto change) {
        WizardFrameIn in;
        change(in);
        return in;
    };
    const Case cases[] = {
        {"zero duration", with([](WizardFrameIn& i) { i.duration = 0.0f; }), true},
        {"negative duration", with([](WizardFrameIn& i) { i.duration = -3.0f; }), true},
        {"negative elapsed", with([](WizardFrameIn& i) { i.elapsed = -2.0f; }), true},
        {"nan elapsed", with([](WizardFrameIn& i) { i.elapsed = nan; }), true},
        {"nan progress", with([](WizardFrameIn& i) { i.p = nan; }), true},
        {"negative progress", with([](WizardFrameIn& i) { i.p = -4.0f; }), true},
        {"nan fade", with([](WizardFrameIn& i) { i.fade = nan; }), true},
        {"nan radius", with([](WizardFrameIn& i) { i.radius = nan; }), true},
        {"huge radius", with([](WizardFrameIn& i) { i.radius = 1e9f; }), true},
        {"huge negative radius", with([](WizardFrameIn& i) { i.radius = -1e9f; }), true},
        {"nan time", with([](WizardFrameIn& i) { i.t = nan; }), false},
        {"inf time", with([](WizardFrameIn& i) { i.t = inf; }), false},
        {"nan yaw", with([](WizardFrameIn& i) { i.yaw = nan; }), false},
        {"nan target", with([](WizardFrameIn& i) { i.target = glm::vec3(nan); }), false},
        {"far target", with([](WizardFrameIn& i) { i.target = glm::vec3(1e9f, 0, -1e9f); }), false},
        {"nan origin", with([](WizardFrameIn& i) { i.origin = glm::vec3(nan); }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VfxBatch batch;
        std::vector<WorldFireIn> fire;
        std::vector<VfxInstance> alpha;
        const WizardFrameOut o = every_wizard_emitter(batch, fire, alpha, map, c.in);
        wizard_within_caps(batch);
        EXPECT_LE(alpha.size(), 24u);
        if (c.finite_lights) {
            EXPECT_TRUE(wizard_finite(o.charge.position) && std::isfinite(o.charge.radius_value));
            EXPECT_TRUE(wizard_finite(o.burst.position) && std::isfinite(o.burst.radius_value));
            for (const glm::vec3& v : {o.energy, o.fire, o.wave, o.decay, o.comet, o.twister.point})
                EXPECT_TRUE(wizard_finite(v));
        }
    }
    // Layers and lists already at or near their caps take what fits and nothing past it.
    VfxBatch full;
    full.veil = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 100, kVfxLayerMaxIndices - 300);
    full.add = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 400, kVfxLayerMaxIndices - 6);
    std::vector<WorldFireIn> fire(8150);
    std::vector<VfxInstance> alpha(4094);
    for (int i = 0; i < 3; ++i) {
        WizardFrameIn in;
        in.t = 1.0f + float(i);
        every_wizard_emitter(full, fire, alpha, map, in);
    }
    wizard_within_caps(full);
    EXPECT_LE(fire.size(), kFireListCap);
    EXPECT_EQ(alpha.size(), 4095u);
}

}  // namespace
}  // namespace zo
