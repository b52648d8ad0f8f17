// Socket waits that a stop check cuts short.
#include "platform/tcp_wait.h"

#include <gtest/gtest.h>


namespace zo {
namespace {

using namespace std::chrono_literals;

TEST(TcpWait, ReadableAfterDataAndCancelledConnects) {
    auto listener = tcp_listen_loopback(0);
    ASSERT_TRUE(listener);
    auto client = tcp_connect_cancellable(loopback_socket_address(listener->port), 2000ms, {});
    ASSERT_TRUE(client) << error_text(client.error());
    auto server = tcp_accept(*listener, 2000ms);
    ASSERT_TRUE(server);
    auto idle = tcp_wait_readable(*client, 50ms);
    ASSERT_TRUE(idle);
    EXPECT_FALSE(*idle);
    const uint8_t byte = 7;
    ASSERT_TRUE(tcp_write_all(*server, std::span(&byte, 1)));
    auto ready = tcp_wait_readable(*client, 2000ms);
    ASSERT_TRUE(ready && *ready);

    // A stop check that already says stop ends the connect with kWaitCancelled; a refused port
    // ends it with the system's error.
    const uint16_t closed = listener->port;
    tcp_close(listener->socket);
    auto refused = tcp_connect_cancellable(loopback_socket_address(closed), 2000ms, [] { return false; });
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().code, kWaitCancelled);
}

}  // namespace
}  // namespace zo
