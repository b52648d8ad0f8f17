#include "shader_ui/panels/premium_shop_ui/premium_shop_window.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/vec3.hpp>

#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/panels/emotes_ui/dance_catalog_view.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/premium_shop_ui/shop_draw.h"
#include "shader_ui/panels/premium_shop_ui/shop_gear_shader_page.h"
#include "shader_ui/panels/premium_shop_ui/shop_name_catalog_pages.h"
#include "shader_ui/panels/premium_shop_ui/shop_preview_panel.h"
#include "shader_ui/panels/premium_shop_ui/shop_storage_pages.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

struct ShowcaseSlide {
    std::string_view kicker;
    std::string_view title;
    std::string_view line_1;
    std::string_view line_2;
    std::string_view price;
    std::string_view button;
    std::string_view art;
    glm::vec3 accent;
    uint8_t preview_shader;  // 0: none
    bool art_effect;
};

constexpr std::array<ShowcaseSlide, 4> kShowcaseSlides{{
    {"SUPREME KAWAII \xC2\xB7 FLAGSHIP", "STARLIGHT DREAMWINGS",
     "Up to 4 animated 3D flying Chibi spirit companions orbiting your hero.",
     "Prismatic liquid-chrome celestial armor with drifting pastel stardust.", "9,500 VC", "INSPECT IN 3D",
     "ui:art_silver_vigil", {0.88f, 0.62f, 1.0f}, 12, true},
    {"SUPREME MYTHIC \xC2\xB7 LIVE PHYSICS", "BLOODSOAKED OUTLAW",
     "Physical Beer-Lambert wet crimson blood streaming across armor & wings.",
     "Gravity-falling droplets forming real live Metaball pools on every map.", "9,500 VC", "INSPECT IN 3D",
     "ui:art_crimson_eclipse", {0.96f, 0.28f, 0.34f}, 11, true},
    {"MYTHIC \xC2\xB7 SOLO DODIDUZER", "SHADOW MONARCH",
     "Smoked obsidian sovereign plates wrapped in electric cobalt-violet aura.",
     "Silky obsidian-violet ghost shadow ribbons drifting upward & streaming behind you.", "8,000 VC",
     "INSPECT IN 3D", "ui:art_eclipse_royale", {0.58f, 0.42f, 1.0f}, 14, false},
    {"BEST VALUE \xC2\xB7 SAVE UP TO 35%", "DODIDUZER VIP PASS",
     "+15% EXP & Jewel Drop, 5% Market VC Tax (vs 8%), ZO Helper Pro & VIP Arena.",
     "Remote Vault [K], +5% Mix Luck, Trials Sweep All, 48h Stronghold & [VIP] crest.", "FROM 360 VC",
     "VIEW VIP TIERS", "ui:art_golden_sanctum", {0.94f, 0.78f, 0.42f}, 0, true},
}};

constexpr float kHeaderCentre = 31.35f;

uint64_t non_negative(int64_t v) { return v > 0 ? static_cast<uint64_t>(v) : 0; }

void draw_header(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float W,
                 const ShopLayout& l, const WorldState& world, glm::vec2 cursor) {
    using namespace shop;
    const float m = l.margin;
    ui_draw_sprite_fit(ui, quads, "ui:qel_icon_shop", {m, 19.0f, 26.0f, 26.0f}, 1.0f, {1.05f, 0.96f, 0.78f, 1.0f});
    text_at(ui, quads, "VARDOCOIN SHOP", m + 36.0f, kHeaderCentre, 1, 16.5f, kBright, 1.6f);
    const float R = std::round(m + l.content_w - 36.0f);
    const UiRect close{R, 14.0f, 36.0f, 36.0f};
    const bool hover = ui_point_in(close, cursor);
    quads.push_back(widget_quad(ui, close, glm::vec4(hover ? 1.0f : 0.0f, 11.0f, 0.0f, 0.0f)));
    add_region(regions, make_ui_action(UiActionKind::PremiumShopClose), close);
    flat(ui, quads, {R - 16.0f, 19.0f, 1.0f, 26.0f}, kHairline);
    std::array<char, 32> digits{};
    const float bal_x = text_right(ui, quads, ui_format_thousands_into(digits, non_negative(world.local_player.vcoin)),
                                   R - 32.0f, kHeaderCentre, 1, 14.0f, kGold);
    text_right(ui, quads, "VCOIN", bal_x - 7.0f, kHeaderCentre, 1, 11.0f, kDim);
    if (W < 1340.0f) return;
    const bool vip = vip_active(world);
    const float vip_x = text_right(ui, quads, vip ? vip_label(world) : std::string_view("STANDARD"), bal_x - 66.0f,
                                   kHeaderCentre, 1, 11.6f, vip ? kVipGreen : kDim);
    if (W < 1620.0f) return;
    const float zen_x = text_right(ui, quads, ui_format_thousands_into(digits, non_negative(shop_header_zen(world))),
                                   vip_x - 22.0f, kHeaderCentre, 1, 12.8f, kLight);
    text_right(ui, quads, "ZEN", zen_x - 6.0f, kHeaderCentre, 1, 10.8f, kDim);
}

