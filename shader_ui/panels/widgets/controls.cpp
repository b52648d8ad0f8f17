#include "shader_ui/panels/widgets/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

float b2f(bool b) { return b ? 1.0f : 0.0f; }

// Thumb size and travel fraction; nothing to scroll gives the whole track and no travel.
struct Thumb {
    float size = 0.0f;
    float f = 0.0f;
    uint64_t max_offset = 0;
    bool scrolls = false;
};
Thumb thumb_of(uint64_t offset, uint64_t visible, uint64_t total, float len, float min_thumb, float idle_size) {
    Thumb t;
    if (visible < total) {
        t.scrolls = true;
        t.max_offset = total - visible;
        const double share = static_cast<double>(visible) / static_cast<double>(total);
        t.size = std::min(std::max(static_cast<float>(std::round(share * len)), min_thumb), len);
        t.f = static_cast<float>(static_cast<double>(std::min(offset, t.max_offset)) / static_cast<double>(t.max_offset));
    } else {
        t.size = idle_size;
    }
    return t;
}

struct FramedLook {
    float p1, p2;
    glm::vec4 hovered, idle;
};
constexpr FramedLook kFramedLooks[10] = {
    {0, 0, {0.99f, 0.98f, 0.95f, 1}, {0.99f, 0.98f, 0.95f, 1}},
    {12, 0, {1, 0.95f, 0.82f, 1}, {0.95f, 0.86f, 0.66f, 1}},
    {1, 0, {0.985f, 0.935f, 0.815f, 1}, {0.925f, 0.895f, 0.845f, 1}},
    {9, 0, {0.66f, 0.62f, 0.5f, 1}, {0.66f, 0.62f, 0.5f, 1}},
    {10, 0, {0.43f, 0.4f, 0.36f, 1}, {0.43f, 0.4f, 0.36f, 1}},
    {10, 1, {0.74f, 0.49f, 0.45f, 1}, {0.74f, 0.49f, 0.45f, 1}},
    {18, 0, {0.985f, 0.935f, 0.815f, 1}, {0.925f, 0.895f, 0.845f, 1}},
    {18, 1, {0.495f, 0.475f, 0.45f, 1}, {0.495f, 0.475f, 0.45f, 1}},
    {18, 2, {0.715f, 0.585f, 0.485f, 1}, {0.715f, 0.585f, 0.485f, 1}},
    {18, 4, {1, 0.945f, 0.815f, 1}, {0.875f, 0.745f, 0.495f, 1}},
};

struct FocalPoint {
    std::string_view key;
    float fx, fy;
};
constexpr FocalPoint kFocalPoints[] = {
    {"ui:art_red_dragon", 0.58f, 0.38f},     {"ui:art_faction_war", 0.52f, 0.40f},
    {"ui:art_blood_arena", 0.54f, 0.42f},    {"ui:art_silver_vigil", 0.44f, 0.24f},
    {"ui:art_skeleton_king", 0.60f, 0.34f},  {"ui:art_goblin_estate", 0.58f, 0.44f},
    {"ui:art_golden_sanctum", 0.58f, 0.38f}, {"ui:art_eclipse_royale", 0.60f, 0.42f},
    {"ui:art_crimson_eclipse", 0.56f, 0.24f}, {"ui:art_hollin_bastion", 0.58f, 0.40f},
    {"ui:art_varneth_citadel", 0.56f, 0.40f},
};

struct RewardMesh {
    uint32_t code;
    std::string_view path;
};
constexpr RewardMesh kRewardMeshes[] = {
    {2002, "items/jewels/JewelOfBless/jewelofbless.oxmesh"},
    {2003, "items/jewels/JewelOfSoul/jewelofsoul.oxmesh"},
    {2004, "items/jewels/JewelOfChaos/jewelofchaos.oxmesh"},
    {2008, "items/jewels/JewelOfLife/jeweloflife.oxmesh"},
    {2010, "items/jewels/JewelOfHarmony/jewelofharmony.oxmesh"},
    {2035, "items/event_boxes/BoxOfMorghast5/BoxOfMorghast5.oxmesh"},
    {2039, "items/jewels/JewelOfLuck/jewelofluck.oxmesh"},
};

