#include "render_engine/hud/minimap/minimap_state.h"

#include <algorithm>
#include <cmath>

namespace zo {

void minimap_draw_overlay(const MinimapState&, std::vector<UiQuad>&, float, float) {}

void minimap_draw_hud(const MinimapState&, gpu::RenderPass&) {}

bool minimap_hud_has_draws(const MinimapState&) { return false; }

void minimap_update_uniforms(MinimapState& minimap, float dt) {
    // 12 per second toward the target: a long frame (1/12 s or more) lands on it.
    const float target = minimap.tab_open ? 1.0f : 0.0f;
    const float step = std::isfinite(dt) ? std::clamp(12.0f * dt, 0.0f, 1.0f) : 1.0f;
    const float fade = std::isfinite(minimap.tab_fade) ? minimap.tab_fade : target;
    minimap.tab_fade = std::clamp(fade + step * (target - fade), 0.0f, 1.0f);
}

}  // namespace zo
