// The scripted realm the online end-to-end test plays against, met through the client's own
// connection and request builders: what it answers, what it logs, and the faults it plays.
#include "net_protocol/support/realm_server.h"

#include <gtest/gtest.h>

#include "net_protocol/net_client.h"
#include "net_protocol/request_actions.h"
#include "net_protocol/request_builders.h"

namespace zo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The records that arrive within `timeout` until one of type `type` has come (that one included).
std::vector<ServerPacket> receive_until(NetClient& net, std::string_view type, Clock::duration timeout = 5s) {
    std::vector<ServerPacket> got;
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        for (ServerPacket& p : net_drain_incoming(net)) {
            const bool last = p.packet_type == type;
            got.push_back(std::move(p));
            if (last) return got;
        }
        std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "no " << type << " within the wait";
    return got;
}

std::vector<std::string> types_of(const std::vector<ServerPacket>& packets) {
    std::vector<std::string> out;
    for (const ServerPacket& p : packets) out.push_back(p.packet_type);
    return out;
}

TEST(RealmServer, PlaysTheScriptedSessionAndLogsWhatTheClientSent) {
    auto realm = test::start_realm_server();
    const test::RealmScript& script = realm->script;
    NetClient net = net_client_connect(realm->address());
    ASSERT_TRUE(net.requests);

    net_send_auth_login(net, "  player1 ", "secret1");
    auto login = receive_until(net, "AUTH_RESULT");
    ASSERT_FALSE(login.empty());
    ASSERT_TRUE(login.back().auth_result);
    EXPECT_EQ(login.back().auth_result->kind, "LOGIN");
    ASSERT_EQ(login.back().auth_result->characters.size(), 1u);
    EXPECT_EQ(login.back().auth_result->characters[0].name, "Aldric");

    net_send_char_enter_game(net, 0);
    auto entered = receive_until(net, "CHAT_MESSAGE");
    EXPECT_EQ(types_of(entered), (std::vector<std::string>{"AUTH_RESULT", "WORLD_SNAPSHOT", "CHAT_MESSAGE"}));
    ASSERT_EQ(entered.size(), 3u);
    EXPECT_EQ(entered[0].auth_result->kind, "CHAR_ENTER_GAME");
    EXPECT_EQ(entered[1].entity_spawns, script.spawns);
    EXPECT_EQ(entered[1].map_id, script.hero.map_id);
    EXPECT_EQ(entered[2].chat_message->sender, "Mirelle");

    // A move brings the view again; the first spider dies to two blows of the client's figure.
    net_send_player_state(net, 156, 159, 3, 1, "Walk", 156.5f, 159.5f, 0.8f, 1);
    auto view = receive_until(net, "VIEWPORT_ENTITIES");
    ASSERT_FALSE(view.empty());
    EXPECT_EQ(view.back().entity_spawns.size(), 3u);
    const int32_t spider = script.spawns[0].entity_id;
    net_send_basic_attack(net, 156, 159, 3, spider, 25, "Attack");
    auto first = receive_until(net, "ENTITY_ACTIONS");
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.back().entity_actions.size(), 1u);
    EXPECT_EQ(first.back().entity_actions[0].kind, "HIT");
    EXPECT_EQ(first.back().entity_actions[0].damage, 25);
    EXPECT_EQ(first.back().entity_actions[0].value, 15);
    net_send_basic_attack(net, 156, 159, 3, spider, 25, "Attack");
    auto kill = receive_until(net, "GROUND_LOOT_SYNC");
    EXPECT_EQ(types_of(kill), (std::vector<std::string>{"ENTITY_ACTIONS", "PLAYER_SYNC", "GROUND_LOOT_SYNC"}));
    ASSERT_EQ(kill.size(), 3u);
    ASSERT_EQ(kill[0].entity_actions.size(), 2u);
    EXPECT_EQ(kill[0].entity_actions[1].kind, "DIE");
    EXPECT_EQ(kill[1].player_sync->result_code, "MONSTER_KILL");
    EXPECT_EQ(kill[1].player_sync->exp_gained, script.kill_experience);
    EXPECT_EQ(kill[1].player_sync->player.exp, script.hero.exp + script.kill_experience);
    ASSERT_EQ(kill[2].ground_loot.size(), 1u);
    EXPECT_EQ(kill[2].ground_loot[0].loot_id, script.loot_id);
    EXPECT_EQ(kill[2].ground_loot[0].tile_x, script.spawns[0].tile_x);

    // A dead monster takes no more blows; the drop goes into the purse once.
    net_send_basic_attack(net, 156, 159, 3, spider, 25, "Attack");
    net_send_loot_pickup(net, script.loot_id);
    auto picked = receive_until(net, "PLAYER_SYNC");
    EXPECT_EQ(types_of(picked), (std::vector<std::string>{"GROUND_LOOT_SYNC", "PLAYER_SYNC"}));
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_TRUE(picked[0].ground_loot.empty());
    EXPECT_EQ(picked[1].player_sync->player.zen, script.hero.zen + script.loot_zen);

    ASSERT_TRUE(test::realm_wait_for(*realm, kActionLootPickup, 2s));
    EXPECT_EQ(test::realm_log_text(*realm),
              "#1 AUTH_LOGIN login=player1\n"
              "#1 CHAR_ENTER_GAME slot=0\n"
              "#1 PLAYER_STATE tile=(156, 159) dir=3\n"
              "#1 PLAYER_ATTACK target=5001 damage=25 skill=0\n"
              "#1 PLAYER_ATTACK target=5001 damage=25 skill=0\n"
              "#1 PLAYER_ATTACK target=5001 damage=25 skill=0\n"
              "#1 LOOT_PICKUP loot=880001\n");
    // The frames came in order, from the first.
    const auto log = test::realm_log(*realm);
    for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].sequence, i);
}