void draw_tab_bar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float W,
                  const ShopLayout& l, uint8_t tab, glm::vec2 cursor) {
    using namespace shop;
    const ShopTabStyle s = shop_tab_style(W);
    std::array<float, kPremiumShopTabLabels.size()> widths{};
    float total = 0.0f;
    for (size_t i = 0; i < kPremiumShopTabLabels.size(); ++i) {
        widths[i] = std::ceil(text_width(ui, 1, s.label_size, kPremiumShopTabLabels[i], s.spacing)) + 2.0f * s.pad;
        total += widths[i];
    }
    float x = std::max(std::round((W - total) / 2.0f), l.margin + 228.0f);
    for (size_t i = 0; i < kPremiumShopTabLabels.size(); ++i) {
        const UiRect r{x, 0.0f, widths[i], kHeaderHeight};
        const bool hover = cursor.y >= 0.0f && cursor.y <= kHeaderHeight && cursor.x >= x && cursor.x <= x + widths[i];
        const bool selected = i == tab;
        if (selected || hover) {
            quads.push_back(widget_quad(ui, r, glm::vec4(hover ? 1.0f : 0.0f, 27.0f, 0.0f, selected ? 1.0f : 0.0f),
                                        kGold));
        }
        text_at(ui, quads, kPremiumShopTabLabels[i], x + s.pad, kHeaderCentre, 1, s.label_size,
                selected ? kBright : hover ? kLight : kDim, s.spacing);
        add_region(regions, make_ui_action(UiActionKind::PremiumShopSelectTab, UiArgU32{static_cast<uint32_t>(i)}), r);
        x += widths[i];
    }
}

void draw_showcase(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect c,
                   const WorldState& world, glm::vec2 cursor) {
    using namespace shop;
    const bool hovering = ui_point_in(c, cursor);
    shop_showcase_tick(ui, world.world_clock, hovering);
    const uint8_t index = std::min<uint8_t>(ui.shop_preview_angle, 3);
    const ShowcaseSlide& s = kShowcaseSlides[index];
    if (hovering && s.preview_shader != 0) ui.shop_hover_gear_shader = s.preview_shader;
    ui_draw_art_card(ui, quads, c, s.art, false, hovering, s.art_effect, false);
    pill(ui, quads, c.x + 26.0f, c.y + 22.0f, 24.0f, s.kicker, 10.6f, s.accent, kBright, false);
    const float ty = std::round(c.y + c.h * 0.44f);
    ui_draw_text_fit(ui, quads, s.title, c.x + 26.0f, ty, std::max(c.w * 0.62f, 340.0f), 1, 32.0f, kBright, false);
    ui_draw_text_fit(ui, quads, s.line_1, c.x + 26.0f, ty + 34.0f, c.w - 52.0f, 0, 13.6f, kLight, false);
    ui_draw_text_fit(ui, quads, s.line_2, c.x + 26.0f, ty + 56.0f, c.w - 52.0f, 0, 12.6f, kMid, false);
    const UiRect button{c.x + 26.0f, std::round(c.y + c.h - 60.0f), 172.0f, 38.0f};
    ui_button(ui, quads, regions, button, s.button, 12.2f,
              make_ui_action(UiActionKind::ShopGearShaderShortcut, UiArgI8{static_cast<int8_t>(index)}), cursor);
    text_at(ui, quads, s.price, c.x + 214.0f, button.y + button.h * 0.5f, 1, 14.8f, kGold);
    const float ay = std::round(c.y + c.h - 46.0f);
    ui_tab_button(ui, quads, regions, {c.x + c.w - 84.0f, ay, 30.0f, 28.0f}, "<", false, false, 11.0f,
                  make_ui_action(UiActionKind::ShopPreviewRotate, UiArgI8{-1}), cursor);
    ui_tab_button(ui, quads, regions, {c.x + c.w - 48.0f, ay, 30.0f, 28.0f}, ">", false, false, 11.0f,
                  make_ui_action(UiActionKind::ShopPreviewRotate, UiArgI8{1}), cursor);
    for (uint32_t i = 0; i < 4; ++i) {
        const float dx = c.x + c.w - 220.0f + 32.0f * static_cast<float>(i);
        const UiRect hit{dx - 2.0f, ay, 30.0f, 28.0f};
        const glm::vec4 colour = i == index ? kGold
                                 : ui_point_in(hit, cursor) ? glm::vec4(0.78f, 0.72f, 0.62f, 0.9f)
                                                            : glm::vec4(0.34f, 0.32f, 0.3f, 0.72f);
        flat(ui, quads, {dx, ay + 14.0f - 1.5f, 26.0f, 3.0f}, colour);
        add_region(regions, make_ui_action(UiActionKind::ShopPreviewSetAngle, UiArgU32{i}), hit);
    }
}

}  // namespace

