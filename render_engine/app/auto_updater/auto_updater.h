// The auto-updater's entry: its options and environment, the developer-build rule, the install
// folder and the update server's address; then the sync engine does the work.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/environment.h"

namespace zo {

struct BootProgress;

struct UpdateOutcome {
    enum class Kind : uint8_t { SkippedDevBuild, OfflineFallback, UpToDate, Synced, RestartingForSelfUpdate };
    Kind kind = Kind::OfflineFallback;
    uint64_t downloaded_files = 0;  // Synced only
    uint64_t pruned_files = 0;      // Synced only
    // OfflineFallback only: files already moved into place when the run stopped, so a fallback
    // never hides that the install changed.
    uint64_t placed_files = 0;
};

// The variant's name; Synced as "Synced { downloaded_files: <n>, pruned_files: <m> }", and an
// OfflineFallback that placed files as "OfflineFallback { placed_files: <n> }".
std::string update_outcome_text(const UpdateOutcome& outcome);

// Brings the installation up to date on the calling thread, reporting into a boot progress of its
// own that nothing else shares. Never fails: problems end in OfflineFallback.
UpdateOutcome run_auto_updater_standalone(std::string_view realm_address);

// The boot thread's update: reports boot stages 4 to 7 into the shared progress and stops early
// once its shutdown flag is set.
UpdateOutcome run_auto_updater(std::string_view realm_address, BootProgress& progress);

struct UpdateSyncOptions;

using HostPort = std::pair<std::string, uint16_t>;

// "host", "host:port", "[v6]" or "[v6]:port"; the port defaults to 55902 (also when malformed),
// a port of 0 or an empty host gives nothing.
std::optional<HostPort> parse_host_port(std::string_view text);
// The URL's host and port ("http://" prefix, any path ignored), else the realm's host on 55902.
// An "https://" URL is refused with a logged error: this client speaks no TLS.
std::optional<HostPort> resolve_update_endpoint(const std::optional<std::string>& url, std::string_view realm_address);

// A folder of another toolchain's build output ("/target/release" and the like).
bool is_developer_build_dir(const std::filesystem::path& folder);

// What run_auto_updater reads from its process; tests replace it.
struct UpdaterEntryInputs {
    std::vector<std::string> arguments;  // the program path first
    EnvLookup env;
    std::filesystem::path executable;  // empty when unknown
    bool development_build = false;
    std::function<UpdateOutcome(const UpdateSyncOptions&, BootProgress&)> sync;
    std::function<void(const std::filesystem::path& root, bool patient)> remove_old_binaries;
};
UpdaterEntryInputs system_updater_entry_inputs();
UpdateOutcome run_auto_updater_with(std::string_view realm_address, BootProgress& progress,
                                    const UpdaterEntryInputs& inputs);

}  // namespace zo
