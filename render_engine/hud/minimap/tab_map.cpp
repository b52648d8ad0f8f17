// The full-screen TAB map's UI layer: route, clustered markers, shifted labels, key hints and the
// tile under the cursor.
#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "platform/numeric.h"
#include "render_engine/hud/minimap/markers.h"
#include "render_engine/hud/minimap/overlay_ui.h"
#include "render_engine/hud/minimap/overlay_ui_parts.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

struct TabMapFrame {
    float w, h, open, zoom, sx, sy, squash, rx, ry;
};

TabMapFrame tab_map_frame(const MinimapState& m, const MinimapOverlayInputs& in) {
    TabMapFrame f{};
    f.w = minimap_finite_or(in.screen_width, 0.0f);
    f.h = minimap_finite_or(in.screen_height, 0.0f);
    f.open = minimap_smoothstep(std::clamp(minimap_finite_or(m.tab_fade, 0.0f), 0.0f, 1.0f));
    f.zoom = std::clamp(minimap_finite_or(m.tab_zoom, 1.0f), 0.3f, 3.5f);
    f.sx = 6.2f * f.zoom;
    f.squash = std::clamp(0.88f * std::sin(minimap_finite_or(in.camera_pitch, 0.0f)), 0.48f, 0.76f);
    f.sy = f.squash * f.sx;
    f.rx = std::max(0.375f * f.w, 1.0f);
    f.ry = std::max(0.375f * f.h, 1.0f);
    return f;
}

}  // namespace

float tab_map_fade(float x, float y, float w, float h, float open) {
    const float rx = std::max(0.375f * w, 1.0f), ry = std::max(0.375f * h, 1.0f);
    const float e = std::hypot((x - 0.5f * w) / rx, (y - 0.5f * h) / ry);
    const float dp = std::hypot(x - (minimap_panel_x0(w) + 160.0f), y - 139.0f);
    const float a = std::min(1.0f, std::max(0.0f, (dp - 115.0f) / 35.0f));
    const float b = std::min(1.0f, std::max(0.0f, (e - 0.68f) / 0.36f));
    const float alpha = minimap_smoothstep(a) * (1.0f - minimap_smoothstep(b)) * open;
    return std::isfinite(alpha) ? alpha : 0.0f;
}

