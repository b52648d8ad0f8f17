// The market window's browse filters as the UI state keeps them.
#pragma once

#include <cstdint>
#include <string>

namespace zo {

inline constexpr uint8_t kMarketAnyCurrency = 255;

struct MarketBrowseFilter {
    std::string search;
    uint8_t category = 0;                     // 0 any
    uint8_t currency = kMarketAnyCurrency;    // 255 any
    bool my_class = false;
    bool skill = false;
    bool luck = false;
    bool option = false;
    bool excellent = false;
    bool ancient = false;
    uint8_t sort = 0;  // 1 price ascending, 2 price descending, else newest (listing id descending)
};

}  // namespace zo
