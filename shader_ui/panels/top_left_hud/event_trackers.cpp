#include "shader_ui/panels/top_left_hud/event_trackers.h"

namespace zo {

// Least form: the trackers draw nothing and take no room until their owner lands them.
void hud_event_trackers(UiState&, std::vector<UiQuad>&, std::vector<ClickRegion>&, std::vector<UiRect>&, float&,
                        std::span<const EventTrackerEntry>, std::span<const uint32_t>, const WorldState&, glm::vec2,
                        HudTooltipCard&) {}

void hud_invasion_tracker(UiState&, std::vector<UiQuad>&, std::vector<ClickRegion>&, std::vector<UiRect>&, float&,
                          std::span<const EventTrackerEntry>, std::span<const uint32_t>, const WorldState&, glm::vec2) {}

void hud_world_boss_tracker(UiState&, std::vector<UiQuad>&, std::vector<ClickRegion>&, std::vector<UiRect>&, float&,
                            std::span<const EventTrackerEntry>, glm::vec2, HudTooltipCard&) {}

}  // namespace zo
