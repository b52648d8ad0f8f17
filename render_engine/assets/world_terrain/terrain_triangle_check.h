// The check every map's terrain and water triangles pass before preparation and upload.
#pragma once

#include "ox_formats/ox_map.h"

namespace zo {

// Drops every triangle of a layer range, and of the water list, that names a vertex at or beyond
// its vertex count, and a trailing group of fewer than three indices; the layer ranges are
// rewritten when anything went. Says once how many triangles were dropped. Returns that number.
size_t terrain_drop_bad_triangles(OxMap& map);

// The check in parts, for the upload, whose chunk order checks the layers' triangles in its own
// pass over them: true when every layer range lies inside the index list and holds whole
// triangles (otherwise the whole check runs first); the water list's part; the check's one line
// (none when nothing was dropped).
bool terrain_layer_ranges_whole(const OxMap& map);
size_t drop_bad_water_triangles(OxMap& map);
void report_dropped_triangles(const OxMap& map, size_t terrain, size_t water);

}  // namespace zo
