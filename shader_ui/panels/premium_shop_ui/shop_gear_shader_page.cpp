#include "shader_ui/panels/premium_shop_ui/shop_gear_shader_page.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string_view>

#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/content_helpers.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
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
namespace gear_fx {

using namespace shop;

constexpr glm::vec4 kGreen{0.54f, 0.94f, 0.68f, 1.0f};
constexpr glm::vec4 kWarmGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kAppliedFrame{0.46f, 0.9f, 0.62f, 0.58f};
constexpr glm::vec4 kIconWell{0.025f, 0.025f, 0.028f, 0.72f};
constexpr glm::vec4 kSelectedWellEdge{0.52f, 0.45f, 0.3f, 0.65f};
constexpr glm::vec4 kLitIcon{0.88f, 0.88f, 0.9f, 0.96f};
constexpr glm::vec4 kIdleIcon{0.62f, 0.62f, 0.64f, 0.8f};
constexpr uint8_t kCatalogScroll = static_cast<uint8_t>(ScrollRegion::PremiumShopList);
constexpr uint8_t kVaultScroll = static_cast<uint8_t>(ScrollRegion::PremiumShopListHeld);
constexpr float kHeaderH = 178.0f;
constexpr ShopListMetrics kCatalogRows{26.0f, 122.0f, 10.0f, 16.0f};
constexpr uint16_t kAllShaders = 0xFFFF;

int64_t shader_price(uint8_t id) {
    const GearShaderDef* d = premium_gear_shader(id);
    return d ? d->price : 0;
}

// The shader a slot wears; a byte outside 1..16 counts as none.
const GearShaderDef* worn(const WorldState& world, size_t tile) { return premium_gear_shader(world.hero.gear_shaders[tile]); }

uint64_t vc(int64_t v) { return v > 0 ? static_cast<uint64_t>(v) : 0; }

void hairline(UiState& ui, std::vector<UiQuad>& quads, UiRect r) { flat(ui, quads, r, kHairline); }

// A 1-px outline with no fill.
void outline(UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 edge) {
    ui_push_solid_quad_params(ui, quads, r, glm::vec4(0.0f), edge, 1.0f);
}

void centred(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float cx, float cy, float width,
             uint8_t style, float size, glm::vec4 color) {
    fit_text(ui, quads, text, cx, cy, width, style, size, color, FitAlign::Centre);
}

// A thumbnail, or a fill in the given colour when the atlas lacks it.
void thumbnail(UiState& ui, std::vector<UiQuad>& quads, uint8_t id, UiRect r, float zoom, float alpha, glm::vec4 fill) {
    std::array<char, 32> key_buf{};
    const std::string_view key = format_on_stack(key_buf, "ui:gear_shader_thumb_{:02}", id);
    if (ui_atlas_region(ui.text_atlas, key)) {
        ui_draw_art_cover(ui, quads, key, r, 0.5f, 0.5f, zoom, glm::vec4(1.0f, 1.0f, 1.0f, alpha), 0.0f, 0.0f);
    } else {
        flat(ui, quads, r, fill);
    }
}

// Text shrunk from a size in 0.5 steps down to the fit floor, then cut with "...", left-aligned.
void fit_left(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float cy, float width,
              uint8_t style, float size, glm::vec4 color) {
    fit_text(ui, quads, text, x, cy, width, style, size, color);
}

void draw_header(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect p,
                 const GearShaderLayout& l, const WorldState& world, uint8_t preview, uint8_t m, glm::vec2 cursor) {
    const GearShaderDef& s = *premium_gear_shader(preview);
    const float x = p.x, y = p.y, D = l.header_left_w, b = l.group_w;
    card(ui, quads, {x, y, p.w, kHeaderH}, 1.0f, false, false, s.primary);
    const glm::vec4 tier = cosmetic_fx_style(s.tier);
    const float c = ui_chip(ui, quads, x + 16.0f, y + 11.0f, 22.0f, s.tier, glm::vec3(tier), kBright);
    std::array<char, 64> title{};
    fit_left(ui, quads, format_on_stack(title, "#{}  {}", preview, s.name), x + 16.0f + c + 12.0f, y + 22.0f,
             std::max(D - 16.0f - c - 14.0f, 140.0f), 1, 15.6f, kBright);
    for (size_t j = 0; j < kGearSlotGroups.size(); ++j) {
        const GearSlotGroup& g = kGearSlotGroups[j];
        ui_tab_button(ui, quads, regions, {x + 16.0f + static_cast<float>(j) * (b + 6.0f), y + 40.0f, b, 24.0f},
                      g.label, m == g.mask, false, 10.4f,
                      make_ui_action(UiActionKind::GearSlotMaskSet, UiArgU8{g.mask}), cursor);
    }
    const uint8_t class_code = static_cast<uint8_t>(std::min<uint64_t>(world.hero.class_index, 255));
    bool any_worn = false;
    for (size_t i = 0; i < kGearSlotCount; ++i) {
        const GearSlotDef& slot = gear_slot_defs()[i];
        const float column = static_cast<float>(i % 4);
        const float tx = x + 16.0f + column * (b + 6.0f);
        const float ty = y + 70.0f + static_cast<float>(i / 4) * 53.0f;
        const float right = i % 4 == 3 ? x + D : tx + b;
        const UiRect tile{tx, ty, right - tx, 47.0f};
        const bool hovered = ui_point_in(tile, cursor);
        const bool selected = ((m >> i) & 1u) != 0;
        const GearShaderDef* wear = worn(world, i);
        any_worn = any_worn || wear;
        card(ui, quads, tile, 1.0f, hovered, selected, selected ? kGold : wear ? wear->primary : glm::vec4(0.0f));
        ui_push_solid_quad_params(ui, quads, {tx + 7.0f, ty + 8.5f, 30.0f, 30.0f}, kIconWell,
                                  selected ? kSelectedWellEdge : kHairline, 1.0f);
        const std::string_view icon =
            catalog_paperdoll_slot_icon(class_code, slot.equipment_slot, class_code == 2, false, slot.default_icon);
        ui_draw_sprite_fit(ui, quads, icon, {tx + 10.0f, ty + 11.5f, 24.0f, 24.0f}, 1.0f,
                           selected || hovered ? kLitIcon : kIdleIcon);
        fit_left(ui, quads, slot.label, tx + 45.0f, ty + 15.0f, std::max(right - tx - 59.0f, 48.0f), 1, 12.0f,
                 selected || hovered ? kBright : kLight);
        fit_left(ui, quads, wear ? wear->name : std::string_view("No Shader"), tx + 45.0f, ty + 34.0f,
                 std::max(right - tx - 51.0f, 48.0f), 0, 10.4f, wear ? wear->primary : kDim);
        quads.push_back(widget_quad(ui, {std::round(right - 11.75f), std::round(ty + 10.25f), 5.5f, 5.5f},
                                    glm::vec4(selected ? 1.0f : 0.0f, 26.0f, 2.0f, 0.0f), selected ? kGold : kDim));
        add_region(regions, make_ui_action(UiActionKind::GearSlotToggle, UiArgU8{static_cast<uint8_t>(i)}), tile);
    }

    hairline(ui, quads, {x + D + 2.0f, y + 14.0f, 1.0f, 150.0f});
    const float P = x + D + 14.0f, I = p.w - D - 28.0f, mid = P + I * 0.5f;
    const uint16_t owned_set = world.owned_gear_shaders;
    const bool owned = cosmetic_owned(owned_set, preview);
    const int k = std::popcount(m);
    std::array<char, 48> status{};
    if (owned) {
        centred(ui, quads, format_on_stack(status, "OWNED  \xC2\xB7  {}/8 SELECTED", k), mid, y + 24.0f, I, 1, 10.8f,
                kGreen);
        std::array<char, 32> label{};
        ui_button(ui, quads, regions, {P, y + 44.0f, I, 38.0f},
                  m == 255 ? std::string_view("APPLY TO ALL 8 SLOTS") : format_on_stack(label, "APPLY SELECTED ({}/8)", k),
                  11.8f, make_ui_action(UiActionKind::GearShaderEquip, UiArgBytePair{preview, m}), cursor);
    } else {
        centred(ui, quads,
                format_on_stack(status, "ACCOUNT UNLOCK  \xC2\xB7  {}/16", std::popcount(owned_set)), mid, y + 24.0f,
                I, 1, 10.8f, kGold);
        std::array<char, 32> digits{};
        std::array<char, 48> label{};
        ui_button(ui, quads, regions, {P, y + 44.0f, I, 38.0f},
                  format_on_stack(label, "UNLOCK  \xC2\xB7  {} VC", ui_format_thousands_into(digits, vc(s.price))), 11.8f,
                  make_ui_action(UiActionKind::GearShaderBuyOrEquip, UiArgU8{preview}), cursor);
    }
    if (any_worn) {
        ui_tab_button(ui, quads, regions, {P, y + 92.0f, I, 32.0f},
                      m == 255 ? std::string_view("CLEAR ALL SHADERS") : std::string_view("CLEAR SELECTED"), false,
                      false, 10.6f, make_ui_action(UiActionKind::GearShaderEquip, UiArgBytePair{0, m}), cursor);
        centred(ui, quads, "Click any piece to mix & match", mid, y + 144.0f, I, 0, 10.4f, kMid);
        centred(ui, quads, "Live 3D preview on Showroom", mid, y + 161.0f, I, 0, 10.0f, kDim);
    } else {
        centred(ui, quads, "Click any piece to mix & match", mid, y + 110.0f, I, 0, 10.8f, kMid);
        centred(ui, quads, "Synced live on your 3D hero", mid, y + 130.0f, I, 0, 10.2f, kDim);
    }
}

void draw_catalog_card(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect r,
                       uint8_t id, uint8_t preview, glm::vec2 cursor) {
    const GearShaderDef& s = *premium_gear_shader(id);
    const bool hovered = ui_point_in(r, cursor);
    if (hovered) ui.shop_hover_gear_shader = id;
    const bool previewed = id == preview;
    card(ui, quads, r, 1.0f, hovered, previewed, previewed ? s.primary : glm::vec4(0.0f));
    thumbnail(ui, quads, id, {r.x + 6.0f, r.y + 6.0f, r.w - 12.0f, 66.0f}, hovered ? 1.05f : 1.0f, 0.96f, s.secondary);
    fit_left(ui, quads, s.name, r.x + 10.0f, r.y + 86.0f, r.w - 20.0f, 1, 13.0f, hovered || previewed ? kGold : kBright);
    fit_left(ui, quads, s.tier, r.x + 10.0f, r.y + 109.0f, 0.56f * r.w, 1, 10.0f, cosmetic_fx_style(s.tier));
    std::array<char, 32> digits{};
    std::array<char, 40> price{};
    text_right(ui, quads, format_on_stack(price, "{} VC", ui_format_thousands_into(digits, vc(s.price))),
               r.x + r.w - 10.0f, r.y + 109.0f, 1, 11.8f, kGold);
    add_region(regions, make_ui_action(UiActionKind::GearShaderSelect, UiArgU8{id}), r);
}

void draw_catalog(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect col,
                  const WorldState& world, uint8_t preview, glm::vec2 cursor) {
    const float x = col.x, L = col.w, Y = col.y;
    card(ui, quads, col, 1.0f, false, false);
    const ShopCatalogRows rows = shop_catalog_rows(gear_shader_collections(), world.owned_gear_shaders,
                                                   kGearShaderCount, 2, shader_price);
    text_at(ui, quads, "MYTHIC SHADER CATALOG", x + 18.0f, Y + 20.0f, 1, 12.8f, kGold, 1.0f);
    std::array<char, 32> count{};
    text_right(ui, quads, format_on_stack(count, "{} AVAILABLE", rows.available), x + L - 18.0f, Y + 20.0f, 1, 11.4f,
               kDim);
    hairline(ui, quads, {x + 14.0f, Y + 40.0f, L - 32.0f, 1.0f});
    const float T = Y + 50.0f, V = std::max(col.h - 58.0f, 120.0f);
    const uint64_t max_offset = shop_list_max_offset(rows, kCatalogRows, V);
    ui.scroll.maximum[kCatalogScroll] = max_offset;
    uint64_t& offset = ui.scroll.offset[kCatalogScroll];
    offset = std::min(offset, max_offset);
    const float C = std::max(L - 24.0f - (max_offset > 0 ? 16.0f : 0.0f), 180.0f);
    const float K = std::floor((C - 8.0f) * 0.5f);
    const std::span<const CosmeticCollection> collections = gear_shader_collections();
    std::array<char, 64> head{};
    float y = T;
    for (uint64_t i = offset; i < rows.count; ++i) {
        const ShopCatalogRow& r = rows.rows[i];
        if (r.header && i != offset) y += 6.0f;
        const float h = r.header ? kCatalogRows.header_h : kCatalogRows.card_h;
        if (y + h > T + V + 0.5f) break;
        if (r.header) {
            const CosmeticCollection& c = collections[r.collection];
            text_at(ui, quads, format_on_stack(head, "{}  \xC2\xB7  {}", c.title, r.count), x + 16.0f, y + 11.0f, 1,
                    11.0f, kMid, 0.9f);
            text_right(ui, quads, c.price_range, x + 14.0f + C, y + 11.0f, 1, 10.6f, kDim);
            hairline(ui, quads, {x + 14.0f, y + 23.0f, C, 1.0f});
        } else {
            draw_catalog_card(ui, quads, regions, {x + 14.0f, y, K, h}, r.ids[0], preview, cursor);
            if (r.id_count > 1) {
                const float x2 = x + 14.0f + K + 8.0f;
                draw_catalog_card(ui, quads, regions, {x2, y, x + 14.0f + C - x2, h}, r.ids[1], preview, cursor);
            }
        }
        y += h + kCatalogRows.gap;
    }
    if (max_offset > 0) {
        ui_vscrollbar(ui, quads, regions, x + L - 13.0f, T, V, offset, std::max<uint64_t>(rows.count - max_offset, 1),
                      rows.count, kCatalogScroll, cursor);
    }
}

void draw_vault_card(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect r, uint8_t id,
                     uint8_t preview, uint8_t m, bool two_columns, const WorldState& world, glm::vec2 cursor) {
    const GearShaderDef& s = *premium_gear_shader(id);
    const float E = r.h;
    const bool hovered = ui_point_in(r, cursor);
    if (hovered) ui.shop_hover_gear_shader = id;
    const int applied = static_cast<int>(std::count(world.hero.gear_shaders.begin(), world.hero.gear_shaders.end(), id));
    const bool previewed = id == preview;
    card(ui, quads, r, 1.0f, hovered, applied > 0 || previewed,
         applied > 0 ? kGreen : previewed ? s.primary : glm::vec4(0.0f));
    const float th = std::max(E - 16.0f, 56.0f);
    const float tw = two_columns ? std::clamp(std::round(1.15f * th), 88.0f, 132.0f)
                                 : std::clamp(std::round(1.15f * th), 70.0f, 96.0f);
    const UiRect thumb{r.x + 9.0f, r.y + 8.0f, tw, th};
    thumbnail(ui, quads, id, thumb, hovered ? 1.06f : 1.0f, 0.98f, s.primary);
    outline(ui, quads, thumb,
            applied > 0                ? kAppliedFrame
            : hovered || previewed     ? glm::vec4(glm::vec3(s.primary), 0.65f)
                                       : kHairline);
    const float tx = r.x + 9.0f + tw + 14.0f;
    const float tw2 = std::max(r.x + r.w - 12.0f - tx, 64.0f);
    const glm::vec4 name_color = applied > 0 ? kGreen : hovered ? kGold : kBright;
    const glm::vec4 tier = cosmetic_fx_style(s.tier);
    if (two_columns && tw2 >= 220.0f) {
        const float pw = std::max(std::round(text_width(ui, 1, 11.0f, s.tier, 1.1f)) + 20.0f, 58.0f);
        const float px = r.x + r.w - 12.0f - pw;
        const float py = std::round(r.y + 0.24f * E - 10.0f);
        quads.push_back(widget_quad(ui, {px, py, pw, 20.0f}, glm::vec4(0.0f, 29.0f, 3.0f, 2.0f), glm::vec4(1.0f), tier));
        float spacing = 1.1f;
        while (spacing > 0.0f && text_width(ui, 1, 11.0f, s.tier, spacing) > pw - 8.0f)
            spacing = std::max(spacing - 0.35f, 0.0f);
        const float tier_w = text_width(ui, 1, 11.0f, s.tier, spacing);
        text_at(ui, quads, s.tier, px + (pw - tier_w) * 0.5f, py + 10.0f, 1, 11.0f, tier, spacing);
        fit_left(ui, quads, s.name, tx, r.y + 0.24f * E, std::max(px - tx - 8.0f, 80.0f), 1, 15.2f, name_color);
        fit_left(ui, quads, s.description, tx, r.y + 0.54f * E, tw2, 0, 11.2f, kMid);
    } else {
        fit_left(ui, quads, s.name, tx, r.y + 0.25f * E, tw2, 1, 13.8f, name_color);
        fit_left(ui, quads, s.tier, tx, r.y + 0.52f * E, tw2, 1, 10.2f, tier);
    }
    hairline(ui, quads, {tx, std::round(r.y + 0.7f * E), tw2, 1.0f});
    const int k = std::popcount(m);
    std::array<char, 48> status{};
    std::string_view text;
    glm::vec4 color;
    if (applied > 0) {
        text = format_on_stack(status, "ACTIVE  \xC2\xB7  {}/8 SLOTS", applied);
        color = kGreen;
    } else if (hovered) {
        text = format_on_stack(status, "CLICK TO INFUSE ({}/8 SLOTS)", k);
        color = kGold;
    } else {
        text = format_on_stack(status, "APPLY TO SELECTED ({}/8)", k);
        color = kWarmGold;
    }
    fit_left(ui, quads, text, std::round(tx), std::round(r.y + 0.85f * E), tw2, 1, 11.4f, color);
    add_region(regions, make_ui_action(UiActionKind::GearShaderEquip, UiArgBytePair{id, m}), r);
}

void draw_vault(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const GearShaderLayout& l,
                const WorldState& world, uint8_t preview, uint8_t m, glm::vec2 cursor) {
    const UiRect col = l.vault_column;
    const float Vx = col.x, Vw = col.w, Y = col.y;
    card(ui, quads, col, 1.0f, false, false);
    const ShopOwnedList owned = shop_owned_list(world.owned_gear_shaders, kGearShaderCount, shader_price, true);
    const uint64_t n = owned.count;
    text_at(ui, quads, l.catalog ? "MY SHADER VAULT" : "MY SHADER VAULT  \xC2\xB7  ALL 16 UNLOCKED", Vx + 18.0f,
            Y + 20.0f, 1, 13.0f, kGold, 1.1f);
    std::array<char, 16> count{};
    text_right(ui, quads, format_on_stack(count, "{} / 16", n), Vx + Vw - 18.0f, Y + 20.0f, 1, 12.2f,
               n > 0 ? kGreen : kDim);
    hairline(ui, quads, {Vx + 16.0f, Y + 40.0f, Vw - 32.0f, 1.0f});
    const float top = Y + 50.0f, A = std::max(col.h - 62.0f, 120.0f);
    const uint64_t q = l.vault_columns;
    const uint64_t rows = (n + q - 1) / q;
    const uint64_t max_offset = rows > 3 ? rows - 3 : 0;
    ui.scroll.maximum[kVaultScroll] = max_offset;
    uint64_t& offset = ui.scroll.offset[kVaultScroll];
    offset = std::min(offset, max_offset);
    if (n == 0) {
        centred(ui, quads, "NO SHADERS OWNED YET", Vx + Vw / 2.0f, top + 0.42f * A, Vw - 24.0f, 1, 12.6f, kLight);
        centred(ui, quads, "Hover any card on the left to preview live in 3D.", Vx + Vw / 2.0f, top + 0.42f * A + 22.0f,
                Vw - 24.0f, 0, 11.2f, kDim);
        return;
    }
    const float E = l.vault_card_h;
    const float Wd = std::max(Vw - 28.0f - (rows >= 4 ? 16.0f : 0.0f), 150.0f);
    const float cw = q == 2 ? std::floor((Wd - 12.0f) * 0.5f) : Wd;
    for (uint64_t row = offset; row < std::min(offset + 3, rows); ++row) {
        const float cy = top + static_cast<float>(row - offset) * (E + 10.0f);
        for (uint64_t c = 0; c < q; ++c) {
            const uint64_t index = row * q + c;
            if (index >= n) break;
            const float cx = Vx + 14.0f + static_cast<float>(c) * (cw + 12.0f);
            const float w = c + 1 == q ? Vx + 14.0f + Wd - cx : cw;
            draw_vault_card(ui, quads, regions, {cx, cy, w, E}, owned.ids[index], preview, m, q == 2, world, cursor);
        }
    }
    if (rows >= 4) ui_vscrollbar(ui, quads, regions, Vx + Vw - 13.0f, top, A, offset, 3, rows, kVaultScroll, cursor);
}

}  // namespace gear_fx
}  // namespace

