// The character screen: the account's five camp slots with the selected hero's details, or the
// create-character form. The 3D stage behind it belongs to the renderer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "net_protocol/wire/player_record.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct AuthScreenState;

inline constexpr std::string_view kSlotsFull = "All 5 character slots are full.";
// While the realm is away the screen and every button that needs it say so.
inline constexpr std::string_view kRealmNotAnswering = "The realm is not answering \u2014 reconnecting...";
inline constexpr std::string_view kRealmNoReply = "The realm is not answering \u2014 try again in a moment.";
inline constexpr std::string_view kRealmDownButton = "REALM NOT ANSWERING";

void ui_panel_character_screen(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                               float screen_w, float screen_h, glm::vec2 cursor);

// The line over the main button, and the ENTER WORLD button's label: both say when the realm is
// not answering.
std::string_view character_screen_status(const AuthScreenState& auth, bool has_characters);
std::string_view character_screen_enter_label(const AuthScreenState& auth);

// The details line over the selected hero's name: "LV. 42  ·  BLADE KNIGHT  ·  3 RESETS".
std::string character_details_line(const PlayerRecord& c);

}  // namespace zo
