// The corner panel's map view: projection, fades, route chevrons, markers and their labels.
#include "render_engine/hud/minimap/overlay_ui.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "platform/numeric.h"
#include "render_engine/hud/minimap/markers.h"
#include "render_engine/hud/minimap/overlay_ui_parts.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {

float minimap_smoothstep(float t) { return t * t * (3.0f - 2.0f * t); }

float minimap_ramp(float d, float r) { return minimap_smoothstep(std::min(1.0f, d / r)); }

std::string_view minimap_cut_utf8(std::span<char> out, size_t n) {
    // format_to_n may stop inside a sequence: end at the last whole one.
    n = std::min(n, out.size());
    if (n == out.size()) {
        size_t end = n;
        while (end > 0 && (static_cast<unsigned char>(out[end - 1]) & 0xC0) == 0x80) --end;
        if (end > 0 && (static_cast<unsigned char>(out[end - 1]) & 0x80) != 0) --end;  // a cut lead byte
        n = end;
    }
    return {out.data(), n};
}

MinimapViewBox minimap_view_box(float screen_width) {
    const float x0 = minimap_panel_x0(screen_width);
    return {x0 + 6.0f, 46.0f, x0 + 318.0f, 232.0f};
}

float minimap_panel_x0(float screen_width) { return std::round(screen_width - 16.0f - 320.0f); }

UiRect minimap_corner_panel(float screen_width) { return {minimap_panel_x0(screen_width), 16.0f, 320.0f, 218.0f}; }

float minimap_edge_fade(const MinimapViewBox& v, float x, float y) {
    if (!(x > v.left && x < v.right && y > v.top && y < v.bottom)) return 0.0f;
    return minimap_ramp(x - v.left, 18.0f) * minimap_ramp(v.right - x, 4.0f) * minimap_ramp(v.bottom - y, 4.0f) *
           minimap_ramp(y - v.top, 8.0f);
}

float minimap_label_fade(const MinimapViewBox& v, float x, float y) {
    const float l = v.left + 12.0f, r = v.right - 6.0f, t = v.top + 10.0f, b = v.bottom - 6.0f;
    if (!(x > l && x < r && y > t && y < b)) return 0.0f;
    return minimap_ramp(x - l, 14.0f) * minimap_ramp(r - x, 4.0f) * minimap_ramp(b - y, 4.0f) * minimap_ramp(y - t, 8.0f);
}

namespace {

// More chevrons than any route on screen can hold (22,000 px at the panel's spacing).
constexpr int kMaxRouteChevrons = 2048;

bool minimap_boxes_overlap(const LabelBox& a, const LabelBox& b) {
    return a.left < b.right && a.right > b.left && a.top < b.bottom && a.bottom > b.top;
}

bool minimap_box_collides(const std::vector<LabelBox>& boxes, const LabelBox& box, size_t skip) {
    for (size_t i = 0; i < boxes.size(); ++i)
        if (i != skip && minimap_boxes_overlap(box, boxes[i])) return true;
    return false;
}

}  // namespace

bool minimap_place_label(const MinimapViewBox& v, UiState& ui, std::vector<UiQuad>& quads,
                         std::vector<LabelBox>& boxes, std::string_view text, float x, float y, float size,
                         glm::vec4 color, size_t skip) {
    if (text.empty()) return false;
    const float half = 0.5f * ui_measure_text(ui.text_atlas, kTextStyleSemiBold, size, text) + 3.0f;
    const LabelBox box{x - half, y - 11.0f, x + half, y + 2.0f};
    // Negated tests: a NaN box is rejected.
    if (!(box.left >= v.left + 4.0f && box.right <= v.right - 4.0f && box.top >= v.top + 2.0f &&
          box.bottom <= v.bottom - 2.0f))
        return false;
    if (minimap_box_collides(boxes, box, skip)) return false;
    boxes.push_back(box);
    ui_draw_text_centered(ui, quads, text, x, y, kTextStyleSemiBold, size, color);
    return true;
}

bool minimap_place_label_or_shift(UiState& ui, std::vector<UiQuad>& quads, std::vector<LabelBox>& boxes,
                                  std::string_view text, float x, float y, float size, glm::vec4 color,
                                  bool allow_shift, float gap) {
    return minimap_place_owned_label(ui, quads, boxes, nullptr, 0, text, x, y, size, color, allow_shift, gap);
}

