#include "render_engine/app/auto_updater/sync_engine.h"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <span>
#include <thread>
#include <unordered_map>

#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/file_storage.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "platform/positional_file.h"
#include "platform/process_start.h"
#include "platform/thread.h"
#include "render_engine/app/auto_updater/download_worker.h"
#include "render_engine/app/auto_updater/file_verification.h"
#include "render_engine/app/auto_updater/fs_ops.h"
#include "render_engine/app/auto_updater/http_client.h"
#include "render_engine/app/auto_updater/self_update.h"
#include "render_engine/app/auto_updater/update_manifest.h"
#include "render_engine/app/settings/settings_store.h"
#include "render_engine/assets/boot_progress.h"
#include "vfs_pack/pack_archive.h"
#include "vfs_pack/pack_delta.h"

namespace zo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLogTag = "AutoUpdater";
constexpr size_t kMaxVerifyThreads = 4;
constexpr uint64_t kPackHeaderBytes = 48;
constexpr uint32_t kSequentialWaitStepMs = 600;
// Error code of a manifest that arrived but cannot be trusted.
constexpr int32_t kManifestRefused = 0x5A0001;

constexpr std::string_view kContactingText = "Contacting the update server…";
constexpr std::string_view kInstallingText = "Installing the new game executable, the game will restart automatically…";

bool quitting(const BootProgress& progress) { return progress.shutdown_requested.load() != 0; }

std::string trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n\f\v");
    return std::string(text.substr(first, last - first + 1));
}

std::string_view as_text(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The task paths in debug form: ["a", "b\"c"].
std::string debug_path_list(std::span<const UpdateTask> tasks) {
    std::string out = "[";
    for (size_t i = 0; i < tasks.size(); ++i) {
        if (i > 0) out += ", ";
        out += '"';
        for (char c : tasks[i].path) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (static_cast<uint8_t>(c) < 0x20) {
                        out += fmt::format("\\u{{{:x}}}", static_cast<unsigned>(c));
                    } else {
                        out += c;
                    }
            }
        }
        out += '"';
    }
    out += ']';
    return out;
}

bool ends_with_zpak(std::string_view path) {
    return path.size() >= 5 && ascii_iequals(path.substr(path.size() - 5), ".zpak");
}

bool file_exists(const fs::path& path) { return static_cast<bool>(file_status_nofollow(path)); }

// Runs `body` on `count` threads and waits for them; a thread that cannot be started runs its
// share on the calling thread instead, so the work still gets done.
void run_scoped_threads(std::string_view name, size_t count, const std::function<void()>& body) {
    std::vector<ThreadHandle> threads;
    size_t inline_runs = 0;
    for (size_t i = 0; i < count; ++i) {
        auto t = spawn_named_thread(fmt::format("{}-{}", name, i), 0, body);
        if (t) {
            threads.push_back(std::move(*t));
        } else {
            ++inline_runs;
        }
    }
    for (size_t i = 0; i < inline_runs; ++i) body();
    for (ThreadHandle& t : threads) join_thread(t);
}

struct ManifestFetch {
    ClientUpdateManifest manifest;
    uint16_t port = 0;
};

// Fetches manifest.json and its signature from one port and checks them; an error is one line.
Result<ManifestFetch> fetch_signed_manifest(const UpdateSyncOptions& options, uint16_t port, const StopCheck& stop) {
    auto body = fetch_update_manifest_body(options.host, port, stop);
    if (!body) return forward_error(std::move(body.error()));
    auto signature = fetch_manifest_signature(options.host, port, stop);
    if (!signature) return make_error(fmt::format("manifest.json.sig: {}", signature.error().message), kManifestRefused);
    if (!verify_manifest_signature(*body, *signature, options.signing_key)) {
        return make_error("manifest.json signature does not match the update key", kManifestRefused);
    }
    auto manifest = parse_client_update_manifest(as_text(*body));
    if (!manifest) return make_error(fmt::format("parse manifest.json: {}", error_text(manifest.error())));
    return ManifestFetch{std::move(*manifest), port};
}

