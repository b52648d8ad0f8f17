#include "net_protocol/connection_thread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "net_protocol/net_client.h"
#include "net_protocol/offline_answers.h"
#include "net_protocol/request_builders.h"
#include "net_protocol/support/loopback_server.h"
#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::accept_session;
using test::receive_request;
using test::sample_request;

// A tenth of the real timings: 90 ms handshake pause, 120 ms idle wait, 8 ms send poll.
NetConnectOptions fast_options() {
    NetConnectOptions o;
    o.timings = net_timings_scaled(0.1);
    return o;
}

std::optional<ServerPacket> next_packet(NetClient& client, std::chrono::milliseconds timeout) {
    ServerPacket p;
    if (client.received.recv_timeout(p, timeout) == RecvStatus::Value) return p;
    return std::nullopt;
}

std::vector<uint8_t> encoded(const ClientPacket& p) { return wire_encode_client_packet(p); }

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The realm's answer to a sign-in: accepted, or refused with its message.
ServerPacket sign_in_answer(bool accepted) {
    ServerPacket p;
    p.packet_type = "AUTH_RESULT";
    AuthResult a;
    a.kind = "LOGIN";
    a.ok = accepted;
    a.message = accepted ? "Welcome back." : "Invalid login or password.";
    p.auth_result = std::move(a);
    return p;
}

// Waits until `done` holds, polling; false at the timeout.
template <typename F>
bool eventually(F done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Deletions are never held: without a connection they fail at once.
TEST(ConnectionThread, ReplayableActions) {
    for (const char* a :
         {"AUTH_LOGIN", "CHAR_CREATE", "SELECT_WORLD", "AUTH_REGISTER", "CHAR_ENTER_GAME", "QUERY_WORLD_STATUS"}) {
        EXPECT_TRUE(net_is_replayable_action(a)) << a;
    }
    for (const char* a : {"CHAR_DELETE", "AUTH_DELETE_ACCOUNT", "CHAT_SEND", "ITEM_MOVE", "auth_login", "AUTH_LOGIN ", ""}) {
        EXPECT_FALSE(net_is_replayable_action(a)) << a;
    }
}

TEST(ConnectionThread, ClientHelloLayoutAndFirstFrame) {
    auto server = test::start_loopback_server();
    NetClient client = net_client_connect(server.address(), fast_options());
    auto session = accept_session(server);
    ASSERT_TRUE(session) << error_text(session.error());
    const uint8_t head[8] = {0x51, 0x56, 0x58, 0x32, 0x02, 0x00, 0x00, 0x00};
    EXPECT_EQ(0, std::memcmp(session->client_hello.data(), head, 8));
    const Hello hello = decode_hello(session->client_hello);
    EXPECT_NE(hello.public_key, X25519Key{});
    EXPECT_NE(hello.nonce, ClientNonce{});

    ASSERT_TRUE(client.requests->send(sample_request("CHAT_SEND", "hi")));
    auto r = receive_request(*session);
    ASSERT_TRUE(r) << error_text(r.error());
    EXPECT_EQ(r->sequence, 0u);
    EXPECT_EQ(encoded(r->packet), encoded(sample_request("CHAT_SEND", "hi")));
    EXPECT_TRUE(client.connected->load());

    // Packets flow the other way too.
    ASSERT_TRUE(test::send_packet(*session, test::sample_packet("PLAYER_SYNC", "x")));
    auto p = next_packet(client, 2000ms);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, test::sample_packet("PLAYER_SYNC", "x"));
}

