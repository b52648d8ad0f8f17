// The buff-aura pass over recording emitters: strengths (pulse, fade, crowd), the merged character
// lights, remote players' limits and wing lift, the guard afterglow, a fresh summon, monster
// debuffs, NPC light choice, the aura meshes' keys, the light limit, the preview-capture mode, and
// a steady frame that allocates nothing.
#include "render_engine/engine/scene/buff_auras.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/scene_build.h"
#include "tests/support/allocation_counter.h"
#include "zo_vfx/auras/aura_emitter_table.h"

namespace zo {
namespace {

// Known answers, by hand in python: 2^-0.32, 3^-0.32, 24^-0.32, 0.9 + 0.1 sin(1.1).
constexpr float kCrowd2 = 0.80106988f;
constexpr float kCrowd3 = 0.70359250f;
constexpr float kCrowd24 = 0.36168659f;
constexpr float kPulse1 = 0.98912074f;

struct AuraCall {
    std::string emitter;
    glm::vec3 p{0.0f};
    float s = 0.0f;
    float phase = 0.0f;
    float extra = 0.0f;  // body height, yaw, time or age, as the emitter has
    bool head = false;
    uint8_t soldier = 0;
};
std::vector<AuraCall> g_aura_calls;

// Each recorder notes its call and adds one vertex, so the velocity fill can be seen.
void aura_rec(VfxBatch& b, AuraCall c) {
    g_aura_calls.push_back(std::move(c));
    b.veil.vertices.push_back(VfxVertex{});
}

AuraEmitters recording_aura_emitters() {
    AuraEmitters t;
    t.greater_damage = [](VfxBatch& b, const OxMap&, glm::vec3 p, glm::vec3, AuraHeldSegments, uint8_t,
                          const AuraBonePointsA*, const AuraBonePointsB*, const AuraExtraPoints*, glm::vec3, float,
                          float s) { aura_rec(b, {"greater_damage", p, s}); };
    t.greater_defense = [](VfxBatch& b, const OxMap&, glm::vec3 p, glm::vec3, float, float s) {
        aura_rec(b, {"greater_defense", p, s});
    };
    t.shadow_phantom_blessing = [](VfxBatch& b, const OxMap&, glm::vec3 p, const glm::vec3* head, glm::vec3,
                                   AuraHeldSegments, uint8_t, const AuraBonePointsA*, const AuraExtraPoints*,
                                   glm::vec3, float, float s, uint8_t soldier, float phase) {
        aura_rec(b, {"blessing", p, s, phase, 0.0f, head != nullptr, soldier});
    };
    t.soul_barrier = [](VfxBatch& b, const OxMap&, glm::vec3 p, glm::vec3, float, float s) {
        aura_rec(b, {"soul_barrier", p, s});
    };
    t.invisibility = [](VfxBatch& b, const OxMap&, glm::vec3 p, glm::vec3, float, float s) {
        aura_rec(b, {"invisibility", p, s});
    };
    t.berserker = [](VfxBatch& b, const OxMap&, glm::vec3 p, glm::vec3, glm::vec3, float, float s, float phase,
                     const AuraBonePointsA*, const AuraBonePointsB*) { aura_rec(b, {"berserker", p, s, phase}); };
    t.bless = [](VfxBatch& b, const OxMap&, glm::vec3 p, glm::vec3, float, float s, float phase) {
        aura_rec(b, {"bless", p, s, phase});
    };
    t.iron_defense = [](VfxBatch& b, const OxMap&, glm::vec3 p, float yaw, glm::vec3, float, float s, float phase) {
        aura_rec(b, {"iron_defense", p, s, phase, yaw});
    };
    t.blood_howling = [](VfxBatch& b, const OxMap&, glm::vec3 p, glm::vec3, glm::vec3, float, float s, float phase,
                         const AuraBonePointsA*, const AuraBonePointsB*) { aura_rec(b, {"blood_howling", p, s, phase}); };
    t.expansion_of_wizardry = [](VfxBatch& b, const OxMap&, glm::vec3 p, glm::vec3, const AuraBonePointsA*,
                                 const AuraExtraPoints*, glm::vec3, float, float s) -> AuraHandPoints {
        aura_rec(b, {"wizardry", p, s});
        return {p + glm::vec3(1, 1, 0), p + glm::vec3(-1, 1, 0)};
    };
    t.debuff_poison = [](VfxBatch& b, std::vector<VfxInstance>&, const OxMap&, glm::vec3 p, glm::vec3, float,
                         float s, float phase) { aura_rec(b, {"poison", p, s, phase}); };
    t.debuff_chill = [](VfxBatch& b, std::vector<VfxInstance>&, const OxMap&, glm::vec3 p, glm::vec3, float, float s,
                        float phase) { aura_rec(b, {"chill", p, s, phase}); };
    t.debuff_armor_break = [](VfxBatch& b, glm::vec3 p, float h, float time, float s, float phase) {
        aura_rec(b, {"armor_break", p, s, phase, time});
        (void)h;
    };
    t.debuff_sleep = [](VfxBatch& b, std::vector<VfxInstance>&, std::vector<VfxInstance>&, glm::vec3 p, float h,
                        glm::vec3, float, float s, float phase) { aura_rec(b, {"sleep", p, s, phase, h}); };
    t.debuff_stun = [](VfxBatch& b, glm::vec3 over, glm::vec3, float, float phase, float s) {
        aura_rec(b, {"stun", over, s, phase});
    };
    t.defense = [](VfxBatch& b, const OxMap&, const glm::vec3& p, float yaw, const glm::vec3&, float, float s) {
        aura_rec(b, {"defense", p, s, 0.0f, yaw});
    };
    t.companion_summon_glow = [](VfxBatch& b, const OxMap&, glm::vec3 p, glm::vec3, glm::vec3, float age, float,
                                 const SummonedCreature&) { aura_rec(b, {"summon_glow", p, 0.0f, 0.0f, age}); };
    return t;
}

constexpr glm::vec3 kHeroAt{100.0f, 0.5f, 100.0f};
constexpr float kGround = 0.5f;

struct BuffAuras : ::testing::Test {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();
    AuraEmitters table = recording_aura_emitters();
    SceneFrameLights lights;