bool probe_ranges(const UpdateSyncOptions& options, uint16_t primary_port, const UpdateTask& task,
                  const StopCheck& stop) {
    auto socket = http_connect(options.host, primary_port, kManifestConnectTimeoutMs, stop);
    if (!socket) return false;
    const std::string request = range_probe_request_text(task.path, options.host);
    if (!tcp_write_all(*socket, std::span(reinterpret_cast<const uint8_t*>(request.data()), request.size()))) {
        return false;
    }
    TransferPace pace = download_pace(options);
    auto head = read_http_response_head(*socket, stop, &pace);
    tcp_close(*socket);
    return head && head->status == 206 && head->content_length == 1;
}

// Fetches a range on the primary endpoint, then once on the secondary.
Result<std::vector<uint8_t>> fetch_range_twice(UpdateEndpoint& primary, std::optional<UpdateEndpoint>& secondary,
                                               std::string_view path, uint64_t first, uint64_t length) {
    auto bytes = fetch_remote_range(primary, path, first, length);
    if (bytes || !secondary) return bytes;
    return fetch_remote_range(*secondary, path, first, length);
}

// Steps 4 to 8 of one pack's delta: the plan with the part file already holding every reused
// byte, or the reason it cannot be used (none: dropped silently, too little reuse).
Result<std::optional<PackDeltaPlan>> analyse_pack_delta(const UpdateTask& task, const fs::path& local,
                                                        const fs::path& part, UpdateEndpoint& primary,
                                                        std::optional<UpdateEndpoint>& secondary) {
    auto header_bytes = fetch_range_twice(primary, secondary, task.path, 0, kPackHeaderBytes);
    if (!header_bytes) return make_error(fmt::format("header: {}", header_bytes.error().message));
    auto header = check_remote_pack_header(*header_bytes, task.size);
    if (!header) return forward_error(std::move(header.error()));
    auto toc = fetch_range_twice(primary, secondary, task.path, header->toc_offset, header->toc_stored_len);
    if (!toc) return make_error(fmt::format("toc: {}", toc.error().message));
    return prepare_pack_delta(local, part, task.size, *header_bytes, *toc);
}

uint64_t stripe_count(uint64_t length) { return length / kStripeBytes + (length % kStripeBytes != 0 ? 1 : 0); }

void add_stripes(std::vector<DownloadJob>& jobs, const std::shared_ptr<FileJob>& file, uint64_t offset,
                 uint64_t length) {
    for (uint64_t done = 0; done < length; done += kStripeBytes) {
        jobs.push_back(DownloadJob{file, offset + done, std::min(kStripeBytes, length - done), file->task_index});
    }
}

void write_unreachable_line(const UpdateSyncOptions& options, const std::string& error) {
    std::string line;
    if (options.port == options.default_port) {
        line = fmt::format("Update server {}:{} / {}:{} unreachable ({}) — continuing with local packs.", options.host,
                           options.alternate_port, options.host, options.default_port, error);
    } else {
        line = fmt::format("Update server {}:{} unreachable ({}) — continuing with local packs.", options.host,
                           options.port, error);
    }
    log_line(kLogTag, line);
    append_updater_log(line);
}

// A manifest that arrived but is not acted on: the console says so and names the port, since an
// "unreachable" line would send the player to check a connection that works.
void write_refused_line(const UpdateSyncOptions& options, uint16_t port, std::string_view reason) {
    const std::string line = fmt::format("Manifest from update server {}:{} refused ({}) — continuing with local packs.",
                                         options.host, port, reason);
    log_line(kLogTag, line);
    append_updater_log(line);
}

UpdateOutcome offline() { return UpdateOutcome{UpdateOutcome::Kind::OfflineFallback}; }

// A fallback after downloads began: it says how many files were already moved into place.
UpdateOutcome offline_after(const PlacementContext& placement) {
    UpdateOutcome outcome = offline();
    outcome.placed_files = placement.placed.load();
    if (outcome.placed_files != 0) {
        append_updater_log(fmt::format("{} file(s) were placed before the update stopped", outcome.placed_files));
    }
    return outcome;
}

// The folders a run made for its files; those left empty go when the run ends, however it ends.
struct CreatedFolders {
    std::vector<fs::path> list;
    CreatedFolders() = default;
    CreatedFolders(const CreatedFolders&) = delete;
    CreatedFolders& operator=(const CreatedFolders&) = delete;
    ~CreatedFolders() { remove_created_folders(list); }
};

}  // namespace

