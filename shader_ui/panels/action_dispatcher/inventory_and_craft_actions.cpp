#include "shader_ui/panels/action_dispatcher/inventory_and_craft_actions.h"

#include "shader_ui/panels/action_dispatcher/action_routes.h"
#include "shader_ui/panels/jewel_bank/jewel_bank_window.h"

namespace zo {
namespace {

bool in(uint16_t n, uint16_t lo, uint16_t hi) { return n >= lo && n <= hi; }

}  // namespace

bool handles_inventory_and_craft_action(UiActionKind kind) {
    const auto n = static_cast<uint16_t>(kind);
    return in(n, 21, 59) || in(n, 81, 89) || n == 174 || in(n, 182, 186) || in(n, 205, 210) ||
           in(n, 279, 283) || in(n, 289, 295) || in(n, 322, 341);
}

void execute_inventory_and_craft_action(UiState& ui, const UiAction& action, float cursor_x, float cursor_y, WorldState& world) {
    if (!handles_inventory_and_craft_action(action.kind)) ui_router_unreachable("execute_inventory_and_craft_action");
    if (jewel_bank_execute_action(ui, world, action)) return;
    // Least form for the rest: the item and craft windows' owners fill them in.
    (void)cursor_x;
    (void)cursor_y;
}

}  // namespace zo
