#include "platform/memory_hints.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

// Older C library headers lack the request; the kernel (5.14 and later) knows it by number.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace zo {
namespace {

// The whole pages inside [data, data + bytes), or an empty range.
struct PageRange {
    uintptr_t first = 0;
    uintptr_t last = 0;
};
PageRange whole_pages(void* data, size_t bytes) {
    static const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    if (data == nullptr || bytes == 0 || page == 0) return {};
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const PageRange r{(begin + page - 1) / page * page, (begin + bytes) / page * page};
    return r.last > r.first ? r : PageRange{};
}

}  // namespace

// Failure of any request (an old kernel, memory short) only means the pages fault in one by one
// later, as without the hint.

void advise_large_pages(void* data, size_t bytes) {
    const PageRange r = whole_pages(data, bytes);
    if (r.last > r.first) (void)::madvise(reinterpret_cast<void*>(r.first), r.last - r.first, MADV_HUGEPAGE);
}

void* allocate_zeroed_pages(size_t bytes) {
    if (bytes == 0) return nullptr;
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void free_zeroed_pages(void* data, size_t bytes) {
    if (data) (void)::munmap(data, bytes);
}

void give_back_pages(void* data, size_t bytes) {
    const PageRange r = whole_pages(data, bytes);
    if (r.last > r.first) (void)::madvise(reinterpret_cast<void*>(r.first), r.last - r.first, MADV_DONTNEED);
}

void prefault_for_writing(void* data, size_t bytes) {
    const PageRange r = whole_pages(data, bytes);
    if (r.last <= r.first) return;
    // Large pages where the kernel can: on a virtual machine each small page's first write also
    // costs the host a fault.
    (void)::madvise(reinterpret_cast<void*>(r.first), r.last - r.first, MADV_HUGEPAGE);
    (void)::madvise(reinterpret_cast<void*>(r.first), r.last - r.first, MADV_POPULATE_WRITE);
}

}  // namespace zo