TEST(ConnectionThread, UpdateRequiredHandsOneAnswerAndStops) {
    struct Case { const char* name; uint16_t version; uint16_t status; };
    const Case cases[] = {{"version 3", 3, 0}, {"version 3 status 2", 3, 2}, {"status 1", 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = test::start_loopback_server();
        NetClient client = net_client_connect(server.address(), fast_options());
        test::ServerHelloPlan plan;
        plan.version = c.version;
        plan.status = c.status;
        ASSERT_TRUE(accept_session(server, plan));
        auto p = next_packet(client, 2000ms);
        ASSERT_TRUE(p);
        EXPECT_EQ(*p, net_update_required_packet());
        EXPECT_EQ(p->packet_type, "AUTH_RESULT");
        ASSERT_TRUE(p->auth_result);
        EXPECT_EQ(p->auth_result->kind, "SERVER_MAINTENANCE");
        EXPECT_EQ(p->auth_result->message, kUpdateRequiredMessage);
        EXPECT_FALSE(client.connected->load());
        // Queued requests are never sent and no connection follows (30 idle waits at this scale).
        client.requests->send(sample_request("AUTH_LOGIN"));
        EXPECT_FALSE(tcp_accept(server.listener, 400ms));
        EXPECT_FALSE(next_packet(client, 10ms));
    }
}

TEST(ConnectionThread, FailedHandshakePausesThenReconnects) {
    struct Case { const char* name; test::ServerHelloPlan plan; };
    test::ServerHelloPlan bad_magic, status2, zero_key, low_order_key;
    bad_magic.magic = "QVX3";
    status2.status = 2;
    zero_key.public_key = X25519Key{};
    low_order_key.public_key = X25519Key{1};  // u = 1, a point of order 4
    const Case cases[] = {
        {"bad magic", bad_magic}, {"status 2", status2}, {"zero key", zero_key}, {"low-order key", low_order_key}};
    const auto t = net_timings_scaled(0.1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = test::start_loopback_server();
        NetClient client = net_client_connect(server.address(), fast_options());
        ASSERT_TRUE(accept_session(server, c.plan));
        const auto failed_at = Clock::now();
        auto next = accept_session(server);
        ASSERT_TRUE(next);
        const double gap = seconds_since(failed_at);
        EXPECT_GE(gap, 0.9 * std::chrono::duration<double>(t.failed_handshake_pause).count());
        EXPECT_LE(gap, std::chrono::duration<double>(t.failed_handshake_pause + t.idle_wait).count() + 0.5);
        EXPECT_FALSE(next_packet(client, 10ms));
    }
}

// Real timings: the 0.9 s pause, then up to 1.2 s of idle wait with nothing held.
TEST(ConnectionThread, RealTimeFailedHandshakePause) {
    auto server = test::start_loopback_server();
    NetClient client = net_client_connect(server.address());
    test::ServerHelloPlan plan;
    plan.status = 2;
    ASSERT_TRUE(accept_session(server, plan));
    const auto failed_at = Clock::now();
    ASSERT_TRUE(accept_session(server, {}, 4000ms));
    const double gap = seconds_since(failed_at);
    EXPECT_GE(gap, 0.85);
    EXPECT_LE(gap, 0.9 + 1.2 + 0.6);
}

TEST(ConnectionThread, SilentServerFailsTheHandshakeAfterTheReceiveTimeout) {
    auto server = test::start_loopback_server();
    auto options = fast_options();  // 450 ms hello timeout
    NetClient client = net_client_connect(server.address(), options);
    test::ServerHelloPlan silent;
    silent.no_reply = true;
    auto first = accept_session(server, silent);
    ASSERT_TRUE(first);
    const auto sent_at = Clock::now();
    ASSERT_TRUE(accept_session(server));
    EXPECT_GE(seconds_since(sent_at), 0.9 * std::chrono::duration<double>(
                                                 options.timings.handshake_deadline + options.timings.failed_handshake_pause)
                                                 .count());
}

// One deadline for the whole handshake (450 ms at this scale), however the server's hello trickles
// in: a hello sent a byte every 30 ms would take 1.7 s and so fails; one every 2 ms connects.
TEST(ConnectionThread, HandshakeDeadlineCoversTheWholeHello) {
    struct Case { const char* name; std::chrono::milliseconds gap; bool connects; };
    const Case cases[] = {{"56 bytes in about 0.1 s", 2ms, true}, {"56 bytes in about 1.7 s", 30ms, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = test::start_loopback_server();
        const auto options = fast_options();
        NetClient client = net_client_connect(server.address(), options);
        const auto start = Clock::now();
        test::ServerHelloPlan plan;
        plan.dribble_gap = c.gap;
        auto first = accept_session(server, plan);
        if (c.connects) {
            ASSERT_TRUE(first) << error_text(first.error());
            client.requests->send(sample_request("CHAT_SEND", "after a slow hello"));
            auto r = receive_request(*first);
            ASSERT_TRUE(r) << error_text(r.error());
            EXPECT_EQ(r->sequence, 0u);
            continue;
        }
        // The client gives up at the deadline, pauses, closes and connects again.
        ASSERT_TRUE(accept_session(server));
        const double took = seconds_since(start);
        EXPECT_GE(took, 0.9 * std::chrono::duration<double>(options.timings.handshake_deadline).count());
        EXPECT_LT(took, 1.2);
    }
}

// The connector fails until the test says the server is up; no real address is contacted.
struct SwitchableConnector {
    std::shared_ptr<std::atomic<bool>> up = std::make_shared<std::atomic<bool>>(false);
    TcpConnector connector() const {
        auto flag = up;
        return [flag](const SocketAddress& a, std::chrono::milliseconds timeout) -> Result<TcpSocket> {
            if (!flag->load()) return make_error("connection refused");
            return tcp_connect(a, timeout);
        };
    }
};

// No copy of a password survives in memory the client's threads free: not the encoded request, not
// the packet once sent, not a held login that a newer one replaced.
TEST(ConnectionThread, PasswordsAreWipedBeforeTheirMemoryIsFreed) {
    const std::string marker = "zo-test-password-7f3a9c1e";  // longer than a string holds inline
    auto server = test::start_loopback_server();
    SwitchableConnector sw;
    auto options = fast_options();
    options.connect = sw.connector();
    test::FreedMemoryWatch watch(marker);
    std::weak_ptr<std::atomic<bool>> flag;
    {
        NetClient client = net_client_connect(server.address(), options);
        flag = client.connected;
        for (const char* which : {"-replaced", "-held"}) {
            ClientPacket login = sample_request("AUTH_LOGIN");
            login.password = marker + which;
            ASSERT_TRUE(client.requests->send(std::move(login)));
        }
        std::this_thread::sleep_for(150ms);  // the outage: both are drained, the newer one held
        sw.up->store(true);
        auto session = accept_session(server);
        ASSERT_TRUE(session);
        auto held = receive_request(*session);
        ASSERT_TRUE(held) << error_text(held.error());
        EXPECT_EQ(held->packet.password, marker + "-held");

        ClientPacket registration = sample_request("AUTH_REGISTER");
        registration.password = marker + "-sent";
        registration.confirmation = marker + "-confirmation";
        ASSERT_TRUE(client.requests->send(std::move(registration)));
        auto sent = receive_request(*session);
        ASSERT_TRUE(sent) << error_text(sent.error());
        EXPECT_EQ(sent->packet.password, marker + "-sent");
    }
    // The thread holds the other share of the flag until it has released everything.
    const auto deadline = Clock::now() + 3s;
    while (!flag.expired() && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(flag.expired());
    EXPECT_EQ(watch.hits(), 0);
}

TEST(ConnectionThread, OnlyTheNewestReplayableRequestSurvivesAnOutage) {
    auto server = test::start_loopback_server();
    SwitchableConnector sw;
    auto options = fast_options();
    options.connect = sw.connector();
    NetClient client = net_client_connect(server.address(), options);
    EXPECT_EQ(client.online, 1);
    EXPECT_EQ(client.probe_ok, 0);
    for (auto [action, tag] : {std::pair{"CHAT_SEND", "c"}, {"AUTH_LOGIN", "1"}, {"ITEM_MOVE", "m"}, {"AUTH_LOGIN", "2"}}) {
        ASSERT_TRUE(client.requests->send(sample_request(action, tag)));
    }
    std::this_thread::sleep_for(300ms);  // several failed connects
    sw.up->store(true);
    auto session = accept_session(server);
    ASSERT_TRUE(session);
    auto r = receive_request(*session);
    ASSERT_TRUE(r) << error_text(r.error());
    EXPECT_EQ(r->sequence, 0u);
    EXPECT_EQ(encoded(r->packet), encoded(sample_request("AUTH_LOGIN", "2")));
    EXPECT_FALSE(receive_request(*session, 300ms));
}

TEST(ConnectionThread, WriteFailureKeepsReplayableRequestsOnly) {
    auto server = test::start_loopback_server();
    auto options = fast_options();
    options.timings.send_poll = 10000ms;  // the reader's end is seen only through the failed write
    NetClient client = net_client_connect(server.address(), options);

    auto s1 = accept_session(server);
    ASSERT_TRUE(s1);
    client.requests->send(sample_request("CHAT_SEND", "m1"));
    ASSERT_TRUE(receive_request(*s1));
    tcp_abort(s1->socket);
    std::this_thread::sleep_for(100ms);
    client.requests->send(sample_request("ITEM_MOVE", "lost"));

    auto s2 = accept_session(server);
    ASSERT_TRUE(s2);
    client.requests->send(sample_request("CHAT_SEND", "m2"));
    auto first = receive_request(*s2);
    ASSERT_TRUE(first);
    EXPECT_EQ(encoded(first->packet), encoded(sample_request("CHAT_SEND", "m2")));
    EXPECT_EQ(first->sequence, 0u);

    tcp_abort(s2->socket);
    std::this_thread::sleep_for(100ms);
    client.requests->send(sample_request("CHAR_CREATE", "again"));
    auto s3 = accept_session(server);
    ASSERT_TRUE(s3);
    // The held request waits for the new connection's sign-in, then follows it.
    EXPECT_FALSE(receive_request(*s3, 200ms));
    client.requests->send(sample_request("AUTH_LOGIN", "back"));
    auto login = receive_request(*s3);
    ASSERT_TRUE(login);
    EXPECT_EQ(encoded(login->packet), encoded(sample_request("AUTH_LOGIN", "back")));
    EXPECT_EQ(login->sequence, 0u);
    ASSERT_TRUE(test::send_packet(*s3, sign_in_answer(true)));
    auto resent = receive_request(*s3);
    ASSERT_TRUE(resent);
    EXPECT_EQ(encoded(resent->packet), encoded(sample_request("CHAR_CREATE", "again")));
}

// A request held through an outage goes out on the next connection only after a sign-in there that
// the realm accepted, and only while it stands: not once the player left the screen (the forget
// mark), not once it is older than its life (3 s at this scale), not after the realm refused the
// sign-in (nor after a later sign-in that it accepted).
TEST(ConnectionThread, AHeldRequestFollowsAFreshSignInOnlyWhileItStands) {
    struct Case { const char* name; bool forget; std::chrono::milliseconds outage; bool accepted; bool sent; };
    const Case cases[] = {{"still standing", false, 300ms, true, true},
                          {"the player logged out", true, 300ms, true, false},
                          {"older than its life", false, 3300ms, true, false},
                          {"the realm refused the sign-in", false, 300ms, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = test::start_loopback_server();
        SwitchableConnector sw;
        auto options = fast_options();
        options.connect = sw.connector();
        NetClient client = net_client_connect(server.address(), options);
        ASSERT_TRUE(client.requests->send(sample_request("CHAR_ENTER_GAME", "held")));
        client.queued->fetch_add(1);  // as enqueue_request counts it
        std::this_thread::sleep_for(c.outage);
        if (c.forget) net_forget_held_request(client);
        sw.up->store(true);
        auto session = accept_session(server);
        ASSERT_TRUE(session);
        EXPECT_FALSE(receive_request(*session, 200ms)) << "nothing before a sign-in";
        ASSERT_TRUE(client.requests->send(sample_request("AUTH_LOGIN", "fresh")));
        auto login = receive_request(*session);
        ASSERT_TRUE(login);
        EXPECT_EQ(encoded(login->packet), encoded(sample_request("AUTH_LOGIN", "fresh")));
        EXPECT_FALSE(receive_request(*session, 200ms)) << "nothing before the sign-in's answer";
        ASSERT_TRUE(test::send_packet(*session, sign_in_answer(c.accepted)));
        auto held = receive_request(*session, 300ms);
        EXPECT_EQ(held.has_value(), c.sent);
        if (held) EXPECT_EQ(encoded(held->packet), encoded(sample_request("CHAR_ENTER_GAME", "held")));
        if (c.accepted) continue;
        // Signed in at the second try: the refused one took the held request with it.
        ASSERT_TRUE(client.requests->send(sample_request("AUTH_LOGIN", "again")));
        auto again = receive_request(*session);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->packet.chat_text, "again");
        ASSERT_TRUE(test::send_packet(*session, sign_in_answer(true)));
        EXPECT_FALSE(receive_request(*session, 300ms));
    }
}

// A sign-in or enter-world written but not answered when the connection goes is held again, as
// one taken without a connection: the screens see it held meanwhile, and it goes out on the next
// connection under the same rules. One answered before the drop is not sent again.
TEST(ConnectionThread, ASignInOrEnterCutByADropIsHeldForTheNextConnection) {
    struct Case { const char* name; const char* action; bool answered; };
    const Case cases[] = {{"sign-in cut", "AUTH_LOGIN", false},
                          {"enter-world cut", "CHAR_ENTER_GAME", false},
                          {"sign-in answered", "AUTH_LOGIN", true},
                          {"enter-world answered", "CHAR_ENTER_GAME", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool enter = std::string_view(c.action) == "CHAR_ENTER_GAME";
        auto server = test::start_loopback_server();
        SwitchableConnector sw;
        sw.up->store(true);
        auto options = fast_options();
        options.connect = sw.connector();
        NetClient client = net_client_connect(server.address(), options);
        auto s1 = accept_session(server);
        ASSERT_TRUE(s1);
        if (enter) {
            ASSERT_TRUE(client.requests->send(sample_request("AUTH_LOGIN", "first")));
            ASSERT_TRUE(receive_request(*s1));
            ASSERT_TRUE(test::send_packet(*s1, sign_in_answer(true)));
            ASSERT_TRUE(next_packet(client, 2000ms));
        }
        ASSERT_TRUE(client.requests->send(sample_request(c.action, "cut")));
        client.queued->store(enter ? 2 : 1);
        ASSERT_TRUE(receive_request(*s1));
        if (c.answered) {
            ServerPacket answer = sign_in_answer(true);
            if (enter) answer.auth_result->kind = "CHAR_ENTER_GAME";
            ASSERT_TRUE(test::send_packet(*s1, answer));
            ASSERT_TRUE(next_packet(client, 2000ms));
        }
        // The realm goes, the answer (if any) with it; it is away for a while.
        sw.up->store(false);
        tcp_abort(s1->socket);
        ASSERT_TRUE(eventually([&] { return !client.connected->load(); }, 2000ms));
        EXPECT_EQ(net_request_held(client), !c.answered);
        std::this_thread::sleep_for(200ms);
        sw.up->store(true);
        auto s2 = accept_session(server);
        ASSERT_TRUE(s2);
        if (enter) {
            EXPECT_FALSE(receive_request(*s2, 200ms)) << "nothing before a sign-in";
            ASSERT_TRUE(client.requests->send(sample_request("AUTH_LOGIN", "second")));
            auto login = receive_request(*s2);
            ASSERT_TRUE(login);
            EXPECT_EQ(login->packet.chat_text, "second");
            ASSERT_TRUE(test::send_packet(*s2, sign_in_answer(true)));
        }
        auto replayed = receive_request(*s2, 400ms);
        EXPECT_EQ(replayed.has_value(), !c.answered);
        if (replayed) {
            EXPECT_EQ(encoded(replayed->packet), encoded(sample_request(c.action, "cut")));
            EXPECT_FALSE(net_request_held(client));
        }
    }
}

// The slow uplink: the realm takes nothing more (its window is full), the client keeps reporting
// its state and asks other things. Only the newest unwritten state report waits, the others keep
// their order, and once they have waited half a second (at this scale) the link reads as slow;
// when the realm reads again everything arrives, the newest state last, and the mark goes.
TEST(ConnectionThread, BehindAFullSocketOnlyTheNewestStateReportWaits) {
    auto server = test::start_loopback_server();
    ASSERT_TRUE(tcp_set_receive_buffer(server.listener.socket, 2048));
    NetClient client = net_client_connect(server.address(), fast_options());
    auto session = accept_session(server);
    ASSERT_TRUE(session);
    constexpr int kReports = 150;
    std::vector<std::string> asked;
    for (int i = 0; i < kReports; ++i) {
        ClientPacket state = sample_request("PLAYER_STATE");
        state.tile_x = i;
        ASSERT_TRUE(client.requests->send(std::move(state)));
        if (i % 30 == 0) {
            asked.push_back(fmt::format("line {}", i));
            ASSERT_TRUE(client.requests->send(sample_request("CHAT_SEND", asked.back())));
        }
        std::this_thread::sleep_for(4ms);
    }
    EXPECT_TRUE(eventually([&] { return net_uplink_slow(client); }, 3000ms));

    std::vector<std::string> said;
    std::vector<int> states;
    uint64_t next_sequence = 0;
    while (states.empty() || states.back() != kReports - 1) {
        auto r = receive_request(*session, 3000ms);
        ASSERT_TRUE(r) << error_text(r.error()) << " after " << states.size() << " state reports";
        EXPECT_EQ(r->sequence, next_sequence++);
        if (r->packet.action == "PLAYER_STATE") {
            if (!states.empty()) EXPECT_GT(r->packet.tile_x, states.back());
            states.push_back(r->packet.tile_x);
        } else {
            said.push_back(r->packet.chat_text);
        }
    }
    EXPECT_EQ(said, asked);
    EXPECT_LT(states.size(), size_t{kReports / 2}) << "state reports behind a full socket were all written";
    EXPECT_FALSE(receive_request(*session, 100ms));
    EXPECT_TRUE(eventually([&] { return !net_uplink_slow(client); }, 2000ms));
}

ClientPacket blow_at(int32_t monster) {
    ClientPacket p = sample_request("PLAYER_ATTACK");
    p.target_id = monster;
    p.attack_extra = 300;
    return p;
}

ServerPacket hit_on(int32_t monster) {
    ServerPacket p = test::sample_packet("ENTITY_ACTIONS");
    EntityAction hit;
    hit.subject = monster;
    hit.kind = "HIT";
    p.entity_actions.push_back(hit);
    return p;
}

// A realm that keeps the connection and sends nothing is at fault only while a request it answers
// waits: state reports alone wait for nothing. An attack unanswered for the notice time (0.4 s at
// this scale) marks the realm silent, while the connection stands; anything from the realm ends
// the mark; silent for the limit (3 s), the client gives the connection up and connects again.
TEST(ConnectionThread, ASilentRealmIsNoticedOnlyWhileAnAnsweredRequestWaits) {
    auto server = test::start_loopback_server();
    const auto options = fast_options();
    NetClient client = net_client_connect(server.address(), options);
    auto session = accept_session(server);
    ASSERT_TRUE(session);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(client.requests->send(sample_request("PLAYER_STATE")));
        std::this_thread::sleep_for(80ms);
    }
    EXPECT_TRUE(net_realm_answering(client)) << "state reports are not answered";

    ASSERT_TRUE(client.requests->send(blow_at(7)));
    const auto attacked = Clock::now();
    ASSERT_TRUE(eventually([&] { return !net_realm_answering(client); }, 2000ms));
    EXPECT_GE(seconds_since(attacked), 0.35);
    EXPECT_TRUE(client.connected->load());
    ASSERT_TRUE(test::send_packet(*session, hit_on(7)));
    EXPECT_TRUE(eventually([&] { return net_realm_answering(client); }, 1000ms));

    ASSERT_TRUE(client.requests->send(sample_request("LOOT_PICKUP")));
    const auto picked = Clock::now();
    EXPECT_TRUE(test::wait_for_close(*session, 5000ms));
    const double limit = std::chrono::duration<double>(options.timings.realm_silence_limit).count();
    EXPECT_GE(seconds_since(picked), 0.95 * limit);
    EXPECT_TRUE(accept_session(server)) << "no new connection after the silent one";
    // A realm that sends nothing is the silence watch's: the pick-up was not given up on its own
    // while the realm was silent, and is told as cut by the drop.
    const std::vector<LostRequest> lost = net_take_lost_requests(client);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].request, LedgerRequest::Pickup);
    EXPECT_TRUE(lost[0].dropped);
}

// A pick-up and a warp the realm never answers while it keeps sending other records: both are
// given up after the give-up time (1 s at this scale) and told, and the realm is asked once for
// the hero's state; nothing is asked again before that answer comes.
TEST(ConnectionThread, ARequestLeftUnansweredWhileTheRealmSendsOtherRecordsIsGivenUp) {
    auto server = test::start_loopback_server();
    const auto options = fast_options();
    NetClient client = net_client_connect(server.address(), options);
    auto session = accept_session(server);
    ASSERT_TRUE(session);
    ClientPacket pickup = sample_request("LOOT_PICKUP");
    pickup.loot_id = 900;
    ASSERT_TRUE(client.requests->send(std::move(pickup)));
    ASSERT_TRUE(client.requests->send(sample_request("PLAYER_WARP")));
    ASSERT_TRUE(receive_request(*session));
    ASSERT_TRUE(receive_request(*session));
    const auto written = Clock::now();

    std::vector<LostRequest> lost;
    std::vector<std::string> asked;
    while (seconds_since(written) < 2.5) {
        ASSERT_TRUE(test::send_packet(*session, test::sample_packet("ENTITY_MOVES")));
        if (auto r = receive_request(*session, 100ms)) asked.push_back(r->packet.action);
        for (LostRequest& l : net_take_lost_requests(client)) {
            EXPECT_GE(seconds_since(written), 0.95) << "given up before its time";
            lost.push_back(l);
        }
        EXPECT_TRUE(net_realm_answering(client)) << "a realm that sends records is not silent";
    }
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[0].request, LedgerRequest::Pickup);
    EXPECT_EQ(lost[0].key, 900);
    EXPECT_EQ(lost[1].request, LedgerRequest::Warp);
    EXPECT_FALSE(lost[0].dropped || lost[1].dropped);
    EXPECT_EQ(asked, std::vector<std::string>{"PLAYER_SYNC_REQUEST"});
    EXPECT_TRUE(client.connected->load());
}

