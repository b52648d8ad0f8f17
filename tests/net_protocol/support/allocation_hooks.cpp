// The net_protocol test program's allocation hooks: its operator new and delete, the allocation
// probe and the freed-memory watch (wire_test_util.h). A support file, so every program built
// from these tests has them.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <thread>

#include "net_protocol/wire/wire_test_util.h"

// Allocation probe: the test program's operator new counts what it hands out while armed.
namespace {
thread_local bool g_probe_armed = false;
thread_local size_t g_probe_bytes = 0;
thread_local size_t g_probe_largest = 0;
thread_local size_t g_probe_first = 0;

void* counted_alloc(size_t n) {
    if (g_probe_armed) {
        if (g_probe_bytes == 0) g_probe_first = n;
        g_probe_bytes += n;
        if (n > g_probe_largest) g_probe_largest = n;
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

// Freed-memory watch: while armed, every block freed on a thread other than the arming one is
// searched for the marker before it goes back to the allocator.
std::atomic<bool> g_watch_armed{false};
std::atomic<int> g_watch_hits{0};
std::thread::id g_watch_owner;
char g_watch_marker[64];
size_t g_watch_marker_size = 0;

void watched_free(void* p) noexcept {
    if (p && g_watch_armed.load(std::memory_order_acquire) && std::this_thread::get_id() != g_watch_owner) {
        if (memmem(p, malloc_usable_size(p), g_watch_marker, g_watch_marker_size)) g_watch_hits.fetch_add(1);
    }
    std::free(p);
}
}  // namespace

void* operator new(size_t n) { return counted_alloc(n); }
void* operator new[](size_t n) { return counted_alloc(n); }
void operator delete(void* p) noexcept { watched_free(p); }
void operator delete[](void* p) noexcept { watched_free(p); }
void operator delete(void* p, size_t) noexcept { watched_free(p); }
void operator delete[](void* p, size_t) noexcept { watched_free(p); }

namespace zo::test {
AllocProbe::AllocProbe() {
    g_probe_bytes = 0;
    g_probe_largest = 0;
    g_probe_first = 0;
    g_probe_armed = true;
}
AllocProbe::~AllocProbe() { g_probe_armed = false; }
size_t AllocProbe::bytes() const { return g_probe_bytes; }
size_t AllocProbe::largest() const { return g_probe_largest; }
size_t AllocProbe::first() const { return g_probe_first; }

FreedMemoryWatch::FreedMemoryWatch(std::string_view marker) {
    g_watch_marker_size = std::min(marker.size(), sizeof g_watch_marker);
    std::memcpy(g_watch_marker, marker.data(), g_watch_marker_size);
    g_watch_owner = std::this_thread::get_id();
    g_watch_hits.store(0);
    g_watch_armed.store(true, std::memory_order_release);
}
FreedMemoryWatch::~FreedMemoryWatch() { g_watch_armed.store(false); }
int FreedMemoryWatch::hits() const { return g_watch_hits.load(); }
}  // namespace zo::test
