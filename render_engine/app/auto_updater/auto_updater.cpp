#include "render_engine/app/auto_updater/auto_updater.h"

#include <fmt/format.h>

namespace zo {

std::string update_outcome_text(const UpdateOutcome& outcome) {
    switch (outcome.kind) {
        case UpdateOutcome::Kind::SkippedDevBuild: return "SkippedDevBuild";
        case UpdateOutcome::Kind::OfflineFallback: return "OfflineFallback";
        case UpdateOutcome::Kind::UpToDate: return "UpToDate";
        case UpdateOutcome::Kind::Synced:
            return fmt::format("Synced {{ downloaded_files: {}, pruned_files: {} }}", outcome.downloaded_files,
                               outcome.pruned_files);
        case UpdateOutcome::Kind::RestartingForSelfUpdate: return "RestartingForSelfUpdate";
    }
    return "OfflineFallback";
}

// The update client is not built yet: behave as when no update server answers.
UpdateOutcome run_auto_updater_standalone(std::string_view realm_address) {
    (void)realm_address;
    return UpdateOutcome{UpdateOutcome::Kind::OfflineFallback};
}

UpdateOutcome run_auto_updater(std::string_view realm_address, BootProgress&) {
    return run_auto_updater_standalone(realm_address);
}

}  // namespace zo
