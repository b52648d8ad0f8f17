#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net_protocol/wire/wire_samples.h"
#include "world_sim/support/packet_feed.h"

namespace zo {
namespace {

using test::FedWorld;

GroundLoot zone_loot(uint64_t id, std::string zone, int32_t map_id = 3, uint32_t instance = 1) {
    GroundLoot g;
    g.loot_id = id;
    g.zone = std::move(zone);
    g.map_id = map_id;
    g.instance = instance;
    return g;
}

PlayerRecord player_record(int32_t id, uint64_t key, std::string name, int32_t map_id = 3, uint32_t instance = 1) {
    PlayerRecord p = test::sample_player(static_cast<uint32_t>(id));
    p.player_id = id;
    p.character_key = key;
    p.name = std::move(name);
    p.map_id = map_id;
    p.map_instance = instance;
    p.guild_name.clear();
    return p;
}

ServerPacket players_sync(std::vector<PlayerRecord> list) {
    ServerPacket p = test::packet("PLAYERS_SYNC", 3, 1);
    p.players = std::move(list);
    return p;
}

// A character in the world on map 3, instance 1.
void enter_named(FedWorld& f, std::string name = "Me", uint64_t key = 500) {
    PlayerRecord& me = f.world.local_player;
    me.level = 80;
    me.map_id = 3;
    me.map_instance = 1;
    me.name = std::move(name);
    me.character_key = key;
}

TEST(WorldPopulationSync, SnapshotKeepsOnlyItsOwnPlaceAndZone) {
    FedWorld f;
    enter_named(f);
    ServerPacket snapshot = test::sample_world_snapshot(10, 0, 1);
    snapshot.entity_spawns[2].map_instance = 2;
    snapshot.entity_spawns[7].map_instance = 0;
    snapshot.ground_loot = {zone_loot(1, "NON_PVP"), zone_loot(2, ""), zone_loot(3, "PVP"), zone_loot(4, "", 4), zone_loot(5, "", 3, 2)};
    f.world.hover_target = 3;
    f.receive(snapshot);
    EXPECT_EQ(f.world.entities.entities.size(), 8u);
    ASSERT_EQ(f.world.ground_loot.size(), 2u);  // the PVP zone keeps the untagged and PVP items
    EXPECT_EQ(f.world.ground_loot[0].loot_id, 2u);
    EXPECT_EQ(f.world.ground_loot[1].loot_id, 3u);
    EXPECT_EQ(f.world.hover_target, 3u);
    EXPECT_EQ(f.world.snapshot_seen, 1);
    EXPECT_EQ(f.world.event_tracker.size(), 1u);

    // A snapshot without rows keeps them; one whose spawns all belong elsewhere empties the list.
    ServerPacket empty = test::packet("WORLD_SNAPSHOT", 3, 1);
    empty.entity_spawns = {test::sample_spawn(0)};
    empty.entity_spawns[0].map_id = 5;
    f.receive(empty);
    EXPECT_TRUE(f.world.entities.entities.empty());
    EXPECT_EQ(f.world.event_tracker.size(), 1u);
    EXPECT_TRUE(f.world.ground_loot.empty());
    EXPECT_FALSE(f.world.hover_target.has_value());

    // In the other zone the tags turn round.
    f.world.zone_kind = 1;
    ServerPacket other = test::packet("GROUND_LOOT_SYNC", 3, 1);
    other.ground_loot = {zone_loot(1, "NON_PVP"), zone_loot(2, ""), zone_loot(3, "PVP")};
    f.receive(other);
    ASSERT_EQ(f.world.ground_loot.size(), 2u);
    EXPECT_EQ(f.world.ground_loot[0].loot_id, 1u);
}

TEST(WorldPopulationSync, GroundLootSyncReplacesTheListAndDropsAVanishedHover) {
    FedWorld f;
    enter_named(f);
    ServerPacket first = test::packet("GROUND_LOOT_SYNC", 3, 1);
    first.ground_loot = {zone_loot(10, ""), zone_loot(11, "")};
    f.receive(first);
    f.world.hover_target = 11;
    ServerPacket next = test::packet("GROUND_LOOT_SYNC", 3, 1);
    next.ground_loot = {zone_loot(10, ""), zone_loot(12, "", 3, 2)};  // 12 lies in another instance
    f.receive(next);
    ASSERT_EQ(f.world.ground_loot.size(), 1u);
    EXPECT_EQ(f.world.loot_index.at(10), 0u);
    EXPECT_FALSE(f.world.hover_target.has_value());

    // A record for another instance is not taken at all.
    ServerPacket elsewhere = test::packet("GROUND_LOOT_SYNC", 3, 2);
    f.receive(elsewhere);
    EXPECT_EQ(f.world.ground_loot.size(), 1u);
}

TEST(WorldPopulationSync, ViewportMergesOnlyItsPlaceAndEventTrackerReplaces) {
    FedWorld f;
    enter_named(f);
    ServerPacket viewport = test::sample_world_snapshot(4, 0, 0);
    viewport.packet_type = "VIEWPORT_ENTITIES";
    viewport.entity_spawns[1].map_id = 9;
    f.receive(viewport);
    EXPECT_EQ(f.world.entities.entities.size(), 3u);

    ServerPacket rows = test::packet("EVENT_TRACKER_SYNC");
    rows.event_tracker.resize(2);
    f.world.world_clock = 12.5f;
    f.receive(rows);
    EXPECT_EQ(f.world.event_tracker.size(), 2u);
    EXPECT_EQ(f.world.event_tracker_stamp, 12.5f);
    f.receive(test::packet("EVENT_TRACKER_SYNC"));
    EXPECT_TRUE(f.world.event_tracker.empty());
}

TEST(WorldPopulationSync, PlayersSyncSkipsTheOwnCharacterAndOtherPlaces) {
    struct Case {
        const char* name;
        PlayerRecord entry;
        bool kept;
    };
    const Case cases[] = {
        {"another player", player_record(1, 1, "Kael"), true},
        {"own name in other letters", player_record(2, 2, "mE"), false},
        {"own key", player_record(3, 500, "Alt"), false},
        {"other instance", player_record(4, 4, "Kael", 3, 2), false},
        {"other map", player_record(5, 5, "Kael", 4, 1), false},
        {"padded name", player_record(6, 6, " Me"), true},  // the entry's name is taken whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FedWorld f;
        enter_named(f, " Me ");
        f.receive(players_sync({c.entry}));
        EXPECT_EQ(f.world.remote_players.size(), c.kept ? 1u : 0u);
    }
    // Without a character in the world only the instance filters.
    FedWorld f;
    enter_named(f);
    f.world.local_player.level = 0;
    f.receive(players_sync({player_record(5, 5, "Kael", 4, 1)}));
    EXPECT_EQ(f.world.remote_players.size(), 1u);
}

TEST(WorldPopulationSync, PlayersSyncReusesMatchedPlayersInTheRecordsOrder) {
    FedWorld f;
    enter_named(f);
    f.receive(players_sync({player_record(1, 11, "A"), player_record(2, 22, "B"), player_record(0, 0, "Keyless")}));
    ASSERT_EQ(f.world.remote_players.size(), 3u);
    for (RemotePlayer& r : f.world.remote_players) r.yaw = static_cast<float>(r.record.player_id) + 0.25f;
    f.world.selected_player = 1;

    // B again, A gone, a new key for id 0 as well as a keyless one: keyless entries never match.
    PlayerRecord b = player_record(2, 22, "B");
    b.cell_x = 40;
    PlayerRecord by_key = player_record(0, 11, "A");  // no id, A's key: reuses A
    f.receive(players_sync({b, player_record(0, 0, "Keyless"), by_key}));
    const auto& list = f.world.remote_players;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].record.player_id, 2);
    EXPECT_EQ(list[0].yaw, 2.25f);
    EXPECT_EQ(list[0].record.cell_x, 40);
    // A new one, facing as its record says.
    EXPECT_EQ(list[1].yaw, ws_remote_player_from_wire(player_record(0, 0, "Keyless"), f.world.map).yaw);
    EXPECT_EQ(list[2].yaw, 1.25f);
    EXPECT_FALSE(f.world.selected_player.has_value());  // id 1 is no longer listed

    f.world.selected_player = 2;
    f.receive(players_sync({player_record(2, 22, "B")}));
    EXPECT_EQ(f.world.selected_player, 2u);
}

TEST(WorldPopulationSync, PlayersSyncOfManyPlayersStaysIndexed) {
    FedWorld f;
    enter_named(f);
    std::vector<PlayerRecord> many;
    for (int32_t i = 1; i <= 2000; ++i) many.push_back(player_record(i, static_cast<uint64_t>(i) + 1000, "P"));
    f.receive(players_sync(many));
    std::reverse(many.begin(), many.end());
    f.receive(players_sync(many));
    ASSERT_EQ(f.world.remote_players.size(), 2000u);
    EXPECT_EQ(f.world.remote_players.front().record.player_id, 2000);
}

}  // namespace
}  // namespace zo
