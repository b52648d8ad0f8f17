#include "render_engine/hud/minimap/minimap_route.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

namespace zo {
namespace {

// The corner panel: 320 x 218 pixels, its left edge 336 from the right of the screen; the map
// area that takes clicks keeps 6 pixels off its sides and runs from y 44 to 228.
constexpr float kPanelWidth = 320.0f;
constexpr float kPanelRightInset = 336.0f;
constexpr float kPanelTop = 16.0f;
constexpr float kPanelBottom = 234.0f;
constexpr float kMapInset = 6.0f;
constexpr float kMapTop = 44.0f;
constexpr float kMapBottom = 228.0f;
constexpr float kHeroPointY = 139.0f;

// A rounded tile inside the 256 x 256 grid, or none.
std::optional<glm::ivec2> minimap_grid_cell(float x, float y) {
    const float rx = std::round(x), ry = std::round(y);
    if (!(rx >= 0.0f && rx <= 255.0f && ry >= 0.0f && ry <= 255.0f)) return std::nullopt;
    return glm::ivec2(static_cast<int>(rx), static_cast<int>(ry));
}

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
                                                glm::vec2 hero, float yaw_radians, float pitch_radians) {
    const float yaw = std::isfinite(yaw_radians) ? yaw_radians : 0.0f;
    const float c = std::cos(yaw), s = std::sin(yaw);
    const float o = std::round(screen.x - kPanelRightInset);
    const float x = cursor.x, y = cursor.y;
    // The corner map: the inverse of the shader's view, 42 tiles over 104 pixels at zoom 1.
    if (x >= o + kMapInset && x <= o + kPanelWidth - kMapInset && y >= kMapTop && y <= kMapBottom) {
        const float zoom = std::isfinite(minimap.minimap_zoom) ? minimap.minimap_zoom : 1.0f;
        const float k = 42.0f / std::max(zoom, 0.25f) / 104.0f;
        const float a = (x - (o + 160.0f)) * k, b = (y - kHeroPointY) * k;
        if (auto cell = minimap_grid_cell(c * a - s * b + hero.x, -a * s - b * c + hero.y)) return cell;
    }
    // The TAB map, once it is more than half faded in.
    if (!minimap.tab_open || !(minimap.tab_fade > 0.5f)) return std::nullopt;
    if (x >= o && x <= o + kPanelWidth && y >= kPanelTop && y <= kPanelBottom) return std::nullopt;
    const glm::vec2 d(x - screen.x * 0.5f, y - screen.y * 0.5f);
    const float ex = d.x / std::max(0.375f * screen.x, 1.0f), ey = d.y / std::max(0.375f * screen.y, 1.0f);
    if (!(std::sqrt(ex * ex + ey * ey) <= 1.08f)) return std::nullopt;
    const float pitch = std::isfinite(pitch_radians) ? pitch_radians : 0.0f;
    const float tilt = std::clamp(std::sin(pitch) * 0.88f, 0.48f, 0.76f);
    const float zoom = std::isfinite(minimap.tab_zoom) ? minimap.tab_zoom : 1.0f;
    const float sx = 6.2f * std::clamp(zoom, 0.3f, 3.5f);
    const float ux = d.x / sx, uy = d.y / (sx * tilt);
    return minimap_grid_cell(c * ux - s * uy + hero.x, -s * ux - c * uy + hero.y);
}

}  // namespace zo
