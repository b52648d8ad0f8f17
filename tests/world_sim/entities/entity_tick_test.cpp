#include "world_sim/entities/entity_tick.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "world_sim/entities/combat.h"
#include "world_sim/entities/spawn_fields.h"
#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

constexpr float kTickDt = 0.05f;
const glm::vec3 kFarHero{200.5f, 0.0f, 200.5f};

WorldEntity monster(int32_t id, float x, float z, int32_t hp = 1000) {
    WorldEntity e;
    e.id = id;
    e.is_monster = 1;
    e.hp = hp;
    e.max_hp = hp;
    e.hp_shown = 1.0f;
    e.scale = 1.0f;
    e.pick_radius = 0.46f;
    e.position = e.move_from = e.move_to = {x, 0.035f, z};
    return e;
}

void tick(EntitySim& sim, const OxMap& map, bool offline, glm::vec3 hero = kFarHero, uint32_t* rng = nullptr,
          std::span<const PlayerPosition> players = {}) {
    uint32_t local = 1;
    ws_entities_tick(sim, kTickDt, hero, 0.3f, offline, map, rng ? *rng : local, players);
}

std::vector<int32_t> burn_ticks(int32_t hp, bool offline) {
    const OxMap map = test::flat_map();
    EntitySim sim;
    sim.entities.push_back(monster(1, 10.5f, 10.5f, hp));
    sim.entities[0].effects.push_back(EntityEffect{kEffectBurn, 10.5f});
    std::vector<int32_t> ticks;
    for (int frame = 0; frame < 240; ++frame) {
        const int32_t before = sim.entities[0].hp;
        tick(sim, map, offline);
        if (sim.entities[0].hp != before) ticks.push_back(before - sim.entities[0].hp);
    }
    return ticks;
}

TEST(EntityTick, OfflineBurnsTakeThreePercentEveryTwoSeconds) {
    EXPECT_EQ(burn_ticks(1000, true), (std::vector<int32_t>{30, 29, 28, 27, 26}));
    EXPECT_EQ(burn_ticks(20, true), (std::vector<int32_t>{1, 1, 1, 1, 1}));
    EXPECT_TRUE(burn_ticks(1000, false).empty());
    // Huge hp cannot overflow the 3 %.
    EXPECT_EQ(burn_ticks(2000000000, true).front(), 60000000);
}

TEST(EntityTick, BurnTextsAndABurnKill) {
    const OxMap map = test::flat_map();
    EntitySim sim;
    sim.entities.push_back(monster(1, 10.5f, 10.5f, 1));
    sim.entities[0].effects.push_back(EntityEffect{kEffectBurn, 2.02f});
    tick(sim, map, true);
    const WorldEntity& e = sim.entities[0];
    EXPECT_EQ(e.state, kEntityDying);
    EXPECT_TRUE(e.effects.empty());
    ASSERT_EQ(sim.combat_texts.size(), 1u);
    EXPECT_EQ(sim.combat_texts[0].kind, kCombatTextBurn);
    EXPECT_TRUE(sim.combat_texts[0].from_effect);
    ASSERT_EQ(sim.orb_requests.size(), 1u);
    tick(sim, map, true);  // released at the next tick
    EXPECT_TRUE(sim.orb_requests.empty());
    EXPECT_EQ(sim.death_orbs.size(), 2u);
}

struct Afterlife {
    float risen_at = 0.0f;  // 0: never
    float faded_at = 0.0f;  // 0: never
    int32_t hp = 0;
};

Afterlife afterlife(bool offline) {
    const OxMap map = test::flat_map();
    EntitySim sim;
    sim.entities.push_back(monster(1, 10.5f, 10.5f));
    entity_start_dying(sim.entities[0]);
    Afterlife result;
    for (int frame = 1; frame <= 400; ++frame) {
        tick(sim, map, offline, {10.5f, 0.0f, 12.5f});
        const WorldEntity& e = sim.entities[0];
        if (result.faded_at == 0.0f && e.faded) result.faded_at = static_cast<float>(frame) * kTickDt;
        if (e.state != kEntityDying) {
            result.risen_at = static_cast<float>(frame) * kTickDt;
            result.hp = e.hp;
            break;
        }
    }
    return result;
}

