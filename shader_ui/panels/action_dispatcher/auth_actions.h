// The account-screen, settings, menu and premium-shop actions.
#pragma once

#include <cstdint>

#include "shader_ui/panels/input_and_scroll/ui_actions.h"

namespace zo {

struct UiState;
struct WorldState;

// The action numbers this router executes.
bool handles_auth_and_system_action(UiActionKind kind);
// The account screens, the settings window, the game-system menu and the premium shop. Online the
// requests go out through the builders; offline they answer locally.
void execute_auth_and_system_action(UiState& ui, const UiAction& action, float cursor_x, float cursor_y, WorldState& world);

// The value a press on a settings slider track gives: the pointer's place along the track, snapped
// to the step and kept within min..max.
int32_t settings_slider_value(float cursor_x, const UiArgSliderPress& press);

}  // namespace zo
