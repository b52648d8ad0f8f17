// The character screen: the account's five camp slots with the selected hero's details, or the
// create-character form. The 3D stage behind it belongs to the renderer.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "net_protocol/wire/player_record.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

inline constexpr std::string_view kSlotsFull = "All 5 character slots are full.";

void ui_panel_character_screen(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                               float screen_w, float screen_h, glm::vec2 cursor);

// The details line over the selected hero's name: "LV. 42  ·  BLADE KNIGHT  ·  3 RESETS".
std::string character_details_line(const PlayerRecord& c);

}  // namespace zo
