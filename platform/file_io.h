// Whole-file reads and crash-safe writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/result.h"

namespace zo {

// Reads a whole file; fails when it is larger than max_bytes.
Result<std::vector<uint8_t>> read_file_bytes(const std::filesystem::path& path,
                                             uint64_t max_bytes = UINT64_MAX);
Result<std::string> read_file_text(const std::filesystem::path& path, uint64_t max_bytes = UINT64_MAX);

struct AtomicWriteOptions {
    std::optional<uint32_t> mode;  // permission bits for the new file (POSIX); none keeps the default
    std::string temp_suffix = ".tmp";
};

// Writes to "<path><temp_suffix>" beside the target, flushes, fsyncs and renames it over the
// target. On failure the temporary file is removed and the target is untouched.
Status write_file_atomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         const AtomicWriteOptions& options = {});
Status write_file_atomic(const std::filesystem::path& path, std::string_view text,
                         const AtomicWriteOptions& options = {});

// Plain write (create or truncate), flushed and synced.
Status write_file_in_place(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                           std::optional<uint32_t> mode = std::nullopt);

// Creates a new file exclusively without following a link at the final component; fails if
// anything already stands there.
Status create_file_exclusive(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                             std::optional<uint32_t> mode = std::nullopt);

// Current process id (for probe names and the like).
uint32_t current_process_id();

}  // namespace zo
