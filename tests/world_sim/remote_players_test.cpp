#include "world_sim/remote_players.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "net_protocol/wire/wire_samples.h"
#include "world_sim/hero/player_record_fields.h"
#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

constexpr float kFrameDt = 0.05f;
const glm::vec3 kHere{100.0f, 0.0f, 100.0f};  // the hero, near the players below

PlayerRecord record(int32_t id, int32_t cell_x, int32_t cell_z) {
    PlayerRecord r;
    r.player_id = id;
    r.name = "Kael";
    r.class_name = "DarkKnight";
    r.cell_x = cell_x;
    r.cell_y = cell_z;
    r.hp = 100;
    r.max_hp = 100;
    return r;
}

struct World {
    // Curved ground, so that a straight line between two points leaves the terrain.
    OxMap map = test::shaped_map([](int x, int z) { return 0.01f * static_cast<float>(x * x) + 0.5f * static_cast<float>(z % 2); });
    EntitySim entities;
    ManualClock time;
    Clock clock = manual_clock(time);
    void tick(RemotePlayer& p, int frames = 1, glm::vec3 hero = kHere) {
        for (int i = 0; i < frames; ++i) ws_remote_player_tick(p, kFrameDt, hero, map, entities, clock);
    }
};

TEST(RemotePlayers, TheRavenIsACompanionItemOrTheOffHandsCode) {
    struct Case {
        const char* name;
        int32_t first, second, third;
        const char* offhand;
        bool raven;
    };
    const Case cases[] = {
        {"first companion slot", 1806, 0, 0, "", true},
        {"third companion slot", 0, 0, 1806, "", true},
        {"the second slot does not hold it", 0, 1806, 0, "", false},
        {"held in the off hand", 0, 0, 0, "DarkRaven", true},
        {"any letter case", 0, 0, 0, "DARKRAVEN", true},
        {"another off-hand item", 0, 0, 0, "DarkRavenX", false},
        {"a shield", 0, 0, 0, "KiteShield", false},
        {"nothing", 0, 0, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRecord r = record(1, 10, 10);
        r.companion_item_1 = c.first;
        r.companion_item_2 = c.second;
        r.companion_item_3 = c.third;
        r.offhand_code = c.offhand;
        EXPECT_EQ(has_dark_raven(r), c.raven);
    }
}

TEST(RemotePlayers, CompanionSeedsFollowThePlayerId) {
    const OxMap map = test::flat_map();
    // Expected seeds and clocks computed outside our code: (max(id, 1) × 0x9E3779B9 mod 2^32) XOR the
    // slot's constant, 0 replaced by 1; clock = (seed AND 0xFF) × 0.0245 before that replacement.
    struct Case {
        int32_t id;
        uint32_t seeds[3];
        float clocks[3];
    };
    const Case cases[] = {
        {1, {0xcf9061bcu, 0xe07561bcu, 0x020a61bfu}, {4.606f, 4.606f, 4.6795f}},
        {0, {0xcf9061bcu, 0xe07561bcu, 0x020a61bfu}, {4.606f, 4.606f, 4.6795f}},
        {-5, {0xcf9061bcu, 0xe07561bcu, 0x020a61bfu}, {4.606f, 4.606f, 4.6795f}},
        {1000, {0x591462adu, 0x76f162adu, 0x948e62aeu}, {4.2385f, 4.2385f, 4.263f}},
        {337527606, {0xcd9a0003u, 0xe27f0003u, 1u}, {0.0735f, 0.0735f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const RemotePlayer p = ws_remote_player_from_wire(record(c.id, 50, 50), map);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(p.companions[k].rng, c.seeds[k]);
            EXPECT_NEAR(p.companions[k].clock, c.clocks[k], 1e-5f);
            EXPECT_FLOAT_EQ(p.companions[k].idle_timer, 3.5f);
            EXPECT_FLOAT_EQ(p.companions[k].strike_length, 0.68f);
        }
    }
}

TEST(RemotePlayers, BuiltOnTheirCellFacingTheirDirectionDeadOrPosing) {
    World w;
    PlayerRecord r = record(7, 300, -4);  // clamped to (254, 1)
    r.direction = 10;                     // low three bits: 2
    r.hp = 30;
    const RemotePlayer p = ws_remote_player_from_wire(r, w.map, w.clock);
    EXPECT_EQ(p.position, glm::vec3(254.5f, ox_map_height_at(w.map, 254.5f, 1.5f), 1.5f));
    EXPECT_NEAR(p.yaw, 2 * 0.7853982f, 1e-6f);
    EXPECT_FLOAT_EQ(p.hp_shown, 0.3f);
    EXPECT_EQ(p.state, kRemotePlayerIdle);

    PlayerRecord dead = record(8, 50, 50);
    dead.hp = 0;
    dead.action_kind = kPoseEmote;
    dead.action_name = "emoteWave";
    EXPECT_EQ(ws_remote_player_from_wire(dead, w.map, w.clock).state, kRemotePlayerDead);

    // A seat with a NaN point sits on the cell centre; pose kinds 6 and above are ignored.
    PlayerRecord seated = record(9, 50, 50);
    seated.action_kind = kPoseSeat;
    seated.action_x = std::numeric_limits<float>::quiet_NaN();
    seated.action_y = 80.0f;
    seated.action_facing = 1.0f;
    seated.action_seq = 4;
    const RemotePlayer s = ws_remote_player_from_wire(seated, w.map, w.clock);
    EXPECT_EQ(s.state, kRemotePlayerSeated);
    EXPECT_FLOAT_EQ(s.position.x, 50.5f);
    EXPECT_FLOAT_EQ(s.yaw, 1.0f);
    EXPECT_EQ(s.applied_token, 4u);
    seated.action_kind = 6;
    EXPECT_EQ(ws_remote_player_from_wire(seated, w.map, w.clock).state, kRemotePlayerIdle);
}

TEST(RemotePlayers, MoveEntriesSnapWalkOrWaitForTheStepTime) {
    World w;
    struct Case {
        const char* name;
        int32_t to_x;
        int32_t step_ms;
        bool walks;
        float duration;
    };
    const Case cases[] = {
        {"8 tiles snap", 108, 300, false, 0.0f},
        {"same cell", 100, 300, false, 0.0f},
        {"1 tile, slow step", 101, 1200, true, 0.78f},
        {"1 tile, short step", 101, 100, true, 1.0f / 3.75f},
        {"6 tiles", 106, 100, true, 6.0f / 3.75f},
        {"7 tiles, long step", 107, 5000, true, 2.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemotePlayer p = ws_remote_player_from_wire(record(7, 100, 100), w.map, w.clock);
        p.state = kRemotePlayerAttacking;
        ws_remote_player_set_move(p, c.to_x, 100, 3, c.step_ms, w.map);
        EXPECT_EQ(p.record.cell_x, c.to_x);
        EXPECT_EQ(p.record.direction, 3);
        if (c.walks) {
            EXPECT_EQ(p.state, kRemotePlayerMoving);
            EXPECT_NEAR(p.move_duration, c.duration, 1e-5f);
            EXPECT_FLOAT_EQ(p.move_progress, 0.0f);
        } else {
            EXPECT_EQ(p.state, kRemotePlayerAttacking);  // a snap keeps the state
            EXPECT_FLOAT_EQ(p.position.x, static_cast<float>(c.to_x) + 0.5f);
        }
    }
    // A dead player's record takes the cell, but the player stays.
    RemotePlayer dead = ws_remote_player_from_wire(record(7, 100, 100), w.map, w.clock);
    dead.state = kRemotePlayerDead;
    ws_remote_player_set_move(dead, 103, 104, 1, 300, w.map);
    EXPECT_EQ(pr_cell_z(dead.record), 104);
    EXPECT_FLOAT_EQ(dead.position.x, 100.5f);
}

TEST(RemotePlayers, PosesWalkFirstEmotesEndDancesFollowTheWallClock) {
    World w;
    RemotePlayer p = ws_remote_player_from_wire(record(7, 100, 100), w.map, w.clock);
    // Standing: a seat 5 tiles away is taken at once.
    RemotePlayer standing = p;
    ws_remote_player_apply_pose(standing, kPoseSeat, "", 105.5f, 100.5f, 0.5f, 11, w.map, w.clock);
    EXPECT_EQ(standing.state, kRemotePlayerSeated);
    EXPECT_FLOAT_EQ(standing.position.x, 105.5f);
    // Walking: a seat 5 tiles away is a 1.5 s walk, then the seat.
    ws_remote_player_set_move(p, 96, 100, 6, 240, w.map);
    ASSERT_LT(p.move_progress, 0.98f);
    ws_remote_player_apply_pose(p, kPoseSeat, "", 105.5f, 100.5f, 0.5f, 11, w.map, w.clock);
    EXPECT_EQ(p.state, kRemotePlayerMoving);
    EXPECT_FLOAT_EQ(p.move_duration, 1.5f);
    p.record.action_kind = kPoseSeat;  // the record the pose came from
    p.record.action_x = 105.5f;
    p.record.action_y = 100.5f;
    p.record.action_facing = 0.5f;
    p.record.action_seq = 11;
    w.tick(p, 28);  // 1.4 s
    EXPECT_EQ(p.state, kRemotePlayerMoving);
    w.tick(p, 3);
    EXPECT_EQ(p.state, kRemotePlayerSeated);
    EXPECT_FLOAT_EQ(p.yaw, 0.5f);
    EXPECT_EQ(p.clip_loops, 1);

    // An emote ends 1.65 s after it starts.
    ws_remote_player_apply_pose(p, kPoseEmote, "emoteWave", 0.0f, 0.0f, NAN, 12, w.map, w.clock);
    EXPECT_EQ(p.state, kRemotePlayerEmote);
    EXPECT_FLOAT_EQ(p.yaw, 0.5f);  // a NaN facing is not taken
    w.tick(p, 32);
    EXPECT_EQ(p.state, kRemotePlayerEmote);
    w.tick(p, 2);
    EXPECT_EQ(p.state, kRemotePlayerIdle);

    // A dance keeps playing, its clip at the wall-clock phase (period 4.8 s).
    w.time.unix_ms_now = 1'000'000'000'000;
    ws_remote_player_apply_pose(p, kPoseDance, "danceMacarena", 0.0f, 0.0f, 0.0f, 13, w.map, w.clock);
    EXPECT_NEAR(p.clip_time, 1.6f, 1e-3f);
    w.time.unix_ms_now += 2000;
    w.tick(p, 100);
    EXPECT_EQ(p.state, kRemotePlayerEmote);
    EXPECT_NEAR(p.clip_time, 3.6f, 1e-3f);
    // The same dance again with the same token does nothing; pose kind 0 ends it.
    p.clip_time = 0.0f;
    ws_remote_player_apply_pose(p, kPoseDance, "danceMacarena", 0.0f, 0.0f, 0.0f, 13, w.map, w.clock);
    EXPECT_FLOAT_EQ(p.clip_time, 0.0f);
    ws_remote_player_apply_pose(p, kPoseNone, "", 0.0f, 0.0f, 0.0f, 0, w.map, w.clock);
    EXPECT_EQ(p.state, kRemotePlayerIdle);
    EXPECT_TRUE(p.emote_name.empty());
}

TEST(RemotePlayers, SyncsKeepRunningMovesTurnInPlaceAndDie) {
    World w;
    RemotePlayer p = ws_remote_player_from_wire(record(7, 100, 100), w.map, w.clock);
    ws_remote_player_set_move(p, 103, 100, 2, 300, w.map);
    w.tick(p, 2);
    PlayerRecord r = record(7, 102, 100);  // within 2.4 tiles of where it is drawn
    ws_remote_player_apply_sync(p, r, w.map, w.clock);
    EXPECT_FLOAT_EQ(p.move_to.x, 103.5f);  // the running move goes on

    RemotePlayer still = ws_remote_player_from_wire(record(8, 100, 100), w.map, w.clock);
    r = record(8, 100, 100);
    r.direction = 4;  // 180° from its facing of 0
    ws_remote_player_apply_sync(still, r, w.map, w.clock);
    EXPECT_NEAR(still.yaw, 3.14159265f, 1e-5f);
    r.direction = 0;
    still.yaw = 0.3f;  // within 0.35 rad: no turn
    ws_remote_player_apply_sync(still, r, w.map, w.clock);
    EXPECT_FLOAT_EQ(still.yaw, 0.3f);

    r.hp = 0;
    ws_remote_player_apply_sync(still, r, w.map, w.clock);
    EXPECT_EQ(still.state, kRemotePlayerDead);
    r.hp = 50;
    ws_remote_player_apply_sync(still, r, w.map, w.clock);
    EXPECT_EQ(still.state, kRemotePlayerIdle);
    r.cell_x = 120;
    ws_remote_player_apply_sync(still, r, w.map, w.clock);
    EXPECT_FLOAT_EQ(still.position.x, 120.5f);
}

TEST(RemotePlayers, FarPlayersMoveOnALineNearOnesOnTheGround) {
    World w;
    for (float distance : {19.5f, 18.5f}) {
        SCOPED_TRACE(distance);
        RemotePlayer p = ws_remote_player_from_wire(record(7, 100, 100), w.map, w.clock);
        ws_remote_player_set_move(p, 102, 104, 0, 300, w.map);
        const glm::vec3 hero(p.position.x - distance, 0.0f, p.position.z);
        w.tick(p, 3, hero);
        const float terrain = ox_map_height_at(w.map, p.position.x, p.position.z);
        const float line = p.move_from.y + (p.move_to.y - p.move_from.y) * p.move_progress;
        ASSERT_GT(std::fabs(terrain - line), 0.01f);
        if (distance > 19.0f) {
            EXPECT_NEAR(p.position.y, line, 1e-4f);
            EXPECT_FLOAT_EQ(p.anim_clock, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(p.position.y, terrain);
            EXPECT_GT(p.anim_clock, 0.0f);
        }
    }
}

TEST(RemotePlayers, SummonsFollowTheirRecord) {
    World w;
    OxSkillsCatalog skills;
    OxSkillDef goblin;
    goblin.skillId = 901;
    goblin.codeName = "SummonGoblin";
    goblin.displayName = "Summon Goblin";
    skills.skills = {goblin};
    skills_catalog_build_indexes(skills);

    PlayerRecord r = record(7, 100, 100);
    r.summon_skill_id = 901;
    r.summon_cell_x = 110;
    r.summon_cell_y = 100;
    RemotePlayer p = ws_remote_player_from_wire(r, w.map, w.clock);
    ws_remote_player_sync_summon(p, skills, w.map);
    ASSERT_TRUE(p.summon);
    EXPECT_EQ(p.summon->name, "Goblin");
    EXPECT_FLOAT_EQ(p.summon->age, 2.0f);
    EXPECT_FLOAT_EQ(p.summon->position.x, 110.5f);

    p.summon->position.x = 116.5f;  // 6 tiles from its cell: stays
    ws_remote_player_sync_summon(p, skills, w.map);
    EXPECT_FLOAT_EQ(p.summon->position.x, 116.5f);
    p.summon->position.x = 117.5f;  // 7: jumps
    ws_remote_player_sync_summon(p, skills, w.map);
    EXPECT_FLOAT_EQ(p.summon->position.x, 110.5f);

    p.record.summon_skill_id = 999;  // unknown: the old one stays
    ws_remote_player_sync_summon(p, skills, w.map);
    EXPECT_TRUE(p.summon);
    p.record.hp = 0;
    ws_remote_player_sync_summon(p, skills, w.map);
    EXPECT_FALSE(p.summon);
}

TEST(RemotePlayers, CompanionsTravelWithNearPlayersAndWalkOnSafeCells) {
    World w;
    PlayerRecord r = record(7, 100, 100);
    r.companion_item_1 = kBrannochItem;
    r.companion_item_3 = kVivoDozevItem;  // the raven in slot 3
    RemotePlayer p = ws_remote_player_from_wire(r, w.map, w.clock);
    w.tick(p);
    EXPECT_TRUE(p.companions[0].ridden);
    EXPECT_EQ(p.companions[0].owner_mount, kBrannochItem);
    EXPECT_EQ(p.companions[2].item, kVivoDozevItem);
    EXPECT_EQ(p.companions[1].item, 0);

    test::set_cell_attribute(w.map, 100, 100, kOxMapSafeZoneBit);
    w.tick(p);
    EXPECT_FALSE(p.companions[0].ridden);
    EXPECT_EQ(p.companions[0].owner_mount, 0);
    EXPECT_TRUE(p.companions[2].perched);

    // Far away nothing of the companions moves.
    const glm::vec3 before = p.companions[0].position;
    w.tick(p, 10, glm::vec3(10.0f, 0.0f, 10.0f));
    EXPECT_EQ(p.companions[0].position, before);
}

TEST(RemotePlayers, HitReactionsKeepTheNewestThreeForAShortWhile) {
    World w;
    RemotePlayer p = ws_remote_player_from_wire(record(7, 100, 100), w.map, w.clock);
    ws_remote_player_push_hit(p, {0.0f, 0.0f, 2.0f}, 5.0f);
    ws_remote_player_push_hit(p, {0.0f, 0.0f, 0.0f}, 0.1f);
    ws_remote_player_push_hit(p, {NAN, 0.0f, 0.0f}, 1.0f);
    ws_remote_player_push_hit(p, {3.0f, 0.0f, 4.0f}, 1.0f);
    ASSERT_EQ(p.hit_reactions.size(), 3u);
    EXPECT_FLOAT_EQ(p.hit_reactions[0].strength, 0.45f);
    EXPECT_FLOAT_EQ(p.hit_reactions[0].direction.x, 0.6488978f);  // no direction: the fixed one
    EXPECT_FLOAT_EQ(p.hit_reactions[1].direction.x, 0.6488978f);
    EXPECT_FLOAT_EQ(p.hit_reactions[2].direction.x, 0.6f);
    w.tick(p, 18);  // 0.9 s
    EXPECT_EQ(p.hit_reactions.size(), 3u);
    w.tick(p, 1);
    EXPECT_TRUE(p.hit_reactions.empty());
}

TEST(RemotePlayers, TheWireSampleBuildsAPlayer) {
    World w;
    const RemotePlayer p = ws_remote_player_from_wire(test::sample_player(6), w.map, w.clock);
    EXPECT_EQ(p.record.player_id, test::sample_player(6).player_id);
    EXPECT_GE(p.position.x, 1.5f);
    EXPECT_LE(p.position.x, 254.5f);
}

}  // namespace
}  // namespace zo
