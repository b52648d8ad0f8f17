#include "shader_ui/panels/market/market_window.h"

#include <gtest/gtest.h>

namespace zo {
namespace {

TEST(MarketWindow, TaxLine) {
    struct Case {
        const char* price;
        uint8_t currency;
        bool vip;
        const char* line;
    };
    const Case cases[] = {
        {"1000", 1, true, "Market Tax: 5% (Zen/Qesh) \u00b7 5% VIP (8% Std) VC \u00b7 0% (Jewels)  \u2014  You Receive: 950 VCoin"},
        {"1000", 1, false, "Market Tax: 5% (Zen/Qesh) \u00b7 8% (5% VIP) VC \u00b7 0% (Jewels)  \u2014  You Receive: 920 VCoin"},
        {"3", 4, false, "Market Tax: 5% (Zen/Qesh) \u00b7 8% (5% VIP) VC \u00b7 0% (Jewels)  \u2014  You Receive: 3 Bless"},
        {"1", 0, false, "Market Tax: 5% (Zen/Qesh) \u00b7 8% (5% VIP) VC \u00b7 0% (Jewels)  \u2014  You Receive: 1 Zen"},
        {"", 0, false, "Market Tax: 5% (Zen/Qesh) \u00b7 8% (5% VIP) VC \u00b7 0% (Jewels)  \u2014  You Receive: 0 Zen"},
        {"-5", 3, false, "Market Tax: 5% (Zen/Qesh) \u00b7 8% (5% VIP) VC \u00b7 0% (Jewels)  \u2014  You Receive: 0 Qesh"},
        {"9223372036854775807", 0, false,
         "Market Tax: 5% (Zen/Qesh) \u00b7 8% (5% VIP) VC \u00b7 0% (Jewels)  \u2014  You Receive: 9,131,138,316,486,228,049 Zen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(market_tax_line(c.price, c.currency, c.vip), c.line);
    }
}

TEST(MarketWindow, PageLineAndPlacement) {
    EXPECT_EQ(market_page_line(0, 0, "Items"), "Page 1 / 1  \u2022  0 Items");
    EXPECT_EQ(market_page_line(7, 13, "Items"), "Page 3 / 3  \u2022  Items 13-13 of 13");
    EXPECT_EQ(market_page_line(0, 13, "Items"), "Page 1 / 3  \u2022  Items 1-6 of 13");
    EXPECT_EQ(market_page_line(0, 0, "Listings"), "Page 1 / 1  \u2022  0 Listings");

    struct Case {
        float w, h;
        int used;
        float x, y;
    };
    const Case cases[] = {
        {1280, 720, 2, 12, 66},   // L = 780
        {1920, 1080, 0, 582, 246},
        {1920, 1080, 1, 582, 246},
        {1920, 1080, 2, 512, 246},  // L = 1280
        {600, 400, 0, 12, 12},
    };
    for (const Case& c : cases) {
        const glm::vec2 p = market_window_position(c.w, c.h, c.used);
        EXPECT_EQ(p.x, c.x) << c.w << " " << c.used;
        EXPECT_EQ(p.y, c.y) << c.h;
    }
}

}  // namespace
}  // namespace zo
