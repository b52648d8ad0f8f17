// Starting-town bank repair: sinks a shallow pond rim, then blurs the heights and relaxes the baked
// light of steep or blocked bank points just above the water, away from citadel, bridges, gates
// and ramparts.
#include <algorithm>
#include <array>
#include <cmath>

#include "render_engine/assets/world_terrain/terrain_grid.h"
#include "render_engine/assets/world_terrain/terrain_prepare.h"

namespace zo {

using namespace terrain_grid;

namespace {

constexpr std::array<std::string_view, 4> kGuardedCodes{"Citadel", "Bridge", "Gate", "Rampart"};
constexpr int kKernel[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};

std::vector<uint8_t> guard_mask(const OxMap& map) {
    std::vector<uint8_t> guard(kCells, 0);
    for (const OxPlacedObject& o : map.placed_objects) {
        if (std::none_of(kGuardedCodes.begin(), kGuardedCodes.end(),
                         [&](std::string_view code) { return o.object_code.find(code) != std::string::npos; }))
            continue;
        const float x = o.pos.x;
        const float z = o.pos.z;
        const int64_t r0 = std::max<int64_t>(int64_t{floor_i(z)} - 3, 0);
        const int64_t r1 = std::min<int64_t>(int64_t{saturating_cast<int32_t>(std::ceil(z))} + 3, 255);
        const int64_t c0 = std::max<int64_t>(int64_t{floor_i(x)} - 3, 0);
        const int64_t c1 = std::min<int64_t>(int64_t{saturating_cast<int32_t>(std::ceil(x))} + 3, 255);
        for (int64_t row = r0; row <= r1; ++row)
            for (int64_t col = c0; col <= c1; ++col) {
                const float dx = static_cast<float>(col) - x;
                const float dz = static_cast<float>(row) - z;
                if (dx * dx + dz * dz <= 6.76f) guard[idx(static_cast<int32_t>(col), static_cast<int32_t>(row))] = 1;
            }
    }
    return guard;
}

}  // namespace

void repair_varneth_banks(OxMap& map) {
    TerrainVertexGrid grid;
    repair_varneth_banks(map, grid);
}

void repair_varneth_banks(OxMap& map, TerrainVertexGrid& grid) {
    if (map.heights.size() < kCells || map.attributes.size() < kCells) return;
    const float wl = map.water_level_y;
    std::vector<float>& h = map.heights;
    const std::vector<uint8_t>& attr = map.attributes;
    const bool has_tiles = map.base_tile_layers.size() >= kCells;
    const std::vector<uint8_t> guard = guard_mask(map);
    std::vector<uint8_t> bank(kCells, 0);
    bool any = false;

    // The pond: lowering a point is seen by the points after it.
    for (int32_t row = 126; row <= 136; ++row)
        for (int32_t col = 237; col <= 243; ++col) {
            const float v = h[idx(col, row)];
            if (!(v >= wl - 0.1f && v <= wl + 0.14f)) continue;
            int deep = 0;
            for (int32_t r = row - 2; r <= row + 2; ++r)
                for (int32_t c = col - 2; c <= col + 2; ++c)
                    if (h[idx(c, r)] < wl - 0.12f) ++deep;
            if (deep > 3) {
                h[idx(col, row)] = wl - 0.18f;
                bank[idx(col, row)] = 1;
                any = true;
            }
        }

    for (int32_t row = 2; row <= 253; ++row)
        for (int32_t col = 2; col <= 253; ++col) {
            if (guard[idx(col, row)]) continue;
            int k = 0;
            bool skip = false;
            for (size_t c : {idx(col - 1, row - 1), idx(col, row - 1), idx(col - 1, row), idx(col, row)}) {
                const uint8_t a = attr[c];
                if (a & 0x04) {
                    ++k;
                } else if (has_tiles) {
                    const uint8_t t = map.base_tile_layers[c];
                    if ((a & 0x01) || t == 2 || t == 3 || t == 4 || t == 6) skip = true;
                } else if (a & 0x01) {
                    skip = true;
                }
            }
            if (skip || k == 0) continue;
            float lo = std::numeric_limits<float>::infinity();
            float hi = -std::numeric_limits<float>::infinity();
            for (int32_t r = row - 2; r <= row + 2 && !skip; ++r)
                for (int32_t c = col - 2; c <= col + 2; ++c) {
                    if (attr[idx(c, r)] & 0x08) {
                        skip = true;
                        break;
                    }
                    lo = std::min(lo, h[idx(c, r)]);
                    hi = std::max(hi, h[idx(c, r)]);
                }
            if (skip) continue;
            if ((k >= 2 || hi - lo >= 0.45f) && lo < wl + 0.28f && hi > wl + 0.05f) {
                bank[idx(col, row)] = 1;
                any = true;
            }
        }
    if (!any) return;

    std::vector<float> blurred = h;
    std::vector<float> previous;
    for (int pass = 0; pass < 5; ++pass) {
        previous = blurred;
        for (int32_t row = 2; row <= 253; ++row)
            for (int32_t col = 2; col <= 253; ++col) {
                if (!bank[idx(col, row)]) continue;
                float sum = 0.0f;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc)
                        sum += static_cast<float>(kKernel[dr + 1][dc + 1]) * previous[idx(col + dc, row + dr)];
                blurred[idx(col, row)] = sum / 16.0f;
            }
    }
    h = std::move(blurred);

