// The velocity sets chosen by name, and the grouped EvilSpirit casts: instance matching, groups,
// swarm anchors, strike targets, lightning pockets and the group pass as the frame runs it.
// Expected numbers were worked out by hand (python3) from the formulas, not by running this code.
#include "render_engine/engine/scene/skills/evil_spirits.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/scene_build.h"
#include "zo_vfx/skills/skill_emitters.h"
#include "tests/support/allocation_counter.h"

namespace zo {
namespace {

constexpr glm::vec3 kSpiritHero{100.0f, 0.0f, 100.0f};

TEST(SkillVelocitySets, NamePicksTheSet) {
    SkillFrameValues v;
    v.caster = {10.0f, 1.0f, 20.0f};
    v.mid_origin = {10.0f, 1.05f, 20.0f};
    v.mid_target = {10.0f, 1.05f, 23.0f};  // d = 3 along +z
    v.ground_origin = {10.0f, 0.03f, 20.0f};
    v.ground_target = {10.0f, 0.03f, 23.0f};
    v.facing = {1.0f, 0.0f, 0.0f};
    struct Case {
        const char* name;
        float duration;
        glm::vec3 centre;
        glm::vec3 base;
        float swirl;
        float outward;
    };
    const Case cases[] = {
        {"RedStorm", 1.0f, v.ground_target, {0.0f, -12.5f, 0.0f}, 3.4f, 3.2f},
        {"Nova", 1.0f, v.ground_target, {0.0f, 3.2f, 0.0f}, 5.6f, 7.2f},  // d > 1.2: at the target
        {"Slash", 1.0f, {10.0f, 1.95f, 20.0f}, {0.0f, 0.0f, 2.5f}, 9.2f, 4.8f},
        {"EvilSpirit", 1.0f, {10.0f, 1.95f, 20.0f}, {0.0f, 0.0f, 2.5f}, 9.2f, 4.8f},
        {"FireBall", 0.1f, v.mid_origin, {0.0f, 0.0f, 17.1875f}, 2.2f, 1.8f},  // 5.5 / 0.32
        {"FireBall", 2.0f, v.mid_origin, {0.0f, 0.0f, 8.5f}, 2.2f, 1.8f},      // 2.75 raised to 8.5
        {"fireball", 1.0f, v.ground_origin, {0.0f, 2.6f, 0.0f}, 4.2f, 4.0f},   // names are exact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.duration));
        const SkillVelocitySet s = skill_velocity_set(c.name, v, c.duration);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(s.centre[i], c.centre[i], 1e-4f);
            EXPECT_NEAR(s.base[i], c.base[i], 1e-4f);
        }
        EXPECT_FLOAT_EQ(s.swirl, c.swirl);
        EXPECT_FLOAT_EQ(s.outward, c.outward);
    }
    // A 30-unit shot is held to 20; a short span moves along the facing.
    v.mid_target = {40.0f, 1.05f, 20.0f};
    EXPECT_NEAR(skill_velocity_set("Lightning", v, 1.0f).base.x, 20.0f, 1e-4f);
    v.mid_target = v.mid_origin + glm::vec3(0.0f, 0.0f, 0.1f);
    EXPECT_NEAR(skill_velocity_set("Cyclone", v, 1.0f).base.x, 2.5f, 1e-5f);
}

struct EvilSpirits : ::testing::Test {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();
    std::vector<ActiveSkillFx> fx;

