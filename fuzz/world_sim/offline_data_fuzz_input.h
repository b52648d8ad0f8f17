// Shared by the offline data fuzz target and its seeds: a small valid data folder in memory. The
// first byte of an input picks which of the six files the rest of it replaces.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "world_sim/offline_data.h"

namespace zo::fuzz {

inline OfflineServerData offline_data_base() {
    OfflineServerData d;
    d.npc_index.npcs = {{1, "smith", "Smith", true, 12, 80}, {2, "guard", "Guard", false, 40, 900}};
    d.npc_spots.spots = {{10, 1, 130, 128, 2, 0, "shop"}, {11, 2, 131, 128, 9, 3, ""}, {12, 2, 131, 128, -1, 3, "gate"}};
    d.npc_paths.paths = {{2, 1.1f, "characters/Guard", "items/Spear", std::nullopt}};
    d.mon_stats.stats = {{5, "wolf", "Wolf", 8, 30, 250}, {6, "bear", "Bear", 15, 600, 700}};
    d.mon_spots.spots = {{1, 5, 3, 100, 100, 104, 102, -1, 3}, {2, 6, 0, 6, 6, 7, 7, 4, 15}, {3, 6, 2, 250, 250, 240, 255, 12, 40}};
    d.mon_paths.paths = {{6, 1.4f, "items/Claw", 33, std::nullopt, 0}};
    return d;
}

inline std::vector<std::string> offline_data_base_texts() { return write_offline_texts(offline_data_base()); }

inline constexpr size_t kOfflineDataFuzzFiles = 6;

}  // namespace zo::fuzz