// The slow mark comes from the realm's answers: one that comes late (1.5 s here) marks the link
// slow until one comes promptly (within 1 s) again, long before the mark's hold (30 s) ends; a
// request that has waited 4 s marks it too.
TEST(ConnectionThread, LateAnswersMarkTheLinkSlowUntilOneComesPromptly) {
    auto server = test::start_loopback_server();
    NetConnectOptions options = fast_options();
    options.timings.answer_late_after = 1500ms;
    options.timings.answer_prompt_within = 1000ms;
    options.timings.uplink_slow_after = 4000ms;
    options.timings.uplink_slow_hold = 30000ms;
    // The realm's silence is another watch's, and no request is given up here.
    options.timings.realm_silence_notice = 30000ms;
    options.timings.realm_silence_limit = 60000ms;
    options.timings.request_give_up = 60000ms;
    NetClient client = net_client_connect(server.address(), options);
    auto session = accept_session(server);
    ASSERT_TRUE(session);

    ASSERT_TRUE(client.requests->send(blow_at(7)));
    ASSERT_TRUE(receive_request(*session));
    std::this_thread::sleep_for(1700ms);
    EXPECT_FALSE(net_uplink_slow(client)) << "marked slow before any answer was late";
    ASSERT_TRUE(test::send_packet(*session, hit_on(7)));
    EXPECT_TRUE(eventually([&] { return net_uplink_slow(client); }, 2000ms)) << "a late answer was not seen";

    ASSERT_TRUE(client.requests->send(blow_at(7)));
    ASSERT_TRUE(receive_request(*session));
    ASSERT_TRUE(test::send_packet(*session, hit_on(7)));
    EXPECT_TRUE(eventually([&] { return !net_uplink_slow(client); }, 5000ms)) << "a prompt answer left the mark";

    ASSERT_TRUE(client.requests->send(blow_at(8)));
    ASSERT_TRUE(receive_request(*session));
    const auto written = Clock::now();
    ASSERT_TRUE(eventually([&] { return net_uplink_slow(client); }, 6000ms)) << "a long wait was not seen";
    EXPECT_GE(seconds_since(written), 3.9);
}

