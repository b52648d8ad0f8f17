#include "platform/positional_file.h"

#include "platform/os_error.h"

#include <cerrno>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace zo {

PositionalFile& PositionalFile::operator=(PositionalFile&& other) noexcept {
    if (this != &other) {
        close_positional_file(*this);
        fd = other.fd;
        other.fd = -1;
    }
    return *this;
}

PositionalFile::~PositionalFile() { close_positional_file(*this); }

void close_positional_file(PositionalFile& file) {
    if (file.fd >= 0) ::close(file.fd);
    file.fd = -1;
}

Result<PositionalFile> create_positional_file(const std::filesystem::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return make_error(errno_text(errno));
    return PositionalFile(fd);
}

Result<size_t> positional_write(const PositionalFile& file, std::span<const uint8_t> bytes, uint64_t offset) {
    if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return make_error(errno_text(EFBIG));
    for (;;) {
        const ssize_t n = ::pwrite(file.fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) return make_error(errno_text(errno));
    }
}

}  // namespace zo
