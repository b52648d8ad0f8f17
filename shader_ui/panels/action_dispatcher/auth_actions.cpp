#include "shader_ui/panels/action_dispatcher/auth_actions.h"

#include "shader_ui/panels/action_dispatcher/action_routes.h"

namespace zo {
namespace {

bool in(uint16_t n, uint16_t lo, uint16_t hi) { return n >= lo && n <= hi; }

}  // namespace

bool handles_auth_and_system_action(UiActionKind kind) {
    const auto n = static_cast<uint16_t>(kind);
    return in(n, 4, 20) || in(n, 94, 142);
}

void execute_auth_and_system_action(UiState& ui, const UiAction& action, float cursor_x, float cursor_y, WorldState& world) {
    if (!handles_auth_and_system_action(action.kind)) ui_router_unreachable("execute_auth_and_system_action");
    (void)ui;
    (void)cursor_x;
    (void)cursor_y;
    (void)world;
}

}  // namespace zo
