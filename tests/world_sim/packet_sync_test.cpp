#include "world_sim/packet_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net_protocol/wire/wire_samples.h"
#include "tests/support/allocation_counter.h"
#include "world_sim/support/packet_feed.h"
#include "world_sim/support/world_fixtures.h"

namespace zo {
namespace {

using test::FedWorld;
using test::packet;

MarketListing listing(uint64_t id) {
    MarketListing m;
    m.listing_id = id;
    return m;
}

using test::count_events;

TEST(PacketSync, RecordsOfOneFrameApplyInOrderAndSeeWhatTheEarlierOnesBuilt) {
    FedWorld f;
    f.world.local_player.name = "Me";
    PlayerRecord other = test::sample_player(1);
    other.player_id = 42;
    other.map_id = 0;
    other.map_instance = 0;
    other.cell_x = 10;
    other.cell_y = 10;
    ServerPacket players = packet("PLAYERS_SYNC");
    players.players = {other};
    ServerPacket moves = packet("ENTITY_MOVES");
    moves.entity_moves = {EntityMove{-42, 0, 0, 30, 40, 2, "Walk", 250}};
    ServerPacket chat = packet("CHAT_MESSAGE");
    chat.chat_message = ChatMessageRecord{"", "Hero1", -42, "", "hello", false, {}};

    f.receive({players, moves, chat});
    ASSERT_EQ(f.world.remote_players.size(), 1u);
    // The move reached the player the first record added, not the own hero.
    EXPECT_EQ(f.world.remote_players[0].record.cell_x, 30);
    EXPECT_EQ(f.world.remote_players[0].record.cell_y, 40);
    EXPECT_EQ(f.world.local_player.player_id, 0);
    ASSERT_EQ(f.world.message_log.size(), 1u);
    EXPECT_EQ(f.world.message_log.back().text, "hello");

    // A frame without records changes nothing.
    f.receive(std::vector<ServerPacket>{});
    EXPECT_EQ(f.world.message_log.size(), 1u);
    EXPECT_EQ(f.world.remote_players.size(), 1u);
}

// A realm that moves a full view every frame: once the first frames have sized the storage, a
// frame's packet sync (the drain, the moves' index, the moves) allocates nothing. The records are
// queued outside the count, as the reader thread makes them.
TEST(PacketSync, MovesOfAFullViewEveryFrameAllocateNothingOnceWarm) {
    FedWorld f;
    f.world.local_player.level = 10;
    for (int32_t i = 0; i < 200; ++i)
        f.world.entities.entities.push_back(test::monster(7000 + i, glm::vec3(10.5f + i % 20, 0.0f, 10.5f + i / 20)));
    size_t counted = 0;
    for (int frame = 0; frame < 12; ++frame) {
        ServerPacket moves = packet("ENTITY_MOVES");
        for (int32_t i = 0; i < 200; ++i) {
            const int32_t x = 10 + i % 20 + frame % 2;
            moves.entity_moves.push_back(EntityMove{7000 + i, x, 10 + i / 20, x, 10 + i / 20, 2, "Walk", 300});
        }
        f.server.send(std::move(moves));
        test::g_allocations = 0;
        test::t_count_allocations = frame >= 2;
        ws_apply_server_packets(f.world);
        test::t_count_allocations = false;
        counted += test::g_allocations.load();
    }
    EXPECT_EQ(counted, 0u);
    EXPECT_EQ(f.world.entities.entities[5].move_to.x, 16.5f) << "the last frame's moves were applied";
}

// A server may name an entity the client never saw (it left the view, or the server is wrong):
// such a move, hit or death applies to nothing, and what the client knows stays as it was.
TEST(PacketSync, RecordsForEntitiesTheClientNeverSawChangeNothing) {
    FedWorld f;
    f.world.local_player.name = "Me";
    f.world.local_player.level = 10;
    f.world.local_player.player_id = 5;
    ServerPacket snapshot = packet("WORLD_SNAPSHOT");
    EntitySpawn spider;
    spider.entity_id = 5001;
    spider.kind = "MONSTER";
    spider.life = spider.max_life = 40;
    spider.tile_x = spider.tile_y = 20;
    snapshot.entity_spawns = {spider};
    f.receive(snapshot);
    ASSERT_EQ(f.world.entities.entities.size(), 1u);
    const WorldEntity before = f.world.entities.entities[0];
    const glm::vec3 hero_before = f.world.hero.position;

    ServerPacket moves = packet("ENTITY_MOVES");
    moves.entity_moves = {EntityMove{9999, 30, 30, 30, 30, 2, "Walk", 250},
                          EntityMove{-77, 30, 30, 30, 30, 2, "Walk", 250}};
    ServerPacket actions = packet("ENTITY_ACTIONS");
    EntityAction hit;
    hit.subject = 9999;
    hit.kind = "HIT";
    hit.damage = 300;
    EntityAction die = hit;
    die.kind = "DIE";
    EntityAction stranger = hit;
    stranger.subject = -77;
    actions.entity_actions = {hit, die, stranger};
    f.receive({moves, actions});

    ASSERT_EQ(f.world.entities.entities.size(), 1u);
    const WorldEntity& after = f.world.entities.entities[0];
    EXPECT_EQ(after.id, 5001);
    EXPECT_EQ(after.hp, before.hp);
    EXPECT_EQ(after.state, before.state);
    EXPECT_EQ(after.position, before.position);
    EXPECT_TRUE(f.world.remote_players.empty());
    EXPECT_EQ(f.world.local_player.player_id, 5);
    EXPECT_EQ(f.world.hero.position, hero_before);
}

TEST(PacketSync, TypeTextsMatchWholeAndCaseSensitive) {
    struct Case {
        const char* type;
        bool applied;
    };
    const Case cases[] = {
        {"PARTY_LISTINGS", true}, {"party_listings", false}, {"PARTY_LISTINGS ", false}, {"PARTY_LISTING", false},
        {"PARTY_LISTINGSS", false}, {" PARTY_LISTINGS", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.type + "'");
        FedWorld f;
        f.world.party_listings.resize(3);
        f.receive(packet(c.type));  // an empty listing list
        EXPECT_EQ(f.world.party_listings.empty(), c.applied);
    }
}

TEST(PacketSync, EveryKnownTypeReachesItsHandler) {
    // One observable effect per type; a record of each type with its optional payload absent.
    struct Case {
        const char* type;
        bool (*applied)(const WorldState&);
    };
    const Case cases[] = {
        {"DUEL_SYNC", [](const WorldState& w) { return w.duel.opponent_name == "Kael"; }},
        {"PARTY_SYNC", [](const WorldState& w) { return w.party.in_party; }},
        {"GUILD_SYNC", [](const WorldState& w) { return w.guild.members.size() == 1; }},
        {"TRADE_SYNC", [](const WorldState& w) { return w.trade.own_items.size() == 1; }},
        {"AUTH_RESULT", [](const WorldState& w) { return w.auth_replies.size() == 1; }},
        {"CHAT_MESSAGE", [](const WorldState& w) { return w.message_log.size() == 1; }},
        {"PLAYERS_SYNC", [](const WorldState& w) { return w.remote_players.size() == 1; }},
        {"CHAOS_PREVIEW", [](const WorldState& w) { return w.chaos_preview.has_value(); }},
        {"SOCIAL_PROMPT", [](const WorldState& w) { return w.social_prompt.has_value(); }},
        {"WORLD_SNAPSHOT", [](const WorldState& w) { return w.snapshot_seen == 1; }},
        {"PARTY_LISTINGS", [](const WorldState& w) { return w.party_listings.size() == 1; }},
        {"VIEWPORT_ENTITIES", [](const WorldState& w) { return w.entities.entities.size() == 2; }},
        {"REMOTE_STORE_SYNC", [](const WorldState& w) { return w.remote_store.rows.size() == 1; }},
        {"EVENT_TRACKER_SYNC", [](const WorldState& w) { return w.event_tracker.size() == 1; }},
        {"SERVER_ANNOUNCEMENT", [](const WorldState& w) { return w.announcement.has_value(); }},
        {"GROUND_LOOT_SYNC", [](const WorldState& w) { return w.ground_loot.size() == 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        FedWorld f;
        f.world.local_player.level = 0;  // nothing is stale
        ServerPacket p = test::sample_server_packet();
        p.packet_type = c.type;
        p.map_id = 3;
        p.map_instance = 1;
        p.content.reset();
        p.s6_state.reset();
        p.players[0].map_instance = 1;
        p.ground_loot[0].map_id = 3;
        p.ground_loot[0].instance = 1;
        p.entity_spawns[0].map_id = p.entity_spawns[1].map_id = 3;
        f.world.local_player.map_id = 3;  // the ground loot needs the effective map
        f.world.local_player.map_instance = 1;
        f.world.local_player.level = 0;
        f.receive(p);
        EXPECT_TRUE(c.applied(f.world));
    }
}

TEST(PacketSync, AlwaysAppliedFields) {
    FedWorld f;
    f.world.market_listings = {listing(1), listing(2)};
    f.world.quests = {QuestRecord{}, QuestRecord{}};

    // A PLAYER_SYNC with the full-sync flag replaces the listings; without the flag nothing changes.
    // Every replacement of the listings moves their version, which the market window caches against.
    ServerPacket sync = packet("PLAYER_SYNC");
    sync.market_listings = {listing(7)};
    const uint64_t version = f.world.market_listings_version;
    f.receive(sync);
    EXPECT_EQ(f.world.market_listings.size(), 2u);
    EXPECT_EQ(f.world.market_listings_version, version);
    sync.market_full_sync = true;
    f.receive(sync);
    ASSERT_EQ(f.world.market_listings.size(), 1u);
    EXPECT_EQ(f.world.market_listings[0].listing_id, 7u);
    EXPECT_EQ(f.world.market_listings_version, version + 1);

    // Misspelt market types are unknown; MARKET_SYNC with an empty list empties.
    for (const char* type : {"market_sync", "MARKET_SYNC ", "MARKET_SYNC\n"}) {
        f.receive(packet(type));
        EXPECT_EQ(f.world.market_listings.size(), 1u) << type;
    }
    f.receive(packet("MARKET_SYNC"));
    EXPECT_TRUE(f.world.market_listings.empty());
    EXPECT_EQ(f.world.market_listings_version, version + 2);

    // Any type carries a battle pass; BATTLE_PASS_SYNC without quests keeps them.
    ServerPacket pass = packet("SOMETHING_ELSE");
    pass.battle_pass = BattlePassState{};
    pass.battle_pass->tiers.resize(4);
    f.receive(pass);
    EXPECT_EQ(f.world.battle_pass.tiers.size(), 4u);
    f.receive(packet("BATTLE_PASS_SYNC"));
    EXPECT_EQ(f.world.quests.size(), 2u);
    ServerPacket quests = packet("BATTLE_PASS_SYNC");
    quests.quests = {QuestRecord{}};
    f.receive(quests);
    EXPECT_EQ(f.world.quests.size(), 1u);
    ServerPacket full = packet("CHAT_MESSAGE");
    full.quest_full_sync = true;
    f.receive(full);
    EXPECT_TRUE(f.world.quests.empty());
}

TEST(PacketSync, SeasonStateRefreshesArrowTitleBadgeAndRaisesOneEvent) {
    FedWorld f;
    f.world.local_player.title = "Old";
    f.world.local_player.badge_id = 4;
    f.world.local_player.badge_flag = 1;
    f.world.pending_title = PendingTitle{"Chosen", 1};
    f.time.now_ns = 77;

    ServerPacket p = packet("S6_SYNC");
    p.s6_state = S6StateSync{};
    p.s6_state->master_tree = S6MasterTreeSync{};
    p.s6_state->master_tree->learned_nodes = {{418, 10}};
    p.s6_state->notice = S6Notice{};
    p.s6_state->match_prompt = S6MatchPrompt{7, "", "", 0, 0, false, 15};
    f.receive(p);
    EXPECT_EQ(f.world.hero.triple_shot_bonus, 1);
    EXPECT_EQ(f.world.local_player.title, "Old");  // no hall of fame: the title stays
    EXPECT_EQ(count_events(f.world, 22), 1u);     // both flags: only the prompt's event
    EXPECT_EQ(count_events(f.world, 3), 0u);

    // The same prompt again raises nothing new; a notice alone raises event 3. Rank 9 clears the arrow.
    p.s6_state->master_tree->learned_nodes = {{418, 9}, {418, 12}};
    f.receive(p);
    EXPECT_EQ(f.world.hero.triple_shot_bonus, 0);
    EXPECT_EQ(count_events(f.world, 22), 1u);
    EXPECT_EQ(count_events(f.world, 3), 1u);

    ServerPacket hall = packet("S6_SYNC");
    hall.s6_state = S6StateSync{};
    hall.s6_state->hall_of_fame = S6HallOfFameSync{};
    hall.s6_state->hall_of_fame->equipped_title = "Slayer";
    hall.s6_state->hall_of_fame->pinned_badge = 3;
    f.receive(hall);
    EXPECT_EQ(f.world.local_player.title, "Slayer");
    ASSERT_TRUE(f.world.pending_title);
    EXPECT_EQ(f.world.pending_title->title, "Slayer");
    EXPECT_EQ(f.world.pending_title->chosen_ns, 77u);
    EXPECT_EQ(f.world.local_player.badge_id, 4);  // a badge other than 255 leaves the bytes
    hall.s6_state->hall_of_fame->pinned_badge = 255;
    f.receive(hall);
    EXPECT_EQ(f.world.local_player.badge_id, 0);
    EXPECT_EQ(f.world.local_player.badge_flag, 0);
}

TEST(PacketSync, StaleRecordsInTheWorld) {
    // The character is on map 3, instance 1; every record below is for map 4.
    FedWorld f;
    PlayerRecord& me = f.world.local_player;
    me.level = 50;
    me.map_id = 3;
    me.map_instance = 1;
    me.player_id = 9;
    f.world.entities.entities.push_back(test::monster(5, {20.5f, 0.0f, 20.5f}, 3));
    const glm::vec3 hero_before = f.world.hero.position;

    ServerPacket moves = packet("ENTITY_MOVES", 4, 1);
    moves.entity_moves = {EntityMove{0, 0, 0, 50, 50, 0, "Warp", 0}};
    ServerPacket viewport = test::sample_world_snapshot(3, 0, 0);
    viewport.packet_type = "VIEWPORT_ENTITIES";
    viewport.map_id = 4;
    for (EntitySpawn& s : viewport.entity_spawns) s.map_id = 4;
    ServerPacket snapshot = test::sample_world_snapshot(3, 2, 2);
    snapshot.map_id = 4;
    ServerPacket actions = packet("ENTITY_ACTIONS", 3, 2);
    actions.entity_actions = {EntityAction{}};
    actions.entity_actions[0].kind = "BLINK";
    actions.entity_actions[0].target_x = 60;
    actions.entity_actions[0].target_y = 60;
    f.receive({moves, viewport, snapshot, actions});

    EXPECT_EQ(me.cell_x, 0);
    EXPECT_EQ(f.world.hero.move_target.moving, 0u);
    ASSERT_EQ(f.world.entities.entities.size(), 1u);
    EXPECT_EQ(f.world.entities.entities[0].id, 5);
    EXPECT_EQ(f.world.snapshot_seen, 0);          // the snapshot only gave its event rows
    EXPECT_EQ(f.world.event_tracker.size(), 2u);
    EXPECT_TRUE(f.world.ground_loot.empty());
    EXPECT_EQ(f.world.hero.position, hero_before);  // the blink of another instance did nothing
    EXPECT_EQ(count_events(f.world, 14), 0u);
}

TEST(PacketSync, WithoutACharacterEverythingAppliesButGroundLootNeedsTheMap) {
    FedWorld f;
    PlayerRecord& me = f.world.local_player;
    me.level = 0;
    me.map_id = 3;
    me.map_instance = 1;

    ServerPacket snapshot = test::sample_world_snapshot(4, 0, 0);
    snapshot.map_id = 4;
    for (EntitySpawn& s : snapshot.entity_spawns) s.map_id = 4;
    ServerPacket moves = packet("ENTITY_MOVES", 8, 8);
    moves.entity_moves = {EntityMove{0, 0, 0, 50, 60, 0, "Warp", 0}};
    ServerPacket loot = packet("GROUND_LOOT_SYNC", 4, 1);
    loot.ground_loot = {GroundLoot{}};
    loot.ground_loot[0].map_id = 4;
    loot.ground_loot[0].instance = 1;
    f.receive({snapshot, moves, loot});
    EXPECT_EQ(f.world.entities.entities.size(), 4u);
    EXPECT_EQ(f.world.snapshot_seen, 1);
    EXPECT_EQ(me.cell_x, 50);
    EXPECT_TRUE(f.world.ground_loot.empty());  // map 4 is not the effective map 3

    loot.map_id = 3;
    loot.ground_loot[0].map_id = 3;
    f.receive(loot);
    EXPECT_EQ(f.world.ground_loot.size(), 1u);
}

TEST(PacketSync, BastionCleanUpKillsOnlyUnlistedSettledLaneMonsters) {
    auto lane_payload = [](size_t lane_points, bool active, std::vector<int32_t> live) {
        ServerPacket p = packet("CONTENT_SYNC");
        p.content = ContentPayload{};
        BastionState b;
        b.active = active;
        b.lane_path.resize(lane_points);
        for (int32_t id : live) b.live_entities.push_back(BastionEntity{id, 0.0f});
        p.content->bastion = b;
        return p;
    };
    auto lane_monster = [](int32_t id, int32_t map, float age) {
        WorldEntity e = test::monster(id, {30.5f, 0.0f, 30.5f}, map);
        e.age = age;
        e.move_to = {31.5f, 0.0f, 30.5f};
        return e;
    };
    struct Case {
        const char* name;
        WorldEntity entity;
        bool dies;
    };
    WorldEntity merchant = lane_monster(6, 91, 1.0f);
    merchant.is_merchant = 1;
    WorldEntity npc = lane_monster(7, 91, 1.0f);
    npc.is_monster = 0;
    WorldEntity dead = lane_monster(8, 91, 1.0f);
    dead.hp = 0;
    const Case cases[] = {
        {"unlisted on 91", lane_monster(1, 91, 1.0f), true},
        {"unlisted on 200", lane_monster(2, 200, 1.0f), true},
        {"listed", lane_monster(3, 91, 1.0f), false},
        {"young", lane_monster(4, 91, 0.5f), false},
        {"exactly 0.65 s", lane_monster(9, 91, 0.65f), false},
        {"other map", lane_monster(5, 90, 1.0f), false},
        {"merchant", merchant, false},
        {"npc", npc, false},
        {"no life", dead, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FedWorld f;
        f.world.entities.entities = {c.entity};
        f.receive(lane_payload(2, true, {3}));
        const WorldEntity& e = f.world.entities.entities[0];
        EXPECT_EQ(e.state == kEntityDying && e.hp == 0, c.dies);
        if (c.dies) {
            EXPECT_EQ(e.state_timer, 6.0f);
            EXPECT_EQ(e.move_to, e.position);
            EXPECT_EQ(e.move_from, e.position);
        }
    }
    // No clean-up without an active section with at least two lane points after the sync.
    for (auto p : {lane_payload(1, true, {}), lane_payload(2, false, {}), lane_payload(0, true, {})}) {
        FedWorld f;
        f.world.entities.entities = {lane_monster(1, 91, 1.0f)};
        f.receive(p);
        EXPECT_NE(f.world.entities.entities[0].state, kEntityDying);
    }
}

}  // namespace
}  // namespace zo
