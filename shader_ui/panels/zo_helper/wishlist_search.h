// The helper wishlist's item search.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zo {

// Item codes whose names match the text, best first.
// Least form: finds nothing; the item catalog's owner adds the search.
std::vector<int32_t> helper_wishlist_search(std::string_view text);

}  // namespace zo
