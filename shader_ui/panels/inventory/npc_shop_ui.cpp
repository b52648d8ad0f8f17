#include "shader_ui/panels/inventory/npc_shop_ui.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/inventory/item_queries.h"
#include "shader_ui/panels/inventory/item_set_texts.h"
#include "shader_ui/panels/inventory/item_slots.h"
#include "shader_ui/panels/inventory/npc_shop_stock.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kShopCell = 36.0f;
constexpr uint8_t kShopScrollList = static_cast<uint8_t>(ScrollRegion::NpcShop);
constexpr glm::vec4 kShopCellDark{0.235f, 0.22f, 0.204f, 1.0f};
constexpr glm::vec4 kShopCellLit{0.655f, 0.533f, 0.345f, 1.0f};
constexpr glm::vec4 kShopPanel{0.125f, 0.118f, 0.11f, 1.0f};
constexpr glm::vec4 kShopLabel{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kShopQesh{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kShopGreen{0.52f, 0.95f, 0.78f, 1.0f};
constexpr glm::vec4 kShopRed{0.95f, 0.28f, 0.3f, 1.0f};

bool is_qesh_shop(std::string_view key) { return ascii_iequals(key, kShopQeshKey); }

glm::vec4 buyback_colour(const ItemRecord& item) {
    constexpr glm::vec4 gold{0.93f, 0.78f, 0.44f, 1.0f};
    constexpr glm::vec4 blue{0.46f, 0.76f, 0.98f, 1.0f};
    constexpr glm::vec4 green{0.38f, 0.88f, 0.56f, 1.0f};
    if (item.kind == 18 && item.type_id == 1807) {
        if (item.excellent_flags & 4u) return gold;
        if (item.excellent_flags & 2u) return blue;
        if (item.excellent_flags & 1u) return green;
    } else if (item.kind != 18) {
        if (item.excellent_flags != 0 && item.ancient_set != 0) return gold;
        if (item.ancient_set != 0) return blue;
        if (item.excellent_flags != 0) return green;
    }
    return item.level > 6 ? kUiGold : kUiLight;
}

void draw_stock_grid(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                     const WorldState& world, uint64_t tab, bool my_class, glm::vec2 cursor) {
    const ShopView& view = ui.shop_view;
    npc_shop_filter_by_class_into(ui.shop_placements, my_class, world, view.items, tab);
    const std::vector<ShopPlacement>& placements = ui.shop_placements;
    uint64_t rows = kShopVisibleRows;
    for (const ShopPlacement& p : placements) {
        const ItemRecord& item = view.items[p.item_index];
        rows = std::max<uint64_t>(rows, p.cell / 8 + std::max<uint8_t>(item.height, 1));
    }
    ui.scroll.maximum[kShopScrollList] = rows - kShopVisibleRows;
    const uint64_t scroll = std::min(ui_scroll_offset(ui, kShopScrollList), rows - kShopVisibleRows);
    ui.scroll.offset[kShopScrollList] = scroll;
    for (uint64_t r = 0; r < kShopVisibleRows; ++r) {
        for (uint64_t c = 0; c < 8; ++c) {
            const UiRect cell{x + 16.0f + kShopCell * static_cast<float>(c), y + 128.0f + kShopCell * static_cast<float>(r),
                              kShopCell, kShopCell};
            ui_push_solid_quad_params(ui, quads, cell, ui_point_in(cell, cursor) ? kShopCellLit : kShopCellDark,
                                      glm::vec4(0.0f), 0.0f);
            regions.push_back(ClickRegion{make_ui_action(UiActionKind::ShopSellHeld),
                                          cell.x, cell.y, cell.w, cell.h});
        }
    }
    for (const ShopPlacement& p : placements) {
        const ItemRecord& item = view.items[p.item_index];
        const uint64_t row = p.cell / 8;
        const uint64_t column = p.cell % 8;
        const uint64_t h = std::max<uint8_t>(item.height, 1);
        // Only whole items: one reaching past the visible rows waits for the scroll.
        if (row < scroll || row + h > scroll + kShopVisibleRows) continue;
        const uint64_t w = std::min<uint64_t>(8 - column, std::max<uint8_t>(item.width, 1));
        const UiRect r{x + 16.0f + kShopCell * static_cast<float>(column) + 1.0f,
                       y + 128.0f + kShopCell * static_cast<float>(row - scroll) + 1.0f,
                       kShopCell * static_cast<float>(w) - 2.0f, kShopCell * static_cast<float>(h) - 2.0f};
        const bool hovered = ui_point_in(r, cursor);
        ui_draw_item_rarity_glow(ui, quads, r, item, hovered);
        ui_draw_item_slot(ui, quads, r, item, hovered);
        if (!item_requirement_met(item, world)) {
            ui_push_solid_quad_params(ui, quads, r, {0.05f, 0.03f, 0.03f, 0.56f}, glm::vec4(0.0f), 0.0f);
            ui_draw_text_fit_right(ui, quads, "LOCK", r.x + r.w - 3.0f, r.y + 9.0f, r.w, kTextStyleSemiBold, 7.8f, kShopRed);
        }
        regions.push_back(ClickRegion{
            make_ui_action(UiActionKind::ShopBuy, UiArgShopBuy{view.shop_key, static_cast<int32_t>(item.slot), item.type_id}),
            r.x, r.y, r.w, r.h});
    }
    if (placements.empty() && !view.items.empty()) {
        ui_push_solid_quad_params(ui, quads, {x + 32.0f, y + 314.0f, 256.0f, 84.0f}, kShopPanel, kShopCellDark, 1.0f);
        ui_draw_text_center_mid(ui, quads, "NOTHING FOR YOUR CLASS HERE", x + 160.0f, y + 328.0f, 238.0f,
                                kTextStyleSemiBold, 11.0f, kUiGold);
        ui_draw_text_center_mid(ui, quads, "Switch to ALL CLASSES below to browse every item.", x + 160.0f, y + 384.0f,
                                238.0f, kTextStyleRegular, 10.2f, kUiLight);
    }
    if (rows > kShopVisibleRows) {
        ui_vscrollbar(ui, quads, regions, x + 308.0f, y + 128.0f, 504.0f, scroll, kShopVisibleRows, rows, kShopScrollList,
                      cursor);
    }
}

void draw_buyback_list(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                       std::span<const ItemRecord> items, glm::vec2 cursor) {
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::ShopSellHeld), x + 16.0f, y + 128.0f, 288.0f,
                                  504.0f});
    const uint64_t count = items.size();
    const uint64_t max = count > kShopBuybackVisibleRows ? count - kShopBuybackVisibleRows : 0;
    ui.scroll.maximum[kShopScrollList] = max;
    const uint64_t scroll = std::min(ui_scroll_offset(ui, kShopScrollList), max);
    ui.scroll.offset[kShopScrollList] = scroll;
    const float row_w = count >= 8 ? 270.0f : 280.0f;
    if (count == 0) {
        ui_push_solid_quad_params(ui, quads, {x + 32.0f, y + 186.0f, 256.0f, 100.0f}, kShopPanel, kShopCellDark, 1.0f);
        ui_draw_text_center_mid(ui, quads, "NO RECENTLY SOLD ITEMS", x + 160.0f, y + 200.0f, 238.0f, kTextStyleSemiBold,
                                11.0f, kShopGreen);
        ui_draw_text_center_mid(ui, quads, "Your last 10 items sold to NPC Merchants", x + 160.0f, y + 236.0f, 238.0f,
                                kTextStyleRegular, 10.0f, kUiLight);
        ui_draw_text_center_mid(ui, quads, "appear here for instant 1-click Zen restore.", x + 160.0f, y + 272.0f,
                                238.0f, kTextStyleRegular, 10.0f, kUiLight);
        return;
    }
    std::array<char, 32> buf{};
    for (uint64_t i = 0; i < kShopBuybackVisibleRows && scroll + i < count; ++i) {
        const ItemRecord& item = items[scroll + i];
        const UiRect row{x + 20.0f, y + 130.0f + 72.0f * static_cast<float>(i), row_w, 68.0f};
        const bool hovered = ui_point_in(row, cursor);
        const glm::vec4 bg = hovered ? kUiDarkFillHover : (i % 2 == 1 ? glm::vec4{0.1f, 0.095f, 0.09f, 1.0f} : kShopPanel);
        ui_push_solid_quad_params(ui, quads, row, bg, kShopCellDark, 1.0f);
        const glm::vec4 colour = buyback_colour(item);
        ui_push_solid_quad_params(ui, quads, {row.x, row.y, 2.5f, row.h}, colour, glm::vec4(0.0f), 0.0f);
        const UiRect icon{row.x + 7.0f, row.y + 7.0f, 54.0f, 54.0f};
        ui_draw_item_rarity_glow(ui, quads, icon, item, hovered);
        ui_draw_item_slot(ui, quads, icon, item, hovered);
        const float button_x = row.x + row.w - 62.0f;
        std::array<char, 160> name{};
        std::array<char, 160> tags{};
        ui_draw_text_fit(ui, quads, npc_shop_buyback_name_into(name, item), row.x + 69.0f, row.y + 17.0f,
                         std::max(button_x - 10.0f - (row.x + 69.0f), 60.0f), kTextStyleSemiBold, 10.6f, colour, false);
        ui_draw_text_fit(ui, quads, npc_shop_buyback_tags_into(tags, item), row.x + 69.0f, row.y + 35.0f,
                         std::max(button_x - 10.0f - (row.x + 69.0f), 60.0f), kTextStyleRegular, 9.4f,
                         {0.72f, 0.78f, 0.76f, 0.92f}, false);
        const auto price = ui_format_thousands_into(buf, static_cast<uint64_t>(std::max<int64_t>(item.price_zen, 0)));
        std::array<char, 48> price_text{};
        const auto end = fmt::format_to_n(price_text.data(), price_text.size(), "{} Zen", price);
        ui_draw_text_fit(ui, quads, std::string_view(price_text.data(), static_cast<size_t>(end.out - price_text.data())),
                         row.x + 69.0f, row.y + 53.0f, 160.0f, kTextStyleSemiBold, 10.2f, kUiGold, false);
        const UiRect restore{button_x, row.y + 21.0f, 56.0f, 26.0f};
        ui_push_solid_quad_params(ui, quads, restore,
                                  hovered ? glm::vec4{0.12f, 0.42f, 0.26f, 1.0f} : glm::vec4{0.08f, 0.2f, 0.14f, 1.0f},
                                  hovered ? glm::vec4{0.34f, 0.98f, 0.58f, 1.0f} : kShopCellDark, 1.0f);
        ui_draw_text_center_mid(ui, quads, "RESTORE", restore.x + 28.0f, restore.y + 13.0f, 52.0f, kTextStyleSemiBold,
                                9.2f, hovered ? kUiIvory : kUiLight);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::ShopBuyback, UiArgText{item.uid}), row.x, row.y, row.w,
                                      row.h});
    }
    if (count > kShopBuybackVisibleRows) {
        ui_vscrollbar(ui, quads, regions, x + 308.0f, y + 130.0f, 500.0f, scroll, kShopBuybackVisibleRows, count,
                      kShopScrollList, cursor);
    }
}

}  // namespace

