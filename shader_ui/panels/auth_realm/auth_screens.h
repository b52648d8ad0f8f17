// The login, registration and character screens, and the fade over the world that follows them.
// The frame root calls them with the panel's position (or the screen size), the world and the cursor.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/panels/auth_realm/session_events.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

void ui_panel_auth_screens(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                           float y, WorldState& world, glm::vec2 cursor);
// The UI state's centre notice, faded in and out over its remaining time.
void ui_auth_fade(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, float x,
                  float y, WorldState& world, glm::vec2 cursor);

// The delete-account confirmation: the text trimmed is "delete" in any letter case.
bool auth_delete_confirmation_ok(std::string_view text);
// The dots after "Auto-reconnecting to realm" on the standby screen: 0..3, one more every 1/2.2 s.
uint32_t standby_dot_count(float clock);

inline constexpr std::string_view kStandbyThirdLine =
    "Leave this window open \u2014 login unlocks automatically once online.";

// The heading card of a full-screen notice: the small heading over the main title.
void ui_modal_title(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view heading,
                    std::string_view title, glm::vec4 title_colour);
// The body card of a full-screen notice: a title, the body and an optional third line.
void ui_modal_frame(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view title,
                    std::string_view body, std::optional<std::string_view> third);
// The first unused character slot 0..4.
struct AuthScreenState;
std::optional<uint8_t> auth_first_free_character_slot(const AuthScreenState& auth);

}  // namespace zo
