// Starting and stopping the auto-play helper from the UI.
#pragma once

namespace zo {

struct UiState;
struct WorldState;

// Stops the helper: closes the offline-helper prompt, clears the world's run flags (so the next
// sync of the UI with the world keeps it stopped), arms the re-start guard for 1.2 s, online sends
// STOP with the settings and the hero's tile, and queues the click sound.
void ui_stop_helper(UiState& ui, WorldState& world);
// Closes the offline-helper prompt; while the helper runs here or on the server, clears its run
// flags and sends STOP online. No guard and no sound: the frame and the input handlers call it.
void ui_stop_helper_if_running(UiState& ui, WorldState& world);

}  // namespace zo