TEST(EntityTick, CorpsesSinkFadeAndRiseOfflineOnly) {
    // Default death row: E = max(1.2 / 1, 0.5) + 0.5 = 1.7 s; faded 1.5 s later; up at E + 3.
    const Afterlife offline = afterlife(true);
    EXPECT_NEAR(offline.risen_at, 4.7f, kTickDt + 1e-4f);
    EXPECT_EQ(offline.hp, 1000);
    const Afterlife online = afterlife(false);
    EXPECT_EQ(online.risen_at, 0.0f);
    EXPECT_NEAR(online.faded_at, 3.2f, kTickDt + 1e-4f);
}

TEST(EntityTick, FarFromTheHeroOnlineACorpseFadesWithoutSinking) {
    const OxMap map = test::flat_map();
    EntitySim sim;
    sim.entities.push_back(monster(1, 10.5f, 10.5f));
    sim.entities.push_back(monster(2, 10.5f, 10.5f));
    sim.entities[1].event_instance = 4;  // events keep the full update out to 64 tiles
    for (WorldEntity& e : sim.entities) {
        entity_start_dying(e);
        e.anchor_head = glm::vec3(1.0f);
    }
    const glm::vec3 hero{10.5f, 0.0f, 40.5f};  // 30 tiles away
    for (int frame = 0; frame < 72; ++frame) tick(sim, map, false, hero);  // 3.6 s
    EXPECT_EQ(sim.entities[0].faded, 1);
    EXPECT_FLOAT_EQ(sim.entities[0].sink, 0.0f);
    EXPECT_FALSE(sim.entities[0].anchor_head);
    EXPECT_GT(sim.entities[1].sink, 0.0f);  // sank from E = 1.7 s on
}

TEST(EntityTick, OfflineWanderNeverStepsIntoSafeOrBlockedCells) {
    OxMap map = test::flat_map();
    uint32_t pattern = 12345;
    for (uint8_t& a : map.attributes) {
        pattern = pattern * 1103515245u + 12345u;
        const uint8_t bits[4] = {0x00, 0x01, 0x04, 0x08};
        a = bits[(pattern >> 16) & 3];
    }
    EntitySim sim;
    sim.entities.push_back(monster(1, 60.5f, 60.5f));
    uint32_t rng = 0xDEADBEEF;
    int steps = 0;
    for (int frame = 0; frame < 100000; ++frame) {
        tick(sim, map, true, kFarHero, &rng);
        const WorldEntity& e = sim.entities[0];
        if (e.move_t == 0.0f && e.state == kEntityWalking) {
            ++steps;
            const size_t cell = static_cast<size_t>(std::floor(e.move_to.z)) * 256 + static_cast<size_t>(std::floor(e.move_to.x));
            ASSERT_EQ(map.attributes[cell] & 0x0D, 0) << "frame " << frame;
            ASSERT_GE(e.move_to.x, 8.0f);
            ASSERT_LE(e.move_to.x, 248.0f);
        }
    }
    EXPECT_GT(steps, 50);

    // Online nothing wanders; the random state is left alone.
    EntitySim online;
    online.entities.push_back(monster(1, 60.5f, 60.5f));
    uint32_t untouched = 7;
    for (int frame = 0; frame < 2000; ++frame) tick(online, map, false, {60.5f, 0.0f, 62.5f}, &untouched);
    EXPECT_EQ(untouched, 7u);
    EXPECT_FLOAT_EQ(online.entities[0].position.x, 60.5f);
}

