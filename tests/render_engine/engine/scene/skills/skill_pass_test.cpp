// The skill effect pass over recording emitters: which casts are drawn (fade, caps, cull), the
// frame values they get, which emitter each reaches with what, the velocity fill of what it drew,
// its lights, and the weapon copies of TwistingSlash.
#include "render_engine/engine/scene/skills/skill_pass.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/scene_build.h"
#include "tests/support/allocation_counter.h"
#include "zo_vfx/skills/skill_emitters.h"

namespace zo {
namespace {

// One recorded emitter call.
struct PassCall {
    std::string emitter;
    glm::vec3 point{0.0f};
    float radius = 0.0f;
    std::string name;
    glm::vec3 tint{0.0f};
    float time = 0.0f;
    float progress = 0.0f;
    uint16_t kind = 0;
    float angle = 0.0f;
};

std::vector<PassCall> g_pass_calls;
glm::vec3 g_support_colour{0.5f, 0.5f, 0.5f};

// Each recorder notes its call and adds one vertex one unit east of its point, so the velocity
// fill that follows can be read back.
void pass_mark(VfxBatch& b, const PassCall& c) {
    g_pass_calls.push_back(c);
    VfxVertex v;
    v.pos_ws = c.point + glm::vec3(1.0f, 0.0f, 0.0f);
    b.veil.vertices.push_back(v);
}

void rec_basic_bow(BowShotResult& out, VfxBatch& b, std::vector<VfxInstance>&, std::vector<VfxInstance>&,
                   const OxMap&, const glm::vec3& pc, const glm::vec3&, float, std::string_view, bool,
                   const glm::vec3&, float t, float p, float) {
    pass_mark(b, {"basic_bow_shot", pc, 0, "", {}, t, p});
    out = {pc, {1, 1, 1}};
}
void rec_multi(BowVolleyResult& out, VfxBatch& b, std::vector<VfxInstance>&, std::vector<VfxInstance>&, const OxMap&,
               const glm::vec3& pc, float, uint8_t, std::string_view, bool, const glm::vec3&, float t, float p,
               float) {
    pass_mark(b, {"multi_shot", pc, 0, "", {}, t, p});
    out = {{pc, pc, pc}, {1, 1, 1}};
}
void rec_starfall(VfxBatch& b, std::vector<VfxInstance>&, const OxMap&, const glm::vec3&, const glm::vec3& gt, float r,
                  float, const glm::vec3&, float t, float p, float) {
    pass_mark(b, {"starfall", gt, r, "", {}, t, p});
}
void rec_teleport(glm::vec3 (&out)[2], VfxBatch& b, const OxMap&, const glm::vec3& go, const glm::vec3& gt, bool,
                  const glm::vec3&, float t, float p, float) {
    pass_mark(b, {"teleport", go, 0, "", {}, t, p});
    out[0] = go;
    out[1] = gt;
}
void rec_fire_ball(glm::vec3& out, VfxBatch& b, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3& go,
                   const glm::vec3&, float, const glm::vec3&, float t, float p, float) {
    pass_mark(b, {"fire_ball", go, 0, "", {}, t, p});
    out = go;
}
glm::vec3 rec_support(VfxBatch& b, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3& at, const glm::vec3&,
                      float t, float p, float, std::string_view name, const glm::vec3& tint, float r) {
    pass_mark(b, {"support_cast", at, r, std::string(name), tint, t, p});
    return g_support_colour;
}
void rec_heal(VfxBatch& b, const OxMap&, const glm::vec3& at, const glm::vec3&, float r, float t, float p, float,
              bool) {
    pass_mark(b, {"heal", at, r, "", {}, t, p});
}
void rec_glow(VfxBatch& b, const OxMap&, const glm::vec3& at, const glm::vec3&, float t, float p, float, bool,
              const glm::vec3& tint) {
    pass_mark(b, {"heal_and_summon_glow", at, 0, "", tint, t, p});
}
void rec_blood_storm(VfxBatch& b, std::vector<VfxInstance>&, const OxMap&, const glm::vec3& go, float, float r,
                     const glm::vec3&, float t, float p) {
    pass_mark(b, {"blood_storm", go, r, "", {}, t, p});
}
GhostPhantomOutput rec_ghost(VfxBatch& b, const OxMap&, const glm::vec3& at, float r, const glm::vec3&, float t,
                             float p) {
    pass_mark(b, {"ghost_phantom", at, r, "", {}, t, p});
    return {};
}
void rec_surge(VfxBatch& b, const OxMap&, const glm::vec3& at, float r, const glm::vec3&,
               float t, float p, float) {
    pass_mark(b, {"electric_surge", at, r, "", {}, t, p});
}
void rec_quake(VfxBatch& b, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3& at, float, float r,
               const glm::vec3&, float t, float p) {
    pass_mark(b, {"earth_quake", at, r, "", {}, t, p});
}
void rec_curse(VfxBatch& b, std::vector<VfxInstance>&, std::vector<VfxInstance>&, uint16_t kind, const OxMap&,
               const glm::vec3& at, float r, const glm::vec3&, float t, float p, float, float) {
    pass_mark(b, {"curse_ritual", at, r, "", {}, t, p, kind});
}
void rec_combo(VfxBatch& b, std::vector<VfxInstance>&, const OxMap&, const glm::vec3& at, const glm::vec3&, float t,
               float p, uint8_t, uint64_t) {
    pass_mark(b, {"blade_knight_combo", at, 0, "", {}, t, p});
}
void rec_spin(VfxBatch& b, std::vector<VfxInstance>&, const OxMap&, const glm::vec3& at, float spin, float r,
              const glm::vec3&, float t, float p, float, bool) {
    pass_mark(b, {"spin_slash", at, r, "", {}, t, p, 0, spin});
}
void rec_lightning(glm::vec3& out, VfxBatch& b, const OxMap&, const glm::vec3& source, const glm::vec3&,
                   std::span<const glm::vec3>, const glm::vec3&, float t, float p, float) {
    pass_mark(b, {"lightning", source, 0, "", {}, t, p});
    out = source;
}
void rec_chain(VfxBatch& b, const OxMap&, const glm::vec3&, const glm::vec3&, std::span<const glm::vec3>,
               const std::optional<glm::vec3>& hand, const glm::vec3&, float t, float p, float) {
    pass_mark(b, {"chain_lightning", hand.value_or(glm::vec3(-1.0f)), 0, "", {}, t, p, uint16_t(hand ? 1 : 0)});
}
// The arms' first segment: its start as the point, its end as the tint.
void rec_critical(VfxBatch& b, std::vector<WorldFireIn>&, const glm::vec3&, const ArmSegments& arms, const glm::vec3&,
                  float t, float p) {
    pass_mark(b, {"critical_damage", arms.start0, 0, "", arms.end0, t, p, uint16_t(arms.kind)});
}

SkillEmitters recording_emitters() {
    SkillEmitters t;
    t.basic_bow_shot = rec_basic_bow;
    t.multi_shot = rec_multi;
    t.starfall = rec_starfall;
    t.teleport = rec_teleport;
    t.fire_ball = rec_fire_ball;
    t.support_cast = rec_support;
    t.heal = rec_heal;
    t.heal_and_summon_glow = rec_glow;
    t.blood_storm = rec_blood_storm;
    t.ghost_phantom = rec_ghost;
    t.electric_surge = rec_surge;
    t.earth_quake = rec_quake;
    t.curse_ritual = rec_curse;
    t.blade_knight_combo = rec_combo;
    t.spin_slash = rec_spin;
    t.lightning = rec_lightning;
    t.chain_lightning = rec_chain;
    t.critical_damage = rec_critical;
    return t;
}

constexpr glm::vec3 kHeroAt{100.0f, 0.0f, 100.0f};

struct SkillPass : ::testing::Test {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();
    SkillEmitters table = recording_emitters();
    SceneFrameLights lights;

