// The item, character, NPC shop, vault, jewel bank, chaos machine, trade, refinery and market actions.
#pragma once

#include "shader_ui/panels/input_and_scroll/ui_actions.h"

namespace zo {

struct UiState;
struct WorldState;

// The action numbers this router executes.
bool handles_inventory_and_craft_action(UiActionKind kind);
void execute_inventory_and_craft_action(UiState& ui, const UiAction& action, float cursor_x, float cursor_y, WorldState& world);

}  // namespace zo
