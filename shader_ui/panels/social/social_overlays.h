// The small social overlays of the game screen: the honor duel card, the follow bar, the player
// context menu and the incoming social prompt card. `ui_panel_social` (game_panels.h) draws them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zo {

struct WorldState;

inline constexpr uint32_t kOffHelperFirstId = 900000;

inline constexpr std::string_view kHonorDuelTitle = "HONOR DUEL (TO 10)";
inline constexpr std::string_view kSurrenderLabel = "SURRENDER";
inline constexpr std::string_view kOffHelperActive = "OFF-HELPER ACTIVE";
inline constexpr std::string_view kFollowFallbackName = "Player";

// "FOLLOWING: {}  [STOP]" with the followed player's name, or "Player" when out of view.
std::string_view social_follow_label(std::array<char, 96>& buf, const WorldState& world);
// The top offset of the duel card and the follow bar for a screen height.
float social_overlay_top(float screen_h);

}  // namespace zo
