#include "render_engine/assets/world_terrain/terrain_triangle_check.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/log.h"

namespace zo {

size_t terrain_drop_bad_triangles(OxMap& map) {
    const size_t n = map.terrain_indices.size();
    const size_t vertex_count = map.terrain_vertices.size();
    size_t dropped = 0;
    bool ragged = false;
    for (const OxTerrainLayerDraw& layer : map.terrain_layers) {
        const size_t s = std::min<size_t>(layer.first_index, n);
        const size_t e = std::min<size_t>(s + layer.index_count, n);
        if ((e - s) % 3 != 0 || e - s != layer.index_count) ragged = true;
        for (size_t i = s; i + 3 <= e; i += 3)
            if (map.terrain_indices[i] >= vertex_count || map.terrain_indices[i + 1] >= vertex_count ||
                map.terrain_indices[i + 2] >= vertex_count)
                ++dropped;
    }
    if (dropped == 0 && !ragged) return 0;

    std::vector<uint32_t> out;
    out.reserve(n);
    for (OxTerrainLayerDraw& layer : map.terrain_layers) {
        const size_t s = std::min<size_t>(layer.first_index, n);
        const size_t e = std::min<size_t>(s + layer.index_count, n);
        const size_t first = out.size();
        for (size_t i = s; i + 3 <= e; i += 3) {
            const uint32_t* t = &map.terrain_indices[i];
            if (t[0] >= vertex_count || t[1] >= vertex_count || t[2] >= vertex_count) continue;
            out.insert(out.end(), t, t + 3);
        }
        layer.first_index = static_cast<uint32_t>(first);
        layer.index_count = static_cast<uint32_t>(out.size() - first);
    }
    map.terrain_indices = std::move(out);
    if (dropped != 0)
        log_line("Terrain", fmt::format("map '{}': dropped {} triangle(s) naming a vertex past the {} vertices",
                                        map.map_name, dropped, vertex_count));
    return dropped;
}

}  // namespace zo