// The connection drops with requests written and not answered: none is sent again (the realm may
// have acted on it); a chat line whose echo had not come is reported as not sent, one echoed is
// not, and the warp is told as cut by the drop.
TEST(ConnectionThread, RequestsWrittenAndUnansweredAtADropAreToldAndNotSentAgain) {
    auto server = test::start_loopback_server();
    NetClient client = net_client_connect(server.address(), fast_options());
    auto s1 = accept_session(server);
    ASSERT_TRUE(s1);
    ASSERT_TRUE(client.requests->send(sample_request("CHAT_SEND", "echoed")));
    ASSERT_TRUE(client.requests->send(sample_request("CHAT_SEND", "cut")));
    ASSERT_TRUE(client.requests->send(sample_request("PLAYER_WARP")));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(receive_request(*s1));
    ServerPacket echo = test::sample_packet("CHAT_MESSAGE");
    echo.chat_message = ChatMessageRecord{};
    echo.chat_message->channel = "GENERAL";
    echo.chat_message->message = "echoed";
    ASSERT_TRUE(test::send_packet(*s1, echo));
    ASSERT_TRUE(next_packet(client, 2000ms));
    tcp_abort(s1->socket);

    ASSERT_TRUE(eventually([&] { return !client.connected->load(); }, 2000ms));
    const std::vector<UnsentChat> unsent = net_take_unsent_chat(client);
    ASSERT_EQ(unsent.size(), 1u);
    EXPECT_EQ(unsent[0].text, "cut");
    EXPECT_TRUE(unsent[0].written);
    const std::vector<LostRequest> lost = net_take_lost_requests(client);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].request, LedgerRequest::Warp);
    EXPECT_TRUE(lost[0].dropped);

    auto s2 = accept_session(server);
    ASSERT_TRUE(s2);
    EXPECT_FALSE(receive_request(*s2, 400ms)) << "a request the realm may have acted on was sent again";
}

