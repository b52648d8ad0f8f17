// Replaces the global operator new for the render_engine test program so that a test can count the
// heap allocations of a block of code. Kept in its own file: the replacement must not be visible
// to the code that calls it.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace zo::test {
std::atomic<bool> g_count_allocations{false};
std::atomic<size_t> g_allocations{0};
}  // namespace zo::test

namespace {
void* counted_malloc(std::size_t n) noexcept {
    if (zo::test::g_count_allocations.load(std::memory_order_relaxed))
        zo::test::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
}  // namespace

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
