// The update sync engine: one call brings an install folder into line with the update server's
// manifest (contact, signature check, verification, pack deltas, downloads with a sequential
// fallback, placement, pruning, the installed record and the self-update), plus the updater log.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/result.h"
#include "render_engine/app/auto_updater/auto_updater.h"
#include "vfs_pack/pack_archive.h"
#include "vfs_pack/pack_delta.h"

namespace zo {

struct BootProgress;

inline constexpr std::string_view kUpdaterLogFileName = "updater.log";

inline constexpr uint16_t kDefaultUpdatePort = 55902;
inline constexpr uint16_t kAlternateUpdatePort = 80;

// Files at least this large are fetched in stripes when the server answers ranges.
inline constexpr uint64_t kStripedMinBytes = 12'582'912;
// A pack at least this large that exists locally is worth a range probe (and a delta).
inline constexpr uint64_t kDeltaProbeMinBytes = 262'144;
// A delta that reuses less than this is dropped: the pack is downloaded whole.
inline constexpr uint64_t kDeltaMinReuseBytes = 65'536;
inline constexpr uint64_t kMaxRemoteTocBytes = 33'554'432;
// The largest file a manifest may list: far above any pack, far below what would make a job list
// or a preallocation run away.
inline constexpr uint64_t kMaxUpdateFileBytes = uint64_t{64} << 30;

// The manifest and its signature must arrive within this, whatever ports are tried.
inline constexpr uint32_t kManifestDeadlineMs = 30'000;
// A download attempt that receives less than this per second over one window ends.
inline constexpr uint64_t kMinDownloadBytesPerSecond = 16'384;
inline constexpr uint32_t kDownloadPaceWindowMs = 30'000;

// The Ed25519 public key that signs manifest.json (manifest.json.sig): the setting replaces the
// built-in key, which the build takes from its configuration. The value is never shown.
inline constexpr std::string_view kUpdateKeySetting = "VARDOZO_UPDATE_KEY";
std::string_view built_in_update_key();
using UpdateSigningKey = std::array<uint8_t, 32>;
inline constexpr size_t kManifestSignatureBytes = 64;

// The setting's 64 hex digits, or the built-in key when it is unset; a malformed setting is an
// error whose text never repeats the value.
Result<UpdateSigningKey> update_key_from_setting(const EnvLookup& env);
// True when `signature` (64 bytes) is the key's detached Ed25519 signature of `body`.
bool verify_manifest_signature(std::span<const uint8_t> body, std::span<const uint8_t> signature,
                               const UpdateSigningKey& key);

struct UpdateSyncOptions {
    std::filesystem::path root;
    std::string host;  // an IPv6 literal without its brackets
    uint16_t port = kDefaultUpdatePort;
    bool root_is_exe_dir = false;
    bool post_self_update = false;
    bool allow_restart = false;

    // What the run takes from its process; the entry fills these, tests replace them.
    bool force_update = false;     // --force-update: cached digests are not trusted
    bool elevated_update = false;  // --elevated-update: never ask for elevation again
    std::vector<std::string> arguments;  // this process's arguments, without the program name
    std::filesystem::path executable;    // this process's executable, empty when unknown
    uint16_t default_port = kDefaultUpdatePort;
    uint16_t alternate_port = kAlternateUpdatePort;
    UpdateSigningKey signing_key{};
    // What a hostile or broken server may cost in time; tests shorten them.
    uint32_t manifest_deadline_ms = kManifestDeadlineMs;
    uint32_t pace_window_ms = kDownloadPaceWindowMs;
    uint64_t min_download_bytes_per_second = kMinDownloadBytesPerSecond;
    // Waits between download attempts; tests shorten them.
    std::function<void(uint32_t milliseconds)> sleep_ms;
    // Starts the relaunch after a self-update.
    std::function<Result<uint32_t>(const std::filesystem::path& program, std::span<const std::string> arguments,
                                   const std::filesystem::path& working_dir)>
        start_process;
};

// Fills the process-side fields of the options from this process: its arguments, executable,
// the signing key setting (a malformed setting leaves `key_error` set), sleeps and process start.
struct ProcessUpdateFacts {
    std::optional<std::string> key_error;
};
ProcessUpdateFacts fill_process_update_options(UpdateSyncOptions& options, const EnvLookup& env);

// One usable manifest file: the normalised path in the manifest's letter case with "/"
// separators, the expected digest trimmed and lower-cased, and the size.
struct SyncEntry {
    std::string path;
    std::string blake3;
    uint64_t size = 0;
};

// One file to download, cloned from its SyncEntry.
struct UpdateTask {
    std::string path;
    std::string blake3;
    uint64_t size = 0;
};

UpdateOutcome run_update_sync(const UpdateSyncOptions& options, BootProgress& progress);

// A remote pack's header checked before its table of contents is fetched: the table must lie
// between the header and the end of the file of `size` bytes and be at most 32 MiB.
Result<PackHeader> check_remote_pack_header(std::span<const uint8_t> header_bytes, uint64_t size);
// Plans the pack's delta from the remote header and table against the local pack, and writes the
// header, the table and every reused span into the part file (created at full size). None when
// less than 64 KiB would be reused.
Result<std::optional<PackDeltaPlan>> prepare_pack_delta(const std::filesystem::path& local,
                                                        const std::filesystem::path& part, uint64_t size,
                                                        std::span<const uint8_t> header_bytes,
                                                        std::span<const uint8_t> stored_toc);

// True when any of this process's arguments is "--elevated-update".
bool has_elevated_update_flag();
bool has_elevated_update_flag(std::span<const std::string> arguments);

// A file's last-write time in nanoseconds since the Unix epoch, 0 before it.
unsigned __int128 file_time_unix_nanos(const FileStatus& status);
// True when some task is the launcher or its icon (the shell's file associations then change).
bool touches_shell_files(std::span<const UpdateTask> tasks);
std::unordered_set<std::string> lowercase_path_set(std::span<const UpdateTask> tasks);
std::vector<UpdateTask> keep_only_live_binaries(std::vector<UpdateTask> tasks);

// updater.log in the per-user settings folder (created when missing).
std::filesystem::path updater_log_path();
// Appends "[<unix seconds>] <message>" and a line feed; lines from all threads are serialised and
// any failure is ignored, since the log must never stop an update.
void append_updater_log(std::string_view message);

}  // namespace zo