// A chat line the thread never wrote whole is reported as not sent, whichever way it was lost: a
// line waiting behind a full socket when the realm went, and one whose write ran out of time.
TEST(ConnectionThread, AChatLineNeverWrittenIsReportedAsNotSent) {
    struct Case {
        const char* name;
        size_t first_size;  // the line written first, into a socket the realm does not read
        const char* lost_text;
        bool write_fails;
    };
    const Case cases[] = {{"waiting behind a full socket", 8000, "waiting", false},
                          {"its write timed out", 7000000, nullptr, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = test::start_loopback_server();
        ASSERT_TRUE(tcp_set_receive_buffer(server.listener.socket, 2048));
        NetClient client = net_client_connect(server.address(), fast_options());
        auto session = accept_session(server);
        ASSERT_TRUE(session);
        const std::string first(c.first_size, 'a');
        ASSERT_TRUE(client.requests->send(sample_request("CHAT_SEND", first)));
        if (!c.write_fails) {
            // The first fills what the socket may hold: the next waits with the thread.
            std::this_thread::sleep_for(100ms);
            ASSERT_TRUE(client.requests->send(sample_request("CHAT_SEND", "waiting")));
            std::this_thread::sleep_for(100ms);
            tcp_abort(session->socket);
        }
        ASSERT_TRUE(eventually([&] { return !client.connected->load(); }, 5000ms));
        std::vector<UnsentChat> unsent;
        ASSERT_TRUE(eventually([&] {
            for (UnsentChat& u : net_take_unsent_chat(client)) unsent.push_back(std::move(u));
            return unsent.size() == (c.write_fails ? 1u : 2u);
        }, 2000ms)) << unsent.size();
        if (c.write_fails) {
            EXPECT_EQ(unsent[0].text.size(), c.first_size);
            EXPECT_FALSE(unsent[0].written);
        } else {
            // The first was written whole and never echoed; the second never written.
            EXPECT_EQ(unsent[0].text.size(), c.first_size);
            EXPECT_TRUE(unsent[0].written);
            EXPECT_EQ(unsent[1].text, c.lost_text);
            EXPECT_FALSE(unsent[1].written);
        }
    }
}

// A deletion with no connection is not kept for later: the builder answers it as failed at once,
// and one that reaches the thread during an outage is answered the same way and never sent.
TEST(ConnectionThread, ADeletionWithoutAConnectionFailsAtOnceAndIsNeverSent) {
    auto server = test::start_loopback_server();
    SwitchableConnector sw;
    auto options = fast_options();
    options.connect = sw.connector();
    NetClient client = net_client_connect(server.address(), options);
    net_send_char_delete(client, 1);
    net_send_auth_delete_account(client, "DELETE");
    const auto replies = net_take_offline_replies(client);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].kind, "CHAR_DELETE");
    EXPECT_EQ(replies[1].kind, "AUTH_DELETE_ACCOUNT");
    for (const AuthResult& r : replies) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, kNotDeletedMessage);
    }
    ASSERT_TRUE(client.requests->send(sample_request("CHAR_DELETE", "raced")));
    auto answer = next_packet(client, 2000ms);
    ASSERT_TRUE(answer);
    ASSERT_TRUE(answer->auth_result);
    EXPECT_EQ(answer->auth_result->kind, "CHAR_DELETE");
    EXPECT_FALSE(answer->auth_result->ok);
    sw.up->store(true);
    auto session = accept_session(server);
    ASSERT_TRUE(session);
    ASSERT_TRUE(client.requests->send(sample_request("AUTH_LOGIN", "after")));
    auto first = receive_request(*session);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->packet.action, "AUTH_LOGIN");
    EXPECT_FALSE(receive_request(*session, 200ms));
}

