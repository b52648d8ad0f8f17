// What the window, key and picking handlers share.
#pragma once

#include "render_engine/hud/minimap/minimap_state.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

inline constexpr float kLootPickupSq = 8.41f;  // 2.9 tiles

inline bool rect_contains(const UiRect& r, float x, float y) {
    return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

inline void clear_minimap_route(MinimapState& minimap) {
    minimap.marker.active = 0;
    minimap.route.clear();
}

}  // namespace zo
