// The scripted realm the online end-to-end test plays against, met through the client's own
// connection and request builders: what it answers, what it logs, and the faults it plays.
#include "net_protocol/support/realm_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "net_protocol/net_client.h"
#include "net_protocol/request_actions.h"
#include "net_protocol/request_builders.h"
#include "net_protocol/transport_constants.h"
#include "platform/log.h"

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

// Signs in and enters the world as the client's UI does: world requests go out from then on.
void sign_in_and_enter(NetClient& net) {
    net_send_auth_login(net, "player1", "secret1");
    net_send_char_enter_game(net, 0);
    receive_until(net, "CHAT_MESSAGE");
    net_world_entered(net, net_session_number(net));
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
    net_world_entered(net, net_session_number(net));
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
    EXPECT_EQ(realm->violations.load(), 0);
}

// A chat line comes back to its sender as the realm's own record of it; a withheld pick-up is
// logged and left alone (the drop stays, the purse as it was) until the realm takes pick-ups again.
TEST(RealmServer, EchoesAChatLineAndLeavesAWithheldRequestAlone) {
    auto realm = test::start_realm_server();
    const test::RealmScript& script = realm->script;
    NetClient net = net_client_connect(realm->address());
    sign_in_and_enter(net);
    ASSERT_TRUE(net_send_chat_send(net, "GENERAL", "", "hello all", {}));
    auto echo = receive_until(net, "CHAT_MESSAGE");
    ASSERT_FALSE(echo.empty());
    ASSERT_TRUE(echo.back().chat_message);
    EXPECT_EQ(echo.back().chat_message->sender, script.hero.name);
    EXPECT_EQ(echo.back().chat_message->channel, "GENERAL");
    EXPECT_EQ(echo.back().chat_message->message, "hello all");

    const int32_t spider = script.spawns[0].entity_id;
    net_send_basic_attack(net, 156, 159, 3, spider, 1000, "Attack");
    receive_until(net, "GROUND_LOOT_SYNC");
    test::realm_withhold(*realm, kActionLootPickup);
    net_send_loot_pickup(net, script.loot_id);
    ASSERT_TRUE(test::realm_wait_for(*realm, kActionLootPickup, 2s));
    net_send_player_sync_request(net);
    auto synced = receive_until(net, "PLAYER_SYNC");
    EXPECT_EQ(types_of(synced), std::vector<std::string>{"PLAYER_SYNC"}) << "the withheld pick-up was answered";
    ASSERT_FALSE(synced.empty());
    EXPECT_EQ(synced.back().player_sync->player.zen, script.hero.zen);

    test::realm_withhold(*realm, kActionLootPickup, false);
    net_send_loot_pickup(net, script.loot_id);
    auto picked = receive_until(net, "PLAYER_SYNC");
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(picked.back().player_sync->player.zen, script.hero.zen + script.loot_zen);
}

TEST(RealmServer, ADroppedSessionIsServedAgainFromTheStartOfTheScript) {
    auto realm = test::start_realm_server();
    NetClient net = net_client_connect(realm->address());
    sign_in_and_enter(net);
    realm->faults.drop_session = true;
    // The connection thread sees the end and connects again when the next request comes.
    const auto deadline = Clock::now() + 5s;
    while (net.connected->load() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(net.connected->load());
    net_send_auth_login(net, "player1", "secret1");
    auto again = receive_until(net, "AUTH_RESULT");
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back().auth_result->kind, "LOGIN");
    EXPECT_FALSE(net_world_open(net)) << "the new session has not entered the world";
    const auto log = test::realm_log(*realm);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].session, 2);
    EXPECT_EQ(log[2].sequence, 0u);  // a new connection counts its frames from zero
    EXPECT_EQ(realm->violations.load(), 0);
}

