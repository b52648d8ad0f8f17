// The updater is not built yet: it reports a development build and changes nothing.
#include "render_engine/app/auto_updater/auto_updater.h"

namespace zo {

UpdateOutcome run_auto_updater(const std::string&, BootProgress&) { return {UpdateOutcomeKind::SkippedDevBuild, 0, 0}; }

}  // namespace zo
