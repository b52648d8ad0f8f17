#include "shader_ui/ui_input.h"

namespace zo {

// Only the full-screen layers and the registered blocker rectangles so far; the panel list, the
// chat log and the docked windows come with the UI core.
bool ui_captures_point(const UiState& ui, float x, float y, float width) {
    (void)width;
    if (ui.auth.account_notice || ui.auth.account_screen_shown) return true;
    for (const auto& r : ui.blocker_rects) {
        if (x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h) return true;
    }
    return false;
}

}  // namespace zo
