// The top-left HUD hub.
// Least form: each panel draws nothing yet; its owner replaces the body. The frame root calls them
// with the panel's position (or the screen size), the world and the cursor.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

void hud_game_panel(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                    float y, WorldState& world, glm::vec2 cursor);

}  // namespace zo
