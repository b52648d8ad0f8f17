// The login, registration and character screens, and the fade over the world that follows them.
// Least form: each panel draws nothing yet; its owner replaces the body. The frame root calls them
// with the panel's position (or the screen size), the world and the cursor.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

void ui_panel_auth_screens(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                           float y, WorldState& world, glm::vec2 cursor);
void ui_auth_fade(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                  float y, WorldState& world, glm::vec2 cursor);

// A modal heading: the kicker line over the heading line, both centred in the rectangle.
void ui_modal_title(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view kicker,
                    std::string_view heading, uint8_t style);
// A modal body box: a framed card with its label and the wrapped body text.
void ui_modal_frame(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view label,
                    std::string_view body, std::optional<std::string_view> extra);
// The first unused character slot 0..4.
struct AuthScreenState;
std::optional<uint8_t> auth_first_free_character_slot(const AuthScreenState& auth);
// Applies the queued account replies to the account screens. Least form: nothing yet.
void ui_process_session_events(UiState& ui, WorldState& world);

}  // namespace zo