// A coordinate as the card keys take it: rounded, saturated to 32 bits (NaN 0), widened with its sign.
int64_t key_coord(float v) { return static_cast<int64_t>(round_saturating<int32_t>(v)); }

}  // namespace

bool ui_point_in(UiRect r, glm::vec2 p) { return r.x <= p.x && p.x <= r.x + r.w && r.y <= p.y && p.y <= r.y + r.h; }

void ui_hscrollbar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                   float length, uint64_t offset, uint64_t visible, uint64_t total, uint8_t region, glm::vec2 cursor) {
    x = std::round(x);
    y = std::round(y);
    const float len = std::round(std::max(length, 48.0f));
    const UiRect strip{x, y - 4.0f, len, 14.0f};
    const bool lit = (ui.scrollbar_drag.axis == ScrollAxis::Horizontal && ui.scrollbar_drag.region == region) ||
                     ui_point_in(strip, cursor);
    ui_push_solid_quad_params(ui, quads, {x, y + 2.0f, len, 2.0f},
                              lit ? glm::vec4(0.345f, 0.302f, 0.243f, 0.85f) : glm::vec4(0.235f, 0.22f, 0.204f, 0.72f),
                              kNoBorder, 0.0f);
    const Thumb t = thumb_of(offset, visible, total, len, 36.0f, len);
    quads.push_back(widget_quad(ui, {std::round(x + std::max(len - t.size, 0.0f) * t.f), y + 1.0f, t.size, 4.0f},
                                glm::vec4(b2f(lit), 15.0f, 1.0f, 0.0f)));
    if (t.scrolls)
        add_region(regions, make_ui_action(UiActionKind::DragScrollbarH, UiArgScrollbarH{t.max_offset, x, len, t.size, region}),
                   strip);
}

void ui_vscrollbar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                   float length, uint64_t offset, uint64_t visible, uint64_t total, uint8_t region, glm::vec2 cursor) {
    y = std::round(y);
    const float len = std::round(std::max(length, 24.0f));
    const float c = std::round(x + 5.0f);
    const UiRect strip{x - 4.0f, y, 18.0f, len};
    const bool lit = (ui.scrollbar_drag.axis == ScrollAxis::Vertical && ui.scrollbar_drag.region == region) ||
                     ui_point_in(strip, cursor);
    ui_push_solid_quad_params(ui, quads, {c - 1.0f, y, 2.0f, len},
                              lit ? glm::vec4(0.345f, 0.302f, 0.243f, 0.85f) : glm::vec4(0.235f, 0.22f, 0.204f, 0.72f),
                              kNoBorder, 0.0f);
    const Thumb t = thumb_of(offset, visible, total, len, 24.0f, std::min(len, 48.0f));
    quads.push_back(widget_quad(ui, {c - 2.0f, std::round(y + std::max(len - t.size, 0.0f) * t.f), 4.0f, t.size},
                                glm::vec4(b2f(lit), 15.0f, 0.0f, 0.0f)));
    // Registered even with nothing to scroll (maximum 0), unlike the horizontal bar.
    add_region(regions, make_ui_action(UiActionKind::DragScrollbarV, UiArgScrollbarV{t.max_offset, y, len, region}), strip);
}

