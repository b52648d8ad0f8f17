#include "shader_ui/panels/trade/player_trade_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/inventory/item_slots.h"
#include "shader_ui/panels/inventory/item_tooltip.h"
#include "shader_ui/panels/market/market_trade_data.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kTwCell = 36.0f;
constexpr float kTwText = 10.6f;
constexpr uint64_t kTwZenFocus = 17;
constexpr glm::vec4 kTwDim{0.575f, 0.55f, 0.52f, 1.0f};
constexpr glm::vec4 kTwDark{0.235f, 0.22f, 0.204f, 1.0f};
constexpr glm::vec4 kTwLitCell{0.655f, 0.533f, 0.345f, 1.0f};
constexpr glm::vec4 kTwAccepted{0.863f, 0.694f, 0.361f, 0.22f};
constexpr glm::vec4 kTwPanel{0.12f, 0.11f, 0.1f, 0.92f};
constexpr glm::vec4 kTwPanelLit{0.2f, 0.17f, 0.11f, 0.95f};
constexpr glm::vec4 kTwDropFill{0.1f, 0.44f, 0.24f, 0.34f};
constexpr glm::vec4 kTwDropEdge{0.28f, 0.92f, 0.52f, 0.92f};
constexpr std::string_view kTwHint = "Drag or right-click bag items, then Accept.";

void tw_panel(UiState& ui, std::vector<UiQuad>& quads, UiRect r, bool lit) {
    ui_push_solid_quad_params(ui, quads, r, lit ? kTwPanelLit : kTwPanel, lit ? kUiBronze : kTwDark, 1.0f);
}

// Draws one offer grid and its items; returns the hovered item.
const ItemRecord* tw_grid(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float gx, float gy,
                          const std::vector<ItemRecord>& items, bool accepted, bool own, glm::vec2 cursor) {
    for (uint32_t r = 0; r < kTradeRows; ++r)
        for (uint32_t c = 0; c < kTradeColumns; ++c) {
            const UiRect cell{gx + kTwCell * c, gy + kTwCell * r, kTwCell, kTwCell};
            const bool lit = own && ui_point_in(cell, cursor);
            ui_push_solid_quad_params(ui, quads, cell, lit ? kTwLitCell * glm::vec4(1, 1, 1, 0.35f) : kTwDark * glm::vec4(1, 1, 1, 0.6f),
                                      glm::vec4(0.0f, 0.0f, 0.0f, 0.6f), 1.0f);
        }
    if (accepted) ui_push_solid_quad_params(ui, quads, {gx, gy, 288.0f, 144.0f}, kTwAccepted, glm::vec4(0.0f), 0.0f);
    const ItemRecord* hovered = nullptr;
    const TradeOfferPlaces places = trade_offer_places(items);
    for (size_t k = 0; k < places.count; ++k) {
        const TradeOfferPlace& row = places.at[k];
        const ItemRecord* item = &items[row.index];
        const UiRect r{gx + kTwCell * row.column + 1.0f, gy + kTwCell * row.row + 1.0f, kTwCell * row.width - 2.0f,
                       kTwCell * row.height - 2.0f};
        const bool over = ui_point_in(r, cursor);
        if (over) hovered = item;
        ui_draw_item_rarity_glow(ui, quads, r, *item, over);
        ui_draw_item_slot(ui, quads, r, *item, over);
        if (own) regions.push_back(ClickRegion{make_ui_action(UiActionKind::TradeRemoveItem, UiArgText{item->uid}), r.x, r.y, r.w, r.h});
    }
    return hovered;
}

}  // namespace

std::string_view trade_partner_label_into(std::string& out, const TradeState& trade, std::string_view guild) {
    const int32_t level = std::max<int32_t>(trade.partner_level, 1);
    out.clear();
    if (trade.partner_name.empty()) {
        out.assign("Trade Partner");
    } else if (!guild.empty()) {
        fmt::format_to(std::back_inserter(out), "[{}] {} (Lv.{})", guild, trade.partner_name, level);
    } else {
        fmt::format_to(std::back_inserter(out), "{} (Lv.{})", trade.partner_name, level);
    }
    return out;
}

std::string trade_partner_label(const TradeState& trade, std::string_view guild) {
    std::string out;
    trade_partner_label_into(out, trade, guild);
    return out;
}