TEST(EntityTick, MovesStopAtTheHerosBody) {
    const OxMap map = test::flat_map();
    EntitySim sim;
    sim.entities.push_back(monster(1, 10.5f, 10.5f));
    WorldEntity& e = sim.entities[0];
    e.move_to = {13.5f, 0.035f, 10.5f};
    e.move_t = 0.0f;
    e.move_duration = 1.0f;
    e.state = kEntityWalking;
    const glm::vec3 hero{12.5f, 0.0f, 10.5f};
    for (int frame = 0; frame < 40; ++frame) tick(sim, map, false, hero);
    EXPECT_NEAR(e.position.x, 12.5f - (0.46f + 0.3f), 1e-4f);
    EXPECT_FLOAT_EQ(e.move_t, 1.0f);
    EXPECT_EQ(e.state, kEntityIdle);
}

TEST(EntityTick, ImmobilisedMonstersFreezeTheirClock) {
    const OxMap map = test::flat_map();
    EntitySim sim;
    sim.entities.push_back(monster(1, 10.5f, 10.5f));
    WorldEntity& e = sim.entities[0];
    e.effects.push_back(EntityEffect{kEffectFreeze, 5.0f});
    e.move_to = {12.5f, 0.0f, 10.5f};
    e.move_t = 0.3f;
    e.anim_time = 1.0f;
    e.state_timer = 0.5f;
    e.state = kEntityHit;
    tick(sim, map, false, {10.5f, 0.0f, 12.5f});
    EXPECT_FLOAT_EQ(e.anim_time, 1.0f);
    EXPECT_FLOAT_EQ(e.state_timer, 0.5f);
    EXPECT_FLOAT_EQ(e.move_t, 1.0f);
    EXPECT_EQ(e.state, kEntityIdle);
    EXPECT_FLOAT_EQ(e.move_to.x, 10.5f);
}

EntityMove move_to_cell(int32_t id, int32_t x, int32_t z, int32_t ms = 450, int32_t direction = 1) {
    EntityMove m;
    m.entity_id = id;
    move_fields::cell_x(m) = x;
    move_fields::cell_z(m) = z;
    move_fields::step_ms(m) = ms;
    m.direction = direction;
    return m;
}

