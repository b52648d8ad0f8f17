#include "platform/memory_hints.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

// Older C library headers lack the request; the kernel (5.14 and later) knows it by number.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace zo {

void prefault_for_writing(void* data, size_t bytes) {
    static const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    if (data == nullptr || bytes == 0 || page == 0) return;
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + page - 1) / page * page;
    const uintptr_t last = (begin + bytes) / page * page;
    if (last <= first) return;
    // Large pages where the kernel can: on a virtual machine each small page's first write also
    // costs the host a fault. Failure of either request (an old kernel, memory short) only means
    // the pages fault in one by one later.
    (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

}  // namespace zo
