#include "render_engine/capture/tool_scripts.h"

#include <fmt/format.h>

namespace zo {
namespace {
// The scripts are not built yet; an honest error beats an empty folder reported as success.
Status not_built(const char* name) {
    return make_error(fmt::format("The tool script {} is not available in this build", name));
}
}  // namespace

Status capture_web_engine(EngineState&, const std::string&) { return not_built("capture_web_engine"); }
Status capture_market_qa(EngineState&, const std::string&) { return not_built("capture_market_qa"); }
Status capture_ui_fixes(EngineState&, const std::string&) { return not_built("capture_ui_fixes"); }
Status capture_chat_qa(EngineState&, const std::string&) { return not_built("capture_chat_qa"); }
Status capture_guardian_preview(EngineState&, const std::string&) { return not_built("capture_guardian_preview"); }
Status capture_dark_lord(EngineState&, const std::string&) { return not_built("capture_dark_lord"); }
Status capture_dark_knight(EngineState&, const std::string&) { return not_built("capture_dark_knight"); }
Status capture_evil_spirit(EngineState&, const std::string&) { return not_built("capture_evil_spirit"); }
Status capture_panels(EngineState&, const std::string&) { return not_built("capture_panels"); }

}  // namespace zo
