// Starting and stopping the auto-play helper from the UI.
#pragma once

namespace zo {

struct UiState;
struct WorldState;

// Stops the helper: closes the offline-helper prompt, clears the world's run flags (so the next
// sync of the UI with the world keeps it stopped), arms the re-start guard for 0.2 s and, online,
// sends STOP with the settings and the hero's tile.
void ui_stop_helper(UiState& ui, WorldState& world);
// ui_stop_helper when the helper runs here or on the server; nothing otherwise.
void ui_stop_helper_if_running(UiState& ui, WorldState& world);

}  // namespace zo
