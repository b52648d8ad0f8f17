// The process's own memory as the OS counts it: what is resident, and what the C library's heap
// has handed out. On a software GPU the device's memory is heap memory too.
#pragma once

#include <cstdint>

namespace zo {

struct ProcessMemory {
    uint64_t resident = 0;     // bytes of the process in RAM (0 when the OS does not say)
    uint64_t heap_in_use = 0;  // bytes allocated from the heap, large mapped blocks included
};
ProcessMemory process_memory();

// Hands the heap's free memory back to the OS, in every thread's arena: the pages of freed blocks
// stop counting as resident. For the end of a burst that freed much (a pipeline build's compiler
// state); it costs a walk over the heap, so not for every frame.
void return_free_heap_memory();

}  // namespace zo