ShopLayout shop_layout(float W, float H) {
    ShopLayout l;
    l.margin = W >= 2200.0f ? 36.0f : W >= 1600.0f ? 26.0f : 18.0f;
    const float m = l.margin;
    l.content_w = std::max(W - 2.0f * m, 920.0f);
    l.page_h = std::max(H - 64.0f - 2.0f * m, 500.0f);
    l.left_w = std::min(std::max(std::round(l.content_w * 0.545f), 640.0f),
                        std::clamp(l.content_w - 380.0f, 640.0f, 1040.0f));
    l.showcase_h = std::clamp(std::round(l.page_h * 0.335f), 260.0f, 340.0f);
    const float top = m + 64.0f;
    l.left_column = {m, top, l.left_w, l.page_h};
    l.showcase = {m, top, l.left_w, l.showcase_h};
    const float page_y = top + l.showcase_h + 16.0f;
    l.page = {m, page_y, l.left_w, std::max(top + l.page_h - page_y, 300.0f)};
    return l;
}

ShopTabStyle shop_tab_style(float W) {
    return {W < 1420.0f ? 12.2f : 13.4f, W < 1520.0f ? 1.0f : 1.4f, W < 1520.0f ? 14.0f : 20.0f};
}

void shop_showcase_tick(UiState& ui, float clock, bool hovering) {
    if (ui.shop_preview_angle_time < 0.0f) {
        ui.shop_preview_angle_time = clock;
    } else if (!hovering && clock - ui.shop_preview_angle_time >= kShowcaseSeconds) {
        ui.shop_preview_angle = static_cast<uint8_t>((std::min<uint8_t>(ui.shop_preview_angle, 3) + 1) % 4);
        ui.shop_preview_angle_time = clock;
    }
}

int64_t shop_header_zen(const WorldState& world) {
    // Online the balance the server synced, offline the hero's own: the world keeps both in the
    // player record.
    return std::max<int64_t>(world.local_player.zen, 0);
}

void ui_panel_premium_shop_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                  std::vector<UiRect>& blockers, float W, float H, WorldState& world,
                                  glm::vec2 cursor) {
    // The pages get the hover of the last frame and set it again while the cursor rests on a card,
    // so the scene, drawn before the next frame's UI, shows what was under the cursor.
    const uint8_t hover_nick = ui.shop_hover_nick;
    const uint8_t hover_frame = ui.shop_hover_frame;
    const uint8_t hover_shader = ui.shop_hover_gear_shader;
    ui.shop_hover_nick = 0;
    ui.shop_hover_frame = 0;
    ui.shop_hover_gear_shader = 0;
    if (!ui.premium_shop_open || ui.auth.on_account_screens) {
        ui.shop_hover_dance.reset();
        ui.premium_preview.rect = {};
        return;
    }
    const uint8_t tab = std::min<uint8_t>(ui.premium_shop_tab, 5);
    if (tab != 5) ui.shop_hover_dance.reset();
    blockers.push_back({0.0f, 0.0f, W, H});
    add_region(regions, make_ui_action(UiActionKind::NoAction), {0.0f, 0.0f, W, H});
    quads.push_back(widget_quad(ui, {0.0f, 0.0f, W, H}, glm::vec4(0.0f, 29.0f, 0.0f, shop::kHeaderHeight)));

    const ShopLayout l = shop_layout(W, H);
    draw_header(ui, quads, regions, W, l, world, cursor);
    draw_tab_bar(ui, quads, regions, W, l, tab, cursor);
    draw_showcase(ui, quads, regions, l.showcase, world, cursor);
    switch (tab) {
    case 0: ui_draw_vip_pass_page(ui, quads, regions, l.page, world, cursor); break;
    case 1: ui_draw_bag_vault_page(ui, quads, regions, l.page, world, cursor); break;
    case 5: ui_draw_dance_catalog(ui, quads, regions, l.page, ui.actions.dance_unlock_mask, cursor); break;
    case 2: ui_draw_nick_fx_catalog(ui, quads, regions, l.page, world, cursor, hover_nick); break;
    case 3: ui_draw_nameplate_catalog(ui, quads, regions, l.page, world, cursor, hover_frame); break;
    default: ui_draw_gear_shader_catalog(ui, quads, regions, l.page, world, cursor, hover_shader); break;
    }
    ui_draw_shop_preview_panel(ui, quads, regions, world, W, cursor, l.margin, l.margin + l.left_w, l.margin + 64.0f,
                               l.page_h);
}

}  // namespace zo
