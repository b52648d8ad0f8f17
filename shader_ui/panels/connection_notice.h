// The notice that stays up near the top of the world view while a realm's connection is down (or the
// realm is silent on a request it answers): the world then stands as the realm last showed it, and
// nothing the player does reaches the realm. While the player's requests wait behind a slow
// connection, the same notice says so instead.
#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr std::string_view kConnectionNoticeHeading = "CONNECTION INTERRUPTED";
inline constexpr std::string_view kConnectionNoticeBody =
    "Reconnecting to VardoZo... the world waits as the realm last showed it.";

inline constexpr std::string_view kSlowConnectionHeading = "SLOW CONNECTION";
inline constexpr std::string_view kSlowConnectionBody =
    "Your actions are reaching VardoZo late \u2014 the connection to the realm is slow.";

// Whether the notice shows: a session with a realm whose connection is down or slow. An offline
// client has no realm to lose.
bool connection_notice_shown(const WorldState& world);

void hud_connection_notice(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                           std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                           glm::vec2 cursor);

}  // namespace zo
