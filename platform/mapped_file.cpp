#include "platform/mapped_file.h"

#include "platform/os_error.h"

#include <cerrno>
#include <system_error>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zo {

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

Result<MappedFile> map_whole_file(const ReadOnlyFile& file) {
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return make_error(errno_text(errno));
    if (!S_ISREG(st.st_mode)) return make_error(errno_text(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
    MappedFile mapped;
    if (st.st_size <= 0) return mapped;  // mmap refuses length 0; an empty view needs no map
    void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, file.fd, 0);
    if (p == MAP_FAILED) return make_error(errno_text(errno));
    mapped.data = static_cast<const uint8_t*>(p);
    mapped.size = static_cast<uint64_t>(st.st_size);
    return mapped;
}

}  // namespace zo