TEST(ApplyMoves, SnapsWalksOrJumpsByDistance) {
    const OxMap map = test::flat_map();
    struct Case {
        const char* name;
        float from_x;
        int32_t cell_x;
        bool npc;
        int32_t map_id;
        EntityState state_after;
        float duration;  // 0: no walk
    };
    const Case cases[] = {
        {"0.02 snaps, state kept", 10.52f, 10, false, 5, kEntityAttacking, 0.0f},
        {"5 tiles snap to idle", 10.5f, 15, false, 5, kEntityIdle, 0.0f},
        {"3 tiles, monster", 10.5f, 13, false, 5, kEntityWalking, 3.0f / 2.25f},
        {"3 tiles, NPC", 10.5f, 13, true, 5, kEntityWalking, 3.0f / 1.72f},
        {"1 tile, bastion", 10.5f, 11, false, 195, kEntityWalking, 0.45f},
        {"1 tile, slow step", 10.5f, 11, false, 5, kEntityWalking, 0.45f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntitySim sim;
        WorldEntity e = monster(1, c.from_x, 10.5f);
        e.is_monster = c.npc ? 0 : 1;
        e.map_id = c.map_id;
        e.state = kEntityAttacking;
        e.state_timer = 0.5f;
        sim.entities.push_back(e);
        const EntityMove m = move_to_cell(1, c.cell_x, 10);
        ws_entities_apply_moves(sim, std::span(&m, 1), map);
        const WorldEntity& after = sim.entities[0];
        EXPECT_EQ(after.state, c.state_after);
        if (c.duration > 0.0f) {
            EXPECT_FLOAT_EQ(after.move_t, 0.0f);
            EXPECT_NEAR(after.move_duration, c.duration, 1e-5f);
            EXPECT_FLOAT_EQ(after.state_timer, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(after.position.x, static_cast<float>(c.cell_x) + 0.5f);
            EXPECT_FLOAT_EQ(after.facing, 0.0f);  // direction 1
        }
    }
}

TEST(ApplyMoves, LaneMonstersOnlyRetargetDyingOnesAreSkippedFirstMatchWins) {
    const OxMap map = test::flat_map();
    EntitySim sim;
    WorldEntity lane = monster(1, 10.5f, 10.5f);
    lane.map_id = 91;
    lane.lane_active = 1;
    sim.entities.push_back(lane);
    WorldEntity dead = monster(2, 20.5f, 20.5f);
    entity_start_dying(dead);
    sim.entities.push_back(dead);
    const std::vector<EntityMove> moves = {move_to_cell(1, 12, 10), move_to_cell(2, 22, 20)};
    ws_entities_apply_moves(sim, moves, map);
    EXPECT_FLOAT_EQ(sim.entities[0].position.x, 10.5f);
    EXPECT_FLOAT_EQ(sim.entities[0].move_to.x, 12.5f);
    EXPECT_EQ(sim.entities[0].state, kEntityWalking);
    EXPECT_FLOAT_EQ(sim.entities[1].position.x, 20.5f);
    // More than 5 tiles off: the monster leaves the lane and stands at the target.
    const EntityMove far = move_to_cell(1, 30, 10);
    ws_entities_apply_moves(sim, std::span(&far, 1), map);
    EXPECT_EQ(sim.entities[0].lane_active, 0);
    EXPECT_FLOAT_EQ(sim.entities[0].position.x, 30.5f);

    // A packet large enough to be indexed: with repeated ids the first record moves.
    EntitySim crowd;
    for (int i = 0; i < 300; ++i) crowd.entities.push_back(monster(i % 150, 100.5f, 100.5f));
    std::vector<EntityMove> many;
    for (int i = 0; i < 150; ++i) many.push_back(move_to_cell(i, 102, 100));
    ws_entities_apply_moves(crowd, many, map);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(crowd.entities[i].move_to.x, i < 150 ? 102.5f : 100.5f);
    }
}

TEST(DeathOrbs, FlyHomeAndFadeAtTheHeroOrAPlayersLastPlace) {
    const OxMap map = test::flat_map();
    EntitySim sim;
    const glm::vec3 hero{10.5f, 0.0f, 15.5f};
    ws_spawn_death_orbs(sim, {10.5f, 0.0f, 10.5f}, 0, hero);
    ws_spawn_death_orbs(sim, {10.5f, 0.0f, 10.5f}, 42, {14.5f, 0.0f, 10.5f});
    ASSERT_EQ(sim.death_orbs.size(), 4u);
    const PlayerPosition player{42, {14.5f, 0.0f, 10.5f}};
    float t = 0.0f;
    bool arrived_in_time = true;
    while (!sim.death_orbs.empty() && t < 3.0f) {
        // The player leaves after half a second; its orbs keep flying to where it was.
        const std::span<const PlayerPosition> players = t < 0.5f ? std::span(&player, 1) : std::span<const PlayerPosition>{};
        tick(sim, map, false, hero, nullptr, players);
        t += kTickDt;
        for (const DeathOrb& o : sim.death_orbs) {
            EXPECT_LE(o.trail.size(), 12u);
            if (!o.arrived && o.age > 1.85f + 1e-4f) arrived_in_time = false;
        }
    }
    EXPECT_TRUE(arrived_in_time);
    EXPECT_TRUE(sim.death_orbs.empty());
    EXPECT_LE(t, 1.85f + 0.18f + 2 * kTickDt);
    EXPECT_EQ(sim.orbs_absorbed, 2u);  // only the hero's pair counts

    sim.orbs_absorbed = 0xFFFFFFFFu;
    ws_spawn_death_orbs(sim, {10.5f, 0.0f, 10.5f}, 0, hero);
    for (int i = 0; i < 60; ++i) tick(sim, map, false, hero);
    EXPECT_EQ(sim.orbs_absorbed, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace zo
