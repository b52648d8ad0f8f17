// Shore vertex-colour smoothing: the baked light of shore grid points is filtered four times with
// a 3 x 3 kernel, dark points lifted towards their neighbourhood and bright ones blended down.
#include <algorithm>

#include "render_engine/assets/world_terrain/terrain_grid.h"
#include "render_engine/assets/world_terrain/terrain_prepare.h"

namespace zo {

using namespace terrain_grid;

void smooth_shore_vertex_colors(OxMap& map, std::span<const uint8_t> near_water, float wl) {
    if (map.heights.size() < kCells || map.attributes.size() < kCells || near_water.size() < kCells) return;
    const auto& attr = map.attributes;
    std::vector<glm::vec3> grid(kCells, glm::vec3(0.85f));
    std::vector<uint8_t> seen(kCells, 0);
    for (const MapTerrainVertex& v : map.terrain_vertices) {
        const GridPoint g = grid_point(v.position);
        if (!g.on || !(luminance(v.color) > 0.02f) || seen[idx(g.x, g.z)]) continue;
        grid[idx(g.x, g.z)] = glm::vec3(v.color);
        seen[idx(g.x, g.z)] = 1;
    }

    std::vector<uint8_t> smooth(kCells, 0);
    bool any = false;
    for (int32_t row = 2; row <= 253; ++row)
        for (int32_t col = 2; col <= 253; ++col) {
            const size_t i = idx(col, row);
            if (in_town_core_rect(col, row) && !(near_water[i] == 1 && (attr[i] & 0x04))) continue;
            if (attr[i] & 0x08) continue;
            const float floor_h = near_water[i] == 1 ? wl - 0.95f : wl + 0.2f;
            if (!(map.heights[i] >= floor_h) || !seen[i]) continue;
            smooth[i] = 1;
            any = true;
        }
    if (!any) return;

    constexpr float kWeights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    auto lum3 = [](const glm::vec3& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; };
    // The points to smooth, and which points feed a neighbour's average.
    std::vector<uint32_t> points;
    std::vector<uint8_t> usable(kCells, 0);
    for (size_t p = 0; p < kCells; ++p) {
        usable[p] = seen[p] && !(attr[p] & 0x08);
        if (smooth[p]) points.push_back(static_cast<uint32_t>(p));
    }
    std::vector<glm::vec3> snapshot;
    std::vector<float> lum(kCells, 0.0f);  // of the snapshot, once per point rather than per neighbour
    for (int pass = 0; pass < 4; ++pass) {
        snapshot = grid;
        for (size_t p = 0; p < kCells; ++p)
            if (usable[p] || smooth[p]) lum[p] = lum3(snapshot[p]);
        for (const uint32_t i : points) {
            const auto col = static_cast<int32_t>(i % kSide);
            const auto row = static_cast<int32_t>(i / kSide);
            glm::vec3 sum(0.0f);
            float w = 0.0f;
            float m = -std::numeric_limits<float>::infinity();
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const size_t p = idx(col + dc, row + dr);
                    if (!usable[p]) continue;
                    sum += kWeights[dr + 1][dc + 1] * snapshot[p];
                    w += kWeights[dr + 1][dc + 1];
                    m = std::max(m, lum[p]);
                }
            if (!(w > 0.0f)) continue;
            const glm::vec3 avg = sum / w;
            glm::vec3 cur = snapshot[i];
            const float la = lum3(avg);
            const float lc = lum[i];
            if (la > lc) {
                const float target = std::max(std::min(m, 1.05f) * 0.84f, la * 0.9f);
                if (lc > 0.0001f && target > lc) cur *= std::min(target / lc, 3.2f);
                grid[i] = 0.78f * avg + 0.22f * cur;
            } else {
                grid[i] = 0.42f * avg + 0.58f * cur;
            }
        }
    }

    for (MapTerrainVertex& v : map.terrain_vertices) {
        const GridPoint g = grid_point(v.position);
        if (!g.on || !(luminance(v.color) > 0.02f) || !smooth[idx(g.x, g.z)]) continue;
        const glm::vec3& c = grid[idx(g.x, g.z)];
        v.color.r = c.r;
        v.color.g = c.g;
        v.color.b = c.b;
    }
}

}  // namespace zo
