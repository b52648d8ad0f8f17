// File-system steps of the updater: metadata of an entry itself (never of a link's target),
// renames that replace their target, deletions, folder listings, and part files written by
// absolute offset. Errors carry the system's text and errno as their code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/mapped_file.h"
#include "platform/result.h"

namespace zo {

enum class FileKind : uint8_t { Regular, Directory, Symlink, Other };

struct FileStatus {
    FileKind kind = FileKind::Other;
    uint64_t size = 0;
    // Last modification in nanoseconds since 1970-01-01 UTC; 0 when earlier than that.
    unsigned __int128 mtime_unix_ns = 0;
};

// lstat: a symbolic link is reported as a link. A missing entry is an error with code ENOENT.
Result<FileStatus> file_status_nofollow(const std::filesystem::path& path);
// fstat of an open file.
Result<FileStatus> file_status_of(const ReadOnlyFile& file);
// One read at the file's position: the byte count, 0 at the end; interrupted reads are resumed.
Result<size_t> read_file_some(const ReadOnlyFile& file, std::span<uint8_t> out);

// rename(2): replaces a file standing at `to` in one step.
Status rename_path(const std::filesystem::path& from, const std::filesystem::path& to);
// unlink(2): removes a file or a link itself (never the link's target); fails on a folder.
Status remove_file(const std::filesystem::path& path);
// rmdir(2): removes an empty folder.
Status remove_empty_directory(const std::filesystem::path& path);
// Creates the folder and its missing parents.
Status create_directories(const std::filesystem::path& path);
// mkdir(2): creates one folder whose parent exists; an entry already standing there (a link
// included, never followed) is an error with code EEXIST.
Status create_directory(const std::filesystem::path& path);

struct DirectoryEntry {
    std::string name;
    FileKind kind = FileKind::Other;  // of the entry itself, links not followed
};
// The entries of a folder except "." and "..", in the system's order.
Result<std::vector<DirectoryEntry>> list_directory(const std::filesystem::path& path);

// Appends the bytes to the file, creating it when missing (one write; a log line stays whole).
Status append_to_file(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// An open file handle for writing, closed when the object goes away.
struct WritableFile {
    int fd = -1;
    WritableFile() = default;
    explicit WritableFile(int handle) : fd(handle) {}
    WritableFile(WritableFile&& other) noexcept : fd(other.fd) { other.fd = -1; }
    WritableFile& operator=(WritableFile&& other) noexcept;
    WritableFile(const WritableFile&) = delete;
    WritableFile& operator=(const WritableFile&) = delete;
    ~WritableFile();
};
void close_file(WritableFile& file);

// Creates a new empty file for reading and writing, exclusively and never through a link at the
// final component. An entry already standing there (a stale file or a planted link) is unlinked
// and the creation tried once more.
Result<WritableFile> create_file_replacing(const std::filesystem::path& path);
// Sets the file's length (new bytes read as zero).
Status set_file_length(const WritableFile& file, uint64_t length);
// One positional write that leaves the file position alone: the byte count taken.
Result<size_t> write_file_at(const WritableFile& file, std::span<const uint8_t> bytes, uint64_t offset);

}  // namespace zo
