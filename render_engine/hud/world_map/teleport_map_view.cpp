#include "render_engine/hud/world_map/teleport_map_view.h"

#include "render_engine/engine/engine_state.h"
#include "shader_ui/panels/world_map/world_map.h"
#include "shader_ui/ui_root.h"

namespace zo {

WorldMapHover teleport_map_view(UiState& ui, EngineState& engine, float) {
    // The map's labels are laid out in the interface's pixels; the backdrop draws in the surface's.
    const UiLayoutSize layout = ui_layout_size(static_cast<float>(engine.render_targets.output_width),
                                               static_cast<float>(engine.render_targets.output_height));
    const MapFocus focus = teleport_map_view(ui, layout.width, layout.height, engine.world);
    if (!focus.present) return {};
    const float k = layout.scale;
    return {true, focus.center_x * k, focus.center_y * k, focus.height / 2.0f * k};
}

}  // namespace zo
