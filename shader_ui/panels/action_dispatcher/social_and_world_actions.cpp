#include "shader_ui/panels/action_dispatcher/social_and_world_actions.h"

#include "shader_ui/panels/action_dispatcher/action_routes.h"
#include "shader_ui/panels/reliquary_ui.h"

namespace zo {
namespace {

bool in(uint16_t n, uint16_t lo, uint16_t hi) { return n >= lo && n <= hi; }

}  // namespace

bool handles_social_and_world_action(UiActionKind kind) {
    const auto n = static_cast<uint16_t>(kind);
    return in(n, 60, 80) || in(n, 90, 93) || in(n, 143, 149) || in(n, 169, 173) || in(n, 175, 181) ||
           in(n, 187, 204) || in(n, 211, 278) || in(n, 284, 288) || in(n, 296, 320);
}

void execute_social_and_world_action(UiState& ui, const UiAction& action, float cursor_x, float cursor_y, WorldState& world) {
    if (!handles_social_and_world_action(action.kind)) ui_router_unreachable("execute_social_and_world_action");
    if (reliquary_apply_action(ui, world, action)) return;
    // Least form for the rest: the social and world windows' owners fill them in.
    (void)cursor_x;
    (void)cursor_y;
}

}  // namespace zo
