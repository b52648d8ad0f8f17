// Enter on a pending item or social modal.
#pragma once

#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

// Confirms the first pending modal of: premium purchase, incineration, stack split, incoming
// social prompt. Whether it confirmed something.
bool ui_confirm_pending_modal(UiState& ui, WorldState& world);

}  // namespace zo
