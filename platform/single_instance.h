// A per-user, cross-process single-instance lock with the semantics of a named mutex: created
// unowned, acquired by waiting, and left "abandoned" (free) by a process that ends while holding it.
// Windows: a named kernel mutex. Linux: an advisory lock on a 0600 file in the user's runtime
// folder, which the kernel drops when the holder dies.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/environment.h"
#include "platform/result.h"

namespace zo {

struct SingleInstanceMutex {
    void* handle = nullptr;  // Windows HANDLE
    int fd = -1;             // Linux lock file descriptor
    bool owned = false;
};

// Where the lock file for `name` lives on Linux: $XDG_RUNTIME_DIR, else ~/.vardozo (created 0700).
// The name's namespace prefix ("Local\") is dropped; other path characters are replaced.
Result<std::filesystem::path> single_instance_lock_path(std::string_view name, const EnvLookup& env);

// Creates (or opens) the mutex without taking it.
Result<SingleInstanceMutex> create_single_instance_mutex(std::string_view name,
                                                         const EnvLookup& env = system_env_lookup());

// Waits up to timeout_ms for ownership. True when acquired (an abandoned mutex counts as acquired).
bool wait_single_instance_mutex(SingleInstanceMutex& mutex, uint32_t timeout_ms);

// Releases ownership (if held) and closes the handle.
void release_single_instance_mutex(SingleInstanceMutex& mutex);

// Closes the handle without releasing (for a mutex that was never acquired).
void close_single_instance_mutex(SingleInstanceMutex& mutex);

}  // namespace zo
