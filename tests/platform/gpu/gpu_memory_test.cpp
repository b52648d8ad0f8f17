// The sub-allocator and the deferred-release queue, alone: blocks come from a fake source.
#include <gmock/gmock.h>

#include <cstring>
#include <vector>

#include "platform/gpu/gpu_memory.h"
#include "platform/memory_hints.h"

namespace zo::gpu {
namespace {

struct FakeBlocks {
    int allocated = 0, released = 0;
    int fail_after = -1;  // this many blocks succeed, then the source is out of memory
    MemoryAllocator allocator;
    explicit FakeBlocks(uint64_t block_size = 1 << 20) {
        allocator.block_size = block_size;
        allocator.dedicated_above = block_size / 2;
        allocator.source.allocate = [this](uint32_t, uint64_t) -> Result<MemoryBlock> {
            if (fail_after >= 0 && allocated >= fail_after) return make_error("Out of GPU memory");
            return MemoryBlock{static_cast<uint64_t>(++allocated), nullptr};
        };
        allocator.source.release = [this](uint32_t, const MemoryBlock&) { ++released; };
    }
    SubAllocation take(uint64_t size, uint64_t alignment = 16, uint32_t group = 0) {
        auto a = memory_allocate(allocator, group, size, alignment);
        EXPECT_TRUE(a) << (a ? "" : a.error().message);
        return a ? *a : SubAllocation{};
    }
};

TEST(GpuMemory, OffsetsKeepEachAlignmentAndRangesNeverOverlap) {
    FakeBlocks f;
    struct Case {
        uint64_t size, alignment;
    };
    const Case cases[] = {{3, 1}, {256, 256}, {17, 4}, {4096, 4096}, {1, 64}, {1000, 512}, {64, 65536}, {5, 8}};
    std::vector<SubAllocation> taken;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        auto a = f.take(c.size, c.alignment);
        EXPECT_EQ(a.offset % c.alignment, 0u);
        for (const auto& o : taken)
            if (o.memory == a.memory) {
                EXPECT_TRUE(a.offset >= o.offset + o.size || o.offset >= a.offset + a.size);
            }
        taken.push_back(a);
    }
    EXPECT_EQ(f.allocated, 1);  // all of them fit one block
    EXPECT_FALSE(memory_allocate(f.allocator, 0, 16, 3));  // not a power of two
}

TEST(GpuMemory, FreedHolesAreReusedAndNeighboursCoalesce) {
    FakeBlocks f(4096);
    f.allocator.dedicated_above = 4096;
    auto a = f.take(1024), b = f.take(1024), c = f.take(1024), d = f.take(1024);
    ASSERT_EQ(f.allocated, 1);
    memory_free(f.allocator, b);
    // Best fit: a 512-byte request lands in the 1024-byte hole, not in a new block.
    auto small = f.take(512);
    EXPECT_EQ(small.offset, b.offset);
    memory_free(f.allocator, small);
    memory_free(f.allocator, a);
    memory_free(f.allocator, c);
    // a, b and c merged into one 3 KiB range: a 3 KiB request fits without a second block.
    auto big = f.take(3072);
    EXPECT_EQ(big.offset, 0u);
    EXPECT_EQ(f.allocated, 1);
    auto stats = memory_allocator_stats(f.allocator);
    EXPECT_EQ(stats.allocations, 2u);
    EXPECT_EQ(stats.used_bytes, 4096u);
    // A full block makes the next request open another.
    f.take(16);
    EXPECT_EQ(f.allocated, 2);
    memory_free(f.allocator, d);
    memory_free(f.allocator, big);
}

TEST(GpuMemory, GroupsLargeRequestsAndEmptyBlocks) {
    FakeBlocks f(4096);
    auto g0 = f.take(100, 16, 0), g1 = f.take(100, 16, 1);
    EXPECT_NE(g0.memory, g1.memory);  // memory types (and buffers vs images) never share a block
    auto large = f.take(3000);         // above half a block: a block of its own
    EXPECT_TRUE(large.dedicated);
    EXPECT_EQ(f.allocated, 3);
    memory_free(f.allocator, large);
    EXPECT_EQ(f.released, 1);  // a dedicated block goes back at once
    memory_free(f.allocator, g1);
    EXPECT_EQ(f.released, 1);  // one empty block per group is kept for the next frame
    auto again = f.take(100, 16, 1);
    EXPECT_EQ(again.memory, g1.memory);
    EXPECT_EQ(f.allocated, 3);
    memory_free(f.allocator, again);
    memory_free(f.allocator, g0);
    memory_release_all(f.allocator);
    EXPECT_EQ(f.released, f.allocated);
}

// The spare block kept for the next frame goes back when the layer is trimmed; blocks holding a
// live range stay.
TEST(GpuMemory, ReleasingSparesGivesBackEveryEmptySharedBlockAndNoLiveOne) {
    FakeBlocks f(4096);
    auto kept = f.take(100, 16, 0), spare = f.take(100, 16, 1);
    memory_free(f.allocator, spare);
    EXPECT_EQ(f.released, 0);  // the group's one spare
    memory_release_spare(f.allocator);
    EXPECT_EQ(f.released, 1);
    EXPECT_EQ(memory_allocator_stats(f.allocator).blocks, 1u);
    auto again = f.take(100, 16, 1);  // a new block for the group
    EXPECT_EQ(f.allocated, 3);
    EXPECT_NE(again.memory, kept.memory);
    memory_free(f.allocator, again);
    memory_free(f.allocator, kept);
    memory_release_all(f.allocator);
    EXPECT_EQ(f.released, f.allocated);
}

// A mapped block's freed range gives its whole pages back (they read as zeros); the live ranges
// beside it, and the parts of pages they share with it, keep their bytes.
TEST(GpuMemory, TheFreePagesOfMappedBlocksGoBackAndTheLiveOnesStay) {
    constexpr uint64_t kPage = 4096, kBlock = 16 * kPage;
    FakeBlocks f(kBlock);
    std::vector<void*> pages;
    f.allocator.source.allocate = [&](uint32_t, uint64_t size) -> Result<MemoryBlock> {
        void* p = allocate_zeroed_pages(size);
        if (!p) return make_error("no pages");
        pages.push_back(p);
        return MemoryBlock{static_cast<uint64_t>(pages.size()), p};
    };
    f.allocator.source.release = [&](uint32_t, const MemoryBlock& b) { free_zeroed_pages(b.mapped, kBlock); };
    const SubAllocation before = f.take(kPage + 100, kPage), hole = f.take(4 * kPage, 16), after = f.take(kPage, kPage);
    for (const SubAllocation* s : {&before, &hole, &after}) std::memset(s->mapped, 0xAB, s->size);
    memory_free(f.allocator, hole);
    EXPECT_GE(memory_give_back_free_pages(f.allocator), 4 * kPage);
    const auto* base = static_cast<const uint8_t*>(before.mapped);
    EXPECT_EQ(base[before.size - 1], 0xAB) << "the live range before the hole";
    EXPECT_EQ(static_cast<const uint8_t*>(after.mapped)[0], 0xAB) << "the live range after it";
    // The hole's whole pages read as zeros; its first bytes share a page with the range before.
    const auto* h = static_cast<const uint8_t*>(hole.mapped);
    EXPECT_EQ(h[0], 0xAB);
    EXPECT_EQ(h[2 * kPage], 0);
    // A block without a mapping is left alone.
    FakeBlocks unmapped(kBlock);
    const SubAllocation a = unmapped.take(100), b = unmapped.take(100);
    memory_free(unmapped.allocator, a);
    EXPECT_EQ(memory_give_back_free_pages(unmapped.allocator), 0u);
    memory_free(unmapped.allocator, b);
    memory_free(f.allocator, before);
    memory_free(f.allocator, after);
    memory_release_all(f.allocator);
    memory_release_all(unmapped.allocator);
}

TEST(GpuMemory, AnExhaustedSourceIsAnErrorValue) {
    FakeBlocks f(4096);
    f.fail_after = 1;
    f.take(4000);
    auto r = memory_allocate(f.allocator, 0, 200, 16);
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error().message, ::testing::HasSubstr("Out of GPU memory"));
    EXPECT_FALSE(memory_allocate(f.allocator, 0, 1 << 20, 16));  // dedicated requests too
}

TEST(GpuMemory, RangesAreReusedOnlyAfterTheirSubmissionFinished) {
    FakeBlocks f(4096);
    DeferredQueue deferred;
    auto first = f.take(2048);
    // Released while submission 3 may still read it: the range waits for that serial.
    defer_until(deferred, 3, [&] { memory_free(f.allocator, first); });
    auto second = f.take(2048);
    EXPECT_NE(second.offset, first.offset);
    run_completed(deferred, 2);
    EXPECT_EQ(memory_allocator_stats(f.allocator).allocations, 2u);
    run_completed(deferred, 3);
    auto third = f.take(2048);
    EXPECT_EQ(third.offset, first.offset);
    EXPECT_EQ(third.memory, first.memory);
    EXPECT_EQ(f.allocated, 1);
}

}  // namespace
}  // namespace zo::gpu
