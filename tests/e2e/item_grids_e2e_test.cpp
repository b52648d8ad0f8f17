// What is drawn is what is clicked, offline on the sample content: Y opens the market beside the
// inventory, the BUY button of a listing card in the left column buys that listing (its item shows
// in the bag), and the bought item, picked up and held over the bag, drops where the window's drop
// preview shows it. The pictures go to test_tmp/e2e_shots/play/.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "e2e/play_fixture.h"

namespace zo::e2e {
namespace {

// The market, 756 x 576, beside the inventory at (192, 66). Its listing cards are 261 x 96 at
// (210 + 269 (j mod 2), 134 + 104 (j div 2)) of the window, each with its BUY button of 62 x 21 in
// the bottom-right corner. Offline the third card (the left column's second) lists the Staff of
// Morghast for 4,500 Qesh, which the market's demo balances cover.
constexpr Box kMarketWindow{192, 66, 948, 642};
constexpr Box kLeftColumnSecondBuy{593, 374, 655, 395};

// The inventory docks alone at x 981, drawn at 0.885 of its 320 x 800 layout; its bag grid has
// 36 px cells from (16, 296) of the layout. A screen point's layout coordinates, and a cell's inner
// part on the screen (inset 4 px, clear of its border and a neighbour's edge).
constexpr float kInventoryX = 981.0f;
constexpr int screen_x(float layout_x) { return static_cast<int>(kInventoryX + layout_x * at720::kDockedScale + 0.5f); }
constexpr int screen_y(float layout_y) { return static_cast<int>(layout_y * at720::kDockedScale + 0.5f); }
constexpr Box bag_cell(int column, int row) {
    return {screen_x(16.0f + 36.0f * static_cast<float>(column)) + 4, screen_y(296.0f + 36.0f * static_cast<float>(row)) + 4,
            screen_x(16.0f + 36.0f * static_cast<float>(column + 1)) - 4,
            screen_y(296.0f + 36.0f * static_cast<float>(row + 1)) - 4};
}
// An item's picture holds many colours; an empty cell is one flat fill.
bool item_in(const Rgb8Image& s, Box cell) { return distinct_colours(s, cell) >= 30; }
bool empty_cell(const Rgb8Image& s, Box cell) { return distinct_colours(s, cell) <= 4; }

TEST_F(ClientPlay, TheMarketsLeftColumnBuysAndAHeldItemDropsWhereItsPreviewShows) {
    stage_offline();
    launch_client();
    const auto world = play_into_world("player3", "secret3", "Cedric");
    ASSERT_TRUE(world);

    key("y");
    const auto market = wait_for_screen(
        "market_open",
        [&](const Rgb8Image& s) {
            return pixels_changed(*world, s, kMarketWindow) >= 756u * 576u / 6u && empty_cell(s, bag_cell(0, 0));
        },
        kReactBound);
    ASSERT_TRUE(market);
    // The bought listing's 2 x 2 item takes the bag's first cells.
    hover_then_click(kLeftColumnSecondBuy.cx(), kLeftColumnSecondBuy.cy());
    const auto bought = wait_for_screen(
        "market_left_column_bought",
        [](const Rgb8Image& s) { return item_in(s, bag_cell(0, 0)) && item_in(s, bag_cell(1, 1)); }, kReactBound,
        [](const Rgb8Image& s) {
            return fmt::format("{} colours in the bag's first cell", distinct_colours(s, bag_cell(0, 0)));
        });
    ASSERT_TRUE(bought) << "the left column's BUY bought nothing";

    key("y");  // the market closes; the inventory stays
    ASSERT_TRUE(wait_for_screen(
        "market_closed", [&](const Rgb8Image& s) { return pixels_changed(*bought, s, kMarketWindow) >= 756u * 576u / 6u; },
        kReactBound));
    // Picked up, the item leaves its cells for the pointer.
    hover_then_click(screen_x(16.0f + 36.0f), screen_y(296.0f + 36.0f));
    ASSERT_TRUE(wait_for_screen(
        "bag_item_held", [](const Rgb8Image& s) { return empty_cell(s, bag_cell(0, 0)); }, kReactBound));
    // Held with the pointer 22 px into the drawn grid's second row, between columns 4 and 5: the
    // item, centred on the pointer, is previewed on columns 4-5 of rows 1-2, and dropped there.
    hover_then_click(screen_x(16.0f + 36.0f * 5.0f), screen_y(296.0f + 36.0f + 22.0f));
    // The pointer goes on to the bag's last cell, empty, so that no item's tooltip covers the grid.
    ASSERT_TRUE(xdotool({"mousemove", "--sync", std::to_string(screen_x(16.0f + 36.0f * 7.5f)),
                         std::to_string(screen_y(296.0f + 36.0f * 7.5f))}));
    const auto dropped = wait_for_screen(
        "bag_item_dropped",
        [](const Rgb8Image& s) {
            return item_in(s, bag_cell(4, 2)) && item_in(s, bag_cell(5, 1)) && empty_cell(s, bag_cell(4, 0)) &&
                   empty_cell(s, bag_cell(0, 0));
        },
        kReactBound,
        [](const Rgb8Image& s) {
            return fmt::format("colours in column 4: row 0 {}, row 1 {}, row 2 {}", distinct_colours(s, bag_cell(4, 0)),
                               distinct_colours(s, bag_cell(4, 1)), distinct_colours(s, bag_cell(4, 2)));
        });
    ASSERT_TRUE(dropped) << "the item did not land where the drop preview showed it";
}

}  // namespace
}  // namespace zo::e2e
