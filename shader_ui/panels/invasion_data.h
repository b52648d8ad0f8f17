// Invasion lookups shared by the HUD trackers and the world invasion page: the continent of a map
// key, the sort level of an invasion monster, the art of an invasion card, the warp zone of a spawn
// location and the per-monster totals of an invasion. Pure functions: every input outside the
// tables has a fixed fallback.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/event_tracker_records.h"

namespace zo {

// One monster row of an active invasion: monster name, map key, alive and total.
using InvasionMonsterRow = EventTrackerLine;

struct InvasionForce {
    std::string name;  // as first met
    uint32_t alive = 0;
    uint16_t level = 0;
    uint32_t total = 0;

    bool operator==(const InvasionForce&) const = default;
};

// Which rows `invasion_forces_by_continent` keeps, relative to the continent it is given.
enum class ContinentFilter : uint8_t {
    OtherContinents = 0,
    SameContinent = 1,
    All = 2,
};

struct InvasionZone {
    uint8_t zone_id = 0;  // the warp target, 10..31
    std::string_view label;

    bool operator==(const InvasionZone&) const = default;
};

inline constexpr std::string_view kUnknownContinent = "Continent";
inline constexpr uint16_t kDefaultInvasionMonsterLevel = 60;

// The display name of the continent a map key belongs to; "Continent" for keys not in the table.
std::string_view catalog_map_continent_name(std::string_view map_key);

// "Lv.<n>" with 1 <= n <= 65535 gives n; otherwise the level of the monster's name, 60 when unknown.
uint16_t catalog_invasion_monster_level(std::string_view monster_name, std::string_view level_label);

std::string_view catalog_invasion_art_key(std::string_view title, std::string_view name);

// The first zone whose keyword the location contains; none when no keyword matches.
std::optional<InvasionZone> invasion_zone_for_location(std::string_view location);

// Rows merged by exact monster name (alive and total summed), then ordered by level, stably.
std::vector<InvasionForce> invasion_forces_by_continent(std::span<const InvasionMonsterRow> rows,
                                                        std::string_view continent, ContinentFilter filter);

}  // namespace zo
