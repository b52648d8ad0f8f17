#include "shader_ui/panels/premium_shop_ui/shop_name_catalog_pages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/content_helpers.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/premium_shop_ui/cosmetic_catalogs.h"
#include "shader_ui/panels/premium_shop_ui/shop_catalog_lists.h"
#include "shader_ui/panels/premium_shop_ui/shop_draw.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {
namespace name_fx {

using namespace shop;

constexpr glm::vec4 kGreen{0.54f, 0.94f, 0.68f, 1.0f};
constexpr glm::vec4 kNameGold{1.0f, 0.91f, 0.47f, 1.0f};
constexpr glm::vec4 kPlate{0.028f, 0.028f, 0.03f, 0.72f};
constexpr glm::vec4 kSoft = kMid;
constexpr glm::vec4 kMuted = kDim;
constexpr glm::vec4 kPale = kLight;

// What differs between the NAMEPLATES and the NICKNAME FX page.
struct NamePage {
    bool nick = false;
    uint8_t count = 0;
    uint8_t fallback = 0;
    uint8_t catalog_scroll = 0;
    uint8_t collection_scroll = 0;
    std::string_view catalog_title;
    std::string_view all_collected;
    std::string_view all_owned_title;
    std::string_view all_owned_line;
    std::string_view bottom_remove;
    float bottom_remove_size = 0.0f;
    std::string_view bottom_idle;
    std::string_view empty_title;
    std::string_view empty_line;
    std::string_view header_remove;
    UiActionKind card_action{};
    UiActionKind unlock_action{};
    UiActionKind equip_action{};
    uint8_t per_row = 0;
    float card_h = 0.0f;
    float row_h = 0.0f;
    float row_pitch = 0.0f;
};

constexpr NamePage kFramePage{false,
                              kNameplateFrameCount,
                              12,
                              static_cast<uint8_t>(ScrollRegion::PremiumShopColumnC),
                              static_cast<uint8_t>(ScrollRegion::PremiumShopColumnD),
                              "NAMEPLATE CATALOG",
                              "ALL 20 COLLECTED",
                              "ALL 20 NAMEPLATES COLLECTED",
                              "Switch freely between all dividers in My Collection on the right.",
                              "REMOVE FRAME (FRAMELESS)",
                              9.8f,
                              "CLASSIC FRAMELESS ACTIVE",
                              "NO NAMEPLATES OWNED YET",
                              "Unlock any divider on the left for instant 1-click switching.",
                              "REMOVE NAMEPLATE",
                              UiActionKind::NameplateSelect,
                              UiActionKind::NameplateBuyOrEquip,
                              UiActionKind::NameplateEquip,
                              2,
                              100.0f,
                              74.0f,
                              82.0f};

constexpr NamePage kNickPage{true,
                             kNickStyleCount,
                             21,
                             static_cast<uint8_t>(ScrollRegion::PremiumShopColumnA),
                             static_cast<uint8_t>(ScrollRegion::PremiumShopColumnB),
                             "SHOP CATALOG",
                             "ALL 30 COLLECTED",
                             "ALL 30 NICKNAME FX COLLECTED",
                             "Switch freely between all styles in My Collection on the right.",
                             "USE CLASSIC (DEFAULT)",
                             10.0f,
                             "CLASSIC DEFAULT ACTIVE",
                             "NO EFFECTS OWNED YET",
                             "Unlock any style on the left for instant 1-click switching.",
                             "RESET TO CLASSIC",
                             UiActionKind::NickFxSelect,
                             UiActionKind::NickFxBuyOrEquip,
                             UiActionKind::NickFxEquip,
                             3,
                             84.0f,
                             62.0f,
                             70.0f};

// One catalog item as both pages read it.
struct Item {
    std::string_view name;
    std::string_view style;
    std::string_view description;
    int64_t price = 0;
};

Item item(const NamePage& s, uint8_t id) {
    if (s.nick) {
        const NickStyleDef* d = premium_nick_style(id);
        return d ? Item{d->name, d->style, d->description, d->price} : Item{};
    }
    const NameplateFrameDef* d = premium_nameplate_frame(id);
    return d ? Item{d->name, d->style, d->description, d->price} : Item{};
}

int64_t nick_price(uint8_t id) { return item(kNickPage, id).price; }
int64_t frame_price(uint8_t id) { return item(kFramePage, id).price; }

uint32_t owned_set(const NamePage& s, const WorldState& world) {
    return s.nick ? world.owned_nick_styles : world.owned_nameplate_frames;
}
uint8_t equipped(const NamePage& s, const WorldState& world) {
    return s.nick ? world.local_player.name_style : world.hero_frame_style;
}

UiAction act(UiActionKind kind, uint8_t id) { return make_ui_action(kind, UiArgU8{id}); }

void hairline(UiState& ui, std::vector<UiQuad>& quads, UiRect r) { flat(ui, quads, r, kHairline); }

float text_w(UiState& ui, float size, std::string_view text) { return text_width(ui, 1, size, text); }

// A name drawn in a nickname effect, centred on (cx, cy).
void styled_name(UiState& ui, std::vector<UiQuad>& quads, std::string_view name, float cx, float cy, float size,
                 glm::vec4 color, uint8_t effect) {
    const float w = text_w(ui, size, name);
    ui_draw_nick_styled_text(ui, quads, name, cx - w * 0.5f, ui_text_baseline_for_centre(ui, 1, size, cy), 1, size,
                             color, effect);
}

// The shrink rule of the cards' item names: 0.5 steps while wider than the width and above the
// floor, never below it.
float shrink(UiState& ui, std::string_view text, float size, float width, float floor) {
    while (text_w(ui, size, text) > width && size > floor + 0.01f) size = std::max(size - 0.5f, floor);
    return size;
}

void draw_header(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const NamePage& s,
                 UiRect p, const WorldState& world, uint8_t preview, glm::vec2 cursor) {
    const Item it = item(s, preview);
    const glm::vec4 accent = cosmetic_fx_style(it.style);
    card(ui, quads, {p.x, p.y, p.w, 74.0f}, 1.0f, false, false, accent);
    const float c = ui_chip(ui, quads, p.x + 18.0f, p.y + 13.0f, 22.0f, it.style, glm::vec3(accent), kBright);
    const float D = std::max(p.w - 216.0f - 44.0f, 260.0f);
    std::array<char, 96> title{};
    fit_text(ui, quads, format_on_stack(title, "#{}  {}", preview, it.name), p.x + 18.0f + c + 12.0f,
                     p.y + 24.0f, std::max(D - c - 16.0f, 140.0f), 1, 15.0f, kBright);
    std::array<char, 256> line{};
    const std::string_view description =
        s.nick ? format_on_stack(line, "{}  \xC2\xB7  Hover or select any card to preview live above your hero.",
                                 it.description)
               : it.description;
    fit_text(ui, quads, description, p.x + 18.0f, p.y + 52.0f, D, 0, 11.0f, kSoft);
    const UiRect button{p.x + p.w - 232.0f, p.y + 19.0f, 216.0f, 36.0f};
    if (preview == equipped(s, world)) {
        ui_tab_button(ui, quads, regions, button, s.header_remove, false, false, 11.0f, act(s.equip_action, 0), cursor);
    } else if (cosmetic_owned(owned_set(s, world), preview)) {
        ui_button(ui, quads, regions, button, "EQUIP ON THIS HERO", 11.8f, act(s.equip_action, preview), cursor);
    } else {
        std::array<char, 32> digits{};
        std::array<char, 48> label{};
        ui_button(ui, quads, regions, button,
                  format_on_stack(label, "UNLOCK  \xC2\xB7  {} VC",
                                  ui_format_thousands_into(digits, static_cast<uint64_t>(std::max<int64_t>(it.price, 0)))),
                  11.8f, act(s.unlock_action, preview), cursor);
    }
}

void draw_card(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const NamePage& s, UiRect r,
               uint8_t id, uint8_t preview, std::string_view hero, uint8_t hero_effect, glm::vec2 cursor) {
    const Item it = item(s, id);
    const bool hovered = ui_point_in(r, cursor);
    if (hovered) (s.nick ? ui.shop_hover_nick : ui.shop_hover_frame) = id;
    const bool previewed = id == preview;
    card(ui, quads, r, 1.0f, hovered, previewed, previewed ? kGold : glm::vec4(0.0f));
    float name_line = 0.0f, tier_line = 0.0f;
    if (s.nick) {
        flat(ui, quads, {r.x + 8.0f, r.y + 8.0f, r.w - 16.0f, 32.0f}, kPlate);
        const float size = shrink(ui, hero, 13.4f, r.w - 26.0f, 8.4f);
        styled_name(ui, quads, hero, r.x + r.w * 0.5f, r.y + 24.0f, size, kBright, id);
        name_line = r.y + 52.0f;
        tier_line = r.y + 72.0f;
    } else {
        const UiRect plate{r.x + 8.0f, r.y + 8.0f, r.w - 16.0f, 52.0f};
        flat(ui, quads, plate, kPlate);
        const float lim = (r.w - 16.0f) * 0.54f;
        ui_draw_nameplate_frame_art(ui, quads, id, plate, r.y + 34.0f, std::min(text_w(ui, 11.2f, hero), lim), 0.88f);
        const float size = shrink(ui, hero, 11.2f, lim, 8.2f);
        styled_name(ui, quads, hero, plate.x + plate.w * 0.5f, r.y + 34.0f, size, kNameGold, hero_effect);
        name_line = r.y + 72.0f;
        tier_line = r.y + 89.0f;
    }
    const float size = shrink(ui, it.name, s.nick ? 12.2f : 12.4f, r.w - 20.0f, kFitMinSize);
    cut_text(ui, quads, it.name, std::round(r.x + 10.0f), name_line, r.w - 20.0f, 1, size,
             hovered || previewed ? kGold : kBright);
    text_at(ui, quads, it.style, std::round(r.x + 10.0f), tier_line, 1, 9.8f, cosmetic_fx_style(it.style));
    std::array<char, 32> digits{};
    std::array<char, 40> price{};
    text_right(ui, quads,
               format_on_stack(price, "{} VC",
                               ui_format_thousands_into(digits, static_cast<uint64_t>(std::max<int64_t>(it.price, 0)))),
               r.x + r.w - 10.0f, tier_line, 1, 11.4f, kGold);
    add_region(regions, act(s.card_action, id), r);
}

void draw_catalog(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const NamePage& s,
                  const NameCatalogLayout& l, const WorldState& world, uint8_t preview, glm::vec2 cursor) {
    const UiRect col = l.catalog;
    const float x = col.x, L = col.w;
    card(ui, quads, col, 1.0f, false, false);
    const ShopCatalogRows rows =
        shop_catalog_rows(s.nick ? nick_style_collections() : nameplate_frame_collections(), owned_set(s, world),
                          s.count, s.per_row, nullptr);
    text_at(ui, quads, s.catalog_title, x + 18.0f, col.y + 19.0f, 1, 12.8f, kGold, 1.0f);
    std::array<char, 32> count{};
    if (rows.available > 0) {
        text_right(ui, quads, format_on_stack(count, "{} AVAILABLE", rows.available), x + L - 18.0f, col.y + 19.0f, 1,
                   11.4f, kMuted);
    } else {
        text_right(ui, quads, s.all_collected, x + L - 18.0f, col.y + 19.0f, 1, 11.4f, kGreen);
    }
    hairline(ui, quads, {x + 14.0f, col.y + 38.0f, L - 28.0f, 1.0f});

    const float T = l.catalog_list.y, V = l.catalog_list.h;
    const ShopListMetrics m{24.0f, s.card_h, 8.0f, 14.0f};
    const uint64_t max_offset = shop_list_max_offset(rows, m, V);
    ui.scroll.maximum[s.catalog_scroll] = max_offset;
    uint64_t& offset = ui.scroll.offset[s.catalog_scroll];
    offset = std::min(offset, max_offset);
    if (rows.count == 0) {
        fit_text(ui, quads, s.all_owned_title, x + L / 2.0f, T + 0.44f * V, L - 32.0f, 1, 13.4f,
                                  kGreen, FitAlign::Centre);
        fit_text(ui, quads, s.all_owned_line, x + L / 2.0f, T + 0.44f * V + 22.0f, L - 32.0f, 0,
                                  10.8f, kSoft, FitAlign::Centre);
        return;
    }

    const float C = std::max(L - 24.0f - (max_offset > 0 ? 16.0f : 0.0f), 200.0f);
    const float gap = s.nick ? 8.0f : 10.0f;
    const float K = s.nick ? std::floor((C - 16.0f) / 3.0f) : std::floor((C - 10.0f) * 0.5f);
    const std::string_view hero = shop_hero_display_name(world);
    const uint8_t hero_effect = world.local_player.name_style;
    const std::span<const CosmeticCollection> collections =
        s.nick ? nick_style_collections() : nameplate_frame_collections();
    float y = T;
    std::array<char, 64> head{};
    for (uint64_t i = offset; i < rows.count; ++i) {
        const ShopCatalogRow& r = rows.rows[i];
        if (r.header && i != offset) y += 6.0f;
        const float h = r.header ? m.header_h : m.card_h;
        if (y + h > T + V + 0.5f) break;
        if (r.header) {
            const CosmeticCollection& c = collections[r.collection];
            text_at(ui, quads, format_on_stack(head, "{}  \xC2\xB7  {}", c.title, r.count), x + 14.0f, y + 10.0f, 1,
                    9.8f, kSoft, 0.8f);
            text_right(ui, quads, c.price_range, x + 12.0f + C, y + 10.0f, 1, 9.6f, kMuted);
            hairline(ui, quads, {x + 12.0f, y + 21.0f, C, 1.0f});
        } else {
            for (uint8_t k = 0; k < r.id_count; ++k) {
                const float cx = x + 12.0f + static_cast<float>(k) * (K + gap);
                // The last card of a full row runs to the content's right edge.
                const bool last = k + 1 == s.per_row;
                const float cw = last ? x + 12.0f + C - cx : K;
                draw_card(ui, quads, regions, s, {cx, y, cw, m.card_h}, r.ids[k], preview, hero, hero_effect, cursor);
            }
        }
        y += h + 8.0f;
    }
    if (max_offset > 0) {
        ui_vscrollbar(ui, quads, regions, x + L - 13.0f, T, V, offset, std::max<uint64_t>(rows.count - max_offset, 1),
                      rows.count, s.catalog_scroll, cursor);
    }
}

void draw_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const NamePage& s, UiRect r,
              uint8_t id, uint8_t preview, uint8_t equipped_id, std::string_view hero, uint8_t hero_effect,
              glm::vec2 cursor) {
    const Item it = item(s, id);
    const bool hovered = ui_point_in(r, cursor);
    if (hovered) (s.nick ? ui.shop_hover_nick : ui.shop_hover_frame) = id;
    const bool active = id == equipped_id;
    const bool previewed = id == preview;
    card(ui, quads, r, 1.0f, hovered, active || previewed,
         active ? kGreen : previewed ? kGold : glm::vec4(0.0f));
    const float Q = r.w;
    const float plate_h = s.nick ? 28.0f : 40.0f;
    const UiRect plate{r.x + 8.0f, r.y + 6.0f, Q - 16.0f, plate_h};
    flat(ui, quads, plate, kPlate);
    if (s.nick) {
        float size = 8.4f;
        for (float candidate = 13.4f; candidate > 8.5f; candidate -= 0.5f) {
            if (text_w(ui, candidate, hero) <= Q - 16.0f - 10.0f) {
                size = candidate;
                break;
            }
        }
        styled_name(ui, quads, hero, plate.x + plate.w * 0.5f, r.y + 20.0f, size, kBright, id);
    } else {
        const float lim = 0.52f * (Q - 16.0f);
        ui_draw_nameplate_frame_art(ui, quads, id, plate, r.y + 26.0f, std::min(text_w(ui, 10.0f, hero), lim), 0.78f);
        float size = 8.5f;
        for (float candidate : {10.0f, 9.5f, 9.0f}) {
            if (text_w(ui, candidate, hero) <= lim) {
                size = candidate;
                break;
            }
        }
        styled_name(ui, quads, hero, plate.x + plate.w * 0.5f, r.y + 26.0f, size, kNameGold, hero_effect);
    }
    const float line = r.y + (s.nick ? 47.0f : 60.0f);
    fit_text(ui, quads, it.name, r.x + 10.0f, line, 0.6f * Q, 1, s.nick ? 10.6f : 10.4f,
                     active ? kGreen : hovered ? kGold : kBright);
    const float label_size = s.nick ? 9.2f : 9.0f;
    if (active) text_right(ui, quads, "ACTIVE", r.x + Q - 10.0f, line, 1, label_size, kGreen);
    else if (hovered) text_right(ui, quads, "EQUIP", r.x + Q - 10.0f, line, 1, label_size, kGold);
    else text_right(ui, quads, it.style, r.x + Q - 10.0f, line, 1, label_size, cosmetic_fx_style(it.style));
    add_region(regions, act(s.equip_action, id), r);
}

