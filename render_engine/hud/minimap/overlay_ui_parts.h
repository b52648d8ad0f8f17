// Pieces the minimap overlay's files share: the two projections, the chevron styles and small
// text helpers. Not for use outside hud/minimap.
#pragma once

#include <cmath>
#include <span>
#include <string_view>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "render_engine/hud/minimap/overlay_ui.h"

namespace zo {

float minimap_smoothstep(float t);
float minimap_ramp(float d, float r);
float minimap_panel_x0(float screen_width);
// The first n bytes of `out`, shortened to whole UTF-8 sequences when the text filled it.
std::string_view minimap_cut_utf8(std::span<char> out, size_t n);

inline float minimap_finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// A trimmed name, cut to 64 bytes on a character boundary (synced names are capped there too).
inline std::string_view minimap_name_for_label(std::string_view name) {
    std::string_view t = name;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' || t.front() == '\r')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
    if (t.size() <= 64) return t;
    size_t end = 64;
    while (end > 0 && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) --end;
    return t.substr(0, end);
}

inline glm::vec2 minimap_cell_centre(const MinimapMarker& m) {
    return {static_cast<float>(m.x) + 0.5f, static_cast<float>(m.y) + 0.5f};
}

// Tile to screen for one of the two views, with that view's fade.
struct MinimapProjector {
    glm::vec2 hero{0.0f};
    glm::vec2 centre{0.0f};
    float sx = 1.0f, sy = 1.0f;
    float c = 1.0f, n = 0.0f;
    bool tab = false;
    MinimapViewBox view;
    float screen_w = 0.0f, screen_h = 0.0f, open = 0.0f;  // TAB map only

    glm::vec2 to_screen(glm::vec2 p) const {
        const float dx = p.x - hero.x, dz = p.y - hero.y;
        return {centre.x + sx * (dx * c - dz * n), centre.y + sy * (-dx * n - dz * c)};
    }
    float fade(glm::vec2 p) const {
        return tab ? tab_map_fade(p.x, p.y, screen_w, screen_h, open) : minimap_edge_fade(view, p.x, p.y);
    }
};
MinimapProjector minimap_corner_projector(const MinimapState& minimap, const MinimapOverlayInputs& in);

struct MinimapChevronStyle {
    float spacing, start, end_margin, min_run, end_fade, base_size;
};
void minimap_draw_route_chevrons(const MinimapState& minimap, UiState& ui, std::vector<UiQuad>& quads,
                                 MinimapOverlayScratch& s, const MinimapChevronStyle& style,
                                 const MinimapProjector& project);
void minimap_draw_royale(UiState& ui, std::vector<UiQuad>& quads, const MinimapOverlayInputs& in, bool tab,
                         const MinimapProjector& project);
// minimap_place_label_or_shift whose box is not tested against boxes of the same non-zero owner;
// `owners` runs beside `boxes` (boxes placed without an owner count as owner 0).
bool minimap_place_owned_label(UiState& ui, std::vector<UiQuad>& quads, std::vector<LabelBox>& boxes,
                               std::vector<uint32_t>* owners, uint32_t owner, std::string_view text, float x, float y,
                               float size, glm::vec4 color, bool allow_shift, float gap);
std::string_view minimap_monster_label(const MonsterMarker& m, bool tab, float tab_zoom, std::span<char> out);

// The overlay's steps, in the order the overlay calls them.
void minimap_draw_map_view(const MinimapState& minimap, UiState& ui, const MinimapOverlayInputs& in,
                           MinimapOverlayScratch& s, std::vector<UiQuad>& quads);
void minimap_draw_chrome(const MinimapState& minimap, UiState& ui, const MinimapOverlayInputs& in,
                         std::vector<UiQuad>& quads);
void minimap_draw_tab_map(const MinimapState& minimap, UiState& ui, const MinimapOverlayInputs& in,
                          MinimapOverlayScratch& s, std::vector<UiQuad>& quads);
// Whether the auto-navigation banner shows this frame.
bool minimap_banner_shown(const MinimapState& minimap, const UiState& ui, const MinimapOverlayInputs& in);

}  // namespace zo
