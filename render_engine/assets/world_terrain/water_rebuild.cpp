// The starting map's water surface, rebuilt from its height grid: the map's own water mesh there
// does not follow the repaired banks.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "render_engine/assets/world_terrain/terrain_upload.h"

namespace zo {

namespace {

constexpr size_t kWaterGridSide = 256;
constexpr size_t kCellSide = 255;         // cells 0..254
constexpr size_t kSamples = 513;          // half-tile samples 0..512 each way
constexpr float kMissingCorner = 1.65f;
constexpr float kSeedRise = 0.12f;        // a seed cell may lie this far above the water
constexpr float kSpreadRise = 0.06f;      // the flood spreads to cells this far above
constexpr uint32_t kZoneGrowth = 2;
constexpr float kFarFromShore = 24.0f;
constexpr float kSide05 = 0.5f;
constexpr float kDiag05 = 0.70710677f;
constexpr float kMeshRise = 0.85f;        // a half-tile cell whose lowest bed is above this is dry
constexpr float kRetainedRise = 0.3f;     // map triangles kept: raised pools and streams ...
constexpr float kRetainedWestOf = 115.0f; // ... west of the town
constexpr float kRimTuck = 0.03f;
constexpr uint32_t kNoVertex = std::numeric_limits<uint32_t>::max();

float clamp_coord(float v, float hi) { return v >= 0.0f ? std::min(v, hi) : 0.0f; }  // NaN gives 0

uint32_t cell_coord(float v) {
    const float c = std::floor(v);
    if (!(c >= 0.0f)) return 0;
    return c >= 254.0f ? 254u : static_cast<uint32_t>(c);
}

// Bilinear height at (x, z), both already within 0..254.999.
float water_height_bilinear(const std::vector<float>& h, float x, float z) {
    const auto c = static_cast<size_t>(x), r = static_cast<size_t>(z);
    const float fx = x - static_cast<float>(c), fz = z - static_cast<float>(r);
    const float top = h[r * kWaterGridSide + c] * (1.0f - fx) + h[r * kWaterGridSide + c + 1] * fx;
    const float bottom = h[(r + 1) * kWaterGridSide + c] * (1.0f - fx) + h[(r + 1) * kWaterGridSide + c + 1] * fx;
    return top * (1.0f - fz) + bottom * fz;
}

MapWaterVertex water_vertex(glm::vec3 pos, float bed, float depth, glm::vec2 uv0, float shore) {
    MapWaterVertex v;
    v.position = pos;
    v.normal = {0.0f, 1.0f, 0.0f};
    v.color = {std::clamp(depth * 0.5f + 0.25f, 0.0f, 1.0f), 1.0f, 1.0f, 1.0f};
    v.uv0 = uv0;
    v.uv1 = {bed, shore};
    return v;
}

}  // namespace

WaterLists rebuild_starting_water(const OxMap& map) {
    WaterLists out;
    if (!is_starting_map(map.map_name) || map.water_vertices.empty() || map.heights.size() < kOxMapCells) return out;
    const float w = map.water_level_y;
    const std::vector<float>& h = map.heights;

    // Cell heights: the highest corner.
    std::vector<float> cell_h(kCellSide * kCellSide);
    for (size_t r = 0; r < kCellSide; ++r)
        for (size_t c = 0; c < kCellSide; ++c) {
            const size_t i = r * kWaterGridSide + c;
            const auto at = [&](size_t k) { return k < h.size() ? h[k] : kMissingCorner; };
            cell_h[r * kCellSide + c] = std::max({at(i), at(i + 1), at(i + kWaterGridSide), at(i + kWaterGridSide + 1)});
        }

    // 1-2. Seeds from the map's water, then the flood over the eight neighbours.
    std::vector<uint8_t> flooded(kCellSide * kCellSide, 0);
    std::vector<std::pair<uint32_t, uint32_t>> queue;
    queue.reserve(4096);
    for (const MapWaterVertex& v : map.water_vertices) {
        const uint32_t c = cell_coord(v.position.x), r = cell_coord(v.position.z);
        const uint32_t cm = c == 0 ? 0 : c - 1, rm = r == 0 ? 0 : r - 1;
        for (const auto [cc, rr] : {std::pair{cm, rm}, std::pair{c, rm}, std::pair{cm, r}, std::pair{c, r}}) {
            const size_t i = rr * kCellSide + cc;
            if (!flooded[i] && cell_h[i] <= w + kSeedRise) {
                flooded[i] = 1;
                queue.emplace_back(cc, rr);
            }
        }
    }
    for (size_t head = 0; head < queue.size(); ++head) {
        const auto [c, r] = queue[head];
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                if (dr == 0 && dc == 0) continue;
                const int64_t nc = int64_t{c} + dc, nr = int64_t{r} + dr;
                if (nc < 0 || nr < 0 || nc >= int64_t{kCellSide} || nr >= int64_t{kCellSide}) continue;
                const size_t i = static_cast<size_t>(nr) * kCellSide + static_cast<size_t>(nc);
                if (!flooded[i] && cell_h[i] <= w + kSpreadRise) {
                    flooded[i] = 1;
                    queue.emplace_back(static_cast<uint32_t>(nc), static_cast<uint32_t>(nr));
                }
            }
    }

