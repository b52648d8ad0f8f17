// The connection thread and the process's stop request: a reconnect pause, however long, ends at
// the request, and the thread with it.
#include <gtest/gtest.h>

#include "net_protocol/connection_thread.h"
#include "net_protocol/net_client.h"
#include "net_protocol/support/loopback_server.h"
#include "platform/stop_request.h"

namespace zo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct ConnectionStop : ::testing::Test {
    void TearDown() override { reset_stop_request_for_tests(); }
};

TEST_F(ConnectionStop, ARequestDuringTheReconnectPauseEndsTheThread) {
    // A loopback server that takes the connection and never answers: the handshake times out and
    // the thread pauses before it tries again, for far longer than a stop may take.
    test::LoopbackServer server = test::start_loopback_server();
    NetConnectOptions options;
    options.timings.handshake_deadline = 200ms;
    options.timings.failed_handshake_pause = 60s;
    NetClient client = net_client_connect(server.address(), options);
    ASSERT_EQ(client.online, 1);
    test::ServerHelloPlan silent;
    silent.no_reply = true;
    auto session = test::accept_session(server, silent);
    ASSERT_TRUE(session) << error_text(session.error());
    std::this_thread::sleep_for(500ms);  // the handshake has failed; the pause runs

    const auto asked = Clock::now();
    request_stop();
    // The thread holds the only sender of the received channel: it closes when the thread ends.
    ServerPacket packet;
    EXPECT_EQ(client.received.recv_timeout(packet, 10s), RecvStatus::Closed);
    EXPECT_LT(Clock::now() - asked, 2s);
    EXPECT_FALSE(client.connected->load());
}

}  // namespace
}  // namespace zo
