#include "shader_ui/panels/market/market_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "shader_ui/panels/market/market_trade_data.h"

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

MarketListing listing(uint64_t id, int64_t price, uint8_t category, std::string name) {
    MarketListing l;
    l.listing_id = id;
    l.price = price;
    l.category = category;
    l.currency = static_cast<uint8_t>(id % 3);
    l.seller_name = "Seller";
    l.item.display_name = std::move(name);
    return l;
}

std::vector<uint64_t> ids(const std::vector<const MarketListing*>& list) {
    std::vector<uint64_t> out;
    for (const MarketListing* l : list) out.push_back(l->listing_id);
    return out;
}

// The list and counts kept across frames are the ones a fresh filter, sort and count give after
// every kind of edit, each checked on the frame after it.
TEST(MarketWindow, KeptBrowseListMatchesAFreshSortAfterEveryEdit) {
    struct Inputs {
        std::vector<MarketListing> list;
        MarketBrowseFilter filter;
        uint8_t class_index = 1;
        uint64_t version = 0;
    };
    struct Edit {
        const char* name;
        std::function<void(Inputs&)> apply;
    };
    const Edit edits[] = {
        {"first frame", [](Inputs&) {}},
        {"a steady frame", [](Inputs&) {}},
        {"a price changed in place",
         [](Inputs& in) {
             in.list[3].price = 1;
             ++in.version;
         }},
        {"sort by price, descending", [](Inputs& in) { in.filter.sort = 2; }},
        {"an unknown sort code reads as newest", [](Inputs& in) { in.filter.sort = 7; }},
        {"newest again under its own code", [](Inputs& in) { in.filter.sort = 0; }},
        {"sort by price, ascending, with ties", [](Inputs& in) { in.filter.sort = 1; }},
        {"a listing expires in place",
         [](Inputs& in) {
             in.list[0].expired = true;
             ++in.version;
         }},
        {"a category", [](Inputs& in) { in.filter.category = 2; }},
        {"a listing's category changed in place",
         [](Inputs& in) {
             in.list[1].category = 2;
             ++in.version;
         }},
        {"any category, a search typed",
         [](Inputs& in) {
             in.filter.category = 0;
             in.filter.search = "  FIRE ";
         }},
        {"the same search with other blanks and case", [](Inputs& in) { in.filter.search = "fire"; }},
        {"an item renamed in place into the search",
         [](Inputs& in) {
             in.list[4].item.display_name = "Fire Axe";
             ++in.version;
         }},
        {"search cleared, my class on", [](Inputs& in) {
             in.filter.search.clear();
             in.filter.my_class = true;
             in.list[2].item.classes = {"Dark Wizard"};
             ++in.version;
         }},
        {"another class", [](Inputs& in) { in.class_index = 2; }},
        {"class filter off, a currency", [](Inputs& in) {
             in.filter.my_class = false;
             in.filter.currency = 1;
         }},
        {"any currency, a listing removed",
         [](Inputs& in) {
             in.filter.currency = kMarketAnyCurrency;
             in.list.erase(in.list.begin() + 2);
             ++in.version;
         }},
        {"a listing added",
         [](Inputs& in) {
             in.list.push_back(listing(50, 1, 3, "Late Ring"));
             ++in.version;
         }},
        {"a listing with a taken id and extreme prices",
         [](Inputs& in) {
             in.list.push_back(listing(2, std::numeric_limits<int64_t>::max(), 1, "Twin"));
             in.list[0].price = std::numeric_limits<int64_t>::min();
             ++in.version;
         }},
        {"the list replaced whole under the same version",
         [](Inputs& in) { in.list = {listing(9, 5, 1, "Bow"), listing(8, 5, 1, "Fire Bow")}; }},
        {"emptied", [](Inputs& in) {
             in.list.clear();
             ++in.version;
         }},
    };
    Inputs in;
    for (uint64_t id = 1; id <= 7; ++id)
        in.list.push_back(listing(id, static_cast<int64_t>(id % 3) * 10, static_cast<uint8_t>(1 + id % 2),
                                  id == 5 ? "Fire Sword" : "Shield"));
    MarketListStorage kept;
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        e.apply(in);
        market_browse_update(kept, in.filter, in.list, in.version, in.class_index);
        const std::vector<const MarketListing*> fresh = market_filter_listings(in.filter, in.list, in.class_index);
        EXPECT_EQ(ids(kept.listings), ids(fresh));
        EXPECT_EQ(kept.listings, fresh);  // the same listings, not copies
        const MarketSideCounts counts = market_side_counts(in.list);
        EXPECT_EQ(kept.counts.categories, counts.categories);
        EXPECT_EQ(kept.counts.currencies, counts.currencies);
    }

    // Until the version moves the kept order stands: the sort is not redone every frame, which is
    // why every writer of the listings must move it.
    in.list = {listing(1, 10, 1, "A"), listing(2, 20, 1, "B")};
    ++in.version;
    market_browse_update(kept, in.filter, in.list, in.version, in.class_index);
    ASSERT_EQ(ids(kept.listings), (std::vector<uint64_t>{1, 2}));
    in.list[0].price = 30;
    market_browse_update(kept, in.filter, in.list, in.version, in.class_index);
    EXPECT_EQ(ids(kept.listings), (std::vector<uint64_t>{1, 2}));
    ++in.version;
    market_browse_update(kept, in.filter, in.list, in.version, in.class_index);
    EXPECT_EQ(ids(kept.listings), (std::vector<uint64_t>{2, 1}));
}

}  // namespace
}  // namespace zo
