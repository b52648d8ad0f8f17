// Item modal operations of the inventory windows.
#pragma once

namespace zo {

struct UiState;

// Drops every pending item interaction: the held item, the jewel re-arm, the repair and destroy
// modes, the incinerate and sale confirmations.
// Least form: the item windows' own extras (split and preview states) are added by their owner.
void ui_clear_item_modals(UiState& ui);

}  // namespace zo
