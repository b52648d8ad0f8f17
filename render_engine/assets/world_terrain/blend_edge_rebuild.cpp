// Starting-town blend-layer edge rebuild: path overlays re-faded with height near the water, shore
// overlays faded towards open meadow, the riverbed overlay extended over low meadow. A changed
// triangle is re-emitted as three new vertices so shared vertices keep their values.
#include <algorithm>
#include <array>

#include "render_engine/assets/world_terrain/terrain_grid.h"
#include "render_engine/assets/world_terrain/terrain_prepare.h"

namespace zo {

using namespace terrain_grid;

namespace {

enum class Family : uint8_t { None, Path, Shore };
struct BlendRule {
    std::string_view name;
    Family family;
    bool refade = false;  // path family: re-faded near water
    uint8_t class_code = 0;
    bool riverbed = false;
};
constexpr std::array<BlendRule, 6> kBlendRules{{
    {"TownCobblestoneBlend", Family::Path, true, 0, false},
    {"TroddenDirtRoadBlend", Family::Path, true, 0, false},
    {"WildflowerPastureBlend", Family::Path, false, 0, false},
    {"WetRiverbedSiltBlend", Family::Shore, false, kWetRiverbedSilt, true},
    {"DarkGraniteCliffBlend", Family::Shore, false, kDarkGraniteCliff, false},
    {"MossySlateCliffBlend", Family::Shore, false, kMossySlateCliff, false},
}};

struct Thresholds {
    float a, b0, br, c, d0, dr, e0, er;
};
Thresholds thresholds(float wl) {
    Thresholds t{};
    t.a = wl + 0.55f;
    t.b0 = wl + 0.45f;
    t.br = std::max((wl + 1.02f) - t.b0, 0.0001f);
    t.c = wl + 0.06f;
    t.d0 = wl + 0.72f;
    t.dr = std::max((wl + 1.18f) - t.d0, 0.0001f);
    t.e0 = wl - 0.04f;
    t.er = std::max((wl + 0.18f) - t.e0, 0.0001f);
    return t;
}

// The four cells around a vertex's grid point, the lower ones raised to 0.
std::array<size_t, 4> point_cells(const GridPoint& g) {
    const int32_t x0 = std::max(g.x - 1, 0);
    const int32_t z0 = std::max(g.z - 1, 0);
    return {idx(x0, z0), idx(g.x, z0), idx(x0, g.z), idx(g.x, g.z)};
}

struct Rebuild {
    OxMap& map;
    TerrainVertexGrid& grid;
    const VarnethShorePrep& prep;
    std::span<const uint8_t> path_blend_cells;
    Thresholds t;

    uint8_t cls(size_t c) const { return prep.tile_classes[c]; }
    bool path_cell(size_t c) const {
        const uint8_t k = cls(c);
        return path_blend_cells[c] || k == 2 || k == 3 || k == 4 || k == 6;
    }
    bool open_meadow(size_t c) const { return cls(c) == kValleyMeadowGrass && !path_blend_cells[c]; }

