// The top-left HUD column: the GAME PANEL row, the pinned shortcut cards, the faction card, the
// invasion and world boss trackers, the pets card, the party frames beside or under the column,
// and the one hover tooltip the column draws last, above the whole frame.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/panels/top_left_hud/hud_tooltip_card.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// Draws the column once a frame while the world is shown. While the chat's frame is up the column
// keeps above it: its lowest cards draw folded, and what still reaches under the frame is not drawn.
void hud_game_panel(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                    std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                    glm::vec2 pointer);

// Where the party frames stand: beside the column on wide screens, under it (at the column's
// running y) on narrow ones.
glm::vec2 hud_party_frames_origin(float screen_w, float column_y);

// Draws a filled slot as one frosted card appended to the UI's top layer in a single copy.
void hud_draw_tooltip_card(UiState& ui, const HudTooltipCard& card, float screen_w);

}  // namespace zo
