// Contour grass: re-skins the starting town's river banks so the meadow runs down to the water
// along the height contours. The analysis finds the bank cells on the meadow side of the river; the
// repaint cuts their triangles, lays a silt base and faded overlay quads, and drops grass that
// would stand in the water.
#include <algorithm>
#include <array>
#include <span>

#include "render_engine/assets/world_terrain/terrain_grid.h"
#include "render_engine/assets/world_terrain/terrain_prepare.h"

namespace zo {

using namespace terrain_grid;

namespace {

enum Role : uint8_t { kNone, kSilt, kCliff, kWildflower, kMeadow, kOther };

struct Masks {
    std::vector<uint8_t> keep_out, silt, wildflower, meadow, cliff, other, wildflower_overlay, water, near2, near5,
        candidate, grown, base_t, fringe_u, repaint;
};

std::optional<size_t> find_terrain_layer(const OxMap& map, bool is_blend, std::string_view name) {
    for (size_t l = 0; l < map.terrain_layers.size(); ++l)
        if (map.terrain_layers[l].is_blend_layer == is_blend && layer_name(map.terrain_layers[l]) == name) return l;
    return std::nullopt;
}

bool last_row_or_col(size_t cell) { return cell >= 65280 || cell % kSide == 255; }

struct Contour {
    OxMap& map;
    float wl;
    std::vector<float> lo;  // lowest corner per cell (wl + 2 on the last row and column)
    std::vector<uint8_t> steep;
    Masks m;
    std::vector<glm::vec3> colour;

    float h(int32_t x, int32_t z) const { return map.heights[idx(x, z)]; }

    // Appends a quad over cell (col, row) with the corner weights of `weight`, unless all vanish.
    template <typename Weight>
    void push_blend_quad(int32_t col, int32_t row, Weight weight, std::vector<uint32_t>& list) {
        const std::array<std::pair<int32_t, int32_t>, 4> corners{
            std::pair{col, row}, {col + 1, row}, {col + 1, row + 1}, {col, row + 1}};
        std::array<float, 4> w{};
        bool any = false;
        for (int k = 0; k < 4; ++k) {
            w[k] = clamp01(weight(corners[k].first, corners[k].second));
            if (w[k] >= 0.004f) any = true;
        }
        if (!any) return;
        const auto b = static_cast<uint32_t>(map.terrain_vertices.size());
        for (int k = 0; k < 4; ++k) {
            const auto [x, z] = corners[k];
            MapTerrainVertex v;
            v.position = {static_cast<float>(x), h(x, z), static_cast<float>(z)};
            v.normal = grid_normal(map.heights, x, z);
            v.tangent = {1.0f, 0.0f, 0.0f, 1.0f};
            v.color = glm::vec4(colour[idx(x, z)], w[k]);
            v.uv = {0.25f * static_cast<float>(x), 1.0f - 0.25f * static_cast<float>(z)};
            map.terrain_vertices.push_back(v);
        }
        const float h00 = h(col, row), h10 = h(col + 1, row), h01 = h(col, row + 1), h11 = h(col + 1, row + 1);
        if (std::fabs(h10 - h01) + 0.015f < std::fabs(h00 - h11))
            list.insert(list.end(), {b, b + 3, b + 1, b + 1, b + 3, b + 2});
        else
            list.insert(list.end(), {b, b + 3, b + 2, b, b + 2, b + 1});
    }

