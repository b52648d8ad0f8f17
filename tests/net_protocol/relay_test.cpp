// The test relay itself: what each of its faults does to the bytes between two plain sockets.
#include "net_protocol/support/relay.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

#include "platform/tcp_socket.h"

namespace zo {
namespace {

using namespace std::chrono_literals;
using RelayTestClock = std::chrono::steady_clock;

// A client connected through a relay to a plain listener, and the listener's end.
struct RelayPair {
    TcpListener server_listener;
    std::unique_ptr<test::Relay> relay;
    TcpSocket client;
    TcpSocket server;
};

RelayPair relay_pair() {
    RelayPair p;
    auto listener = tcp_listen_loopback(0);
    EXPECT_TRUE(listener);
    p.server_listener = std::move(*listener);
    auto relay = test::start_relay("127.0.0.1:" + std::to_string(p.server_listener.port));
    EXPECT_TRUE(relay);
    p.relay = std::move(*relay);
    auto client = tcp_connect(*parse_numeric_socket_address(p.relay->address()), 2000ms);
    EXPECT_TRUE(client);
    p.client = std::move(*client);
    auto server = tcp_accept(p.server_listener, 2000ms);
    EXPECT_TRUE(server);
    p.server = std::move(*server);
    return p;
}

std::vector<uint8_t> relay_pattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

TEST(Relay, DelayJitterAndPiecesKeepEveryByteInOrder) {
    RelayPair p = relay_pair();
    p.relay->up.delay_ms = 100;
    p.relay->up.jitter_ms = 50;
    p.relay->up.max_piece = 7;
    const auto bytes = relay_pattern(3000);
    const auto sent = RelayTestClock::now();
    ASSERT_TRUE(tcp_write_all(p.client, bytes));
    std::vector<uint8_t> got(bytes.size());
    ASSERT_TRUE(tcp_read_exact(p.server, got));
    EXPECT_GE(RelayTestClock::now() - sent, 50ms);
    EXPECT_EQ(got, bytes);
}

// Under the cap the relay takes no more than its rate: what waits stays unacknowledged with the
// sender, as behind a slow link, and it all arrives in the time the rate gives.
TEST(Relay, ACapKeepsTheBacklogWithTheSender) {
    RelayPair p = relay_pair();
    p.relay->up.bytes_per_second = 2000;
    const auto bytes = relay_pattern(8000);
    const auto sent = RelayTestClock::now();
    ASSERT_TRUE(tcp_write_all(p.client, bytes));
    std::this_thread::sleep_for(300ms);
    auto waiting = tcp_unacknowledged_bytes(p.client);
    ASSERT_TRUE(waiting);
    EXPECT_GE(*waiting, 2000u);
    std::vector<uint8_t> got(bytes.size());
    ASSERT_TRUE(tcp_read_exact(p.server, got));
    EXPECT_GE(RelayTestClock::now() - sent, 2500ms);
    EXPECT_EQ(got, bytes);
}

TEST(Relay, AHeldDirectionForwardsNothingUntilReleasedAndAResetEndsBothSides) {
    RelayPair p = relay_pair();
    p.relay->down.hold = true;
    const auto bytes = relay_pattern(100);
    ASSERT_TRUE(tcp_write_all(p.server, bytes));
    (void)tcp_set_recv_timeout(p.client, 300ms);
    std::vector<uint8_t> got(bytes.size());
    EXPECT_FALSE(tcp_read_some(p.client, got)) << "bytes came through a held direction";
    p.relay->down.hold = false;
    (void)tcp_set_recv_timeout(p.client, 2000ms);
    ASSERT_TRUE(tcp_read_exact(p.client, got));
    EXPECT_EQ(got, bytes);

    test::relay_reset(*p.relay);
    for (TcpSocket* s : {&p.client, &p.server}) {
        (void)tcp_set_recv_timeout(*s, 2000ms);
        auto n = tcp_read_some(*s, got);
        ASSERT_FALSE(n) << "an orderly end, not a reset";
        EXPECT_EQ(n.error().code, ECONNRESET);
    }
}

// Reads what comes within `wait`, up to `want` bytes (the read ends early at a close or a reset).
std::vector<uint8_t> read_for(TcpSocket& s, std::chrono::milliseconds wait, size_t want = SIZE_MAX) {
    std::vector<uint8_t> got, chunk(65536);
    const auto end = RelayTestClock::now() + wait;
    while (RelayTestClock::now() < end && got.size() < want) {
        (void)tcp_set_recv_timeout(s, std::chrono::ceil<std::chrono::milliseconds>(end - RelayTestClock::now()));
        auto n = tcp_read_some(s, chunk);
        if (!n || *n == 0) break;
        got.insert(got.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(*n));
    }
    return got;
}

bool reset_seen(TcpSocket& s) {
    std::vector<uint8_t> one(1);
    (void)tcp_set_recv_timeout(s, 2000ms);
    auto n = tcp_read_some(s, one);
    return !n && n.error().code == ECONNRESET;
}

// A stall reads nothing: the sender's own socket keeps the bytes. A forwarding cap reads all at
// once, so the sender's socket is empty, and the bytes still come at the capped rate.
TEST(Relay, AStallKeepsTheBytesWithTheSenderAndAForwardingCapTakesThemAtOnce) {
    {
        RelayPair p = relay_pair();
        p.relay->up.stall = true;
        const auto bytes = relay_pattern(6000);
        ASSERT_TRUE(tcp_write_all(p.client, bytes));
        EXPECT_TRUE(read_for(p.server, 300ms).empty());
        auto waiting = tcp_unacknowledged_bytes(p.client);
        ASSERT_TRUE(waiting);
        EXPECT_GE(*waiting, 1000u);
        p.relay->up.stall = false;
        EXPECT_EQ(read_for(p.server, 2000ms, bytes.size()), bytes);
    }
    {
        RelayPair p = relay_pair();
        p.relay->up.forward_bytes_per_second = 2000;
        const auto bytes = relay_pattern(8000);
        const auto sent = RelayTestClock::now();
        ASSERT_TRUE(tcp_write_all(p.client, bytes));
        const auto early = read_for(p.server, 500ms);
        auto waiting = tcp_unacknowledged_bytes(p.client);
        ASSERT_TRUE(waiting);
        EXPECT_EQ(*waiting, 0u) << "the relay did not take the bytes at once";
        EXPECT_LT(early.size(), 4000u) << "forwarded faster than the cap";
        auto rest = read_for(p.server, 6000ms, bytes.size() - early.size());
        std::vector<uint8_t> got = early;
        got.insert(got.end(), rest.begin(), rest.end());
        EXPECT_GE(RelayTestClock::now() - sent, 2500ms);
        EXPECT_EQ(got, bytes);
    }
}

// A hello and three frames: the reset falls where the second frame begins, or in its middle; the
// connection after it is carried whole.
TEST(Relay, AResetFallsAtTheChosenFrameOrInItsMiddle) {
    std::vector<uint8_t> stream = relay_pattern(56);
    std::vector<size_t> frame_starts;
    for (uint32_t body : {30u, 100u, 40u}) {
        frame_starts.push_back(stream.size());
        const uint32_t word = body | 0x80000000u;
        for (int i = 0; i < 4; ++i) stream.push_back(static_cast<uint8_t>(word >> (8 * i)));
        const auto b = relay_pattern(body);
        stream.insert(stream.end(), b.begin(), b.end());
    }
    struct Case { const char* name; bool mid; size_t through; };
    const Case cases[] = {{"at the frame", false, frame_starts[1]},
                          {"in its middle", true, frame_starts[1] + 52}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayPair p = relay_pair();
        p.relay->up.reset_at_frame = 2;
        p.relay->up.reset_mid_frame = c.mid;
        p.relay->up.max_piece = 5;  // length words split over reads
        ASSERT_TRUE(tcp_write_all(p.client, stream));
        const auto got = read_for(p.server, 1500ms);
        EXPECT_EQ(got, std::vector<uint8_t>(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(c.through)));
        EXPECT_TRUE(reset_seen(p.client));
        EXPECT_EQ(p.relay->resets.load(), 1);
    }
}

// Periodic resets end each connection after its time; delay spikes make a share of the pieces late.
TEST(Relay, PeriodicResetsEndEachConnectionAndSpikesDelayPieces) {
    RelayPair p = relay_pair();
    p.relay->reset_every_ms = 300;
    const auto began = RelayTestClock::now();
    EXPECT_TRUE(reset_seen(p.server));
    EXPECT_GE(RelayTestClock::now() - began, 250ms);

    RelayPair q = relay_pair();
    q.relay->down.spike_percent = 100;
    q.relay->down.spike_ms = 400;
    const auto bytes = relay_pattern(200);
    const auto sent = RelayTestClock::now();
    ASSERT_TRUE(tcp_write_all(q.server, bytes));
    std::vector<uint8_t> got(bytes.size());
    (void)tcp_set_recv_timeout(q.client, 3000ms);
    ASSERT_TRUE(tcp_read_exact(q.client, got));
    EXPECT_GE(RelayTestClock::now() - sent, 400ms);
    EXPECT_EQ(got, bytes);
}

}  // namespace
}  // namespace zo
