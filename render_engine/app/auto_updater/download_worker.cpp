#include "render_engine/app/auto_updater/download_worker.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/ascii.h"
#include "platform/file_storage.h"
#include "platform/thread.h"
#include "render_engine/app/auto_updater/file_verification.h"
#include "render_engine/assets/boot_progress.h"
#include "vfs_pack/blake3_hash.h"

namespace zo {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kStripeWaitMs[] = {0, 400, 800, 1200};
constexpr uint32_t kWholeFileWaitMs[] = {0, 350, 700, 1050};

bool quitting(const BootProgress& progress) { return progress.shutdown_requested.load() != 0; }

// A read that failed because the player quit reads as the quit, not as a socket error.
std::string receive_error(const BootProgress& progress, std::string_view what, std::string_view path,
                          const Error& error) {
    if (quitting(progress)) return std::string(kCancelledText);
    return fmt::format("{} {}: {}", what, path, socket_error_text(error));
}

void wait_before(const UpdateSyncOptions& options, uint32_t ms) {
    if (ms == 0) return;
    if (options.sleep_ms) options.sleep_ms(ms);
}

struct WorkerSlots {
    UpdateEndpoint primary;
    std::optional<UpdateEndpoint> alternate;
    // Attempts 1 and 2 go to the primary, 3 and 4 to the alternate when there is one.
    UpdateEndpoint& for_attempt(int attempt) { return attempt >= 3 && alternate ? *alternate : primary; }
};

WorkerSlots make_slots(DownloadShared& shared) {
    const auto stop = [&progress = shared.progress] { return quitting(progress); };
    WorkerSlots slots{new_download_endpoint(shared.options, shared.primary_port, stop), std::nullopt};
    if (auto port = alternate_slot_port(shared.options, shared.primary_port)) {
        slots.alternate = new_download_endpoint(shared.options, *port, stop);
    }
    return slots;
}

void take_back(std::atomic<uint64_t>& counter, uint64_t bytes) { counter.fetch_sub(bytes); }

constexpr size_t kStripeHashReadBytes = size_t{1} << 20;

// Hashes the next `length` bytes of the part file; false when the file cannot be read that far.
bool hash_next_bytes(StripeHashing& h, const fs::path& part_path, uint64_t length) {
    if (!h.reader) {
        auto opened = open_read_only_file(part_path);
        if (!opened) return false;
        h.reader = std::move(*opened);
        h.buffer.resize(kStripeHashReadBytes);
    }
    while (length > 0) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(length, h.buffer.size()));
        auto n = read_file_some(*h.reader, std::span(h.buffer).first(want));
        if (!n || *n == 0) return false;
        blake3_update(h.hasher, std::span<const uint8_t>(h.buffer).first(*n));
        h.hashed += *n;
        length -= *n;
    }
    return true;
}

// Hashes on from where the hash stands while the bytes there have landed. Called with `h.lock` held.
void advance_stripe_hashing(StripeHashing& h, const fs::path& part_path) {
    while (!h.broken && h.hashed < h.size) {
        uint64_t end = h.size;
        if (h.next < h.offsets.size() && h.offsets[h.next] <= h.hashed) {
            if (!h.landed[h.next].load()) return;
            end = h.ends[h.next++];
        } else if (h.next < h.offsets.size()) {
            end = h.offsets[h.next];  // reused bytes before the next stripe
        }
        if (end <= h.hashed) continue;  // an empty stripe
        if (!hash_next_bytes(h, part_path, end - h.hashed)) h.broken = true;
    }
}

