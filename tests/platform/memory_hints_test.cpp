#include "platform/memory_hints.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/process_memory.h"
#include "support/sanitizer_build.h"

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

// Resident pages among the pages starting in [data, data + bytes), data page-aligned.
size_t resident_pages(const uint8_t* data, size_t bytes) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> in((bytes + page - 1) / page);
    if (::mincore(const_cast<uint8_t*>(data), bytes, in.data()) != 0) return SIZE_MAX;
    return static_cast<size_t>(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; }));
}

TEST(MemoryHints, GivenBackPagesReadAsZerosAndTheirNeighboursKeepTheirBytes) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    constexpr size_t kBytes = size_t{4} << 20;
    auto* block = static_cast<uint8_t*>(allocate_zeroed_pages(kBytes));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % page, 0u);
    EXPECT_EQ(resident_pages(block, kBytes), 0u) << "nothing resident before it is written";
    std::memset(block, 0x5A, kBytes);
    EXPECT_EQ(resident_pages(block, kBytes), kBytes / page);
    // A range that starts and ends inside pages: only the whole pages inside go.
    give_back_pages(block + 3, 2 * page + 10);
    EXPECT_EQ(block[3], 0x5A);
    EXPECT_EQ(block[page - 1], 0x5A);
    EXPECT_TRUE(std::all_of(block + page, block + 2 * page, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(block[2 * page], 0x5A);
    // The rest of the block, whole: none of it stays resident.
    give_back_pages(block + 3 * page, kBytes - 3 * page);
    EXPECT_EQ(resident_pages(block + 3 * page, kBytes - 3 * page), 0u);
    EXPECT_EQ(block[kBytes - 1], 0);
    block[kBytes - 1] = 7;  // writable again
    EXPECT_EQ(block[kBytes - 1], 7);
    give_back_pages(nullptr, page);
    give_back_pages(block, 0);
    free_zeroed_pages(block, kBytes);
}

TEST(ProcessMemory, AThreadsFreedHeapGoesBackToTheSystemWhenAsked) {
    if (test::kSanitizedBuild) GTEST_SKIP() << "the sanitizer's own allocator holds the heap";
    // As a compile thread leaves it: 96 MiB of small blocks, written, then freed below one block
    // still held at the arena's top, so the arena cannot shrink by itself.
    constexpr size_t kBlock = 32 << 10, kBlocks = 3072;
    std::vector<void*> blocks;
    void* held = nullptr;
    std::thread([&] {
        for (size_t i = 0; i < kBlocks; ++i) {
            blocks.push_back(std::malloc(kBlock));
            if (blocks.back()) std::memset(blocks.back(), 1, kBlock);
        }
        held = std::malloc(64);
        for (void* b : blocks) std::free(b);
    }).join();
    const uint64_t before = process_memory().resident;
    return_free_heap_memory();
    const uint64_t after = process_memory().resident;
    std::free(held);
    EXPECT_GE(before, after + (uint64_t{48} << 20)) << "resident " << before << " -> " << after;
}

}  // namespace
}  // namespace zo