Result<PackHeader> check_remote_pack_header(std::span<const uint8_t> header_bytes, uint64_t size) {
    auto header = parse_pack_header(header_bytes);
    if (!header) return make_error(fmt::format("header: {}", error_text(header.error())));
    if (header->toc_stored_len < 1 || header->toc_stored_len > kMaxRemoteTocBytes) {
        return make_error(fmt::format("invalid toc_stored_len {}", header->toc_stored_len));
    }
    // The table must end where the file ends; anything else is refused before it is fetched.
    if (header->toc_offset < kPackHeaderBytes || header->toc_offset > size ||
        size - header->toc_offset != header->toc_stored_len) {
        return make_error(fmt::format("plan: table of contents {}+{} outside the file of {} bytes", header->toc_offset,
                                      header->toc_stored_len, size));
    }
    return header;
}

Result<std::optional<PackDeltaPlan>> prepare_pack_delta(const fs::path& local, const fs::path& part, uint64_t size,
                                                        std::span<const uint8_t> header_bytes,
                                                        std::span<const uint8_t> stored_toc) {
    auto header = check_remote_pack_header(header_bytes, size);
    if (!header) return forward_error(std::move(header.error()));
    auto plan = plan_pack_delta(local, size, header_bytes, stored_toc);
    if (!plan) return make_error(fmt::format("plan: {}", error_text(plan.error())));
    if (plan->copy_bytes < kDeltaMinReuseBytes) return std::optional<PackDeltaPlan>{};

    auto created = create_shared_part_file(part, size);
    if (!created) return forward_error(std::move(created.error()));
    PositionalFile output(created->fd);
    created->fd = -1;
    auto written = write_pack_local_spans(local, output, header_bytes, header->toc_offset, stored_toc, plan->copy_ranges);
    close_positional_file(output);
    if (!written) return make_error(fmt::format("write local spans: {}", error_text(written.error())));
    return std::optional<PackDeltaPlan>(std::move(*plan));
}

std::string_view built_in_update_key() { return ZO_UPDATE_PUBLIC_KEY; }