void minimap_draw_tab_map(const MinimapState& minimap, UiState& ui, const MinimapOverlayInputs& in,
                          MinimapOverlayScratch& s, std::vector<UiQuad>& quads) {
    const TabMapFrame f = tab_map_frame(minimap, in);
    MinimapProjector project;
    project.hero = {minimap_finite_or(in.hero.x, 0.0f), minimap_finite_or(in.hero.y, 0.0f)};
    project.centre = {0.5f * f.w, 0.5f * f.h};
    project.sx = f.sx;
    project.sy = f.sy;
    const float yaw = minimap_finite_or(in.camera_yaw, 0.0f);
    project.c = std::cos(yaw);
    project.n = std::sin(yaw);
    project.tab = true;
    project.screen_w = f.w;
    project.screen_h = f.h;
    project.open = f.open;
    const float E = f.open;
    const glm::vec2 centre = project.centre;

    // 1-3. Route, target, royale ring.
    if (!minimap.route.empty())
        minimap_draw_route_chevrons(minimap, ui, quads, s, {15.5f, 16.0f, 12.0f, 18.0f, 13.175f, 14.5f}, project);
    if (minimap.marker.active != 0) {
        const glm::vec2 p = project.to_screen(minimap_cell_centre(minimap.marker));
        const float a = project.fade(p);
        if (a > 0.02f) ui_push_atlas_quad(ui, quads, "ui:marker_waypoint", UiRect{p.x - 12.0f, p.y - 20.16f, 24.0f, 24.0f}, {1, 1, 1, a});
    }
    minimap_draw_royale(ui, quads, in, true, project);

    // 4. Monster markers, merged into clusters of points within 10 px of the cluster's first.
    s.clusters.clear();
    s.member_links.clear();
    for (uint32_t i = 0; i < minimap.monsters.size(); ++i) {
        const MonsterMarker& m = minimap.monsters[i];
        const glm::vec2 p = project.to_screen(m.position);
        const float a = project.fade(p);
        if (!(a > 0.02f)) continue;
        uint32_t k = 0;
        while (k < s.clusters.size() && !(glm::length(s.clusters[k].point - p) < 10.0f)) ++k;
        if (k == s.clusters.size()) {
            s.clusters.push_back({p, a, 0, 0});
            const bool single = m.single != 0;
            const float side = single ? 24.0f : 20.0f;
            ui_push_atlas_quad(ui, quads, "ui:marker_spot", UiRect{p.x - 0.5f * side, p.y - 0.5f * side, side, side},
                               single ? glm::vec4(1.0f, 0.8f, 0.36f, a) : glm::vec4(1.0f, 1.0f, 1.0f, a));
        }
        s.member_links.push_back({k, i});
        ++s.clusters[k].member_count;
    }
    // Members grouped by cluster, each group in marker order.
    s.cluster_members.resize(s.member_links.size());
    {
        uint32_t at = 0;
        for (MinimapTabCluster& c : s.clusters) {
            c.first_member = at;
            at += c.member_count;
            c.member_count = 0;
        }
        for (const auto& [k, i] : s.member_links) {
            MinimapTabCluster& c = s.clusters[k];
            s.cluster_members[c.first_member + c.member_count++] = i;
        }
    }

    // 5. NPC icons.
    s.tab_npcs.clear();
    s.guard_points.clear();
    for (uint32_t i = 0; i < minimap.npcs.size(); ++i) {
        const glm::vec2 p = project.to_screen(minimap.npcs[i].position);
        const float a = project.fade(p);
        if (!(a > 0.02f)) continue;
        const NpcMarkerIcon icon = npc_marker_icon(minimap.npcs[i]);
        if (!icon.prominent) {
            if (std::any_of(s.guard_points.begin(), s.guard_points.end(),
                            [&](glm::vec2 o) { return glm::length(o - p) < 12.0f; }))
                continue;
            s.guard_points.push_back(p);
        }
        const float side = icon.prominent ? 20.0f : 16.5f;
        ui_push_atlas_quad(ui, quads, icon.icon, UiRect{p.x - 0.5f * side, p.y - 0.5f * side, side, side}, {1, 1, 1, a});
        s.tab_npcs.push_back({i, p, a, icon.icon, icon.prominent});
    }

    // 6. Portal icons.
    for (const PortalLabel& l : minimap.portal_labels) {
        const glm::vec2 p = project.to_screen(l.position);
        const float a = project.fade(p);
        if (a > 0.02f) ui_push_atlas_quad(ui, quads, "ui:marker_portal", UiRect{p.x - 12.5f, p.y - 12.5f, 25.0f, 25.0f}, {1, 1, 1, a});
    }

    // 7. Labels keep clear of the auto-navigation banner.
    s.tab_boxes.clear();
    if (minimap_banner_shown(minimap, ui, in)) {
        const float bx = std::round((f.w - 468.0f) / 2.0f);
        const float by = std::round(std::max(104.0f * std::clamp(f.h / 1080.0f, 0.95f, 2.0f), 102.0f));
        s.tab_boxes.push_back({bx - 8.0f, by - 4.0f, bx + 476.0f, by + 102.0f});
    }

    // The key-hint bar is laid out now and drawn last: labels keep clear of it as of the banner, by
    // the same margins (a label's box leaves out its descenders).
    TextAtlas& atlas = ui.text_atlas;
    std::array<char, 192> hint_buf;
    const auto hr = fmt::format_to_n(hint_buf.data(), hint_buf.size(),
                                     "{} MAP  \xE2\x80\xA2  SCROLL WHEEL: ZOOM ({:.0f}%)  \xE2\x80\xA2  LEFT CLICK: "
                                     "AUTO-MOVE  \xE2\x80\xA2  TAB: CLOSE",
                                     minimap_map_title(minimap.map_id).upper, static_cast<double>(f.zoom) * 100.0);
    const std::string_view hint = minimap_cut_utf8(hint_buf, hr.size);
    const float y0 = std::round(f.h - 246.0f);
    const float hw = std::min(ui_measure_text(atlas, kTextStyleSemiBold, 12.8f, hint) / 2.0f + 124.0f, 0.46f * f.w);
    s.tab_boxes.push_back({f.w / 2.0f - hw - 8.0f, y0 - 4.0f, f.w / 2.0f + hw + 8.0f, y0 + 34.0f});

    // 8-9. The hero's arrow and name.
    const float turn = minimap_finite_or(in.hero_yaw - in.camera_yaw, 0.0f);
    ui_push_atlas_quad_rotated(ui, quads, "ui:marker_player", centre.x, centre.y, 25.0f, 25.0f,
                               std::atan2(std::sin(turn), f.squash * std::cos(turn)), {1, 1, 1, E});
    minimap_place_label_or_shift(ui, quads, s.tab_boxes, minimap_name_for_label(in.hero_name), centre.x,
                                 centre.y - 17.5f, 15.0f, {0.58f, 1.0f, 0.68f, E}, false, 0.0f);
    s.tab_boxes.push_back({centre.x - 12.0f, centre.y - 12.0f, centre.x + 12.0f, centre.y + 12.0f});

    // 10. Party members.
    for (const PartyMember& m : in.party) {
        if (!minimap_party_member_shown(m, in.hero_name, minimap.map_id)) continue;
        const glm::vec2 p = project.to_screen({static_cast<float>(m.pos_x) + 0.5f, static_cast<float>(m.pos_y) + 0.5f});
        const float a = project.fade(p);
        if (!(a > 0.02f)) continue;
        ui_push_atlas_quad(ui, quads, "ui:marker_party", UiRect{p.x - 11.0f, p.y - 11.0f, 22.0f, 22.0f}, {1, 1, 1, a});
        minimap_place_label_or_shift(ui, quads, s.tab_boxes, minimap_name_for_label(m.name), p.x, p.y - 16.0f, 14.5f,
                                     {0.48f, 1.0f, 0.70f, a}, true, 22.0f);
    }

    // 11. Portal labels, whole.
    for (const PortalLabel& l : minimap.portal_labels) {
        const glm::vec2 p = project.to_screen(l.position);
        const float a = project.fade(p);
        if (a > 0.02f)
            minimap_place_label_or_shift(ui, quads, s.tab_boxes, minimap_name_for_label(l.label), p.x, p.y - 18.0f,
                                         14.5f, {0.96f, 0.84f, 1.0f, a}, true, 25.0f);
    }

    // 12. Merchants and trainers first.
    const auto npc_color = [](std::string_view icon, bool prominent) -> glm::vec3 {
        if (icon == "ui:marker_blacksmith") return {1.0f, 0.86f, 0.56f};
        if (icon == "ui:marker_potion") return {1.0f, 0.78f, 0.86f};
        return prominent ? glm::vec3(0.80f, 0.94f, 1.0f) : glm::vec3(0.74f, 0.82f, 0.90f);
    };
    const auto first_pass = [&](const NpcMarker& n) { return n.is_merchant || n.name == "Trainer"; };
    for (const MinimapTabNpc& d : s.tab_npcs) {
        const NpcMarker& n = minimap.npcs[d.marker];
        if (!first_pass(n)) continue;
        const std::string_view text = f.zoom < 0.75f ? npc_short_label(n.name) : std::string_view(n.name);
        minimap_place_label_or_shift(ui, quads, s.tab_boxes, minimap_name_for_label(text), d.point.x, d.point.y - 15.0f,
                                     13.8f, glm::vec4(npc_color(d.icon, d.prominent), d.alpha), true, 20.0f);
    }

    // 13. Monster labels by cluster: bosses first, then the rest once zoomed in far enough.
    // A cluster's labels stack 17 px apart while each box is 1.15 size + 3 px high, so a member's
    // box is not tested against its own cluster's: otherwise no second member would ever show.
    std::array<char, 192> text;
    s.tab_box_owners.clear();
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && !(f.zoom >= 0.45f)) break;
        for (uint32_t ci = 0; ci < s.clusters.size(); ++ci) {
            const MinimapTabCluster& c = s.clusters[ci];
            for (uint32_t mi = 0; mi < c.member_count; ++mi) {
                const MonsterMarker& m = minimap.monsters[s.cluster_members[c.first_member + mi]];
                const bool single = m.single != 0;
                if (single != (pass == 0)) continue;
                const std::string_view label = minimap_monster_label(m, true, f.zoom, text);
                minimap_place_owned_label(
                    ui, quads, s.tab_boxes, &s.tab_box_owners, ci + 1, label, c.point.x, c.point.y - 15.0f - 17.0f * static_cast<float>(mi),
                    single ? 14.6f : 13.8f,
                    single ? glm::vec4(1.0f, 0.85f, 0.40f, c.alpha) : glm::vec4(0.99f, 0.95f, 0.90f, c.alpha), mi == 0,
                    single ? 24.0f : 20.0f);
            }
        }
    }

    // 14. Other NPCs, one label per name within 76 px.
    s.tab_npc_labels.clear();
    for (const MinimapTabNpc& d : s.tab_npcs) {
        const NpcMarker& n = minimap.npcs[d.marker];
        if (first_pass(n) || !(f.zoom >= 0.9f || d.prominent)) continue;
        if (std::any_of(s.tab_npc_labels.begin(), s.tab_npc_labels.end(), [&](const auto& e) {
                return e.first == n.name && glm::length(e.second - d.point) < 76.0f;
            }))
            continue;
        const std::string_view label = f.zoom < 0.85f ? npc_short_label(n.name) : std::string_view(n.name);
        const float side = d.prominent ? 20.0f : 16.5f;
        const glm::vec4 c = d.prominent ? glm::vec4(0.80f, 0.94f, 1.0f, d.alpha) : glm::vec4(0.74f, 0.82f, 0.90f, 0.9f * d.alpha);
        if (minimap_place_label_or_shift(ui, quads, s.tab_boxes, minimap_name_for_label(label), d.point.x,
                                         d.point.y - side / 2.0f - 4.5f, 13.0f, c, true, side))
            s.tab_npc_labels.push_back({n.name, d.point});
    }

    // 15. Key-hint bar.
    UiQuad bar;
    bar.rect = {f.w / 2.0f - hw, y0, 2.0f * hw, 30.0f};
    bar.uv_rect = ui_atlas_white(atlas);
    bar.color = {0.032f, 0.022f, 0.015f, 0.86f * E};
    bar.border_color = {0.78f, 0.66f, 0.42f, 0.40f * E};
    bar.geom_params = glm::vec4(0.0f);
    bar.shader_params = {0.0f, 1.0f, 0.0f, 0.0f};
    quads.push_back(bar);
    const GlyphEntry gm = ui_glyph(atlas, kTextStyleSemiBold, 12.8f, 'M');
    ui_draw_text_centered(ui, quads, hint, f.w / 2.0f, std::round(y0 + 15.0f + gm.height / 2.0f + gm.y_offset - 0.5f),
                          kTextStyleSemiBold, 12.8f, {0.94f, 0.90f, 0.78f, 0.98f * E});

    // 16. The tile under the cursor, not over the corner panel.
    const glm::vec2 mouse = ui.cursor_pos;
    const UiRect panel = minimap_corner_panel(f.w);
    if (mouse.x >= panel.x && mouse.x <= panel.x + panel.w && mouse.y >= panel.y && mouse.y <= panel.y + panel.h) return;
    if (!(std::hypot((mouse.x - f.w / 2.0f) / f.rx, (mouse.y - f.h / 2.0f) / f.ry) <= 1.08f)) return;
    const float u = (mouse.x - f.w / 2.0f) / f.sx, v = (mouse.y - f.h / 2.0f) / f.sy;
    const int32_t tx = round_saturating<int32_t>(project.hero.x + u * project.c - v * project.n);
    const int32_t ty = round_saturating<int32_t>(project.hero.y - u * project.n - v * project.c);
    if (tx < 0 || tx > 255 || ty < 0 || ty > 255) return;
    std::array<char, 32> tip_buf;
    const auto tr = fmt::format_to_n(tip_buf.data(), tip_buf.size(), "{}, {}", tx, ty);
    const std::string_view tip = minimap_cut_utf8(tip_buf, tr.size);
    const float bw = std::round(std::max(ui_measure_text(atlas, kTextStyleSemiBold, 12.6f, tip) + 18.0f, 58.0f));
    const float bx = std::round(std::min(std::max(mouse.x + 18.0f, 8.0f), std::max(f.w - bw - 8.0f, 8.0f)));
    const float by = std::round(std::min(std::max(mouse.y + 16.0f, 8.0f), std::max(f.h - 32.0f, 8.0f)));
    ui_push_solid_quad_params(ui, quads, UiRect{bx, by, bw, 24.0f}, {0.028f, 0.022f, 0.016f, 0.92f * E},
                              {0.84f, 0.69f, 0.40f, 0.72f * E}, 1.0f);
    const GlyphEntry g8 = ui_glyph(atlas, kTextStyleSemiBold, 12.6f, '8');
    ui_draw_text_centered(ui, quads, tip, bx + bw / 2.0f, std::round(by + 12.0f + g8.height / 2.0f + g8.y_offset - 0.5f),
                          kTextStyleSemiBold, 12.6f, {0.98f, 0.90f, 0.68f, E});
}

}  // namespace zo
