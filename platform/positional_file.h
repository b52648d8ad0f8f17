// Files written at explicit offsets (positional writes), so no file position is shared between
// writers and no seek is needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/result.h"

namespace zo {

// An open, writable file handle; closed when the object goes away. Move-only.
struct PositionalFile {
    int fd = -1;
    PositionalFile() = default;
    explicit PositionalFile(int handle) : fd(handle) {}
    PositionalFile(PositionalFile&& other) noexcept : fd(other.fd) { other.fd = -1; }
    PositionalFile& operator=(PositionalFile&& other) noexcept;
    PositionalFile(const PositionalFile&) = delete;
    PositionalFile& operator=(const PositionalFile&) = delete;
    ~PositionalFile();
};

// Creates a new, empty file for positional writes: exclusively (fails when anything stands at
// `path`) and never through a link. The error is the operating system's text.
Result<PositionalFile> create_positional_file(const std::filesystem::path& path);

// One positional write of `bytes` at `offset`: the count the system accepted (which may be less
// than asked, or 0), or the operating system's error. Interrupted writes are resumed.
Result<size_t> positional_write(const PositionalFile& file, std::span<const uint8_t> bytes, uint64_t offset);

// Closes the handle now.
void close_positional_file(PositionalFile& file);

}  // namespace zo
