// Best-fit sub-allocation inside device blocks, with coalescing free lists.
#include "platform/gpu/gpu_memory.h"

#include <fmt/format.h>

#include "platform/memory_hints.h"

namespace zo::gpu {

namespace {

using Block = MemoryAllocator::Block;

void remove_by_size(Block& b, uint64_t offset, uint64_t size) {
    auto [lo, hi] = b.free_by_size.equal_range(size);
    for (auto it = lo; it != hi; ++it)
        if (it->second == offset) {
            b.free_by_size.erase(it);
            return;
        }
}

void add_free(Block& b, uint64_t offset, uint64_t size) {
    // Merge with the neighbours on both sides.
    auto next = b.free_ranges.lower_bound(offset);
    if (next != b.free_ranges.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == offset) {
            offset = prev->first;
            size += prev->second;
            remove_by_size(b, prev->first, prev->second);
            b.free_ranges.erase(prev);
        }
    }
    if (next != b.free_ranges.end() && offset + size == next->first) {
        size += next->second;
        remove_by_size(b, next->first, next->second);
        b.free_ranges.erase(next);
    }
    b.free_ranges.emplace(offset, size);
    b.free_by_size.emplace(size, offset);
}

// The smallest free range that holds `size` at `alignment`; fills the allocation on success.
bool take_from(Block& b, uint64_t size, uint64_t alignment, SubAllocation& out) {
    for (auto it = b.free_by_size.lower_bound(size); it != b.free_by_size.end(); ++it) {
        uint64_t start = it->second, length = it->first;
        uint64_t aligned = (start + alignment - 1) & ~(alignment - 1);
        if (aligned + size > start + length) continue;
        b.free_by_size.erase(it);
        b.free_ranges.erase(start);
        // The padding before and the rest after go back as free ranges of their own.
        if (aligned > start) add_free(b, start, aligned - start);
        uint64_t end = aligned + size;
        if (end < start + length) add_free(b, end, start + length - end);
        out.memory = b.native.memory;
        out.offset = aligned;
        out.size = size;
        out.mapped = b.native.mapped ? static_cast<uint8_t*>(b.native.mapped) + aligned : nullptr;
        out.group = b.group;
        out.block = b.id;
        out.range_start = aligned;
        out.range_size = size;
        out.dedicated = b.dedicated;
        ++b.live;
        b.used += size;
        return true;
    }
    return false;
}

Result<Block*> new_block(MemoryAllocator& a, uint32_t group, uint64_t size, bool dedicated) {
    auto native = a.source.allocate(group, size);
    if (!native) return forward_error(native.error());
    auto b = std::make_unique<Block>();
    b->id = a.next_block_id++;
    b->group = group;
    b->size = size;
    b->native = *native;
    b->dedicated = dedicated;
    add_free(*b, 0, size);
    Block* raw = b.get();
    a.blocks.emplace(raw->id, std::move(b));
    return raw;
}

}  // namespace

Result<SubAllocation> memory_allocate(MemoryAllocator& a, uint32_t group, uint64_t size, uint64_t alignment) {
    if (alignment == 0) alignment = 1;
    if (alignment & (alignment - 1)) return make_error(fmt::format("GPU memory: alignment {} is not a power of two", alignment));
    if (size == 0) size = 1;
    std::lock_guard lock(a.mutex);
    SubAllocation out;
    if (size > a.dedicated_above || size > a.block_size) {
        auto b = new_block(a, group, size, true);
        if (!b) return forward_error(b.error());
        take_from(**b, size, 1, out);  // a fresh block starts at offset 0, aligned for anything
        return out;
    }
    // Best fit across the group's blocks: the one whose fitting range is smallest.
    Block* best = nullptr;
    uint64_t best_size = UINT64_MAX;
    for (auto& [id, b] : a.blocks) {
        if (b->group != group || b->dedicated) continue;
        for (auto it = b->free_by_size.lower_bound(size); it != b->free_by_size.end(); ++it) {
            uint64_t aligned = (it->second + alignment - 1) & ~(alignment - 1);
            if (aligned + size > it->second + it->first) continue;
            if (it->first < best_size) {
                best = b.get();
                best_size = it->first;
            }
            break;
        }
    }
    if (!best) {
        auto b = new_block(a, group, a.block_size, false);
        if (!b) return forward_error(b.error());
        best = *b;
    }
    take_from(*best, size, alignment, out);
    return out;
}

void memory_free(MemoryAllocator& a, const SubAllocation& s) {
    if (!s) return;
    std::lock_guard lock(a.mutex);
    auto it = a.blocks.find(s.block);
    if (it == a.blocks.end()) return;
    Block& b = *it->second;
    add_free(b, s.range_start, s.range_size);
    --b.live;
    b.used -= s.size;
    if (b.live != 0) return;
    if (!b.dedicated) {
        uint32_t empty = 0;
        for (auto& [id, other] : a.blocks)
            if (other->group == b.group && !other->dedicated && other->live == 0) ++empty;
        if (empty <= a.spare_blocks) return;
    }
    a.source.release(b.group, b.native);
    a.blocks.erase(it);
}

void memory_release_spare(MemoryAllocator& a) {
    std::lock_guard lock(a.mutex);
    for (auto it = a.blocks.begin(); it != a.blocks.end();) {
        if (it->second->live == 0) {
            a.source.release(it->second->group, it->second->native);
            it = a.blocks.erase(it);
        } else {
            ++it;
        }
    }
}

uint64_t memory_give_back_free_pages(MemoryAllocator& a) {
    std::lock_guard lock(a.mutex);
    uint64_t bytes = 0;
    for (auto& [id, b] : a.blocks) {
        if (!b->native.mapped) continue;
        // A free range is one no submission still uses: ranges go back only once theirs finished.
        for (const auto& [offset, size] : b->free_ranges) {
            give_back_pages(static_cast<uint8_t*>(b->native.mapped) + offset, size);
            bytes += size;
        }
    }
    return bytes;
}

MemoryAllocatorStats memory_allocator_stats(MemoryAllocator& a) {
    std::lock_guard lock(a.mutex);
    MemoryAllocatorStats s;
    for (auto& [id, b] : a.blocks) {
        (b->dedicated ? s.dedicated : s.blocks)++;
        s.block_bytes += b->size;
        s.used_bytes += b->used;
        s.allocations += b->live;
    }
    return s;
}

void memory_release_all(MemoryAllocator& a) {
    std::lock_guard lock(a.mutex);
    for (auto& [id, b] : a.blocks) a.source.release(b->group, b->native);
    a.blocks.clear();
}

void defer_until(DeferredQueue& q, uint64_t serial, std::function<void()> work) {
    q.items.emplace_back(serial, std::move(work));
}

void run_completed(DeferredQueue& q, uint64_t completed) {
    // By index: the work may defer more (the vector can grow under it).
    while (q.head < q.items.size() && q.items[q.head].first <= completed) {
        auto work = std::move(q.items[q.head].second);
        q.items[q.head].second = nullptr;
        ++q.head;
        work();
    }
    if (q.head == q.items.size()) {
        q.items.clear();
        q.head = 0;
    } else if (q.head >= 64 && q.head * 2 >= q.items.size()) {
        q.items.erase(q.items.begin(), q.items.begin() + static_cast<std::ptrdiff_t>(q.head));
        q.head = 0;
    }
}

}  // namespace zo::gpu
