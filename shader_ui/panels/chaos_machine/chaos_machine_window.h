// The chaos machine window: family tabs, recipe buttons, the recipe card with its requirement
// lines, the combination grid with its drop preview, the success, fee and output blocks, COMBINE,
// and the preview request sent when the placed items change.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// The recipe buttons of a family of `count` recipes, window-relative (content from x = 16).
std::vector<UiRect> chaos_recipe_button_rects(size_t count);
// The bar fill of a success rate: min(rate, 100) / 100 of 266 px.
float chaos_rate_fill_width(uint32_t rate);

void ui_panel_chaos_machine_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                                   float y, WorldState& world, glm::vec2 cursor);

}  // namespace zo
