// The GPU layer's memory sub-allocator and deferred-release queue. Resources take ranges of large
// device blocks grouped by memory type and resource kind; a range goes back to its block only
// after the last submission that used it has finished (the deferred queue). Plain CPU code: the
// back end supplies the blocks, so it is tested without a GPU.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/result.h"

namespace zo::gpu {

// One device allocation made by the back end: its native handle and, when host visible, the
// address it is mapped at for its whole life.
struct MemoryBlock {
    uint64_t memory = 0;
    void* mapped = nullptr;
};

struct MemoryBlockSource {
    // `group` says which memory type (and resource kind) the block is for.
    std::function<Result<MemoryBlock>(uint32_t group, uint64_t size)> allocate;
    std::function<void(uint32_t group, const MemoryBlock& block)> release;
};

// A range handed out by the allocator.
struct SubAllocation {
    uint64_t memory = 0;      // the block's native handle
    uint64_t offset = 0;      // aligned start inside the block
    uint64_t size = 0;        // bytes asked for
    void* mapped = nullptr;   // host address of `offset`, when the block is mapped
    uint32_t group = 0;
    uint32_t block = 0;       // the allocator's block id (0: none)
    uint64_t range_start = 0; // the taken range, alignment padding included
    uint64_t range_size = 0;
    bool dedicated = false;   // a block of its own
    explicit operator bool() const { return block != 0; }
};

struct MemoryAllocatorStats {
    uint32_t blocks = 0;
    uint32_t dedicated = 0;
    uint64_t block_bytes = 0;
    uint64_t used_bytes = 0;
    uint32_t allocations = 0;
};

struct MemoryAllocator {
    MemoryBlockSource source;
    uint64_t block_size = 64ull << 20;
    // Requests above this get a block of their own instead of a range of a shared one.
    uint64_t dedicated_above = 16ull << 20;
    // Empty shared blocks kept per group, so a frame that frees and allocates again does not
    // return memory to the driver and ask for it back.
    uint32_t spare_blocks = 1;

    struct Block {
        uint32_t id = 0;
        uint32_t group = 0;
        uint64_t size = 0;
        MemoryBlock native;
        bool dedicated = false;
        uint32_t live = 0;
        uint64_t used = 0;
        std::map<uint64_t, uint64_t> free_ranges;          // offset -> size, coalesced
        std::multimap<uint64_t, uint64_t> free_by_size;    // size -> offset
    };
    std::mutex mutex;
    uint32_t next_block_id = 1;
    std::map<uint32_t, std::unique_ptr<Block>> blocks;  // by id
};

// Takes `size` bytes aligned to `alignment` (a power of two) from a block of `group`, making a new
// block when none has room. Fails (without aborting) when the source cannot give a block.
Result<SubAllocation> memory_allocate(MemoryAllocator& allocator, uint32_t group, uint64_t size, uint64_t alignment);
// Gives the range back at once; callers defer this until the GPU is done with the range.
void memory_free(MemoryAllocator& allocator, const SubAllocation& allocation);
// Gives every empty shared block back to the source, the spares kept for reuse included.
void memory_release_spare(MemoryAllocator& a);
// Gives the whole pages of the free ranges of mapped blocks back to the system: on a software
// device the GPU's memory is the process's own, and a freed texture's pages would stay resident
// until the range is taken again. They read as zeros then (as a new range starts anyway). Returns
// the bytes of the ranges it went over.
uint64_t memory_give_back_free_pages(MemoryAllocator& a);
MemoryAllocatorStats memory_allocator_stats(MemoryAllocator& allocator);
// Releases every block (the allocator's owner is going away).
void memory_release_all(MemoryAllocator& allocator);

// Work to run once the submission with a given serial has finished on the GPU.
struct DeferredQueue {
    // Serials never decrease. Items before `head` have run; the storage is kept for the next ones,
    // so that a frame's released objects do not reach the heap.
    std::vector<std::pair<uint64_t, std::function<void()>>> items;
    size_t head = 0;
};
void defer_until(DeferredQueue& queue, uint64_t serial, std::function<void()> work);
// Runs (in order) everything whose serial is at most `completed`.
void run_completed(DeferredQueue& queue, uint64_t completed);

}  // namespace zo::gpu