// 200 ms before every frame the realm sends: the player's walk and blow are all heard, and every
// answer still comes, in the order of the requests.
TEST(RealmServer, ASlowRealmStillAnswersEverythingInOrder) {
    auto realm = test::start_realm_server();
    realm->faults.frame_delay_ms = 200;
    NetClient net = net_client_connect(realm->address());
    const auto start = Clock::now();
    net_send_auth_login(net, "player1", "secret1");
    net_send_char_enter_game(net, 0);
    auto entered = receive_until(net, "CHAT_MESSAGE", 10s);
    EXPECT_THAT(types_of(entered), testing::ElementsAre("AUTH_RESULT", "AUTH_RESULT", "WORLD_SNAPSHOT", "CHAT_MESSAGE"));
    ASSERT_EQ(entered.size(), 4u);
    EXPECT_EQ(entered[0].auth_result->kind, "LOGIN");
    EXPECT_EQ(entered[1].auth_result->kind, "CHAR_ENTER_GAME");
    net_world_entered(net, net_session_number(net));
    for (int i = 0; i < 5; ++i) net_send_player_state(net, 155, 163 + i, 4, 0, "", 0.0f, 0.0f, 0.0f, 0);
    net_send_basic_attack(net, 155, 167, 4, realm->script.spawns[0].entity_id, 25, "Attack");
    // The first move brings the view (the next four come within the realm's gap), then the blow.
    auto got = receive_until(net, "ENTITY_ACTIONS", 10s);
    EXPECT_THAT(types_of(got), testing::ElementsAre("VIEWPORT_ENTITIES", "ENTITY_ACTIONS"));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().entity_actions.at(0).damage, 25);
    EXPECT_GE(Clock::now() - start, 1000ms) << "six frames, each 200 ms behind the last";
    // Reports queued together may be merged into the newest, which arrives last.
    const auto states = test::realm_requests(*realm, kActionPlayerState);
    ASSERT_FALSE(states.empty());
    EXPECT_LE(states.size(), 5u);
    EXPECT_EQ(states.back().packet.tile_y, 167);
    EXPECT_EQ(realm->violations.load(), 0);
}

// The realm falls silent in the world: the client's requests still go out, one frame each, in
// order; nothing the main thread calls waits for an answer; and releasing the client ends the
// connection at once, with nothing left hanging on the silent socket.
TEST(RealmServer, ARealmThatStopsAnsweringHoldsNothingUp) {
    auto realm = test::start_realm_server();
    auto net = std::make_unique<NetClient>(net_client_connect(realm->address()));
    sign_in_and_enter(*net);
    realm->faults.silent = true;
    for (int i = 0; i < 3; ++i) net_send_player_state(*net, 155, 164 + i, 4, 0, "", 0.0f, 0.0f, 0.0f, 0);
    net_send_basic_attack(*net, 155, 166, 4, realm->script.spawns[0].entity_id, 25, "Attack");
    net_send_loot_pickup(*net, realm->script.loot_id);
    ASSERT_TRUE(test::realm_wait_for(*realm, kActionLootPickup, 5s));
    const auto drained_at = Clock::now();
    EXPECT_TRUE(net_drain_incoming(*net).empty());
    EXPECT_LT(Clock::now() - drained_at, 50ms);
    // The earlier reports may have been merged into the newest before they were written.
    EXPECT_THAT(test::realm_log_text(*realm), testing::EndsWith("#1 PLAYER_STATE tile=(155, 166) dir=4\n"
                                                                "#1 PLAYER_ATTACK target=5001 damage=25 skill=0\n"
                                                                "#1 LOOT_PICKUP loot=880001\n"));
    EXPECT_TRUE(net->connected->load()) << "silence alone is no lost connection";

    const auto released_at = Clock::now();
    net.reset();
    while (realm->ended.load() == 0 && Clock::now() - released_at < 5s) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(realm->ended.load(), 1);
    EXPECT_LT(Clock::now() - released_at, 1s) << "the client's end of the silent connection closed";
}