void ui_tab_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                   std::string_view label, bool active, bool disabled, float label_size, const UiAction& action,
                   glm::vec2 cursor) {
    const UiRect r = rounded(rect);
    const bool hovered = !disabled && ui_point_in(r, cursor);
    const float p3 = disabled ? -1.0f : active ? 1.0f : 0.0f;
    quads.push_back(widget_quad(ui, r, glm::vec4(b2f(hovered), 29.0f, 3.0f, p3)));
    const bool low = r.h < 28.0f;
    const float size = low ? std::max(label_size, 9.0f) : std::max(label_size, 11.4f);
    const float spacing = low ? 0.45f : 0.9f;
    const float width = low ? std::max(r.w - 10.0f, 20.0f) : std::max(r.w - 18.0f, 20.0f);
    const glm::vec4 color = disabled ? glm::vec4(0.46f, 0.485f, 0.538f, 1.0f)
                            : (active || hovered) ? glm::vec4(0.955f, 0.958f, 0.968f, 1.0f)
                                                  : glm::vec4(0.875f, 0.886f, 0.908f, 1.0f);
    ui_draw_title_spaced_fit(ui, quads, label, r.x + r.w / 2.0f, r.y + r.h / 2.0f, width, kTextStyleSemiBold, size,
                             spacing, color, false);
    if (!disabled) add_region(regions, action, r);
}

void ui_close_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect& rect,
                     const UiAction& action, glm::vec2 cursor) {
    if (rect.h >= 25.0f) rect = UiRect{rect.x + 1.0f, rect.y - 4.0f, 24.0f, 24.0f};
    const bool hovered = ui_point_in(rect, cursor);
    quads.push_back(widget_quad(ui, rect, glm::vec4(b2f(hovered), 11.0f, 1.0f, 0.0f)));
    add_region(regions, action, rect);
}

glm::vec2 ui_art_focal_point(std::string_view art_key) {
    for (const auto& f : kFocalPoints)
        if (art_key == f.key) return {f.fx, f.fy};
    if (art_key.starts_with("ui:estate_plot_")) return {0.50f, 0.44f};
    return {0.58f, 0.38f};
}

std::string_view ui_reward_item_mesh(uint32_t item_code) {
    for (const auto& m : kRewardMeshes)
        if (m.code == item_code) return m.path;
    return {};
}

void ui_draw_reward_item(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view name,
                         std::string_view sub_text, std::string_view icon_key, float slot_rank, glm::vec3 accent,
                         uint8_t show_as_mesh, uint32_t item_code, glm::vec2 cursor) {
    const bool hovered = ui_point_in(rect, cursor);
    const float s = std::floor(std::min(rect.w, 72.0f));
    const UiRect box{std::round(rect.x + (rect.w - s) / 2.0f), rect.y, s, s};
    ui_draw_item_slot_backdrop(ui, quads, box, slot_rank, 0.72f, accent, hovered);
    const std::string_view mesh = ui_reward_item_mesh(item_code);
    if (show_as_mesh == 1 && !mesh.empty()) {
        ItemIcon3d icon;
        icon.mesh_path = std::string(mesh);
        icon.x = box.x + 3.0f;
        icon.y = box.y + 3.0f;
        icon.w = s - 6.0f;
        icon.h = s - 6.0f;
        icon.spin_phase = static_cast<float>(item_code) * 0.37f;
        icon.cursor = hovered ? 1 : 0;
        ui.item_icon_queue.push_back(std::move(icon));
    } else {
        ui_draw_sprite_fit(ui, quads, icon_key, {box.x + 14.0f, box.y + 14.0f, s - 28.0f, s - 28.0f}, 1.0f,
                           hovered ? glm::vec4(1.12f, 1.12f, 1.12f, 1.0f) : glm::vec4(0.96f, 0.96f, 0.98f, 0.96f));
    }
    ui_draw_text_fit_centered(ui, quads, name, rect.x + rect.w / 2.0f, rect.y + s + 15.0f, rect.w + 8.0f,
                              kTextStyleSemiBold, 12.8f,
                              hovered ? glm::vec4(0.895f, 0.775f, 0.505f, 1.0f) : glm::vec4(0.955f, 0.958f, 0.968f, 1.0f),
                              true);
    if (!sub_text.empty())
        ui_draw_text_fit_centered(ui, quads, sub_text, rect.x + rect.w / 2.0f, rect.y + s + 31.0f, rect.w + 8.0f,
                                  kTextStyleRegular, 11.4f, glm::vec4(0.64f, 0.665f, 0.715f, 1.0f), true);
}

