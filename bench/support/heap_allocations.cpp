// The benchmarks count with the tests' replaced operator new, linked into the same object library.
#include "bench/support/heap_allocations.h"

#include "tests/support/allocation_counter.h"

namespace zo::bench {
uint64_t heap_allocations() { return test::total_allocations(); }
}  // namespace zo::bench