// A realm that takes the connection but never answers the hello: the handshake's deadline ends the
// client's wait, and it connects again after its pause.
TEST(RealmServer, AnUnansweredHelloEndsAtTheHandshakeDeadline) {
    auto realm = test::start_realm_server();
    realm->faults.silent_hello = true;
    NetConnectOptions options;
    options.timings = net_timings_scaled(0.1);  // a 450 ms deadline, a 90 ms pause
    NetClient net = net_client_connect(realm->address(), options);
    const auto start = Clock::now();
    while (realm->hellos.load() < 2 && Clock::now() - start < 10s) std::this_thread::sleep_for(5ms);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_EQ(realm->hellos.load(), 2);
    EXPECT_GE(seconds, 0.45) << "the first hello waited out";
    EXPECT_LE(seconds, 0.45 + 0.09 + 0.12 + 0.24 + 1.0);
    EXPECT_FALSE(net.connected->load());
    // Answered again: the next attempt gets in, and the held sign-in goes first.
    net_send_auth_login(net, "player1", "secret1");
    realm->faults.silent_hello = false;
    auto login = receive_until(net, "AUTH_RESULT", 5s);
    ASSERT_FALSE(login.empty());
    EXPECT_EQ(login.back().auth_result->kind, "LOGIN");
}

// A server record holding a number past its field's width (the map instance's varint has a fifth
// byte of 0x1F): the client refuses it with one log line; the record before it is kept; it
// connects again and plays on.
TEST(RealmServer, ARecordPastItsLimitsIsRefusedWithOneLogLine) {
    std::mutex mutex;
    std::vector<std::string> lines;
    set_log_sink([&](std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    });
    auto realm = test::start_realm_server();
    NetClient net = net_client_connect(realm->address());
    sign_in_and_enter(net);

    ServerPacket before;
    before.packet_type = "CHAT_MESSAGE";
    before.chat_message = realm->script.chat;
    before.chat_message->message = "before the bad record";
    test::realm_send(*realm, before);
    test::realm_send_bytes(*realm, [](test::ServerSession& s) {
        const std::vector<uint8_t> record = {0x0C, 'C', 'H', 'A', 'T', '_', 'M', 'E', 'S', 'S', 'A', 'G', 'E',
                                             0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 0x00, 0x00};
        return test::seal_bytes(s, record);
    });
    auto kept = receive_until(net, "CHAT_MESSAGE");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].chat_message->message, "before the bad record");
    const auto deadline = Clock::now() + 5s;
    while (realm->ended.load() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(realm->ended.load(), 1) << "the connection ends at the refused record";

    net_send_auth_login(net, "player1", "secret1");
    auto again = receive_until(net, "AUTH_RESULT");
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back().auth_result->kind, "LOGIN");
    EXPECT_EQ(realm->sessions.load(), 2);
    set_log_sink({});
    EXPECT_THAT(lines, testing::ElementsAre(fmt::format("[{}] {}{}VarintOverflow", kNetLogTag, kLogRefusedFrame,
                                                        kErrPacketDecode)));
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

namespace zo {
namespace {

// As a real realm: a wrong password is refused; a character request before a sign-in is told to
// sign in; a world request before the session has signed in and entered gets nothing. Each of
// these counts as a violation (the client's own gate is passed by sending on the queue directly).
TEST(RealmServer, RefusesWhatASessionMayNotAskYetAndCountsIt) {
    auto realm = test::start_realm_server();
    NetClient net = net_client_connect(realm->address());
    const auto raw = [&](std::string_view action) {
        ClientPacket p;
        p.action = std::string(action);
        p.tile_x = 155;
        p.tile_y = 163;
        ASSERT_TRUE(net.requests->send(std::move(p)));
    };
    raw(kActionPlayerState);
    raw(kActionCharEnterGame);
    auto refused = receive_until(net, "AUTH_RESULT");
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused.back().auth_result->kind, "CHAR_ENTER_GAME");
    EXPECT_FALSE(refused.back().auth_result->ok);
    EXPECT_EQ(refused.back().auth_result->message, test::kRealmSignInFirst);

    net_send_auth_login(net, "player1", "not-the-password");
    auto wrong = receive_until(net, "AUTH_RESULT");
    ASSERT_FALSE(wrong.empty());
    EXPECT_EQ(wrong.back().auth_result->kind, "LOGIN");
    EXPECT_FALSE(wrong.back().auth_result->ok);
    EXPECT_EQ(wrong.back().auth_result->message, test::kRealmBadLogin);
    EXPECT_TRUE(wrong.back().auth_result->characters.empty());

