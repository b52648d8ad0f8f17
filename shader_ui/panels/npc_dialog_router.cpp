#include "shader_ui/panels/npc_dialog_router.h"

#include "platform/ascii.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/zo_helper/helper_session.h"
#include "shader_ui/ui_state.h"

namespace zo {

std::optional<std::string> guild_logo_atlas_region(UiState& ui, std::string_view guild_name, std::string_view logo_text) {
    const std::string_view name = trim_unicode_white_space(guild_name);
    const std::string_view logo = trim_unicode_white_space(logo_text);
    if (name.empty() || logo.empty()) return std::nullopt;
    std::string key(kGuildLogoKeyPrefix);
    key += ui_atlas_key(name);
    // Pictures not yet decoded into the atlas give no key: the caller falls back to the cells.
    if (!ui_atlas_region(ui.text_atlas, key)) return std::nullopt;
    return key;
}

void route_npc_dialog(UiState& ui, std::string_view npc_name, WorldState& world) {
    ui_stop_helper_if_running(ui, world);
    log_line("Ui", "NPC reached: " + to_ascii_lower(npc_name));
}

}  // namespace zo
