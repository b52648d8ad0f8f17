#include "platform/channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

// A full bounded channel holds its sender until the receiver takes a value; dropping the receiver
// wakes a blocked sender, whose send then fails.
TEST(Channel, BoundedSendersBlockWhileFullAndWakeWhenTheReceiverGoes) {
    auto [tx, rx] = make_bounded_channel<int>(2);
    EXPECT_TRUE(tx.send(1));
    EXPECT_TRUE(tx.send(2));
    std::atomic<int> sent{0};
    std::thread producer([&, tx = tx] {
        if (tx.send(3)) sent = 1;
        if (!tx.send(4)) sent = 2;  // blocks on the full channel until the receiver is dropped
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(sent.load(), 0) << "the third value waits for room";
    int v = 0;
    EXPECT_EQ(rx.try_recv(v), RecvStatus::Value);
    EXPECT_EQ(v, 1);
    for (int i = 0; i < 500 && sent.load() == 0; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(sent.load(), 1);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(sent.load(), 1) << "the fourth value waits again";
    rx.reset();
    producer.join();
    EXPECT_EQ(sent.load(), 2);
}

TEST(Channel, BoundedKeepsOrderAndClosesAfterTheLastSender) {
    auto [tx, rx] = make_bounded_channel<int>(16);
    std::thread producer([tx = std::move(tx)] {
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(tx.send(i));
    });
    std::vector<int> got;
    int v = 0;
    while (rx.recv(v) == RecvStatus::Value) got.push_back(v);
    producer.join();
    ASSERT_EQ(got.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(got[i], i);
}

}  // namespace
}  // namespace zo
