// The preparation driver: per-map rules, the colour lift, the shore blend and the order of passes.
#include "render_engine/assets/world_terrain/terrain_prepare.h"

#include <algorithm>
#include <array>

#include "platform/lanes4.h"
#include "render_engine/assets/world_terrain/terrain_grid.h"
#include "render_engine/assets/world_terrain/terrain_triangle_check.h"
#include "render_engine/assets/world_terrain/terrain_upload.h"

namespace zo {

using namespace terrain_grid;

namespace {

constexpr std::string_view kMeadowOverlay = "ValleyMeadowGrassBlend";
constexpr std::string_view kSnowOverlay = "SnowfieldBlanketBlend";

constexpr std::array<uint8_t, 4> kIthmarCopy{6, 7, 8, 9};
constexpr std::array<uint8_t, 5> kStrongCopy{2, 5, 7, 8, 12};
constexpr std::array<uint8_t, 4> kSelvakCopy{2, 5, 6, 7};
constexpr std::array<uint8_t, 3> kArenaCopy{2, 5, 8};
constexpr std::array<uint8_t, 3> kBastionCopy{5, 7, 8};
constexpr std::array<uint8_t, 2> kWeightsGrass{0, 1};
constexpr std::array<uint8_t, 3> kWeightsSelvak{0, 1, 13};
constexpr std::array<uint8_t, 1> kWeightsOne{0};

bool contains(std::span<const uint8_t> set, uint8_t v) { return std::find(set.begin(), set.end(), v) != set.end(); }

}  // namespace

TerrainMapRules terrain_map_rules(std::string_view name) {
    TerrainMapRules r;
    auto blend = [&](std::string_view overlay, std::span<const uint8_t> copy, std::span<const uint8_t> weight) {
        r.shore_blend = true;
        r.overlay_name = overlay;
        r.copy_tiles = copy;
        r.weight_tiles = weight;
    };
    if (ascii_iequals(name, "varneth")) {
        r.lift = ColourLift::None;
        r.starting_town = true;
        blend(kMeadowOverlay, {}, {});
    } else if (ascii_iequals(name, "ithmar")) {
        r.lift = ColourLift::Strong;
        blend(kSnowOverlay, kIthmarCopy, kWeightsGrass);
    } else if (ascii_iequals(name, "tiraval") || ascii_iequals(name, "stronghold") ||
               ascii_iequals(name, "goblinestate")) {
        r.lift = ColourLift::Strong;
        blend(kMeadowOverlay, kStrongCopy, kWeightsGrass);
    } else if (ascii_iequals(name, "selvak")) {
        blend(kMeadowOverlay, kSelvakCopy, kWeightsSelvak);
    } else if (ascii_iequals(name, "arena")) {
        r.arena = true;
        blend(kMeadowOverlay, kArenaCopy, kWeightsOne);
    } else if (ascii_iequals(name, "bastiondefense")) {
        r.bastion_defense = true;
        blend(kMeadowOverlay, kBastionCopy, kWeightsOne);
    } else if (ascii_iequals(name, "aurvek")) {
        r.lift = ColourLift::None;
    }
    return r;
}

namespace {

void note_on_point(TerrainVertexGrid& grid, uint32_t packed, uint32_t vertex) {
    if (!on_grid_point(packed)) return;
    const size_t p = grid_point_index(packed);
    if (grid.first_on[p] == TerrainVertexGrid::kNoVertex) grid.first_on[p] = vertex;
    grid.last_on[p] = vertex;
}

// grid_point's column (or row) and nearness for four coordinates at once: the same rounding,
// saturation (NaN and the far negative side give 0, the far positive side 255) and clamp.
struct GridAxis4 {
    I32x4 cell;
    I32x4 near;  // all ones within 0.05
};
GridAxis4 grid_axis4(F32x4 v) {
    const F32x4 lo = {-0x1p31f, -0x1p31f, -0x1p31f, -0x1p31f}, hi = {0x1p31f, 0x1p31f, 0x1p31f, 0x1p31f};
    const I32x4 inside = (v > lo) & (v < hi);
    const I32x4 t = __builtin_convertvector(inside ? v : F32x4{}, I32x4);
    const F32x4 rest = v - __builtin_convertvector(t, F32x4);
    const F32x4 half = {0.5f, 0.5f, 0.5f, 0.5f};
    // A true comparison is -1.
    I32x4 r = t - (rest >= half) + (rest <= -half);
    const I32x4 zero = {0, 0, 0, 0}, top = {255, 255, 255, 255};
    r = inside ? r : (v >= hi ? top : zero);
    r = r < zero ? zero : r;
    r = r > top ? top : r;
    const F32x4 off = v - __builtin_convertvector(r, F32x4);
    const I32x4 abs_bits = reinterpret_cast<I32x4>(off) & I32x4{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    const F32x4 limit = {0.05f, 0.05f, 0.05f, 0.05f};
    return {r, reinterpret_cast<F32x4>(abs_bits) < limit};
}

}  // namespace

void terrain_vertex_grid_extend(TerrainVertexGrid& grid, std::span<const MapTerrainVertex> vertices) {
    const size_t from = grid.points.size();
    if (grid.first_on.empty()) {
        grid.first_on.assign(kCells, TerrainVertexGrid::kNoVertex);
        grid.last_on.assign(kCells, TerrainVertexGrid::kNoVertex);
    }
    if (from >= vertices.size()) return;
    grid.xz.resize(vertices.size());
    grid.points.resize(vertices.size());
    size_t i = from;
    for (; i + 4 <= vertices.size(); i += 4) {
        F32x4 x, z;
        for (int k = 0; k < 4; ++k) {
            x[k] = vertices[i + k].position.x;
            z[k] = vertices[i + k].position.z;
        }
        const GridAxis4 col = grid_axis4(x), row = grid_axis4(z);
        constexpr auto on = static_cast<int32_t>(TerrainVertexGrid::kOnGridPoint);
        const I32x4 packed = (row.cell << 8 | col.cell) | (col.near & row.near & I32x4{on, on, on, on});
        for (int k = 0; k < 4; ++k) {
            grid.xz[i + k] = {x[k], z[k]};
            grid.points[i + k] = static_cast<uint32_t>(packed[k]);
            note_on_point(grid, grid.points[i + k], static_cast<uint32_t>(i + k));
        }
    }
    for (; i < vertices.size(); ++i) {
        const glm::vec3& p = vertices[i].position;
        grid.xz[i] = {p.x, p.z};
        grid.points[i] = pack_grid_point(p);
        note_on_point(grid, grid.points[i], static_cast<uint32_t>(i));
    }
}

void terrain_vertex_grid_copy(TerrainVertexGrid& grid, uint32_t source) {
    const auto vertex = static_cast<uint32_t>(grid.points.size());
    const glm::vec2 xz = grid.xz[source];
    const uint32_t packed = grid.points[source];
    grid.xz.push_back(xz);
    grid.points.push_back(packed);
    note_on_point(grid, packed, vertex);
}

LayerIndexLists terrain_layer_index_lists(const OxMap& map) {
    const size_t n = map.terrain_indices.size();
    const size_t vertex_count = map.terrain_vertices.size();
    LayerIndexLists lists(map.terrain_layers.size());
    for (size_t l = 0; l < map.terrain_layers.size(); ++l) {
        const size_t s = std::min<size_t>(map.terrain_layers[l].first_index, n);
        const size_t e = std::min<size_t>(s + map.terrain_layers[l].index_count, n);
        lists[l].reserve(e - s);
        for (size_t i = s; i + 3 <= e; i += 3) {
            const uint32_t* t = &map.terrain_indices[i];
            if (t[0] < vertex_count && t[1] < vertex_count && t[2] < vertex_count) lists[l].insert(lists[l].end(), t, t + 3);
        }
    }
    return lists;
}

void terrain_regroup_layers(OxMap& map, const LayerIndexLists& lists) {
    size_t total = 0;
    for (const auto& l : lists) total += l.size();
    map.terrain_indices.clear();
    map.terrain_indices.reserve(total + kSkirtIndices);  // the upload adds the skirt's in this room
    for (size_t l = 0; l < map.terrain_layers.size() && l < lists.size(); ++l) {
        map.terrain_layers[l].first_index = static_cast<uint32_t>(map.terrain_indices.size());
        map.terrain_layers[l].index_count = static_cast<uint32_t>(lists[l].size());
        map.terrain_indices.insert(map.terrain_indices.end(), lists[l].begin(), lists[l].end());
    }
}

void terrain_colour_lift(OxMap& map, ColourLift lift) {
    if (lift == ColourLift::None) return;
    const bool strong = lift == ColourLift::Strong;
    const float min_normal_y = strong ? 0.35f : 0.55f;
    const float min_y = strong ? -0.45f : -0.25f;
    const float below = strong ? 0.68f : 0.44f;
    const float gain = strong ? 0.25f : 0.35f;
    const float dark = strong ? 0.04f : 0.03f;
    const float cap = strong ? 1.15f : 1.1f;
    for (MapTerrainVertex& v : map.terrain_vertices) {
        if (!(v.normal.y >= min_normal_y) || !(v.position.y > min_y)) continue;
        if (!strong && !(std::fabs(v.tangent.w) < 1.25f)) continue;
        const float l = luminance(v.color);
        if (!(l < below)) continue;
        const float t = below + gain * l;
        if (l > dark) {
            const float k = t / l;
            for (int c = 0; c < 3; ++c) v.color[c] = std::min(v.color[c] * k, cap);
        } else {
            v.color.r = v.color.g = v.color.b = t;
        }
    }
}

float shore_blend_weight(const OxMap& map, const TerrainMapRules& rules, int32_t x, int32_t z) {
    if (map.base_tile_layers.size() < kCells) return 0.0f;
    int matching = 0;
    for (auto [dx, dz] : {std::pair{-1, -1}, {0, -1}, {-1, 0}, {0, 0}})
        if (contains(rules.weight_tiles, map.base_tile_layers[idx(clampi(x + dx, 0, 255), clampi(z + dz, 0, 255))]))
            ++matching;
    constexpr float kWeights[5] = {0.0f, 0.72f, 0.92f, 1.0f, 1.0f};
    return kWeights[matching];
}

namespace {

struct RecordedTriangle {
    uint32_t cell;
    uint32_t v[3];
};

// The layer lists one pass hands to the next, so that the index buffer is cut into lists and
// written back once rather than once per pass.
struct HandedLists {
    LayerIndexLists lists;
    bool made = false;
    bool ahead = false;  // the lists hold changes the index buffer does not have yet
};

// Shore blend: copies of selected ground triangles into the overlay layer, and on the starting
// town its shore preparation and meadow grass. Leaves its layer lists in `out`.
void shore_blend(OxMap& map, const TerrainMapRules& rules, TerrainVertexGrid& grid, HandedLists& out) {
    if (map.base_tile_layers.size() < kCells || map.heights.size() < kCells || map.terrain_layers.empty()) return;
    size_t overlay = map.terrain_layers.size();
    for (size_t l = 0; l < map.terrain_layers.size(); ++l)
        if (map.terrain_layers[l].is_blend_layer && layer_name(map.terrain_layers[l]) == rules.overlay_name) {
            overlay = l;
            break;
        }
    if (overlay == map.terrain_layers.size()) return;

    const float wl = map.water_level_y;
    out.lists = terrain_layer_index_lists(map);
    out.made = true;
    LayerIndexLists& lists = out.lists;
    terrain_vertex_grid_extend(grid, map.terrain_vertices);
    std::vector<uint8_t> covered(kCells, 0);
    for (size_t i = 0; i + 3 <= lists[overlay].size(); i += 3) {
        const Cell c = triangle_cell(grid.xz, &lists[overlay][i]);
        if (c.within(0, 255)) covered[c.index()] = 1;
    }

    const bool has_attributes = map.attributes.size() >= kCells;
    VarnethShorePrep prep;
    if (rules.starting_town && has_attributes) prep = prepare_varneth_shore(map, lists, wl, grid);

    size_t copied = 0;
    if (!rules.starting_town) {
        std::vector<RecordedTriangle> table;
        for (size_t l = 0; l < map.terrain_layers.size(); ++l) {
            if (map.terrain_layers[l].is_blend_layer) continue;
            const auto& list = lists[l];
            for (size_t i = 0; i + 3 <= list.size(); i += 3) {
                const Cell c = triangle_cell(grid.xz, &list[i]);
                if (!c.within(1, 253)) continue;
                uint8_t a = 0;
                if (has_attributes)
                    a = map.attributes[idx(c.col, c.row)] | map.attributes[idx(c.col + 1, c.row)] |
                        map.attributes[idx(c.col, c.row + 1)] | map.attributes[idx(c.col + 1, c.row + 1)];
                const uint8_t t = map.base_tile_layers[c.index()];
                if (!contains(rules.copy_tiles, t) || (a & 0x08) || covered[c.index()]) continue;
                if (rules.arena && (t == 3 || t == 4) && (a & 0x01)) continue;
                table.push_back({static_cast<uint32_t>(c.index()), {list[i], list[i + 1], list[i + 2]}});
            }
        }
        // Ascending cell order whatever order the layers recorded them in; a cell keeps its own order.
        std::stable_sort(table.begin(), table.end(),
                         [](const RecordedTriangle& a, const RecordedTriangle& b) { return a.cell < b.cell; });
        std::vector<uint32_t>& out = lists[overlay];
        reserve_more(map.terrain_vertices, 3 * table.size());
        out.reserve(out.size() + 3 * table.size());
        size_t i = 0;
        while (i < table.size()) {
            size_t e = i;
            while (e < table.size() && table[e].cell == table[i].cell) ++e;
            const int32_t col = static_cast<int32_t>(table[i].cell % kSide);
            const int32_t row = static_cast<int32_t>(table[i].cell / kSide);
            const uint8_t t = map.base_tile_layers[table[i].cell];
            bool keep = true;
            if (rules.bastion_defense && t == 3) {
                const float lo = cell_min_height(map.heights, col, row);
                const float hi = cell_max_height(map.heights, col, row);
                if (lo > wl + 2.85f || hi - lo < 0.14f) keep = false;
            }
            const float sum = shore_blend_weight(map, rules, col, row) + shore_blend_weight(map, rules, col + 1, row) +
                              shore_blend_weight(map, rules, col + 1, row + 1) +
                              shore_blend_weight(map, rules, col, row + 1);
            if (sum < 0.05f) keep = false;
            for (; keep && i < e; ++i) {
                for (uint32_t src : table[i].v) {
                    MapTerrainVertex v = map.terrain_vertices[src];
                    const GridPoint g = unpack_grid_point(grid.points[src]);
                    v.color.a = clamp01(v.color.a) * shore_blend_weight(map, rules, g.x, g.z);
                    v.uv = {0.25f * static_cast<float>(g.x), 1.0f - 0.25f * static_cast<float>(g.z)};
                    out.push_back(static_cast<uint32_t>(map.terrain_vertices.size()));
                    map.terrain_vertices.push_back(v);
                }
                ++copied;
            }
            i = e;
        }
    }

    out.ahead = copied != 0 || prep.refaded_triangle_count != 0;

    if (rules.starting_town && !prep.tile_classes.empty() && map.heights.size() >= kCells && !map.grass_batches.empty())
        fill_varneth_meadow_grass(map, prep.tile_classes, prep.path_weights, wl);
}

}  // namespace

void terrain_prepare_map(OxMap& map) {
    terrain_drop_bad_triangles(map);
    const TerrainMapRules rules = terrain_map_rules(map.map_name);
    terrain_colour_lift(map, rules.lift);
    // Shared by the passes; built by the first one that needs it.
    TerrainVertexGrid grid;
    if (rules.starting_town && map.heights.size() >= kCells && map.attributes.size() >= kCells)
        repair_varneth_banks(map, grid);
    HandedLists lists;
    if (rules.shore_blend) shore_blend(map, rules, grid, lists);
    const bool written = apply_contour_grass(map, grid, lists.made ? &lists.lists : nullptr);
    if (lists.ahead && !written) terrain_regroup_layers(map, lists.lists);
}

}  // namespace zo