float ui_chip(UiState& ui, std::vector<UiQuad>& quads, float x, float y, float height, std::string_view text,
              glm::vec3 accent, glm::vec4 text_color) {
    const float width =
        std::max(std::ceil(ui_measure_text_spaced(ui, kTextStyleSemiBold, 11.0f, text, 1.1f)) + 20.0f, 58.0f);
    quads.push_back(widget_quad(ui, {x, y, width, height}, glm::vec4(0.0f, 29.0f, 3.0f, 2.0f), glm::vec4(1.0f),
                                glm::vec4(accent, 1.0f)));
    ui_draw_title_spaced_fit(ui, quads, text, x + width / 2.0f, y + height / 2.0f, width - 10.0f, kTextStyleSemiBold,
                             11.0f, 1.1f, text_color, false);
    return width;
}

void ui_icon_tile(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                  std::string_view icon_key, std::string_view fallback_text, std::string_view caption, bool selected,
                  const UiAction& action, glm::vec2 cursor) {
    const UiRect hit{rect.x - 4.0f, rect.y, rect.w + 8.0f, rect.h + 22.0f};
    const bool hovered = ui_point_in(hit, cursor);
    quads.push_back(widget_quad(ui, rect, glm::vec4(selected ? 1.0f : hovered ? 0.3f : 0.0f, 7.0f, 0.0f, 0.0f)));
    const bool lit = selected || hovered;
    if (!ui_push_atlas_quad(ui, quads, icon_key,
                            {rect.x + 3.0f, rect.y + 3.0f, std::max(rect.w - 6.0f, 8.0f), std::max(rect.h - 6.0f, 8.0f)},
                            lit ? glm::vec4(1.0f) : glm::vec4(0.76f, 0.76f, 0.8f, 0.94f))) {
        ui_draw_text_fit_centered(ui, quads, fallback_text, rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f,
                                  std::max(rect.w - 10.0f, 12.0f), kTextStyleSemiBold, 14.0f,
                                  selected ? glm::vec4(0.95f, 0.83f, 0.57f, 1.0f) : glm::vec4(0.82f, 0.78f, 0.72f, 1.0f),
                                  false);
    }
    if (selected) {
        ui_draw_text_fit_centered(ui, quads, caption, rect.x + rect.w / 2.0f, rect.y + rect.h + 12.0f, rect.w + 18.0f,
                                  kTextStyleSemiBold, 10.5f, glm::vec4(0.949f, 0.831f, 0.573f, 1.0f), false);
    } else {
        ui_draw_text_fit_centered(ui, quads, caption, rect.x + rect.w / 2.0f, rect.y + rect.h + 12.0f, rect.w + 18.0f,
                                  kTextStyleSemiBold, 10.0f,
                                  hovered ? glm::vec4(0.92f, 0.88f, 0.8f, 1.0f) : glm::vec4(0.76f, 0.72f, 0.66f, 0.9f),
                                  true);
    }
    add_region(regions, action, hit);
}

