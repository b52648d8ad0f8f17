// Counting the heap allocations of a block of code. A program that uses it links
// zo_test_allocation_counter, which replaces the global operator new for the whole program.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace zo::test {

// While set, the allocations of every thread are counted in g_allocations.
extern std::atomic<bool> g_count_allocations;
// While set on a thread, that thread's allocations are counted too: for code measured while other
// threads (a mixer, a device) keep allocating.
extern thread_local bool t_count_allocations;
extern std::atomic<size_t> g_allocations;

// Every plain, array and nothrow operator new of every thread since the program started.
uint64_t total_allocations();

}  // namespace zo::test