Status fetch_stripe_attempt(DownloadShared& shared, UpdateEndpoint& endpoint, SharedPartWriter& writer,
                            const UpdateTask& task, uint64_t offset, uint64_t length, uint64_t& added) {
    const uint64_t last = offset + length - 1;
    auto exchange = send_update_request(endpoint, range_request_text(task.path, endpoint.host, offset, last));
    if (!exchange) {
        if (quitting(shared.progress)) return make_error(std::string(kCancelledText));
        return forward_error(std::move(exchange.error()));
    }
    const HttpResponseHead& head = exchange->head;
    if (head.status != 206) {
        return make_error(
            fmt::format("HTTP {} (expected 206) for range {}..{} of {}", head.status, offset, last, task.path));
    }
    if (head.content_length != length) {
        const std::string announced = head.content_length ? fmt::format("Some({})", *head.content_length) : "None";
        return make_error(fmt::format("Range Content-Length {} != requested {} for {}", announced, length, task.path));
    }
    uint64_t have = 0;
    auto write = [&](std::span<const uint8_t> bytes) -> Status {
        if (auto s = shared_part_write(writer, bytes, offset + have); !s) return s;
        have += bytes.size();
        added += bytes.size();
        const uint64_t total = shared.downloaded_bytes.fetch_add(bytes.size()) + bytes.size();
        report_download_progress(shared.download_progress, total, false);
        return {};
    };
    const size_t prefix = static_cast<size_t>(std::min<uint64_t>(head.body_prefix.size(), length));
    if (prefix > 0) {
        if (auto s = write(std::span(head.body_prefix).first(prefix)); !s) return s;
    }
    while (have < length) {
        if (quitting(shared.progress)) return make_error(std::string(kCancelledText));
        auto n = endpoint_receive(endpoint, exchange->socket, length - have);
        if (!n) return make_error(receive_error(shared.progress, "range stream read", task.path, n.error()));
        if (*n == 0) break;
        if (auto s = write(std::span(endpoint.buffer).first(*n)); !s) return s;
    }
    if (have < length) {
        return make_error(
            fmt::format("incomplete range {}..{} for {} ({} / {} B)", offset, last, task.path, have, length));
    }
    if (!head.connection_close) endpoint.kept_alive = std::move(exchange->socket);
    return {};
}

// False when the worker must end at once (a placement failed).
bool run_stripe_job(DownloadShared& shared, WorkerSlots& slots, const DownloadJob& job) {
    FileJob& file = *job.file;
    const UpdateTask& task = shared.tasks[file.task_index];
    bool ok = false;
    if (!file.failed.load()) {
        auto writer = open_shared_part_writer(file.part_path);
        if (!writer) {
            append_updater_log(fmt::format("open_shared_part_writer failed '{}': {}", task.path, writer.error().message));
        } else {
            for (int attempt = 1; attempt <= kDownloadAttempts; ++attempt) {
                wait_before(shared.options, kStripeWaitMs[attempt - 1]);
                if (shared.abort.load() || file.failed.load()) break;
                if (job.length == 0) {
                    ok = true;
                    break;
                }
                UpdateEndpoint& endpoint = slots.for_attempt(attempt);
                uint64_t added = 0;
                auto fetched = fetch_stripe_attempt(shared, endpoint, **writer, task, job.offset, job.length, added);
                if (fetched) {
                    ok = true;
                    break;
                }
                take_back(shared.downloaded_bytes, added);
                tcp_close(endpoint.kept_alive);
                append_updater_log(fmt::format("RangeChunk attempt {}/4 failed {}..{} '{}': {}", attempt, job.offset,
                                               job.offset + job.length, task.path, fetched.error().message));
                if (quitting(shared.progress)) break;
            }
            close_shared_part_writer(**writer, job.offset, job.length);
        }
    }
    if (ok) note_stripe_landed(file, job);
    if (!ok) file.failed.store(true);
    if (file.remaining.fetch_sub(1) != 1) return true;

    // The last stripe of the file: every other stripe has closed its handle. The flush waits on
    // the disk, the hash's rest on this core: one runs beside the other.
    if (!file.failed.load()) {
        auto flusher = spawn_named_thread("zo-update-sync", 0, [path = file.part_path] { flush_part_file(path); });
        auto hashed = finish_stripe_hashing(file);
        if (flusher) {
            join_thread(*flusher);
        } else {
            flush_part_file(file.part_path);
        }
        if (hashed && hashed->bytes == task.size && ascii_iequals(hashed->blake3, task.blake3)) {
            if (!place_updated_file(shared.placement, task.path, file.part_path, file.target_path)) {
                shared.abort.store(true);
                return false;
            }
            return true;
        }
    }
    append_updater_log(
        fmt::format("Striped range failed/mismatched for '{}' \xE2\x80\x94 queuing sequential fallback.", task.path));
    {
        // The in-order hash's handle goes first: some systems keep an open file from being removed.
        std::lock_guard hashing(file.hashing.lock);
        file.hashing.reader.reset();
    }
    (void)remove_file(file.part_path);  // a leftover is swept at the next start
    std::lock_guard lock(shared.failed_mutex);
    shared.failed_tasks.push_back(file.task_index);
    return true;
}

