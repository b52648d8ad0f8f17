// The UI's whole frame: account screens, open panels, HUD and modals appended as quads, with their
// click regions registered.
#pragma once

#include <vector>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

// Least form: the UI-core issue draws the frame; until then it appends nothing.
void draw_ui_frame(UiState& ui, std::vector<UiQuad>& quads, float surface_width, float surface_height);

}  // namespace zo
