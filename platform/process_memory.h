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

}  // namespace zo
