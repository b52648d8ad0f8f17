#include "platform/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <fcntl.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zo {
namespace {

std::string errno_text(int err) { return std::generic_category().message(err); }

#if defined(_WIN32)
constexpr int kNoFollow = 0;
constexpr int kBinary = _O_BINARY;
int sys_open(const std::filesystem::path& p, int flags, int mode) {
    return _wopen(p.c_str(), flags | kBinary, mode);
}
int sys_close(int fd) { return _close(fd); }
long sys_write(int fd, const void* data, size_t n) { return _write(fd, data, static_cast<unsigned>(n)); }
int sys_fsync(int fd) { return _commit(fd); }
#else
constexpr int kNoFollow = O_NOFOLLOW;
int sys_open(const std::filesystem::path& p, int flags, int mode) {
    return ::open(p.c_str(), flags | O_CLOEXEC, mode);
}
int sys_close(int fd) { return ::close(fd); }
long sys_write(int fd, const void* data, size_t n) { return ::write(fd, data, n); }
int sys_fsync(int fd) { return ::fsync(fd); }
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

Status write_with_flags(const std::filesystem::path& path, std::span<const uint8_t> bytes, int flags,
                        std::optional<uint32_t> mode) {
    int fd = sys_open(path, flags, static_cast<int>(mode.value_or(0666)));
    if (fd < 0) return make_error(errno_text(errno));
#if !defined(_WIN32)
    // open() applies the umask; an explicit mode is meant exactly (e.g. 0600 for secrets).
    if (mode) ::fchmod(fd, static_cast<mode_t>(*mode));
#endif
    auto written = write_fd_all(fd, bytes);
    if (sys_close(fd) != 0 && written) return make_error(errno_text(errno));
    return written;
}

std::span<const uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

Result<std::vector<uint8_t>> read_file_bytes(const std::filesystem::path& path, uint64_t max_bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return make_error(errno_text(errno ? errno : ENOENT));
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    if (end < 0) return make_error("cannot determine file size");
    if (static_cast<uint64_t>(end) > max_bytes) {
        return make_error("file is larger than " + std::to_string(max_bytes) + " bytes");
    }
    in.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(static_cast<size_t>(end));
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), end)) {
        return make_error("short read");
    }
    return bytes;
}

Result<std::string> read_file_text(const std::filesystem::path& path, uint64_t max_bytes) {
    auto bytes = read_file_bytes(path, max_bytes);
    if (!bytes) return std::unexpected(bytes.error());
    return std::string(bytes->begin(), bytes->end());
}

Status write_file_atomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         const AtomicWriteOptions& options) {
    std::filesystem::path tmp = path;
    tmp += options.temp_suffix;
    auto written = write_with_flags(tmp, bytes, O_WRONLY | O_CREAT | O_TRUNC | kNoFollow, options.mode);
    if (!written) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        return written;
    }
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
                           std::optional<uint32_t> mode) {
    return write_with_flags(path, bytes, O_WRONLY | O_CREAT | O_TRUNC, mode);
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
