// Keeps the UI state in step with time and with the world: the per-frame update the frame tick
// runs before rendering, and the world sync the frame root runs at the start of every drawn frame.
#pragma once

#include <string_view>

namespace zo {

struct UiState;
struct WorldState;

inline constexpr std::string_view kLoginServerOnline = "Server is online \u2014 enter your login and password.";
inline constexpr std::string_view kLoginResponseDelayed = "Server response delayed \u2014 please click SIGN IN again.";
inline constexpr float kLoginReplyTimeoutSeconds = 8.0f;
inline constexpr float kNpcWalkAwayTiles = 3.65f;
inline constexpr float kNpcNearestCreatureTiles = 4.25f;

// The map numbers of the event maps on which the HUD and the centre notice are hidden.
bool ui_map_hud_suppressed(int32_t map_id);
// The same, counting a non-zero world instance as suppressed too.
bool ui_world_hud_suppressed(const WorldState& world);

// Timers, animations and the small state machines that belong to no single panel. dt in seconds,
// clamped to 0..0.1.
void ui_update_frame(UiState& ui, float dt, WorldState& world);
// Copies world values into the UI state and closes windows whose world state ended; edit guards
// keep the player's own edits until the server has had time to confirm them.
void ui_sync_with_world(UiState& ui, WorldState& world);

}  // namespace zo
