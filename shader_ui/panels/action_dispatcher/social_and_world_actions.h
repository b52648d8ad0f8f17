// The guild, party, social, game panel, world content, progression and quest actions.
#pragma once

#include "shader_ui/panels/input_and_scroll/ui_actions.h"

namespace zo {

struct UiState;
struct WorldState;

// The action numbers this router executes.
bool handles_social_and_world_action(UiActionKind kind);
void execute_social_and_world_action(UiState& ui, const UiAction& action, float cursor_x, float cursor_y, WorldState& world);

// The routers' close-overlays step: the emote wheel, refinery, reliquary, premium shop, market,
// party matching, world content, estate, settings (with its key capture), the game panel and its
// companion windows close; no field keeps the focus.
void ui_router_close_overlays(UiState& ui);

}  // namespace zo