bool minimap_place_owned_label(UiState& ui, std::vector<UiQuad>& quads, std::vector<LabelBox>& boxes,
                               std::vector<uint32_t>* owners, uint32_t owner, std::string_view text, float x, float y,
                               float size, glm::vec4 color, bool allow_shift, float gap) {
    if (text.empty()) return false;
    const float half = 0.5f * ui_measure_text(ui.text_atlas, kTextStyleSemiBold, size, text) + 4.0f;
    LabelBox box{x - half, y - 1.15f * size, x + half, y + 3.0f};
    if (owners) owners->resize(boxes.size(), 0);
    const auto collides = [&](const LabelBox& b) {
        for (size_t i = 0; i < boxes.size(); ++i)
            if (!(owners && owner != 0 && (*owners)[i] == owner) && minimap_boxes_overlap(b, boxes[i])) return true;
        return false;
    };
    if (collides(box)) {
        if (!allow_shift) return false;
        y += gap + 1.25f * size;
        box.top = y - 1.15f * size;
        box.bottom = y + 3.0f;
        if (collides(box)) return false;
    }
    boxes.push_back(box);
    if (owners) owners->push_back(owner);
    ui_draw_text_centered(ui, quads, text, x, y, kTextStyleSemiBold, size, color);
    return true;
}

MinimapOverlayScratch minimap_overlay_scratch_new() {
    MinimapOverlayScratch s;
    s.boxes.reserve(128);
    s.tab_boxes.reserve(128);
    s.tab_box_owners.reserve(128);
    s.polyline.reserve(256);
    s.smoothed.reserve(256);
    s.segment_lengths.reserve(256);
    s.monster_points.reserve(128);
    s.guard_points.reserve(64);
    s.npc_labels.reserve(64);
    s.clusters.reserve(128);
    s.cluster_members.reserve(256);
    s.member_links.reserve(256);
    s.tab_npcs.reserve(128);
    s.tab_npc_labels.reserve(32);
    return s;
}

void minimap_draw_route_chevrons(const MinimapState& minimap, UiState& ui, std::vector<UiQuad>& quads,
                                 MinimapOverlayScratch& s, const MinimapChevronStyle& st,
                                 const MinimapProjector& project) {
    s.polyline.clear();
    s.polyline.push_back(project.centre);
    for (const glm::vec2& p : minimap.route) s.polyline.push_back(project.to_screen(p));
    if (s.polyline.size() < 2) return;
    smooth_route_polyline(s.polyline, s.smoothed);
    s.segment_lengths.clear();
    float total = 0.0f;
    for (size_t i = 1; i < s.smoothed.size(); ++i) {
        const float len = std::max(glm::length(s.smoothed[i] - s.smoothed[i - 1]), 0.001f);
        s.segment_lengths.push_back(len);
        total += len;
    }
    const float end = total - st.end_margin;
    // A route point far off the map (or at infinity) must not turn the walk below into an endless loop:
    // past 2^24 spacings `d += spacing` stops moving.
    if (!(end > st.min_run) || !std::isfinite(end)) return;
    const float time = std::isfinite(minimap.time_sec) ? minimap.time_sec : 0.0f;
    float phase = std::fmod(time * st.spacing * 1.65f, st.spacing);
    if (phase < 0.0f) phase += st.spacing;
    float d = st.start + phase;
    size_t seg = 0;
    float seg_start = 0.0f;
    for (int j = 0; d <= end && j < kMaxRouteChevrons; ++j, d += st.spacing) {
        while (seg + 1 < s.segment_lengths.size() && d > seg_start + s.segment_lengths[seg]) {
            seg_start += s.segment_lengths[seg];
            ++seg;
        }
        const glm::vec2 a = s.smoothed[seg], b = s.smoothed[seg + 1];
        const float t = std::clamp((d - seg_start) / s.segment_lengths[seg], 0.0f, 1.0f);
        const glm::vec2 p = a + (b - a) * t;
        const float f = project.fade(p);
        if (!(f > 0.02f)) continue;
        const float w = 0.5f + 0.5f * std::sin(0.55f * static_cast<float>(j) - 4.2f * time);
        const float e = minimap_smoothstep(std::clamp((d - st.start) / st.end_fade, 0.0f, 1.0f)) *
                        minimap_smoothstep(std::clamp((end - d) / st.end_fade, 0.0f, 1.0f));
        const float size = st.base_size * (0.94f + 0.1f * w);
        const glm::vec2 dir = b - a;
        ui_push_atlas_quad_rotated(ui, quads, "ui:marker_nav_chevron", p.x, p.y, size, size, std::atan2(dir.x, -dir.y),
                                   glm::vec4(1.0f, 0.92f + 0.08f * w, 0.76f + 0.24f * w, f * e * (0.8f + 0.2f * w)));
    }
}