void draw_collection(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const NamePage& s,
                     const NameCatalogLayout& l, const WorldState& world, uint8_t preview, glm::vec2 cursor) {
    const UiRect col = l.collection;
    const float Rx = col.x, R = col.w;
    card(ui, quads, col, 1.0f, false, false);
    const ShopOwnedList owned = shop_owned_list(owned_set(s, world), s.count, s.nick ? nick_price : frame_price, false);
    const uint64_t n = owned.count;
    text_at(ui, quads, "MY COLLECTION", Rx + 16.0f, col.y + 19.0f, 1, 11.0f, kBright, 1.0f);
    std::array<char, 16> count{};
    text_right(ui, quads, format_on_stack(count, "{} / {}", n, s.count), Rx + R - 16.0f, col.y + 19.0f, 1, 10.4f,
               n > 0 ? kGreen : kMuted);
    hairline(ui, quads, {Rx + 14.0f, col.y + 38.0f, R - 28.0f, 1.0f});

    const uint8_t equipped_id = equipped(s, world);
    const UiRect B = l.bottom_bar;
    if (equipped_id != 0) {
        ui_tab_button(ui, quads, regions, B, s.bottom_remove, false, false, s.bottom_remove_size,
                      act(s.equip_action, 0), cursor);
    } else {
        const float w = text_w(ui, 10.0f, s.bottom_idle);
        text_at(ui, quads, s.bottom_idle, B.x + (B.w - w) * 0.5f, B.y + B.h * 0.5f, 1, 10.0f, kMuted);
    }

    const float T = l.collection_list.y, E = l.collection_list.h;
    const uint64_t v = std::max<uint64_t>(static_cast<uint64_t>(std::floor((E + 8.0f) / s.row_pitch)), 1);
    const uint64_t max_offset = n > v ? n - v : 0;
    ui.scroll.maximum[s.collection_scroll] = max_offset;
    uint64_t& offset = ui.scroll.offset[s.collection_scroll];
    offset = std::min(offset, max_offset);
    if (n == 0) {
        fit_text(ui, quads, s.empty_title, Rx + R / 2.0f, T + 0.44f * E, R - 28.0f, 1, 11.4f, kPale, FitAlign::Centre);
        fit_text(ui, quads, s.empty_line, Rx + R / 2.0f, T + 0.44f * E + 20.0f, R - 28.0f, 0, 10.2f,
                                  kMuted, FitAlign::Centre);
        return;
    }
    const float Q = std::max(R - 24.0f - (n > v ? 16.0f : 0.0f), 150.0f);
    const std::string_view hero = shop_hero_display_name(world);
    const uint8_t hero_effect = world.local_player.name_style;
    for (uint64_t k = 0; k < v && offset + k < n; ++k) {
        const float ry = T + static_cast<float>(k) * s.row_pitch;
        if (ry + s.row_h > T + E + 0.5f) break;
        draw_row(ui, quads, regions, s, {Rx + 12.0f, ry, Q, s.row_h}, owned.ids[offset + k], preview, equipped_id, hero,
                 hero_effect, cursor);
    }
    if (n > v) ui_vscrollbar(ui, quads, regions, Rx + R - 13.0f, T, E, offset, v, n, s.collection_scroll, cursor);
}

