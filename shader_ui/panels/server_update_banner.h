// The server's announcement near the top of the world view: a timed notice that fades in and
// out, or a pulsing countdown to a maintenance shutdown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;
struct ServerAnnouncement;

inline constexpr std::string_view kBannerClosing = "SERVER UPDATE \u2014 CLOSING CONNECTION...";

void hud_server_update_banner(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                              std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                              glm::vec2 cursor);

// What the banner shows at a moment: heading, second line, opacity and heading pulse. None when
// nothing is drawn.
struct BannerView {
    std::string heading;
    std::string body;
    float alpha = 1.0f;
    float pulse = 1.0f;
};
std::optional<BannerView> server_banner_view(const ServerAnnouncement& a, float shown_at, float duration,
                                             float world_clock, int64_t now_ms);

}  // namespace zo
