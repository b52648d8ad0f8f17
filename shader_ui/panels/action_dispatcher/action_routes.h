// Which handler executes each UI action: the UI core itself, one of the three domain routers or the
// helper actions. Every number 0..345 has exactly one.
#pragma once

#include <cstdint>
#include <string_view>

#include "shader_ui/panels/input_and_scroll/ui_actions.h"

namespace zo {

enum class UiActionRoute : uint8_t {
    Consume = 0,        // NoAction: nothing runs
    Window = 1,         // 1, 2, 3
    AuthAndSystem = 2,  // 4-20, 94-142
    InventoryAndCraft = 3,
    SocialAndWorld = 4,
    Helper = 5,         // 150-168, 321
    ScrollList = 6,     // 342
    ScrollbarDrag = 7,  // 343, 344
};

UiActionRoute ui_action_route(UiActionKind kind);

// A router reached with a number outside its own set: the routing table makes this impossible, so
// it ends the program through the crash hook with the router's name.
[[noreturn]] void ui_router_unreachable(std::string_view router);

}  // namespace zo
