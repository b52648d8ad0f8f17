// The scene build's progression steps: level-up columns and progression markers after the skill
// effects (with their velocities and lights), and the helper's range ring as the last drawing step.
#pragma once

#include "render_engine/engine/scene/scene_build.h"

namespace zo {

struct EngineState;

// The hero's column and every near, living player's, then the markers.
void scene_draw_progression_effects(EngineState& engine, SceneFrameLights& lights);

// While the helper window is open (its working settings) or the helper runs (the hero's settings).
void scene_draw_helper_range_ring(EngineState& engine);

}  // namespace zo