TEST(RealmServer, ADroppedSessionIsServedAgainFromTheStartOfTheScript) {
    auto realm = test::start_realm_server();
    NetClient net = net_client_connect(realm->address());
    net_send_char_enter_game(net, 0);
    receive_until(net, "CHAT_MESSAGE");
    realm->faults.drop_session = true;
    // The connection thread sees the end and connects again when the next request comes.
    const auto deadline = Clock::now() + 5s;
    while (net.connected->load() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(net.connected->load());
    net_send_auth_login(net, "player1", "secret1");
    auto again = receive_until(net, "AUTH_RESULT");
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back().auth_result->kind, "LOGIN");
    const auto log = test::realm_log(*realm);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].session, 2);
    EXPECT_EQ(log[1].sequence, 0u);  // a new connection counts its frames from zero
}

// 200 ms before every frame the realm sends: every answer still comes, in order, and every move
// the client made is heard.
TEST(RealmServer, ASlowRealmStillAnswersEverythingInOrder) {
    auto realm = test::start_realm_server();
    realm->faults.frame_delay_ms = 200;
    NetClient net = net_client_connect(realm->address());
    const auto start = Clock::now();
    net_send_auth_login(net, "player1", "secret1");
    net_send_char_enter_game(net, 0);
    for (int i = 0; i < 5; ++i) net_send_player_state(net, 155, 163 + i, 4, 0, "", 0.0f, 0.0f, 0.0f, 0);
    auto got = receive_until(net, "VIEWPORT_ENTITIES", 10s);
    EXPECT_EQ(types_of(got),
              (std::vector<std::string>{"AUTH_RESULT", "AUTH_RESULT", "WORLD_SNAPSHOT", "CHAT_MESSAGE", "VIEWPORT_ENTITIES"}));
    EXPECT_GE(Clock::now() - start, 1000ms) << "five frames, each 200 ms behind the last";
    EXPECT_TRUE(test::realm_wait_for(*realm, kActionPlayerState, 5s, [](const ClientPacket& p) { return p.tile_y == 167; }));
    EXPECT_EQ(test::realm_requests(*realm, kActionPlayerState).size(), 5u);
}

TEST(RealmServer, ASilentRealmLogsButAnswersNothing) {
    auto realm = test::start_realm_server();
    realm->faults.silent = true;
    NetClient net = net_client_connect(realm->address());
    net_send_auth_login(net, "player1", "secret1");
    ASSERT_TRUE(test::realm_wait_for(*realm, kActionAuthLogin, 5s));
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(net_drain_incoming(net).empty());
    EXPECT_TRUE(net.connected->load());
}

}  // namespace
}  // namespace zo
