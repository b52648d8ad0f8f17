// Covering triangles: a blend-layer triangle whose blend fully hides the base triangle under it
// draws once, opaquely, in its place; here the pairs are found and moved to their chunks' ends.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "render_engine/assets/world_terrain/terrain_upload.h"

namespace zo {

namespace {

constexpr float kCoverAboveWater = 0.1f;  // the blend edge's grassy shore term fades below 0.08
constexpr float kGridMin = 0.0f, kGridMax = 256.0f;
constexpr int kTiles = 64;  // per side, over the height grid; anything outside lands in the edge tiles

using PositionKey = std::array<uint32_t, 9>;
struct PositionKeyHash {
    size_t operator()(const PositionKey& k) const {
        uint64_t h = 1469598103934665603ull;
        for (const uint32_t v : k) h = (h ^ v) * 1099511628211ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

struct Triangle {
    std::array<glm::vec3, 3> p;
};

Triangle triangle_at(const OxMap& map, size_t first) {
    const std::vector<uint32_t>& list = map.terrain_indices;
    return {{map.terrain_vertices[list[first]].position, map.terrain_vertices[list[first + 1]].position,
             map.terrain_vertices[list[first + 2]].position}};
}

PositionKey key_of(const Triangle& t) {
    PositionKey k;
    std::memcpy(k.data(), t.p.data(), sizeof k);
    return k;
}

// Orientation of c against the line a-b in x-z. The differences and products of floats are exact
// in doubles, so the sign is exact.
double orient(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    return (double{b.x} - a.x) * (double{c.z} - a.z) - (double{b.z} - a.z) * (double{c.x} - a.x);
}

// Whether an edge line of `a` leaves all of `b` on its outer side (touching allowed).
bool edge_separates(const Triangle& a, const Triangle& b) {
    const double s = orient(a.p[0], a.p[1], a.p[2]) > 0.0 ? 1.0 : -1.0;
    for (size_t e = 0; e < 3; ++e) {
        const glm::vec3& p = a.p[e];
        const glm::vec3& q = a.p[(e + 1) % 3];
        if (std::all_of(b.p.begin(), b.p.end(), [&](const glm::vec3& v) { return s * orient(p, q, v) <= 0.0; }))
            return true;
    }
    return false;
}

// Whether two triangles' interiors overlap in x-z (an edge or a corner in common is no overlap).
// Disjoint convex shapes have a separating line along one of their edges.
bool overlap_xz(const Triangle& a, const Triangle& b) {
    if (orient(a.p[0], a.p[1], a.p[2]) == 0.0 || orient(b.p[0], b.p[1], b.p[2]) == 0.0) return false;
    return !edge_separates(a, b) && !edge_separates(b, a);
}

glm::vec2 y_range(const Triangle& t) {
    return {std::min({t.p[0].y, t.p[1].y, t.p[2].y}), std::max({t.p[0].y, t.p[1].y, t.p[2].y})};
}

bool finite(const Triangle& t) {
    return std::all_of(t.p.begin(), t.p.end(),
                       [](const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); });
}

int tile_of(float v) {
    const float t = (v - kGridMin) * (static_cast<float>(kTiles) / (kGridMax - kGridMin));
    return std::clamp(static_cast<int>(std::floor(std::clamp(t, -1.0f, static_cast<float>(kTiles)))), 0, kTiles - 1);
}

// The triangles of the whole list by the x-z tiles their boxes touch.
struct TileGrid {
    std::vector<uint32_t> starts;  // kTiles * kTiles + 1
    std::vector<uint32_t> firsts;  // each triangle's first index, tile by tile
};

template <typename Visit>
void for_tiles(const Triangle& t, Visit visit) {
    const auto [x0, x1] = std::minmax({t.p[0].x, t.p[1].x, t.p[2].x});
    const auto [z0, z1] = std::minmax({t.p[0].z, t.p[1].z, t.p[2].z});
    for (int tz = tile_of(z0); tz <= tile_of(z1); ++tz)
        for (int tx = tile_of(x0); tx <= tile_of(x1); ++tx) visit(static_cast<size_t>(tz * kTiles + tx));
}

TileGrid tile_grid(const OxMap& map) {
    TileGrid g;
    g.starts.assign(size_t{kTiles} * kTiles + 1, 0);
    const size_t n = map.terrain_indices.size() / 3 * 3;
    for (size_t i = 0; i < n; i += 3) for_tiles(triangle_at(map, i), [&](size_t tile) { ++g.starts[tile + 1]; });
    for (size_t i = 1; i < g.starts.size(); ++i) g.starts[i] += g.starts[i - 1];
    g.firsts.resize(g.starts.back());
    std::vector<uint32_t> at(g.starts.begin(), g.starts.end() - 1);
    for (size_t i = 0; i < n; i += 3)
        for_tiles(triangle_at(map, i), [&](size_t tile) { g.firsts[at[tile]++] = static_cast<uint32_t>(i); });
    return g;
}

// Whether another triangle could change what the pair draws once the blend triangle moves out of
// the blend's order: a blend triangle over the base one in x-z (drawn before it, it would now
// blend over the covering triangle instead of under it), or an opaque one there at the same
// height (depth ties go to the later draw). Opaque triangles wholly above or below cannot tie.
bool pair_has_neighbour(const OxMap& map, const TileGrid& grid, const std::vector<uint8_t>& blended_at,
                        uint32_t base_first, uint32_t blend_first) {
    const Triangle t = triangle_at(map, base_first);
    const glm::vec2 ty = y_range(t);
    bool found = false;
    for_tiles(t, [&](size_t tile) {
        for (uint32_t k = grid.starts[tile]; k < grid.starts[tile + 1] && !found; ++k) {
            const uint32_t other = grid.firsts[k];
            if (other == base_first || other == blend_first) continue;
            const Triangle o = triangle_at(map, other);
            if (!overlap_xz(t, o)) continue;
            const glm::vec2 oy = y_range(o);
            found = blended_at[other / 3] != 0 || (oy.x <= ty.y && oy.y >= ty.x);
        }
    });
    return found;
}

// A blend triangle covers the base triangle with its positions when its blend writes its own
// colour with a source alpha of exactly 1 and keeps the base's alphas, which must then depend only
// on the position. All three vertex alphas at least 1 give a splat of 1 (clamped), so the edge's
// smoothstep gives 1 and no splat discard runs; high enough above the water the grassy shore term
// stays 1 and the base has no river-bank film. A plain, non-metal base layer has the constant F0
// the covering shader writes; a plain blend layer has no ice or lava edge. Map groups that change
// the alphas or discard (snow prints' melt film, chasms, the studio, the underwater map) are left
// to the pipelines: their sets have no covering member. Blood pools, lights and fog change only
// the colour, which is the blend triangle's either way.
bool terrain_cover_eligible(const Triangle& blend, const std::array<float, 3>& blend_alphas,
                            const TerrainLayerUniforms& blend_layer, const TerrainLayerUniforms& base_layer,
                            float water_y) {
    const auto plain = [](const TerrainLayerUniforms& u) {
        return u.layer_flags.w == static_cast<float>(TerrainSurfaceKind::Plain);
    };
    if (!plain(blend_layer) || !plain(base_layer) || !(base_layer.layer_flags.z <= 0.0f)) return false;
    if (!finite(blend)) return false;
    for (const float a : blend_alphas)
        if (!(std::isfinite(a) && a >= 1.0f)) return false;
    return y_range(blend).x - water_y >= kCoverAboveWater;
}

}  // namespace

size_t terrain_pair_covering(OxMap& map, std::vector<TerrainLayerDraw>& tables) {
    std::vector<uint32_t>& list = map.terrain_indices;
    const size_t layers = std::min(tables.size(), map.terrain_layers.size());
    for (size_t li = 0; li < layers; ++li) {
        tables[li].covered.fill(0);
        tables[li].covered_total = 0;
    }
    // The frame's water height, as the shader reads it.
    const float water_y = std::isfinite(map.water_level_y) ? map.water_level_y : 0.0f;
    std::vector<TerrainLayerUniforms> uniforms(layers);
    for (size_t li = 0; li < layers; ++li) uniforms[li] = terrain_layer_uniforms(map.terrain_layers[li], map.map_name);

    struct Match {
        uint32_t blend_count = 0, base_count = 0;
        uint32_t blend_first = 0, base_first = 0;
        uint32_t blend_layer = 0, base_layer = 0;
        bool blend_in_chunk = false, base_in_chunk = false;
    };
    std::unordered_map<PositionKey, Match, PositionKeyHash> matches;
    const auto layer_triangles = [&](size_t li, auto visit) {
        const TerrainLayerDraw& t = tables[li];
        const size_t end = std::min<size_t>(size_t{t.range.first} + t.range.count, list.size()) / 3 * 3;
        for (size_t i = t.range.first; i + 3 <= end; i += 3) visit(i, i < t.border.first);
    };
    for (size_t li = 0; li < layers; ++li) {
        if (!tables[li].blended) continue;
        layer_triangles(li, [&](size_t i, bool in_chunk) {
            Match& m = matches[key_of(triangle_at(map, i))];
            if (m.blend_count++ == 0) m = {1, 0, static_cast<uint32_t>(i), 0, static_cast<uint32_t>(li), 0, in_chunk, false};
        });
    }
    if (matches.empty()) return 0;
    for (size_t li = 0; li < layers; ++li) {
        if (tables[li].blended) continue;
        layer_triangles(li, [&](size_t i, bool in_chunk) {
            const auto it = matches.find(key_of(triangle_at(map, i)));
            if (it == matches.end() || it->second.base_count++ != 0) return;
            it->second.base_first = static_cast<uint32_t>(i);
            it->second.base_layer = static_cast<uint32_t>(li);
            it->second.base_in_chunk = in_chunk;
        });
    }
    std::vector<std::pair<uint32_t, uint32_t>> pairs;  // base first, blend first
    for (const auto& [key, m] : matches) {
        if (m.blend_count != 1 || m.base_count != 1 || !m.blend_in_chunk || !m.base_in_chunk) continue;
        const auto alpha = [&](size_t k) { return map.terrain_vertices[list[m.blend_first + k]].color.a; };
        if (terrain_cover_eligible(triangle_at(map, m.blend_first), {alpha(0), alpha(1), alpha(2)},
                                   uniforms[m.blend_layer], uniforms[m.base_layer], water_y))
            pairs.emplace_back(m.base_first, m.blend_first);
    }
    if (pairs.empty()) return 0;

    std::vector<uint8_t> blended_at(list.size() / 3, 0);
    for (size_t li = 0; li < layers; ++li)
        if (tables[li].blended) layer_triangles(li, [&](size_t i, bool) { blended_at[i / 3] = 1; });
    const TileGrid grid = tile_grid(map);
    std::vector<uint8_t> moved(list.size() / 3, 0);
    size_t found = 0;
    for (const auto& [base, blend] : pairs) {
        if (pair_has_neighbour(map, grid, blended_at, base, blend)) continue;
        moved[base / 3] = moved[blend / 3] = 1;
        ++found;
    }
    if (found == 0) return 0;

    // Each chunk's moved triangles after its others, both in their order.
    std::vector<uint32_t> scratch;
    for (size_t li = 0; li < layers; ++li) {
        TerrainLayerDraw& t = tables[li];
        for (size_t c = 0; c < kTerrainChunks; ++c) {
            const IndexRange r = t.chunks[c];
            scratch.clear();
            uint32_t kept = r.first;
            for (uint32_t i = r.first; i + 3 <= r.first + r.count; i += 3) {
                if (moved[i / 3]) {
                    scratch.insert(scratch.end(), list.begin() + i, list.begin() + i + 3);
                } else {
                    if (kept != i) std::copy_n(list.begin() + i, 3, list.begin() + kept);
                    kept += 3;
                }
            }
            std::copy(scratch.begin(), scratch.end(), list.begin() + kept);
            t.covered[c] = static_cast<uint32_t>(scratch.size());
            t.covered_total += t.covered[c];
        }
    }
    return found;
}

}  // namespace zo