void ui_tab_bar_underlined(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                           float width, std::span<const UiTab> tabs, size_t active_index, glm::vec2 cursor) {
    ui_push_solid_quad_params(ui, quads, {x, y + 33.0f, width, 1.0f}, glm::vec4(0.235f, 0.22f, 0.204f, 0.95f), kNoBorder,
                              0.0f);
    if (tabs.empty()) return;
    const float tw = std::floor(width / static_cast<float>(tabs.size()));
    for (size_t i = 0; i < tabs.size(); ++i) {
        const float tx = x + static_cast<float>(i) * tw;
        const float w = i + 1 == tabs.size() ? x + width - tx : tw;
        const UiRect cell{tx, y, w, 34.0f};
        const bool active = i == active_index;
        const bool hovered = !active && ui_point_in(cell, cursor);
        if (active) {
            ui_push_solid_quad_params(ui, quads, cell, glm::vec4(0.184f, 0.176f, 0.169f, 0.98f),
                                      glm::vec4(0.29f, 0.271f, 0.247f, 0.85f), 1.0f);
            ui_push_solid_quad_params(ui, quads, {tx, y + 32.0f, w, 2.0f}, glm::vec4(0.863f, 0.694f, 0.361f, 1.0f),
                                      kNoBorder, 0.0f);
        } else if (hovered) {
            ui_push_solid_quad_params(ui, quads, {tx, y, w, 33.0f}, glm::vec4(0.149f, 0.145f, 0.141f, 0.8f), kNoBorder,
                                      0.0f);
        }
        const glm::vec4 color = active    ? glm::vec4(0.945f, 0.825f, 0.565f, 1.0f)
                                : hovered ? glm::vec4(0.955f, 0.93f, 0.89f, 1.0f)
                                          : glm::vec4(0.575f, 0.55f, 0.52f, 1.0f);
        ui_draw_text_fit_centered(ui, quads, tabs[i].label, tx + w / 2.0f, y + 16.5f, std::max(w - 14.0f, 16.0f),
                                  kTextStyleRegular, 12.5f, color, true);
        add_region(regions, tabs[i].action, cell);
    }
}

void ui_framed_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                      std::string_view label, float label_size, uint8_t look, bool enabled, const UiAction& action,
                      glm::vec2 cursor) {
    const FramedLook& l = kFramedLooks[look < 10 ? look : 0];
    const bool hovered = enabled && ui_point_in(rect, cursor);
    quads.push_back(widget_quad(ui, rect, glm::vec4(b2f(hovered), l.p1, l.p2, 0.0f)));
    const float width = rect.h < 29.0f ? std::max(rect.w - 14.0f, 16.0f) : std::max(rect.w - 20.0f, 16.0f);
    ui_draw_text_fit_centered(ui, quads, label, rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f, width,
                              kTextStyleSemiBold, label_size, hovered ? l.hovered : l.idle, true);
    if (enabled) add_region(regions, action, rect);
}

void ui_draw_sparkles(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float style, float intensity,
                      glm::vec3 tint, bool hovered) {
    // A 32-bit mix of the rect's whole-pixel corner: the same slot keeps its pattern every frame.
    uint32_t h = static_cast<uint32_t>(saturating_cast<int32_t>(rect.x)) * 0x9E3779B1u ^
                 static_cast<uint32_t>(saturating_cast<int32_t>(rect.y)) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    const float u = static_cast<float>(h & 0xFFFFu) / 65536.0f;
    const float v = static_cast<float>(h >> 16) / 65536.0f;
    UiQuad q = widget_quad(ui, rect, glm::vec4(hovered ? 1.0f : 0.0f, 24.0f, style, intensity), glm::vec4(tint, 1.0f));
    // A quarter of the slot nebula, so the window never reaches the atlas's other pictures.
    const glm::vec4 n = ui_item_slot_nebula_uv(ui.text_atlas);
    const float du = n.z - n.x, dv = n.w - n.y;
    const float u0 = n.x + u * 0.75f * du, v0 = n.y + v * 0.75f * dv;
    q.uv_rect = glm::vec4(u0, v0, u0 + 0.25f * du, v0 + 0.25f * dv);
    quads.push_back(q);
}

uint64_t ui_art_card_key(std::string_view art_key, float x, float y) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (const char ch : art_key) {
        h ^= static_cast<uint8_t>(ch);
        h *= 0x100000001B3ull;
    }
    return h ^ static_cast<uint64_t>(key_coord(y)) ^ (static_cast<uint64_t>(key_coord(x)) << 16);
}

uint64_t ui_clash_banner_key(float x, float y) {
    const int32_t ry = round_saturating<int32_t>(y) ^ static_cast<int32_t>(0x51A7C0A5u);
    return static_cast<uint64_t>(static_cast<int64_t>(ry)) ^ (static_cast<uint64_t>(key_coord(x)) << 16);
}

