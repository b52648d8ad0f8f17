// Writing into a file that exists already, flushing a file to the disk, and the free space of the
// file system that holds a folder.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/file_system.h"
#include "platform/result.h"

namespace zo {

// Opens an existing regular file for writing only: never creates or truncates it, never follows a
// link at the final component, and refuses anything that is not a regular file without blocking
// on it (a FIFO). Several handles may write into one file at once at their own offsets.
Result<WritableFile> open_existing_for_writing(const std::filesystem::path& path);

// Asks the system to write the file's buffers to the disk (fsync).
Status sync_file_to_disk(const WritableFile& file);
// Starts writing the range's buffers to the disk without waiting for it; a later
// sync_file_to_disk then has less to wait for.
Status start_file_writeback(const WritableFile& file, uint64_t offset, uint64_t length);

// Adds the execute rights to whoever may read the file (a downloaded program must be runnable).
Status set_file_executable(const std::filesystem::path& path);

// The absolute path with every link and "." or ".." resolved; fails when the path does not exist.
Result<std::filesystem::path> canonical_path(const std::filesystem::path& path);

// Bytes an unprivileged user may still write on the file system holding `path`.
Result<uint64_t> free_disk_bytes(const std::filesystem::path& path);

}  // namespace zo