    void SetUp() override {
        e->world.map.heights.assign(256 * 256, 0.0f);
        e->world.map.attributes.assign(256 * 256, 0);
        e->world.hero.position = kSpiritHero;
        e->world.world_clock = 10.0f;
    }
    ActiveSkillFx& cast(int32_t caster, glm::vec3 origin, float elapsed, float duration = 3.0f) {
        ActiveSkillFx f;
        f.code_name = "EvilSpirit";
        f.caster_id = caster;
        f.origin = origin;
        f.target = origin;
        f.elapsed = elapsed;
        f.duration = duration;
        fx.push_back(f);
        return fx.back();
    }
    void frame(float t) {
        e->world.world_clock = t;
        skill_evil_spirits_prepare(*e, fx);
        skill_evil_spirit_update_anchors(*e, t);
    }
    WorldEntity& monster(int32_t id, glm::vec3 at) {
        WorldEntity m;
        m.id = id;
        m.is_monster = 1;
        m.hp = 5;
        m.position = at;
        e->world.entities.entities.push_back(m);
        return e->world.entities.entities.back();
    }
};

TEST_F(EvilSpirits, InstancesKeepTheirSerialsAndSpiritCounts) {
    cast(0, kSpiritHero, 0.5f);
    cast(0, kSpiritHero + glm::vec3(1.0f, 0.0f, 0.0f), 0.2f);
    cast(7, kSpiritHero, 0.5f);
    skill_evil_spirits_prepare(*e, fx);
    const EvilSpiritCastInfo a = skill_evil_spirit_cast_info(*e, 0);
    const EvilSpiritCastInfo b = skill_evil_spirit_cast_info(*e, 1);
    const EvilSpiritCastInfo c = skill_evil_spirit_cast_info(*e, 2);
    EXPECT_EQ(a.spirit_count, 7u);  // the caster's first
    EXPECT_EQ(b.spirit_count, 4u);  // a second one while the first lives
    EXPECT_EQ(c.spirit_count, 7u);  // another caster's first
    EXPECT_EQ(a.serial, 1u);
    EXPECT_EQ(b.serial, 2u);
    EXPECT_EQ(c.serial, 3u);

    // Next frame: aged 0.016 they keep their serials; the second moved 0.2 and is new.
    fx[0].elapsed += 0.016f;
    fx[1].elapsed += 0.016f;
    fx[1].origin.x += 0.2f;
    fx.pop_back();  // the other caster's cast ended: its instance goes at once
    skill_evil_spirits_prepare(*e, fx);
    EXPECT_EQ(skill_evil_spirit_cast_info(*e, 0).serial, 1u);
    EXPECT_EQ(skill_evil_spirit_cast_info(*e, 1).serial, 4u);
    EXPECT_EQ(skill_evil_spirit_cast_info(*e, 1).spirit_count, 4u);
    EXPECT_EQ(e->evil_spirit_instances.size(), 2u);

    // A jump of more than 0.45 s in age is another cast; the counter skips 0 when it wraps.
    e->skill_fx_serial = UINT32_MAX;
    fx[0].elapsed += 0.5f;
    fx[1].elapsed += 0.016f;
    skill_evil_spirits_prepare(*e, fx);
    EXPECT_EQ(skill_evil_spirit_cast_info(*e, 0).serial, UINT32_MAX);
    EXPECT_EQ(e->skill_fx_serial, 1u);
    fx.push_back(fx[0]);
    fx.back().origin.z += 3.0f;
    skill_evil_spirits_prepare(*e, fx);
    EXPECT_EQ(skill_evil_spirit_cast_info(*e, 2).serial, 1u);
}

TEST_F(EvilSpirits, OneGroupPerCasterAndAnchorsThatRetireAndPrune) {
    cast(0, kSpiritHero, 0.9f);
    cast(0, kSpiritHero + glm::vec3(0.5f, 0.0f, 0.0f), 0.4f);
    cast(0, kSpiritHero + glm::vec3(0.0f, 0.0f, 0.5f), 0.1f);  // youngest: strength 0.1 / 0.26
    frame(10.0f);
    const std::vector<EvilSpiritGroup>& groups = e->evil_spirit_scratch.groups;
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].effect_count, 3u);
    EXPECT_FLOAT_EQ(groups[0].youngest_elapsed, 0.1f);
    EXPECT_FLOAT_EQ(groups[0].position.z, 100.5f);
    // Strength 1 (the oldest), ramped by the swarm's age: the anchor started 0.1 s ago.
    EXPECT_NEAR(groups[0].strength, 0.1f / 0.28f, 1e-5f);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(skill_evil_spirit_cast_info(*e, i).group_size, 3u);
    ASSERT_EQ(e->evil_spirit_anchors.size(), 1u);

    // The caster walks 5 away: the anchor retires and fades out there while a new one builds up.
    for (ActiveSkillFx& f : fx) f.elapsed += 0.75f;
    cast(0, kSpiritHero + glm::vec3(5.0f, 0.0f, 0.0f), 0.05f);
    frame(10.1f);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1].fading, 1u);
    EXPECT_FLOAT_EQ(groups[1].position.x, 100.0f);
    EXPECT_FLOAT_EQ(groups[0].position.x, 105.0f);
    EXPECT_NEAR(groups[0].strength, 0.05f / 0.28f, 1e-5f);  // strength 1, age 0.05
    EXPECT_NEAR(groups[1].strength, 1.0f, 1e-5f);           // fading from full
    frame(10.85f);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_NEAR(groups[1].strength, 0.5f, 1e-4f);  // half-way through its 1.5 s
    frame(11.75f);  // more than 1.6 s after retirement it is gone
    EXPECT_EQ(groups.size(), 1u);
    EXPECT_EQ(e->evil_spirit_anchors.size(), 1u);

    // 6 s without the caster's casts removes the live anchor too.
    fx.clear();
    frame(17.8f);
    EXPECT_EQ(e->evil_spirit_anchors.size(), 0u);
}

