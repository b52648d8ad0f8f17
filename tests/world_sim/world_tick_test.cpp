#include "world_sim/world_tick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "net_protocol/request_builders_support.h"
#include "net_protocol/wire/wire_samples.h"
#include "world_sim/support/packet_feed.h"
#include "world_sim/support/world_fixtures.h"

namespace zo {
namespace {

using test::FedWorld;

using test::count_events;

TEST(WorldTick, TimeStepIsClampedTo0005And005) {
    struct Case {
        float dt;
        float step;
    };
    const Case cases[] = {{0.0f, 0.0005f},
                          {1.0f, 0.05f},
                          {0.016f, 0.016f},
                          {-3.0f, 0.0005f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0005f},
                          {std::numeric_limits<float>::infinity(), 0.05f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        FedWorld f;
        f.world.potion_cooldowns = {1.0f, 1.0f, 0.0f};
        f.world.notices.push_back(Notice{"n", 0.0f, 0});
        f.world.bonus_timer = 10.0;
        ws_world_tick(f.world, c.dt, false);
        EXPECT_FLOAT_EQ(f.world.world_clock, c.step);
        EXPECT_EQ(f.world.world_clock_copy, f.world.world_clock);
        EXPECT_FLOAT_EQ(f.world.potion_cooldowns[0], 1.0f - c.step);
        EXPECT_EQ(f.world.potion_cooldowns[2], 0.0f);
        EXPECT_FLOAT_EQ(f.world.notices[0].age, c.step);
        EXPECT_DOUBLE_EQ(f.world.bonus_timer, 10.0 - c.step);
    }
}

TEST(WorldTick, RiftDraftHoldStopsTheClockAndTheRestOfTheTick) {
    FedWorld f;
    WorldState& w = f.world;
    w.local_player.map_id = 18;
    w.content.rift_run.active = true;
    w.content.rift_run.card_draft = CardDraft{};
    w.follow = 5;
    w.hero.move_target = {1, {3.0f, 0.0f, 3.0f}};
    w.hero.action_state = kHeroActionMoving;
    w.hero.potion_used = 1;  // handled after the hold: stays raised
    ServerPacket chat = test::packet("CHAT_MESSAGE");
    chat.chat_message = ChatMessageRecord{"", "Kael", 1, "", "hi", false, {}};
    f.server.send(chat);
    ws_world_tick(w, 0.02f, false);
    EXPECT_EQ(w.world_clock, 0.0f);
    EXPECT_EQ(w.message_log.size(), 1u);  // packets still apply
    EXPECT_FALSE(w.follow.has_value());
    EXPECT_EQ(w.hero.move_target.moving, 0u);
    EXPECT_EQ(w.hero.action_state, kHeroActionIdle);
    EXPECT_EQ(w.hero.potion_used, 1);
    EXPECT_EQ(count_events(w, 8), 0u);

    // A dead hero, or a run without a draft, is not held.
    for (int variant = 0; variant < 2; ++variant) {
        FedWorld g;
        g.world.local_player.map_id = 18;
        g.world.content.rift_run.active = true;
        g.world.content.rift_run.card_draft = CardDraft{};
        if (variant == 0) g.world.hero.action_state = kHeroActionDead;
        if (variant == 1) g.world.content.rift_run.card_draft.reset();
        g.world.hero.potion_used = 1;
        ws_world_tick(g.world, 0.02f, false);
        EXPECT_FLOAT_EQ(g.world.world_clock, 0.02f);
        EXPECT_EQ(g.world.hero.potion_used, 0);
    }
}

TEST(WorldTick, OfflineMapZeroRespawnsItsPopulationOnlyWithoutAConnection) {
    struct Case {
        const char* name;
        bool online;
        int32_t map_id;
        uint8_t snapshot_seen;
        float clock;
        bool respawns;
        const char* loaded_map = "";  // the map's own name outranks the record's map id
    };
    const Case cases[] = {
        {"offline", false, 0, 0, 0.4f, true},       {"too early", false, 0, 0, 0.3f, false},
        {"online", true, 0, 0, 0.4f, false},        {"other map", false, 3, 0, 0.4f, false},
        {"snapshot seen", false, 0, 1, 0.4f, false},
        {"switched away while the record still says 0", false, 0, 0, 0.4f, false, "Lost Tower"},
        {"back on the start map before the record says so", false, 3, 0, 0.4f, true, "Varneth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FedWorld f;
        if (c.online) test::go_online(f.world);
        f.world.map.map_name = c.loaded_map;
        f.world.local_player.map_id = c.map_id;
        f.world.snapshot_seen = c.snapshot_seen;
        f.world.world_clock = c.clock;
        f.world.offline_spawns = test::sample_world_snapshot(5, 0, 0).entity_spawns;
        ws_world_tick(f.world, 0.016f, false);
        EXPECT_EQ(f.world.entities.entities.size(), c.respawns ? 5u : 0u);
    }
}

// Offline play runs the creatures itself. A session with a realm holds what the realm last showed
// while its connection is down: the dead stay dead, the living stand where they stood and the
// hero's blows take no life.
TEST(WorldTick, ARealmsCreaturesAreHeldWhileItsConnectionIsDown) {
    struct Case {
        const char* name;
        bool realm;
    };
    for (const Case c : {Case{"offline play", false}, Case{"a realm's session, its connection down", true}}) {
        SCOPED_TRACE(c.name);
        FedWorld f;
        WorldState& w = f.world;
        std::optional<Receiver<ClientPacket>> sent;
        if (c.realm) {
            sent = test::go_online(w);
            w.net.connected->store(false);
        }
        w.snapshot_seen = 1;
        w.hero.position = {50.5f, 0.0f, 50.5f};
        WorldEntity dead = test::monster(1, {54.5f, 0.0f, 50.5f});
        dead.hp = 0;
        entity_start_dying(dead);
        const glm::vec3 standing{46.5f, 0.0f, 53.5f};
        w.entities.entities = {dead, test::monster(2, standing)};
        for (int i = 0; i < 1200; ++i) ws_world_tick(w, 0.05f, false);  // a minute
        ASSERT_EQ(w.entities.entities.size(), 2u);
        const WorldEntity& first = w.entities.entities[0];
        const WorldEntity& second = w.entities.entities[1];
        EXPECT_EQ(first.hp > 0, !c.realm) << "the dead spider rose";
        EXPECT_EQ(first.state == kEntityDying, c.realm);
        const bool wandered = std::hypot(second.position.x - standing.x, second.position.z - standing.z) > 0.01f;
        EXPECT_EQ(wandered, !c.realm);

        // A blow at a spider beside the hero.
        w.entities.entities.push_back(test::monster(3, {51.5f, 0.0f, 50.5f}));
        w.hero.pending_attack = {1, 3};
        for (int i = 0; i < 5; ++i) ws_world_tick(w, 0.05f, false);
        EXPECT_EQ(w.entities.entities.back().hp < 100, !c.realm);
        if (sent) EXPECT_TRUE(test::drain(*sent).empty()) << "nothing goes out on a connection that is down";
    }
}

TEST(WorldTick, AttackTargetBeyond16AndAHalfTilesIsDropped) {
    struct Case {
        int32_t id;
        float distance;
        bool kept;
    };
    const Case cases[] = {{5, 16.0f, true}, {5, 17.0f, false}, {6, 1.0f, false}, {-42, 16.4f, true}, {-42, 16.6f, false},
                          {-43, 1.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.distance);
        FedWorld f;
        f.world.hero.position = {50.5f, 0.0f, 50.5f};
        const glm::vec3 there{50.5f + c.distance, 0.0f, 50.5f};
        f.world.entities.entities.push_back(test::monster(5, there));
        PlayerRecord other;
        other.player_id = 42;
        other.hp = 100;  // a dead player is no target for the hero's own attack stage either
        RemotePlayer player = ws_remote_player_from_wire(other, f.world.map);
        player.position = there;
        f.world.remote_players.push_back(player);
        f.world.hero.pending_attack = {1, c.id};
        ws_world_tick(f.world, 0.016f, false);
        EXPECT_EQ(f.world.hero.pending_attack.set, c.kept ? 1u : 0u);
    }
}

TEST(WorldTick, FollowWalksUpToTheFollowedPlayer) {
    FedWorld f;
    f.world.hero.position = {50.5f, 0.0f, 50.5f};
    PlayerRecord other;
    other.player_id = 42;
    other.visible = true;
    other.cell_x = 60;
    other.cell_y = 50;
    f.world.remote_players.push_back(ws_remote_player_from_wire(other, f.world.map));
    f.world.follow = 42;
    ws_world_tick(f.world, 0.016f, false);
    EXPECT_EQ(f.world.hero.move_target.moving, 1u);
    EXPECT_NEAR(f.world.hero.move_target.point.x, 60.5f - 1.45f, 1e-4f);
    EXPECT_NEAR(f.world.hero.move_target.point.z, 50.5f, 1e-4f);

    f.world.hero.position = {59.5f, 0.0f, 50.5f};  // within 1.85 tiles: the order ends
    ws_world_tick(f.world, 0.016f, false);
    EXPECT_EQ(f.world.hero.move_target.moving, 0u);

    f.world.remote_players[0].record.visible = false;
    ws_world_tick(f.world, 0.016f, false);
    EXPECT_FALSE(f.world.follow.has_value());
}

TEST(WorldTick, CompanionItems) {
    struct Case {
        const char* name;
        uint32_t pet1, pet2;
        int32_t map_id;
        uint8_t action;
        const char* clip;
        bool safe;
        CompanionItems expected;
    };
    const Case cases[] = {
        {"mount 1805 fills both slots", 1805, 1804, 0, 0, "", false, {1805, 0, 0, 1805, false}},
        {"riding 1803", 1803, 7, 0, 0, "", false, {1803, 7, 0, 1803, false}},
        {"safe cell", 1803, 7, 0, 0, "", true, {1803, 7, 0, 0, true}},
        {"second slot 1805", 3, 1805, 0, 0, "", false, {3, 1805, 0, 1805, false}},
        {"dancing", 1803, 0, 0, kHeroActionEmote, "danceRobot", false, {1803, 0, 0, 0, false}},
        {"other pose", 1803, 0, 0, kHeroActionEmote, "wave", false, {1803, 0, 0, 1803, false}},
        {"royale", 1803, 7, 95, 0, "", false, {0, 0, 0, 1803, false}},
        {"raven owned", 1806, 0, 0, 0, "", false, {1806, 0, 0, 0, false}},
        {"raven third", 1803, 0, 0, 5, "", false, {1803, 0, 0, 0, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FedWorld f;
        f.world.hero.position = {300.0f, 0.0f, -40.0f};  // off the map: the cell clamps to (255, 0)
        f.world.hero.pet_item_1 = c.pet1;
        f.world.hero.pet_item_2 = c.pet2;
        f.world.hero.action_state = c.action;
        f.world.hero.emote_clip = c.clip;
        f.world.local_player.map_id = c.map_id;
        if (c.safe) test::set_cell_attribute(f.world.map, 255, 0, kOxMapSafeZoneBit);
        const CompanionItems items = ws_companion_items(f.world);
        EXPECT_EQ(items.pet, c.expected.pet);
        EXPECT_EQ(items.second, c.expected.second);
        EXPECT_EQ(items.mount, c.expected.mount);
        EXPECT_EQ(items.safe_cell, c.expected.safe_cell);
    }
    // The raven from equipment fills the third slot; the record's and the equipment's items stand
    // in for the hero's cached ones.
    FedWorld f;
    ItemRecord raven;
    raven.type_id = 1806;
    raven.location = kItemEquipped;
    raven.slot = 13;
    raven.durability = 1;
    ItemRecord pet = raven;
    pet.type_id = 1802;
    pet.slot = 8;
    f.world.inventory = {raven, pet};
    f.world.local_player.companion_item_2 = 1804;
    CompanionItems items = ws_companion_items(f.world);
    EXPECT_EQ(items.pet, 1802);
    EXPECT_EQ(items.second, 1804);
    EXPECT_EQ(items.raven, 1806);
    ws_world_tick(f.world, 0.016f, false);
    EXPECT_EQ(f.world.hero.companions[2].item, 1806);
    f.world.inventory[0].durability = 0;  // a companion without life left counts as none
    EXPECT_EQ(ws_companion_items(f.world).raven, 0);
}

TEST(WorldTick, RepeatedNoticesShowOncePerSecondAndAHalf) {
    FedWorld f;
    f.world.hero.pending_text = "Too far away";
    ws_world_tick(f.world, 0.016f, false);
    f.world.hero.pending_text = "Too far away";
    ws_world_tick(f.world, 0.016f, false);
    ASSERT_EQ(f.world.notices.size(), 1u);
    EXPECT_EQ(f.world.notices[0].is_error, 1);
    EXPECT_EQ(f.world.message_log.back().kind, ChatLineKind::Alert);

    FedWorld g;
    int shown = 0;
    for (int frame = 0; frame < 100; ++frame) {  // 2.5 s of frames with the flag raised every time
        g.world.hero.out_of_ammo_notice = 1;
        const size_t before = g.world.message_log.size();
        ws_world_tick(g.world, 0.025f, false);
        shown += g.world.message_log.size() > before ? 1 : 0;
        EXPECT_EQ(g.world.hero.out_of_ammo_notice, 0);
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(g.world.message_log.back().text, "Out of arrows/bolts for equipped Bow or Crossbow!");
}

TEST(WorldTick, LootPickupWithinReachSendsTheRequest) {
    FedWorld f;
    Receiver<ClientPacket> sent = test::go_online(f.world);
    f.world.hero.position = {50.5f, 0.0f, 50.5f};
    GroundLoot near;
    near.loot_id = 7;
    near.tile_x = 52;
    near.tile_y = 50;
    f.world.ground_loot = {near};
    f.world.loot_index = {{7, 0}};
    f.world.pending_loot_pickup = 7;
    f.world.hero.move_target = {1, {52.6f, 0.0f, 50.5f}};
    ws_world_tick(f.world, 0.016f, false);
    EXPECT_FALSE(f.world.pending_loot_pickup.has_value());
    EXPECT_EQ(f.world.hero.move_target.moving, 0u);
    std::vector<ClientPacket> requests = test::drain(sent);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, "LOOT_PICKUP");

    // Farther than 2.6 tiles the flag stays; a vanished item cancels without a request.
    f.world.ground_loot[0].tile_x = 53;
    f.world.pending_loot_pickup = 7;
    ws_world_tick(f.world, 0.016f, false);
    EXPECT_TRUE(f.world.pending_loot_pickup.has_value());
    // The sync that removes the item arrives in the same frame: the tick applies it first.
    f.world.ground_loot[0].tile_x = 51;
    ws_world_tick(f.world, 0.016f, false);
    ASSERT_FALSE(test::drain(sent).empty());  // within reach again: picked up
    f.world.pending_loot_pickup = 7;
    f.server.send(test::packet("GROUND_LOOT_SYNC"));
    ws_world_tick(f.world, 0.016f, false);
    EXPECT_TRUE(f.world.ground_loot.empty());
    EXPECT_FALSE(f.world.pending_loot_pickup.has_value());
    EXPECT_TRUE(test::drain(sent).empty());
}

TEST(WorldTick, VipEstateRefreshAmbienceAndHits) {
    FedWorld f;
    Receiver<ClientPacket> sent = test::go_online(f.world);
    WorldState& w = f.world;
    w.bonus_timer = 0.01;
    w.local_player.vip = true;
    w.local_player.vip_time_left = 5;
    w.content.sync_due = 1;
    w.hero.position = {50.5f, 0.0f, 50.5f};
    for (int32_t id = 1; id <= 3; ++id) w.entities.entities.push_back(test::monster(-id, {52.5f, 0.0f, 50.5f}));
    w.entities.entities[2].is_monster = 0;
    w.entities.hero_hits = 6;
    ws_world_tick(w, 0.016f, false);
    EXPECT_FALSE(w.local_player.vip);
    EXPECT_EQ(w.local_player.vip_time_left, 0);
    EXPECT_EQ(w.content.sync_due, 0);
    const std::vector<ClientPacket> requests = test::drain(sent);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, "CONTENT_ACTION");
    ASSERT_EQ(count_events(w, 16), 1u);  // two monsters due, one event per frame
    EXPECT_EQ(w.ui_events.back().text, "Spider");
    EXPECT_FLOAT_EQ(w.entities.entities[0].ambience_timer, 1 * 1.45f + 8.5f);  // |-1| mod 11
    EXPECT_FLOAT_EQ(w.entities.entities[1].ambience_timer, 2 * 1.45f + 8.5f);
    EXPECT_EQ(w.entities.entities[2].ambience_timer, 0.0f);  // an NPC makes no ambience
    EXPECT_EQ(w.entities.hero_hits, 0u);
    EXPECT_FLOAT_EQ(w.hero.lean_velocity.x, 4 * 1.45f);
    EXPECT_FLOAT_EQ(w.hero.level_up_time, 0.28f);
    EXPECT_EQ(w.hero.level_up_timer, 0.0f) << "a hit flashes but raises no level-up column";
    w.hero.level_up_timer = 0.01f;  // the column's clock runs down to zero and stays there
    w.hero.master_glow = 0.01f;     // and so does the master level-up's
    ws_world_tick(w, 0.016f, false);
    EXPECT_EQ(w.hero.level_up_timer, 0.0f);
    EXPECT_EQ(w.hero.master_glow, 0.0f);

    // A game master keeps the VIP flag; offline the refresh is not even attempted.
    FedWorld g;
    g.world.bonus_timer = 0.01;
    g.world.local_player.gm = true;
    g.world.local_player.vip = true;
    g.world.content.sync_due = 1;
    ws_world_tick(g.world, 0.016f, false);
    EXPECT_TRUE(g.world.local_player.vip);
    EXPECT_EQ(g.world.content.sync_due, 0);
}

TEST(WorldTick, OnlineFlagFollowsTheConnectionWhileOneExists) {
    FedWorld f;
    test::go_online(f.world);
    f.world.net.connected->store(false);
    ws_world_tick(f.world, 0.016f, false);
    EXPECT_EQ(f.world.net.cached_online, 0);
    f.world.net.connected->store(true);
    ws_world_tick(f.world, 0.016f, false);
    EXPECT_EQ(f.world.net.cached_online, 1);

    FedWorld g;  // no connection: the byte keeps its value
    g.world.net.cached_online = 1;
    g.world.net.connected->store(false);
    ws_world_tick(g.world, 0.016f, false);
    EXPECT_EQ(g.world.net.cached_online, 1);
}

TEST(WorldTick, RoyaleHoldFreezesTheHero) {
    FedWorld f;
    f.world.map.map_name = "Eclipse_Caldera";
    f.world.s6.royale_mode = 1;
    f.world.s6.royale_hold = 1;
    f.world.hero.action_state = kHeroActionMoving;
    f.world.hero.move_target = {1, {}};
    ws_world_tick(f.world, 0.016f, false);
    EXPECT_EQ(f.world.hero.commands_locked, 1);
    EXPECT_EQ(f.world.hero.action_state, kHeroActionIdle);
    EXPECT_EQ(f.world.hero.move_target.moving, 0u);
    f.world.s6.royale_mode = 0;
    ws_world_tick(f.world, 0.016f, false);
    EXPECT_EQ(f.world.hero.commands_locked, 0);
}

}  // namespace
}  // namespace zo
