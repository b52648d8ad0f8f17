// The engine's one state record, built by the boot sequence and owned by the main thread. Only the
// fields the application shell reads or writes are declared so far.
#pragma once

#include <cstdint>

#include "render_engine/hud/minimap/minimap_state.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

// The tail of the render-target set: its output and internal sizes.
struct RenderTargetSize {
    uint32_t output_width = 0;
    uint32_t output_height = 0;
    uint32_t internal_width = 0;
    uint32_t internal_height = 0;
};

struct EngineState {
    WorldState world;
    RenderTargetSize render_targets;
    UiState ui;
    MinimapState minimap;
};

}  // namespace zo
