// Input routing between the UI and the world.
#pragma once

#include "shader_ui/ui_state.h"

namespace zo {

// True when the UI takes the point (window pixels), so the world must not.
bool ui_captures_point(const UiState& ui, float x, float y, float width);

}  // namespace zo
