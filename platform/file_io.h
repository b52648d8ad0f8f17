// Whole-file reads through the one opener for reading, and crash-safe writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/result.h"

namespace zo {

// An open file handle, closed when the object goes away.
struct ReadOnlyFile {
    int fd = -1;
    ReadOnlyFile() = default;
    explicit ReadOnlyFile(int handle) : fd(handle) {}
    ReadOnlyFile(ReadOnlyFile&& other) noexcept : fd(other.fd) { other.fd = -1; }
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();
};

// The one way to open a file for reading. Opens without blocking (a FIFO with no writer would
// otherwise hang the caller) and refuses anything that is not a regular file: a FIFO, a folder,
// a device. A failed open gives the operating system's text; a refusal names the path.
Result<ReadOnlyFile> open_read_only_file(const std::filesystem::path& path);

// Closes the handle now.
void close_file(ReadOnlyFile& file);

// Reads a whole file; fails when it is larger than max_bytes.
Result<std::vector<uint8_t>> read_file_bytes(const std::filesystem::path& path,
                                             uint64_t max_bytes = UINT64_MAX);
Result<std::string> read_file_text(const std::filesystem::path& path, uint64_t max_bytes = UINT64_MAX);

struct AtomicWriteOptions {
    std::optional<uint32_t> mode;  // permission bits of the result (POSIX); none gives 0666 less the umask
    std::string temp_suffix = ".tmp";
};

// Writes to "<path><temp_suffix>" beside the target (created as by write_temp_file), flushes,
// fsyncs and renames it over the target; the rename replaces a link at `path` itself, never what
// it points to. On failure the temporary file is removed and the target is untouched.
Status write_file_atomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         const AtomicWriteOptions& options = {});
Status write_file_atomic(const std::filesystem::path& path, std::string_view text,
                         const AtomicWriteOptions& options = {});

// The temporary file of an atomic write: created exclusively, never through a link, owner-only
// while it is written. Whatever already stands at the name (a stale file or a planted link) is
// unlinked, which removes a link and never its target, and the create is tried once more.
// `mode` is applied once the bytes are written (none gives 0666 less the umask).
Status write_temp_file(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                       std::optional<uint32_t> mode = std::nullopt);

// Plain write (create or truncate), flushed and synced. With follow_links false a link at the
// final component is refused instead of written through.
Status write_file_in_place(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                           std::optional<uint32_t> mode = std::nullopt, bool follow_links = true);

// Creates a new file exclusively without following a link at the final component; fails if
// anything already stands there.
Status create_file_exclusive(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                             std::optional<uint32_t> mode = std::nullopt);

// Current process id (for probe names and the like).
uint32_t current_process_id();

}  // namespace zo
