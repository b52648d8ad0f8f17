// The replaced global operator new behind allocation_counter.h. Kept in its own file: the
// replacement must not be visible to the code that calls it.
#include "tests/support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace zo::test {
std::atomic<bool> g_count_allocations{false};
thread_local bool t_count_allocations = false;
std::atomic<size_t> g_allocations{0};
}  // namespace zo::test

namespace {

std::atomic<uint64_t> g_total{0};

void* counted_malloc(std::size_t n) noexcept {
    g_total.fetch_add(1, std::memory_order_relaxed);
    if (zo::test::t_count_allocations || zo::test::g_count_allocations.load(std::memory_order_relaxed))
        zo::test::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}

}  // namespace

namespace zo::test {
uint64_t total_allocations() { return g_total.load(std::memory_order_relaxed); }
}  // namespace zo::test

// Every plain form is replaced, the nothrow ones too (std::stable_sort's buffer comes from them):
// a form left to the runtime would be freed by the replaced delete below, a mismatch a sanitizer
// reports. The aligned forms stay the runtime's, new and delete alike.
void* operator new(std::size_t n) {
    if (void* p = counted_malloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = counted_malloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted_malloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted_malloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
