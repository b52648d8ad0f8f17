#include "platform/file_io.h"

#include "platform/os_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zo {
namespace {

#if defined(_WIN32)
constexpr int kNoFollow = 0;
constexpr int kNonBlock = 0;
int sys_open(const std::filesystem::path& p, int flags, int mode) {
    return _wopen(p.c_str(), flags | _O_BINARY | _O_NOINHERIT, mode & (_S_IREAD | _S_IWRITE));
}
int sys_close(int fd) { return _close(fd); }
long sys_read(int fd, void* data, size_t n) { return _read(fd, data, static_cast<unsigned>(std::min<size_t>(n, 1u << 30))); }
long sys_write(int fd, const void* data, size_t n) { return _write(fd, data, static_cast<unsigned>(std::min<size_t>(n, 1u << 30))); }
int sys_fsync(int fd) { return _commit(fd); }
// 1 for a regular file (with its size), 0 for anything else, -1 when the query fails.
int sys_regular_size(int fd, uint64_t& size) {
    struct _stat64 st {};
    if (_fstat64(fd, &st) != 0) return -1;
    size = static_cast<uint64_t>(st.st_size);
    return (st.st_mode & _S_IFMT) == _S_IFREG ? 1 : 0;
}
int sys_unlink(const std::filesystem::path& p) { return _wunlink(p.c_str()); }
void sys_chmod(int, uint32_t) {}
uint32_t default_mode() { return 0666; }
#else
constexpr int kNoFollow = O_NOFOLLOW;
constexpr int kNonBlock = O_NONBLOCK;
int sys_open(const std::filesystem::path& p, int flags, int mode) {
    int fd;
    do {
        fd = ::open(p.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}
int sys_close(int fd) { return ::close(fd); }
long sys_read(int fd, void* data, size_t n) { return ::read(fd, data, n); }
long sys_write(int fd, const void* data, size_t n) { return ::write(fd, data, n); }
int sys_fsync(int fd) { return ::fsync(fd); }
int sys_regular_size(int fd, uint64_t& size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    size = static_cast<uint64_t>(st.st_size);
    return S_ISREG(st.st_mode) ? 1 : 0;
}
int sys_unlink(const std::filesystem::path& p) { return ::unlink(p.c_str()); }
void sys_chmod(int fd, uint32_t mode) { (void)::fchmod(fd, static_cast<mode_t>(mode)); }

// The mode open() would give a new file with 0666: the umask, read without changing it (setting
// it to read it back would race with files other threads create meanwhile).
uint32_t default_mode() {
    static const uint32_t mode = [] {
        uint32_t mask = 022;
        if (auto status = read_file_text("/proc/self/status", 1u << 20)) {
            const auto at = status->find("\nUmask:");
            unsigned value = 0;
            if (at != std::string::npos && std::sscanf(status->c_str() + at + 7, " %o", &value) == 1) mask = value & 0777;
        }
        return 0666u & ~mask;
    }();
    return mode;
}
#endif

Status write_fd_all(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        long n = sys_write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return make_error(errno_text(errno));
        }
        done += static_cast<size_t>(n);
    }
    if (sys_fsync(fd) != 0) return make_error(errno_text(errno));
    return {};
}

Status close_after_write(int fd, Status written) {
    if (sys_close(fd) != 0 && written) return make_error(errno_text(errno));
    return written;
}

Status write_with_flags(const std::filesystem::path& path, std::span<const uint8_t> bytes, int flags,
                        std::optional<uint32_t> mode) {
    int fd = sys_open(path, flags, static_cast<int>(mode.value_or(0666)));
    if (fd < 0) return make_error(errno_text(errno));
    // open() applies the umask; an explicit mode is meant exactly (e.g. 0600 for secrets).
    if (mode) sys_chmod(fd, *mode);
    return close_after_write(fd, write_fd_all(fd, bytes));
}

std::span<const uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        close_file(*this);
        fd = other.fd;
        other.fd = -1;
    }
    return *this;
}

ReadOnlyFile::~ReadOnlyFile() { close_file(*this); }

void close_file(ReadOnlyFile& file) {
    if (file.fd >= 0) sys_close(file.fd);
    file.fd = -1;
}

