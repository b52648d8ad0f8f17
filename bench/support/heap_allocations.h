// The program's heap allocations so far, for benchmarks that promise a loop allocates nothing.
// A benchmark that reads it links zo_bench_heap_allocations, which replaces operator new.
#pragma once

#include <cstdint>

namespace zo::bench {

// Every plain, array and nothrow operator new of every thread since the program started.
uint64_t heap_allocations();

}  // namespace zo::bench