    net_send_auth_login(net, "player1", "secret1");
    auto right = receive_until(net, "AUTH_RESULT");
    ASSERT_FALSE(right.empty());
    EXPECT_TRUE(right.back().auth_result->ok);
    raw(kActionPlayerState);  // signed in, not yet in the world
    net_send_char_enter_game(net, 0);
    receive_until(net, "CHAT_MESSAGE");
    raw(kActionPlayerState);
    ASSERT_TRUE(test::realm_wait_for(*realm, kActionPlayerState, 2s, [](const ClientPacket&) { return true; }));
    const auto deadline = Clock::now() + 2s;
    while (test::realm_requests(*realm, kActionPlayerState).size() < 3 && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(test::realm_log_text(*realm),
              "#1 PLAYER_STATE tile=(155, 163) dir=0 REFUSED\n"
              "#1 CHAR_ENTER_GAME slot=0 REFUSED\n"
              "#1 AUTH_LOGIN login=player1\n"
              "#1 AUTH_LOGIN login=player1\n"
              "#1 PLAYER_STATE tile=(155, 163) dir=0 REFUSED\n"
              "#1 CHAR_ENTER_GAME slot=0\n"
              "#1 PLAYER_STATE tile=(155, 163) dir=0\n");
    EXPECT_EQ(realm->violations.load(), 3);
}

TEST(RealmServer, AMovingRealmStepsEveryLivingMonsterAndBackOnlyInTheWorld) {
    auto realm = test::start_realm_server();
    realm->move_period_ms = 10;
    NetClient net = net_client_connect(realm->address());
    net_send_auth_login(net, "player1", "secret1");
    ASSERT_FALSE(receive_until(net, "AUTH_RESULT").empty());
    std::this_thread::sleep_for(60ms);  // signed in, not in the world: nothing moves yet
    EXPECT_EQ(realm->moves_sent.load(), 0u);
    net_send_char_enter_game(net, 0);
    receive_until(net, "CHAT_MESSAGE");

    std::vector<ServerPacket> ticks;
    const auto deadline = Clock::now() + 5s;
    while (ticks.size() < 2 && Clock::now() < deadline) {
        for (ServerPacket& p : net_drain_incoming(net))
            if (p.packet_type == "ENTITY_MOVES") ticks.push_back(std::move(p));
        std::this_thread::sleep_for(5ms);
    }
    ticks.resize(std::min<size_t>(ticks.size(), 2));
    ASSERT_EQ(ticks.size(), 2u);
    // The two spiders, not the blacksmith: a cell along their row at one tick, back to where they
    // stand at the next (the wait for the chat line may have taken the first tick).
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(ticks[t].map_id, realm->script.hero.map_id);
        ASSERT_EQ(ticks[t].entity_moves.size(), 2u);
        const int32_t along = ticks[t].entity_moves[0].dest_x - realm->script.spawns[0].tile_x;
        EXPECT_TRUE(along == 0 || along == 1) << along;
        if (t == 1) {
            EXPECT_NE(ticks[1].entity_moves[0].dest_x, ticks[0].entity_moves[0].dest_x);
        }
        for (size_t i = 0; i < 2; ++i) {
            const EntitySpawn& spider = realm->script.spawns[i];
            const EntityMove& m = ticks[t].entity_moves[i];
            EXPECT_EQ(m.entity_id, spider.entity_id);
            EXPECT_EQ(m.dest_x, spider.tile_x + along);
            EXPECT_EQ(m.dest_y, spider.tile_y);
        }
    }
    EXPECT_EQ(realm->violations.load(), 0);
}

// Brings the loopback device of the calling thread's network namespace up or down.
bool set_loopback_up(bool up) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    ifreq req{};
    std::strncpy(req.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &req) == 0;
    if (ok) {
        req.ifr_flags = static_cast<short>(up ? (req.ifr_flags | IFF_UP) : (req.ifr_flags & ~IFF_UP));
        ok = ::ioctl(fd, SIOCSIFFLAGS, &req) == 0;
    }
    ::close(fd);
    return ok;
}

