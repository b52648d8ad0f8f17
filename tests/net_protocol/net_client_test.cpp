#include "net_protocol/net_client.h"

#include <gtest/gtest.h>

#include <thread>

#include "net_protocol/support/loopback_server.h"

namespace zo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

void expect_offline(NetClient& client) {
    EXPECT_EQ(client.status, "OFFLINE CAPTURE");
    EXPECT_FALSE(client.requests);
    EXPECT_EQ(client.online, 0);
    EXPECT_EQ(client.probe_ok, 0);
    EXPECT_FALSE(client.connected->load());
    ServerPacket p;
    EXPECT_EQ(client.received.try_recv(p), RecvStatus::Closed);
}

TEST(NetClient, UnusableAddressesGiveTheOfflineForm) {
    NetConnectOptions options;
    options.resolve = [](std::string_view) { return std::optional<SocketAddress>(); };  // nothing resolves
    int connects = 0;
    options.connect = [&connects](const SocketAddress&, std::chrono::milliseconds) -> Result<TcpSocket> {
        ++connects;
        return make_error("unexpected");
    };
    for (const char* address : {"", "127.0.0.1:0", "[::1]:0", "no-such-host.invalid:7000", "127.0.0.1", "127.0.0.1:65536"}) {
        SCOPED_TRACE(address);
        NetClient client = net_client_connect(address, options);
        expect_offline(client);
    }
    EXPECT_EQ(connects, 0);
}

TEST(NetClient, ClosedLoopbackPortIsOnlineWithoutProbe) {
    uint16_t port = 0;
    {
        auto listener = tcp_listen_loopback(0);
        ASSERT_TRUE(listener);
        port = listener->port;
    }
    const std::string address = "127.0.0.1:" + std::to_string(port);
    const auto start = Clock::now();
    NetClient client = net_client_connect(address);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 0.3);
    EXPECT_EQ(client.online, 1);
    EXPECT_EQ(client.probe_ok, 0);
    EXPECT_FALSE(client.connected->load());
    EXPECT_EQ(client.status, "LIVE " + address);
    ASSERT_TRUE(client.requests);
}

TEST(NetClient, ListeningServerGivesProbeAndConnectedAtOnce) {
    auto server = test::start_loopback_server();
    NetClient client = net_client_connect(server.address());
    EXPECT_EQ(client.online, 1);
    EXPECT_EQ(client.probe_ok, 1);
    EXPECT_TRUE(client.connected->load());  // before the handshake has finished
    EXPECT_EQ(client.status, "LIVE " + server.address());
    ServerPacket p;
    EXPECT_EQ(client.received.try_recv(p), RecvStatus::Empty);
}

TEST(NetClient, ProbeTimeoutFollowsTheFirstAddress) {
    struct Case { const char* address; std::optional<SocketAddress> resolved; std::chrono::milliseconds timeout; };
    const Case cases[] = {
        {"10.1.2.3:7000", std::nullopt, 1800ms},
        {"[::1]:7000", std::nullopt, 220ms},
        {"127.8.9.10:7000", std::nullopt, 220ms},
        {"localhost:7000", loopback_socket_address(7000), 220ms},
        {"realm.test:7000", parse_numeric_socket_address("192.168.1.5:7000"), 1800ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        NetConnectOptions options;
        options.resolve = [&c](std::string_view) { return c.resolved; };
        auto probe_timeout = std::make_shared<std::chrono::milliseconds>(0);
        auto calls = std::make_shared<std::atomic<int>>(0);
        // Stands in for the network: never reaches any address.
        options.connect = [probe_timeout, calls](const SocketAddress&, std::chrono::milliseconds t) -> Result<TcpSocket> {
            if (calls->fetch_add(1) == 0) *probe_timeout = t;
            return make_error("connection timed out");
        };
        NetClient client = net_client_connect(c.address, options);
        EXPECT_EQ(*probe_timeout, c.timeout);
        EXPECT_EQ(client.online, 1);
        EXPECT_EQ(client.probe_ok, 0);
        EXPECT_EQ(client.status, std::string("LIVE ") + c.address);
    }
}

TEST(NetClient, DrainTakesEverythingWaitingOldestFirstWithoutBlocking) {
    auto [tx, rx] = make_channel<ServerPacket>();
    NetClient client;
    client.received = std::move(rx);
    EXPECT_TRUE(net_drain_incoming(client).empty());  // a sender remains: nothing waits, no block
    for (const char* type : {"PLAYERS_SYNC", "ENTITY_MOVES", "CHAT_MESSAGE"}) {
        ServerPacket p;
        p.packet_type = type;
        ASSERT_TRUE(tx.send(std::move(p)));
    }
    const std::vector<ServerPacket> drained = net_drain_incoming(client);
    ASSERT_EQ(drained.size(), 3u);
    EXPECT_EQ(drained[0].packet_type, "PLAYERS_SYNC");
    EXPECT_EQ(drained[1].packet_type, "ENTITY_MOVES");
    EXPECT_EQ(drained[2].packet_type, "CHAT_MESSAGE");
    EXPECT_TRUE(net_drain_incoming(client).empty());

    // Records sent before the last sender went away are still delivered; then the list is empty.
    ServerPacket last;
    last.packet_type = "PARTY_SYNC";
    ASSERT_TRUE(tx.send(std::move(last)));
    tx.reset();
    ASSERT_EQ(net_drain_incoming(client).size(), 1u);
    EXPECT_TRUE(net_drain_incoming(client).empty());

    NetClient offline;  // no channel at all
    EXPECT_TRUE(net_drain_incoming(offline).empty());
}

}  // namespace
}  // namespace zo