Result<ReadOnlyFile> open_read_only_file(const std::filesystem::path& path) {
    const int fd = sys_open(path, O_RDONLY | kNonBlock, 0);
    if (fd < 0) return make_error(errno_text(errno));
    ReadOnlyFile file(fd);
    uint64_t size = 0;
    const int regular = sys_regular_size(fd, size);
    if (regular < 0) return make_error(errno_text(errno));
    if (regular == 0) return make_error("not a regular file: " + path.string());
    return file;
}

Result<std::vector<uint8_t>> read_file_bytes(const std::filesystem::path& path, uint64_t max_bytes) {
    auto file = open_read_only_file(path);
    if (!file) return forward_error(std::move(file.error()));
    uint64_t size = 0;
    if (sys_regular_size(file->fd, size) < 0) return make_error(errno_text(errno));
    const std::string too_large = "file is larger than " + std::to_string(max_bytes) + " bytes";
    if (size > max_bytes) return make_error(too_large);
    // The size is only a hint (files under /proc report 0, a file may grow while it is read):
    // read to the end, but never more than one byte past the cap.
    const uint64_t limit = max_bytes == UINT64_MAX ? max_bytes : max_bytes + 1;
    std::vector<uint8_t> bytes;
    size_t done = 0;
    try {
        bytes.resize(static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(size + 1, 4096), limit)));
        for (;;) {
            if (done == bytes.size()) {
                if (done >= limit) break;
                bytes.resize(static_cast<size_t>(std::min<uint64_t>(uint64_t{done} * 2, limit)));
            }
            const long n = sys_read(file->fd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                return make_error(errno_text(errno));
            }
            if (n == 0) break;
            done += static_cast<size_t>(n);
        }
    } catch (const std::bad_alloc&) {
        return make_error("out of memory reading " + path.string());
    }
    if (done > max_bytes) return make_error(too_large);
    bytes.resize(done);
    return bytes;
}

Result<std::string> read_file_text(const std::filesystem::path& path, uint64_t max_bytes) {
    auto bytes = read_file_bytes(path, max_bytes);
    if (!bytes) return std::unexpected(bytes.error());
    return std::string(bytes->begin(), bytes->end());
}

Status write_temp_file(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                       std::optional<uint32_t> mode) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | kNoFollow;
    int fd = sys_open(path, kFlags, 0600);
    if (fd < 0 && errno == EEXIST) {
        // A stale temporary or a planted link: unlinking removes the name only.
        if (sys_unlink(path) == 0) {
            fd = sys_open(path, kFlags, 0600);
        } else {
            errno = EEXIST;
        }
    }
    if (fd < 0) return make_error(errno_text(errno));
    auto written = write_fd_all(fd, bytes);
    if (written) sys_chmod(fd, mode.value_or(default_mode()));
    written = close_after_write(fd, std::move(written));
    // This call made the file: a half-written one goes again.
    if (!written) (void)sys_unlink(path);
    return written;
}

Status write_file_atomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         const AtomicWriteOptions& options) {
    std::filesystem::path tmp = path;
    tmp += options.temp_suffix;
    if (auto written = write_temp_file(tmp, bytes, options.mode); !written) return written;
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
        return make_error(ec.message());
    }
    return {};
}

Status write_file_atomic(const std::filesystem::path& path, std::string_view text,
                         const AtomicWriteOptions& options) {
    return write_file_atomic(path, as_bytes(text), options);
}

Status write_file_in_place(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                           std::optional<uint32_t> mode, bool follow_links) {
    return write_with_flags(path, bytes, O_WRONLY | O_CREAT | O_TRUNC | (follow_links ? 0 : kNoFollow), mode);
}

Status create_file_exclusive(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                             std::optional<uint32_t> mode) {
    return write_with_flags(path, bytes, O_WRONLY | O_CREAT | O_EXCL | kNoFollow, mode);
}

uint32_t current_process_id() {
#if defined(_WIN32)
    return static_cast<uint32_t>(_getpid());
#else
    return static_cast<uint32_t>(::getpid());
#endif
}

}  // namespace zo