std::pair<int, int> trade_drop_cell(float cx, float cy, uint8_t width, uint8_t height) {
    const int w = std::clamp<int>(width == 0 ? 1 : width, 1, 8);
    const int h = std::clamp<int>(height == 0 ? 1 : height, 1, 4);
    const auto cell = [](float offset, int size, int max) {
        const float v = std::floor((offset - 18.0f * size + 18.0f) / kTwCell);
        return std::isfinite(v) ? std::clamp(static_cast<int>(std::clamp(v, 0.0f, 8.0f)), 0, max) : 0;
    };
    return {cell(cx, w, 8 - w), cell(cy, h, 4 - h)};
}

void ui_panel_player_trade(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                           WorldState& world, glm::vec2 cursor) {
    const TradeState& t = world.trade;
    ui_title_bar(ui, quads, {x, y, kDockedWindowWidth, kDockedWindowHeight}, 34.0f, "PLAYER TRADE");
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::NoAction), x, y,
                                  kDockedWindowWidth, kDockedWindowHeight});
    UiRect close{x + 288.0f, y + 5.0f, 24.0f, 24.0f};
    ui_close_button(ui, quads, regions, close, make_ui_action(UiActionKind::TradeCancel), cursor);

    tw_panel(ui, quads, {x + 16.0f, y + 56.0f, 288.0f, 34.0f}, t.partner_accepted);
    ui_draw_text_fit(ui, quads, trade_partner_label_into(ui.trade_window.partner_label, t, t.partner_text), x + 26.0f, y + 73.0f, 184.0f, kTextStyleSemiBold,
                     kTwText, kUiLight, false);
    ui_draw_text_fit_right(ui, quads, t.partner_accepted ? "ACCEPTED" : "OPEN", x + 294.0f, y + 73.0f, 90.0f,
                           kTextStyleSemiBold, kTwText, t.partner_accepted ? kUiGold : kTwDim);
    const ItemRecord* hovered_partner =
        tw_grid(ui, quads, regions, x + 16.0f, y + 96.0f, t.partner_items, t.partner_accepted, false, cursor);

    std::array<char, 96> buf;
    tw_panel(ui, quads, {x + 16.0f, y + 246.0f, 288.0f, 34.0f}, false);
    ui_draw_text_fit(ui, quads, "PARTNER ZEN", x + 26.0f, y + 263.0f, 140.0f, kTextStyleSemiBold, kTwText, kUiLight, false);
    ui_draw_text_fit_right(ui, quads,
                           format_on_stack(buf, "{} Zen", ui_format_thousands(static_cast<uint64_t>(std::max<int64_t>(t.partner_zen, 0)))),
                           x + 294.0f, y + 263.0f, 150.0f, kTextStyleSemiBold, kTwText, kUiGold);
    ui_push_solid_quad_params(ui, quads, {x + 16.0f, y + 288.0f, 288.0f, 1.0f}, kTwDark, glm::vec4(0.0f), 0.0f);

    tw_panel(ui, quads, {x + 16.0f, y + 297.0f, 288.0f, 34.0f}, t.own_accepted);
    ui_draw_text_fit(ui, quads, "YOUR OFFER", x + 26.0f, y + 314.0f, 140.0f, kTextStyleSemiBold, kTwText, kUiLight, false);
    ui_draw_text_fit_right(ui, quads, t.own_accepted ? "ACCEPTED" : "DRAG / R-CLICK", x + 294.0f, y + 314.0f, 120.0f,
                           kTextStyleSemiBold, kTwText, t.own_accepted ? kUiGold : kTwDim);
    const UiRect own_grid = trade_own_offer_grid(x, y);
    const float ox = own_grid.x;
    const float oy = own_grid.y;
    const ItemRecord* hovered_own = tw_grid(ui, quads, regions, ox, oy, t.own_items, t.own_accepted, true, cursor);

    if (ui.held_item && ui.held_item->source == HeldItemSource::InventoryBag && ui_point_in(own_grid, cursor)) {
        const ItemRecord& held = ui.held_item->item;
        const auto [col, row] = trade_drop_cell(cursor.x - ox, cursor.y - oy, held.width, held.height);
        const float w = static_cast<float>(std::clamp<int>(held.width == 0 ? 1 : held.width, 1, 8));
        const float h = static_cast<float>(std::clamp<int>(held.height == 0 ? 1 : held.height, 1, 4));
        ui_push_solid_quad_params(ui, quads, {ox + kTwCell * col + 1.0f, oy + kTwCell * row + 1.0f, kTwCell * w - 2.0f, kTwCell * h - 2.0f},
                                  kTwDropFill, kTwDropEdge, 1.0f);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::TradeOfferHeld), ox, oy, own_grid.w, own_grid.h});
    }

    const bool focused = ui.focused_field == static_cast<int64_t>(kTwZenFocus);
    const UiRect zen_box{x + 16.0f, y + 488.0f, 204.0f, 34.0f};
    tw_panel(ui, quads, zen_box, focused || ui_point_in(zen_box, cursor));
    ui_draw_text_fit(ui, quads, "ZEN", x + 26.0f, y + 505.0f, 60.0f, kTextStyleSemiBold, kTwText, kUiLight, false);
    const std::string_view zen_value =
        focused ? format_on_stack(buf, "{}|", ui.text_inputs.trade_amount)
                : format_on_stack(buf, "{}", ui_format_thousands(static_cast<uint64_t>(std::max<int64_t>(t.own_zen, 0))));
    ui_draw_text_fit_right(ui, quads, zen_value, x + 210.0f, y + 505.0f, 140.0f, kTextStyleRegular, kTwText, kUiGold);
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::FocusTextField, UiArgFocus{kTwZenFocus, 0}), zen_box.x,
                                  zen_box.y, zen_box.w, zen_box.h});
    ui_button_accent(ui, quads, regions, {x + 226.0f, y + 488.0f, 78.0f, 34.0f}, "SET ZEN", false, 10.0f,
                     make_ui_action(UiActionKind::TradeSetZen), cursor);

    tw_panel(ui, quads, {x + 16.0f, y + 532.0f, 288.0f, 96.0f}, false);
    const bool any = t.own_accepted || t.partner_accepted;
    ui_draw_text_fit(ui, quads,
                     format_on_stack(buf, "Partner: {}   \u2022   You: {}", t.partner_accepted ? "ACCEPTED" : "OPEN",
                                     t.own_accepted ? "ACCEPTED" : "OPEN"),
                     x + 26.0f, y + 546.0f, 268.0f, kTextStyleSemiBold, kTwText, any ? kUiGold : kUiLight, false);
    ui_draw_text_fit(ui, quads, t.status_text.empty() ? kTwHint : std::string_view(t.status_text), x + 26.0f, y + 614.0f,
                     268.0f, kTextStyleRegular, kTwText, kTwDim, false);

    ui_button_accent(ui, quads, regions, {x + 16.0f, y + 692.0f, 288.0f, 38.0f}, "CANCEL TRADE", false, kTwText,
                     make_ui_action(UiActionKind::TradeCancel), cursor);
    // ACCEPT in both states: the server decides what a second ACCEPT means.
    ui_button(ui, quads, regions, {x + 16.0f, y + 742.0f, 288.0f, 42.0f},
              t.own_accepted ? "ACCEPTED (CLICK TO UNDO)" : "ACCEPT TRADE", 11.4f, make_ui_action(UiActionKind::TradeAccept),
              cursor);

    if (ui.held_item) return;
    const glm::vec2 screen = glm::max(ui.screen_size, glm::vec2(800.0f, 600.0f));
    // Into the top layer, above every later window.
    std::vector<UiQuad> top = std::exchange(ui.top_layer_quads, {});
    if (hovered_own) {
        ui_draw_item_tooltip(ui, top, *hovered_own, "[ YOUR TRADE OFFER ]",
                             TooltipExtraLine{"Click or Right-Click to Return to Bag", kTipGreen}, screen.x, screen.y, world,
                             cursor.x, cursor.y);
    } else if (hovered_partner) {
        ui_draw_item_tooltip(ui, top, *hovered_partner, "[ PARTNER TRADE OFFER ]", std::nullopt, screen.x, screen.y,
                             world, cursor.x, cursor.y);
    }
    ui.top_layer_quads = std::move(top);
}

}  // namespace zo
