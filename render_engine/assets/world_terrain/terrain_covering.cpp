// Covering triangles: a blend-layer triangle whose blend fully hides the base triangle under it
// draws once, opaquely, in its place; here the pairs are found and moved to their chunks' ends.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "render_engine/assets/world_terrain/terrain_upload.h"

namespace zo {

namespace {

constexpr float kCoverAboveWater = 0.1f;  // the blend edge's grassy shore term fades below 0.08
constexpr float kGridMin = 0.0f, kGridMax = 256.0f;
constexpr int kTiles = 256;  // per side, one a height-grid cell; anything outside lands in the edge tiles
constexpr size_t kChunkBaseTrianglesMost = 768;  // 1.5 times a chunk's 16 x 16 cells of two triangles

struct Triangle {
    std::array<glm::vec3, 3> p;
};

// The map's indices and its vertices' positions alone: a twelfth of the vertex list to read, as
// the steps here read every triangle in chunk order.
struct Positions {
    const std::vector<uint32_t>& list;
    std::vector<glm::vec3> at;
};

Triangle triangle_at(const Positions& p, size_t first) {
    return {{p.at[p.list[first]], p.at[p.list[first + 1]], p.at[p.list[first + 2]]}};
}

bool same_positions(const Triangle& a, const Triangle& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A vertex's position bits mixed to 64 bits, made once per vertex so that a triangle's hash reads
// three words instead of three vertices.
uint64_t position_hash(const glm::vec3& p) {
    std::array<uint32_t, 3> bits;
    std::memcpy(bits.data(), &p, sizeof bits);
    uint64_t h = (uint64_t{bits[0]} * 0x9E3779B97F4A7C15ull) ^ (uint64_t{bits[1]} * 0xC2B2AE3D27D4EB4Full) ^
                 (uint64_t{bits[2]} * 0x165667B19E3779F9ull);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 29);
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

// Whether two triangles whose boxes meet (`boxes_meet`) have interiors that overlap in x-z (an
// edge or a corner in common is no overlap). Disjoint convex shapes have a separating line along
// one of their edges.
bool overlap_xz(const Triangle& a, const Triangle& b) {
    if (orient(a.p[0], a.p[1], a.p[2]) == 0.0 || orient(b.p[0], b.p[1], b.p[2]) == 0.0) return false;
    return !edge_separates(a, b) && !edge_separates(b, a);
}

glm::vec2 y_range(const Triangle& t) {
    return {std::min({t.p[0].y, t.p[1].y, t.p[2].y}), std::max({t.p[0].y, t.p[1].y, t.p[2].y})};
}

bool finite(const Triangle& t) {
    return std::all_of(t.p.begin(), t.p.end(), [](const glm::vec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    });
}

struct Box {
    float x0, x1, z0, z1;
};
Box box_of(const Triangle& t) {
    const auto [x0, x1] = std::minmax({t.p[0].x, t.p[1].x, t.p[2].x});
    const auto [z0, z1] = std::minmax({t.p[0].z, t.p[1].z, t.p[2].z});
    return {x0, x1, z0, z1};
}
// Whether two boxes' interiors meet: what two triangles whose interiors overlap need.
bool boxes_meet(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.z0 < b.z1 && b.z0 < a.z1; }

// The tiles a box's interior reaches, [lo, hi] on each axis: a box ending on a tile's edge does
// not reach into it. Anything outside the grid lands in the edge tiles.
struct TileSpan {
    int x0, x1, z0, z1;
    size_t count() const { return size_t(x1 - x0 + 1) * size_t(z1 - z0 + 1); }
};
int tile_floor(float v) {
    const float t = (v - kGridMin) * (static_cast<float>(kTiles) / (kGridMax - kGridMin));
    return static_cast<int>(std::floor(std::clamp(t, 0.0f, static_cast<float>(kTiles - 1))));
}
int tile_ceil_below(float v) {
    const float t = (v - kGridMin) * (static_cast<float>(kTiles) / (kGridMax - kGridMin));
    return static_cast<int>(std::ceil(std::clamp(t, 1.0f, static_cast<float>(kTiles)))) - 1;
}
// For a box with an interior (finite, with width and depth).
TileSpan tiles_of(const Box& b) {
    return {tile_floor(b.x0), tile_ceil_below(b.x1), tile_floor(b.z0), tile_ceil_below(b.z1)};
}
bool has_interior(const Box& b) {
    return b.x0 < b.x1 && b.z0 < b.z1 && std::isfinite(b.x1 - b.x0) && std::isfinite(b.z1 - b.z0);
}

template <typename Visit>
void for_tiles(const TileSpan& s, Visit visit) {
    for (int tz = s.z0; tz <= s.z1; ++tz)
        for (int tx = s.x0; tx <= s.x1; ++tx) visit(static_cast<size_t>(tz * kTiles + tx));
}

// A blend triangle covers the base triangle with its positions when its blend writes its own
// colour with a source alpha of exactly 1 and keeps the base's alphas, which must then depend only
// on the position. All three vertex alphas at least 1 give a splat of 1 (clamped), so the edge's
// smoothstep gives 1 and no splat discard runs; high enough above the water the grassy shore term
// stays 1 and the base has no river-bank film. A plain, non-metal base layer has the constant F0
// the covering shader writes; a plain blend layer has no ice or lava edge. Map groups that change
// the alphas or discard (snow prints' melt film, chasms, the studio, the underwater map) are left
// to the pipelines: their sets have no covering member. Blood pools, lights and fog change only
// the colour, which is the blend triangle's either way. A triangle flat in x-z is left out: the
// order test below cannot see what lies over it.
bool terrain_cover_eligible(const Triangle& blend, const std::array<float, 3>& blend_alphas,
                            const TerrainLayerUniforms& blend_layer, const TerrainLayerUniforms& base_layer,
                            float water_y) {
    const auto plain = [](const TerrainLayerUniforms& u) {
        return u.layer_flags.w == static_cast<float>(TerrainSurfaceKind::Plain);
    };
    if (!plain(blend_layer) || !plain(base_layer) || !(base_layer.layer_flags.z <= 0.0f)) return false;
    if (!finite(blend) || orient(blend.p[0], blend.p[1], blend.p[2]) == 0.0) return false;
    for (const float a : blend_alphas)
        if (!(std::isfinite(a) && a >= 1.0f)) return false;
    return y_range(blend).x - water_y >= kCoverAboveWater;
}

// A chunk's blend triangles by their positions, with how many blend and base triangles have them.
struct Match {
    uint64_t hash = 0;
    uint32_t blend_first = 0, base_first = 0;
    uint32_t blend_layer = 0, base_layer = 0;
    uint32_t blends = 0, bases = 0;
    bool eligible_blend = false;
};
struct MatchTable {
    const Positions* positions = nullptr;
    const std::vector<uint64_t>* vertex_hashes = nullptr;
    std::vector<Match> matches;
    std::vector<uint32_t> slots;  // match index + 1, 0 empty
    uint64_t mask = 0;
    int shift = 0;

    void reset(size_t n) {
        matches.clear();
        matches.reserve(n);
        shift = 60;
        while ((size_t{1} << (64 - shift)) < 2 * n) --shift;
        slots.assign(size_t{1} << (64 - shift), 0);
        mask = slots.size() - 1;
    }
    uint64_t hash_at(uint32_t first) const {
        const uint32_t* tri = positions->list.data() + first;
        const std::vector<uint64_t>& h = *vertex_hashes;
        return h[tri[0]] * 0xD6E8FEB86659FD93ull + h[tri[1]] * 0xC4CEB9FE1A85EC53ull +
               h[tri[2]] * 0x94D049BB133111EBull;
    }
    bool same(uint32_t a, uint32_t b) const {
        const uint32_t* ta = positions->list.data() + a;
        const uint32_t* tb = positions->list.data() + b;
        if (ta[0] == tb[0] && ta[1] == tb[1] && ta[2] == tb[2]) return true;
        return same_positions(triangle_at(*positions, a), triangle_at(*positions, b));
    }
    // The match with the positions of the triangle at `first`; a new one for a blend triangle
    // (`add`) when none is there yet.
    [[gnu::always_inline]] Match* find(uint32_t first, bool add) {
        const uint64_t h = hash_at(first);
        for (uint64_t s = h >> shift;; s = (s + 1) & mask) {
            if (slots[s] == 0) {
                if (!add) return nullptr;
                Match m;
                m.hash = h;
                m.blend_first = first;
                matches.push_back(m);
                slots[s] = static_cast<uint32_t>(matches.size());
                return &matches.back();
            }
            Match& m = matches[slots[s] - 1];
            if (m.hash == h && same(m.blend_first, first)) return &m;
        }
    }
};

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
    const auto alphas = [&](size_t first) {
        const auto a = [&](size_t k) { return map.terrain_vertices[list[first + k]].color.a; };
        return std::array<float, 3>{a(0), a(1), a(2)};
    };

    // A pair shares its positions, so its chunk: each chunk's blend triangles are matched with
    // that chunk's base triangles, and only chunks with a blend triangle that could cover are read.
    struct Pair {
        uint32_t base_first, blend_first;
    };
    std::vector<Pair> pairs;
    Positions positions{list, std::vector<glm::vec3>(map.terrain_vertices.size())};
    std::vector<uint64_t> vertex_hashes(map.terrain_vertices.size());
    for (size_t v = 0; v < vertex_hashes.size(); ++v) {
        positions.at[v] = map.terrain_vertices[v].position;
        vertex_hashes[v] = position_hash(positions.at[v]);
    }
    MatchTable table;
    table.positions = &positions;
    table.vertex_hashes = &vertex_hashes;
    for (size_t c = 0; c < kTerrainChunks; ++c) {
        size_t blends = 0, bases = 0;
        for (size_t li = 0; li < layers; ++li)
            (tables[li].blended ? blends : bases) += tables[li].chunks[c].count / 3;
        // A chunk's ground, two triangles a cell, is 512 triangles; far more base triangles there
        // means base layers lying over each other, which no pair may have under it. Such a chunk is
        // left out whole rather than searched (a map of stacked layers would cost several times
        // its upload here).
        if (blends == 0 || bases > kChunkBaseTrianglesMost) continue;
        table.reset(blends);
        size_t live = 0;  // matches that may still pair
        for (size_t li = 0; li < layers; ++li) {
            const IndexRange r = tables[li].chunks[c];
            if (!tables[li].blended) continue;
            for (uint32_t i = r.first; i + 3 <= r.first + r.count; i += 3) {
                Match& m = *table.find(i, true);
                if (m.blends++ == 0) {
                    m.blend_layer = static_cast<uint32_t>(li);
                    // Whether it could cover a plain base: the base's own layer is checked once found.
                    m.eligible_blend = terrain_cover_eligible(triangle_at(positions, i), alphas(i), uniforms[li],
                                                              TerrainLayerUniforms{}, water_y);
                    live += m.eligible_blend;
                } else if (m.blends == 2 && m.eligible_blend) {
                    --live;
                }
            }
        }
        for (size_t li = 0; li < layers && live > 0; ++li) {
            const IndexRange r = tables[li].chunks[c];
            if (tables[li].blended) continue;
            for (uint32_t i = r.first; i + 3 <= r.first + r.count && live > 0; i += 3) {
                Match* m = table.find(i, false);
                if (!m) continue;
                if (++m->bases == 1) {
                    m->base_first = i;
                    m->base_layer = static_cast<uint32_t>(li);
                } else if (m->bases == 2 && m->eligible_blend && m->blends == 1) {
                    --live;
                }
            }
        }
        for (const Match& m : table.matches)
            if (m.eligible_blend && m.blends == 1 && m.bases == 1 &&
                terrain_cover_eligible(triangle_at(positions, m.blend_first), alphas(m.blend_first),
                                       uniforms[m.blend_layer], uniforms[m.base_layer], water_y))
                pairs.push_back({m.base_first, m.blend_first});
    }
    if (pairs.empty()) return 0;

    // Whether another triangle could change what a pair draws once the blend triangle leaves the
    // blend's order: a blend triangle over the base one in x-z (drawn before it, it would now blend
    // over the covering triangle instead of under it), or an opaque one there at the same height
    // (depth ties go to the later draw; opaque triangles wholly above or below cannot tie). The
    // pairs by the x-z tiles their boxes touch, then every triangle once against those it can reach.
    std::vector<uint32_t> starts(size_t{kTiles} * kTiles + 1, 0);
    std::vector<Triangle> bases(pairs.size());
    std::vector<Box> boxes(pairs.size());
    std::vector<TileSpan> spans(pairs.size());
    for (size_t k = 0; k < pairs.size(); ++k) {
        bases[k] = triangle_at(positions, pairs[k].base_first);
        boxes[k] = box_of(bases[k]);
        spans[k] = tiles_of(boxes[k]);
        for_tiles(spans[k], [&](size_t tile) { ++starts[tile + 1]; });
    }
    for (size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    std::vector<uint32_t> in_tiles(starts.back());
    {
        std::vector<uint32_t> at(starts.begin(), starts.end() - 1);
        for (size_t k = 0; k < pairs.size(); ++k)
            for_tiles(spans[k], [&](size_t tile) { in_tiles[at[tile]++] = static_cast<uint32_t>(k); });
    }
    std::vector<uint8_t> blocked(pairs.size(), 0);
    for (size_t li = 0; li < layers; ++li) {
        const IndexRange r = tables[li].range;
        const bool blended = tables[li].blended;
        for (uint32_t i = r.first; i + 3 <= std::min<size_t>(size_t{r.first} + r.count, list.size()); i += 3) {
            const Triangle x = triangle_at(positions, i);
            const Box xb = box_of(x);
            if (!has_interior(xb)) continue;  // flat in x-z (a wall): nothing to overlap
            const glm::vec2 xy = y_range(x);
            const auto test = [&](uint32_t k) {
                if (blocked[k] || i == pairs[k].base_first || i == pairs[k].blend_first) return;
                if (!boxes_meet(xb, boxes[k]) || !overlap_xz(bases[k], x)) return;
                const glm::vec2 ty = y_range(bases[k]);
                blocked[k] = blended || (xy.x <= ty.y && xy.y >= ty.x);
            };
            const TileSpan span = tiles_of(xb);
            // A triangle over more tiles than there are pairs (the skirt's floor) meets them one by one.
            if (span.count() > pairs.size()) {
                for (uint32_t k = 0; k < pairs.size(); ++k) test(k);
                continue;
            }
            for_tiles(span, [&](size_t tile) {
                for (uint32_t s = starts[tile]; s < starts[tile + 1]; ++s) test(in_tiles[s]);
            });
        }
    }
    std::vector<uint8_t> moved(list.size() / 3, 0);
    size_t found = 0;
    for (size_t k = 0; k < pairs.size(); ++k) {
        if (blocked[k]) continue;
        moved[pairs[k].base_first / 3] = moved[pairs[k].blend_first / 3] = 1;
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
