#include "shader_ui/panels/action_dispatcher/action_routes.h"

#include <cstdio>
#include <cstdlib>

namespace zo {
namespace {

bool in_range(uint16_t n, uint16_t lo, uint16_t hi) { return n >= lo && n <= hi; }

}  // namespace

UiActionRoute ui_action_route(UiActionKind kind) {
    const auto n = static_cast<uint16_t>(kind);
    if (n == 0) return UiActionRoute::Consume;
    if (n <= 3) return UiActionRoute::Window;
    if (in_range(n, 4, 20) || in_range(n, 94, 142)) return UiActionRoute::AuthAndSystem;
    if (in_range(n, 150, 168) || n == 321) return UiActionRoute::Helper;
    if (n == 342) return UiActionRoute::ScrollList;
    if (n == 343 || n == 344) return UiActionRoute::ScrollbarDrag;
    if (in_range(n, 21, 59) || in_range(n, 81, 89) || n == 174 || in_range(n, 182, 186) || in_range(n, 205, 210) ||
        in_range(n, 279, 283) || in_range(n, 289, 295) || in_range(n, 322, 341)) {
        return UiActionRoute::InventoryAndCraft;
    }
    // What is left: 60-80, 90-93, 143-149, 169-173, 175-181, 187-204, 211-278, 284-288, 296-320, 345.
    return UiActionRoute::SocialAndWorld;
}

void ui_router_unreachable(std::string_view router) {
    std::fprintf(stderr, "internal error: entered unreachable code: unhandled action routed to %.*s\n",
                 static_cast<int>(router.size()), router.data());
    std::abort();
}

}  // namespace zo
