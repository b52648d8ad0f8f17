// Ending the mouse drags in progress when the left button comes up.
#pragma once

#include "shader_ui/ui_state.h"

namespace zo {

// Ends every window, item or panel drag the way a release of the left button does; a finished
// chat resize or quest-tracker drag is kept in the UI's settings copy and the settings are marked
// changed.
void ui_end_mouse_drag(UiState& ui);

}  // namespace zo
