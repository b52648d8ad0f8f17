// The player trade window: the partner's and the hero's offers on 8 x 4 grids, the Zen rows and
// field, the status panel and the CANCEL and ACCEPT buttons. It only shows what TRADE_SYNC sent.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "net_protocol/wire/social_records.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// "[guild] name (Lv.n)", "name (Lv.n)" or "Trade Partner"; the level is at least 1.
std::string trade_partner_label(const TradeState& trade, std::string_view guild);
// The same written into `out`, whose storage is reused; returns a view of it.
std::string_view trade_partner_label_into(std::string& out, const TradeState& trade, std::string_view guild);
// The hero's offer grid of a window at (x, y): 8 x 4 cells of 36 px, where they are drawn and a held
// bag item is offered.
constexpr UiRect trade_own_offer_grid(float x, float y) { return {x + 16.0f, y + 337.0f, 288.0f, 144.0f}; }
// The cell a held w x h item would take with the cursor at (cx, cy) measured from the grid origin.
std::pair<int, int> trade_drop_cell(float cx, float cy, uint8_t width, uint8_t height);

void ui_panel_player_trade(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                           WorldState& world, glm::vec2 cursor);

}  // namespace zo
