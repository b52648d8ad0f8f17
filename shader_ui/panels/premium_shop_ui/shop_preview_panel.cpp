#include "shader_ui/panels/premium_shop_ui/shop_preview_panel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "shader_ui/panels/emotes_ui/emote_catalog.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/premium_shop_ui/cosmetic_catalogs.h"
#include "shader_ui/panels/premium_shop_ui/shop_draw.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/ui_state.h"
#include "shader_ui/world_nameplates.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

constexpr glm::vec4 kCaptionGold{0.886f, 0.753f, 0.455f, 1.0f};
constexpr std::string_view kPreviewHint =
    "LMB Drag: Rotate 360\xC2\xB0   \xC2\xB7   Scroll: Zoom   \xC2\xB7   RMB Drag: Pan   \xC2\xB7   Top up VCoin at ";
// The web shop's address is the deployment's; only its path is fixed.
constexpr std::string_view kWebShopPath = "/shop";

uint8_t preview_tab(const UiState& ui) { return std::min<uint8_t>(ui.premium_shop_tab, 5); }

glm::vec4 dance_accent(std::string_view kind) {
    if (kind == "HYPE") return {0.76f, 0.54f, 1.0f, 1.0f};
    if (kind == "VIRAL") return {0.44f, 0.88f, 0.96f, 1.0f};
    if (kind == "ICONIC") return {1.0f, 0.44f, 0.36f, 1.0f};
    return {0.88f, 0.76f, 0.54f, 1.0f};
}

float anchor_height(const WorldState& world) {
    const HeroState& hero = world.hero;
    float factor = 1.06f;
    if (!hero.classes.empty()) {
        const float s = hero.classes[hero.class_index % hero.classes.size()].model_scale;
        if (s > 0.0f && std::isfinite(s)) factor = s;
    }
    const bool wings = hero.has_wings && !hero.wings.empty();
    return factor * (wings ? 2.26f : 2.02f);
}

}  // namespace

ShopPreviewPick shop_preview_pick(const UiState& ui, const WorldState& world) {
    const uint8_t tab = preview_tab(ui);
    const bool sel = !ui.shop_preview_equipped;
    ShopPreviewPick p;
    if (ui.shop_hover_nick != 0) p.nick = ui.shop_hover_nick;
    else if (tab == 2 && sel && ui.shop_nick_style >= 1 && ui.shop_nick_style <= 30) p.nick = ui.shop_nick_style;
    else p.nick = world.local_player.name_style;
    if (ui.shop_hover_frame != 0) p.frame = ui.shop_hover_frame;
    else if (tab == 3 && sel && ui.shop_nameplate_frame >= 1 && ui.shop_nameplate_frame <= 20)
        p.frame = ui.shop_nameplate_frame;
    else p.frame = world.hero_frame_style;
    if (ui.shop_hover_gear_shader >= 1 && ui.shop_hover_gear_shader <= 16) p.shader = ui.shop_hover_gear_shader;
    else if (tab == 4 && sel && ui.shop_gear_shader >= 1 && ui.shop_gear_shader <= 16) p.shader = ui.shop_gear_shader;
    if (ui.shop_hover_dance && *ui.shop_hover_dance < kDanceDefCount) p.dance = *ui.shop_hover_dance;
    else if (tab == 5 && sel && ui.shop_dance < kDanceDefCount) p.dance = ui.shop_dance;
    p.crest = shop::vip_active(world) || (tab == 0 && sel);
    return p;
}

ShopCaption shop_preview_caption(const UiState& ui, const WorldState& world, const ShopPreviewPick& pick,
                                 std::array<char, 96>& buf) {
    const uint8_t tab = preview_tab(ui);
    const bool sel = !ui.shop_preview_equipped;
    if (const DanceDef* d = pick.dance < kDanceDefCount ? dance_def(pick.dance) : nullptr) {
        return {format_on_stack(buf, "LIVE 3D DANCE  \xC2\xB7  {}", d->name), dance_accent(d->category), shop::kBright};
    }
    if (const GearShaderDef* s = premium_gear_shader(pick.shader)) {
        return {format_on_stack(buf, "LIVE 3D  \xC2\xB7  {}", s->name), s->primary,
                shop::kBright};
    }
    if (pick.nick != 0 && (ui.shop_hover_nick != 0 || (tab == 2 && sel))) {
        const NickStyleDef* n = premium_nick_style(pick.nick);
        return {format_on_stack(buf, "LIVE PREVIEW  \xC2\xB7  {}", n ? n->name : std::string_view("CLASSIC")),
                kCaptionGold, shop::kBright};
    }
    if (pick.frame != 0 && (ui.shop_hover_frame != 0 || (tab == 3 && sel))) {
        const NameplateFrameDef* f = premium_nameplate_frame(pick.frame);
        return {format_on_stack(buf, "LIVE PREVIEW  \xC2\xB7  {}", f ? f->name : std::string_view("FRAMELESS")),
                kCaptionGold, shop::kBright};
    }
    if (tab == 0 && !shop::vip_active(world) && sel) return {"VIP CREST PREVIEW", kCaptionGold, shop::kGold};
    return {"EQUIPPED LOOK", glm::vec4(0.52f, 0.5f, 0.47f, 1.0f), shop::kMid};
}

ShopPreviewGeometry shop_preview_geometry(float margin, float column_right, float top, float column_h,
                                          float screen_w) {
    ShopPreviewGeometry g;
    g.px = column_right + 22.0f;
    g.py = top + 6.0f;
    g.pw = std::max(screen_w - margin - g.px, 340.0f);
    g.viewport = {g.px, g.py, std::max(g.pw, 220.0f), std::max(column_h - 70.0f, 240.0f)};
    return g;
}

