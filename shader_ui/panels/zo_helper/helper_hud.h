// What the running helper shows outside its window: the offline-helper overlay with its anchor line
// and buttons, and the telemetry card with the session meter's figures.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// The overlay panel's top-left corner on a screen of that size.
glm::vec2 helper_overlay_origin(float screen_w, float screen_h);
// A tile for the overlay: the stored anchor when it is 1 or more, else the hero's floored
// coordinate (NaN and negatives 0, capped at 255).
int32_t helper_overlay_tile(int32_t anchor, float hero);
// "<MAP>  •  ANCHOR (x, y)"; a blank map name reads "OPEN WORLD".
std::string_view helper_overlay_anchor_text(std::array<char, 160>& out, std::string_view map_name, int32_t tile_x,
                                            int32_t tile_y);

// The telemetry card's top-left corner.
glm::vec2 helper_telemetry_origin(float screen_w, float screen_h);
// Experience to the next level and to level 400 (both 0 from level 400 up).
struct HelperExpToGo {
    int64_t next = 0;
    int64_t to_400 = 0;
};
HelperExpToGo helper_exp_to_go(int32_t level, int64_t exp_now, int64_t exp_next_level);
// "7,512  ·  125.2/m": kills and kills per minute (0 while under a second has run).
std::string_view helper_kills_text(std::array<char, 64>& out, uint32_t kills, double elapsed);

void ui_panel_offline_helper_overlay(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                     std::vector<UiRect>& blockers, float screen_w, float screen_h,
                                     const WorldState& world, glm::vec2 cursor);
void ui_panel_helper_telemetry_card(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                    std::vector<UiRect>& blockers, float screen_w, float screen_h,
                                    const WorldState& world, glm::vec2 cursor);

}  // namespace zo
