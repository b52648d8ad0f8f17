#include "platform/file_system.h"

#include "platform/os_error.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace zo {
namespace {


FileKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Directory;
    if (S_ISLNK(mode)) return FileKind::Symlink;
    return FileKind::Other;
}

FileStatus status_from(const struct stat& st) {
    FileStatus out;
    out.kind = kind_of(st.st_mode);
    out.size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
    if (st.st_mtim.tv_sec >= 0) {
        out.mtime_unix_ns = static_cast<unsigned __int128>(st.st_mtim.tv_sec) * 1'000'000'000u +
                            static_cast<unsigned __int128>(st.st_mtim.tv_nsec);
    }
    return out;
}

}  // namespace

Result<FileStatus> file_status_nofollow(const std::filesystem::path& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return os_error(errno);
    return status_from(st);
}

Result<FileStatus> file_status_of(const ReadOnlyFile& file) {
    struct stat st{};
    if (::fstat(file.fd, &st) != 0) return os_error(errno);
    return status_from(st);
}

Result<size_t> read_file_some(const ReadOnlyFile& file, std::span<uint8_t> out) {
    for (;;) {
        const ssize_t n = ::read(file.fd, out.data(), out.size());
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) return os_error(errno);
    }
}

Status rename_path(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return os_error(errno);
    return {};
}

Status remove_file(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0) return os_error(errno);
    return {};
}

Status remove_empty_directory(const std::filesystem::path& path) {
    if (::rmdir(path.c_str()) != 0) return os_error(errno);
    return {};
}

Status create_directories(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) return make_error(ec.message(), ec.value());
    return {};
}

Status create_directory(const std::filesystem::path& path) {
    if (::mkdir(path.c_str(), 0777) != 0) return os_error(errno);
    return {};
}

Result<std::vector<DirectoryEntry>> list_directory(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return os_error(errno);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int err = errno;
        ::close(fd);
        return os_error(err);
    }
    std::vector<DirectoryEntry> out;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) break;
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        DirectoryEntry entry;
        entry.name = e->d_name;
        switch (e->d_type) {
            case DT_REG: entry.kind = FileKind::Regular; break;
            case DT_DIR: entry.kind = FileKind::Directory; break;
            case DT_LNK: entry.kind = FileKind::Symlink; break;
            case DT_UNKNOWN: {
                // Some file systems do not fill in the type: ask for it.
                struct stat st{};
                entry.kind = ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? kind_of(st.st_mode) : FileKind::Other;
                break;
            }
            default: entry.kind = FileKind::Other;
        }
        out.push_back(std::move(entry));
    }
    const int err = errno;
    ::closedir(dir);
    if (err != 0) return os_error(err);
    return out;
}

Status append_to_file(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return os_error(errno);
    size_t done = 0;
    int err = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) return os_error(err);
    return {};
}

WritableFile& WritableFile::operator=(WritableFile&& other) noexcept {
    if (this != &other) {
        close_file(*this);
        fd = other.fd;
        other.fd = -1;
    }
    return *this;
}

WritableFile::~WritableFile() { close_file(*this); }

void close_file(WritableFile& file) {
    if (file.fd >= 0) ::close(file.fd);
    file.fd = -1;
}

Result<WritableFile> create_file_replacing(const std::filesystem::path& path) {
    constexpr int kFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    for (int attempt = 0;; ++attempt) {
        int fd;
        do {
            fd = ::open(path.c_str(), kFlags, 0644);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) return WritableFile(fd);
        if (errno != EEXIST || attempt > 0) return os_error(errno);
        // unlink removes a planted link itself, never what it points to.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return os_error(errno);
    }
}

Status set_file_length(const WritableFile& file, uint64_t length) {
    if (length > static_cast<uint64_t>(INT64_MAX)) return os_error(EFBIG);
    int rc;
    do {
        rc = ::ftruncate(file.fd, static_cast<off_t>(length));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return os_error(errno);
    return {};
}

Result<size_t> write_file_at(const WritableFile& file, std::span<const uint8_t> bytes, uint64_t offset) {
    if (offset > static_cast<uint64_t>(INT64_MAX)) return os_error(EFBIG);
    for (;;) {
        const ssize_t n = ::pwrite(file.fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) return os_error(errno);
    }
}

}  // namespace zo