TEST_F(EvilSpirits, AnchorListIsCappedDroppingRetiredFirst) {
    for (uint32_t i = 0; i < kEvilSpiritAnchorLimit; ++i)
        e->evil_spirit_anchors.push_back({1000 + i, {}, 10.0f + static_cast<float>(i) * 0.001f, 9.0f,
                                          i == 200 ? 9.5f : -1.0f, 1.0f});
    cast(0, kSpiritHero, 0.5f);
    frame(10.5f);
    ASSERT_EQ(e->evil_spirit_anchors.size(), kEvilSpiritAnchorLimit);
    for (const EvilSpiritAnchor& a : e->evil_spirit_anchors) EXPECT_NE(a.caster_id, 1200u);
    EXPECT_EQ(e->evil_spirit_anchors.back().caster_id, 0u);
}

TEST_F(EvilSpirits, StrikeTargetsFollowTheRules) {
    EvilSpiritGroup g;
    g.position = kSpiritHero;
    std::vector<SpiritStrikeTarget> out;
    // Eight monsters round the group; one died 0.5 s ago, one 0.4 s ago, one stands 11 away.
    for (int i = 0; i < 8; ++i) monster(i + 1, kSpiritHero + glm::vec3(static_cast<float>(8 - i), 0.0f, 0.0f));
    monster(20, kSpiritHero + glm::vec3(0.5f, 0.0f, 0.0f)).dying_time = 0.5f;
    e->world.entities.entities.back().state = kEntityDying;
    monster(21, kSpiritHero + glm::vec3(0.6f, 0.0f, 0.0f)).dying_time = 0.4f;
    e->world.entities.entities.back().state = kEntityDying;
    monster(-22, kSpiritHero + glm::vec3(0.0f, 0.0f, 11.0f));
    monster(23, kSpiritHero + glm::vec3(0.2f, 0.0f, 0.0f)).faded = 1;  // not drawn: never struck
    skill_evil_spirit_strike_targets(*e, g, out);
    EXPECT_EQ(out.size(), 9u);
    skill_evil_spirit_keep_nearest(out);
    ASSERT_EQ(out.size(), 6u);
    const uint64_t want[] = {21, 8, 7, 6, 5, 4};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(out[i].key, want[i]) << i;
    EXPECT_NEAR(out[0].aim.y, 0.96f, 1e-6f);

    // NaN rankings take their places in the total order; equal ones keep their order.
    std::vector<SpiritStrikeTarget> odd = {{1, NAN, {}}, {2, 4.0f, {}}, {3, 1.0f, {}}, {4, 4.0f, {}},
                                           {5, -NAN, {}}, {6, 2.0f, {}}, {7, 4.0f, {}}, {8, 0.5f, {}}};
    skill_evil_spirit_keep_nearest(odd);
    const uint64_t odd_want[] = {5, 8, 3, 6, 2, 4};  // -NaN below every number, +NaN above
    ASSERT_EQ(odd.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(odd[i].key, odd_want[i]) << i;

    // Players: a remote caster's group strikes the hero only in an open fight outside a non-PvP zone.
    e->world.entities.entities.clear();
    RemotePlayer caster;
    caster.record.player_id = 44;
    caster.record.hp = 100;
    caster.record.character_key = 99;  // a keyed player: the zone and PK rules decide
    caster.position = kSpiritHero + glm::vec3(3.0f, 0.0f, 0.0f);
    e->world.remote_players.push_back(caster);
    g.caster_id = 44;
    struct Case {
        const char* name;
        uint8_t pk_mode;
        uint8_t zone_kind;
        bool safe_group_cell;
        uint8_t hero_action;
        size_t targets;
    };
    const Case cases[] = {
        {"no fight", 0, 0, false, 0, 0},
        {"open fight", 1, 0, false, 0, 1},
        {"open fight in a non-PvP zone", 1, 1, false, 0, 0},
        {"safe cell", 1, 0, true, 0, 0},
        {"dead hero", 1, 0, false, kHeroActionDead, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->world.hero.pk_mode = c.pk_mode;
        e->world.zone_kind = c.zone_kind;
        e->world.hero.action_state = c.hero_action;
        e->world.map.attributes[100 + 256 * 100] = c.safe_group_cell ? 1 : 0;
        skill_evil_spirit_strike_targets(*e, g, out);
        ASSERT_EQ(out.size(), c.targets);
        if (c.targets) {
            EXPECT_EQ(out[0].key, uint64_t{1} << 40);
            EXPECT_NEAR(out[0].aim.y, 1.02f, 1e-6f);
        }
    }
    // The hero's group: a player with id INT_MIN keys as 2^31 with bit 32.
    e->world.map.attributes[100 + 256 * 100] = 0;
    e->world.remote_players[0].record.player_id = INT_MIN;
    g.caster_id = 0;
    skill_evil_spirit_strike_targets(*e, g, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, (uint64_t{1} << 31) | (uint64_t{1} << 32));
    EXPECT_NEAR(out[0].ranking, 0.75f * 9.0f, 1e-5f);
}

// Who a group strikes once players are about: a safe group cell leaves only the monsters, and a
// remote caster reaches the hero through the attack rules even where the open-fight rule is off.
TEST_F(EvilSpirits, SafeCellsAndTheAttackRulesDecideWhichPlayersAreStruck) {
    constexpr uint64_t kHeroKey = uint64_t{1} << 40;
    constexpr uint64_t kPlayerBit = uint64_t{1} << 32;
    struct Case {
        const char* name;
        int32_t caster;            // 0: the hero's group, else the remote caster 44
        uint8_t caster_pk;         // the remote player's PK level
        uint64_t caster_key;       // its character key (0: no key)
        uint8_t pk_mode;           // the hero's player-attack flag (an open fight)
        uint8_t zone_kind;         // non-0: a non-PvP zone
        bool safe_group_cell;      // the cell under the group
        bool safe_player_cell;     // the cell under the remote player
        bool party;                // the remote player is in the hero's party
        std::vector<uint64_t> keys;
    };
    const Case cases[] = {
        // The hero's group: player 44 (PK 4) is fair game in an open fight, unless the group stands safe.
        {"hero's group, open fight", 0, 4, 99, 1, 0, false, false, false, {7, 44 | kPlayerBit}},
        {"hero's group in a safe cell", 0, 4, 99, 1, 0, true, false, false, {7}},
        // A remote caster's group: the hero is struck in an open fight, unless the group stands safe.
        {"remote caster, open fight", 44, 0, 99, 1, 0, false, false, false, {7, kHeroKey}},
        {"remote caster in a safe cell", 44, 0, 99, 1, 0, true, false, false, {7}},
        {"remote outlaw in a safe cell", 44, 6, 99, 1, 0, true, false, false, {7}},
        // No open fight: only the attack rules (`ws_can_attack_player`) let the caster reach the hero.
        {"outlaw caster (PK 5), no fight", 44, 5, 99, 0, 0, false, false, false, {7, kHeroKey}},
        {"outlaw caster in a non-PvP zone", 44, 5, 99, 0, 1, false, false, false, {7, kHeroKey}},
        {"PK 4 caster: the attack rules say no", 44, 4, 99, 0, 0, false, false, false, {7}},
        {"open fight in a non-PvP zone, plain caster", 44, 0, 99, 1, 1, false, false, false, {7}},
        {"keyless caster in a non-PvP zone", 44, 0, 0, 0, 1, false, false, false, {7, kHeroKey}},
        {"keyless caster in the hero's party", 44, 0, 0, 0, 1, false, false, true, {7}},
        {"outlaw caster standing on a safe cell", 44, 5, 99, 0, 1, false, true, false, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->world.entities.entities.clear();
        e->world.remote_players.clear();
        e->world.party.members.clear();
        std::fill(e->world.map.attributes.begin(), e->world.map.attributes.end(), 0);
        // The group stands at (100, 100); the hero 2 away on another cell, the player 3 away.
        EvilSpiritGroup g;
        g.caster_id = c.caster;
        g.position = kSpiritHero;
        e->world.hero.position = kSpiritHero + glm::vec3(2.0f, 0.0f, 0.0f);
        e->world.hero.pk_mode = c.pk_mode;
        e->world.zone_kind = c.zone_kind;
        monster(7, kSpiritHero + glm::vec3(1.0f, 0.0f, 0.0f));
        RemotePlayer p;
        p.record.player_id = 44;
        p.record.hp = 100;
        p.record.pk_level = c.caster_pk;
        p.record.character_key = c.caster_key;
        p.position = kSpiritHero + glm::vec3(0.0f, 0.0f, 3.0f);
        e->world.remote_players.push_back(p);
        if (c.party) {
            PartyMember m;
            m.member_id = 44;
            e->world.party.members.push_back(m);
        }
        if (c.safe_group_cell) e->world.map.attributes[100 + 256 * 100] = 1;
        if (c.safe_player_cell) e->world.map.attributes[100 + 256 * 103] = 1;

        std::vector<SpiritStrikeTarget> out;
        skill_evil_spirit_strike_targets(*e, g, out);
        std::vector<uint64_t> keys;
        for (const SpiritStrikeTarget& t : out) keys.push_back(t.key);
        EXPECT_EQ(keys, c.keys);
    }
}

// The retired swarm fades out at its old place for 1.5 s: fog, swarm and lights, but no strikes,
// even with a monster standing in its reach (and out of the new swarm's).
TEST_F(EvilSpirits, AFadingSwarmNeverStrikes) {
    struct Record {
        std::vector<glm::vec3> swarms;  // where each swarm was drawn
        size_t strikes = 0;
    };
    static Record rec;
    rec = {};
    SkillEmitters table = skill_emitters();
    table.evil_spirit_swarm = [](VfxBatch&, const OxMap&, const glm::vec3& at, const glm::vec3&, float, float, float,
                                 bool) { rec.swarms.push_back(at); };
    table.evil_spirit_strikes = [](std::vector<EvilSpiritWraith>& out, VfxBatch&, const OxMap&,
                                   std::span<const EvilSpiritTarget>, uint64_t, const glm::vec3&, float, float, float,
                                   bool) {
        ++rec.strikes;
        out.clear();
    };
    const SkillEmitters* before = skill_emitters_install(&table);
    SceneFrameLights lights;
    const auto run = [&](float t) {
        lights.count = 0;
        e->frame_lists.atmos_fog.clear();
        e->world.world_clock = t;
        skill_evil_spirits_prepare(*e, fx);
        skill_evil_spirits_draw_groups(*e, lights);
    };

    // A monster 6 west of the first place: in that swarm's reach, 11 from the second.
    monster(1, kSpiritHero - glm::vec3(6.0f, 0.0f, 0.0f));
    cast(0, kSpiritHero, 0.5f);
    run(10.0f);
    EXPECT_EQ(rec.strikes, 1u) << "a live swarm strikes the monster";

    // The caster walks 5 east and casts again there; the old cast ends.
    fx.clear();
    cast(0, kSpiritHero + glm::vec3(5.0f, 0.0f, 0.0f), 0.05f);
    rec = {};
    int fading_frames = 0;
    for (float t = 10.1f; t < 11.55f; t += 0.1f) {
        fx[0].elapsed = 0.05f + (t - 10.1f);
        run(t);
        const std::vector<EvilSpiritGroup>& groups = e->evil_spirit_scratch.groups;
        ASSERT_EQ(groups.size(), 2u) << t;
        ASSERT_EQ(groups[1].fading, 1u) << t;
        ++fading_frames;
        EXPECT_GE(e->frame_lists.atmos_fog.size(), 4u) << "both swarms lay their fog";
    }
    EXPECT_EQ(fading_frames, 15);
    EXPECT_EQ(rec.swarms.size(), 30u) << "the fading swarm is still drawn every frame";
    EXPECT_EQ(rec.strikes, 0u) << "nothing struck: the fading swarm may not, the new one has no target";
    skill_emitters_install(before);
}

// Each cast's own emitter lights its first wraiths: 4 for a lone cast, floor((m + 3) / m) each in a
// group of m casts.
TEST_F(EvilSpirits, WraithLightsPerCastShrinkWithTheGroup) {
    struct Case {
        int casts;
        uint32_t lights;  // wraith lights over all the casts
    };
    const Case cases[] = {{1, 4}, {2, 4}, {3, 6}, {4, 4}};
    const glm::vec4 wraith_colour{0.16f, 0.64f, 1.14f, 0.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.casts);
        e = std::make_unique<EngineState>();
        SetUp();
        fx.clear();
        for (int i = 0; i < c.casts; ++i) cast(0, kSpiritHero + glm::vec3(0.3f * i, 0.0f, 0.0f), 0.6f + 0.1f * i);
        e->world.hero.skill_fx = fx;
        SceneFrameLights lights;
        scene_draw_skill_effects(*e, lights);
        uint32_t wraith_lights = 0;
        for (uint32_t i = 0; i < lights.count; ++i) {
            const PointLightGpu& l = lights.lights[i];
            if (l.pos_range.w == -3.6f && glm::vec3(l.color_intensity) == glm::vec3(wraith_colour)) ++wraith_lights;
        }
        ASSERT_LT(lights.count, kMaxPointLights) << "no light was dropped for want of room";
        EXPECT_EQ(wraith_lights, c.lights);
        ASSERT_EQ(e->evil_spirit_scratch.groups.size(), 1u);
        EXPECT_EQ(e->evil_spirit_scratch.groups[0].effect_count, static_cast<uint64_t>(c.casts));
    }
}

TEST(EvilSpiritPockets, BrightnessCurve) {
    struct Case {
        float u;
        float f;
    };
    // python3: exp(-((u-0.024)/0.014)**2) + 0.82*exp(-((u-0.062)/0.018)**2) + 0.42*exp(-((u-0.108)/0.038)**2)
    const Case cases[] = {{0.024f, 1.0126819f}, {0.21f, 0.000312f}, {0.2101f, 0.0f}, {0.3f, 0.0f}, {NAN, 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(skill_spirit_pocket_brightness(c.u), c.f, 1e-5f) << c.u;
}

TEST_F(EvilSpirits, TheFramePassDrawsGroupsWithoutAllocating) {
    for (int i = 0; i < 3; ++i) cast(0, kSpiritHero + glm::vec3(0.3f * i, 0.0f, 0.0f), 0.4f + 0.2f * i);
    monster(1, kSpiritHero + glm::vec3(2.0f, 0.0f, 0.0f));
    monster(2, kSpiritHero + glm::vec3(0.0f, 0.0f, 2.0f));
    e->world.hero.skill_fx = fx;
    SceneFrameLights lights;
    uint32_t serials[3] = {};
    for (int f = 0; f < 3; ++f) {
        e->frame_lists.atmos_fog.clear();
        vfx_batch_reset(e->vfx_batch);
        for (auto* list : {&e->frame_lists.alpha_particles, &e->frame_lists.additive_particles}) list->clear();
        e->frame_lists.fire_particles.clear();
        begin_scene_instances(*e);
        lights.count = 0;
        for (ActiveSkillFx& s : e->world.hero.skill_fx) s.elapsed += 0.016f;
        e->world.world_clock += 0.016f;
        test::g_allocations = 0;
        test::t_count_allocations = true;
        scene_draw_skill_effects(*e, lights);
        test::t_count_allocations = false;
        if (f == 2) {
            EXPECT_EQ(test::g_allocations.load(), 0u);
        }
        for (int i = 0; i < 3; ++i) {
            const uint32_t s = skill_evil_spirit_cast_info(*e, i).serial;
            if (f > 0) {
                EXPECT_EQ(s, serials[i]);
            }
            serials[i] = s;
        }
        // Each cast's wisps and the group's two ground slabs reach the fog list.
        EXPECT_GE(e->frame_lists.atmos_fog.size(), 2u);
        EXPECT_GT(lights.count, 0u);
    }
    // The casts end: their instances go with the first frame that does not see them.
    e->world.hero.skill_fx.clear();
    scene_draw_skill_effects(*e, lights);
    EXPECT_TRUE(e->evil_spirit_instances.empty());
}

}  // namespace
}  // namespace zo
