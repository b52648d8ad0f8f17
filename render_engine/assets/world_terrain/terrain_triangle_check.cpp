#include "render_engine/assets/world_terrain/terrain_triangle_check.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/log.h"

namespace zo {

namespace {

bool names_missing_vertex(const uint32_t* t, size_t vertex_count) {
    return t[0] >= vertex_count || t[1] >= vertex_count || t[2] >= vertex_count;
}

// Terrain: each layer keeps its good triangles, in order, in an index list rebuilt layer by layer
// (also when a range only ran past the list or ended in a partial triangle).
size_t drop_bad_terrain_triangles(OxMap& map) {
    const size_t n = map.terrain_indices.size();
    const size_t vertex_count = map.terrain_vertices.size();
    size_t dropped = 0;
    bool ragged = false;
    for (const OxTerrainLayerDraw& layer : map.terrain_layers) {
        const size_t s = std::min<size_t>(layer.first_index, n);
        const size_t e = std::min<size_t>(s + layer.index_count, n);
        if ((e - s) % 3 != 0 || e - s != layer.index_count) ragged = true;
        for (size_t i = s; i + 3 <= e; i += 3) dropped += names_missing_vertex(&map.terrain_indices[i], vertex_count);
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
            if (!names_missing_vertex(t, vertex_count)) out.insert(out.end(), t, t + 3);
        }
        layer.first_index = static_cast<uint32_t>(first);
        layer.index_count = static_cast<uint32_t>(out.size() - first);
    }
    map.terrain_indices = std::move(out);
    return dropped;
}

// Water: one list of whole triangles; a trailing partial triangle goes too.
size_t drop_bad_water_triangles(OxMap& map) {
    const size_t vertex_count = map.water_vertices.size();
    const size_t whole = map.water_indices.size() / 3 * 3;
    size_t dropped = 0;
    for (size_t i = 0; i < whole; i += 3) dropped += names_missing_vertex(&map.water_indices[i], vertex_count);
    if (dropped == 0) {
        map.water_indices.resize(whole);
        return 0;
    }
    size_t w = 0;
    for (size_t i = 0; i < whole; i += 3) {
        if (names_missing_vertex(&map.water_indices[i], vertex_count)) continue;
        std::copy_n(&map.water_indices[i], 3, &map.water_indices[w]);
        w += 3;
    }
    map.water_indices.resize(w);
    return dropped;
}

}  // namespace

size_t terrain_drop_bad_triangles(OxMap& map) {
    const size_t terrain = drop_bad_terrain_triangles(map);
    const size_t water = drop_bad_water_triangles(map);
    const size_t total = terrain + water;
    if (total != 0)
        log_line("Terrain", fmt::format("Map {}: dropped {} triangles naming a vertex past the end of their list "
                                        "({} terrain, {} water)",
                                        map.map_name, total, terrain, water));
    return total;
}

}  // namespace zo