TEST(ConnectionThread, ServerMisbehaviourEndsTheConnectionAndANewOneStartsAtZero) {
    struct Case { const char* name; int kind; };
    const Case cases[] = {{"orderly close", 0}, {"tampered frame", 1}, {"replayed frame", 2}, {"clear frame", 3},
                          {"16 MiB body claimed", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = test::start_loopback_server();
        NetClient client = net_client_connect(server.address(), fast_options());
        auto s1 = accept_session(server);
        ASSERT_TRUE(s1);
        client.requests->send(sample_request("CHAT_SEND", "a"));
        client.requests->send(sample_request("CHAT_SEND", "b"));
        ASSERT_TRUE(receive_request(*s1));
        auto second = receive_request(*s1);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->sequence, 1u);

        auto frame = test::seal_packet(*s1, test::sample_packet("GOOD"));
        ASSERT_TRUE(test::send_raw(*s1, frame));
        switch (c.kind) {
            case 0: tcp_close(s1->socket); break;
            case 1: {
                auto tampered = test::seal_packet(*s1, test::sample_packet("BAD"));
                tampered[20] ^= 0x40;
                ASSERT_TRUE(test::send_raw(*s1, tampered));
                break;
            }
            case 2: ASSERT_TRUE(test::send_raw(*s1, frame)); break;
            case 3: {
                const uint8_t clear[4] = {0x19, 0, 0, 0};
                ASSERT_TRUE(test::send_raw(*s1, clear));
                break;
            }
            case 4: {
                // Refused on its length word alone: nothing of that size is read or reserved.
                const uint8_t huge[4] = {0, 0, 0, 0x81};
                ASSERT_TRUE(test::send_raw(*s1, huge));
                break;
            }
        }
        auto good = next_packet(client, 2000ms);
        ASSERT_TRUE(good);
        EXPECT_EQ(good->packet_type, "GOOD");

        auto s2 = accept_session(server);
        ASSERT_TRUE(s2);
        EXPECT_FALSE(next_packet(client, 10ms));
        client.requests->send(sample_request("CHAT_SEND", "c"));
        auto r = receive_request(*s2);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->sequence, 0u);
        EXPECT_EQ(encoded(r->packet), encoded(sample_request("CHAT_SEND", "c")));
    }
}

