#include "render_engine/hud/minimap/minimap_route.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

namespace zo {
namespace {

// The corner panel: 320 pixels wide, 16 from the right edge; its map area keeps 6 pixels off
// the panel's sides and runs from y 44 to 228.
constexpr float kPanelWidth = 320.0f;
constexpr float kPanelRightInset = 336.0f;
constexpr float kMapInset = 6.0f;
constexpr float kMapTop = 44.0f;
constexpr float kMapBottom = 228.0f;
constexpr float kPixelsPerTileAtZoom1 = 4.0f;

}  // namespace

void minimap_set_route_target(MinimapState& minimap, MinimapRouteTarget target, glm::vec2 hero) {
    minimap.marker = MinimapMarker{target.active, target.tile_x, target.tile_y};
    minimap.route.clear();
    if (target.active == 0) return;
    const glm::vec2 to(static_cast<float>(target.tile_x), static_cast<float>(target.tile_y));
    const glm::vec2 d = to - hero;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    const float steps = std::ceil(0.5f * distance);
    const uint32_t n = std::max<uint32_t>(1, saturating_cast<uint32_t>(std::min(steps, 4096.0f)));
    minimap.route.reserve(n);
    for (uint32_t i = 1; i <= n; ++i) {
        minimap.route.push_back(hero + (static_cast<float>(i) / static_cast<float>(n)) * d);
    }
}

void minimap_set_route_path(MinimapState& minimap, std::span<const glm::vec2> path) {
    if (path.empty()) {
        minimap.route.clear();
        return;
    }
    const glm::vec2 last = path.back();
    minimap.marker = MinimapMarker{1, saturating_cast<int32_t>(std::round(last.x)),
                                   saturating_cast<int32_t>(std::round(last.y))};
    minimap.route.assign(path.begin(), path.end());
}

std::optional<glm::ivec2> minimap_click_to_cell(const MinimapState& minimap, glm::vec2 cursor, glm::vec2 screen,
                                                glm::vec2 hero, float yaw_radians, float /*pitch_radians*/) {
    const float left = std::round(screen.x - kPanelRightInset);
    if (!(cursor.x >= left + kMapInset && cursor.x <= left + kPanelWidth - kMapInset && cursor.y >= kMapTop &&
          cursor.y <= kMapBottom)) {
        return std::nullopt;
    }
    const float zoom = std::clamp(std::isfinite(minimap.minimap_zoom) ? minimap.minimap_zoom : 1.0f, 0.5f, 2.6f);
    const float tiles_per_pixel = 1.0f / (kPixelsPerTileAtZoom1 * zoom);
    const float right_t = (cursor.x - (left + kPanelWidth * 0.5f)) * tiles_per_pixel;
    const float up_t = ((kMapTop + kMapBottom) * 0.5f - cursor.y) * tiles_per_pixel;
    const float yaw = std::isfinite(yaw_radians) ? yaw_radians : 0.0f;
    // Heading 0 looks along +y; it grows toward +x.
    const glm::vec2 forward(std::sin(yaw), std::cos(yaw));
    const glm::vec2 right(std::cos(yaw), -std::sin(yaw));
    const glm::vec2 p = hero + right * right_t + forward * up_t;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    return glm::ivec2(saturating_cast<int32_t>(std::floor(p.x)), saturating_cast<int32_t>(std::floor(p.y)));
}

}  // namespace zo
