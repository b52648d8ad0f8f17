// Download workers: 4 MiB stripes of large files fetched in parallel with range requests and
// written in place into one preallocated part file (the last stripe to finish checks and places
// the file), and whole files streamed to disk while they are hashed.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/result.h"
#include "render_engine/app/auto_updater/file_verification.h"
#include "render_engine/app/auto_updater/fs_ops.h"
#include "render_engine/app/auto_updater/http_client.h"
#include "render_engine/app/auto_updater/sync_engine.h"
#include "vfs_pack/blake3_hash.h"

namespace zo {

inline constexpr uint64_t kStripeBytes = 4'194'304;
inline constexpr size_t kMaxDownloadWorkers = 6;
inline constexpr size_t kWholeFileWriteBufferBytes = 524'288;
inline constexpr int kDownloadAttempts = 4;
inline constexpr std::string_view kPartSuffix = ".update_part";
inline constexpr std::string_view kCancelledText = "cancelled by user";

// A striped file hashed in file order while its stripes land, so the last stripe to finish only
// hashes what is left. Bytes between stripes (a pack delta's reused spans) are in the part file
// before any stripe starts. Everything but `landed` is under `lock`.
struct StripeHashing {
    uint64_t size = 0;
    std::vector<uint64_t> offsets;  // the stripes' first bytes, ascending
    std::vector<uint64_t> ends;
    std::unique_ptr<std::atomic<bool>[]> landed;
    std::mutex lock;
    Blake3Hasher hasher = blake3_new();
    uint64_t hashed = 0;  // the file's first `hashed` bytes are in `hasher`
    size_t next = 0;      // the first stripe not hashed yet
    std::optional<ReadOnlyFile> reader;  // read in order, so its position is `hashed`
    std::vector<uint8_t> buffer;
    bool broken = false;  // a read failed: the whole file is hashed again at the end
};

// Shared by all stripes of one file.
struct FileJob {
    std::filesystem::path part_path;  // already created at the file's full length
    std::filesystem::path target_path;
    size_t task_index = 0;
    std::atomic<uint64_t> remaining{0};
    std::atomic<bool> failed{false};
    StripeHashing hashing;  // unused (no stripes listed) when the file is hashed whole at the end
};

// A stripe (`file` set) or a whole file (`file` null, `task_index`).
struct DownloadJob {
    std::shared_ptr<FileJob> file;
    uint64_t offset = 0;
    uint64_t length = 0;
    size_t task_index = 0;
    size_t stripe = 0;  // its place in the file's StripeHashing lists
};

// Lists the stripes of `file` among `jobs` for hashing in order; call once every stripe of the
// file is queued, before the workers start.
void begin_stripe_hashing(FileJob& file, uint64_t size, std::vector<DownloadJob>& jobs);
// Marks a stripe's bytes final in the part file and, unless another worker is hashing the file,
// hashes as far as the landed bytes reach.
void note_stripe_landed(FileJob& file, const DownloadJob& job);
// The whole part file's digest once every stripe has landed: what in-order hashing has not
// covered is hashed now (all of it when the stripes were not listed or a read failed).
Result<HashedFile> finish_stripe_hashing(FileJob& file);

// One handle to a part file, written from several threads at their own offsets.
struct SharedPartWriter {
    std::shared_mutex lock;
    std::optional<WritableFile> file;
};
Result<std::unique_ptr<SharedPartWriter>> open_shared_part_writer(const std::filesystem::path& part_path);
Status shared_part_write(SharedPartWriter& writer, std::span<const uint8_t> bytes, uint64_t offset);
// Starts writing the writer's range to the disk (failure ignored) and closes the handle.
void close_shared_part_writer(SharedPartWriter& writer, uint64_t offset, uint64_t length);
// Flushes a finished part file to the disk before it is checked and placed (failure ignored).
void flush_part_file(const std::filesystem::path& part_path);

// What every worker shares during one download phase.
struct DownloadShared {
    const UpdateSyncOptions& options;
    uint16_t primary_port = 0;
    BootProgress& progress;
    std::atomic<bool> abort{false};
    std::atomic<size_t> next_job{0};
    const std::vector<DownloadJob>& jobs;
    const std::vector<UpdateTask>& tasks;
    std::atomic<uint64_t>& downloaded_bytes;
    DownloadProgress& download_progress;
    PlacementContext& placement;
    std::mutex failed_mutex{};
    std::vector<size_t> failed_tasks{};
};

void download_worker(DownloadShared& shared);

// "<target>.update_part".
std::filesystem::path part_path_for(const std::filesystem::path& target);
// The install folder joined with a normalised manifest path.
std::filesystem::path install_path_for(const std::filesystem::path& root, std::string_view path);

// An endpoint for the run's downloads: cut short by `stop`, under the options' minimum-progress rule.
UpdateEndpoint new_download_endpoint(const UpdateSyncOptions& options, uint16_t port, StopCheck stop);
TransferPace download_pace(const UpdateSyncOptions& options);

// The second port tried: the alternate when the primary is not it, else the configured port
// unless that is the alternate too.
std::optional<uint16_t> alternate_slot_port(const UpdateSyncOptions& options, uint16_t primary_port);

// One attempt at a whole file: request, checks, streaming into `part_path` through a 512 KiB
// buffer while hashing, and the digest check. `added` counts the bytes this attempt added to
// `downloaded_bytes` (the caller takes them back on failure).
Status fetch_whole_file_attempt(UpdateEndpoint& endpoint, const UpdateTask& task,
                                const std::filesystem::path& part_path, BootProgress& progress,
                                std::atomic<uint64_t>& downloaded_bytes, DownloadProgress& download_progress,
                                uint64_t& added);

}  // namespace zo