// A realm that stops answering without closing the connection (its loopback frozen: the test runs
// in a network namespace of its own, whose device it takes down) is found by the keep-alive
// probes, and the client connects again once the realm is reachable. Needs the right to make a
// network namespace (root, as in CI); without it the test says so and checks the socket options
// the client sets instead.
TEST(RealmServer, ARealmThatVanishesWithoutClosingIsFoundByKeepAlive) {
    NetConnectOptions options;
    options.timings.keepalive_idle = 1000ms;
    options.timings.keepalive_interval = 1000ms;
    options.timings.keepalive_probes = 2;
    std::string skipped;
    std::thread isolated([&] {
        // Only this thread, and the threads it starts, move to the new namespace.
        if (::unshare(CLONE_NEWNET) != 0 || !set_loopback_up(true)) {
            skipped = fmt::format("no network namespace of its own ({})", std::strerror(errno));
            return;
        }
        auto realm = test::start_realm_server();
        NetClient net = net_client_connect(realm->address(), options);
        sign_in_and_enter(net);
        ASSERT_TRUE(net.connected->load());
        ASSERT_TRUE(set_loopback_up(false));
        const auto frozen_at = Clock::now();
        while (net.connected->load() && Clock::now() - frozen_at < 10s) std::this_thread::sleep_for(20ms);
        const double found = std::chrono::duration<double>(Clock::now() - frozen_at).count();
        EXPECT_FALSE(net.connected->load()) << "the vanished realm was not noticed";
        EXPECT_GE(found, 0.9);
        EXPECT_LE(found, 6.0) << "1 s idle and two 1 s probes";
        std::printf("[keepalive] the frozen realm was found after %.2f s\n", found);
        // The realm comes back as a new one: it has lost the old session too.
        realm->faults.drop_session = true;
        ASSERT_TRUE(set_loopback_up(true));
        const auto back = Clock::now();
        while (realm->sessions.load() < 2 && Clock::now() - back < 10s) {
            net_send_auth_login(net, "player1", "secret1");
            std::this_thread::sleep_for(200ms);
        }
        EXPECT_EQ(realm->sessions.load(), 2) << "connected again once the realm was reachable";
        EXPECT_EQ(realm->violations.load(), 0);
    });
    isolated.join();
    // The options as the client sets them on a socket, read back (also where no namespace could be made).
    auto listener = tcp_listen_loopback(0);
    ASSERT_TRUE(listener);
    auto address = parse_numeric_socket_address("127.0.0.1:" + std::to_string(listener->port));
    ASSERT_TRUE(address);
    auto socket = tcp_connect(*address, 1000ms);
    ASSERT_TRUE(socket);
    const NetTimings real;
    ASSERT_TRUE(tcp_set_keepalive(*socket, {real.keepalive_idle, real.keepalive_interval, real.keepalive_probes}));
    std::chrono::milliseconds user_timeout{};
    auto read = tcp_get_keepalive(*socket, &user_timeout);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->idle, 10s);
    EXPECT_EQ(read->interval, 5s);
    EXPECT_EQ(read->probes, 4);
    EXPECT_EQ(user_timeout, 30s) << "a dead peer is found within 30 s";
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

}  // namespace
}  // namespace zo