TEST(ConnectionThread, DribbledFrameArrives) {
    auto server = test::start_loopback_server();
    NetClient client = net_client_connect(server.address(), fast_options());
    auto s = accept_session(server);
    ASSERT_TRUE(s);
    auto frame = test::seal_packet(*s, test::sample_packet("SLOW", "dribbled"));
    ASSERT_TRUE(test::send_dribbled(*s, frame, 1ms));
    auto p = next_packet(client, 3000ms);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, test::sample_packet("SLOW", "dribbled"));
}

TEST(ConnectionThread, ReleasingTheClientClosesTheConnection) {
    auto server = test::start_loopback_server();
    auto session = [&] {
        NetClient client = net_client_connect(server.address());  // real timings
        auto s = accept_session(server);
        EXPECT_TRUE(s);
        client.requests->send(sample_request("CHAT_SEND", "bye"));
        EXPECT_TRUE(receive_request(*s));
        return std::move(*s);
    }();
    const auto dropped_at = Clock::now();
    EXPECT_TRUE(test::wait_for_close(session, 2500ms));
    EXPECT_LT(seconds_since(dropped_at), 2.5);
}

TEST(ConnectionThread, ReleasingADisconnectedClientStopsTheThread) {
    SwitchableConnector sw;
    auto options = fast_options();
    options.connect = sw.connector();
    auto server = test::start_loopback_server();
    std::weak_ptr<std::atomic<bool>> flag;
    {
        NetClient client = net_client_connect(server.address(), options);
        flag = client.connected;
    }
    // The thread holds the other share of the flag until it ends.
    const auto deadline = Clock::now() + 2s;
    while (!flag.expired() && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(flag.expired());
}

}  // namespace
}  // namespace zo