std::string_view minimap_portal_short_label(std::string_view label) {
    constexpr std::string_view kPrefix = "Entrance to ";
    return label.starts_with(kPrefix) ? label.substr(kPrefix.size()) : label;
}

bool minimap_party_member_shown(const PartyMember& member, std::string_view hero_name, uint32_t map_id) {
    const std::string_view name = ascii_trim(member.name);
    if (name.empty() || ascii_iequals(member.name, hero_name)) return false;
    return member.map_name.empty() || ascii_iequals(member.map_name, minimap_map_title(map_id).display);
}

namespace {

constexpr float kMinimapPanelCentreY = 139.0f;

void minimap_push_centred(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, glm::vec2 p, float side,
                          glm::vec4 color) {
    ui_push_atlas_quad(ui, quads, key, UiRect{p.x - 0.5f * side, p.y - 0.5f * side, side, side}, color);
}

void minimap_royale_dots(UiState& ui, std::vector<UiQuad>& quads, const RoyaleRing& ring, int count, float radius,
                         float half, glm::vec4 rgb_a, const MinimapProjector& project) {
    for (int i = 0; i < count; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(count);
        const glm::vec2 p = project.to_screen(ring.centre + radius * glm::vec2(std::cos(a), std::sin(a)));
        const float f = project.fade(p);
        if (!(f > 0.02f)) continue;
        ui_push_solid_quad_params(ui, quads, UiRect{p.x - half, p.y - half, 2.0f * half, 2.0f * half},
                                  glm::vec4(rgb_a.r, rgb_a.g, rgb_a.b, rgb_a.a * f), glm::vec4(0.0f), 0.0f);
    }
}

}  // namespace

void minimap_draw_royale(UiState& ui, std::vector<UiQuad>& quads, const MinimapOverlayInputs& in, bool tab,
                         const MinimapProjector& project) {
    const RoyaleRing* ring = in.royale;
    if (!ring || !(ring->radius > 0.5f)) return;
    const float half = tab ? 1.8f : 1.4f;
    const float a = tab ? 0.9f : 0.88f;
    if (ring->next_radius > 0.5f)
        minimap_royale_dots(ui, quads, *ring, tab ? 72 : 48, ring->next_radius, half, {0.98f, 0.78f, 0.30f, a}, project);
    minimap_royale_dots(ui, quads, *ring, tab ? 96 : 64, ring->radius, half, {0.96f, 0.24f, 0.18f, a}, project);
    if (!in.airdrop_active) return;
    const glm::vec2 p = project.to_screen(in.airdrop);
    const float f = project.fade(p);
    if (!(f > 0.02f)) return;
    minimap_push_centred(ui, quads, "ui:marker_spot", p, tab ? 24.0f : 17.0f, {1.0f, 0.82f, 0.28f, f});
    if (tab) ui_draw_text_centered(ui, quads, "METEOR AIRDROP", p.x, p.y - 16.5f, kTextStyleSemiBold, 14.0f, {1.0f, 0.86f, 0.36f, f});
}

std::string_view minimap_monster_label(const MonsterMarker& m, bool tab, float tab_zoom, std::span<char> out) {
    std::string_view name = m.name;
    if (tab && name == "LIch") name = "Lich";
    if (name == "Elite Bull Fighter" && (!tab || tab_zoom < 0.7f)) name = "Elite Bull";
    fmt::format_to_n_result<char*> r;
    if (m.single != 0)
        r = tab ? fmt::format_to_n(out.data(), out.size(), "[BOSS] {} (Lv.{})", name, m.level)
                : fmt::format_to_n(out.data(), out.size(), "[BOSS] {}", name);
    else
        r = fmt::format_to_n(out.data(), out.size(), "{} (Lv.{}) x{}", name, m.level, m.quantity);
    return minimap_cut_utf8(out, r.size);
}