Result<UpdateSigningKey> update_key_from_setting(const EnvLookup& env) {
    const auto value = env ? env(kUpdateKeySetting) : std::nullopt;
    const std::string_view text = value ? std::string_view(*value) : built_in_update_key();
    UpdateSigningKey key{};
    const auto malformed = [] { return make_error(fmt::format("The setting {} is not 64 hex digits", kUpdateKeySetting)); };
    if (text.size() != key.size() * 2) return malformed();
    for (size_t i = 0; i < key.size(); ++i) {
        const int hi = hex_value(text[2 * i]);
        const int lo = hex_value(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return malformed();
        key[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return key;
}

bool verify_manifest_signature(std::span<const uint8_t> body, std::span<const uint8_t> signature,
                               const UpdateSigningKey& key) {
    if (signature.size() != crypto_sign_BYTES) return false;
    if (sodium_init() < 0) return false;
    return crypto_sign_verify_detached(signature.data(), body.data(), body.size(), key.data()) == 0;
}

ProcessUpdateFacts fill_process_update_options(UpdateSyncOptions& options, const EnvLookup& env) {
    ProcessUpdateFacts facts;
    options.arguments = process_arguments();
    options.executable = executable_path();
    options.force_update = std::ranges::find(options.arguments, "--force-update") != options.arguments.end();
    options.elevated_update = has_elevated_update_flag(options.arguments);
    if (auto key = update_key_from_setting(env)) {
        options.signing_key = *key;
    } else {
        facts.key_error = key.error().message;
    }
    options.sleep_ms = [](uint32_t ms) { sleep_until_monotonic_ns(monotonic_now_ns() + uint64_t{ms} * 1'000'000); };
    options.start_process = start_detached_process;
    return facts;
}

bool has_elevated_update_flag(std::span<const std::string> arguments) {
    return std::ranges::find(arguments, "--elevated-update") != arguments.end();
}

bool has_elevated_update_flag() { return has_elevated_update_flag(process_arguments()); }

unsigned __int128 file_time_unix_nanos(const FileStatus& status) { return status.mtime_unix_ns; }

bool touches_shell_files(std::span<const UpdateTask> tasks) {
    const std::string launcher = to_ascii_lower(launcher_file_name());
    return std::ranges::any_of(tasks, [&](const UpdateTask& t) {
        const std::string lower = to_ascii_lower(t.path);
        return lower == "zo_client.ico" || lower == "zoclient.exe" || lower == launcher;
    });
}

std::unordered_set<std::string> lowercase_path_set(std::span<const UpdateTask> tasks) {
    std::unordered_set<std::string> out;
    for (const UpdateTask& t : tasks) out.insert(to_ascii_lower(t.path));
    return out;
}

std::vector<UpdateTask> keep_only_live_binaries(std::vector<UpdateTask> tasks) {
    std::erase_if(tasks, [](const UpdateTask& t) { return !is_live_binary(t.path); });
    return tasks;
}

UpdateOutcome run_update_sync(const UpdateSyncOptions& options, BootProgress& progress) {
    const StopCheck stop = [&progress] { return quitting(progress); };
    set_boot_progress_str(progress, 4, 20, kContactingText);
    append_updater_log(fmt::format("Start sync root={} host={}:{} post_self_update={} allow_restart={}",
                                   options.root.string(), options.host, options.port, options.post_self_update,
                                   options.allow_restart));
    if (quitting(progress)) return offline();

    // Step 4: the manifest, from the first port that answers.
    std::vector<uint16_t> ports;
    if (options.port == options.default_port) {
        ports = {options.alternate_port, options.default_port};
    } else {
        ports = {options.port};
        if (options.port != options.alternate_port) ports.push_back(options.alternate_port);
    }
    // One deadline for the manifest and its signature across every port, so a server that
    // trickles cannot hold the boot.
    const auto manifest_deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options.manifest_deadline_ms);
    const auto past_deadline = [&] { return std::chrono::steady_clock::now() >= manifest_deadline; };
    const StopCheck manifest_stop = [&] { return quitting(progress) || past_deadline(); };
    std::optional<ManifestFetch> fetched;
    std::optional<std::pair<uint16_t, std::string>> refusal;
    std::string last_error = "no port tried";
    for (uint16_t port : ports) {
        auto f = fetch_signed_manifest(options, port, manifest_stop);
        if (f) {
            fetched = std::move(*f);
            break;
        }
        last_error = f.error().message;
        if (quitting(progress)) return offline();
        // A fetch cut by the deadline is no refusal, whatever step it was in.
        if (past_deadline()) {
            if (refusal) break;
            const std::string line =
                fmt::format("Update server {}:{} sent no manifest and signature within {} s ({}) — continuing with "
                            "local packs.",
                            options.host, port, options.manifest_deadline_ms / 1000.0, last_error);
            log_line(kLogTag, line);
            append_updater_log(line);
            return offline();
        }
        if (f.error().code == kManifestRefused) {
            append_updater_log(fmt::format("Manifest from port {} refused: {}", port, last_error));
            // The first refusal is what the console reports, whatever the later ports say.
            if (!refusal) refusal = std::pair{port, last_error};
        }
    }
    if (!fetched && refusal) {
        write_refused_line(options, refusal->first, refusal->second);
        return offline();
    }
    if (!fetched) {
        write_unreachable_line(options, last_error);
        return offline();
    }
    const uint16_t primary_port = fetched->port;
    const ClientUpdateManifest& manifest = fetched->manifest;

    // Step 5.
    const std::string version = trim(manifest.clientVersion);
    if (!version.empty()) set_boot_detail_text(progress, version);

    // Step 6.
    std::vector<SyncEntry> entries;
    std::unordered_set<std::string> tracked;
    std::unordered_map<std::string, std::string> first_spelling;  // lower-cased path -> the entry kept
    for (const ManifestFileEntry& e : manifest.files) {
        auto path = normalize_manifest_path(e.path);
        if (!path) continue;
        if (e.size > kMaxUpdateFileBytes) {
            append_updater_log(fmt::format("Refusing manifest: '{}' claims {} bytes, above the {} limit", *path, e.size,
                                           format_byte_size(kMaxUpdateFileBytes)));
            write_refused_line(options, primary_port, fmt::format("'{}' claims {} bytes", *path, e.size));
            return offline();
        }
        // Two spellings of one file would share one part file: the first entry wins, as in the
        // tracked set, which ignores case.
        const auto [kept, added] = first_spelling.try_emplace(to_ascii_lower(*path), *path);
        if (!added) {
            append_updater_log(fmt::format("Ignoring manifest entry '{}': it names '{}' again", e.path, kept->second));
            continue;
        }
        tracked.insert(kept->first);
        entries.push_back(SyncEntry{std::move(*path), to_ascii_lower(trim(e.blake3)), e.size});
    }
    if (entries.empty()) return UpdateOutcome{UpdateOutcome::Kind::UpToDate};

    // Step 7.
    (void)zo::create_directories(options.root);  // a missing folder fails below, file by file
    const auto installed = load_installed_manifest(options.root);
    DigestCache cache;
    if (installed && !options.force_update) {
        for (const CachedFileHash& h : installed->cachedHashes) cache[to_ascii_lower(h.path)] = h;
    }

    // Step 8: the verification pool.
    VerifyShared verify{progress, {}, entries, options.root, cache};
    verify.needs_download = std::vector<NeedsDownloadFlag>(entries.size());
    verify.total = std::max<uint64_t>(entries.size(), 1);
    const size_t parallel = std::thread::hardware_concurrency() == 0 ? kMaxVerifyThreads
                                                                     : std::min<size_t>(std::thread::hardware_concurrency(),
                                                                                        kMaxVerifyThreads);
    run_scoped_threads("zo-verify", std::min(std::max<size_t>(entries.size(), 1), parallel),
                       [&verify] { verify_worker(verify); });
    if (quitting(progress)) return offline();

    // Step 10.
    std::vector<UpdateTask> tasks;
    uint64_t refused = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        bool needed;
        {
            std::lock_guard lock(verify.needs_download[i].mutex);
            needed = verify.needs_download[i].value;
        }
        if (!needed) continue;
        if (options.root_is_exe_dir && options.post_self_update && is_live_binary(entries[i].path)) continue;
        // Only real folders of the install are written into, never a link's target.
        if (auto folders = check_install_folders(options.root, entries[i].path); !folders) {
            append_updater_log(fmt::format("Refusing '{}': {}", entries[i].path, folders.error().message));
            ++refused;
            continue;
        }
        tasks.push_back(UpdateTask{entries[i].path, entries[i].blake3, entries[i].size});
    }

    // Step 11: an install folder this user cannot write.
    if (!tasks.empty() && options.allow_restart && !probe_dir_writable(options.root) && !options.elevated_update) {
        RelaunchServices services = system_relaunch_services();
        services.arguments = options.arguments;
        services.current_executable = options.executable;
        if (relaunch_elevated(options.root, services)) return UpdateOutcome{UpdateOutcome::Kind::RestartingForSelfUpdate};
    }

    // Step 12: executables first, the rest after the restart.
    if (options.allow_restart && !options.post_self_update) {
        const bool has_live = std::ranges::any_of(tasks, [](const UpdateTask& t) { return is_live_binary(t.path); });
        const bool has_other = std::ranges::any_of(tasks, [](const UpdateTask& t) { return !is_live_binary(t.path); });
        if (has_live && has_other) tasks = keep_only_live_binaries(std::move(tasks));
    }

    // Step 13.
    std::ranges::stable_sort(tasks, [](const UpdateTask& a, const UpdateTask& b) { return a.size > b.size; });

    // Every part file is written at full size while the old file still stands.
    uint64_t needed_bytes = 0;
    for (const UpdateTask& t : tasks) needed_bytes = needed_bytes > UINT64_MAX - t.size ? UINT64_MAX : needed_bytes + t.size;
    if (needed_bytes > 0) {
        if (auto free_bytes = free_disk_bytes(options.root); free_bytes && *free_bytes < needed_bytes) {
            append_updater_log(fmt::format("Not enough free disk space in {}: {} needed, {} free", options.root.string(),
                                           format_byte_size(needed_bytes), format_byte_size(*free_bytes)));
            return offline();
        }
    }

    // Step 14: the range probe.
    bool ranges = false;
    for (const UpdateTask& t : tasks) {
        const bool candidate =
            t.size >= kStripedMinBytes ||
            (t.size >= kDeltaProbeMinBytes && ends_with_zpak(t.path) && file_exists(install_path_for(options.root, t.path)));
        if (!candidate) continue;
        ranges = probe_ranges(options, primary_port, t, stop);
        break;
    }

    // Step 15: pack deltas.
    std::vector<std::optional<PackDeltaPlan>> plans(tasks.size());
    if (ranges) {
        UpdateEndpoint primary = new_download_endpoint(options, primary_port, stop);
        std::optional<UpdateEndpoint> secondary;
        if (auto port = alternate_slot_port(options, primary_port)) secondary = new_download_endpoint(options, *port, stop);
        for (size_t i = 0; i < tasks.size() && !quitting(progress); ++i) {
            const UpdateTask& t = tasks[i];
            const fs::path local = install_path_for(options.root, t.path);
            if (t.size < kDeltaProbeMinBytes || !ends_with_zpak(t.path) || !file_exists(local)) continue;
            set_boot_progress(progress, 5, 155, fmt::format("Analyzing smart delta update for {}…", t.path));
            const fs::path part = part_path_for(local);
            auto plan = analyse_pack_delta(t, local, part, primary, secondary);
            if (!plan) {
                (void)remove_file(part);  // may not exist
                append_updater_log(
                    fmt::format("[DeltaZpak] Fallback to full download for '{}': {}", t.path, plan.error().message));
                continue;
            }
            if (!*plan) continue;
            append_updater_log(fmt::format("[DeltaZpak] '{}': reusing {} locally, downloading only {} across {} span(s)",
                                           t.path, format_byte_size((*plan)->copy_bytes),
                                           format_byte_size((*plan)->download_bytes), (*plan)->download_ranges.size()));
            plans[i] = std::move(*plan);
        }
        tcp_close(primary.kept_alive);
        if (secondary) tcp_close(secondary->kept_alive);
    }

    // Step 16: totals.
    uint64_t net = 0;
    uint64_t reused = 0;
    for (size_t i = 0; i < tasks.size(); ++i) {
        const uint64_t size = plans[i] ? plans[i]->download_bytes : tasks[i].size;
        net = net > UINT64_MAX - size ? UINT64_MAX : net + size;
        if (plans[i]) reused += plans[i]->copy_bytes;
    }
    net = std::max<uint64_t>(net, 1);
    append_updater_log(fmt::format("Manifest v{} on port {} — downloading {} file(s) ({} net, {} reused locally): {}",
                                   version, primary_port, tasks.size(), format_byte_size(net), format_byte_size(reused),
                                   debug_path_list(tasks)));

    // Step 17.
    size_t new_count = 0;
    for (const UpdateTask& t : tasks) {
        if (!file_exists(install_path_for(options.root, t.path))) ++new_count;
    }
    set_boot_progress(progress, 5, 160,
                      fmt::format("Update{} found: {} new + {} updated file(s) • {} to download{}",
                                  version.empty() ? std::string() : " v" + version, new_count,
                                  tasks.size() - new_count, format_byte_size(net),
                                  reused != 0 ? " (" + format_byte_size(reused) + " reused locally)" : std::string()));
    DownloadProgress download_progress{.progress = progress};
    start_download_progress(download_progress, tasks.size(), net, version);
    std::atomic<uint64_t> downloaded_bytes{0};
    CreatedFolders created_folders;
    PlacementContext placement{download_progress.files_placed, download_progress, downloaded_bytes,
                               options.allow_restart};
    placement.root = options.root;

    std::vector<DownloadJob> jobs;
    DownloadShared shared{options, primary_port, progress, {}, {}, jobs, tasks, downloaded_bytes, download_progress,
                          placement};

    // Step 18: the jobs.
    for (size_t i = 0; i < tasks.size() && !shared.abort.load(); ++i) {
        const UpdateTask& t = tasks[i];
        const fs::path target = install_path_for(options.root, t.path);
        const fs::path part = part_path_for(target);
        if (auto folders = create_install_folders(options.root, t.path, created_folders.list); !folders) {
            append_updater_log(fmt::format("Refusing '{}': {}", t.path, folders.error().message));
            shared.abort.store(true);
            break;
        }
        if (plans[i]) {
            const PackDeltaPlan& plan = *plans[i];
            if (!plan.download_ranges.empty()) {
                auto file = std::make_shared<FileJob>();
                file->part_path = part;
                file->target_path = target;
                file->task_index = i;
                uint64_t stripes = 0;
                for (const PackDownloadRange& r : plan.download_ranges) stripes += stripe_count(r.length);
                file->remaining.store(stripes);
                for (const PackDownloadRange& r : plan.download_ranges) add_stripes(jobs, file, r.offset, r.length);
                begin_stripe_hashing(*file, t.size, jobs);
                continue;
            }
            auto hashed = hash_file_blake3(part);
            if (hashed && hashed->bytes == t.size && ascii_iequals(hashed->blake3, t.blake3)) {
                if (!place_updated_file(placement, t.path, part, target)) shared.abort.store(true);
                continue;
            }
            (void)remove_file(part);
            plans[i].reset();
        }
        if (ranges && t.size >= kStripedMinBytes) {
            auto created = create_shared_part_file(part, t.size);
            if (created) {
                close_file(*created);
                auto file = std::make_shared<FileJob>();
                file->part_path = part;
                file->target_path = target;
                file->task_index = i;
                file->remaining.store(stripe_count(t.size));
                add_stripes(jobs, file, 0, t.size);
                begin_stripe_hashing(*file, t.size, jobs);
                continue;
            }
            append_updater_log(fmt::format("Prealloc skipped for '{}' ({}) — using sequential stream.", t.path,
                                           created.error().message));
            (void)remove_file(part);
        }
        jobs.push_back(DownloadJob{nullptr, 0, 0, i});
    }

    // Step 19: the workers.
    if (!jobs.empty() && !shared.abort.load()) {
        run_scoped_threads("zo-update-dl", std::min(jobs.size(), kMaxDownloadWorkers),
                           [&shared] { download_worker(shared); });
    }

    // Step 20: the sequential fallback for striped files that failed.
    if (!shared.failed_tasks.empty() && !shared.abort.load() && !quitting(progress)) {
        const uint16_t first_port =
            primary_port == options.alternate_port && options.port != options.alternate_port ? options.port : primary_port;
        UpdateEndpoint endpoints[2] = {new_download_endpoint(options, first_port, stop),
                                       new_download_endpoint(options, options.alternate_port, stop)};
        for (size_t index : shared.failed_tasks) {
            const UpdateTask& t = tasks[index];
            const fs::path target = install_path_for(options.root, t.path);
            const fs::path part = part_path_for(target);
            append_updater_log(fmt::format("Running sequential WholeFile fallback for '{}' ({})...", t.path, t.size));
            bool done = false;
            for (int attempt = 1; attempt <= kDownloadAttempts && !done; ++attempt) {
                if (attempt > 1 && options.sleep_ms) options.sleep_ms(kSequentialWaitStepMs * (attempt - 1));
                UpdateEndpoint& endpoint = endpoints[(attempt - 1) % 2];
                uint64_t added = 0;
                auto fetched_file =
                    fetch_whole_file_attempt(endpoint, t, part, progress, downloaded_bytes, download_progress, added);
                if (fetched_file) {
                    done = true;
                    break;
                }
                downloaded_bytes.fetch_sub(added);
                tcp_close(endpoint.kept_alive);
                (void)remove_file(part);
                append_updater_log(fmt::format("Sequential fallback attempt {}/4 failed for '{}': {}", attempt, t.path,
                                               fetched_file.error().message));
                if (quitting(progress)) break;
            }
            if (!done) {
                if (!quitting(progress)) shared.abort.store(true);
                break;
            }
            if (!place_updated_file(placement, t.path, part, target)) {
                shared.abort.store(true);
                break;
            }
        }
        for (UpdateEndpoint& e : endpoints) tcp_close(e.kept_alive);
    }

    // Step 21.
    const bool cancelled = quitting(progress);
    const bool failed = shared.abort.load();
    if (cancelled || failed) {
        for (const UpdateTask& t : tasks) (void)remove_file(part_path_for(install_path_for(options.root, t.path)));
        {
            // Staged parts are named like any other part and were removed above.
            std::lock_guard lock(placement.staged_binaries_mutex);
            placement.staged_binaries.clear();
        }
        append_updater_log(fmt::format("ABORTED: cancelled={} dl_failed={}", cancelled, failed));
        return offline_after(placement);
    }

    // Step 22: finish.
    const bool refresh_shell = touches_shell_files(tasks);
    std::vector<StagedBinary> staged;
    std::optional<StagedBinary> staged_version;
    {
        std::lock_guard lock(placement.staged_binaries_mutex);
        staged = std::move(placement.staged_binaries);
    }
    {
        std::lock_guard lock(placement.staged_version_mutex);
        staged_version = std::move(placement.staged_version);
    }
    if (staged_version) {
        if (!staged.empty()) {
            (void)remove_file(staged_version->part_path);  // fetched again after the restart
        } else if (auto placed = replace_file_with_retries(staged_version->part_path, staged_version->target_path);
                   !placed) {
            append_updater_log(fmt::format("ERROR placing updated '{}': {}", staged_version->path, placed.error().message));
            log_line(kLogTag, fmt::format("Failed to place updated {}: {}", staged_version->target_path.string(),
                                          placed.error().message));
            (void)remove_file(staged_version->part_path);
            return offline_after(placement);
        } else {
            append_updater_log(fmt::format("Updated '{}'", staged_version->path));
        }
    }
    const uint64_t pruned = prune_obsolete_files(options.root, tracked, progress);

    if (!staged.empty()) {
        set_boot_progress_str(progress, 7, 985, kInstallingText);
        RelaunchServices services;
        services.arguments = options.arguments;
        services.current_executable = options.executable;
        services.start_process = options.start_process;
        if (apply_self_update(options.root, staged, services)) {
            return UpdateOutcome{UpdateOutcome::Kind::RestartingForSelfUpdate};
        }
        // The new binaries are not running: the run cannot count as up to date.
        for (const StagedBinary& b : staged) (void)remove_file(b.part_path);
        append_updater_log("Self-update failed: the new game executable was not started");
        return offline_after(placement);
    }

    if (!tasks.empty() || verify.hashed_count.load() != 0 || pruned != 0 || !installed) {
        const std::unordered_set<std::string> task_paths = lowercase_path_set(tasks);
        InstalledManifestRecord record;
        record.generatedUnixMs = manifest.generatedUnixMs;
        for (size_t i = 0; i < entries.size(); ++i) {
            const SyncEntry& e = entries[i];
            record.trackedPaths.push_back(e.path);
            const std::string lower = to_ascii_lower(e.path);
            if (lower == "version.json") continue;
            bool needed;
            {
                std::lock_guard lock(verify.needs_download[i].mutex);
                needed = verify.needs_download[i].value;
            }
            if (needed && task_paths.count(lower) == 0) continue;
            const auto status = file_status_nofollow(install_path_for(options.root, e.path));
            if (!status || status->kind != FileKind::Regular || status->size != e.size) continue;
            const unsigned __int128 mtime = file_time_unix_nanos(*status);
            if (mtime == 0) continue;
            record.cachedHashes.push_back(CachedFileHash{e.path, e.size, mtime, e.blake3});
        }
        save_installed_manifest(options.root, record);
    }
    // The shell's association refresh has no counterpart here.
    (void)refresh_shell;

    if (refused != 0) {
        // Refused files stay as they are: the install is not up to date.
        append_updater_log(fmt::format("{} file(s) refused — the install is not up to date", refused));
        return offline_after(placement);
    }
    if (!tasks.empty() || pruned != 0) {
        return UpdateOutcome{UpdateOutcome::Kind::Synced, tasks.size(), pruned};
    }
    return UpdateOutcome{UpdateOutcome::Kind::UpToDate};
}

std::filesystem::path updater_log_path() { return user_settings_dir() / kUpdaterLogFileName; }

void append_updater_log(std::string_view message) {
    static std::mutex log_mutex;
    const int64_t unix_ms = system_clock_source().unix_ms();
    const std::string line = fmt::format("[{}] {}\n", unix_ms > 0 ? unix_ms / 1000 : 0, message);
    std::lock_guard lock(log_mutex);
    // Ignored by design: the log is a diagnostic aid only.
    (void)append_to_file(updater_log_path(), std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()));
}

}  // namespace zo