float ui_card_hover_step(UiState& ui, uint64_t key, bool hovered, bool empty_when_full) {
    const float dt = std::clamp(ui.frame_dt, 0.001f, 0.05f);
    const auto it = ui.card_hover.find(key);
    const float m = it == ui.card_hover.end() ? 0.0f : it->second;
    const float target = hovered ? 1.0f : 0.0f;
    const float h = std::clamp(m + (1.0f - std::exp(-7.0f * dt)) * (target - m), 0.0f, 1.0f);
    if (hovered || h > 0.002f) {
        if (empty_when_full && ui.card_hover.size() > kCardHoverLimit) ui.card_hover.clear();
        ui.card_hover[key] = h;
    } else if (it != ui.card_hover.end()) {
        ui.card_hover.erase(it);
    }
    return h;
}

void ui_draw_art_card(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view art_key, bool selected,
                      bool hovered, bool highlighted, bool banner_mode) {
    const float h = ui_card_hover_step(ui, ui_art_card_key(art_key, rect.x, rect.y), hovered, true);
    ui_push_solid_quad_params(ui, quads, rect, glm::vec4(0.032f, 0.035f, 0.044f, 0.98f), kNoBorder, 0.0f);
    const float t = 0.11f * h + (selected ? 0.07f : 0.0f);
    const glm::vec2 focal = ui_art_focal_point(art_key);
    ui_draw_art_cover(ui, quads, art_key, rect, focal.x, focal.y, banner_mode ? 1.0f : 1.0f + 0.016f * h,
                      glm::vec4(std::min(0.9f + t, 1.04f), std::min(0.91f + t, 1.04f), std::min(0.93f + 0.92f * t, 1.04f),
                                1.0f),
                      0.0f, 0.0f);
    quads.push_back(widget_quad(ui, rect, glm::vec4(h, 29.0f, 2.0f, b2f(selected)),
                                glm::vec4(b2f(banner_mode), 0.5f, 0.5f, 1.0f),
                                glm::vec4(0.886f, 0.753f, 0.455f, b2f(highlighted))));
}

void ui_pill_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                    std::string_view label, bool selected, const UiAction& action, glm::vec2 cursor) {
    const bool hovered = ui_point_in(rect, cursor);
    glm::vec4 fill, border, text;
    if (selected) {
        fill = {0.231f, 0.22f, 0.208f, 1.0f}, border = {0.863f, 0.694f, 0.361f, 1.0f}, text = {0.945f, 0.825f, 0.565f, 1.0f};
    } else if (hovered) {
        fill = {0.2f, 0.192f, 0.184f, 1.0f}, border = {0.655f, 0.533f, 0.345f, 1.0f}, text = {0.955f, 0.93f, 0.89f, 1.0f};
    } else {
        fill = {0.165f, 0.158f, 0.151f, 1.0f}, border = {0.369f, 0.341f, 0.306f, 1.0f}, text = {0.715f, 0.685f, 0.645f, 1.0f};
    }
    ui_push_solid_quad_params(ui, quads, rect, fill, border, 1.0f);
    ui_draw_text_fit_centered(ui, quads, label, rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f,
                              std::max(rect.w - 8.0f, 8.0f), kTextStyleRegular, 10.5f, text, true);
    add_region(regions, action, rect);
}

void ui_small_button(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                     std::string_view label, float label_size, float variant, float alpha, glm::vec4 label_color,
                     const UiAction& action, bool hovered) {
    quads.push_back(widget_quad(ui, rect, glm::vec4(b2f(hovered), variant, 0.0f, 0.0f), glm::vec4(1.0f, 1.0f, 1.0f, alpha)));
    ui_draw_text_fit_centered(ui, quads, label, rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f,
                              std::max(rect.w - 24.0f, 16.0f), kTextStyleSemiBold, label_size, label_color, true);
    add_region(regions, action, rect);
}