namespace zo {
namespace {

TEST(RealmServerCommands, AnswerEachLineWithOneLine) {
    auto realm = test::start_realm_server();
    struct Case {
        const char* line;
        const char* answer_starts;
    };
    const Case cases[] = {
        {"drop", "ok: "},          {"  drop \r", "ok: "},        {"down 0.5", "ok: down for 0.5 s"},
        {"silent 0.2", "ok: "},    {"refuse-enter", "ok: "},     {"password pw2", "ok: player1 "},
        {"warp-missing", "ok: "},  {"", "error: unknown"},       {"dance", "error: unknown command \"dance\""},
        {"down", "error: unknown"}, {"down x", "error: down takes seconds"}, {"down -1", "error: "},
        {"silent 0", "error: "},   {"down 4000", "error: "},     {"down nan", "error: "},
        {"drop now", "error: unknown"}, {"password a b", "error: unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string answer = test::realm_command(*realm, c.line);
        EXPECT_THAT(answer, testing::StartsWith(c.answer_starts));
        EXPECT_EQ(answer.find('\n'), std::string::npos) << "one line";
    }
}

// The commands as the client meets them: a changed password refuses the old one and takes the new;
// a refused enter-world leaves the session signed in and out of the world, and the next enter
// works; a drop ends the connection; a hung realm answers what waited once it goes on; a realm
// down takes no session until its time is up.
TEST(RealmServerCommands, PlayTheirFaultsOnTheConnection) {
    auto realm = test::start_realm_server();
    NetClient net = net_client_connect(realm->address());
    EXPECT_THAT(test::realm_command(*realm, "password fresh-one"), testing::StartsWith("ok: "));
    net_send_auth_login(net, "player1", "secret1");
    auto refused = receive_until(net, "AUTH_RESULT");
    ASSERT_FALSE(refused.empty());
    EXPECT_FALSE(refused.back().auth_result->ok);
    EXPECT_EQ(refused.back().auth_result->message, test::kRealmBadLogin);
    net_send_auth_login(net, "player1", "fresh-one");
    auto accepted = receive_until(net, "AUTH_RESULT");
    ASSERT_FALSE(accepted.empty());
    EXPECT_TRUE(accepted.back().auth_result->ok);

    test::realm_command(*realm, "refuse-enter");
    net_send_char_enter_game(net, 0);
    auto no_entry = receive_until(net, "AUTH_RESULT");
    ASSERT_FALSE(no_entry.empty());
    EXPECT_EQ(no_entry.back().auth_result->kind, "CHAR_ENTER_GAME");
    EXPECT_FALSE(no_entry.back().auth_result->ok);
    EXPECT_EQ(no_entry.back().auth_result->message, test::kRealmEnterRefused);
    net_send_char_enter_game(net, 0);
    receive_until(net, "CHAT_MESSAGE");
    net_world_entered(net, net_session_number(net));

    // Hung: a move sent meanwhile is neither logged nor answered until the silence ends.
    test::realm_command(*realm, "silent 1");
    const auto hung_at = Clock::now();
    net_send_player_state(net, 156, 163, 4, 0, "", 0.0f, 0.0f, 0.0f, 0);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(test::realm_requests(*realm, kActionPlayerState).empty());
    EXPECT_FALSE(receive_until(net, "VIEWPORT_ENTITIES", 5s).empty());
    EXPECT_GE(Clock::now() - hung_at, 900ms);
    EXPECT_EQ(test::realm_requests(*realm, kActionPlayerState).size(), 1u);
    EXPECT_TRUE(net.connected->load()) << "the connection was kept";

    // Warped to the missing map: the sync names it.
    test::realm_command(*realm, "warp-missing");
    auto warp = receive_until(net, "PLAYER_SYNC");
    ASSERT_FALSE(warp.empty());
    ASSERT_TRUE(warp.back().player_sync);
    EXPECT_EQ(warp.back().player_sync->player.map_id, realm->script.missing_map);

    // Dropped, then down: no session until the time is up.
    test::realm_command(*realm, "down 1.5");
    const auto down_at = Clock::now();
    while (realm->ended.load() < 1 && Clock::now() - down_at < 5s) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(realm->ended.load(), 1);
    // Sent once the client has seen the close, so that it is held for the next connection.
    while (net.connected->load() && Clock::now() - down_at < 5s) std::this_thread::sleep_for(5ms);
    net_send_auth_login(net, "player1", "fresh-one");
    auto back = receive_until(net, "AUTH_RESULT", 10s);
    ASSERT_FALSE(back.empty());
    EXPECT_TRUE(back.back().auth_result->ok);
    EXPECT_GE(Clock::now() - down_at, 1400ms) << "a session before the realm was up again";
    EXPECT_EQ(realm->sessions.load(), 2);

    test::realm_command(*realm, "drop");
    while (realm->ended.load() < 2 && Clock::now() - down_at < 10s) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(realm->ended.load(), 2);
    EXPECT_EQ(realm->violations.load(), 0) << test::realm_log_text(*realm);
}

}  // namespace
}  // namespace zo
