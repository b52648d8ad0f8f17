#include "shader_ui/panels/trade/player_trade_window.h"

#include <gtest/gtest.h>

namespace zo {
namespace {

TEST(PlayerTradeWindow, PartnerLabel) {
    TradeState t;
    EXPECT_EQ(trade_partner_label(t, ""), "Trade Partner");
    EXPECT_EQ(trade_partner_label(t, "Guild"), "Trade Partner");
    t.partner_name = "Ana";
    EXPECT_EQ(trade_partner_label(t, ""), "Ana (Lv.1)");
    t.partner_level = 250;
    EXPECT_EQ(trade_partner_label(t, "Wolves"), "[Wolves] Ana (Lv.250)");
}

TEST(PlayerTradeWindow, DropCellIsClampedInsideTheGrid) {
    struct Case {
        float cx, cy;
        uint8_t w, h;
        std::pair<int, int> cell;
    };
    const Case cases[] = {
        {287, 143, 2, 3, {6, 1}},  // bottom right
        {0, 0, 2, 2, {0, 0}},
        {100, 50, 1, 1, {2, 1}},
        {100, 50, 0, 0, {2, 1}},   // 0 counts as 1
        {287, 143, 9, 9, {0, 0}},  // capped at 8 x 4
        {-50, -50, 1, 1, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(trade_drop_cell(c.cx, c.cy, c.w, c.h), c.cell) << c.cx << "," << c.cy;
}

}  // namespace
}  // namespace zo