const std::string_view (&npc_shop_tab_labels(std::string_view shop_key))[4] {
    return is_qesh_shop(shop_key) ? kShopQeshTabLabels : kShopTabLabels;
}

std::string_view npc_shop_buyback_name_into(std::span<char> buf, const ItemRecord& item) {
    std::string_view name = trim_unicode_white_space(item.display_name);
    if (name.empty()) name = item.code_name;
    std::string_view set_name;
    if (item.ancient_set != 0) {
        if (const auto set = item_set_info(static_cast<uint32_t>(item.type_id), item.code_name, item.ancient_set)) {
            set_name = set->name;
        }
    }
    size_t used = 0;
    const auto put = [&](std::string_view format, const auto&... args) {
        if (used >= buf.size()) return;
        const auto r = fmt::format_to_n(buf.data() + used, buf.size() - used, fmt::runtime(format), args...);
        used += std::min(r.size, buf.size() - used);
    };
    if (!set_name.empty()) put("{} ", set_name);
    put("{}", name);
    if (item.level > 0) put(" +{}", item.level);
    if (item.count > 1) put(" (x{})", item.count);
    return {buf.data(), used};
}

std::string npc_shop_buyback_name(const ItemRecord& item) {
    std::array<char, 256> buf{};
    return std::string(npc_shop_buyback_name_into(buf, item));
}