    void SetUp() override {
        e->world.map.heights.assign(256 * 256, kGround);
        e->world.map.attributes.assign(256 * 256, 0);
        e->world.map.water_level_y = -100.0f;
        e->world.hero.position = kHeroAt;
        e->world.hero.yaw = 0.0f;
        e->world.world_clock = 0.0f;  // every first pulse is 0.9
        e->world.camera.target = kHeroAt;
        e->reset_temporal_history = false;
        begin_scene_instances(*e);
        aura_emitters_install(&table);
    }
    void TearDown() override { aura_emitters_install(nullptr); }

    void hero_buff(uint16_t id, float remaining = 30.0f) {
        e->world.hero.skills.active_buffs.push_back({remaining, 60.0f, id});
    }
    RemotePlayer& player(int32_t id, glm::vec3 at, std::vector<uint16_t> buffs) {
        RemotePlayer p;
        p.record.player_id = id;
        p.position = at;
        p.buff_ids = std::move(buffs);
        e->world.remote_players.push_back(p);
        return e->world.remote_players.back();
    }
    WorldEntity& creature(int32_t id, bool monster, std::string name, std::vector<EntityEffect> effects,
                          glm::vec3 at = kHeroAt + glm::vec3(2.0f, 0.0f, 0.0f)) {
        WorldEntity en;
        en.id = id;
        en.is_monster = monster ? 1 : 0;
        en.code_name = std::move(name);
        en.hp = 10;
        en.position = at;
        en.effects = std::move(effects);
        e->world.entities.entities.push_back(en);
        return e->world.entities.entities.back();
    }
    void run(uint32_t lights_before = 0) {
        lights = {};
        lights.count = lights_before;
        vfx_batch_reset(e->vfx_batch);
        g_aura_calls.clear();
        scene_draw_buff_auras(*e, lights);
    }
    std::vector<AuraCall> calls(std::string_view emitter) const {
        std::vector<AuraCall> out;
        for (const AuraCall& c : g_aura_calls)
            if (c.emitter == emitter) out.push_back(c);
        return out;
    }
    uint32_t add_mesh(const std::string& path) {
        GpuMesh m;
        m.name = path;
        m.aabb_min = glm::vec3(-1.0f);
        m.aabb_max = glm::vec3(1.0f);
        register_gpu_mesh(e->assets.mesh_registry, e->assets.meshes_by_id, path, std::move(m));
        return find_gpu_mesh(e->assets, path)->id;
    }
    std::vector<PointLightGpu> lights_of_range(float range) const {
        std::vector<PointLightGpu> out;
        for (uint32_t i = 0; i < lights.count; ++i)
            if (lights.lights[i].pos_range.w == range) out.push_back(lights.lights[i]);
        return out;
    }
};

TEST_F(BuffAuras, HeroStrengthsFollowPulseFadeAndCrowd) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, float>> buffs;  // id, remaining
        std::vector<float> strengths;                  // in list order
        uint32_t hero_lights;
    };
    const Case cases[] = {
        {"GreaterDamage and Bless", {{1, 30.0f}, {132, 30.0f}}, {0.9f * kCrowd2, kPulse1 * kCrowd2}, 1},
        {"three auras", {{1, 30.0f}, {2, 30.0f}, {4, 30.0f}}, {0.9f * kCrowd3, kPulse1 * kCrowd3, 0}, 1},
        {"Invisibility alone", {{18, 30.0f}}, {0.9f}, 0},
        {"Invisibility beside two auras keeps its own strength", {{18, 30.0f}, {1, 30.0f}, {132, 30.0f}},
         {0.9f, kPulse1 * kCrowd2, 0}, 1},
        {"0.6 s left fades to half", {{1, 0.6f}}, {0.45f}, 1},
        {"1.2 s left is not faded", {{1, 1.2f}}, {0.9f}, 1},
        {"an id without a case", {{500, 30.0f}}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->world.hero.skills.active_buffs.clear();
        for (auto [id, left] : c.buffs) hero_buff(id, left);
        run();
        ASSERT_GE(g_aura_calls.size(), c.strengths.size());
        for (size_t i = 0; i < c.strengths.size(); ++i)
            if (c.strengths[i] > 0.0f) {
                EXPECT_NEAR(g_aura_calls[i].s, c.strengths[i], 1e-5f) << i;
            }
        EXPECT_EQ(lights_of_range(kBuffAuraHeroLightRange).size(), c.hero_lights);
    }
    // The third of three is shifted by 2.2 rad: 0.9 + 0.1 sin(2.2) = 0.98084964.
    e->world.hero.skills.active_buffs.clear();
    for (uint16_t id : {1, 2, 4}) hero_buff(id);
    run();
    EXPECT_NEAR(calls("soul_barrier").at(0).s, 0.98084964f * kCrowd3, 1e-5f);
}

TEST_F(BuffAuras, HeroLightOfOneAuraAndItsVelocityFill) {
    hero_buff(1);
    run();
    const auto hero = lights_of_range(-6.6f);
    ASSERT_EQ(hero.size(), 1u);
    EXPECT_EQ(glm::vec3(hero[0].pos_range), glm::vec3(kHeroAt.x, kGround + 0.74f, kHeroAt.z));
    EXPECT_NEAR(hero[0].color_intensity.x, 1.38f, 1e-6f);
    EXPECT_NEAR(hero[0].color_intensity.y, 0.24f, 1e-6f);
    EXPECT_NEAR(hero[0].color_intensity.z, 0.05f, 1e-6f);
    EXPECT_NEAR(hero[0].color_intensity.w, 1.98f, 1e-5f);
    // What the emitter drew got its velocities; the anchor has no lift without wings.
    EXPECT_EQ(e->vfx_batch.veil.velocities.size(), e->vfx_batch.veil.vertices.size());
    EXPECT_EQ(calls("greater_damage").at(0).p, kHeroAt);
}

TEST_F(BuffAuras, MergedLightRaisesTheStrongestAndCaps) {
    struct Case {
        const char* name;
        std::vector<float> weights;
        float cap;
        float intensity;  // 0: no light
    };
    const Case cases[] = {
        {"one", {2.0f}, 3.15f, 2.0f},
        {"two", {2.0f, 1.0f}, 3.15f, 2.44f},
        {"three", {1.0f, 1.0f, 1.0f}, 3.15f, 1.44f},
        {"four", {1.0f, 1.0f, 1.0f, 1.0f}, 3.15f, 1.66f},
        {"six", {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, 3.15f, 1.66f},
        {"hero cap", {3.0f, 3.0f}, 3.15f, 3.15f},
        {"player cap", {2.5f, 2.5f}, 2.75f, 2.75f},
        {"weights of 0.01 do not count", {0.01f, 0.01f}, 3.15f, 0.0f},
        {"a NaN weight does not count", {NAN, 1.0f}, 3.15f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuffAuraLightSum sum;
        for (float w : c.weights) buff_aura_light_add(sum, w, {1.0f, 0.0f, 0.0f});
        const auto light = buff_aura_light_merged(sum, {1, 2, 3}, -6.6f, c.cap);
        if (c.intensity == 0.0f) {
            EXPECT_FALSE(light);
            continue;
        }
        ASSERT_TRUE(light);
        EXPECT_NEAR(light->color_intensity.w, c.intensity, 1e-5f);
    }
    // The colour is the weighted mean: 3 parts red, 1 part blue.
    BuffAuraLightSum sum;
    buff_aura_light_add(sum, 3.0f, {1.0f, 0.0f, 0.0f});
    buff_aura_light_add(sum, 1.0f, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(glm::vec3(buff_aura_light_merged(sum, {}, -6.2f, 2.75f)->color_intensity), glm::vec3(0.75f, 0, 0.25f));
}

TEST_F(BuffAuras, RemotePlayersLimitsRangeAndWingLift) {
    // 30 auras: 24 drawn, each at 24^-0.32 of its pulse, one light at the player cap.
    std::vector<uint16_t> many(30, 132);
    player(7, kHeroAt + glm::vec3(3, 0, 0), many);
    run();
    const auto bless = calls("bless");
    ASSERT_EQ(bless.size(), 24u);
    EXPECT_NEAR(bless[0].s, 0.9f * kCrowd24, 1e-5f);
    EXPECT_NEAR(bless[0].phase, 0.37f * 7.0f, 1e-5f);
    const auto light = lights_of_range(kBuffAuraPlayerLightRange);
    ASSERT_EQ(light.size(), 1u);
    EXPECT_FLOAT_EQ(light[0].color_intensity.w, 2.75f);
    EXPECT_EQ(e->vfx_batch.veil.velocities.size(), e->vfx_batch.veil.vertices.size());

    struct Case {
        const char* name;
        float dx;
        uint8_t state;
        std::vector<uint16_t> buffs;
        std::string wings;
        int32_t mount, horse;
        bool safe;
        int drawn;  // -1: skipped, else the lift in hundredths
    };
    const Case cases[] = {
        {"exactly 15.5 away", 15.5f, 0, {1}, "", 0, 0, false, 0},
        {"beyond 15.5", 15.51f, 0, {1}, "", 0, 0, false, -1},
        {"dead", 1.0f, kRemotePlayerDead, {1}, "", 0, 0, false, -1},
        {"no buffs", 1.0f, 0, {}, "", 0, 0, false, -1},
        {"wings out of a safe cell", 1.0f, 0, {1}, "Wings1", 0, 0, false, 13},
        {"wings of blanks", 1.0f, 0, {1}, "  \t", 0, 0, false, 0},
        {"wings in a safe cell", 1.0f, 0, {1}, "Wings1", 0, 0, true, 0},
        {"wings on horse 1805", 1.0f, 0, {1}, "Wings1", 0, 1805, false, 0},
        {"wings on mount 1803", 1.0f, 0, {1}, "Wings1", 1803, 0, false, 0},
        {"wings on mount 1807", 1.0f, 0, {1}, "Wings1", 1807, 0, false, 0},
        {"wings with pet 1801", 1.0f, 0, {1}, "Wings1", 1801, 0, false, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->world.remote_players.clear();
        RemotePlayer& p = player(3, kHeroAt + glm::vec3(c.dx, 0, 0), c.buffs);
        p.state = c.state;
        p.record.wings_code = c.wings;
        p.record.companion_item_1 = c.mount;
        p.record.companion_item_2 = c.horse;
        e->world.map.attributes.assign(256 * 256, c.safe ? 1 : 0);
        run();
        const auto gd = calls("greater_damage");
        if (c.drawn < 0) {
            EXPECT_TRUE(gd.empty());
            EXPECT_EQ(lights.count, 0u);
            continue;
        }
        ASSERT_EQ(gd.size(), 1u);
        EXPECT_NEAR(gd[0].p.y, kHeroAt.y + 0.01f * static_cast<float>(c.drawn), 1e-5f);
        EXPECT_EQ(lights_of_range(kBuffAuraPlayerLightRange).size(), 1u);
    }
}

TEST_F(BuffAuras, GuardAfterglowAndSummonGlow) {
    e->world.hero.guard_time = 0.275f;
    e->world.hero.yaw = 1.25f;
    run();
    ASSERT_EQ(calls("defense").size(), 1u);
    EXPECT_FLOAT_EQ(calls("defense")[0].s, 0.5f);
    EXPECT_FLOAT_EQ(calls("defense")[0].extra, 1.25f);
    auto glow = lights_of_range(-5.8f);
    ASSERT_EQ(glow.size(), 1u);
    EXPECT_NEAR(glow[0].color_intensity.w, 1.075f, 1e-6f);
    EXPECT_NEAR(glow[0].pos_range.y, kGround + 1.05f, 1e-6f);

    ActiveSkillFx other;
    other.code_name = "Defense";
    other.caster_id = 42;  // anyone's Defense cast holds the afterglow back
    e->world.hero.skill_fx.push_back(other);
    run();
    EXPECT_TRUE(calls("defense").empty());
    EXPECT_EQ(lights.count, 0u);
    e->world.hero.skill_fx.clear();
    e->world.hero.guard_time = 0.0f;

    struct Case {
        const char* name;
        float age;
        bool drawn;
        float intensity;  // 0: no light
    };
    const Case cases[] = {
        {"0.07 s old", 0.07f, true, 1.3617780f},
        {"1.34 s old: too faint to light", 1.34f, true, 0.0f},
        {"1.35 s old", 1.35f, false, 0.0f},
        {"NaN age", NAN, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SummonedCreature s;
        s.age = c.age;
        s.tint = {0.5f, 1.0f, 0.25f};
        s.position = kHeroAt + glm::vec3(1, 0, 2);
        e->world.hero.summon = s;
        run();
        EXPECT_EQ(calls("summon_glow").size(), c.drawn ? 1u : 0u);
        const auto l = lights_of_range(-5.8f);
        if (c.intensity == 0.0f) {
            EXPECT_TRUE(l.empty());
            continue;
        }
        ASSERT_EQ(l.size(), 1u);
        EXPECT_NEAR(l[0].color_intensity.w, c.intensity, 1e-5f);
        EXPECT_EQ(glm::vec3(l[0].color_intensity), glm::vec3(0.625f, 1.25f, 0.3125f));
        EXPECT_EQ(glm::vec3(l[0].pos_range), glm::vec3(101.0f, kGround + 0.42f, 102.0f));
    }
}

TEST_F(BuffAuras, MonsterDebuffsEachGetALight) {
    creature(10, true, "Orc", {{56, 5.0f}, {55, 0.4f}, {999, 5.0f}});
    run();
    ASSERT_EQ(calls("chill").size(), 1u);
    ASSERT_EQ(calls("poison").size(), 1u);
    EXPECT_NEAR(calls("chill")[0].s, 0.96f, 1e-6f);
    EXPECT_NEAR(calls("chill")[0].phase, 8.3f, 1e-5f);
    EXPECT_NEAR(calls("poison")[0].s, 0.96f * 0.5f, 1e-6f);
    ASSERT_EQ(lights.count, 2u);
    EXPECT_EQ(lights.lights[0].pos_range, glm::vec4(102.0f, kGround + 0.55f, 100.0f, -5.8f));
    EXPECT_NEAR(lights.lights[1].color_intensity.w, 2.55f * 0.5f, 1e-6f);
    EXPECT_EQ(e->vfx_batch.veil.velocities.size(), e->vfx_batch.veil.vertices.size());

    // Over-head debuffs without an anchor use 1.75 above the feet; Bleeding runs its clock faster.
    e->world.entities.entities.clear();
    e->world.world_clock = 2.0f;
    creature(3, true, "Orc", {{61, 5.0f}, {72, 5.0f}, {135, 5.0f}});
    run();
    const glm::vec3 at = kHeroAt + glm::vec3(2, 0, 0);
    EXPECT_EQ(calls("stun").at(0).p, at + glm::vec3(0, 1.75f, 0));
    EXPECT_FLOAT_EQ(calls("sleep").at(0).extra, 1.75f);
    EXPECT_FLOAT_EQ(calls("armor_break").at(0).extra, 2.3f);
    ASSERT_EQ(lights.count, 3u);
    EXPECT_NEAR(lights.lights[0].pos_range.y, at.y + 1.75f + 0.25f, 1e-6f);
    // A short creature's body height is at least 0.85.
    e->world.entities.entities[0].anchor_head = at + glm::vec3(0, 0.3f, 0);
    run();
    EXPECT_FLOAT_EQ(calls("sleep").at(0).extra, 0.85f);

    // A server-fed list of 40 entries: the first 32 are looked at.
    e->world.entities.entities.clear();
    creature(4, true, "Orc", std::vector<EntityEffect>(40, EntityEffect{55, 5.0f}));
    run();
    EXPECT_EQ(calls("poison").size(), 32u);
    EXPECT_EQ(lights.count, 32u);
}

TEST_F(BuffAuras, NpcLightChoiceAndThePhantomSoldier) {
    struct Case {
        const char* name;
        std::vector<EntityEffect> effects;
        glm::vec3 colour;  // zero: no light
        float intensity;
    };
    const Case cases[] = {
        {"GreaterDefense then Bless", {{2, 5.0f}, {132, 5.0f}}, {0.08f, 0.82f, 0.94f}, 1.95f},
        {"GreaterDefense then Berserker", {{2, 5.0f}, {81, 5.0f}}, {1.68f, 0.14f, 0.84f}, 1.95f},
        {"Berserker then GreaterDamage", {{81, 5.0f}, {1, 0.5f}}, {1.45f, 0.12f, 0.04f}, 0.925f},
        {"Invisibility alone", {{18, 5.0f}}, {}, 0.0f},
        {"too faint", {{2, 0.02f}}, {}, 0.0f},
        {"InfinityArrow is not drawn on NPCs", {{6, 5.0f}}, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->world.entities.entities.clear();
        creature(9, false, "Merchant", c.effects);
        run();
        if (c.intensity == 0.0f) {
            EXPECT_EQ(lights.count, 0u);
            continue;
        }
        ASSERT_EQ(lights.count, 1u);
        EXPECT_EQ(glm::vec3(lights.lights[0].color_intensity), c.colour);
        EXPECT_NEAR(lights.lights[0].color_intensity.w, c.intensity, 1e-6f);
        EXPECT_EQ(lights.lights[0].pos_range, glm::vec4(102.0f, kGround + 0.42f, 100.0f, -5.8f));
    }
    e->world.entities.entities.clear();
    creature(9, false, "Merchant", {{133, 5.0f}});
    run();
    EXPECT_FLOAT_EQ(calls("iron_defense").at(0).extra, 0.0f) << "NPCs face no yaw";
    EXPECT_NEAR(calls("iron_defense").at(0).phase, 0.41f * 9.0f, 1e-5f);

    // The soldier, in any case of letters, gets the blessing whatever its list holds.
    e->world.entities.entities.clear();
    WorldEntity& soldier = creature(5, false, "SHADOWPHANTOMSOLDIER", {{81, 5.0f}});
    soldier.anchor_hand = glm::vec3(102, 2.4f, 100);
    run();
    ASSERT_EQ(g_aura_calls.size(), 1u);
    const AuraCall& b = g_aura_calls[0];
    EXPECT_EQ(b.emitter, "blessing");
    EXPECT_FLOAT_EQ(b.s, 0.96f);
    EXPECT_EQ(b.soldier, 1);
    EXPECT_TRUE(b.head);
    EXPECT_NEAR(b.phase, 0.73f * 5.0f, 1e-5f);
    // At t = 0 the bob is 0.12 + 0.04 sin(3.5) = 0.10596832.
    EXPECT_NEAR(b.p.y, kHeroAt.y + 0.10596832f, 1e-5f);
    ASSERT_EQ(lights.count, 1u);
    EXPECT_EQ(lights.lights[0].color_intensity, glm::vec4(0.92f, 0.56f, 1.38f, 2.75f));
    // Lit up to 46 from the camera target, dark beyond.
    for (auto [dx, lit] : {std::pair{48.0f, 1u}, std::pair{48.1f, 0u}}) {
        e->world.camera.target = kHeroAt + glm::vec3(dx, 0, 0);
        run();
        EXPECT_EQ(g_aura_calls.size(), 1u);
        EXPECT_EQ(lights.count, lit) << dx;
    }
}

TEST_F(BuffAuras, LightLimitAndPreviewCapture) {
    hero_buff(1);
    for (uint32_t before : {63u, 64u}) {
        SCOPED_TRACE(before);
        run(before);
        EXPECT_EQ(lights.count, 64u);
        EXPECT_EQ(calls("greater_damage").size(), 1u) << "the emitters run with a full array";
    }
    e->world.hero.guard_time = 1.0f;
    SummonedCreature s;
    s.age = 0.1f;
    e->world.hero.summon = s;
    player(2, kHeroAt + glm::vec3(1, 0, 0), {2});
    creature(3, true, "Orc", {{55, 5.0f}});
    creature(4, false, "Merchant", {{132, 5.0f}});
    e->frame_setup.capture_preview = true;
    run();
    EXPECT_TRUE(calls("greater_damage").empty());
    EXPECT_TRUE(calls("defense").empty());
    EXPECT_TRUE(calls("summon_glow").empty());
    EXPECT_EQ(calls("greater_defense").size(), 1u);
    EXPECT_EQ(calls("poison").size(), 1u);
    EXPECT_EQ(calls("bless").size(), 1u);
    EXPECT_EQ(lights.count, 3u);
}

TEST_F(BuffAuras, AuraMeshesKeepTheirKeysAndTheKeyIsResetAfter) {
    const auto mesh = [&](const std::string& path) { return add_mesh(path); };
    const uint32_t barrier = mesh("skills/auras/soulbarrier/soulbarrier.oxmesh");
    const uint32_t shell = mesh("skills/auras/soulbarriershell/soulbarriershell.oxmesh");
    const uint32_t vortex = mesh("skills/auras/wizardryhandvortex/wizardryhandvortex.oxmesh");
    const uint32_t crest = mesh("skills/auras/expansionofwizardrycrest/expansionofwizardrycrest.oxmesh");
    hero_buff(4);
    RemotePlayer& p = player(3, kHeroAt + glm::vec3(2, 0, 0), {82});
    p.head_anchor = glm::vec3(102, 2.5f, 100);
    run();
    ASSERT_EQ(e->frame_lists.model_draw_slots.size(), 5u);
    struct Key {
        uint64_t key;
        uint32_t mesh;
    };
    const Key keys[] = {
        {0x71000000ull | (4u << 4) | 0u, barrier}, {0x71000000ull | (4u << 4) | 1u, shell},
        {0x79000000ull | (3u << 12) | (82u << 2) | 2u, vortex}, {0x79000000ull | (3u << 12) | (82u << 2) | 3u, vortex},
        {0x79000000ull | (3u << 12) | (82u << 2) | 1u, crest},
    };
    for (const Key& k : keys) EXPECT_TRUE(e->transforms_cur.find(mesh_instance_key(k.key, 0, k.mesh))) << k.key;
    // The crest sits on the head point; the vortices on the hands the emitter returned.
    const auto& slots = e->frame_lists.model_draw_slots;
    EXPECT_NEAR(slots[4].model_mat[3][1], 2.5f + 0.14f, 1e-5f);
    EXPECT_NEAR(slots[2].model_mat[3][0], 103.0f, 1e-5f);
    EXPECT_NEAR(slots[0].motion_params.w, 0.28f * 0.9f, 1e-5f);
    EXPECT_EQ(e->actor_key, 0u);
    EXPECT_EQ(e->actor_instance_seq, 0u);
}

TEST_F(BuffAuras, ASteadyFrameAllocatesNothing) {
    aura_emitters_install(nullptr);  // the client's own emitters
    for (uint16_t id : {1, 4, 7, 82, 134}) hero_buff(id);
    e->world.hero.hit_sparks.assign(3, HitSpark{{0, 0, 1}, 0.2f, 1.0f});
    e->world.hero.particle_sources.bone_set_a = AuraBonePointsA{};
    for (int32_t i = 0; i < 12; ++i) {
        RemotePlayer& p = player(i + 1, kHeroAt + glm::vec3(float(i % 5), 0, float(i % 3)), {1, 2, 82, 4, 71});
        p.hit_reactions.assign(3, HitReaction{{1, 0, 0}, 0.1f, 1.0f});
    }
    for (int32_t i = 0; i < 12; ++i)
        creature(100 + i, i % 2 == 0, i == 3 ? "ShadowPhantomSoldier" : "Orc", {{55, 3.0f}, {2, 3.0f}, {61, 2.0f}});
    e->world.hero.guard_time = 0.3f;
    for (const char* path : {"skills/auras/soulbarrier/soulbarrier.oxmesh",
                             "skills/auras/soulbarriershell/soulbarriershell.oxmesh",
                             "skills/auras/wizardryhandvortex/wizardryhandvortex.oxmesh",
                             "skills/auras/expansionofwizardrycrest/expansionofwizardrycrest.oxmesh"})
        add_mesh(path);
    for (int frame = 0; frame < 2; ++frame) {  // the lists grow to their working sizes
        begin_scene_instances(*e);
        run();
    }
    EXPECT_GT(e->frame_lists.model_draw_slots.size(), 20u);
    begin_scene_instances(*e);
    vfx_batch_reset(e->vfx_batch);
    e->frame_lists.alpha_particles.clear();
    e->frame_lists.fire_particles.clear();
    lights = {};
    test::g_allocations = 0;
    test::g_count_allocations = true;
    scene_draw_buff_auras(*e, lights);
    test::g_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 0u);
    EXPECT_GT(lights.count, 20u);
}

}  // namespace
}  // namespace zo
