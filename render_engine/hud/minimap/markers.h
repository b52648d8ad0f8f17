// The minimap's markers: the gate and spot data files turned into portal labels, monster and NPC
// markers; the built-in fallbacks; loading, per-map selection and the overlay's name lookups.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/result.h"
#include "render_engine/hud/minimap/minimap_state.h"

namespace zo {

// Dev-folder files larger than this are refused before parsing.
inline constexpr uint64_t kMinimapDataMaxBytes = 16ull << 20;
// Deeper JSON nesting than this is refused (the files nest three levels).
inline constexpr int kMinimapJsonMaxDepth = 32;

using PortalLabelsByMap = std::unordered_map<uint32_t, std::vector<PortalLabel>>;

struct SpotMarkers {
    std::vector<MonsterMarker> monsters;
    std::vector<NpcMarker> npcs;
};

Result<PortalLabelsByMap> parse_portal_gates(std::string_view text);
Result<SpotMarkers> parse_spot_markers(std::string_view monster_spots, std::string_view monster_index,
                                       std::string_view npc_spots);

// The built-in data: the default copies of the four files and the fallback marker lists.
std::string_view default_gates_text();
std::string_view default_monster_spots_text();
std::string_view default_monster_index_text();
std::string_view default_npc_spots_text();
std::vector<MonsterMarker> fallback_monster_markers();
std::vector<NpcMarker> fallback_npc_markers();
std::vector<PortalLabel> default_portal_labels(uint32_t map_id);

// The marker half of a new state: defaults parsed (fallbacks on any failure), map 0 selected.
void minimap_initial_markers(MinimapState& minimap);
// Rebuilds `monsters`, `npcs` and `portal_labels` for `map_id`.
void minimap_select_map_markers(MinimapState& minimap);
// Replaces the lists from a server-data folder; nothing is replaced on a read or parse error of a
// spot file. Re-selects the current map's markers on success.
Status minimap_load_markers(MinimapState& minimap, const std::filesystem::path& folder);

struct NpcMarkerIcon {
    std::string_view icon;  // atlas region key
    bool prominent = true;
};

std::string_view npc_short_label(std::string_view name);
NpcMarkerIcon npc_marker_icon(const NpcMarker& marker);
// Two passes of a 1-2-1 filter over the inner points into `out` (its storage is reused, so a frame
// allocates nothing once it has grown); fewer than three points come back as given.
void smooth_route_polyline(std::span<const glm::vec2> points, std::vector<glm::vec2>& out);

}  // namespace zo
