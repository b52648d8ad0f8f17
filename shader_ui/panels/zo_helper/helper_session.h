// Starting and stopping the auto-play helper from the UI.
#pragma once

namespace zo {

struct UiState;
struct WorldState;

// Stops the helper and closes the offline-helper prompt.
// Least form: only the UI's flags; the helper issue adds the stop request and the session end.
void ui_stop_helper(UiState& ui, WorldState& world);

}  // namespace zo
