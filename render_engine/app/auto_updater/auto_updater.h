// The auto-updater's entry for the engine run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zo {

struct BootProgress;

struct UpdateOutcome {
    enum class Kind : uint8_t { SkippedDevBuild, OfflineFallback, UpToDate, Synced, RestartingForSelfUpdate };
    Kind kind = Kind::OfflineFallback;
    uint64_t downloaded_files = 0;  // Synced only
    uint64_t pruned_files = 0;      // Synced only
};

// The variant's name; Synced as "Synced { downloaded_files: <n>, pruned_files: <m> }".
std::string update_outcome_text(const UpdateOutcome& outcome);

// Brings the installation up to date on the calling thread, reporting into a boot progress of its
// own that nothing else shares. Never fails: problems end in OfflineFallback.
UpdateOutcome run_auto_updater_standalone(std::string_view realm_address);

// The boot thread's update: reports boot stages 4 to 7 into the shared progress and stops early
// once its shutdown flag is set.
UpdateOutcome run_auto_updater(std::string_view realm_address, BootProgress& progress);

}  // namespace zo
