// Warp destinations: the 40 built-in rows merged with the moves catalog, the warp rules, the 19
// world-map regions and the region mask that says which region lies under a point of the map.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zo {

struct JsonMoveEntry;
struct UiState;
struct WorldState;

inline constexpr uint8_t kWorldMapRegionCount = 19;
inline constexpr uint8_t kTeleportDestinationCount = 40;
// Destinations past the table resolve as this region.
inline constexpr uint8_t kTeleportFallbackRegion = 6;

struct TeleportDestinationRow {
    std::string_view code;
    std::string_view display_name;
    std::string_view subtitle;
    uint64_t zen_cost = 0;
    uint32_t min_level = 0;
    uint8_t vip_only = 0;
};

// A destination as the UI shows it: the row's names with the catalog's subtitle, price and locks.
struct TeleportDestination {
    std::string_view display_name;
    std::string_view code;
    std::string subtitle;
    uint64_t zen_cost = 0;
    uint32_t min_level = 0;
    uint8_t vip_only = 0;
};

// A destination's numbers without its texts, for the checks that run every frame.
struct TeleportNumbers {
    uint64_t zen_cost = 0;
    uint32_t min_level = 0;
    uint8_t vip_only = 0;
};

struct WorldMapRegionEntry {
    std::string_view label;
    uint8_t destination = 0;
};

struct WorldMapRegion {
    std::string_view name;
    float anchor_x = 0.0f;  // fractions of the 16:9 map image
    float anchor_y = 0.0f;
    std::span<const WorldMapRegionEntry> entries;
};

// The red channel of the region mask image, row by row: r in 1..19 is region r - 1.
struct WorldRegionMask {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> red;
};

struct TeleportEntryStanding {
    bool usable = false;
    uint8_t destination = 0;
};

// What the warp rules read of the hero, fresh on each call.
struct WarpStanding {
    bool game_master = false;
    bool vip = false;
    int64_t level = 1;  // at least 1
    int64_t zen = 0;    // at least 0
};
WarpStanding teleport_warp_standing(const WorldState& world);

// The built-in row (index clamped to 39).
const TeleportDestinationRow& teleport_destination_row(uint64_t destination);
std::span<const WorldMapRegion> world_map_regions();

// The row merged with a catalog entry of the same code (none: the row as it stands).
TeleportDestination teleport_destination_merge(const TeleportDestinationRow& row, const JsonMoveEntry* entry);
// The destination (index clamped to 39) with the moves catalog's values for its code.
TeleportDestination catalog_teleport_destination(uint64_t destination);
// Its numbers alone, merged by the same rule; copies no text.
TeleportNumbers catalog_teleport_numbers(uint64_t destination);
// The server's map number of a destination code (exact match); none for any other text.
std::optional<int32_t> catalog_teleport_map_number(std::string_view code);
// Whether the destination (index clamped to 39) lies on that server map.
bool teleport_destination_on_map(uint64_t destination, int32_t map);

// Why the hero may not warp there ("Active VIP status is required ...", "Requires Level ..."), or
// none when the VIP and level locks let it.
std::optional<std::string> teleport_lock_text(const TeleportDestination& d, const WarpStanding& s);
// May the hero warp there now: VIP lock and level lock both applied; a game master always may.
bool teleport_destination_level_ok(uint64_t destination, const WorldState& world);
// Free of a level lock (VIP-only destinations always count as unlocked here).
bool teleport_destination_unlocked(uint64_t destination, const WorldState& world);
// The level a destination asks of this hero: 1 for a game master, else its minimum (at least 1).
uint32_t teleport_required_level(const TeleportDestination& d, const WarpStanding& s);
uint32_t teleport_required_level(const TeleportNumbers& d, const WarpStanding& s);
// The region listing the destination; 6 past the table.
uint8_t teleport_destination_region(uint64_t destination);
// Entry `entry` of region `region`: its destination and whether the hero may use it;
// (false, 0) past the tables.
TeleportEntryStanding teleport_region_entry_unlocked(uint32_t region, uint32_t entry, const WorldState& world);

// The destination indexes of a region's entries, in entry order; empty past region 18.
std::span<const uint8_t> teleport_region_destinations(uint8_t region);
// The resolved minimum level (at least 1) and VIP lock of a destination (index clamped to 39).
uint32_t teleport_destination_min_level(uint8_t destination);
bool teleport_destination_vip_only(uint8_t destination);

// The region under screen point (x, y) when the map image covers a w x h screen at 16:9, cropped.
std::optional<uint8_t> teleport_region_at(float x, float y, float w, float h);
std::optional<uint8_t> teleport_region_at_in(const WorldRegionMask& mask, float x, float y, float w, float h);
// The shipped mask, decoded on the first call and kept for the run.
const WorldRegionMask& world_region_mask();
// A mask from PNG (or other image) bytes; bytes that do not decode give one pixel of no region.
WorldRegionMask world_region_mask_decode(std::span<const uint8_t> image_bytes);
// The shipped mask image itself (the renderer uploads the same picture).
std::span<const uint8_t> world_region_mask_png();

// Warps to the selected destination: online a PLAYER_WARP request (the server decides), offline
// the local checks and a move on the current map.
void ui_warp_to_destination(UiState& ui, WorldState& world);

}  // namespace zo
