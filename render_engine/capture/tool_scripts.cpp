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
Status capture_elf_all_buffs(EngineState&, const std::string&) { return not_built("capture_elf_all_buffs"); }
Status capture_elf_combat(EngineState&, const std::string&) { return not_built("capture_elf_combat"); }
Status capture_summoner(EngineState&, const std::string&) { return not_built("capture_summoner"); }

}  // namespace zo
