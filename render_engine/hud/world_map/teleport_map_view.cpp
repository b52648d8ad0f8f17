#include "render_engine/hud/world_map/teleport_map_view.h"

#include "render_engine/engine/render_targets.h"
#include "shader_ui/panels/world_map/world_map.h"
#include "world_sim/world_state.h"

namespace zo {

WorldMapHover teleport_map_view(UiState& ui, const RenderTargets& targets, const WorldState& world, float) {
    const MapFocus focus = teleport_map_view(ui, static_cast<float>(targets.output_width),
                                             static_cast<float>(targets.output_height), world);
    if (!focus.present) return {};
    return {true, focus.center_x, focus.center_y, focus.height / 2.0f};
}

}  // namespace zo
