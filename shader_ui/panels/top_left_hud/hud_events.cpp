#include "shader_ui/panels/top_left_hud/hud_events.h"

#include <fmt/format.h>

#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

std::vector<uint32_t> hud_live_invasions(std::span<const EventTrackerEntry> events) {
    std::vector<uint32_t> live;
    hud_live_invasions(events, live);
    return live;
}

void hud_live_invasions(std::span<const EventTrackerEntry> events, std::vector<uint32_t>& live) {
    live.clear();
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].active && !event_is_boss(events[i])) live.push_back(static_cast<uint32_t>(i));
}

bool hud_invasion_quiet_map(uint32_t map_id) {
    return map_id == 9 || map_id == 11 || map_id == 18 || map_id == 24 || map_id == 90 || map_id == 91 ||
           (map_id >= 192 && map_id <= 200);
}

std::optional<uint32_t> hud_announce_invasion(UiState& ui, std::span<const EventTrackerEntry> events,
                                              const WorldState& world) {
    std::optional<uint32_t> first;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].active && !event_is_boss(events[i])) {
            first = static_cast<uint32_t>(i);
            break;
        }
    }
    if (!first) {
        ui.announced_invasion_id.clear();
        return std::nullopt;
    }
    const EventTrackerEntry& event = events[*first];
    if (event.event_key == ui.announced_invasion_id) return first;
    // Stored even when the notice stays silent, so leaving the quiet map does not bring it back.
    ui.announced_invasion_id = event.event_key;
    ui.actions.invasion_page = *first;
    const bool quiet = hud_invasion_quiet_map(world.hero.map_id) || world.map_instance != 0 ||
                       !ui.settings_block.settings.invasion_banner_alert;
    if (!quiet) ui_show_notice(ui, hud_ascii_upper(event.event_name), kInvasionUnderwayText);
    return first;
}

std::string hud_countdown_text(uint32_t seconds) {
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

}  // namespace zo
