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
#include "platform/log.h"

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

Status move_current_thread_to_idle_class() { return lower_current_thread_priority(); }

std::optional<bool> current_thread_runs_idle() { return std::nullopt; }

namespace {
// A handle that may change the thread's priority; 0 when the system gave none.
std::uintptr_t current_thread_ref() {
    HANDLE h = OpenThread(THREAD_SET_INFORMATION | THREAD_QUERY_INFORMATION, FALSE, GetCurrentThreadId());
    return reinterpret_cast<std::uintptr_t>(h);
}

void release_thread_ref(std::uintptr_t ref) {
    if (ref != 0) CloseHandle(reinterpret_cast<HANDLE>(ref));
}

Result<int> callers_priority_level() {
    const int level = GetThreadPriority(GetCurrentThread());
    if (level == THREAD_PRIORITY_ERROR_RETURN)
        return make_error("cannot read the thread's priority: error " + std::to_string(GetLastError()));
    return level;
}

Status lift_thread(std::uintptr_t ref, int level) {
    if (ref == 0) return make_error("a background thread gave no handle to raise its priority by");
    const HANDLE h = reinterpret_cast<HANDLE>(ref);
    const int now = GetThreadPriority(h);
    if (now == THREAD_PRIORITY_ERROR_RETURN)
        return make_error("cannot read a background thread's priority: error " + std::to_string(GetLastError()));
    if (now < level && !SetThreadPriority(h, level))
        return make_error("cannot raise a background thread's priority: error " + std::to_string(GetLastError()));
    return {};
}
}  // namespace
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

Status move_current_thread_to_idle_class() {
    if (auto lowered = lower_current_thread_priority(); !lowered) return lowered;
#if defined(__linux__)
    // The balancer spreads nice-0 threads over cores that run only idle-class ones; niced threads
    // count as load, and two cores could end with the drawing and rasteriser threads on one.
    const sched_param param{};
    if (sched_setscheduler(0, SCHED_IDLE, &param) != 0)
        return make_error("cannot move the thread to the idle class: " + std::generic_category().message(errno));
#endif
    return {};
}

std::optional<bool> current_thread_runs_idle() {
#if defined(__linux__)
    const int policy = sched_getscheduler(0);
    if (policy == -1) return std::nullopt;
    return policy == SCHED_IDLE;
#else
    return std::nullopt;
#endif
}

std::optional<int> current_thread_priority() {
    errno = 0;
    const int nice_now = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    if (nice_now == -1 && errno != 0) return std::nullopt;
    return nice_now;
}

namespace {
// A thread id: it names the thread for the scheduler calls until the thread ends, and members
// leave their group before they end, so a lift never reaches a thread that took a dead one's id.
std::uintptr_t current_thread_ref() { return static_cast<std::uintptr_t>(gettid()); }

void release_thread_ref(std::uintptr_t) {}

Result<int> callers_priority_level() {
    errno = 0;
    const int nice_now = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    if (nice_now == -1 && errno != 0)
        return make_error("cannot read the thread's priority: " + std::generic_category().message(errno));
    return nice_now;
}

Status lift_thread(std::uintptr_t ref, int nice) {
    const auto tid = static_cast<pid_t>(ref);
#if defined(__linux__)
    const int policy = sched_getscheduler(tid);
    if (policy == -1)
        return make_error("cannot read a background thread's class: " + std::generic_category().message(errno));
    const sched_param param{};
    if (policy == SCHED_IDLE && sched_setscheduler(tid, SCHED_OTHER, &param) != 0)
        return make_error("cannot move a background thread out of the idle class: " +
                          std::generic_category().message(errno));
#endif
    errno = 0;
    const int nice_now = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (nice_now == -1 && errno != 0)
        return make_error("cannot read a background thread's priority: " + std::generic_category().message(errno));
    if (nice_now > nice && setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) != 0)
        return make_error("cannot raise a background thread's priority: " + std::generic_category().message(errno));
    return {};
}
}  // namespace
#endif

namespace {
thread_local BackgroundThreadGroup* t_background_group = nullptr;
}  // namespace

BackgroundThreadGroup::Membership::Membership(BackgroundThreadGroup* group)
    : group_(group), outer_(t_background_group) {
    if (!group_) return;
    self_ = current_thread_ref();
    Status lifted;
    {
        std::lock_guard lock(group_->mutex_);
        group_->members_.push_back(self_);
        if (group_->lifted_to_) lifted = lift_thread(self_, *group_->lifted_to_);
    }
    if (!lifted) log_line("Thread", "a background thread keeps its low priority: " + error_text(lifted.error()));
    t_background_group = group_;
}

BackgroundThreadGroup::Membership::~Membership() {
    if (!group_) return;
    {
        // Under the lock: a lift in progress is done with this thread before it may end.
        std::lock_guard lock(group_->mutex_);
        auto& m = group_->members_;
        m.erase(std::find(m.begin(), m.end(), self_));
    }
    release_thread_ref(self_);
    t_background_group = outer_;
}

Status BackgroundThreadGroup::lift_to_callers_priority() {
    const Result<int> level = callers_priority_level();
    if (!level) return forward_error(level.error());
    std::lock_guard lock(mutex_);
    Status first;
    lifted_to_ = *level;
    for (const std::uintptr_t member : members_)
        if (Status lifted = lift_thread(member, *level); !lifted && first) first = std::move(lifted);
    return first;
}

BackgroundThreadGroup* current_background_group() { return t_background_group; }

}  // namespace zo
