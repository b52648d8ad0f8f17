#include "platform/file_storage.h"

#include "platform/os_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace zo {

Result<WritableFile> open_existing_for_writing(const std::filesystem::path& path) {
    int fd;
    do {
        // Non-blocking only for the open: a FIFO without a reader would otherwise hang here.
        fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return os_error(errno);
    WritableFile file(fd);
    struct stat st{};
    if (::fstat(fd, &st) != 0) return os_error(errno);
    if (!S_ISREG(st.st_mode)) return make_error(path.string() + " is not a regular file", EINVAL);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return os_error(errno);
    return file;
}

Status sync_file_to_disk(const WritableFile& file) {
    int rc;
    do {
        rc = ::fsync(file.fd);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return os_error(errno);
    return {};
}

Status start_file_writeback(const WritableFile& file, uint64_t offset, uint64_t length) {
    if (offset > static_cast<uint64_t>(INT64_MAX) || length > static_cast<uint64_t>(INT64_MAX)) {
        return make_error("range past the largest file offset", EINVAL);
    }
    if (::sync_file_range(file.fd, static_cast<off64_t>(offset), static_cast<off64_t>(length),
                          SYNC_FILE_RANGE_WRITE) != 0) {
        return os_error(errno);
    }
    return {};
}

Status set_file_executable(const std::filesystem::path& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return os_error(errno);
    if (!S_ISREG(st.st_mode)) return make_error(path.string() + " is not a regular file", EINVAL);
    mode_t mode = st.st_mode & 07777;
    if (mode & S_IRUSR) mode |= S_IXUSR;
    if (mode & S_IRGRP) mode |= S_IXGRP;
    if (mode & S_IROTH) mode |= S_IXOTH;
    if (::chmod(path.c_str(), mode) != 0) return os_error(errno);
    return {};
}

Result<std::filesystem::path> canonical_path(const std::filesystem::path& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return os_error(errno);
    std::filesystem::path out(resolved);
    std::free(resolved);
    return out;
}

Result<uint64_t> free_disk_bytes(const std::filesystem::path& path) {
    struct statvfs st{};
    if (::statvfs(path.c_str(), &st) != 0) return os_error(errno);
    const unsigned __int128 bytes = static_cast<unsigned __int128>(st.f_bavail) * st.f_frsize;
    return bytes > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(bytes);
}

}  // namespace zo
