// Warp destinations by world-map region, as the world map's keys step through them.
#pragma once

#include <cstdint>
#include <span>

namespace zo {

struct UiState;
struct WorldState;

inline constexpr uint8_t kWorldMapRegionCount = 19;
inline constexpr uint8_t kTeleportDestinationCount = 40;

struct TeleportEntryStanding {
    bool usable = false;
    uint8_t destination = 0;
};

// The destination indexes of a region's entries, in entry order; empty past region 18.
std::span<const uint8_t> teleport_region_destinations(uint8_t region);
// The built-in minimum level (at least 1) and VIP lock of a destination (index clamped to 39).
uint32_t teleport_destination_min_level(uint8_t destination);
bool teleport_destination_vip_only(uint8_t destination);
// Whether the hero may warp to the destination now (VIP lock and level lock).
// Least form: the built-in rows only; the moves catalog's values are added by the catalog's owner.
bool teleport_destination_level_ok(uint8_t destination, const WorldState& world);
// Entry `entry` (0-based) of the region: its destination and whether the hero may use it.
TeleportEntryStanding teleport_region_entry_unlocked(uint8_t region, uint8_t entry, const WorldState& world);

// Warps to the chosen destination.
// Least form: does nothing; the world map's owner adds the warp request and its checks.
void ui_warp_to_destination(UiState& ui, WorldState& world);

}  // namespace zo
