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

}  // namespace
}  // namespace zo