    // 3. The zone: flooded cells grown by two.
    std::vector<uint8_t> zone(kCellSide * kCellSide, 0);
    for (const auto [c, r] : queue) {
        const size_t c0 = c < kZoneGrowth ? 0 : c - kZoneGrowth, c1 = std::min<size_t>(c + kZoneGrowth, kCellSide - 1);
        const size_t r0 = r < kZoneGrowth ? 0 : r - kZoneGrowth, r1 = std::min<size_t>(r + kZoneGrowth, kCellSide - 1);
        for (size_t rr = r0; rr <= r1; ++rr) std::fill_n(&zone[rr * kCellSide + c0], c1 - c0 + 1, uint8_t{1});
    }

    // 4. Bed heights at the half-tile samples.
    std::vector<float> bed(kSamples * kSamples);
    for (size_t i = 0; i < kSamples; ++i) {
        const float z = std::min(static_cast<float>(i) * 0.5f, 254.999f);
        for (size_t j = 0; j < kSamples; ++j)
            bed[i * kSamples + j] = water_height_bilinear(h, std::min(static_cast<float>(j) * 0.5f, 254.999f), z);
    }

    // 5. Shore distance: exact next to the shore, then two chamfer sweeps.
    std::vector<float> dist(kSamples * kSamples);
    for (size_t k = 0; k < dist.size(); ++k) dist[k] = w <= bed[k] ? 0.0f : kFarFromShore;
    constexpr int kOffsets[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (size_t i = 0; i < kSamples; ++i)
        for (size_t j = 0; j < kSamples; ++j) {
            const size_t s = i * kSamples + j;
            if (!(bed[s] < w)) continue;
            float d = dist[s];
            for (int k = 0; k < 8; ++k) {
                const int64_t ni = int64_t(i) + kOffsets[k][0], nj = int64_t(j) + kOffsets[k][1];
                if (ni < 0 || nj < 0 || ni >= int64_t{kSamples} || nj >= int64_t{kSamples}) continue;
                const float bn = bed[static_cast<size_t>(ni) * kSamples + static_cast<size_t>(nj)];
                if (!(w <= bn)) continue;
                const float t = std::clamp((w - bed[s]) / std::max(bn - bed[s], 0.0001f), 0.0f, 1.0f);
                d = std::min(d, t * (k < 4 ? kSide05 : kDiag05));
            }
            dist[s] = d;
        }
    for (size_t i = 0; i < kSamples; ++i)
        for (size_t j = 0; j < kSamples; ++j) {
            float& d = dist[i * kSamples + j];
            if (j > 0) d = std::min(d, dist[i * kSamples + j - 1] + kSide05);
            if (i > 0) {
                const float* up = &dist[(i - 1) * kSamples];
                d = std::min(d, up[j] + kSide05);
                if (j > 0) d = std::min(d, up[j - 1] + kDiag05);
                if (j + 1 < kSamples) d = std::min(d, up[j + 1] + kDiag05);
            }
        }
    for (size_t i = kSamples; i-- > 0;)
        for (size_t j = kSamples; j-- > 0;) {
            float& d = dist[i * kSamples + j];
            if (j + 1 < kSamples) d = std::min(d, dist[i * kSamples + j + 1] + kSide05);
            if (i + 1 < kSamples) {
                const float* down = &dist[(i + 1) * kSamples];
                d = std::min(d, down[j] + kSide05);
                if (j + 1 < kSamples) d = std::min(d, down[j + 1] + kDiag05);
                if (j > 0) d = std::min(d, down[j - 1] + kDiag05);
            }
        }

    // 6. The half-tile grid over the zone; neighbours share corner vertices.
    out.vertices.reserve(32768);
    out.indices.reserve(98304);
    std::vector<uint32_t> slot(kSamples * kSamples, kNoVertex);
    const auto vertex_at = [&](size_t i, size_t j) {
        uint32_t& v = slot[i * kSamples + j];
        if (v == kNoVertex) {
            const float b = bed[i * kSamples + j];
            v = static_cast<uint32_t>(out.vertices.size());
            out.vertices.push_back(water_vertex({static_cast<float>(j) * 0.5f, w, static_cast<float>(i) * 0.5f}, b, w - b,
                                                {static_cast<float>(j) * 0.125f, static_cast<float>(i) * 0.125f},
                                                dist[i * kSamples + j]));
        }
        return v;
    };
    for (size_t r = 0; r < kCellSide; ++r)
        for (size_t c = 0; c < kCellSide; ++c) {
            if (!zone[r * kCellSide + c]) continue;
            for (size_t sr = 0; sr < 2; ++sr)
                for (size_t sc = 0; sc < 2; ++sc) {
                    const size_t i = 2 * r + sr, j = 2 * c + sc;
                    const float lowest = std::min({bed[i * kSamples + j], bed[i * kSamples + j + 1],
                                                   bed[(i + 1) * kSamples + j], bed[(i + 1) * kSamples + j + 1]});
                    if (!(lowest <= w + kMeshRise)) continue;
                    const uint32_t a = vertex_at(i, j), b = vertex_at(i, j + 1), cc = vertex_at(i + 1, j),
                                   d = vertex_at(i + 1, j + 1);
                    if ((sr + sc) % 2 == 1) out.indices.insert(out.indices.end(), {a, cc, b, b, cc, d});
                    else out.indices.insert(out.indices.end(), {a, cc, d, a, d, b});
                }
        }

    // 7. The map's own triangles that stand above the main water, west of the town, off the zone.
    const std::vector<MapWaterVertex>& mv = map.water_vertices;
    const std::vector<uint32_t>& mi = map.water_indices;
    std::vector<size_t> retained;
    std::vector<uint64_t> edges;
    for (size_t k = 0; k + 3 <= mi.size(); k += 3) {
        const uint32_t* t = &mi[k];
        if (t[0] >= mv.size() || t[1] >= mv.size() || t[2] >= mv.size()) continue;
        const glm::vec3 a = mv[t[0]].position, b = mv[t[1]].position, c = mv[t[2]].position;
        const float mean_y = (a.y + b.y + c.y) / 3.0f;
        const float cx = std::floor((a.x + b.x + c.x) / 3.0f), cz = std::floor((a.z + b.z + c.z) / 3.0f);
        if (!(mean_y >= w + kRetainedRise) || !(cx < kRetainedWestOf)) continue;
        if (cx >= 0.0f && cx <= 254.0f && cz >= 0.0f && cz <= 254.0f &&
            zone[static_cast<size_t>(cz) * kCellSide + static_cast<size_t>(cx)])
            continue;
        retained.push_back(k);
        for (int e = 0; e < 3; ++e) {
            const uint32_t p = t[e], q = t[(e + 1) % 3];
            edges.push_back(uint64_t{std::min(p, q)} << 32 | std::max(p, q));
        }
    }
    if (retained.empty()) return out;
    std::sort(edges.begin(), edges.end());
    std::vector<uint8_t> rim(mv.size(), 0);
    for (size_t e = 0; e < edges.size();) {
        size_t f = e;
        while (f < edges.size() && edges[f] == edges[e]) ++f;
        if (f - e == 1) {
            rim[edges[e] >> 32] = 1;
            rim[edges[e] & 0xFFFFFFFFu] = 1;
        }
        e = f;
    }

    // 8. Copies of their vertices, the rim tucked under the ground.
    std::vector<uint32_t> copied(mv.size(), kNoVertex);
    for (const size_t k : retained)
        for (int e = 0; e < 3; ++e) {
            const uint32_t src = mi[k + static_cast<size_t>(e)];
            if (copied[src] == kNoVertex) {
                const MapWaterVertex& s = mv[src];
                const float g = water_height_bilinear(h, clamp_coord(s.position.x, 254.999f), clamp_coord(s.position.z, 254.999f));
                const bool given = std::abs(s.uv1.x) > 0.0001f || std::abs(s.uv1.y) > 0.0001f;
                const float b = given ? s.uv1.x : g;
                float y = s.position.y;
                if (rim[src]) y = std::min(y, std::max(g, b) - kRimTuck);
                const float depth = y - b;
                float shore;
                if (std::max(depth, 0.0f) <= 0.001f || rim[src]) shore = 0.0f;
                else if (given && s.uv1.y > 0.005f) shore = s.uv1.y;
                else shore = std::min(std::max(depth, 0.0f) * 2.2f, 1.6f);
                MapWaterVertex v = water_vertex({s.position.x, y, s.position.z}, b, depth, s.uv0, shore);
                v.normal = s.normal;
                copied[src] = static_cast<uint32_t>(out.vertices.size());
                out.vertices.push_back(v);
            }
            out.indices.push_back(copied[src]);
        }
    return out;
}

}  // namespace zo
