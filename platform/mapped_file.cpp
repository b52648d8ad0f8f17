#include "platform/mapped_file.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zo {
namespace {
std::string errno_text(int err) { return std::generic_category().message(err); }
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
    if (file.fd >= 0) ::close(file.fd);
    file.fd = -1;
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        if (data) ::munmap(const_cast<uint8_t*>(data), static_cast<size_t>(size));
        data = other.data;
        size = other.size;
        other.data = nullptr;
        other.size = 0;
    }
    return *this;
}

MappedFile::~MappedFile() {
    if (data) ::munmap(const_cast<uint8_t*>(data), static_cast<size_t>(size));
}

Result<ReadOnlyFile> open_read_only_file(const std::filesystem::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return make_error(errno_text(errno));
    return ReadOnlyFile(fd);
}

Result<MappedFile> map_whole_file(const ReadOnlyFile& file) {
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return make_error(errno_text(errno));
    if (S_ISDIR(st.st_mode)) return make_error(errno_text(EISDIR));
    MappedFile mapped;
    if (st.st_size <= 0) return mapped;  // mmap refuses length 0; an empty view needs no map
    void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, file.fd, 0);
    if (p == MAP_FAILED) return make_error(errno_text(errno));
    mapped.data = static_cast<const uint8_t*>(p);
    mapped.size = static_cast<uint64_t>(st.st_size);
    return mapped;
}

}  // namespace zo
