// Enter on a pending item or social modal.
#pragma once

#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

// Enter's confirmation. Swallowed (true, nothing done) while the offline-helper overlay or the
// CONFIRM SALE? dialog is open, so a held Enter cannot sell. Otherwise confirms the first pending
// of: loot results, premium purchase, incineration, stack split, incoming social prompt; false when
// nothing is pending.
bool ui_confirm_pending_modal(UiState& ui, WorldState& world);

}  // namespace zo
