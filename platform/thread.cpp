#include "platform/thread.h"

#include <pthread.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cerrno>
#endif

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#if !defined(_WIN32)
#include "platform/fault.h"
#endif

namespace zo {

struct ThreadHandle::Impl {
    pthread_t thread{};
    bool joinable = false;
};

ThreadHandle::ThreadHandle() = default;
ThreadHandle::ThreadHandle(ThreadHandle&&) noexcept = default;
ThreadHandle& ThreadHandle::operator=(ThreadHandle&& o) noexcept {
    if (this != &o) {
        detach_thread(*this);
        impl = std::move(o.impl);
    }
    return *this;
}
ThreadHandle::~ThreadHandle() { detach_thread(*this); }

namespace {
struct StartPackage {
    std::string name;
    std::function<void()> body;
};

void* thread_main(void* arg) {
    std::unique_ptr<StartPackage> start(static_cast<StartPackage*>(arg));
#if defined(__linux__)
    pthread_setname_np(pthread_self(), start->name.c_str());
#endif
#if !defined(_WIN32)
    // A fault from a stack overflow on this thread can still be reported.
    const SignalStack signal_stack = make_signal_stack();
#endif
    start->body();
    return nullptr;
}
}  // namespace

std::string os_thread_name(std::string_view name) {
    constexpr size_t kMax = 15;
    if (name.size() <= kMax) return std::string(name);
    size_t cut = kMax;
    // Do not split a UTF-8 sequence: back up over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return std::string(name.substr(0, cut));
}

Result<ThreadHandle> spawn_named_thread(std::string name, std::size_t stack_size,
                                        std::function<void()> body) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stack_size > 0) {
        if (int err = pthread_attr_setstacksize(&attr, stack_size); err != 0) {
            pthread_attr_destroy(&attr);
            return make_error("invalid thread stack size: " + std::generic_category().message(err));
        }
    }
    auto start = std::make_unique<StartPackage>(StartPackage{os_thread_name(name), std::move(body)});
    ThreadHandle handle;
    handle.impl = std::make_unique<ThreadHandle::Impl>();
    int err = pthread_create(&handle.impl->thread, &attr, thread_main, start.get());
    pthread_attr_destroy(&attr);
    if (err != 0) {
        return make_error("failed to spawn thread " + name + ": " + std::generic_category().message(err));
    }
    start.release();  // the thread owns it now
    handle.impl->joinable = true;
    return handle;
}

void join_thread(ThreadHandle& handle) {
    if (handle.impl && handle.impl->joinable) {
        pthread_join(handle.impl->thread, nullptr);
        handle.impl->joinable = false;
    }
}

void detach_thread(ThreadHandle& handle) {
    if (handle.impl && handle.impl->joinable) {
        pthread_detach(handle.impl->thread);
        handle.impl->joinable = false;
    }
}

std::string current_thread_name() {
#if defined(__linux__)
    char buf[32] = {};
    if (pthread_getname_np(pthread_self(), buf, sizeof buf) == 0) return buf;
#endif
    return {};
}

std::optional<unsigned> available_hardware_threads() {
    const unsigned machine = std::thread::hardware_concurrency();  // 0 when the system cannot say
    const std::optional<unsigned> usable = usable_processor_count();
    if (machine == 0) return usable;
    return usable ? std::min(machine, *usable) : machine;
}

#if defined(_WIN32)
std::optional<unsigned> usable_processor_count() {
    DWORD_PTR process_mask = 0, system_mask = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) || process_mask == 0)
        return std::nullopt;
    unsigned n = 0;
    for (; process_mask != 0; process_mask &= process_mask - 1) ++n;
    return n;
}

Status lower_current_thread_priority() {
    if (!SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL))
        return make_error("cannot lower the thread's priority: error " + std::to_string(GetLastError()));
    return {};
}

std::optional<int> current_thread_priority() {
    const int p = GetThreadPriority(GetCurrentThread());
    if (p == THREAD_PRIORITY_ERROR_RETURN) return std::nullopt;
    return -p;
}

#else
namespace {
// Nice steps below the caller's: enough that the drawing thread wins a shared core.
constexpr int kBackgroundNiceSteps = 5;
}  // namespace

std::optional<unsigned> usable_processor_count() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    // Fails only past CPU_SETSIZE (1024) processors; the caller then keeps the machine's count.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return std::nullopt;
    const int n = CPU_COUNT(&set);
    if (n <= 0) return std::nullopt;
    return static_cast<unsigned>(n);
#else
    return std::nullopt;
#endif
}

// On Linux a thread id names one thread for setpriority, and each thread has its own nice value.
Status lower_current_thread_priority() {
    const auto tid = static_cast<id_t>(gettid());
    errno = 0;
    const int nice_now = getpriority(PRIO_PROCESS, tid);
    if (nice_now == -1 && errno != 0)
        return make_error("cannot read the thread's priority: " + std::generic_category().message(errno));
    if (setpriority(PRIO_PROCESS, tid, std::min(nice_now + kBackgroundNiceSteps, 19)) != 0)
        return make_error("cannot lower the thread's priority: " + std::generic_category().message(errno));
    return {};
}

std::optional<int> current_thread_priority() {
    errno = 0;
    const int nice_now = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    if (nice_now == -1 && errno != 0) return std::nullopt;
    return nice_now;
}

#endif

}  // namespace zo