    void SetUp() override {
        e->world.map.heights.assign(256 * 256, 0.0f);
        e->world.map.attributes.assign(256 * 256, 0);
        e->world.hero.position = kHeroAt;
        e->world.hero.yaw = 0.0f;
        e->world.hero.skill_fx.clear();
        e->world.world_clock = 10.0f;
        e->render_config.vfx_density = 2;
        begin_scene_instances(*e);
        g_pass_calls.clear();
        g_support_colour = {0.5f, 0.5f, 0.5f};
        skill_emitters_install(&table);
    }
    void TearDown() override { skill_emitters_install(nullptr); }

    ActiveSkillFx& cast(std::string name, std::string kind = "", int32_t caster = 0, float elapsed = 0.3f,
                        float duration = 1.0f) {
        ActiveSkillFx fx;
        fx.code_name = std::move(name);
        fx.delivery_kind = std::move(kind);
        fx.caster_id = caster;
        fx.origin = kHeroAt;
        fx.target = kHeroAt + glm::vec3(0.0f, 0.0f, 4.0f);
        fx.elapsed = elapsed;
        fx.duration = duration;
        fx.radius = 2.0f;
        e->world.hero.skill_fx.push_back(fx);
        return e->world.hero.skill_fx.back();
    }
    RemotePlayer& player(int32_t id, glm::vec3 at) {
        RemotePlayer p;
        p.record.player_id = id;
        p.position = at;
        e->world.remote_players.push_back(p);
        return e->world.remote_players.back();
    }
    void run(uint32_t lights_before = 0) {
        lights = {};
        lights.count = lights_before;
        vfx_batch_reset(e->vfx_batch);
        for (auto* list : {&e->frame_lists.alpha_particles, &e->frame_lists.additive_particles}) list->clear();
        e->frame_lists.fire_particles.clear();
        g_pass_calls.clear();
        scene_draw_skill_effects(*e, lights);
    }
    std::vector<PassCall> calls(std::string_view emitter) const {
        std::vector<PassCall> out;
        for (const PassCall& c : g_pass_calls)
            if (c.emitter == emitter) out.push_back(c);
        return out;
    }
    // The velocity of the vertex a recorder added for its n-th call.
    glm::vec3 velocity_of_call(size_t n) const {
        const VfxLayer& veil = e->vfx_batch.veil;
        return n < veil.velocities.size() ? veil.velocities[n] : glm::vec3(NAN);
    }
    const PointLightGpu& light(uint32_t i) const { return lights.lights.at(i); }
};

void expect_vec3_near(glm::vec3 a, glm::vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(SkillPass, ProgressFadeAndProjectileSpeed) {
    // Elapsed 0 has weight 0: not drawn.
    cast("Shot", "BasicBowShot", 0, 0.0f);
    run();
    EXPECT_TRUE(calls("basic_bow_shot").empty());

    // Duration 0 measures progress against 0.05 s: 0.01 / 0.05.
    e->world.hero.skill_fx.clear();
    cast("Shot", "BasicBowShot", 0, 0.01f, 0.0f);
    run();
    ASSERT_EQ(calls("basic_bow_shot").size(), 1u);
    EXPECT_NEAR(calls("basic_bow_shot")[0].progress, 0.2f, 1e-6f);

    // The bow shot's vertices move with V: speed clamp(max(|d|, 7.5) / max(duration, 0.32), 11, 22).
    struct Case {
        float distance, duration, speed;
    };
    // |d| includes the 0.2 drop from chest to chest: sqrt(100.04) / 0.5 = 20.004.
    const Case cases[] = {{30.0f, 1.0f, 22.0f}, {3.0f, 1.0f, 11.0f}, {10.0f, 0.5f, 20.004f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        e->world.hero.skill_fx.clear();
        ActiveSkillFx& fx = cast("Shot", "BasicBowShot", 0, 0.1f, c.duration);
        fx.target = kHeroAt + glm::vec3(0.0f, 0.0f, c.distance);
        run();
        EXPECT_NEAR(glm::length(velocity_of_call(0)), c.speed, 1e-3f);
        EXPECT_GT(velocity_of_call(0).z, 0.0f);
    }
}

TEST_F(SkillPass, ChestOriginCarriesTheCastersWingLift) {
    // A remote caster with wings outside a safe cell lifts Pc by 0.13, even for a cast that starts
    // away from it; in a safe cell or without wings it does not.
    RemotePlayer& p = player(7, kHeroAt + glm::vec3(2, 0, 0));
    p.record.wings_code = "WingOfStorm";
    struct Case {
        const char* name;
        uint8_t safe;
        const char* wings;
        float lift;
        int32_t companion = 0, horse = 0;  // a ridden mount puts the wings away
    };
    const Case cases[] = {{"wings", 0, "WingOfStorm", 0.13f},
                          {"safe cell", 1, "WingOfStorm", 0.0f},
                          {"blank wings", 0, "  ", 0.0f},
                          {"horse slot", 0, "WingOfStorm", 0.0f, 0, 1805},
                          {"riding a mount", 0, "WingOfStorm", 0.0f, 1807, 0},
                          {"a pet is no mount", 0, "WingOfStorm", 0.13f, 1806, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->world.remote_players[0].record.wings_code = c.wings;
        e->world.remote_players[0].record.companion_item_1 = c.companion;
        e->world.remote_players[0].record.companion_item_2 = c.horse;
        e->world.map.attributes[102 + 256 * 100] = c.safe;
        e->world.hero.skill_fx.clear();
        ActiveSkillFx& fx = cast("Shot", "BasicBowShot", 7);
        fx.origin = kHeroAt + glm::vec3(0, 0, -3);
        run();
        ASSERT_EQ(calls("basic_bow_shot").size(), 1u);
        EXPECT_NEAR(calls("basic_bow_shot")[0].point.y, 1.48f + c.lift, 1e-5f);
    }
}

TEST_F(SkillPass, RemoteCapsByDensityAndTheCullAroundTheHero) {
    struct Case {
        uint8_t density;
        size_t remote_drawn, combos_drawn;
    };
    const Case cases[] = {{0, 4, 1}, {1, 10, 2}, {2, 12, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.density));
        e->render_config.vfx_density = c.density;
        e->world.hero.skill_fx.clear();
        for (int i = 0; i < 12; ++i) cast("RemoteBuff", "", 50 + i);
        cast("HeroBuff");
        cast("HeroBuff");
        run();
        size_t remote = 0, hero = 0;
        for (const PassCall& call : calls("support_cast")) (call.name == "HeroBuff" ? hero : remote)++;
        EXPECT_EQ(remote, c.remote_drawn);
        EXPECT_EQ(hero, 2u) << "hero casts are never capped";

        e->world.hero.skill_fx.clear();
        for (int i = 0; i < 5; ++i) cast("BladeKnightCombo", "", 80 + i);
        run();
        EXPECT_EQ(calls("blade_knight_combo").size(), c.combos_drawn);
    }

    // Origin and target 16 away: drawn only while the caster stands within 15.5 of the hero.
    e->world.hero.skill_fx.clear();
    ActiveSkillFx& fx = cast("FarBuff", "", 9);
    fx.origin = kHeroAt + glm::vec3(16, 0, 0);
    fx.target = kHeroAt + glm::vec3(0, 0, 16);
    run();
    EXPECT_TRUE(calls("support_cast").empty()) << "an unknown caster stands at the origin";
    player(9, kHeroAt + glm::vec3(3, 0, 0));
    run();
    EXPECT_EQ(calls("support_cast").size(), 1u);
}

TEST_F(SkillPass, RoutingByDeliveryKindAndName) {
    // The bow delivery wins over a name of the name table.
    cast("FireBall", "BasicBowShot");
    run();
    EXPECT_EQ(calls("basic_bow_shot").size(), 1u);
    EXPECT_TRUE(calls("fire_ball").empty());

    // Names are exact: "fireball" is a support cast under its own name.
    e->world.hero.skill_fx.clear();
    cast("fireball");
    run();
    ASSERT_EQ(calls("support_cast").size(), 1u);
    EXPECT_EQ(calls("support_cast")[0].name, "fireball");

    struct Radius {
        const char* name;
        const char* emitter;
        float given, passed;
    };
    const Radius radii[] = {{"BloodStorm", "blood_storm", 2.0f, 3.5f},   {"BloodStorm", "blood_storm", 5.0f, 5.0f},
                            {"GhostPhantom", "ghost_phantom", 3.0f, 3.8f}, {"GhostPhantom", "ghost_phantom", 4.2f, 4.2f},
                            {"GhostPhantom", "ghost_phantom", 7.0f, 5.0f}, {"ElectricSurge", "electric_surge", 2.0f, 3.6f},
                            {"ElectricSurge", "electric_surge", 4.0f, 4.0f}};
    for (const Radius& r : radii) {
        SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.given));
        e->world.hero.skill_fx.clear();
        cast(r.name).radius = r.given;
        run();
        ASSERT_EQ(calls(r.emitter).size(), 1u);
        EXPECT_FLOAT_EQ(calls(r.emitter)[0].radius, r.passed);
    }

    // ElectricSurge and EarthPrison stand at Q: the target when it lies more than 0.5 away.
    for (float away : {0.4f, 4.0f}) {
        SCOPED_TRACE(away);
        e->world.hero.skill_fx.clear();
        cast("ElectricSurge").target = kHeroAt + glm::vec3(away, 0, 0);
        cast("EarthPrison").target = kHeroAt + glm::vec3(away, 0, 0);
        run();
        const float qx = away > 0.5f ? kHeroAt.x + away : kHeroAt.x;
        EXPECT_FLOAT_EQ(calls("electric_surge").at(0).point.x, qx);
        ASSERT_EQ(calls("earth_quake").size(), 1u);
        EXPECT_FLOAT_EQ(calls("earth_quake")[0].point.x, qx);
        EXPECT_FLOAT_EQ(calls("earth_quake")[0].radius, 3.0f);
        // Then the support cast "IncreaseHealth" at the same point and radius.
        ASSERT_EQ(calls("support_cast").size(), 1u);
        const PassCall s = calls("support_cast")[0];
        EXPECT_EQ(s.name, "IncreaseHealth");
        expect_vec3_near(s.tint, {0.92f, 0.68f, 0.28f});
        EXPECT_FLOAT_EQ(s.point.x, qx);
        EXPECT_FLOAT_EQ(s.radius, 3.0f);
        EXPECT_EQ(g_pass_calls.back().emitter, "support_cast") << "after the quake";
    }

    e->world.hero.skill_fx.clear();
    for (const char* curse : {"Sleep", "Blind", "Weakness", "Innovation"}) cast(curse);
    run();
    std::vector<uint16_t> kinds;
    for (const PassCall& c : calls("curse_ritual")) kinds.push_back(c.kind);
    EXPECT_THAT(kinds, ::testing::ElementsAre(705, 706, 707, 708));
}

TEST_F(SkillPass, EachEffectFillsItsOwnVerticesOnce) {
    // Every vertex a cast adds moves with that cast's set: the default set for a support cast,
    // the bow rows' own sets for MultiShot and Starfall. Recorders add one vertex east of their point.
    cast("HeroBuff");
    cast("MultiShot");
    cast("Starfall").elapsed = 0.6f;
    run();
    ASSERT_EQ(g_pass_calls.size(), 3u);
    // Default: centre Go, base (0, 2.6, 0), swirl 4.2, outward 4.
    expect_vec3_near(velocity_of_call(0), {4.0f, 2.6f, 4.2f});
    // MultiShot: centre Pc, 15.5 F (yaw 0 faces +z), no swirl, outward 5.5.
    expect_vec3_near(velocity_of_call(1), {5.5f, 0.0f, 15.5f});
    // Starfall: centre Gt, (0, -13.5, 0), swirl 2, outward 3.
    expect_vec3_near(velocity_of_call(2), {3.0f, -13.5f, 2.0f});
    EXPECT_EQ(e->vfx_batch.veil.velocities.size(), e->vfx_batch.veil.vertices.size());
}

TEST_F(SkillPass, LightsOfTheTable) {
    // With 63 lights, MultiShot and Teleport each add one.
    for (const char* name : {"MultiShot", "Teleport"}) {
        SCOPED_TRACE(name);
        e->world.hero.skill_fx.clear();
        cast(name);
        run(63);
        EXPECT_EQ(lights.count, 64u);
    }

    // Three hero combos: each light 3^-0.55 * w * 2.65 (w = 1 at elapsed 0.3 of 1 s).
    e->world.hero.skill_fx.clear();
    for (int i = 0; i < 3; ++i) cast("BladeKnightCombo");
    run();
    ASSERT_EQ(lights.count, 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_NEAR(light(i).color_intensity.w, 1.448202f, 1e-4f);  // 0.546491 * 2.65
    // Remote combos beyond the first two flagged ones have no full draw and add no light.
    e->world.hero.skill_fx.clear();
    for (int i = 0; i < 3; ++i) cast("BladeKnightCombo", "", 40 + i);
    run();
    EXPECT_EQ(calls("blade_knight_combo").size(), 3u);
    EXPECT_EQ(lights.count, 2u);
    EXPECT_NEAR(light(0).color_intensity.w, 0.45f * 1.448202f, 1e-4f);

    struct Firework {
        float p;
        uint32_t count;
        float second;
        glm::vec3 colour;
    };
    const Firework fireworks[] = {{0.16f, 1, 0, {}},
                                  {0.2f, 2, 1.232f, {2.25f, 1.35f, 0.45f}},
                                  {0.3f, 2, 3.85f, {0.45f, 1.85f, 2.35f}},
                                  {0.5f, 2, 3.85f, {2.15f, 1.65f, 0.72f}},
                                  {0.7f, 2, 2.541f, {2.15f, 1.65f, 0.72f}}};
    for (const Firework& f : fireworks) {
        SCOPED_TRACE(f.p);
        e->world.hero.skill_fx.clear();
        cast("EventBoxFirework", "", 0, f.p, 1.0f);
        run();
        ASSERT_EQ(lights.count, f.count);
        if (f.count < 2) continue;
        EXPECT_NEAR(light(1).color_intensity.w, f.second, 1e-4f);
        expect_vec3_near(glm::vec3(light(1).color_intensity), f.colour);
        EXPECT_FLOAT_EQ(light(1).pos_range.w, -12.5f);
    }

    // Weakness at e = 0.1: 2.85 * 0.4 * 1, whatever its progress.
    for (float duration : {2.0f, 0.12f}) {
        e->world.hero.skill_fx.clear();
        cast("Weakness", "", 0, 0.1f, duration);
        run();
        ASSERT_EQ(lights.count, 1u);
        EXPECT_NEAR(light(0).color_intensity.w, 1.14f, 1e-5f);
    }

    // Starfall: the second light only while younger than 0.45 s.
    for (const auto& [age, count] : {std::pair{0.5f, 1u}, std::pair{0.2f, 2u}}) {
        e->world.hero.skill_fx.clear();
        cast("Starfall", "", 0, age, 2.0f);
        run();
        EXPECT_EQ(lights.count, count) << age;
    }
    // Every light of the pass is a magic light.
    for (uint32_t i = 0; i < lights.count; ++i) EXPECT_LT(light(i).pos_range.w, 0.0f);
}

TEST_F(SkillPass, DefaultBranchHealsBuffsAndClampedColours) {
    // TargetHeal: the flash only while e < 1.08; the name passed is "Cure", "PartyHealing" or "Heal".
    struct Heal {
        const char* name;
        float elapsed;
        const char* passed;  // null: no flash
    };
    const Heal heals[] = {{"Cure", 0.5f, "Cure"}, {"PartyHealing", 0.5f, "PartyHealing"}, {"Heal", 0.5f, "Heal"},
                          {"GreaterHeal", 0.5f, "Heal"}, {"Heal", 1.2f, nullptr}};
    for (const Heal& h : heals) {
        SCOPED_TRACE(std::string(h.name) + " " + std::to_string(h.elapsed));
        e->world.hero.skill_fx.clear();
        cast(h.name, "TargetHeal", 0, h.elapsed, 3.0f);
        run();
        const auto flashes = calls("support_cast");
        if (!h.passed) {
            EXPECT_TRUE(flashes.empty());
        } else {
            ASSERT_EQ(flashes.size(), 1u);
            EXPECT_EQ(flashes[0].name, h.passed);
        }
        EXPECT_EQ(calls("heal_and_summon_glow").size(), 1u);
        EXPECT_EQ(lights.count, 1u);
    }

    // TargetOrSelfBuff variant 3: a second cast only when its target lies more than 0.6 away.
    for (const auto& [away, casts] : {std::pair{0.5f, 1u}, std::pair{2.0f, 2u}}) {
        SCOPED_TRACE(away);
        e->world.hero.skill_fx.clear();
        ActiveSkillFx& fx = cast("GreaterDefense", "TargetOrSelfBuff");
        fx.count = 3;
        fx.target = kHeroAt + glm::vec3(away, 0, 0);
        run();
        EXPECT_EQ(calls("support_cast").size(), casts);
    }

    // The returned colour is clamped per channel: 1.75 generic, 1.65 for a companion summon.
    g_support_colour = {3.0f, -1.0f, 1.7f};
    for (const auto& [kind, top] : {std::pair{"", 1.75f}, std::pair{"CompanionSummon", 1.65f}}) {
        SCOPED_TRACE(kind);
        e->world.hero.skill_fx.clear();
        cast("SummonSpirit", kind);
        run();
        ASSERT_EQ(lights.count, 1u);
        expect_vec3_near(glm::vec3(light(0).color_intensity), {top, 0.0f, std::min(1.7f, top)});
    }
}

TEST_F(SkillPass, HostileCastsStayBounded) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ActiveSkillFx& heal = cast("Heal", "TargetHeal", 0, 0.5f, 3.0f);
    heal.extra_points.assign(5000, kHeroAt + glm::vec3(1, 0, 1));
    cast("\xff\x01odd name", "", INT_MIN, 0.3f, -2.0f).count = 255;
    cast("Starfall", "", 0, nan, nan);
    cast("MultiShot", "", 0, 0.3f, 1.0f).count = 255;
    const std::vector<ActiveSkillFx> before = e->world.hero.skill_fx;
    run(60);
    // The first 16 extra points are drawn and lit; the rest are ignored.
    EXPECT_EQ(calls("heal_and_summon_glow").size(), 1u + kSkillExtraPointLimit);
    EXPECT_EQ(lights.count, 64u);
    ASSERT_EQ(e->world.hero.skill_fx.size(), before.size()) << "the list is put back unchanged";
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(e->world.hero.skill_fx[i].code_name, before[i].code_name);
    for (const glm::vec3& v : e->vfx_batch.veil.velocities) EXPECT_TRUE(std::isfinite(v.x + v.y + v.z));
}

TEST_F(SkillPass, HandsAndArmsComeFromTheCastersArmBones) {
    // The filtered body points are not the arm bones: a cast reading them lands elsewhere.
    const std::array<glm::vec3, 4> arm_bones{glm::vec3(101, 1.4f, 100), glm::vec3(101.3f, 1.1f, 100),
                                             glm::vec3(99, 1.4f, 100), glm::vec3(98.7f, 1.1f, 100)};
    HeroParticleSources& src = e->world.hero.particle_sources;
    src.bone_points.assign(6, glm::vec3(50.0f));
    const glm::vec3 blade_tip(102.0f, 1.8f, 100.5f);
    src.segments.push_back({glm::vec3(101.5f, 1.2f, 100.0f), blade_tip});
    struct Case {
        const char* name;
        bool set_a, drawn;
        glm::vec3 source;  // Lightning's bolt source
        bool hand;         // ChainLightning has a hand anchor
    };
    const glm::vec3 front(100.0f, 0.0f, 100.62f);  // 0.62 ahead of the origin (x and z checked)
    const Case cases[] = {{"sheathed, arm bones", true, false, arm_bones[1], true},
                          {"drawn weapon", true, true, blade_tip, true},
                          {"no arm bones", false, false, front, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        src.bone_set_a = c.set_a ? std::optional(arm_bones) : std::nullopt;
        src.weapons_drawn = c.drawn;
        e->world.hero.skill_fx.clear();
        cast("Lightning");
        cast("ChainLightning");
        cast("CriticalDamage");
        run();
        ASSERT_EQ(calls("lightning").size(), 1u);
        const glm::vec3 source = calls("lightning")[0].point;
        if (c.set_a) expect_vec3_near(source, c.source);
        else expect_vec3_near({source.x, 0.0f, source.z}, c.source);
        ASSERT_EQ(calls("chain_lightning").size(), 1u);
        EXPECT_EQ(calls("chain_lightning")[0].kind, c.hand ? 1 : 0);
        if (c.hand) expect_vec3_near(calls("chain_lightning")[0].point, arm_bones[1]);
        ASSERT_EQ(calls("critical_damage").size(), 1u);
        const PassCall arms = calls("critical_damage")[0];
        EXPECT_EQ(arms.kind, c.set_a ? 1 : 0);
        if (c.set_a) {
            expect_vec3_near(arms.point, arm_bones[0]);
            expect_vec3_near(arms.tint, arm_bones[1]);
        }
    }
    // CriticalDamage's light sits between the first arm's two bones.
    src.bone_set_a = arm_bones;
    e->world.hero.skill_fx.clear();
    cast("CriticalDamage");
    run();
    ASSERT_EQ(lights.count, 1u);
    expect_vec3_near(glm::vec3(light(0).pos_range), 0.5f * (arm_bones[0] + arm_bones[1]));

    // A remote caster's arms are that player's own bones, not the hero's.
    RemotePlayer& p = player(7, kHeroAt + glm::vec3(2, 0, 0));
    std::array<glm::vec3, 4> theirs = arm_bones;
    for (glm::vec3& b : theirs) b.x += 2.0f;
    p.bone_points_a = theirs;
    e->world.hero.skill_fx.clear();
    cast("CriticalDamage", "", 7);
    run();
    ASSERT_EQ(calls("critical_damage").size(), 1u);
    EXPECT_EQ(calls("critical_damage")[0].kind, 1);
    expect_vec3_near(calls("critical_damage")[0].point, theirs[0]);
    e->world.remote_players[0].bone_points_a.reset();
    run();
    EXPECT_EQ(calls("critical_damage").at(0).kind, 0) << "no bones: the emitter makes the arms up";
}

TEST_F(SkillPass, SpinSlashFollowsTheHerosOwnSpin) {
    struct Case {
        int32_t caster;
        float hero_spin, angle;
    };
    // yaw 0, elapsed 0.3: the age gives 10.2 x 0.3 = 3.06.
    const Case cases[] = {{0, 1.25f, 1.25f}, {0, 0.0f, 3.06f}, {0, 0.00005f, 3.06f}, {7, 1.25f, 3.06f}};
    player(7, kHeroAt);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.caster << " " << c.hero_spin);
        e->world.hero.swing_phase = c.hero_spin;
        e->world.hero.skill_fx.clear();
        cast("Cyclone", "", c.caster);
        run();
        ASSERT_EQ(calls("spin_slash").size(), 1u);
        EXPECT_NEAR(calls("spin_slash")[0].angle, c.angle, 1e-5f);
    }
}

TEST_F(SkillPass, TwistingSlashSpinsFourWeaponCopies) {
    const std::string blade = "items/weapons/spinblade/spinblade.oxmesh";
    GpuMesh m;
    m.name = blade;
    m.aabb_min = {-0.1f, -0.1f, -0.8f};
    m.aabb_max = {0.1f, 0.1f, 0.8f};
    register_gpu_mesh(e->assets.mesh_registry, e->assets.meshes_by_id, blade, std::move(m));
    OxWeaponDef def;
    def.code = "SpinBlade";
    def.right_hand_mesh = "items/weapons/spinblade/spinblade.oxmesh";
    HeroState& hero = e->world.hero;
    hero.weapons = {def};
    hero.has_weapon = 1;
    hero.weapon_index = 5;  // taken modulo the list length

    struct Case {
        const char* name;
        bool rigged;
        size_t pushed;
    };
    const Case cases[] = {{"TwistingSlash", false, 4}, {"Cyclone", false, 0}, {"TwistingSlash", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.rigged ? " rigged" : ""));
        hero.weapons[0].is_skinned_to_rig = c.rigged;
        begin_scene_instances(*e);
        e->world.hero.skill_fx.clear();
        cast(c.name).radius = 2.8f;
        run();
        EXPECT_EQ(calls("spin_slash").size(), 1u);
        ASSERT_EQ(e->frame_lists.model_draw_slots.size(), c.pushed);
        for (const ModelDrawSlot& s : e->frame_lists.model_draw_slots) {
            EXPECT_FLOAT_EQ(s.extra_flags.w, 0.82f);
            // Each copy is 1.24 x its 1.6 long blade, a spin radius of 2.8 * 0.62 from the caster.
            EXPECT_NEAR(glm::length(glm::vec3(s.model_mat[0])), 1.24f, 1e-4f);
            const glm::vec3 centre = glm::vec3(s.model_mat[3]);
            EXPECT_NEAR(glm::length(glm::vec2(centre.x - kHeroAt.x, centre.z - kHeroAt.z)), 2.8f * 0.62f, 1e-3f);
        }
        EXPECT_EQ(e->actor_key, 0u) << "reset after the pass";
    }
    // No weapon at all: nothing, and no division by an empty list.
    hero.weapons.clear();
    begin_scene_instances(*e);
    run();
    EXPECT_TRUE(e->frame_lists.model_draw_slots.empty());
}

TEST_F(SkillPass, ASteadyFrameWithLandedEmittersAllocatesNothing) {
    skill_emitters_install(nullptr);
    for (const char* name : {"FireBall", "Cyclone", "Nova", "Inferno", "Defense", "HeroBuff"}) cast(name);
    cast("Heal", "TargetHeal").extra_points.assign(3, kHeroAt + glm::vec3(2, 0, 2));
    run();
    run();
    test::g_allocations = 0;
    test::t_count_allocations = true;
    run();
    test::t_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 0u);
    EXPECT_GT(e->vfx_batch.veil.vertices.size() + e->vfx_batch.add.vertices.size(), 0u);
    EXPECT_GT(lights.count, 0u);
}

}  // namespace
}  // namespace zo
