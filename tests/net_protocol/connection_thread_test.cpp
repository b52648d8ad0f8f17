#include "net_protocol/connection_thread.h"

#include <gtest/gtest.h>

#include <thread>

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
    auto resent = receive_request(*s3);
    ASSERT_TRUE(resent);
    EXPECT_EQ(encoded(resent->packet), encoded(sample_request("CHAR_CREATE", "again")));
}

// A request held through an outage goes out on the next connection only after a sign-in there,
// and only while it stands: not once the player left the screen (the forget mark), not once it
// is older than its life (3 s at this scale).
TEST(ConnectionThread, AHeldRequestFollowsAFreshSignInOnlyWhileItStands) {
    struct Case { const char* name; bool forget; std::chrono::milliseconds outage; bool sent; };
    const Case cases[] = {{"still standing", false, 300ms, true},
                          {"the player logged out", true, 300ms, false},
                          {"older than its life", false, 3300ms, false}};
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
        auto held = receive_request(*session, 300ms);
        EXPECT_EQ(held.has_value(), c.sent);
        if (held) EXPECT_EQ(encoded(held->packet), encoded(sample_request("CHAR_ENTER_GAME", "held")));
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
