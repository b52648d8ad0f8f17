#include "render_engine/app/auto_updater/file_verification.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/ascii.h"
#include "platform/file_system.h"
#include "platform/mapped_file.h"
#include "platform/numeric.h"
#include "vfs_pack/blake3_hash.h"

namespace zo {
namespace {

constexpr uint8_t kVerifyStage = 4;
constexpr uint8_t kDownloadStage = 5;
constexpr uint64_t kReportIntervalMs = 120;
constexpr uint64_t kSpeedSampleNs = 250'000'000;

// True when the file on disk matches the entry, reading it only when the cache cannot vouch.
bool entry_matches(VerifyShared& shared, const SyncEntry& entry) {
    const std::filesystem::path full = shared.root / entry.path;
    // lstat: a link, folder or device where a file belongs is marked, never followed.
    const auto status = file_status_nofollow(full);
    if (!status || status->kind != FileKind::Regular || status->size != entry.size) return false;

    const unsigned __int128 mtime = status->mtime_unix_ns;
    const std::string key = to_ascii_lower(entry.path);
    // version.json decides what the launcher shows, so a stale cache must never vouch for it.
    if (entry.size >= kDigestCacheMinSize && mtime != 0 && key != "version.json") {
        const auto it = shared.cache.find(key);
        if (it != shared.cache.end() && it->second.size == entry.size && it->second.mtimeUnixNs == mtime &&
            ascii_iequals(it->second.blake3, entry.blake3)) {
            return true;
        }
    }
    shared.hashed_count.fetch_add(1);
    // A file that cannot be read is simply downloaded again: the error text is not needed.
    const auto hashed = hash_file_blake3(full);
    return hashed && hashed->bytes == entry.size && ascii_iequals(hashed->blake3, entry.blake3);
}

void report_verify_progress(VerifyShared& shared) {
    const uint64_t done = shared.finished_count.fetch_add(1) + 1;
    const uint64_t total = std::max<uint64_t>(shared.total, 1);
    const auto value = static_cast<uint32_t>(std::min<uint64_t>(25 + done * 125 / total, 150));
    if (done % 4 == 0 || done == total) {
        set_boot_progress(shared.progress, kVerifyStage, value,
                          fmt::format("Checking game files: {} of {} verified (comparing with the server, nothing "
                                      "is downloaded yet)",
                                      done, total));
    } else {
        set_boot_stage(shared.progress, kVerifyStage, value);
    }
}

std::string time_left_text(uint64_t seconds) {
    if (seconds < 3600) return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
    return fmt::format("{}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

}  // namespace

void verify_worker(VerifyShared& shared) {
    for (;;) {
        if (shared.progress.shutdown_requested.load() != 0) return;
        const uint64_t index = shared.next_index.fetch_add(1);
        if (index >= shared.entries.size()) return;
        if (!entry_matches(shared, shared.entries[index])) {
            NeedsDownloadFlag& flag = shared.needs_download[index];
            std::lock_guard lock(flag.mutex);
            flag.value = true;
        }
        report_verify_progress(shared);
    }
}

Result<HashedFile> hash_file_blake3(const std::filesystem::path& path) {
    auto file = open_read_only_file(path);
    if (!file) return make_error(fmt::format("open {}: {}", path.string(), file.error().message));
    Blake3Hasher hasher = blake3_new();
    const auto status = file_status_of(*file);
    if (status && status->kind == FileKind::Regular && status->size >= kHashMapThreshold) {
        // A file that cannot be mapped is still hashed below, by reading.
        if (auto mapped = map_whole_file(*file)) {
            blake3_update(hasher, mapped->bytes());
            return HashedFile{mapped->size, blake3_hex(blake3_finalize(hasher))};
        }
    }
    std::vector<uint8_t> buffer(kHashReadChunk);
    uint64_t total = 0;
    for (;;) {
        auto n = read_file_some(*file, buffer);
        if (!n) return make_error(fmt::format("read {}: {}", path.string(), n.error().message));
        if (*n == 0) break;
        blake3_update(hasher, std::span<const uint8_t>(buffer).first(*n));
        total += *n;
    }
    return HashedFile{total, blake3_hex(blake3_finalize(hasher))};
}

void start_download_progress(DownloadProgress& context, uint64_t file_count, uint64_t total_bytes, std::string version) {
    context.started = context.monotonic_ns();
    context.sample_time = context.started;
    context.file_count = file_count;
    context.total_bytes = std::max<uint64_t>(total_bytes, 1);
    context.version = std::move(version);
}

void report_download_progress(DownloadProgress& context, uint64_t downloaded, bool force) {
    const uint64_t now = context.monotonic_ns();
    const uint64_t elapsed_ms = now > context.started ? (now - context.started) / 1'000'000 : 0;
    if (!force) {
        // Check and store are two steps: two threads may both report inside one interval.
        const uint64_t last = context.last_report_ms.load();
        const uint64_t since = elapsed_ms > last ? elapsed_ms - last : 0;
        if (since < kReportIntervalMs) return;
    }
    context.last_report_ms.store(elapsed_ms);

    double speed = 0;
    {
        std::lock_guard lock(context.speed_mutex);
        if (now >= context.sample_time && now - context.sample_time >= kSpeedSampleNs) {
            const double seconds = static_cast<double>(now - context.sample_time) / 1e9;
            const uint64_t gained = downloaded > context.sample_bytes ? downloaded - context.sample_bytes : 0;
            const double instant = static_cast<double>(gained) / seconds;
            context.bytes_per_second =
                context.bytes_per_second > 0 ? 0.45 * instant + 0.55 * context.bytes_per_second : instant;
            context.sample_time = now;
            context.sample_bytes = downloaded;
        }
        speed = context.bytes_per_second;
    }

    const uint64_t total = std::max<uint64_t>(context.total_bytes, 1);
    const uint64_t file_number = std::min<uint64_t>(context.files_placed.load() + 1, context.file_count);
    std::string time_part;
    if (speed > 1) {
        const uint64_t missing = total > downloaded ? total - downloaded : 0;
        time_part = fmt::format(" • {} left", time_left_text(saturating_cast<uint64_t>(static_cast<double>(missing) / speed)));
    }
    const std::string version_part = context.version.empty() ? std::string() : " v" + context.version;
    std::string text = fmt::format("Downloading update{}: file {} of {} • {} / {} • {}/s{}", version_part, file_number,
                                   context.file_count, format_byte_size(std::min(downloaded, total)),
                                   format_byte_size(total), format_byte_size(saturating_cast<uint64_t>(speed)), time_part);
    const uint64_t scaled = downloaded > UINT64_MAX / 760 ? UINT64_MAX : downloaded * 760;
    const auto bar = static_cast<uint32_t>(std::min<uint64_t>(scaled / total, 760) + 160);
    set_boot_progress(context.progress, kDownloadStage, bar, std::move(text));
}

std::string format_byte_size(uint64_t bytes) {
    constexpr uint64_t kMiB = 1ull << 20;
    constexpr uint64_t kGiB = 1ull << 30;
    const auto b = static_cast<double>(bytes);
    if (bytes >= kGiB) return fmt::format("{:.2f} GB", b / static_cast<double>(kGiB));
    if (bytes < kMiB) return fmt::format("{:.0f} KB", b / 1024.0);
    return fmt::format("{:.1f} MB", b / static_cast<double>(kMiB));
}

}  // namespace zo
