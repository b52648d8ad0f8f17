// The check every map's terrain and water triangles pass before preparation and upload.
#pragma once

#include "ox_formats/ox_map.h"

namespace zo {

// Drops every triangle of a layer range, and of the water list, that names a vertex at or beyond
// its vertex count, and a trailing group of fewer than three indices; the layer ranges are
// rewritten when anything went. Says once how many triangles were dropped. Returns that number.
size_t terrain_drop_bad_triangles(OxMap& map);

}  // namespace zo
