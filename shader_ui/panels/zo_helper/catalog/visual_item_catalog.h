// The built-in list of every item type the client can name, built once from the embedded catalog
// document; the alias search behind the helper's item wishlist; the ancient-set piece table; and
// the two texts that name one item (tooltip title, short name with its suffix).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "net_protocol/wire/item_record.h"

namespace zo {

struct CatalogEntry {
    uint32_t type_id = 0;
    std::string name;
    bool operator==(const CatalogEntry&) const = default;
};

// Builds the list from a catalog document: sub-id expansions, sorted by name, duplicate ids
// dropped. A document that does not parse gives an empty list.
std::vector<CatalogEntry> visual_item_catalog_build(std::string_view json);
// The embedded catalog document.
std::string_view visual_item_catalog_document();
// The list built from the embedded document on first use; lives for the whole run.
const std::vector<CatalogEntry>& visual_item_catalog();

struct ItemSearchHit {
    uint32_t type_id = 0;
    std::string name;
};
struct ItemSearchContext {
    std::vector<uint32_t> skip_ids;
    std::vector<std::string> terms;  // lower-cased, split at whitespace
    std::string text;                // the whole trimmed, lower-cased search text
    std::vector<ItemSearchHit> starts;     // the name starts with the search text
    std::vector<ItemSearchHit> word_hits;  // a word starts with the first term
    std::vector<ItemSearchHit> others;
};
// Trims and lower-cases the typed text and splits it into terms.
ItemSearchContext item_search_context(std::string_view typed, std::vector<uint32_t> skip_ids);
// One search step over one candidate item.
void item_name_alias_groups(ItemSearchContext& ctx, uint32_t type_id, std::string_view item_name);
// The three result lists joined in order and cut to the limit.
std::vector<ItemSearchHit> item_search_results(ItemSearchContext ctx, size_t limit);

// A cursor over the ancient-set piece table (115 rows).
struct AncientPieceCursor {
    size_t row = 0;
};
struct AncientPiece {
    uint32_t code = 0;
    std::string_view name;
};
inline constexpr size_t kAncientPieceRows = 115;
std::optional<AncientPiece> catalog_ancient_set_piece_next(AncientPieceCursor& cursor, uint8_t set);

std::string item_tooltip_title(const ItemRecord& item);
// The same appended to `out`, for a caller that copies it into storage of its own.
void item_tooltip_title_to(fmt::memory_buffer& out, const ItemRecord& item);
std::string item_name_with_suffix(const ItemRecord& item);

}  // namespace zo
