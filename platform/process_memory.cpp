#include "platform/process_memory.h"

#include <cstdio>

#include <malloc.h>
#include <unistd.h>

namespace zo {

ProcessMemory process_memory() {
    ProcessMemory m;
    // statm: total and resident size in pages.
    if (std::FILE* f = std::fopen("/proc/self/statm", "re")) {
        unsigned long long size = 0, resident = 0;
        if (std::fscanf(f, "%llu %llu", &size, &resident) == 2)
            m.resident = resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
        std::fclose(f);
    }
    const struct mallinfo2 info = ::mallinfo2();
    m.heap_in_use = info.uordblks + info.hblkhd;
    return m;
}

void return_free_heap_memory() { (void)::malloc_trim(0); }

}  // namespace zo