    float meadow_blend_weight(int32_t x, int32_t z) const {
        const std::array<std::pair<int32_t, int32_t>, 4> raw{std::pair{x - 1, z - 1}, {x, z - 1}, {x - 1, z}, {x, z}};
        std::array<size_t, 4> cells{};
        for (int k = 0; k < 4; ++k)
            cells[k] = idx(clampi(raw[k].first, 0, 255), clampi(raw[k].second, 0, 255));
        for (size_t c : cells)
            if (m.meadow[c] && !m.keep_out[c] && !m.fringe_u[c]) return 1.0f;
        bool steep_near = false;
        for (int k = 0; k < 4; ++k) {
            const size_t c = cells[k];
            if (m.repaint[c] && raw[k].first < 255 && raw[k].second < 255 && (map.attributes[c] & 0x04) && steep[c])
                steep_near = true;
        }
        for (int k = 0; k < 4; ++k) {
            const size_t c = cells[k];
            const bool edge = raw[k].first >= 255 || raw[k].second >= 255;
            const bool open = (steep_near && m.other[c] && !m.repaint[c]) ||
                              ((map.attributes[c] & 0x04) && (edge || lo[c] < wl + 0.65f)) ||
                              (!m.keep_out[c] && (m.base_t[c] || m.water[c]));
            if (!open) return 0.0f;
        }
        return smoothstep01((h(x, z) - (wl + 0.02f)) / 0.42f);
    }
};

constexpr uint32_t kOutside = UINT32_MAX;

// The cell of each whole triangle of the list, kOutside for those not inside the grid.
std::vector<uint32_t> inside_cells(const TerrainVertexGrid& grid, const std::vector<uint32_t>& list) {
    std::vector<uint32_t> cells(list.size() / 3);
    for (size_t t = 0; t < cells.size(); ++t) {
        const Cell c = triangle_cell(grid.xz, &list[3 * t]);
        cells[t] = c.within(1, 254) ? static_cast<uint32_t>(c.index()) : kOutside;
    }
    return cells;
}

// Drops each whole triangle inside the grid whose cell `drop` names; a ragged tail goes too.
// `cells` are the list's inside_cells.
template <typename Drop>
void cut_triangles(std::vector<uint32_t>& list, std::span<const uint32_t> cells, Drop drop) {
    size_t out = 0;
    for (size_t t = 0; t < cells.size(); ++t) {
        if (cells[t] != kOutside && drop(cells[t])) continue;
        std::copy(list.begin() + static_cast<std::ptrdiff_t>(3 * t), list.begin() + static_cast<std::ptrdiff_t>(3 * t) + 3,
                  list.begin() + static_cast<std::ptrdiff_t>(out));
        out += 3;
    }
    list.resize(out);
}

}  // namespace

void apply_contour_grass(OxMap& map) {
    TerrainVertexGrid grid;
    apply_contour_grass(map, grid, nullptr);
}

bool apply_contour_grass(OxMap& map, TerrainVertexGrid& vgrid, LayerIndexLists* given) {
    if (!ascii_iequals(map.map_name, "varneth")) return false;
    if (map.heights.size() < kCells || map.attributes.size() < kCells) return false;
    if (map.water_vertices.empty() || map.terrain_layers.empty()) return false;
    const auto meadow_overlay = find_terrain_layer(map, true, "ValleyMeadowGrassBlend");
    if (!meadow_overlay) return false;
    const auto silt_layer = find_terrain_layer(map, false, "WetRiverbedSilt");
    if (!silt_layer) return false;
    const auto wildflower_overlay = find_terrain_layer(map, true, "WildflowerPastureBlend");

    const float wl = map.water_level_y;
    const auto& attr = map.attributes;
    const size_t layers = map.terrain_layers.size();
    std::vector<Role> role(layers, kNone);
    std::vector<uint8_t> bridge(layers, 0);
    std::vector<uint8_t> alpha_grid(layers, 0);
    for (size_t l = 0; l < layers; ++l) {
        const std::string_view n = layer_name(map.terrain_layers[l]);
        if (!map.terrain_layers[l].is_blend_layer) {
            if (n == "WetRiverbedSilt") role[l] = kSilt;
            else if (n == "MossySlateCliff" || n == "DarkGraniteCliff") role[l] = kCliff;
            else if (n == "WildflowerPasture") role[l] = kWildflower;
            else if (n == "ValleyMeadowGrass") role[l] = kMeadow;
            else role[l] = kOther;
            bridge[l] = n == "WeatheredBridgePlanks";
        } else {
            if (n != "WetRiverbedSiltBlend" && n != "MossySlateCliffBlend" && n != "DarkGraniteCliffBlend" &&
                n != "ValleyMeadowGrassBlend" && n != "WildflowerPastureBlend")
                role[l] = kOther;
            alpha_grid[l] = n != "WetRiverbedSiltBlend" && n != "ValleyMeadowGrassBlend" && n != "WildflowerPastureBlend";
        }
    }
    LayerIndexLists own;
    if (!given) own = terrain_layer_index_lists(map);
    LayerIndexLists& lists = given ? *given : own;
    terrain_vertex_grid_extend(vgrid, map.terrain_vertices);

    Contour k{map, wl, std::vector<float>(kCells), std::vector<uint8_t>(kCells), {}, {}};
    Masks& m = k.m;
    for (auto* mask : {&m.keep_out, &m.silt, &m.wildflower, &m.meadow, &m.cliff, &m.other, &m.wildflower_overlay,
                       &m.water, &m.near2, &m.near5, &m.candidate, &m.grown, &m.base_t, &m.fringe_u, &m.repaint})
        mask->assign(kCells, 0);
    std::vector<float> hi(kCells, 0.0f);
    for (size_t c = 0; c < kCells; ++c) {
        if (last_row_or_col(c)) {
            k.lo[c] = wl + 2.0f;
            continue;
        }
        const auto col = static_cast<int32_t>(c % kSide);
        const auto row = static_cast<int32_t>(c / kSide);
        k.lo[c] = cell_min_height(map.heights, col, row);
        hi[c] = cell_max_height(map.heights, col, row);
        k.steep[c] = hi[c] - k.lo[c] >= 0.35f;
    }
    const auto& lo = k.lo;
    const auto& steep = k.steep;

    // Keep-out by attributes: blocked ground stays unless it is low or steep bank.
    for (size_t c = 0; c < kCells; ++c) {
        const uint8_t a = attr[c];
        bool out;
        if (!(a & 0x04) || lo[c] >= wl + 0.65f) out = a & (0x01 | 0x08);
        else if (lo[c] >= wl + 0.45f) out = (a & 0x08) || ((a & 0x01) && !steep[c]);
        else out = a & 0x08;
        m.keep_out[c] = out;
    }

    // Each layer's triangle cells, found once: the lists stay as they are until each is cut.
    std::vector<std::vector<uint32_t>> cells(layers);
    for (size_t l = 0; l < layers; ++l) {
        cells[l] = inside_cells(vgrid, lists[l]);
        const bool is_wildflower_overlay = wildflower_overlay && *wildflower_overlay == l;
        if (role[l] == kNone && !is_wildflower_overlay) continue;
        for (const uint32_t cell : cells[l]) {
            if (cell == kOutside) continue;
            const size_t c = cell;
            switch (role[l]) {
                case kSilt: m.silt[c] = 1; break;
                case kWildflower: m.wildflower[c] = 1; break;
                case kMeadow: m.meadow[c] = 1; break;
                case kCliff: m.cliff[c] = 1; break;
                case kOther: {
                    m.other[c] = 1;
                    const bool low_bank = (attr[c] & 0x04) && !bridge[l] && lo[c] < wl + 0.65f &&
                                          (steep[c] || lo[c] < wl + 0.35f);
                    if (!low_bank) m.keep_out[c] = 1;
                    break;
                }
                case kNone: break;
            }
            if (is_wildflower_overlay) m.wildflower_overlay[c] = 1;
        }
    }
    for (size_t c = 0; c < kCells; ++c)
        if (!last_row_or_col(c) && m.wildflower_overlay[c] && !(attr[c] & 0x04) && lo[c] >= wl + 0.1f) m.keep_out[c] = 1;

    // Water region, breadth first from the water mesh; the queue grows as the flood needs.
    std::vector<uint32_t> queue;
    queue.reserve(4096);
    auto water_visit = [&](int32_t col, int32_t row) {
        const size_t c = idx(col, row);
        if (m.water[c] || !(lo[c] < wl + 0.04f)) return;
        m.water[c] = 1;
        queue.push_back(static_cast<uint32_t>(c));
    };
    for (const MapWaterVertex& v : map.water_vertices) {
        const int32_t cx = clampi(floor_i(v.position.x), 1, 253);
        const int32_t cz = clampi(floor_i(v.position.z), 1, 253);
        for (int32_t dz = -1; dz <= 1; ++dz)
            for (int32_t dx = -1; dx <= 1; ++dx) water_visit(clampi(cx + dx, 1, 253), clampi(cz + dz, 1, 253));
    }
    for (size_t head = 0; head < queue.size(); ++head) {
        const auto col = static_cast<int32_t>(queue[head] % kSide);
        const auto row = static_cast<int32_t>(queue[head] / kSide);
        for (auto [dc, dr] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            const int32_t c = col + dc, r = row + dr;
            if (c >= 1 && c <= 253 && r >= 1 && r <= 253) water_visit(c, r);
        }
    }
    for (uint32_t c : queue) {
        const auto col = static_cast<int32_t>(c % kSide);
        const auto row = static_cast<int32_t>(c / kSide);
        for (auto [mask, r] : {std::pair{&m.near2, 2}, {&m.near5, 5}})
            for (int32_t z = std::max(row - r, 0); z <= std::min(row + r, 255); ++z)
                std::fill(mask->begin() + static_cast<std::ptrdiff_t>(idx(std::max(col - r, 0), z)),
                          mask->begin() + static_cast<std::ptrdiff_t>(idx(std::min(col + r, 255), z)) + 1, uint8_t{1});
    }

    for (int32_t row = 1; row <= 253; ++row)
        for (int32_t col = 1; col <= 253; ++col) {
            const size_t c = idx(col, row);
            if (!m.near2[c] || m.keep_out[c] || m.meadow[c]) continue;
            const uint8_t a = attr[c];
            bool cand;
            if (m.silt[c]) cand = ((a & 0x04) || lo[c] < wl + 0.22f) && lo[c] < wl + 1.25f;
            else if (m.wildflower[c] || m.cliff[c]) cand = ((a & 0x04) && lo[c] < wl + 0.95f) || lo[c] < wl + 0.2f;
            else cand = (a & 0x04) && steep[c] && lo[c] < wl + 0.65f;
            m.candidate[c] = cand;
        }

    queue.clear();
    bool any = false;
    for (size_t c = 0; c < kCells; ++c) {
        if (!m.candidate[c]) continue;
        const auto col = static_cast<int32_t>(c % kSide);
        const auto row = static_cast<int32_t>(c / kSide);
        bool anchored = false;
        for (int32_t dr = -1; dr <= 1 && !anchored; ++dr)
            for (int32_t dc = -1; dc <= 1; ++dc) {
                const size_t n = idx(clampi(col + dc, 0, 255), clampi(row + dr, 0, 255));
                if ((m.meadow[n] || m.cliff[n]) && !m.keep_out[n]) {
                    anchored = true;
                    break;
                }
            }
        if (!anchored) continue;
        m.grown[c] = 1;
        queue.push_back(static_cast<uint32_t>(c));
        any = true;
    }
    if (!any) return false;
    for (size_t head = 0; head < queue.size(); ++head) {
        const auto col = static_cast<int32_t>(queue[head] % kSide);
        const auto row = static_cast<int32_t>(queue[head] / kSide);
        for (auto [dc, dr] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            const size_t n = idx(clampi(col + dc, 1, 253), clampi(row + dr, 1, 253));
            if (!m.candidate[n] || m.grown[n]) continue;
            m.grown[n] = 1;
            queue.push_back(static_cast<uint32_t>(n));
        }
    }

    for (size_t c = 0; c < kCells; ++c) {
        m.base_t[c] = m.grown[c] || ((m.meadow[c] || m.cliff[c]) && !m.keep_out[c]);
        const auto col = static_cast<int32_t>(c % kSide);
        const auto row = static_cast<int32_t>(c / kSide);
        m.fringe_u[c] = col >= 1 && col <= 253 && row >= 1 && row <= 253 && m.meadow[c] && !m.keep_out[c] &&
                        m.near5[c] && lo[c] < wl + 0.62f && hi[c] > wl - 0.35f;
        m.repaint[c] = m.grown[c] || m.fringe_u[c];
    }

    // The last bright enough vertex on a point gives its colour, almost always its last vertex;
    // only when one is too dark are all vertices looked at, from the end.
    k.colour.assign(kCells, glm::vec3(0.82f));
    bool settled = true;
    for (size_t p = 0; p < kCells && settled; ++p) {
        const uint32_t last = vgrid.last_on[p];
        if (last == TerrainVertexGrid::kNoVertex) continue;
        const glm::vec4& c = map.terrain_vertices[last].color;
        if (luminance(c) > 0.08f) k.colour[p] = glm::vec3(c);
        else settled = false;
    }
    if (!settled) {
        k.colour.assign(kCells, glm::vec3(0.82f));
        std::vector<uint8_t> coloured(kCells, 0);
        for (size_t i = vgrid.points.size(); i-- > 0;) {
            const uint32_t packed = vgrid.points[i];
            if (!on_grid_point(packed) || coloured[grid_point_index(packed)]) continue;
            const glm::vec4& c = map.terrain_vertices[i].color;
            if (!(luminance(c) > 0.08f)) continue;
            k.colour[grid_point_index(packed)] = glm::vec3(c);
            coloured[grid_point_index(packed)] = 1;
        }
    }

    // Repaint, with room for every quad it can add.
    const size_t repaint_cells = static_cast<size_t>(std::count(m.repaint.begin(), m.repaint.end(), 1));
    const size_t quads_per_cell = 2 + static_cast<size_t>(std::count(alpha_grid.begin(), alpha_grid.end(), 1));
    reserve_more(map.terrain_vertices, 4 * repaint_cells * quads_per_cell);
    for (size_t l = 0; l < layers; ++l)
        if (!map.terrain_layers[l].is_blend_layer) cut_triangles(lists[l], cells[l], [&](size_t c) { return m.repaint[c] != 0; });
    for (size_t c = 0; c < kCells; ++c)
        if (m.repaint[c])
            k.push_blend_quad(static_cast<int32_t>(c % kSide), static_cast<int32_t>(c / kSide),
                              [](int32_t, int32_t) { return 1.0f; }, lists[*silt_layer]);

    terrain_vertex_grid_extend(vgrid, map.terrain_vertices);
    std::vector<std::vector<float>> grids(layers);
    for (size_t l = 0; l < layers; ++l) {
        if (!alpha_grid[l]) continue;
        grids[l].assign(kCells, 0.0f);
        for (size_t i = 0; i + 3 <= lists[l].size(); i += 3)
            for (size_t j = 0; j < 3; ++j) {
                const uint32_t packed = vgrid.points[lists[l][i + j]];
                if (!on_grid_point(packed)) continue;
                float& a = grids[l][grid_point_index(packed)];
                a = std::max(a, clamp01(map.terrain_vertices[lists[l][i + j]].color.a));
            }
    }
    for (size_t l = 0; l < layers; ++l)
        if (map.terrain_layers[l].is_blend_layer)
            cut_triangles(lists[l], cells[l], [&](size_t c) { return m.repaint[c] && !m.keep_out[c]; });

    for (size_t c = 0; c < kCells; ++c) {
        if (!m.repaint[c]) continue;
        const auto col = static_cast<int32_t>(c % kSide);
        const auto row = static_cast<int32_t>(c / kSide);
        k.push_blend_quad(col, row, [&](int32_t x, int32_t z) { return k.meadow_blend_weight(x, z); },
                          lists[*meadow_overlay]);
        for (size_t l = 0; l < layers; ++l) {
            if (!alpha_grid[l]) continue;
            const std::vector<float>& grid = grids[l];
            k.push_blend_quad(col, row,
                              [&](int32_t x, int32_t z) {
                                  return smoothstep01((k.h(x, z) - (wl + 0.38f)) / 0.24f) * grid[idx(x, z)];
                              },
                              lists[l]);
        }
    }

    for (OxGrassBatch& batch : map.grass_batches)
        std::erase_if(batch.instances, [&](const OxGrassInstance& g) {
            const size_t c = idx(clampi(floor_i(g.pos_scale.x), 0, 255), clampi(floor_i(g.pos_scale.z), 0, 255));
            return m.repaint[c] && g.pos_scale.y < wl + 0.3f;
        });

    terrain_regroup_layers(map, lists);
    return true;
}

}  // namespace zo