void draw_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const NamePage& s,
               UiRect page, const WorldState& world, glm::vec2 cursor, uint8_t hover) {
    const uint8_t selection = s.nick ? ui.shop_nick_style : ui.shop_nameplate_frame;
    const uint8_t preview = shop_cosmetic_preview(hover, selection, equipped(s, world), s.count, s.fallback);
    const NameCatalogLayout l = shop_name_catalog_layout(page);
    ui.shop_collection_x = l.collection.x;
    draw_header(ui, quads, regions, s, page, world, preview, cursor);
    draw_catalog(ui, quads, regions, s, l, world, preview, cursor);
    draw_collection(ui, quads, regions, s, l, world, preview, cursor);
}

}  // namespace name_fx
}  // namespace

NameCatalogLayout shop_name_catalog_layout(UiRect p) {
    NameCatalogLayout l;
    const float L = std::floor((p.w - 14.0f) * 0.655f);
    const float H = std::max(p.h - 86.0f, 200.0f);
    const float R = std::max(p.w - L - 14.0f, 210.0f);
    l.catalog = {p.x, p.y + 86.0f, L, H};
    l.collection = {p.x + L + 14.0f, p.y + 86.0f, R, H};
    const float T = p.y + 132.0f;
    l.catalog_list = {p.x, T, L, std::max(H - 54.0f, 140.0f)};
    l.bottom_bar = {l.collection.x + 12.0f, p.y + 86.0f + H - 40.0f, R - 24.0f, 30.0f};
    l.collection_list = {l.collection.x, T, R, std::max(l.bottom_bar.y - 8.0f - T, 80.0f)};
    return l;
}

