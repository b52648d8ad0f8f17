#include "platform/memory_hints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace zo {
namespace {

TEST(MemoryHints, PrefaultKeepsContentsAndTakesAnyRange) {
    // A block of several megabytes, written before and after the hint; ranges that start and end
    // inside pages, a range inside one page, and empty ones.
    std::vector<uint32_t> block(3u << 20);
    std::iota(block.begin(), block.begin() + (1u << 20), 7u);
    const std::vector<uint32_t> before(block.begin(), block.begin() + (1u << 20));
    prefault_for_writing(reinterpret_cast<uint8_t*>(block.data()) + 3, block.size() * sizeof(uint32_t) - 5);
    prefault_for_writing(block.data() + 100, 40);
    prefault_for_writing(block.data(), 0);
    prefault_for_writing(nullptr, 4096);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), block.begin()));
    EXPECT_TRUE(std::all_of(block.begin() + (1u << 20), block.end(), [](uint32_t v) { return v == 0; }));
    block.back() = 9;
    EXPECT_EQ(block.back(), 9u);
}

}  // namespace
}  // namespace zo
