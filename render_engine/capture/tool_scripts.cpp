#include "render_engine/capture/tool_scripts.h"

#include <fmt/format.h>

namespace zo {
namespace {
// The scripts are not built yet; an honest error beats an empty folder reported as success.
Status not_built(const char* name) {
    return make_error(fmt::format("The tool script {} is not available in this build", name));
}
}  // namespace

Status capture_elf_buffs(EngineState&, const std::string&) { return not_built("capture_elf_buffs"); }
Status capture_guardian_preview(EngineState&, const std::string&) { return not_built("capture_guardian_preview"); }
Status capture_elf_all_buffs(EngineState&, const std::string&) { return not_built("capture_elf_all_buffs"); }
Status capture_elf_combat(EngineState&, const std::string&) { return not_built("capture_elf_combat"); }
Status capture_summoner(EngineState&, const std::string&) { return not_built("capture_summoner"); }
Status capture_dark_lord(EngineState&, const std::string&) { return not_built("capture_dark_lord"); }
Status capture_dark_knight(EngineState&, const std::string&) { return not_built("capture_dark_knight"); }
Status capture_evil_spirit(EngineState&, const std::string&) { return not_built("capture_evil_spirit"); }

}  // namespace zo
