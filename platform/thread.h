// Threads started with a name and a stack size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace zo {

struct ThreadHandle {
    struct Impl;
    std::unique_ptr<Impl> impl;

    ThreadHandle();
    ThreadHandle(ThreadHandle&&) noexcept;
    ThreadHandle& operator=(ThreadHandle&&) noexcept;
    ~ThreadHandle();  // detaches a thread that was neither joined nor detached
};

// Starts `body` on a new thread named `name` (truncated to the OS limit, 15 bytes on Linux).
// stack_size 0 keeps the default.
Result<ThreadHandle> spawn_named_thread(std::string name, std::size_t stack_size,
                                        std::function<void()> body);
void join_thread(ThreadHandle& handle);
void detach_thread(ThreadHandle& handle);

// The name the OS accepts: at most 15 bytes, cut at a UTF-8 character boundary.
std::string os_thread_name(std::string_view name);

// Name of the calling thread as the OS reports it (empty where unsupported).
std::string current_thread_name();

// How many processors the calling thread may run on: the CPU set (affinity mask) it inherits from
// the process, which a launcher or a container can hold below the machine's count. None where the
// OS cannot say.
std::optional<unsigned> usable_processor_count();
// The hardware threads the system reports, held to the processors the process may run on: six
// workers on the two cores a process was given only take turns. None when neither is known.
std::optional<unsigned> available_hardware_threads();

// Puts the calling thread below normal priority, so background work (pipeline compiles) leaves
// the cores to the thread that draws. Cannot be undone on every system: only for threads that
// end with their work.
Status lower_current_thread_priority();
// The same and, on Linux, the idle scheduling class: the thread runs only on time no other thread
// wants, and threads it starts inherit the class. For work nothing waits on while it runs (it can
// starve on a machine kept busy by others); elsewhere as the call above.
Status move_current_thread_to_idle_class();
// Whether the calling thread is in the idle scheduling class; none where the OS has no such class.
std::optional<bool> current_thread_runs_idle();
// The threads doing one piece of background work below normal priority, which whoever comes to
// wait for that work can lift back to normal priority: on a core kept busy by others an idle-class
// thread gets almost no time, and a stop that waits for its driver call in flight would wait as long.
class BackgroundThreadGroup {
public:
    // The calling thread is a member for the scope of this object (none: a null group); threads it
    // starts for the same work join through current_background_group().
    class Membership {
    public:
        explicit Membership(BackgroundThreadGroup* group);
        ~Membership();
        Membership(const Membership&) = delete;
        Membership& operator=(const Membership&) = delete;

    private:
        BackgroundThreadGroup* group_;
        BackgroundThreadGroup* outer_;  // the thread's group before this one
        std::uintptr_t self_ = 0;       // the OS's reference to the thread
    };

    BackgroundThreadGroup() = default;
    BackgroundThreadGroup(const BackgroundThreadGroup&) = delete;
    BackgroundThreadGroup& operator=(const BackgroundThreadGroup&) = delete;

    // Puts every member out of the idle class and at the caller's priority where it runs lower; a
    // thread that joins later is lifted as it joins (a refusal then is logged). Every member is
    // tried; the first refusal is returned (Linux lets only a privileged user, or one whose
    // RLIMIT_NICE allows it, leave the idle class or raise a priority).
    Status lift_to_callers_priority();

private:
    std::mutex mutex_;
    std::vector<std::uintptr_t> members_;
    std::optional<int> lifted_to_;  // the priority of the lift, once there was one
};

// The group the calling thread is a member of; none outside every group.
BackgroundThreadGroup* current_background_group();

// How far below the top the calling thread is scheduled: higher is lower priority (the nice value
// on Linux, the negated priority level on Windows); none where the OS cannot say.
std::optional<int> current_thread_priority();

}  // namespace zo