std::string_view npc_shop_buyback_tags_into(std::span<char> buf, const ItemRecord& item) {
    size_t used = 0;
    const auto put = [&](std::string_view format, const auto&... args) {
        if (used >= buf.size()) return;
        const auto r = fmt::format_to_n(buf.data() + used, buf.size() - used, fmt::runtime(format), args...);
        used += std::min(r.size, buf.size() - used);
    };
    const auto add = [&](std::string_view format, const auto&... args) {
        if (used > 0) put(" \u00b7 ");
        put(format, args...);
    };
    if (item.ancient_set != 0) add("Ancient");
    if (item.excellent_flags != 0) add("Exc ({})", std::popcount(item.excellent_flags));
    if (item.has_luck) add("+Luck");
    if (item.option_level > 0) add("+{} Opt", item.option_level * 4);
    if (item.harmony != 0) add("Harmony");
    if (item.has_pvp_option) add("380 PvP");
    if (used == 0) {
        if (item.count < 2) put("Standard Item");
        else put("Stack x{}", item.count);
    }
    return {buf.data(), used};
}

std::string npc_shop_buyback_tags(const ItemRecord& item) {
    std::array<char, 256> buf{};
    return std::string(npc_shop_buyback_tags_into(buf, item));
}

void ui_panel_npc_shop(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                       std::vector<UiRect>&, float x, float y, WorldState& world, glm::vec2 cursor) {
    const uint64_t tab = ui.actions.shop_tab;
    const bool buyback = tab >= kShopBuybackTab;
    // Kept in the UI state and copied over last frame's: a steady frame allocates nothing. The
    // buyback tab lists the newest sales straight from the world.
    npc_shop_stock_for_tab_into(ui.shop_view, ui, world, buyback ? 0 : tab);
    const ShopView& view = ui.shop_view;
    const std::span<const ItemRecord> sold(world.buyback_items.data(),
                                           std::min<size_t>(world.buyback_items.size(), kShopBuybackShown));
    std::array<char, 160> title{};
    ui_title_bar(ui, quads, {x, y, kDockedWindowWidth, kDockedWindowHeight}, 34.0f,
                 ui_title_case_into(title, view.title));

    const auto& labels = npc_shop_tab_labels(view.shop_key);
    std::array<UiTab, 4> tabs{};
    for (uint64_t i = 0; i < 4; ++i) tabs[i] = UiTab{labels[i], make_ui_action(UiActionKind::ShopTab, UiArgU64{i})};
    ui_tab_bar(ui, quads, regions, x, y + 56.0f, tabs, buyback ? tabs.size() : tab, cursor);

    // Buyback button with its n/10 badge.
    const size_t stored = std::min<size_t>(world.buyback_items.size(), kShopBuybackShown);
    const UiRect bb{x + 16.0f, y + 92.0f, 288.0f, 28.0f};
    const bool bb_hover = ui_point_in(bb, cursor);
    ui_push_solid_quad_params(ui, quads, bb,
                              buyback ? glm::vec4{0.08f, 0.22f, 0.15f, 1.0f} : (bb_hover ? kUiDarkFillHover : kShopPanel),
                              buyback ? glm::vec4{0.34f, 0.98f, 0.58f, 1.0f} : kShopCellDark, 1.0f);
    if (buyback) ui_push_solid_quad_params(ui, quads, {bb.x, bb.y, bb.w, 2.0f}, kShopGreen, glm::vec4(0.0f), 0.0f);
    ui_draw_text_fit(ui, quads, buyback ? "BUYBACK  \u00b7  RECENTLY SOLD" : "BUYBACK  \u00b7  RECOVER SOLD ITEMS",
                     x + 27.0f, y + 106.0f, 216.0f, kTextStyleSemiBold, 10.2f, kUiLight, false);
    std::array<char, 32> badge{};
    const auto badge_end = fmt::format_to_n(badge.data(), badge.size(), "{}/{}", stored, kShopBuybackShown);
    ui_push_solid_quad_params(ui, quads, {x + 250.0f, y + 97.0f, 46.0f, 18.0f}, kUiBar, kShopCellDark, 1.0f);
    ui_draw_text_center_mid(ui, quads, std::string_view(badge.data(), static_cast<size_t>(badge_end.out - badge.data())),
                            x + 273.0f, y + 106.0f, 46.0f, kTextStyleSemiBold, 9.6f,
                            stored > 0 ? kUiGold : glm::vec4{0.55f, 0.62f, 0.58f, 1.0f});
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::ShopTab, UiArgU64{buyback ? 0u : kShopBuybackTab}), bb.x,
                                  bb.y, bb.w, bb.h});

    const bool my_class = ui.actions.shop_filter != 0;
    if (buyback) draw_buyback_list(ui, quads, regions, x, y, sold, cursor);
    else draw_stock_grid(ui, quads, regions, x, y, world, tab, my_class, cursor);

    // Carried balance: Qesh for the Qesh shop or any Qesh-priced stock, zen otherwise. Negative as 0.
    ui_push_solid_quad_params(ui, quads, {x + 16.0f, std::round(y + 644.0f), 288.0f, 1.0f}, kShopCellDark,
                              glm::vec4(0.0f), 0.0f);
    ui_push_solid_quad_params(ui, quads, {x + 16.0f, y + 653.0f, 288.0f, 34.0f}, kShopPanel, kShopCellDark, 1.0f);
    const bool qesh = !buyback && (is_qesh_shop(view.shop_key) ||
                                   std::any_of(view.items.begin(), view.items.end(),
                                               [](const ItemRecord& i) { return i.price_qesh > 0; }));
    const int64_t balance = qesh ? world.local_player.qesh : world.local_player.zen;
    std::array<char, 32> buf{};
    std::array<char, 48> amount{};
    const auto balance_text = ui_format_thousands_into(buf, static_cast<uint64_t>(std::max<int64_t>(balance, 0)));
    const auto amount_end = qesh ? fmt::format_to_n(amount.data(), amount.size(), "{} QESH", balance_text)
                                 : fmt::format_to_n(amount.data(), amount.size(), "{} ZEN", balance_text);
    ui_draw_text_fit(ui, quads, qesh ? "CARRIED QESH" : "CARRIED ZEN", x + 26.0f, y + 670.0f, 140.0f, kTextStyleSemiBold,
                     10.6f, kShopLabel, false);
    ui_draw_text_fit_right(ui, quads, std::string_view(amount.data(), static_cast<size_t>(amount_end.out - amount.data())),
                           x + 294.0f, y + 670.0f, 160.0f, kTextStyleSemiBold, 10.8f, qesh ? kShopQesh : kUiGold);

    if (ui.repair_mode) {
        ui_button(ui, quads, regions, {x + 16.0f, y + 694.0f, 288.0f, 40.0f}, "REPAIR ALL EQUIPPED GEAR", 11.4f,
                  make_ui_action(UiActionKind::ShopRepairAll), cursor);
    } else if (!buyback) {
        const uint8_t class_index = hero_class_index_for_items(world);
        const size_t suits = static_cast<size_t>(std::count_if(view.items.begin(), view.items.end(), [&](const ItemRecord& i) {
            return npc_shop_item_suits_class(i, class_index);
        }));
        std::array<char, 48> mine{};
        std::array<char, 48> all{};
        ui_button_accent(ui, quads, regions, {x + 16.0f, y + 696.0f, 141.0f, 32.0f}, format_on_stack(mine, "MY CLASS ({})", suits),
                         my_class, 10.2f, make_ui_action(UiActionKind::ShopFilter, UiArgU8{1}), cursor);
        ui_button_accent(ui, quads, regions, {x + 163.0f, y + 696.0f, 141.0f, 32.0f},
                         format_on_stack(all, "ALL CLASSES ({})", view.items.size()), !my_class, 10.2f,
                         make_ui_action(UiActionKind::ShopFilter, UiArgU8{0}), cursor);
    } else {
        std::array<char, 64> restore{};
        ui_draw_text_center_mid(ui, quads, format_on_stack(restore, "Click or Right-Click to Restore ({}/{} Stored)", stored, kShopBuybackShown),
                                x + 160.0f, y + 712.0f, 280.0f, kTextStyleRegular, 10.6f, {0.52f, 0.94f, 0.76f, 1.0f});
    }

    const std::array<UiFooterSpec, 1> footer{{{make_ui_action(UiActionKind::RepairModeToggle), "ui:picon_repair",
                                               ui.repair_mode}}};
    ui_window_footer_from_specs(ui, quads, regions, x, y, footer,
                                make_ui_action(UiActionKind::CloseWindow, UiArgU8{static_cast<uint8_t>(WindowKind::NpcShop)}),
                                cursor);
}

}  // namespace zo
