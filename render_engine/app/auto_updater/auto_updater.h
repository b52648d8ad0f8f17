// The auto-updater's entry point for the boot thread.
#pragma once

#include <cstdint>
#include <string>

namespace zo {

struct BootProgress;

enum class UpdateOutcomeKind : uint8_t {
    SkippedDevBuild = 0,
    OfflineFallback = 1,  // the update server could not be used
    UpToDate = 2,
    Synced = 3,
    RestartingForSelfUpdate = 4,  // a new program has been started; this one must end
};

struct UpdateOutcome {
    UpdateOutcomeKind kind = UpdateOutcomeKind::SkippedDevBuild;
    uint32_t downloaded = 0;  // Synced only
    uint32_t pruned = 0;
};

// Brings the installation up to date, reporting boot stages 4 to 7.
UpdateOutcome run_auto_updater(const std::string& server_address, BootProgress& progress);

}  // namespace zo
