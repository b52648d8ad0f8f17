// Content data helpers the quest, market and guild panels share.
#pragma once

#include <cstdint>
#include <string_view>

namespace zo {

// Whether a quest of this category belongs to the quest tab (upper-cased, ASCII): tab 1 daily, tab 2
// invasion, bounty, boss or continental, tab 3 milestone or main; any other tab takes every
// category.
bool catalog_quest_category(std::string_view category, uint8_t tab);

}  // namespace zo
