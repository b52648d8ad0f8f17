#include "platform/single_instance.h"
#include "platform/windows_text.h"

#include <algorithm>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "platform/clock.h"

namespace zo {

Result<std::filesystem::path> single_instance_lock_path(std::string_view name, const EnvLookup& env) {
    std::string base(name);
    if (auto slash = base.find_last_of("\\/"); slash != std::string::npos) base = base.substr(slash + 1);
    for (char& c : base) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) c = '_';
    }
    if (base.empty() || base == "." || base == "..") return make_error("Invalid lock name");
    base += ".lock";

    const auto runtime = env("XDG_RUNTIME_DIR");
    // Only an absolute runtime folder is trusted; a relative one would depend on the current folder.
    if (runtime && !runtime->empty() && std::filesystem::path(*runtime).is_absolute()) {
        return std::filesystem::path(*runtime) / base;
    }
    const auto home = env("HOME");
    if (!home || home->empty()) return make_error("Neither XDG_RUNTIME_DIR nor HOME is set");
    return std::filesystem::path(*home) / ".vardozo" / base;
}

#if defined(_WIN32)

Result<SingleInstanceMutex> create_single_instance_mutex(std::string_view name, const EnvLookup&) {
    HANDLE h = CreateMutexW(nullptr, FALSE, widen(name).c_str());
    if (!h) return make_error("CreateMutexW failed with error " + std::to_string(GetLastError()));
    SingleInstanceMutex m;
    m.handle = h;
    return m;
}

bool wait_single_instance_mutex(SingleInstanceMutex& mutex, uint32_t timeout_ms) {
    if (!mutex.handle) return false;
    const DWORD r = WaitForSingleObject(static_cast<HANDLE>(mutex.handle), timeout_ms);
    mutex.owned = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    return mutex.owned;
}

void release_single_instance_mutex(SingleInstanceMutex& mutex) {
    if (mutex.handle && mutex.owned) ReleaseMutex(static_cast<HANDLE>(mutex.handle));
    close_single_instance_mutex(mutex);
}

void close_single_instance_mutex(SingleInstanceMutex& mutex) {
    if (mutex.handle) CloseHandle(static_cast<HANDLE>(mutex.handle));
    mutex.handle = nullptr;
    mutex.owned = false;
}

#else

Result<SingleInstanceMutex> create_single_instance_mutex(std::string_view name, const EnvLookup& env) {
    auto path = single_instance_lock_path(name, env);
    if (!path) return forward_error(path.error());
    const auto dir = path->parent_path();
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return make_error("Cannot create lock folder " + dir.string() + ": " + std::strerror(errno));
    }
    // O_NOFOLLOW: a link planted at the lock's name must not redirect where we create files.
    const int fd = ::open(path->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return make_error("Cannot open lock file " + path->string() + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(fd);
        return make_error("Lock file " + path->string() + " is not a regular file of this user");
    }
    SingleInstanceMutex m;
    m.fd = fd;
    return m;
}

bool wait_single_instance_mutex(SingleInstanceMutex& mutex, uint32_t timeout_ms) {
    if (mutex.fd < 0) return false;
    const uint64_t deadline = monotonic_now_ns() + uint64_t{timeout_ms} * 1'000'000ull;
    for (;;) {
        if (::flock(mutex.fd, LOCK_EX | LOCK_NB) == 0) {
            mutex.owned = true;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        const uint64_t now = monotonic_now_ns();
        if (now >= deadline) return false;
        // flock has no timed wait; a short poll keeps the wait within a few ms of its limit.
        sleep_until_monotonic_ns(std::min<uint64_t>(deadline, now + 5'000'000ull));
    }
}

void release_single_instance_mutex(SingleInstanceMutex& mutex) {
    if (mutex.fd >= 0 && mutex.owned) ::flock(mutex.fd, LOCK_UN);
    close_single_instance_mutex(mutex);
}

void close_single_instance_mutex(SingleInstanceMutex& mutex) {
    if (mutex.fd >= 0) ::close(mutex.fd);
    mutex.fd = -1;
    mutex.owned = false;
}

#endif

}  // namespace zo
