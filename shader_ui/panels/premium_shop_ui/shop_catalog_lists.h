// The list logic the premium shop's cosmetic pages share: the catalog's rows (collection headers and
// card rows of the items not owned), the owned list in price order, the first row from which the
// rest of a list fits, what the page header previews, and the hero's display name.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zo {

struct CosmeticCollection;
struct WorldState;

struct ShopCatalogRow {
    bool header = false;
    uint8_t collection = 0;
    uint8_t count = 0;            // header: the collection's items not owned
    std::array<uint8_t, 3> ids{};
    uint8_t id_count = 0;         // card row: 1 .. cards per row
};
struct ShopCatalogRows {
    std::array<ShopCatalogRow, 32> rows{};
    uint8_t count = 0;
    uint8_t available = 0;
};

// The price of an id, used to order a collection's members or the owned list.
using ShopPriceOf = int64_t (*)(uint8_t id);

// For each collection in order, the members whose owned bit is clear (ids outside 1..item_count
// skipped); a collection with none is left out. With a price function the kept members are
// ordered by price, highest first, equal prices lower id first; else in display order.
ShopCatalogRows shop_catalog_rows(std::span<const CosmeticCollection> collections, uint32_t owned,
                                  uint8_t item_count, uint8_t per_row, ShopPriceOf sort_by_price);

// The owned ids 1..item_count by price, highest first; equal prices put the higher id first unless
// lower_id_first.
struct ShopOwnedList {
    std::array<uint8_t, 32> ids{};
    uint8_t count = 0;
};
ShopOwnedList shop_owned_list(uint32_t owned, uint8_t item_count, ShopPriceOf price, bool lower_id_first);

struct ShopListMetrics {
    float header_h = 0.0f;
    float card_h = 0.0f;
    float gap = 0.0f;         // between rows
    float header_gap = 0.0f;  // in front of a header row
};
// The maximum scroll offset of a row list in a viewport: the earliest row from which the rest fits
// (walked from the last row back), 0 when everything fits, the last row's index when not even it fits.
uint64_t shop_list_max_offset(const ShopCatalogRows& rows, const ShopListMetrics& m, float viewport);

// The item a page header previews: the hovered id when in 1..count, else the selection when in
// 1..count, else the equipped id when in 1..count, else the fallback.
uint8_t shop_cosmetic_preview(uint8_t hover, uint8_t selection, uint8_t equipped, uint8_t count, uint8_t fallback);

// The hero's name trimmed, else the logged-in character's name trimmed, else "DodiduzerHero".
std::string_view shop_hero_display_name(const WorldState& world);

}  // namespace zo
