#include "world_sim/entities/combat.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "world_sim/entities/spawn_fields.h"
#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

namespace af = action_fields;

const glm::vec3 kHero{10.5f, 0.0f, 10.5f};
constexpr int32_t kHeroId = 77;

WorldEntity creature(int32_t id, float x, float z, bool is_monster = true, int32_t map_id = 0) {
    WorldEntity e;
    e.id = id;
    e.is_monster = is_monster ? 1 : 0;
    e.map_id = map_id;
    e.hp = 500;
    e.max_hp = 500;
    e.scale = 1.0f;
    e.position = e.move_from = e.move_to = {x, 0.0f, z};
    return e;
}

EntityAction act(const char* kind, int32_t actor) {
    EntityAction a;
    af::action(a) = kind;
    af::actor_id(a) = actor;
    return a;
}

struct Fixture {
    OxMap map = test::flat_map();
    EntitySim sim;
    std::vector<CombatPlayer> players;
    void apply(std::vector<EntityAction> actions, glm::vec3 hero = kHero) {
        ws_apply_combat_events(sim, actions, map, hero, kHeroId, players);
    }
    WorldEntity& at(size_t i) { return sim.entities.at(i); }
};

TEST(CombatEvents, HitsSetHealthReactAndShowNumbers) {
    Fixture f;
    f.sim.entities.push_back(creature(1, 12.5f, 10.5f));
    EntityAction hit = act("HIT", 1);
    af::value_a(hit) = -5;
    af::value_b(hit) = 0;
    af::amount(hit) = 100;
    af::hit_kind(hit) = 2;
    f.apply({hit});
    EXPECT_EQ(f.at(0).hp, 0);
    EXPECT_EQ(f.at(0).max_hp, 1);
    EXPECT_NE(f.at(0).state, kEntityDying);  // only DIE starts a death
    EXPECT_EQ(f.at(0).state, kEntityHit);
    ASSERT_EQ(f.sim.combat_texts.size(), 1u);
    EXPECT_EQ(f.sim.combat_texts[0].amount, 100);
    EXPECT_EQ(f.sim.combat_texts[0].kind, 2);
    EXPECT_TRUE(f.sim.combat_texts[0].emphasis);

    // A walking entity shows the number but keeps walking.
    Fixture g;
    WorldEntity walker = creature(1, 12.5f, 10.5f);
    walker.state = kEntityWalking;
    walker.move_t = 0.5f;
    g.sim.entities.push_back(walker);
    EntityAction blow = act("HIT", 1);
    af::value_a(blow) = 400;
    af::value_b(blow) = 500;
    af::amount(blow) = 100;
    g.apply({blow});
    EXPECT_EQ(g.at(0).state, kEntityWalking);
    EXPECT_EQ(g.sim.combat_texts.size(), 1u);

    // Combo and miss texts; none beyond 15.5 tiles.
    Fixture h;
    h.sim.entities.push_back(creature(1, 12.5f, 10.5f));
    h.sim.entities.push_back(creature(2, 40.5f, 10.5f));
    EntityAction combo = act("HIT", 1);
    af::amount(combo) = 250;
    af::hit_kind(combo) = kCombatTextCombo;
    EntityAction miss = act("HIT", 1);
    af::hit_kind(miss) = kCombatTextMiss;
    EntityAction far = act("HIT", 2);
    af::amount(far) = 9;
    h.apply({combo, miss, far});
    ASSERT_EQ(h.sim.combat_texts.size(), 2u);
    EXPECT_EQ(h.sim.combat_texts[0].text, "COMBO! 250");
    EXPECT_EQ(h.sim.combat_texts[1].text, "MISS");
}