    std::vector<glm::vec3> colour(kCells, glm::vec3(0.5f));
    std::vector<uint8_t> seen(kCells, 0);
    terrain_vertex_grid_extend(grid, map.terrain_vertices);
    for (size_t p = 0; p < kCells; ++p) {
        const uint32_t first = grid.first_on[p];
        if (first == TerrainVertexGrid::kNoVertex) continue;
        colour[p] = glm::vec3(map.terrain_vertices[first].color);
        seen[p] = 1;
    }
    std::vector<glm::vec3> last;
    for (int pass = 0; pass < 3; ++pass) {
        last = colour;
        for (int32_t row = 2; row <= 253; ++row)
            for (int32_t col = 2; col <= 253; ++col) {
                if (!bank[idx(col, row)]) continue;
                glm::vec3 sum(0.0f);
                glm::vec3 top(-std::numeric_limits<float>::infinity());
                float w = 0.0f;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const size_t p = idx(col + dc, row + dr);
                        if (!seen[p]) continue;
                        const float k = static_cast<float>(kKernel[dr + 1][dc + 1]);
                        sum += k * last[p];
                        w += k;
                        top = glm::max(top, last[p]);
                    }
                if (w <= 0.0f) continue;
                const glm::vec3 mean = sum / w;
                for (int c = 0; c < 3; ++c) colour[idx(col, row)][c] = std::max(std::max(mean[c], 0.55f * top[c]), 0.38f);
            }
    }

    // Bank points lie in 2..253, so their 3 x 3 squares cover exactly the points of 1..254 with a
    // bank point beside them.
    std::vector<uint8_t> dilated(kCells, 0);
    for (int32_t row = 2; row <= 253; ++row)
        for (int32_t col = 2; col <= 253; ++col)
            if (bank[idx(col, row)])
                for (int dr = -1; dr <= 1; ++dr)
                    std::fill_n(dilated.begin() + static_cast<std::ptrdiff_t>(idx(col - 1, row + dr)), 3, uint8_t{1});

    for (size_t i = 0; i < grid.points.size(); ++i) {
        const uint32_t packed = grid.points[i];
        if (!on_grid_point(packed)) continue;
        const size_t p = grid_point_index(packed);
        if (!bank[p] && !dilated[p]) continue;
        const GridPoint g = unpack_grid_point(packed);
        MapTerrainVertex& v = map.terrain_vertices[i];
        if (bank[p]) {
            v.position.y = h[p];
            v.color.r = colour[p].r;
            v.color.g = colour[p].g;
            v.color.b = colour[p].b;
        }
        if (dilated[p] && g.x >= 1 && g.x <= 254 && g.z >= 1 && g.z <= 254) {
            const glm::vec3 n = grid_normal(h, g.x, g.z);
            v.normal = n;
            glm::vec3 t = glm::vec3(v.tangent) - glm::dot(glm::vec3(v.tangent), n) * n;
            const float len = glm::length(t);
            if (len > 0.0001f) t /= len;
            v.tangent = glm::vec4(t, v.tangent.w);
        }
    }
}

}  // namespace zo