uint8_t shop_effective_gear_mask(uint8_t mask) { return mask == 0 ? uint8_t{255} : mask; }

GearShaderLayout shop_gear_shader_layout(UiRect p, uint16_t owned) {
    GearShaderLayout l;
    l.header_left_w = std::max(p.w - 234.0f, 340.0f);
    l.group_w = std::floor((l.header_left_w - 34.0f) * 0.25f);
    l.catalog = (owned & gear_fx::kAllShaders) != gear_fx::kAllShaders;
    const float Y = p.y + 190.0f, H = std::max(p.h - 190.0f, 180.0f);
    if (l.catalog) {
        const float L = std::floor((p.w - 12.0f) * 0.63f);
        l.catalog_column = {p.x, Y, L, H};
        l.vault_column = {p.x + L + 12.0f, Y, std::max(p.w - L - 12.0f, 180.0f), H};
    } else {
        l.vault_column = {p.x, Y, p.w, H};
    }
    l.vault_columns = l.catalog ? 1 : 2;
    const float A = std::max(H - 62.0f, 120.0f);
    l.vault_card_h = std::max(std::floor((A - 20.0f) / 3.0f), 76.0f);
    return l;
}

void ui_draw_gear_shader_catalog(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                 UiRect page, const WorldState& world, glm::vec2 cursor, uint8_t hover) {
    const uint8_t preview = shop_cosmetic_preview(hover, ui.shop_gear_shader, 0, kGearShaderCount, 12);
    const uint8_t m = shop_effective_gear_mask(ui.shop_gear_mask);
    const GearShaderLayout l = shop_gear_shader_layout(page, world.owned_gear_shaders);
    ui.shop_collection_x = l.catalog ? l.vault_column.x : page.x;
    gear_fx::draw_header(ui, quads, regions, page, l, world, preview, m, cursor);
    if (l.catalog) {
        gear_fx::draw_catalog(ui, quads, regions, l.catalog_column, world, preview, cursor);
    } else {
        ui.scroll.offset[gear_fx::kCatalogScroll] = 0;
        ui.scroll.maximum[gear_fx::kCatalogScroll] = 0;
    }
    gear_fx::draw_vault(ui, quads, regions, l, world, preview, m, cursor);
}

}  // namespace zo