// False when the worker must end (the file gave up, or its placement failed).
bool run_whole_file_job(DownloadShared& shared, WorkerSlots& slots, size_t task_index) {
    const UpdateTask& task = shared.tasks[task_index];
    const fs::path target = install_path_for(shared.options.root, task.path);
    const fs::path part = part_path_for(target);
    for (int attempt = 1; attempt <= kDownloadAttempts; ++attempt) {
        wait_before(shared.options, kWholeFileWaitMs[attempt - 1]);
        UpdateEndpoint& endpoint = slots.for_attempt(attempt);
        uint64_t added = 0;
        auto fetched = fetch_whole_file_attempt(endpoint, task, part, shared.progress, shared.downloaded_bytes,
                                                shared.download_progress, added);
        if (fetched) {
            if (!place_updated_file(shared.placement, task.path, part, target)) {
                shared.abort.store(true);
                return false;
            }
            return true;
        }
        take_back(shared.downloaded_bytes, added);
        tcp_close(endpoint.kept_alive);
        (void)remove_file(part);  // may not exist yet
        append_updater_log(
            fmt::format("WholeFile attempt {}/4 failed for '{}': {}", attempt, task.path, fetched.error().message));
        if (quitting(shared.progress)) return false;
    }
    shared.abort.store(true);
    return false;
}

}  // namespace

fs::path part_path_for(const fs::path& target) {
    fs::path part = target;
    part += kPartSuffix;
    return part;
}

fs::path install_path_for(const fs::path& root, std::string_view path) { return root / fs::path(std::string(path)); }

TransferPace download_pace(const UpdateSyncOptions& options) {
    TransferPace pace;
    pace.window = std::chrono::milliseconds(options.pace_window_ms);
    pace.min_bytes = options.min_download_bytes_per_second * options.pace_window_ms / 1000;
    return pace;
}

UpdateEndpoint new_download_endpoint(const UpdateSyncOptions& options, uint16_t port, StopCheck stop) {
    UpdateEndpoint endpoint = new_update_endpoint(options.host, port);
    endpoint.stop = std::move(stop);
    endpoint.pace = download_pace(options);
    return endpoint;
}

std::optional<uint16_t> alternate_slot_port(const UpdateSyncOptions& options, uint16_t primary_port) {
    if (primary_port != options.alternate_port) return options.alternate_port;
    if (options.port != options.alternate_port) return options.port;
    return std::nullopt;
}

Result<std::unique_ptr<SharedPartWriter>> open_shared_part_writer(const fs::path& part_path) {
    auto file = open_existing_for_writing(part_path);
    if (!file) return make_error(fmt::format("open shared part {}: {}", part_path.string(), file.error().message));
    auto writer = std::make_unique<SharedPartWriter>();
    writer->file = std::move(*file);
    return writer;
}

Status shared_part_write(SharedPartWriter& writer, std::span<const uint8_t> bytes, uint64_t offset) {
    std::shared_lock lock(writer.lock);
    if (!writer.file) return make_error("part file already closed");
    return part_write_all_at(*writer.file, bytes, offset);
}

void close_shared_part_writer(SharedPartWriter& writer, uint64_t offset, uint64_t length) {
    std::unique_lock lock(writer.lock);
    if (!writer.file) return;
    // Only started here: the file's last stripe waits for the whole file once, before it is
    // checked and placed, instead of every stripe waiting for all the others' bytes.
    (void)start_file_writeback(*writer.file, offset, length);  // the final flush still follows
    writer.file.reset();
}

void flush_part_file(const fs::path& part_path) {
    auto file = open_existing_for_writing(part_path);
    if (!file) return;  // the hash check that follows reports a missing or unreadable file
    (void)sync_file_to_disk(*file);  // a file that cannot be flushed is still checked and placed
}

void begin_stripe_hashing(FileJob& file, uint64_t size, std::vector<DownloadJob>& jobs) {
    StripeHashing& h = file.hashing;
    h.size = size;
    for (DownloadJob& job : jobs) {
        if (job.file.get() != &file) continue;
        job.stripe = h.offsets.size();
        h.offsets.push_back(job.offset);
        h.ends.push_back(job.offset + job.length);
    }
    // Stripes out of order or overlapping cannot be hashed as they land: the file is hashed whole.
    for (size_t i = 1; i < h.offsets.size(); ++i) {
        if (h.offsets[i] < h.ends[i - 1]) {
            h.offsets.clear();
            h.ends.clear();
            break;
        }
    }
    if (!h.offsets.empty() && h.ends.back() > size) {
        h.offsets.clear();
        h.ends.clear();
    }
    h.landed = std::make_unique<std::atomic<bool>[]>(h.offsets.size());
}

void note_stripe_landed(FileJob& file, const DownloadJob& job) {
    StripeHashing& h = file.hashing;
    if (h.offsets.empty() || job.stripe >= h.offsets.size()) return;
    h.landed[job.stripe].store(true);
    std::unique_lock lock(h.lock, std::try_to_lock);
    if (lock.owns_lock()) advance_stripe_hashing(h, file.part_path);
}