void ui_checkbox_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                     std::string_view label, bool checked, bool disabled, const UiAction& action, glm::vec2 cursor) {
    const UiRect r = rounded(rect);
    const bool enabled = !disabled;
    const bool hovered = enabled && ui_point_in(r, cursor);
    const float m = r.y + r.h / 2.0f;
    if (enabled && hovered && !checked)
        ui_push_solid_quad_params(ui, quads, r, glm::vec4(0.184f, 0.176f, 0.169f, 0.45f), kNoBorder, 0.0f);
    const float bx = std::round(r.x + 4.0f);
    const float by = std::round(m - 7.5f);
    const glm::vec4 border = disabled  ? glm::vec4(0.24f, 0.22f, 0.2f, 0.72f)
                             : checked ? glm::vec4(0.863f, 0.694f, 0.361f, 1.0f)
                             : hovered ? glm::vec4(0.655f, 0.533f, 0.345f, 1.0f)
                                       : glm::vec4(0.369f, 0.341f, 0.306f, 1.0f);
    ui_push_solid_quad_params(ui, quads, {bx, by, 15.0f, 15.0f}, glm::vec4(0.09f, 0.086f, 0.082f, 1.0f), border, 1.0f);
    if (checked)
        ui_push_solid_quad_params(ui, quads, {bx + 3.0f, by + 3.0f, 9.0f, 9.0f},
                                  enabled ? glm::vec4(0.945f, 0.825f, 0.565f, 1.0f) : glm::vec4(0.55f, 0.46f, 0.28f, 0.78f),
                                  kNoBorder, 0.0f);
    const glm::vec4 color = disabled  ? glm::vec4(0.45f, 0.43f, 0.4f, 0.9f)
                            : checked ? glm::vec4(0.945f, 0.825f, 0.565f, 1.0f)
                            : hovered ? glm::vec4(0.955f, 0.93f, 0.89f, 1.0f)
                                      : glm::vec4(0.8f, 0.77f, 0.72f, 1.0f);
    ui_draw_text_fit(ui, quads, label, bx + 24.0f, m, std::max(r.w - 31.0f, 24.0f), kTextStyleRegular, 12.2f, color, true);
    if (enabled) add_region(regions, action, r);
}

void ui_toggle_switch(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, bool on, bool hovered) {
    const float k = std::max(rect.h - 6.0f, 6.0f);
    if (on) {
        ui_push_solid_quad_params(ui, quads, rect, glm::vec4(0.467f, 0.365f, 0.231f, 1.0f),
                                  hovered ? glm::vec4(0.945f, 0.825f, 0.565f, 1.0f) : glm::vec4(0.863f, 0.694f, 0.361f, 1.0f),
                                  1.0f);
        ui_push_solid_quad_params(ui, quads, {rect.x + rect.w - 3.0f - k, rect.y + 3.0f, k, k},
                                  glm::vec4(0.945f, 0.825f, 0.565f, 1.0f), glm::vec4(0.645f, 0.525f, 0.335f, 1.0f), 1.0f);
    } else {
        ui_push_solid_quad_params(ui, quads, rect, glm::vec4(0.09f, 0.086f, 0.082f, 1.0f),
                                  hovered ? glm::vec4(0.655f, 0.533f, 0.345f, 1.0f) : glm::vec4(0.235f, 0.22f, 0.204f, 1.0f),
                                  1.0f);
        ui_push_solid_quad_params(ui, quads, {rect.x + 3.0f, rect.y + 3.0f, k, k},
                                  hovered ? glm::vec4(0.715f, 0.685f, 0.645f, 1.0f) : glm::vec4(0.575f, 0.55f, 0.52f, 1.0f),
                                  kNoBorder, 0.0f);
    }
}

void ui_draw_round_panel(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float header_height, glm::vec4 accent) {
    quads.push_back(widget_quad(ui, rect, glm::vec4(std::max(header_height, 26.0f), 23.0f, 1.0f, 0.0f),
                                glm::vec4(1.0f, 1.0f, 1.0f, 0.985f), accent));
}

