#include "platform/channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace zo {
namespace {

TEST(Channel, DeliversInOrderAndSeesClosureFromBothEnds) {
    auto [tx, rx] = make_channel<std::string>();
    EXPECT_TRUE(tx.send("a"));
    EXPECT_TRUE(tx.send("b"));
    std::string v;
    EXPECT_EQ(rx.try_recv(v), RecvStatus::Value);
    EXPECT_EQ(v, "a");
    EXPECT_EQ(rx.recv_timeout(v, 1ms), RecvStatus::Value);
    EXPECT_EQ(v, "b");
    EXPECT_EQ(rx.try_recv(v), RecvStatus::Empty);
    EXPECT_EQ(rx.recv_timeout(v, 1ms), RecvStatus::Timeout);

    {
        Sender<std::string> second = tx;
        tx.reset();
        EXPECT_EQ(rx.try_recv(v), RecvStatus::Empty) << "one sender still alive";
        second.send("c");
    }
    // Queued values drain before Closed is reported.
    EXPECT_EQ(rx.try_recv(v), RecvStatus::Value);
    EXPECT_EQ(v, "c");
    EXPECT_EQ(rx.try_recv(v), RecvStatus::Closed);
    EXPECT_EQ(rx.recv_timeout(v, 1s), RecvStatus::Closed);
}

TEST(Channel, SendFailsOnceReceiverIsGone) {
    auto [tx, rx] = make_channel<int>();
    EXPECT_TRUE(tx.receiver_alive());
    rx.reset();
    EXPECT_FALSE(tx.receiver_alive());
    EXPECT_FALSE(tx.send(1));
}

TEST(Channel, WakesABlockedReceiverAcrossThreads) {
    auto [tx, rx] = make_channel<int>();
    std::thread producer([tx = std::move(tx)]() mutable {
        std::this_thread::sleep_for(5ms);
        tx.send(42);
    });
    int v = 0;
    EXPECT_EQ(rx.recv_timeout(v, 5s), RecvStatus::Value);
    EXPECT_EQ(v, 42);
    producer.join();
    EXPECT_EQ(rx.recv(v), RecvStatus::Closed);
}

}  // namespace
}  // namespace zo