TEST(CombatEvents, StatusRefreshesEffectsAndFreezes) {
    struct Case {
        const char* name;
        int32_t map_id;
        std::vector<uint16_t> codes;
        std::vector<EntityEffect> expected;
    };
    const Case cases[] = {
        {"empty list clears", 0, {}, {}},
        {"freeze elsewhere", 0, {57}, {{57, 7.0f}}},
        {"freeze on a bastion map", 195, {57}, {{57, 1.65f}}},
        {"table and default", 0, {55, 86, 61, 999}, {{55, 10.5f}, {86, 10.0f}, {61, 1.0f}, {999, 8.0f}}},
        {"longer time kept", 0, {58}, {{58, 30.0f}}},
        {"repeated code once", 0, {73, 73}, {{73, 5.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        WorldEntity e = creature(1, 12.5f, 10.5f, true, c.map_id);
        e.effects = {{58, 30.0f}, {12, 2.0f}};
        e.move_to = {14.5f, 0.0f, 10.5f};
        e.move_t = 0.2f;
        e.state = kEntityWalking;
        f.sim.entities.push_back(e);
        EntityAction status = act("STATUS", 1);
        af::buff_ids(status) = c.codes;
        f.apply({status});
        const WorldEntity& after = f.at(0);
        ASSERT_EQ(after.effects.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(after.effects[i].code, c.expected[i].code);
            EXPECT_FLOAT_EQ(after.effects[i].remaining, c.expected[i].remaining);
        }
        const bool frozen = !c.codes.empty() && (c.codes[0] == 57 || c.codes[0] == 61);
        const bool freezes = frozen || c.codes == std::vector<uint16_t>{55, 86, 61, 999};
        EXPECT_EQ(after.state == kEntityIdle, freezes);
        if (frozen) {
            EXPECT_FLOAT_EQ(after.move_to.x, 12.5f);
        }
    }

    // Thousands of codes stay correct on the indexed road.
    Fixture big;
    big.sim.entities.push_back(creature(1, 12.5f, 10.5f));
    big.at(0).effects = {{300, 50.0f}};
    EntityAction flood = act("STATUS", 1);
    for (int i = 0; i < 5000; ++i) af::buff_ids(flood).push_back(static_cast<uint16_t>(100 + i % 2500));
    big.apply({flood});
    ASSERT_EQ(big.at(0).effects.size(), 2500u);
    EXPECT_EQ(big.at(0).effects[0].code, 300);
    EXPECT_FLOAT_EQ(big.at(0).effects[0].remaining, 50.0f);
}

TEST(CombatEvents, ACorpseStaysDownUnderLateHitsAndFreezes) {
    Fixture f;
    WorldEntity corpse = creature(1, 12.5f, 10.5f);
    entity_start_dying(corpse);
    f.sim.entities.push_back(corpse);
    EntityAction hit = act("HIT", 1);
    af::amount(hit) = 10;
    af::status_text(hit) = "Frozen";
    f.apply({hit});
    EXPECT_EQ(f.at(0).state, kEntityDying);
}

TEST(CombatEvents, DeathsReleaseOrbsTowardTheKiller) {
    struct Case {
        const char* name;
        float monster_x;
        int32_t target_id;
        const char* text;
        int32_t cell_x, cell_z;
        std::vector<CombatPlayer> players;
        std::vector<EntityAction> extra;  // before the DIE
        size_t orbs;
        int32_t first_target;
    };
    EntityAction cast = act("SKILL", -5);
    af::actor_cell_x(cast) = 30;
    af::actor_cell_z(cast) = 10;
    EntityAction cast_other = act("ATTACK1", -6);
    af::actor_cell_x(cast_other) = 31;
    af::actor_cell_z(cast_other) = 11;
    const CombatPlayer p5{5, {30.5f, 0.0f, 10.5f}, false};
    const CombatPlayer p6{6, {12.5f, 0.0f, 11.5f}, true};
    const CombatPlayer near_cell{8, {20.5f, 0.0f, 12.5f}, false};
    const Case cases[] = {
        {"20 tiles away: nothing", 30.5f, 0, "", 0, 0, {}, {}, 0, 0},
        {"killer id, in party and near", 12.5f, 6, "", 0, 0, {p6}, {}, 4, 6},
        {"killer id, unknown player", 12.5f, 9, "", 0, 0, {p6}, {}, 0, 0},
        {"the hero's id", 12.5f, kHeroId, "", 0, 0, {}, {}, 2, 0},
        {"turret kills for the hero", 12.5f, 0, "BastionTurret", 0, 0, {p6}, {}, 2, 0},
        {"poison names the killer", 12.5f, 0, "Poison", 0, 0, {p6}, {}, 4, 6},
        {"nearest caster to the cell", 12.5f, 0, "", 31, 10, {p5, p6}, {cast_other, cast}, 4, 6},
        {"only caster, no cell", 12.5f, 0, "", 0, 0, {p5}, {cast}, 2, 5},
        {"player near the cell", 12.5f, 0, "", 20, 12, {near_cell}, {}, 2, 8},
        {"cell nearer the hero: hero", 12.5f, 0, "", 12, 10, {near_cell}, {}, 2, 0},
        {"nothing known: hero", 12.5f, 0, "", 0, 0, {}, {}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.players = c.players;
        f.sim.entities.push_back(creature(1, c.monster_x, 10.5f));
        EntityAction die = act("DIE", 1);
        af::target_id(die) = c.target_id;
        af::text(die) = c.text;
        af::skill_id(die) = 6;
        af::target_cell_x(die) = c.cell_x;
        af::target_cell_z(die) = c.cell_z;
        af::amount(die) = c.monster_x > 20.0f ? 50 : 0;
        std::vector<EntityAction> actions = c.extra;
        actions.push_back(die);
        f.apply(actions);
        EXPECT_EQ(f.at(0).state, kEntityDying);
        EXPECT_FLOAT_EQ(f.at(0).hp_bar_timer, 3.5f);
        EXPECT_TRUE(f.sim.combat_texts.empty());
        ASSERT_EQ(f.sim.death_orbs.size(), c.orbs);
        EXPECT_TRUE(f.sim.orb_requests.empty());
        if (c.orbs) {
            EXPECT_EQ(f.sim.death_orbs[0].target_id, c.first_target);
        }
    }
}

TEST(CombatEvents, CasterIdsAreNegatedIn64Bits) {
    Fixture f;
    f.players = {CombatPlayer{INT_MAX, {12.5f, 0.0f, 12.5f}, false}};
    f.sim.entities.push_back(creature(1, 12.5f, 10.5f));
    f.apply({act("SKILL", INT_MIN), act("DIE", 1)});  // the only caster: 2^31, no such player
    EXPECT_TRUE(f.sim.death_orbs.empty());
}

TEST(CombatEvents, AttacksFaceTheTargetAndHurtTheHeroNearby) {
    Fixture f;
    f.sim.entities.push_back(creature(1, 12.5f, 10.5f));
    f.sim.entities.push_back(creature(2, 30.5f, 10.5f));
    WorldEntity frozen = creature(3, 11.5f, 10.5f);
    frozen.effects = {{kEffectHold, 3.0f}};
    f.sim.entities.push_back(frozen);
    EntityAction bite = act("ATTACK2", 1);
    af::hit_kind(bite) = kCombatTextHeroDamage;
    af::amount(bite) = 33;
    EntityAction far = act("ATTACK1", 2);
    af::hit_kind(far) = kCombatTextMiss;
    f.apply({bite, far, act("SKILL", 3)});
    EXPECT_EQ(f.at(0).state, kEntityAttacking);
    EXPECT_EQ(f.at(0).attack_variant, 1);
    EXPECT_FLOAT_EQ(f.at(0).state_timer, 0.9f);
    EXPECT_NEAR(f.at(0).facing, 3.14159265f / 2.0f, 1e-4f);  // atan2(dx, dz) + pi toward the hero
    EXPECT_EQ(f.sim.last_attacker, 1);
    EXPECT_EQ(f.at(1).attack_variant, 0);
    EXPECT_EQ(f.at(2).state, kEntityIdle);
    ASSERT_EQ(f.sim.world_fx.size(), 2u);
    EXPECT_EQ(f.sim.world_fx[0].second_name, "ATTACK2");
    ASSERT_EQ(f.sim.combat_texts.size(), 1u);  // the far miss is not shown
    EXPECT_EQ(f.sim.combat_texts[0].amount, 33);
    EXPECT_FLOAT_EQ(f.sim.combat_texts[0].position.x, kHero.x);

    for (int i = 0; i < 200; ++i) f.apply({act("ATTACK1", 1)});
    EXPECT_EQ(f.sim.world_fx.size(), kWorldFxLimit);
}

TEST(CombatEvents, RespawnsAndTraps) {
    Fixture f;
    WorldEntity corpse = creature(1, 12.5f, 10.5f);
    entity_start_dying(corpse);
    f.sim.entities.push_back(corpse);
    EntityAction back = act("RESPAWN", 1);
    af::value_a(back) = 0;
    af::value_b(back) = 900;
    af::actor_cell_x(back) = 14;
    af::actor_cell_z(back) = 11;
    f.apply({back});
    EXPECT_EQ(f.at(0).state, kEntityIdle);
    EXPECT_EQ(f.at(0).hp, 1);
    EXPECT_EQ(f.at(0).max_hp, 900);
    EXPECT_FLOAT_EQ(f.at(0).position.x, 14.5f);

    EntityAction trap = act("TRAP_STRIKE", 0);
    af::text(trap) = "SpikeTrap";
    af::actor_cell_x(trap) = -40;  // clamped to 0
    af::actor_cell_z(trap) = 10;
    af::target_cell_x(trap) = 11;
    af::target_cell_z(trap) = 10;
    af::hit_kind(trap) = kCombatTextMiss;
    for (int i = 0; i < 60; ++i) f.apply({trap});
    EXPECT_EQ(f.sim.trap_marks.size(), 48u);
    EXPECT_FLOAT_EQ(f.sim.trap_marks[0].from.x, 0.5f);
    EXPECT_EQ(f.sim.trap_marks[0].name, "SpikeTrap");
    EXPECT_EQ(f.sim.combat_texts.back().text, "MISS");
    EXPECT_TRUE(f.sim.combat_texts.back().from_effect);
}

TEST(LocalDamage, HitsAndKillsLivingMonstersOnly) {
    EntitySim sim;
    sim.entities.push_back(creature(1, 12.5f, 10.5f, false));  // an NPC of the same id first
    sim.entities.push_back(creature(1, 13.5f, 10.5f));
    ws_entity_apply_damage(sim, 1, 100, false);
    EXPECT_EQ(sim.entities[0].hp, 500);
    EXPECT_EQ(sim.entities[1].hp, 400);
    EXPECT_EQ(sim.entities[1].state, kEntityHit);
    EXPECT_FLOAT_EQ(sim.entities[1].state_timer, 0.4f);
    ws_entity_apply_damage(sim, 1, INT_MIN, true);  // a negative blow cannot overflow
    EXPECT_EQ(sim.entities[1].hp, INT_MAX);
    ws_entity_apply_damage(sim, 1, INT_MAX, true);
    EXPECT_EQ(sim.entities[1].state, kEntityDying);
    ASSERT_EQ(sim.orb_requests.size(), 1u);
    EXPECT_EQ(sim.orb_requests[0].killer_id, 0);
    ws_entity_apply_damage(sim, 1, 5, false);  // a corpse takes nothing
    EXPECT_EQ(sim.combat_texts.size(), 3u);
}

TEST(CombatTexts, HeroChannelMergesAndTheListIsCapped) {
    EntitySim sim;
    for (int i = 0; i < 3; ++i) {
        ws_push_combat_text(sim, kHero, 10, 0, false, kCombatChannelHero, std::nullopt);
        ws_age_combat_texts(sim, 0.09f);
    }
    ASSERT_EQ(sim.combat_texts.size(), 1u);
    EXPECT_EQ(sim.combat_texts[0].amount, 30);
    ws_push_combat_text(sim, kHero, INT_MAX, 0, false, kCombatChannelHero, std::nullopt);
    EXPECT_EQ(sim.combat_texts[0].amount, INT_MAX);

    EntitySim crowd;
    for (int i = 0; i < 20; ++i) ws_push_combat_text(crowd, kHero, i, 0, false, 0, std::nullopt);
    ws_push_combat_text(crowd, kHero, 99, kCombatTextBurn, true, 0, std::nullopt);
    EXPECT_EQ(crowd.combat_texts.size(), 20u);  // a burn does not push into a crowd
    for (int i = 20; i < 40; ++i) ws_push_combat_text(crowd, kHero, i, 0, false, 0, std::nullopt);
    ASSERT_EQ(crowd.combat_texts.size(), 22u);
    EXPECT_EQ(crowd.combat_texts.front().amount, 18);
    EXPECT_EQ(crowd.combat_texts.back().amount, 39);

    // A crowd drains its oldest faster; all are gone after their lifetimes.
    ws_age_combat_texts(crowd, 0.1f);
    EXPECT_FLOAT_EQ(crowd.combat_texts.front().age, 0.185f);
    EXPECT_FLOAT_EQ(crowd.combat_texts.back().age, 0.1f);
    for (int i = 0; i < 20; ++i) ws_age_combat_texts(crowd, 0.05f);
    EXPECT_TRUE(crowd.combat_texts.empty());
}

// A frame at one or two per second simulates more than a text's 0.74 s: in the game loop a new text
// waits, unfaded, for the frame that shows it, then ages out as before. Without the game loop
// (tools, tests) texts age as they always did.
TEST(CombatTexts, ASlowFrameStillShowsTheNewText) {
    EntitySim game;
    game.texts_wait_for_frames = true;
    ws_push_combat_text(game, kHero, 250, kCombatTextLocalHit, false, kCombatChannelOrdinary, std::nullopt);
    for (int i = 0; i < 20; ++i) ws_age_combat_texts(game, 0.05f);  // one 1 s frame, in 20 steps
    ASSERT_EQ(game.combat_texts.size(), 1u) << "gone before any frame drew it";
    const CombatText& t = game.combat_texts[0];
    EXPECT_LE(t.age, 0.5f * t.lifetime) << "drawn already fading";
    EXPECT_GT(t.position.y, kHero.y) << "it still rises";
    ws_combat_texts_drawn(game);
    for (int i = 0; i < 10; ++i) ws_age_combat_texts(game, 0.05f);
    EXPECT_TRUE(game.combat_texts.empty()) << "a shown text keeps its lifetime";

    EntitySim tool;
    ws_push_combat_text(tool, kHero, 250, kCombatTextLocalHit, false, kCombatChannelOrdinary, std::nullopt);
    for (int i = 0; i < 15; ++i) ws_age_combat_texts(tool, 0.05f);
    EXPECT_TRUE(tool.combat_texts.empty());
}

TEST(DeathOrbs, AtMostThirtyThree) {
    EntitySim sim;
    for (int i = 0; i < 31; ++i) sim.death_orbs.push_back(DeathOrb{});
    ws_spawn_death_orbs(sim, {10.5f, 0.0f, 10.5f}, 0, kHero);
    EXPECT_EQ(sim.death_orbs.size(), 33u);
    ws_spawn_death_orbs(sim, {10.5f, 0.0f, 10.5f}, 0, kHero);
    EXPECT_EQ(sim.death_orbs.size(), 33u);

    // The pair leaves 58° to either side of the straight line, rising.
    EntitySim pair;
    ws_spawn_death_orbs(pair, {10.5f, 0.0f, 10.5f}, 0, {10.5f, 0.0f, 20.5f});
    ASSERT_EQ(pair.death_orbs.size(), 2u);
    const glm::vec3 d0 = pair.death_orbs[0].direction;
    const glm::vec3 d1 = pair.death_orbs[1].direction;
    EXPECT_NEAR(std::atan2(d0.x, d0.z) * 180.0f / 3.14159265f, -58.0f, 1e-3f);
    EXPECT_NEAR(std::atan2(d1.x, d1.z) * 180.0f / 3.14159265f, 58.0f, 1e-3f);
    EXPECT_GT(d0.y, 0.0f);
    EXPECT_FLOAT_EQ(pair.death_orbs[0].position.y, 0.56f);
    EXPECT_EQ(pair.death_orbs[0].trail.size(), 2u);
}

}  // namespace
}  // namespace zo
