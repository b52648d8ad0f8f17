#include "render_engine/hud/world_map/teleport_map_view.h"

#include "render_engine/engine/engine_state.h"
#include "shader_ui/panels/world_map/world_map.h"

namespace zo {

WorldMapHover teleport_map_view(UiState& ui, EngineState& engine, float) {
    const MapFocus focus = teleport_map_view(ui, static_cast<float>(engine.render_targets.output_width),
                                             static_cast<float>(engine.render_targets.output_height), engine.world);
    if (!focus.present) return {};
    return {true, focus.center_x, focus.center_y, focus.height / 2.0f};
}

}  // namespace zo
