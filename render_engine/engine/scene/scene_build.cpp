#include "render_engine/engine/scene/scene_build.h"

namespace zo {

SceneFrameLights build_scene_draw_lists(EngineState&) { return {}; }

}  // namespace zo
