// The guild, party, social, game panel, world content, progression and quest actions.
#pragma once

#include "shader_ui/panels/input_and_scroll/ui_actions.h"

namespace zo {

struct UiState;
struct WorldState;

// The action numbers this router executes.
bool handles_social_and_world_action(UiActionKind kind);
// Least form: routes are checked and the action consumed; the router's case table is added by its
// owner.
void execute_social_and_world_action(UiState& ui, const UiAction& action, float cursor_x, float cursor_y, WorldState& world);

}  // namespace zo