void ui_title_bar(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float bar_height, std::string_view title) {
    const float b = std::min(bar_height, 34.0f);
    quads.push_back(widget_quad(ui, rect, glm::vec4(b, 16.0f, 0.0f, 0.0f)));
    if (b > 4.0f && !title.empty())
        ui_draw_text_fit(ui, quads, title, rect.x + 16.0f, rect.y + b / 2.0f, std::max(rect.w - 58.0f, 80.0f),
                         kTextStyleSemiBold, 11.8f, glm::vec4(0.955f, 0.93f, 0.89f, 1.0f), true);
}

void emit_covenant_clash_banner(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float share, uint8_t allegiance,
                                bool compact, bool hovered) {
    const float s = compact ? 0.036f : 0.072f;
    const float fy = compact ? 0.24f : 0.22f;
    // A NaN share falls to the lower bound instead of reaching the shader.
    const float u = share == share ? std::clamp(share, 0.08f, 0.92f) : 0.08f;
    const float h = ui_card_hover_step(ui, ui_clash_banner_key(rect.x, rect.y), hovered, false);
    ui_push_solid_quad_params(ui, quads, rect, glm::vec4(0.024f, 0.026f, 0.034f, 0.98f), kNoBorder, 0.0f);
    const float G = 0.98f + 0.06f * h;
    const float zoom = 1.008f + 0.016f * h;
    ui_draw_art_cover(ui, quads, kArtSilverVigil, rect, 0.34f, fy, zoom, glm::vec4(0.95f * G, 0.99f * G, 1.05f * G, 1.0f),
                      u, -s);
    ui_draw_art_cover(ui, quads, kArtCrimsonEclipse, rect, 0.66f, fy, zoom,
                      glm::vec4(1.05f * G, 0.93f * G, 0.94f * G, 1.0f), u, s);
    quads.push_back(widget_quad(ui, rect, glm::vec4(u, 29.0f, 4.0f, 1.0f), glm::vec4(s, b2f(compact), h, 1.0f),
                                glm::vec4(static_cast<float>(allegiance), 0.0f, 0.0f, 1.0f)));
}

void ui_draw_item_slot_backdrop(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float rank, float upgrade_ratio,
                                glm::vec3 accent, bool hovered) {
    const uint32_t cx = static_cast<uint32_t>(saturating_cast<int32_t>(std::floor(rect.x / 16.0f)));
    const uint32_t cy = static_cast<uint32_t>(saturating_cast<int32_t>(std::floor(rect.y / 16.0f)));
    uint32_t r = (cx * 0x9E3779B9u) ^ (cy * 0x85EBCA6Bu) ^ 0x27D4EB2Du;
    r ^= r >> 15;
    r *= 0xC2B2AE35u;
    const uint32_t t = r ^ (r >> 16);
    const float a = static_cast<float>((t >> 8) & 0xFFu) / 255.0f * 0.45f + 0.015f;
    const float b = static_cast<float>(t & 0xFFu) / 255.0f * 0.45f + 0.015f;
    const float aspect = rect.w / std::max(rect.h, 1.0f);
    // NaN sizes take the narrowest window.
    const float span = aspect == aspect ? std::min(std::max(std::min(std::max(aspect, 0.45f), 1.85f) * 0.46f, 0.24f), 0.48f)
                                        : 0.24f;
    const glm::vec4 n = ui_item_slot_nebula_uv(ui.text_atlas);
    const float du = n.z - n.x, dv = n.w - n.y;
    const float v_start = n.y + a * dv;
    const float v_end = n.y + std::min(a + 0.46f, 0.985f) * dv;
    const float uA = n.x + b * du;
    const float uB = n.x + std::min(span + b, 0.985f) * du;
    UiQuad q = widget_quad(ui, rect, glm::vec4(b2f(hovered), 24.0f, rank, upgrade_ratio), glm::vec4(1.0f),
                           glm::vec4(accent, 1.0f));
    q.uv_rect = (r & 0x10000u) ? glm::vec4(uB, v_start, uA, v_end) : glm::vec4(uA, v_start, uB, v_end);
    quads.push_back(q);
}

}  // namespace zo
