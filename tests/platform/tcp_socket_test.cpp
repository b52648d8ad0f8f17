#include "platform/tcp_socket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace zo {
namespace {

using namespace std::chrono_literals;

TEST(TcpSocket, NumericAddresses) {
    struct Case { const char* text; bool ok; uint16_t port; bool loopback; const char* canonical; };
    const Case cases[] = {
        {"127.0.0.1:55901", true, 55901, true, "127.0.0.1:55901"},
        {"[::1]:80", true, 80, true, "[::1]:80"},
        {"127.255.0.3:1", true, 1, true, "127.255.0.3:1"},
        {"10.1.2.3:7000", true, 7000, false, "10.1.2.3:7000"},
        {"[2001:db8::1]:443", true, 443, false, "[2001:db8::1]:443"},
        {"127.0.0.1:0", true, 0, true, "127.0.0.1:0"},
        {"127.0.0.1", false, 0, false, ""},
        {"localhost:80", false, 0, false, ""},
        {"::1:80", false, 0, false, ""},
        {"[::1]80", false, 0, false, ""},
        {"1.2.3.4:65536", false, 0, false, ""},
        {"1.2.3.4:-1", false, 0, false, ""},
        {"", false, 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto a = parse_numeric_socket_address(c.text);
        ASSERT_EQ(a.has_value(), c.ok);
        if (!a) continue;
        EXPECT_EQ(socket_address_port(*a), c.port);
        EXPECT_EQ(socket_address_is_loopback(*a), c.loopback);
        EXPECT_EQ(socket_address_text(*a), c.canonical);
    }
}

TEST(TcpSocket, LoopbackRoundTripDuplicateAndShutdown) {
    auto listener = tcp_listen_loopback(0);
    ASSERT_TRUE(listener);
    auto client = tcp_connect(loopback_socket_address(listener->port), 1000ms);
    ASSERT_TRUE(client);
    auto server = tcp_accept(*listener, 1000ms);
    ASSERT_TRUE(server);
    ASSERT_TRUE(tcp_set_nodelay(*client, true));
    const uint8_t hello[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(tcp_write_all(*client, hello));
    uint8_t got[5] = {};
    ASSERT_TRUE(tcp_read_exact(*server, got));
    EXPECT_EQ(0, std::memcmp(got, hello, 5));

    // A receive time-out ends a read that gets nothing.
    ASSERT_TRUE(tcp_set_recv_timeout(*server, 30ms));
    EXPECT_FALSE(tcp_read_some(*server, got));

    // Writing to a reset connection fails instead of raising SIGPIPE.
    auto dup = tcp_duplicate(*client);
    ASSERT_TRUE(dup);
    tcp_abort(*server);
    std::vector<uint8_t> big(1 << 16, 7);
    bool failed = false;
    for (int i = 0; i < 50 && !failed; ++i) failed = !tcp_write_all(*dup, big);
    EXPECT_TRUE(failed);
    tcp_shutdown(*dup);
}

TEST(TcpSocket, ConnectToClosedLoopbackPortFailsFast) {
    uint16_t port = 0;
    {
        auto listener = tcp_listen_loopback(0);
        ASSERT_TRUE(listener);
        port = listener->port;
    }
    EXPECT_FALSE(tcp_connect(loopback_socket_address(port), 500ms));
}

}  // namespace
}  // namespace zo
