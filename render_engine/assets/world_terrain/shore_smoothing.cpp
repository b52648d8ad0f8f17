// Shore vertex-colour smoothing: the baked light of shore grid points is filtered four times with
// a 3 x 3 kernel, dark points lifted towards their neighbourhood and bright ones blended down.
#include <algorithm>
#include <cstring>

#include "platform/lanes4.h"
#include "render_engine/assets/world_terrain/terrain_grid.h"
#include "render_engine/assets/world_terrain/terrain_prepare.h"

namespace zo {

using namespace terrain_grid;

namespace {

// The filter runs four neighbouring grid points of a row at once. Each lane does the scalar filter's
// operations in the scalar filter's order, so the result is the same to the bit; a point left out
// adds +0, which changes no sum (the sums start at +0 and so are never -0).
struct ColourPlanes {
    std::vector<float> r, g, b;
};

}  // namespace

void smooth_shore_vertex_colors(OxMap& map, std::span<const uint8_t> near_water, float wl) {
    TerrainVertexGrid grid;
    smooth_shore_vertex_colors(map, near_water, wl, grid);
}

void smooth_shore_vertex_colors(OxMap& map, std::span<const uint8_t> near_water, float wl, TerrainVertexGrid& vgrid,
                                size_t room) {
    if (map.heights.size() < kCells || map.attributes.size() < kCells || near_water.size() < kCells) return;
    const auto& attr = map.attributes;
    terrain_vertex_grid_extend(vgrid, map.terrain_vertices);
    ColourPlanes grid{std::vector<float>(kCells, 0.85f), std::vector<float>(kCells, 0.85f),
                      std::vector<float>(kCells, 0.85f)};
    std::vector<uint8_t> seen(kCells, 0);
    auto take = [&](size_t p, const glm::vec4& c) {
        grid.r[p] = c.r;
        grid.g[p] = c.g;
        grid.b[p] = c.b;
        seen[p] = 1;
    };
    // Each point takes its first vertex bright enough, almost always its first vertex; only when
    // one is too dark are all vertices looked at.
    bool settled = true;
    for (size_t p = 0; p < kCells && settled; ++p) {
        const uint32_t first = vgrid.first_on[p];
        if (first == TerrainVertexGrid::kNoVertex) continue;
        const glm::vec4& c = map.terrain_vertices[first].color;
        if (luminance(c) > 0.02f) take(p, c);
        else settled = false;
    }
    if (!settled) {
        std::fill(seen.begin(), seen.end(), uint8_t{0});
        for (size_t k = 0; k < vgrid.points.size(); ++k) {
            const uint32_t packed = vgrid.points[k];
            if (!on_grid_point(packed) || seen[grid_point_index(packed)]) continue;
            const glm::vec4& c = map.terrain_vertices[k].color;
            if (luminance(c) > 0.02f) take(grid_point_index(packed), c);
        }
    }

    // Lane masks: all ones for a point that is smoothed, or that feeds its neighbours' averages.
    std::vector<int32_t> smooth(kCells, 0);
    bool any = false;
    for (int32_t row = 2; row <= 253; ++row)
        for (int32_t col = 2; col <= 253; ++col) {
            const size_t i = idx(col, row);
            if (in_town_core_rect(col, row) && !(near_water[i] == 1 && (attr[i] & 0x04))) continue;
            if (attr[i] & 0x08) continue;
            const float floor_h = near_water[i] == 1 ? wl - 0.95f : wl + 0.2f;
            if (!(map.heights[i] >= floor_h) || !seen[i]) continue;
            smooth[i] = -1;
            any = true;
        }
    if (!any) {
        reserve_more(map.terrain_vertices, room);
        return;
    }

    constexpr float kWeights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    std::vector<int32_t> usable(kCells, 0);
    for (size_t p = 0; p < kCells; ++p) usable[p] = seen[p] && !(attr[p] & 0x08) ? -1 : 0;
    ColourPlanes snap{std::vector<float>(kCells), std::vector<float>(kCells), std::vector<float>(kCells)};
    std::vector<float> lum(kCells, 0.0f);  // of the snapshot, once per point rather than per neighbour
    for (int pass = 0; pass < 4; ++pass) {
        snap.r = grid.r;
        snap.g = grid.g;
        snap.b = grid.b;
        for (size_t p = 0; p < kCells; p += 4)
            lanes_store(&lum[p], lanes_splat(0.299f) * lanes_load(&snap.r[p]) + lanes_splat(0.587f) * lanes_load(&snap.g[p]) +
                                lanes_splat(0.114f) * lanes_load(&snap.b[p]));
        for (int32_t row = 2; row <= 253; ++row)
            for (int32_t col = 2; col <= 250; col += 4) {  // 2..253 in 63 blocks of four
                const size_t i = idx(col, row);
                const I32x4 todo = lanes_load(&smooth[i]);
                if ((todo[0] | todo[1] | todo[2] | todo[3]) == 0) continue;
                F32x4 sr = lanes_splat(0.0f), sg = lanes_splat(0.0f), sb = lanes_splat(0.0f), w = lanes_splat(0.0f);
                F32x4 m = lanes_splat(-std::numeric_limits<float>::infinity());
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const size_t p = idx(col + dc, row + dr);
                        const I32x4 use = lanes_load(&usable[p]);
                        const F32x4 k = lanes_splat(kWeights[dr + 1][dc + 1]);
                        sr += lanes_masked(k * lanes_load(&snap.r[p]), use);
                        sg += lanes_masked(k * lanes_load(&snap.g[p]), use);
                        sb += lanes_masked(k * lanes_load(&snap.b[p]), use);
                        w += lanes_masked(k, use);
                        const F32x4 l = lanes_load(&lum[p]);
                        m = (use & (m < l)) ? l : m;
                    }
                const I32x4 done = todo & (w > lanes_splat(0.0f));
                const F32x4 ar = sr / w, ag = sg / w, ab = sb / w;
                const F32x4 cr = lanes_load(&snap.r[i]), cg = lanes_load(&snap.g[i]), cb = lanes_load(&snap.b[i]);
                const F32x4 la = lanes_splat(0.299f) * ar + lanes_splat(0.587f) * ag + lanes_splat(0.114f) * ab;
                const F32x4 lc = lanes_load(&lum[i]);
                const F32x4 target = lanes_max(lanes_min(m, lanes_splat(1.05f)) * lanes_splat(0.84f), la * lanes_splat(0.9f));
                const I32x4 lift = (lc > lanes_splat(0.0001f)) & (target > lc);
                const F32x4 s = lanes_min(target / lc, lanes_splat(3.2f));
                const F32x4 lr = lift ? cr * s : cr, lg = lift ? cg * s : cg, lb = lift ? cb * s : cb;
                const I32x4 brighter = la > lc;
                const F32x4 nr = brighter ? lanes_splat(0.78f) * ar + lanes_splat(0.22f) * lr : lanes_splat(0.42f) * ar + lanes_splat(0.58f) * cr;
                const F32x4 ng = brighter ? lanes_splat(0.78f) * ag + lanes_splat(0.22f) * lg : lanes_splat(0.42f) * ag + lanes_splat(0.58f) * cg;
                const F32x4 nb = brighter ? lanes_splat(0.78f) * ab + lanes_splat(0.22f) * lb : lanes_splat(0.42f) * ab + lanes_splat(0.58f) * cb;
                lanes_store(&grid.r[i], done ? nr : lanes_load(&grid.r[i]));
                lanes_store(&grid.g[i], done ? ng : lanes_load(&grid.g[i]));
                lanes_store(&grid.b[i], done ? nb : lanes_load(&grid.b[i]));
            }
    }

    reserve_more_editing(map.terrain_vertices, room, [&](MapTerrainVertex& v, size_t k) {
        const uint32_t packed = vgrid.points[k];
        if (!on_grid_point(packed) || !smooth[grid_point_index(packed)]) return;
        if (!(luminance(v.color) > 0.02f)) return;
        const size_t p = grid_point_index(packed);
        v.color.r = grid.r[p];
        v.color.g = grid.g[p];
        v.color.b = grid.b[p];
    });
}

}  // namespace zo
