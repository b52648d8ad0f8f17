#include "render_engine/hud/minimap/minimap_state.h"

namespace zo {

void minimap_draw_overlay(const MinimapState&, std::vector<UiQuad>&, float, float) {}

void minimap_draw_hud(const MinimapState&, gpu::RenderPass&) {}

bool minimap_hud_has_draws(const MinimapState&) { return false; }

void minimap_update_uniforms(MinimapState&, float) {}

}  // namespace zo