UiRect shop_frame_art_rect(const NameplateFrameArt& art, UiRect plate, float cy, float name_w, float scale,
                           float region_w, float region_h) {
    const float t = std::round(std::min(art.height * scale, std::max(plate.h - 6.0f, 16.0f)));
    // Applied as max(min(..)): on a plate shorter than the art the top stays 2 px below the plate's top.
    const float top = std::round(std::max(std::min(cy - art.anchor * t, plate.y + plate.h - t - 2.0f), plate.y + 2.0f));
    const float width = std::clamp(name_w + 2.0f * scale * art.margin + 2.0f * region_w * art.left * t / std::max(region_h, 1.0f),
                                   92.0f, std::max(plate.w - 12.0f, 92.0f));
    return {plate.x + plate.w * 0.5f - width * 0.5f, top, width, t};
}

void ui_draw_nameplate_frame_art(UiState& ui, std::vector<UiQuad>& quads, uint8_t id, UiRect plate, float cy,
                                 float name_w, float scale) {
    const NameplateFrameArt* art = premium_nameplate_frame_art(id);
    if (!art) return;
    std::array<char, 32> key_buf{};
    const std::string_view key = format_on_stack(key_buf, "ui:nameplate_frame_{:02}", id);
    const std::optional<AtlasRegion> region = ui_atlas_region(ui.text_atlas, key);
    if (!region) return;
    const UiRect r = shop_frame_art_rect(*art, plate, cy, name_w, scale, region->width, region->height);
    ui_draw_sprite_outlined(ui, quads, key, r.x + r.w * 0.5f, r.y, r.w, r.h, art->left, art->right, glm::vec4(1.0f));
}

void ui_draw_nameplate_catalog(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                               UiRect page, const WorldState& world, glm::vec2 cursor, uint8_t hover) {
    name_fx::draw_page(ui, quads, regions, name_fx::kFramePage, page, world, cursor, hover);
}

void ui_draw_nick_fx_catalog(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect page,
                             const WorldState& world, glm::vec2 cursor, uint8_t hover) {
    name_fx::draw_page(ui, quads, regions, name_fx::kNickPage, page, world, cursor, hover);
}

}  // namespace zo