float shop_anchor_fraction(float clip_y, float clip_w) {
    if (!(std::abs(clip_w) > 0.0001f)) return 0.26f;
    return (1.0f - clip_y / clip_w) * 0.5f;
}

float shop_nameplate_y(UiRect vp, float distance, float height, float anchor) {
    const float d = std::clamp(std::isfinite(distance) ? distance : 7.85f, 4.2f, 10.6f);
    const float e = std::clamp(std::isfinite(height) ? height : 1.04f, 0.38f, 1.68f);
    // The eye at (0, e + d / 8, d) looks at (0, e, 0); the vertical field of view is 30 degrees.
    const glm::vec3 eye(0.0f, e + d / 8.0f, d);
    const glm::vec3 forward = glm::normalize(glm::vec3(0.0f, e, 0.0f) - eye);
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::vec3 up = glm::cross(right, forward);
    const glm::vec3 rel = glm::vec3(0.0f, anchor, 0.0f) - eye;
    const glm::vec4 clip(0.0f, 3.7320507f * glm::dot(rel, up), 0.0f, glm::dot(rel, forward));
    const float f = shop_anchor_fraction(clip.y, clip.w);
    const float lo = vp.y + 112.0f;
    const float hi = vp.y + vp.h - 64.0f;
    return std::round(std::min(std::max(vp.y + f * vp.h - 24.0f, lo), hi));
}

void ui_draw_shop_preview_panel(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                const WorldState& world, float screen_w, glm::vec2 cursor, float margin,
                                float column_right, float column_top, float column_h) {
    const ShopPreviewGeometry g = shop_preview_geometry(margin, column_right, column_top, column_h, screen_w);
    const UiRect vp = g.viewport;
    ui.premium_preview.rect = vp;  // where the scene draws the hero and the pointer turns it
    const ShopPreviewPick pick = shop_preview_pick(ui, world);

    // The nameplate and the caption lie above the rest of the shop: they go to the top layer.
    std::vector<UiQuad>& top = ui.top_layer_quads;
    const float plate_y = shop_nameplate_y(vp, ui.premium_preview.distance, ui.premium_preview.pitch, anchor_height(world));
    NameplatePreview preview;
    preview.nick_effect = pick.nick;
    preview.frame_style = pick.frame;
    ui_draw_player_nameplate_badges(ui, top, std::round(g.px + vp.w / 2.0f), plate_y, world, preview);

    std::array<char, 96> buf{};
    const ShopCaption cap = shop_preview_caption(ui, world, pick, buf);
    const float cw = std::clamp(std::ceil(shop::text_width(ui, 1, 11.0f, cap.text, 1.1f)) + 22.0f, 96.0f,
                                std::max(g.pw - 16.0f, 96.0f));
    const UiRect chip{std::round(g.px + g.pw - cw - 4.0f), std::round(column_top + 4.0f), cw, 24.0f};
    top.push_back(widget_quad(ui, chip, glm::vec4(0.0f, 29.0f, 3.0f, 2.0f), glm::vec4(1.0f), cap.accent));
    const float tw = shop::text_width(ui, 1, 11.0f, cap.text, 1.1f);
    shop::text_at(ui, top, cap.text, chip.x + std::max((cw - tw) * 0.5f, 4.0f), chip.y + 12.0f, 1, 11.0f, cap.color,
                  1.1f);

    // The control row.
    const uint8_t tab = std::min<uint8_t>(ui.premium_shop_tab, 5);
    const int k = tab >= 2 ? 5 : 4;
    const float T = std::min(g.pw - 12.0f, k == 5 ? 480.0f : 380.0f);
    const float bw = k == 5 ? std::floor((T - 32.0f) / 5.0f) : std::floor((T - 24.0f) / 4.0f);
    const float yb = column_top + column_h - 58.0f;
    const float xb = std::round(g.px + (g.pw - T) / 2.0f);
    struct Control {
        std::string_view label;
        bool active;
        UiAction action;
    };
    const std::array<Control, 5> controls{{
        {ui.premium_preview.auto_turn ? "SPIN: ON" : "SPIN: OFF", ui.premium_preview.auto_turn,
         make_ui_action(UiActionKind::ShopPreviewToggleSpin)},
        {"RESET", false, make_ui_action(UiActionKind::ShopPreviewResetView)},
        {"ZOOM +", false, make_ui_action(UiActionKind::ShopPreviewZoom, UiArgI8{1})},
        {"ZOOM -", false, make_ui_action(UiActionKind::ShopPreviewZoom, UiArgI8{-1})},
        {ui.shop_preview_equipped ? "PREVIEW" : "EQUIPPED", ui.shop_preview_equipped,
         make_ui_action(UiActionKind::ShopPreviewToggleEquipped)},
    }};
    for (int i = 0; i < k; ++i) {
        const float x = xb + static_cast<float>(i) * (bw + 8.0f);
        const float w = i == k - 1 ? T - static_cast<float>(k - 1) * (bw + 8.0f) : bw;
        const Control& c = controls[static_cast<size_t>(i)];
        ui_tab_button(ui, quads, regions, {x, yb, w, 30.0f}, c.label, c.active, false, 10.0f, c.action, cursor);
    }
    std::array<char, 160> hint{};
    ui_draw_text_fit_centered(ui, quads, format_on_stack(hint, "{}{}", kPreviewHint, kWebShopPath),
                              g.px + g.pw / 2.0f, yb + 46.0f, g.pw - 12.0f, 0, 10.0f, shop::kDim, true);
}

}  // namespace zo
