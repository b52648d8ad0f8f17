// The global item market window: BUY ITEMS (side list, search, sort, six listing cards a page,
// toggle filters, balances), SELL ITEM (sell slot, price, duration and password fields, bag list,
// currency picker, tax line) and MY SALES, with the listing card and the item tooltip.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "net_protocol/wire/market_records.h"
#include "shader_ui/panels/market/market_window_state.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr float kMarketWindowW = 756.0f;
inline constexpr float kMarketWindowH = 576.0f;

// The window's top-left corner for the screen size and the number of occupied docked slots.
glm::vec2 market_window_position(float screen_w, float screen_h, int docked_slots_used);
// The SELL ITEM tax line for a price text and currency.
std::string market_tax_line(std::string_view price_text, uint8_t currency, bool vip);
std::string_view market_tax_line_into(std::string& out, std::string_view price_text, uint8_t currency, bool vip);
// "Page {} / {}  •  Items {}-{} of {}" for the shown page of n listings, or the empty form.
std::string market_page_line(uint64_t page, size_t n, std::string_view noun);
std::string_view market_page_line_into(std::string& out, uint64_t page, size_t n, std::string_view noun);

// The side list's counts, in one pass over the list.
MarketSideCounts market_side_counts(const std::vector<MarketListing>& listings);
// The BUY ITEMS tab's list and side counts for this frame, kept in `out` and rebuilt only as far as
// the listings (their `version` in the world), the filter or the class changed since the last call.
void market_browse_update(MarketListStorage& out, const MarketBrowseFilter& filter,
                          const std::vector<MarketListing>& listings, uint64_t version, uint8_t class_index);

void ui_panel_market_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                            std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                            glm::vec2 cursor);

}  // namespace zo
