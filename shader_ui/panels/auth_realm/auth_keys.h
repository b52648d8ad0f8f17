// Tab and Enter on the account screens.
#pragma once

#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

// Enter submits the form in view (sign in, create the account, create the character or enter the
// world); Tab moves the focus to the next input of the form, or to the next character slot.
// True when the key was used (a Tab or Enter while the account screens are up).
bool auth_screen_key_input(UiState& ui, bool tab, bool enter, WorldState& world);

}  // namespace zo
