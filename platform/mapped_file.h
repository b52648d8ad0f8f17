// Read-only memory maps of whole files. An empty file is never mapped: it gives an empty view.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/file_io.h"
#include "platform/result.h"

namespace zo {

// A read-only view of a whole file; unmapped when the object goes away. Move-only.
// A file truncated in place while mapped raises SIGBUS on access: replace files by rename.
struct MappedFile {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept : data(other.data), size(other.size) {
        other.data = nullptr;
        other.size = 0;
    }
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();
    std::span<const uint8_t> bytes() const { return {data, static_cast<size_t>(size)}; }
};

// Queries the size of a file opened with open_read_only_file and maps all of it read-only; the
// error is the operating system's text. The handle may be closed afterwards; the map stays valid.
Result<MappedFile> map_whole_file(const ReadOnlyFile& file);

}  // namespace zo
