// Threads started with a name and a stack size.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
// How far below the top the calling thread is scheduled: higher is lower priority (the nice value
// on Linux, the negated priority level on Windows); none where the OS cannot say.
std::optional<int> current_thread_priority();

}  // namespace zo
