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

void* operator new(std::size_t n) {
    if (zo::test::g_count_allocations.load(std::memory_order_relaxed))
        zo::test::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
