#include "render_engine/assets/world_terrain/terrain_triangle_check.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "platform/lanes4.h"
#include "platform/log.h"

namespace zo {

namespace {

bool names_missing_vertex(const uint32_t* t, size_t vertex_count) {
    return t[0] >= vertex_count || t[1] >= vertex_count || t[2] >= vertex_count;
}

// The largest of n indices (0 for none), eight at a time: most maps name no missing vertex, and
// then one comparison settles a whole layer.
uint32_t largest_index(const uint32_t* p, size_t n) {
    constexpr int32_t kFlip = std::numeric_limits<int32_t>::min();  // unsigned order as signed
    const I32x4 flip = {kFlip, kFlip, kFlip, kFlip};
    I32x4 m0 = flip, m1 = flip;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const I32x4 v0 = lanes_load(reinterpret_cast<const int32_t*>(p + i)) ^ flip;
        const I32x4 v1 = lanes_load(reinterpret_cast<const int32_t*>(p + i + 4)) ^ flip;
        m0 = v0 > m0 ? v0 : m0;
        m1 = v1 > m1 ? v1 : m1;
    }
    m0 = m1 > m0 ? m1 : m0;
    uint32_t m = 0;
    for (int k = 0; k < 4; ++k) m = std::max(m, static_cast<uint32_t>(m0[k] ^ kFlip));
    for (; i < n; ++i) m = std::max(m, p[i]);
    return m;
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
        const size_t whole = (e - s) / 3 * 3;
        if (whole == 0 || largest_index(&map.terrain_indices[s], whole) < vertex_count) continue;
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

}  // namespace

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

bool terrain_layer_ranges_whole(const OxMap& map) {
    const size_t n = map.terrain_indices.size();
    return std::all_of(map.terrain_layers.begin(), map.terrain_layers.end(), [&](const OxTerrainLayerDraw& l) {
        return l.first_index <= n && l.index_count <= n - l.first_index && l.index_count % 3 == 0;
    });
}

void report_dropped_triangles(const OxMap& map, size_t terrain, size_t water) {
    const size_t total = terrain + water;
    if (total != 0)
        log_line("Terrain", fmt::format("Map {}: dropped {} triangles naming a vertex past the end of their list "
                                        "({} terrain, {} water)",
                                        map.map_name, total, terrain, water));
}

size_t terrain_drop_bad_triangles(OxMap& map) {
    const size_t terrain = drop_bad_terrain_triangles(map);
    const size_t water = drop_bad_water_triangles(map);
    report_dropped_triangles(map, terrain, water);
    return terrain + water;
}

}  // namespace zo
