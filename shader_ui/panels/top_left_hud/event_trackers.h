// The ACTIVE INVASIONS and WORLD BOSSES cards of the top-left column.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "net_protocol/wire/event_tracker_records.h"
#include "shader_ui/panels/top_left_hud/hud_tooltip_card.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// Draws whichever of the two trackers the show rules allow, starting at `y`; each card leaves `y`
// 14 pixels below itself. `live_invasions` holds the list indexes of the live invasions of `events`,
// in list order. Draws nothing for an empty event list.
void hud_event_trackers(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers,
                        float& y, std::span<const EventTrackerEntry> events, std::span<const uint32_t> live_invasions,
                        const WorldState& world, glm::vec2 pointer, HudTooltipCard& tooltip);

void hud_invasion_tracker(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers,
                          float& y, std::span<const EventTrackerEntry> events, std::span<const uint32_t> live_invasions,
                          const WorldState& world, glm::vec2 pointer);

void hud_world_boss_tracker(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers,
                            float& y, std::span<const EventTrackerEntry> events, glm::vec2 pointer, HudTooltipCard& tooltip);

}  // namespace zo