MinimapProjector minimap_corner_projector(const MinimapState& minimap, const MinimapOverlayInputs& in) {
    MinimapProjector p;
    p.hero = {minimap_finite_or(in.hero.x, 0.0f), minimap_finite_or(in.hero.y, 0.0f)};
    p.centre = {minimap_panel_x0(in.screen_width) + 160.0f, kMinimapPanelCentreY};
    // A NaN zoom takes the panel's lowest scale.
    const float zoom = std::max(minimap_finite_or(minimap.minimap_zoom, 0.25f), 0.25f);
    p.sx = p.sy = 104.0f / (42.0f / zoom);
    const float yaw = minimap_finite_or(in.camera_yaw, 0.0f);
    p.c = std::cos(yaw);
    p.n = std::sin(yaw);
    p.view = minimap_view_box(in.screen_width);
    return p;
}

void minimap_draw_map_view(const MinimapState& minimap, UiState& ui, const MinimapOverlayInputs& in,
                           MinimapOverlayScratch& s, std::vector<UiQuad>& quads) {
    const MinimapViewBox v = minimap_view_box(in.screen_width);
    const float cx = minimap_panel_x0(in.screen_width) + 160.0f;
    const MinimapProjector project = minimap_corner_projector(minimap, in);

    // 2-4. Route, its target and the royale ring.
    if (!minimap.route.empty())
        minimap_draw_route_chevrons(minimap, ui, quads, s, {11.0f, 12.0f, 9.0f, 14.0f, 9.35f, 10.5f}, project);
    if (minimap.marker.active != 0) {
        const glm::vec2 p = project.to_screen(minimap_cell_centre(minimap.marker));
        const float f = project.fade(p);
        if (f > 0.02f) ui_push_atlas_quad(ui, quads, "ui:marker_waypoint", UiRect{p.x - 8.0f, p.y - 13.12f, 16.0f, 16.0f}, {1, 1, 1, f});
    }
    minimap_draw_royale(ui, quads, in, false, project);

    // 5. Reserved boxes: the arrow, portal icons and prominent NPC icons. A marker's label sits on
    // its icon's top edge, half a pixel inside its own reserved box, so each label skips its own.
    s.boxes.clear();
    s.boxes.push_back({cx - 14.0f, 125.0f, cx + 14.0f, 153.0f});
    const size_t portal_base = s.boxes.size();
    for (const PortalLabel& p : minimap.portal_labels) {
        const glm::vec2 q = project.to_screen(p.position);
        if (project.fade(q) > 0.02f) s.boxes.push_back({q.x - 8.5f, q.y - 8.5f, q.x + 8.5f, q.y + 8.5f});
    }
    const size_t npc_base = s.boxes.size();
    for (const NpcMarker& n : minimap.npcs) {
        const glm::vec2 q = project.to_screen(n.position);
        if (project.fade(q) > 0.02f && npc_marker_icon(n).prominent)
            s.boxes.push_back({q.x - 7.5f, q.y - 7.5f, q.x + 7.5f, q.y + 7.5f});
    }

    std::array<char, 192> text;
    // 6. Portals.
    size_t own = portal_base;
    for (const PortalLabel& p : minimap.portal_labels) {
        const glm::vec2 q = project.to_screen(p.position);
        const float f = project.fade(q);
        if (!(f > 0.02f)) continue;
        const size_t mine = own++;
        ui_push_atlas_quad(ui, quads, "ui:marker_portal", UiRect{q.x - 8.0f, q.y - 8.0f, 16.0f, 16.0f}, {1, 1, 1, f});
        const float g = minimap_label_fade(v, q.x, q.y);
        if (g > 0.04f)
            minimap_place_label(v, ui, quads, s.boxes, minimap_portal_short_label(p.label), q.x, q.y - 10.0f, 9.4f,
                                {0.96f, 0.84f, 1.0f, g}, mine);
    }

    // 7. Monster markers: a marker too close to one already drawn is left out whole.
    s.monster_points.clear();
    for (const MonsterMarker& m : minimap.monsters) {
        const glm::vec2 q = project.to_screen(m.position);
        const float f = project.fade(q);
        if (!(f > 0.02f)) continue;
        if (std::any_of(s.monster_points.begin(), s.monster_points.end(),
                        [&](glm::vec2 o) { return glm::length(o - q) < 6.5f; }))
            continue;
        s.monster_points.push_back(q);
        const bool single = m.single != 0;
        minimap_push_centred(ui, quads, "ui:marker_spot", q, single ? 16.5f : 13.5f,
                             single ? glm::vec4(1.0f, 0.8f, 0.36f, f) : glm::vec4(1.0f, 1.0f, 1.0f, f));
        const float g = minimap_label_fade(v, q.x, q.y);
        if (!(g > 0.04f)) continue;
        const std::string_view label = minimap_monster_label(m, false, 1.0f, text);
        minimap_place_label(v, ui, quads, s.boxes, label, q.x, q.y - 8.5f, single ? 9.5f : 9.0f,
                            single ? glm::vec4(1.0f, 0.85f, 0.40f, g) : glm::vec4(0.99f, 0.94f, 0.86f, g));
    }

    // 8. NPC icons; their labels wait until the party members are placed.
    s.guard_points.clear();
    s.npc_labels.clear();
    own = npc_base;
    const float zoom = std::isfinite(minimap.minimap_zoom) ? minimap.minimap_zoom : 1.0f;
    for (const NpcMarker& n : minimap.npcs) {
        const glm::vec2 q = project.to_screen(n.position);
        const float f = project.fade(q);
        if (!(f > 0.02f)) continue;
        const NpcMarkerIcon icon = npc_marker_icon(n);
        if (icon.prominent) {
            ++own;
            minimap_push_centred(ui, quads, icon.icon, q, 14.0f, {1, 1, 1, f});
        } else {
            if (std::any_of(s.guard_points.begin(), s.guard_points.end(),
                            [&](glm::vec2 o) { return glm::length(o - q) < 9.5f; }))
                continue;
            s.guard_points.push_back(q);
            minimap_push_centred(ui, quads, icon.icon, q, 11.5f, {1, 1, 1, f});
            if (n.name.find("Phantom") == std::string::npos && !(zoom >= 1.35f)) continue;
        }
        const float g = minimap_label_fade(v, q.x, q.y);
        if (!(g > 0.04f)) continue;
        glm::vec4 c{0.82f, 0.95f, 1.0f, g};
        if (n.name.find("Zovivu David") != std::string::npos || n.name.find("Viza") != std::string::npos)
            c = {1.0f, 0.88f, 0.50f, g};
        else if (icon.icon == "ui:marker_potion")
            c = {1.0f, 0.80f, 0.88f, g};
        else if (icon.icon == "ui:marker_blacksmith")
            c = {1.0f, 0.87f, 0.56f, g};
        else if (!icon.prominent)
            c = {0.78f, 0.86f, 0.94f, g * 0.92f};
        s.npc_labels.push_back(
            {npc_short_label(n.name), q.x, icon.prominent ? q.y - 9.0f : q.y - 7.75f, c, icon.prominent ? own - 1 : SIZE_MAX});
    }

    // 10. Party members.
    for (const PartyMember& m : in.party) {
        if (!minimap_party_member_shown(m, in.hero_name, minimap.map_id)) continue;
        const glm::vec2 q = project.to_screen(glm::vec2(static_cast<float>(m.pos_x) + 0.5f, static_cast<float>(m.pos_y) + 0.5f));
        const float f = project.fade(q);
        if (!(f > 0.02f)) continue;
        ui_push_atlas_quad(ui, quads, "ui:marker_party", UiRect{q.x - 8.25f, q.y - 8.25f, 16.5f, 16.5f}, {1, 1, 1, f});
        const float g = minimap_label_fade(v, q.x, q.y);
        if (g > 0.04f)
            minimap_place_label(v, ui, quads, s.boxes, minimap_name_for_label(m.name), q.x, q.y - 10.25f, 9.2f,
                                {0.48f, 1.0f, 0.72f, g});
    }

    // 11. The NPC labels, in the order collected.
    for (const MinimapDeferredLabel& l : s.npc_labels) {
        minimap_place_label(v, ui, quads, s.boxes, l.text, l.x, l.y, 9.0f, l.color, l.own_box);
    }

    // 12. The player arrow.
    ui_push_atlas_quad_rotated(ui, quads, "ui:marker_player", cx, kMinimapPanelCentreY, 18.5f, 18.5f,
                               minimap_finite_or(in.hero_yaw - in.camera_yaw, 0.0f), {1, 1, 1, 1});
}

}  // namespace zo