    // Appends copies of the triangle's vertices, each changed by `edit` (given its grid point), and
    // their indices to `out`.
    template <typename Edit>
    void re_emit(const uint32_t* tri, std::vector<uint32_t>& out, uint64_t& count, Edit edit) {
        const std::array<MapTerrainVertex, 3> src{map.terrain_vertices[tri[0]], map.terrain_vertices[tri[1]],
                                                  map.terrain_vertices[tri[2]]};
        const auto base = static_cast<uint32_t>(map.terrain_vertices.size());
        for (uint32_t k = 0; k < 3; ++k) {
            MapTerrainVertex v = src[k];
            const uint32_t packed = grid.points[tri[k]];
            edit(v, unpack_grid_point(packed));
            map.terrain_vertices.push_back(v);
            terrain_vertex_grid_copy(grid, tri[k]);
            out.push_back(base + k);
        }
        ++count;
    }
};

void rebuild_path_blend_layer(Rebuild& r, const BlendRule& rule, std::vector<uint32_t>& list,
                              std::vector<float>& path_weights, uint64_t& count) {
    std::vector<uint32_t> in = std::move(list);
    list.clear();
    list.reserve(in.size());
    const auto& attr = r.map.attributes;
    for (size_t i = 0; i + 3 <= in.size(); i += 3) {
        const uint32_t* tri = &in[i];
        const Cell c = triangle_cell(r.grid.xz, tri);
        bool refade = rule.refade && c.within(2, 253) && (attr[c.index()] & 0x04) && r.prep.near_water_cells[c.index()];
        if (refade) {
            const float lowest = std::min({r.map.terrain_vertices[tri[0]].position.y,
                                           r.map.terrain_vertices[tri[1]].position.y,
                                           r.map.terrain_vertices[tri[2]].position.y});
            const uint8_t k = r.cls(c.index());
            refade = lowest < r.t.a || k == kValleyMeadowGrass || k == kWetRiverbedSilt;
        }
        if (!refade) {
            list.insert(list.end(), tri, tri + 3);
            for (int k = 0; k < 3; ++k) {
                const MapTerrainVertex& v = r.map.terrain_vertices[tri[k]];
                float& w = path_weights[grid_point_index(r.grid.points[tri[k]])];
                w = std::max(w, clamp01(v.color.a));
            }
            continue;
        }
        r.re_emit(tri, list, count, [&](MapTerrainVertex& v, const GridPoint& g) {
            int n = 0;
            bool open = false;
            for (size_t cell : point_cells(g))
                if (r.path_cell(cell)) {
                    ++n;
                    if (!(attr[cell] & 0x04)) open = true;
                }
            const float f = (n == 4 && open) ? smoothstep01((v.position.y - r.t.b0) / r.t.br) : 0.0f;
            v.color.a = clamp01(v.color.a * f);
            float& w = path_weights[idx(g.x, g.z)];
            w = std::max(w, v.color.a);
        });
    }
}

void rebuild_shore_blend_layer(Rebuild& r, const BlendRule& rule, std::vector<uint32_t>& list,
                               const ShoreTriangles& shore, uint64_t& count) {
    const auto& attr = r.map.attributes;
    const auto& near = r.prep.near_water_cells;
    std::vector<uint8_t> layer_cells(kCells, 0);
    for (size_t i = 0; i + 3 <= list.size(); i += 3) {
        const Cell c = triangle_cell(r.grid.xz, &list[i]);
        if (c.within(0, 255)) layer_cells[c.index()] = 1;
    }
    if (rule.riverbed) {
        for (int32_t row = 2; row <= 253; ++row)
            for (int32_t col = 2; col <= 253; ++col) {
                const size_t i = idx(col, row);
                if (layer_cells[i] || !near[i] || !(attr[i] & 0x04) || (attr[i] & 0x08) || r.cls(i) != kValleyMeadowGrass)
                    continue;
                if (!(cell_min_height(r.map.heights, col, row) < r.t.c)) continue;
                if (shore.first[i] == shore.first[i + 1]) continue;
                list.insert(list.end(), shore.indices.begin() + shore.first[i], shore.indices.begin() + shore.first[i + 1]);
                layer_cells[i] = 1;
            }
    }
    std::vector<uint8_t>& covered = layer_cells;
    for (size_t i = 0; i < kCells; ++i)
        if (r.cls(i) == rule.class_code) covered[i] = 1;

    std::vector<uint32_t> in = std::move(list);
    list.clear();
    list.reserve(in.size());
    for (size_t i = 0; i + 3 <= in.size(); i += 3) {
        const uint32_t* tri = &in[i];
        const Cell c = triangle_cell(r.grid.xz, tri);
        if (!c.within(2, 253) || !(r.prep.shore_cells[c.index()] || rule.riverbed)) {
            list.insert(list.end(), tri, tri + 3);
            continue;
        }
        const bool hp = near[c.index()] != 0;
        r.re_emit(tri, list, count, [&](MapTerrainVertex& v, const GridPoint& g) {
            int cover = 0;
            bool open = false;
            for (size_t cell : point_cells(g)) {
                if (covered[cell]) ++cover;
                if (r.open_meadow(cell)) open = true;
            }
            if (cover < 4 && open) {
                v.color.a = 0.0f;
            } else {
                const float base = clamp01(v.color.a);
                if (!rule.riverbed)
                    v.color.a = clamp01(base * (1.0f - 0.65f * smoothstep01((v.position.y - r.t.d0) / r.t.dr)));
                else if (hp)
                    v.color.a = clamp01(std::max(base, 0.96f) * (1.0f - smoothstep01((v.position.y - r.t.e0) / r.t.er)));
                else
                    v.color.a = base;
            }
            v.uv = {static_cast<float>(g.x) * 0.25f, 1.0f - static_cast<float>(g.z) * 0.25f};
        });
    }
}

}  // namespace

ShoreTriangles index_shore_triangles(const OxMap& map, const LayerIndexLists& lists,
                                     std::span<const uint8_t> shore_cells, const TerrainVertexGrid& grid) {
    // A cell's triangles in layer order, then list order: found once, counted, then placed by
    // offsets.
    struct Hit {
        uint32_t cell;
        const uint32_t* tri;
    };
    std::vector<Hit> hits;
    for (size_t l = 0; l < map.terrain_layers.size() && l < lists.size(); ++l) {
        if (map.terrain_layers[l].is_blend_layer) continue;
        for (size_t i = 0; i + 3 <= lists[l].size(); i += 3) {
            const Cell c = triangle_cell(grid.xz, &lists[l][i]);
            if (c.within(1, 253) && shore_cells[c.index()])
                hits.push_back({static_cast<uint32_t>(c.index()), &lists[l][i]});
        }
    }
    ShoreTriangles out;
    out.first.assign(kCells + 1, 0);
    for (const Hit& h : hits) out.first[h.cell + 1] += 3;
    for (size_t i = 0; i < kCells; ++i) out.first[i + 1] += out.first[i];
    out.indices.resize(out.first[kCells]);
    std::vector<uint32_t> fill(out.first.begin(), out.first.end() - 1);
    for (const Hit& h : hits) {
        std::copy(h.tri, h.tri + 3, out.indices.begin() + fill[h.cell]);
        fill[h.cell] += 3;
    }
    return out;
}

size_t varneth_blend_rebuild_room(const OxMap& map, const LayerIndexLists& lists, const ShoreTriangles& shore_triangles) {
    size_t most = shore_triangles.indices.size();
    for (size_t l = 0; l < map.terrain_layers.size() && l < lists.size(); ++l)
        if (map.terrain_layers[l].is_blend_layer) most += lists[l].size();
    return most;
}

void rebuild_varneth_blend_layers(OxMap& map, LayerIndexLists& lists, const ShoreTriangles& shore_triangles,
                                  std::span<const uint8_t> path_blend_cells, float wl, VarnethShorePrep& prep,
                                  TerrainVertexGrid& grid) {
    terrain_vertex_grid_extend(grid, map.terrain_vertices);
    Rebuild r{map, grid, prep, path_blend_cells, thresholds(wl)};
    // Room for every copy the pass can make.
    const size_t most = varneth_blend_rebuild_room(map, lists, shore_triangles);
    reserve_more(map.terrain_vertices, most);
    grid.xz.reserve(grid.xz.size() + most);
    grid.points.reserve(grid.points.size() + most);
    for (size_t l = 0; l < map.terrain_layers.size() && l < lists.size(); ++l) {
        if (!map.terrain_layers[l].is_blend_layer) continue;
        const std::string_view name = layer_name(map.terrain_layers[l]);
        const auto rule = std::find_if(kBlendRules.begin(), kBlendRules.end(),
                                       [&](const BlendRule& b) { return b.name == name; });
        if (rule == kBlendRules.end()) continue;
        if (rule->family == Family::Path)
            rebuild_path_blend_layer(r, *rule, lists[l], prep.path_weights, prep.refaded_triangle_count);
        else
            rebuild_shore_blend_layer(r, *rule, lists[l], shore_triangles, prep.refaded_triangle_count);
    }
}

}  // namespace zo