Result<HashedFile> finish_stripe_hashing(FileJob& file) {
    StripeHashing& h = file.hashing;
    std::lock_guard lock(h.lock);
    if (h.offsets.empty()) return hash_file_blake3(file.part_path);
    advance_stripe_hashing(h, file.part_path);
    h.reader.reset();
    if (h.broken || h.hashed != h.size) return hash_file_blake3(file.part_path);
    return HashedFile{h.hashed, blake3_hex(blake3_finalize(h.hasher))};
}

Status fetch_whole_file_attempt(UpdateEndpoint& endpoint, const UpdateTask& task, const fs::path& part_path,
                                BootProgress& progress, std::atomic<uint64_t>& downloaded_bytes,
                                DownloadProgress& download_progress, uint64_t& added) {
    auto exchange = send_update_request(endpoint, whole_file_request_text(task.path, endpoint.host));
    if (!exchange) {
        if (quitting(progress)) return make_error(std::string(kCancelledText));
        return forward_error(std::move(exchange.error()));
    }
    const HttpResponseHead& head = exchange->head;
    if (head.status != 200) return make_error(fmt::format("HTTP {} for /files/{}", head.status, task.path));
    if (head.content_length && *head.content_length != task.size) {
        return make_error(fmt::format("Content-Length {} != manifest size {}", *head.content_length, task.size));
    }
    auto file = create_file_replacing(part_path);
    if (!file) return make_error(fmt::format("create {}: {}", part_path.string(), file.error().message));

    Blake3Hasher hasher = blake3_new();
    std::vector<uint8_t> buffer;
    buffer.reserve(kWholeFileWriteBufferBytes);
    uint64_t written = 0;  // bytes already in the file
    uint64_t have = 0;     // bytes received
    auto flush = [&]() -> Status {
        if (buffer.empty()) return {};
        if (auto s = part_write_all_at(*file, buffer, written); !s) return s;
        written += buffer.size();
        buffer.clear();
        return {};
    };
    auto take = [&](std::span<const uint8_t> bytes) -> Status {
        blake3_update(hasher, bytes);
        while (!bytes.empty()) {
            const size_t room = kWholeFileWriteBufferBytes - buffer.size();
            const size_t n = std::min(room, bytes.size());
            buffer.insert(buffer.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
            bytes = bytes.subspan(n);
            if (buffer.size() == kWholeFileWriteBufferBytes) {
                if (auto s = flush(); !s) return make_error(fmt::format("write part: {}", s.error().message));
            }
        }
        return {};
    };
    auto count = [&](size_t n) {
        have += n;
        added += n;
        const uint64_t total = downloaded_bytes.fetch_add(n) + n;
        report_download_progress(download_progress, total, false);
    };

    const size_t prefix = static_cast<size_t>(std::min<uint64_t>(head.body_prefix.size(), task.size));
    if (prefix > 0) {
        if (auto s = take(std::span(head.body_prefix).first(prefix)); !s) return s;
        count(prefix);
    }
    while (have < task.size) {
        if (quitting(progress)) return make_error(std::string(kCancelledText));
        auto n = endpoint_receive(endpoint, exchange->socket, task.size - have);
        if (!n) return make_error(receive_error(progress, "stream read", task.path, n.error()));
        if (*n == 0) break;
        if (auto s = take(std::span(endpoint.buffer).first(*n)); !s) return s;
        count(*n);
    }
    if (auto s = flush(); !s) return make_error(fmt::format("flush part: {}", s.error().message));
    close_file(*file);
    if (have < task.size) {
        return make_error(fmt::format("incomplete download for {} ({} / {} bytes)", task.path, have, task.size));
    }
    const std::string got = blake3_hex(blake3_finalize(hasher));
    if (!ascii_iequals(got, task.blake3)) {
        return make_error(fmt::format("BLAKE3 mismatch for {}: got {}, expected {}", task.path, got, task.blake3));
    }
    if (head.content_length && !head.connection_close) endpoint.kept_alive = std::move(exchange->socket);
    return {};
}

void download_worker(DownloadShared& shared) {
    WorkerSlots slots = make_slots(shared);
    if (quitting(shared.progress)) return;
    for (;;) {
        if (shared.abort.load()) break;
        const size_t index = shared.next_job.fetch_add(1);
        if (index >= shared.jobs.size()) break;
        const DownloadJob& job = shared.jobs[index];
        const bool go_on = job.file ? run_stripe_job(shared, slots, job) : run_whole_file_job(shared, slots, job.task_index);
        if (!go_on) break;
        if (quitting(shared.progress)) break;
    }
    tcp_close(slots.primary.kept_alive);
    if (slots.alternate) tcp_close(slots.alternate->kept_alive);
}

}  // namespace zo
