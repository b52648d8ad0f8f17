// Checking installed files against the manifest: the verification pool's worker, BLAKE3 file
// hashing, the download progress line and the size formatter the updater's texts share.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/result.h"
#include "render_engine/app/auto_updater/sync_engine.h"
#include "render_engine/app/auto_updater/update_manifest.h"
#include "render_engine/assets/boot_progress.h"

namespace zo {

// Files smaller than this are always read: their modification time is too cheap to trust.
inline constexpr uint64_t kDigestCacheMinSize = 65536;
inline constexpr uint64_t kHashMapThreshold = 1u << 20;
inline constexpr size_t kHashReadChunk = 256u << 10;

// Lower-cased normalised path -> the digest taken at that size and modification time.
using DigestCache = std::unordered_map<std::string, CachedFileHash>;

struct NeedsDownloadFlag {
    std::mutex mutex{};
    bool value = false;
};

// What the sync engine shares with every verification worker.
struct VerifyShared {
    BootProgress& progress;
    std::atomic<uint64_t> next_index{0};
    const std::vector<SyncEntry>& entries;
    std::filesystem::path root{};
    const DigestCache& cache;
    std::atomic<uint64_t> hashed_count{0};
    std::vector<NeedsDownloadFlag> needs_download{};  // one per entry
    uint64_t total = 1;                             // number of entries, at least 1
    std::atomic<uint64_t> finished_count{0};
};

// Claims entries until none is left or the quit flag is set; marks those that need a download.
void verify_worker(VerifyShared& shared);

struct HashedFile {
    uint64_t bytes = 0;
    std::string blake3;  // 64 lower-case hex digits
};
// Files of 1 MiB and more are hashed from a read-only mapping, smaller ones (and any that cannot
// be mapped) through a 256 KiB buffer.
Result<HashedFile> hash_file_blake3(const std::filesystem::path& path);

// The download phase's progress context.
struct DownloadProgress {
    uint64_t started = 0;  // monotonic ns
    std::atomic<uint64_t> last_report_ms{0};
    std::mutex speed_mutex{};
    uint64_t sample_time = 0;  // monotonic ns
    uint64_t sample_bytes = 0;
    double bytes_per_second = 0;
    std::atomic<uint64_t> files_placed{0};
    uint64_t file_count = 0;
    uint64_t total_bytes = 1;
    std::string version{};
    BootProgress& progress;
    std::function<uint64_t()> monotonic_ns = monotonic_now_ns;
};

// Starts the context now (started and the first speed sample), for `file_count` files of
// `total_bytes` (at least 1) of client version `version`.
void start_download_progress(DownloadProgress& context, uint64_t file_count, uint64_t total_bytes, std::string version);

// At most one report per 120 ms across all callers unless forced: the download line and bar
// (160 to 920) of stage 5.
void report_download_progress(DownloadProgress& context, uint64_t downloaded, bool force);

// "1024 KB", "1.0 MB", "1.00 GB".
std::string format_byte_size(uint64_t bytes);

}  // namespace zo
