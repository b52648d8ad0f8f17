#include "world_sim/ring_queue.h"

#include <vector>

#include <gtest/gtest.h>

namespace zo {
namespace {

std::vector<int> contents(const RingQueue<int>& q) { return std::vector<int>(q.begin(), q.end()); }

TEST(RingQueue, KeepsOrderAcrossWrapAndGrowth) {
    RingQueue<int> q;
    for (int i = 0; i < 8; ++i) q.push_back(i);
    EXPECT_EQ(q.capacity(), 8u);
    for (int i = 0; i < 5; ++i) q.pop_front();
    for (int i = 8; i < 13; ++i) q.push_back(i);  // wraps within the first block
    EXPECT_EQ(q.capacity(), 8u);
    EXPECT_EQ(contents(q), (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12}));
    q.push_back(13);  // full: grows, the order stays
    EXPECT_EQ(q.capacity(), 16u);
    EXPECT_EQ(contents(q), (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(q.front(), 5);
    EXPECT_EQ(q.back(), 13);
    q.clear();
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.capacity(), 16u) << "the storage stays";
    q.push_back(1);
    EXPECT_EQ(contents(q), (std::vector<int>{1}));
}

}  // namespace
}  // namespace zo
