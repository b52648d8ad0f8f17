// What the helper window keeps between frames so that a steady frame of it allocates nothing: the
// skill picker's candidate list (refilled in place each frame), and the wishlist's item names and
// the item search's results, each rebuilt only when what they were built from changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shader_ui/panels/zo_helper/catalog/visual_item_catalog.h"

namespace zo {

// The world's item data a name or a search was taken from: the server's name table and the applied
// player records (the bag and vault that name ids the tables lack).
struct HelperItemSource {
    size_t item_defs = 0;
    uint64_t inventory_version = 0;
    bool operator==(const HelperItemSource&) const = default;
};

struct HelperWindowMemo {
    std::vector<uint16_t> picker_candidates;

    std::vector<int32_t> name_ids;  // the wishlist the names belong to
    std::vector<std::string> names;
    HelperItemSource name_source;

    bool search_valid = false;
    std::string search_query;             // trimmed
    std::vector<int32_t> search_wishlist;  // the entries the search left out
    HelperItemSource search_source;
    std::vector<ItemSearchHit> search_hits;
};

}  // namespace zo
