// The emitters over the real primitives: a steady frame allocates nothing, and hostile inputs
// neither crash nor write past a cap.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/allocation_counter.h"
#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/vfx_test_support.h"
#include "zo_vfx/skills/classes/elf_heals.h"
#include "zo_vfx/skills/support_cast.h"
#include "zo_vfx/skills/weapons/basic_strikes.h"

namespace zo {
namespace {

void every_emitter(VfxBatch& b, std::vector<WorldFireIn>& fire, const OxMap& map, float t, float p, glm::vec3 pt,
                   glm::vec3 tint, float radius, float yaw, std::string_view name) {
    const glm::vec3 eye = pt + glm::vec3(0, 8, -9);
    const glm::vec3 target = pt + glm::vec3(3, 0, 2);
    for (std::string_view look : {name, std::string_view("Bless"), std::string_view("GreaterFortitude"),
                                  std::string_view("IncreaseBlock"), std::string_view("InfinityArrow"),
                                  std::string_view("ShieldRecovery"), std::string_view("IronDefense")})
        vfx_skill_support_cast(b, fire, map, pt, eye, t, p, 1.0f, look, tint, radius);
    vfx_skill_defense(b, map, pt, yaw, eye, t, 1.0f);
    vfx_skill_basic_shot(b, map, pt, target, t, p);
    for (std::string_view strike : {std::string_view("Lunge"), std::string_view("Uppercut"), name})
        vfx_skill_weapon_strike(b, fire, map, strike, pt, target, yaw, eye, t, p);
    vfx_skill_heal(b, map, pt, eye, radius, t, p, 1.0f, true);
    vfx_skill_heal_and_summon_glow(b, map, pt, eye, t, p, 1.0f, false, tint);
    vfx_skill_heal_and_summon_glow(b, map, pt, eye, t, p, 1.0f, true, tint);
}

void clear_batch(VfxBatch& b, std::vector<WorldFireIn>& fire) {
    for (VfxLayer* l : {&b.veil, &b.add}) {
        l->vertices.clear();
        l->velocities.clear();
        l->indices.clear();
    }
    fire.clear();
}

void expect_within_caps(const VfxBatch& b, const std::vector<WorldFireIn>& fire) {
    for (const VfxLayer* l : {&b.veil, &b.add}) {
        EXPECT_LE(l->vertices.size(), kVfxLayerMaxVertices);
        EXPECT_LE(l->indices.size(), kVfxLayerMaxIndices);
        EXPECT_EQ(l->indices.size() % 3, 0u);
        for (uint32_t i : l->indices) ASSERT_LT(i, l->vertices.size());
    }
    EXPECT_LE(fire.size(), 8192u);
}

TEST(SkillEmitterFrame, ASteadyFrameAllocatesNothing) {
    const OxMap map = test::flat_map(1.0f);
    VfxBatch batch;
    std::vector<WorldFireIn> fire;
    const float times[] = {1.0f, 1.37f, 2.9f};
    for (float t : times) every_emitter(batch, fire, map, t, 0.4f, {60, 1, 60}, {0.2f, 1, 0.3f}, 7.0f, 0.5f, "Slash");
    size_t allocations = 0;
    for (float t : times) {
        clear_batch(batch, fire);
        test::g_allocations = 0;
        test::t_count_allocations = true;
        every_emitter(batch, fire, map, t, 0.4f, {60, 1, 60}, {0.2f, 1, 0.3f}, 7.0f, 0.5f, "Slash");
        test::t_count_allocations = false;
        allocations += test::g_allocations.load();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(batch.veil.vertices.size(), 0u);
    EXPECT_GT(fire.size(), 0u);
    test::expect_vfx_layer_sound(batch.veil);
    test::expect_vfx_layer_sound(batch.add);
}

TEST(SkillEmitterFrame, HostileInputs) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const OxMap map = test::flat_map(0.5f);
    const std::string long_name(100000, 'S');
    const std::string odd_name("Summon\xff\xfe\0Heal", 12);
    struct Case { const char* what; float t, p; glm::vec3 pt, tint; float radius, yaw; std::string_view name; };
    const Case cases[] = {
        {"nan time", nan, 0.4f, {60, 1, 60}, {1, 1, 1}, 1, 0, "Slash"},
        {"inf time", inf, 0.4f, {60, 1, 60}, {1, 1, 1}, 1, 0, "Lunge"},
        {"nan progress", 1, nan, {60, 1, 60}, {1, 1, 1}, 1, 0, "Heal"},
        {"nan yaw", 1, 0.4f, {60, 1, 60}, {1, 1, 1}, 1, nan, "Uppercut"},
        {"nan point", 1, 0.4f, {nan, 1, nan}, {1, 1, 1}, 1, 0, "Slash"},
        {"inf point", 1, 0.4f, {inf, 1, -inf}, {1, 1, 1}, 1, 0, "Slash"},
        {"nan tint", 1, 0.4f, {60, 1, 60}, {nan, nan, nan}, 1, 0, "Other"},
        {"inf tint", 1, 0.4f, {60, 1, 60}, {inf, 0, -inf}, 1, 0, "Other"},
        {"nan radius", 1, 0.4f, {60, 1, 60}, {1, 1, 1}, nan, 0, "Heal"},
        {"inf radius", 1, 0.4f, {60, 1, 60}, {1, 1, 1}, inf, 0, "Heal"},
        {"negative radius", 1, 0.4f, {60, 1, 60}, {1, 1, 1}, -50, 0, "Heal"},
        {"empty name", 1, 0.4f, {60, 1, 60}, {1, 1, 1}, 1, 0, ""},
        {"long name", 1, 0.4f, {60, 1, 60}, {1, 1, 1}, 1, 0, long_name},
        {"odd bytes", 1, 0.4f, {60, 1, 60}, {1, 1, 1}, 1, 0, odd_name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VfxBatch batch;
        std::vector<WorldFireIn> fire;
        every_emitter(batch, fire, map, c.t, c.p, c.pt, c.tint, c.radius, c.yaw, c.name);
        expect_within_caps(batch, fire);
        const glm::vec3 light = vfx_skill_support_cast(batch, fire, map, c.pt, {0, 9, 0}, 1, 0.5f, 1, c.name, c.tint, 1);
        EXPECT_TRUE(std::isfinite(light.r) && std::isfinite(light.g) && std::isfinite(light.b));
    }
    // Layers already near their caps take what fits and nothing past it.
    VfxBatch full;
    full.veil = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 100, kVfxLayerMaxIndices - 300);
    full.add = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 5, kVfxLayerMaxIndices - 6);
    std::vector<WorldFireIn> fire(8150);
    for (int i = 0; i < 3; ++i) every_emitter(full, fire, map, 1.0f + float(i), 0.4f, {60, 1, 60}, {1, 1, 1}, 9, 0, "Slash");
    expect_within_caps(full, fire);
}

}  // namespace
}  // namespace zo
