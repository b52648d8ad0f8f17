// Shore vertex-colour smoothing: the baked light of shore grid points is filtered four times with
// a 3 x 3 kernel, dark points lifted towards their neighbourhood and bright ones blended down.
#include <algorithm>
#include <cstring>

#include "render_engine/assets/world_terrain/terrain_grid.h"
#include "render_engine/assets/world_terrain/terrain_prepare.h"

namespace zo {

using namespace terrain_grid;

namespace {

// Four neighbouring grid points of a row at once. Each lane does the scalar filter's operations in
// the scalar filter's order, so the result is the same to the bit; a point left out adds +0,
// which changes no sum (the sums start at +0 and so are never -0).
using SmoothF4 = float __attribute__((vector_size(16)));
using SmoothI4 = int32_t __attribute__((vector_size(16)));

SmoothF4 smooth_load(const float* p) {
    SmoothF4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
SmoothI4 smooth_load(const int32_t* p) {
    SmoothI4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void smooth_store(float* p, SmoothF4 v) { std::memcpy(p, &v, sizeof v); }
SmoothF4 smooth_masked(SmoothF4 v, SmoothI4 keep) { return reinterpret_cast<SmoothF4>(reinterpret_cast<SmoothI4>(v) & keep); }
SmoothF4 smooth_splat(float v) { return SmoothF4{v, v, v, v}; }
// std::max(a, b) and std::min(a, b), NaN and equal values included.
SmoothF4 smooth_max(SmoothF4 a, SmoothF4 b) { return a < b ? b : a; }
SmoothF4 smooth_min(SmoothF4 a, SmoothF4 b) { return b < a ? b : a; }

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
            smooth_store(&lum[p], smooth_splat(0.299f) * smooth_load(&snap.r[p]) + smooth_splat(0.587f) * smooth_load(&snap.g[p]) +
                                smooth_splat(0.114f) * smooth_load(&snap.b[p]));
        for (int32_t row = 2; row <= 253; ++row)
            for (int32_t col = 2; col <= 250; col += 4) {  // 2..253 in 63 blocks of four
                const size_t i = idx(col, row);
                const SmoothI4 todo = smooth_load(&smooth[i]);
                if ((todo[0] | todo[1] | todo[2] | todo[3]) == 0) continue;
                SmoothF4 sr = smooth_splat(0.0f), sg = smooth_splat(0.0f), sb = smooth_splat(0.0f), w = smooth_splat(0.0f);
                SmoothF4 m = smooth_splat(-std::numeric_limits<float>::infinity());
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const size_t p = idx(col + dc, row + dr);
                        const SmoothI4 use = smooth_load(&usable[p]);
                        const SmoothF4 k = smooth_splat(kWeights[dr + 1][dc + 1]);
                        sr += smooth_masked(k * smooth_load(&snap.r[p]), use);
                        sg += smooth_masked(k * smooth_load(&snap.g[p]), use);
                        sb += smooth_masked(k * smooth_load(&snap.b[p]), use);
                        w += smooth_masked(k, use);
                        const SmoothF4 l = smooth_load(&lum[p]);
                        m = (use & (m < l)) ? l : m;
                    }
                const SmoothI4 done = todo & (w > smooth_splat(0.0f));
                const SmoothF4 ar = sr / w, ag = sg / w, ab = sb / w;
                const SmoothF4 cr = smooth_load(&snap.r[i]), cg = smooth_load(&snap.g[i]), cb = smooth_load(&snap.b[i]);
                const SmoothF4 la = smooth_splat(0.299f) * ar + smooth_splat(0.587f) * ag + smooth_splat(0.114f) * ab;
                const SmoothF4 lc = smooth_load(&lum[i]);
                const SmoothF4 target = smooth_max(smooth_min(m, smooth_splat(1.05f)) * smooth_splat(0.84f), la * smooth_splat(0.9f));
                const SmoothI4 lift = (lc > smooth_splat(0.0001f)) & (target > lc);
                const SmoothF4 s = smooth_min(target / lc, smooth_splat(3.2f));
                const SmoothF4 lr = lift ? cr * s : cr, lg = lift ? cg * s : cg, lb = lift ? cb * s : cb;
                const SmoothI4 brighter = la > lc;
                const SmoothF4 nr = brighter ? smooth_splat(0.78f) * ar + smooth_splat(0.22f) * lr : smooth_splat(0.42f) * ar + smooth_splat(0.58f) * cr;
                const SmoothF4 ng = brighter ? smooth_splat(0.78f) * ag + smooth_splat(0.22f) * lg : smooth_splat(0.42f) * ag + smooth_splat(0.58f) * cg;
                const SmoothF4 nb = brighter ? smooth_splat(0.78f) * ab + smooth_splat(0.22f) * lb : smooth_splat(0.42f) * ab + smooth_splat(0.58f) * cb;
                smooth_store(&grid.r[i], done ? nr : smooth_load(&grid.r[i]));
                smooth_store(&grid.g[i], done ? ng : smooth_load(&grid.g[i]));
                smooth_store(&grid.b[i], done ? nb : smooth_load(&grid.b[i]));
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
