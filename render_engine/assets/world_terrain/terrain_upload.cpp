// The terrain upload: the triangle check, the skirt, chunk order, the terrain buffers, then the
// layer materials, water and grass steps, the copied objects and lights.
#include "render_engine/assets/world_terrain/terrain_upload.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include <emmintrin.h>
#include <xmmintrin.h>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "platform/lanes4.h"
#include "platform/log.h"
#include "platform/memory_hints.h"
#include "render_engine/assets/world_terrain/prepared_terrain.h"
#include "render_engine/assets/world_terrain/terrain_grid.h"
#include "render_engine/assets/world_terrain/terrain_triangle_check.h"
#include "render_engine/assets/world_terrain/upload_steps.h"

namespace zo {

namespace {

constexpr float kSkirtReach = 700.0f;         // aprons run this far out from the map's edge
constexpr float kSkirtLift = 0.04f;           // edge heights sit just above the ground
constexpr float kOwnSurroundingsX = -100.0f;  // a map with a vertex this far west needs no skirt
constexpr float kChunkPad = 0.35f;            // chunk height bounds are padded by this
constexpr float kChunkGridMin = -1.0f;        // a triangle inside [-1, 257] in x and z is in the grid
constexpr float kChunkGridMax = 257.0f;

// Clamped [first, first + count) of a list of n.
std::pair<size_t, size_t> clamped_range(uint32_t first, uint32_t count, size_t n) {
    const size_t s = std::min<size_t>(first, n);
    return {s, std::min<size_t>(s + count, n)};
}

bool in_chunk_grid(float v) { return v >= kChunkGridMin && v <= kChunkGridMax; }

constexpr uint16_t kBorder = kTerrainChunks;
constexpr uint16_t kDropped = kBorder + 1;  // a triangle naming a vertex past the list

// A triangle's chunk as a key: the chunk's column in the low byte and its row in the third (the
// four lanes packed to bytes at once), or one of these two. Runs compare keys; the chunk is
// worked out once a run.
constexpr uint32_t kBorderKey = 0x01000000u;   // outside the grid
constexpr uint32_t kDroppedKey = 0x02000000u;  // naming a vertex past the list
uint16_t chunk_of_key(uint32_t key) {
    if (key == kBorderKey) return kBorder;
    if (key == kDroppedKey) return kDropped;
    return static_cast<uint16_t>((key & 0xFFu) + 16 * (key >> 16));
}

// The chunk key of three points' sum (x and z lanes; the others are ignored).
[[gnu::always_inline]] inline uint32_t key_of_sum(__m128 sum) {
    const __m128 s = _mm_mul_ps(_mm_mul_ps(sum, _mm_set1_ps(0.33333334f)), _mm_set1_ps(0.0625f));
    // The chunk column and row: min(s, 15) is s < 15 ? s : 15, so NaN takes 15 and is then
    // masked to 0 like anything below 0; from 0 up the floor is the truncation.
    const __m128i cr = _mm_and_si128(_mm_cvttps_epi32(_mm_min_ps(s, _mm_set1_ps(15.0f))),
                                     _mm_castps_si128(_mm_cmpge_ps(s, _mm_setzero_ps())));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(cr, cr), cr);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(bytes)) & 0x00FF00FFu;
}

// Each vertex as the chunk order reads it, 8 bytes where the vertex has 64: the chunk key of a
// triangle whose three corners all sit at this vertex (kBorderKey outside the grid), and the
// height. Inside the grid every coordinate is finite, and the sum, both products and the floor
// never decrease when one corner moves up, so a triangle whose corners share a key has that key:
// its chunk lies between those of its lowest and its highest corner. Only triangles across a
// chunk edge work their key out from the positions.
struct ChunkPoint {
    uint32_t key;
    float y;
};
static_assert(sizeof(ChunkPoint) == 8);
// x and z apart, read only for those triangles, so that the points the pass reads for all the
// others stay half the size.
struct ChunkXz {
    float x, z;
};
struct ChunkPoints {
    std::vector<ChunkPoint> keyed;
    std::vector<ChunkXz> xz;
    bool nan_height = false;  // some point's height is NaN: the runs take the bounds one triangle at a time
};

// Height in lane 1 (the key's bits in lane 0, zeros above), for the height bounds.
[[gnu::always_inline]] inline F32x4 height_lanes(const ChunkPoint& p) {
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&p)));
}

// Appends the points of the vertices past those `out` holds; true when one of them lies west of
// kOwnSurroundingsX (the skirt's test, made in the same read).
bool add_chunk_points(std::span<const MapTerrainVertex> vertices, ChunkPoints& points) {
    std::vector<ChunkPoint>& out = points.keyed;
    std::vector<ChunkXz>& xz = points.xz;
    bool far = false;
    size_t i = out.size();
    out.resize(vertices.size());
    xz.resize(vertices.size());
    // Four at a time, lane by lane the same operations as one at a time below.
    const __m128 grid_min = _mm_set1_ps(kChunkGridMin), grid_max = _mm_set1_ps(kChunkGridMax);
    __m128 far4 = _mm_setzero_ps(), nan4 = _mm_setzero_ps();
    for (; i + 4 <= vertices.size(); i += 4) {
        __m128 x = _mm_loadu_ps(&vertices[i].position.x), y = _mm_loadu_ps(&vertices[i + 1].position.x),
               z = _mm_loadu_ps(&vertices[i + 2].position.x), w = _mm_loadu_ps(&vertices[i + 3].position.x);
        _MM_TRANSPOSE4_PS(x, y, z, w);  // x, y and z of the four, then what follows them
        far4 = _mm_or_ps(far4, _mm_cmplt_ps(x, _mm_set1_ps(kOwnSurroundingsX)));
        nan4 = _mm_or_ps(nan4, _mm_cmpunord_ps(y, y));
        const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(x, grid_min), _mm_cmple_ps(x, grid_max)),
                                         _mm_and_ps(_mm_cmpge_ps(z, grid_min), _mm_cmple_ps(z, grid_max)));
        const auto chunk = [](__m128 v) {
            const __m128 s = _mm_mul_ps(_mm_mul_ps(_mm_add_ps(_mm_add_ps(v, v), v), _mm_set1_ps(0.33333334f)),
                                        _mm_set1_ps(0.0625f));
            return _mm_and_si128(_mm_cvttps_epi32(_mm_min_ps(s, _mm_set1_ps(15.0f))),
                                 _mm_castps_si128(_mm_cmpge_ps(s, _mm_setzero_ps())));
        };
        const __m128i key = _mm_or_si128(chunk(x), _mm_slli_epi32(chunk(z), 16));
        const __m128 keys = _mm_or_ps(_mm_and_ps(inside, _mm_castsi128_ps(key)),
                                      _mm_andnot_ps(inside, _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(kBorderKey)))));
        _mm_storeu_ps(reinterpret_cast<float*>(&out[i]), _mm_unpacklo_ps(keys, y));
        _mm_storeu_ps(reinterpret_cast<float*>(&out[i + 2]), _mm_unpackhi_ps(keys, y));
        _mm_storeu_ps(reinterpret_cast<float*>(&xz[i]), _mm_unpacklo_ps(x, z));
        _mm_storeu_ps(reinterpret_cast<float*>(&xz[i + 2]), _mm_unpackhi_ps(x, z));
    }
    far = _mm_movemask_ps(far4) != 0;
    points.nan_height |= _mm_movemask_ps(nan4) != 0;
    for (; i < vertices.size(); ++i) {
        const glm::vec3 p = vertices[i].position;
        far |= p.x < kOwnSurroundingsX;
        points.nan_height |= std::isnan(p.y);
        const F32x4 v{p.x, p.y, p.z, 0.0f};
        const bool inside = in_chunk_grid(p.x) && in_chunk_grid(p.z);
        out[i] = {inside ? key_of_sum(v + v + v) : kBorderKey, p.y};
        xz[i] = {p.x, p.z};
    }
    return far;
}

// A triangle's key, its corners' points in `a`, `b`, `c` (lane 1 the height) unless it is dropped.
[[gnu::always_inline]] inline uint32_t triangle_key(const uint32_t* tri, const ChunkPoint* pts, const ChunkXz* xz,
                                                    size_t n, F32x4& a, F32x4& b, F32x4& c) {
    const uint32_t i0 = tri[0], i1 = tri[1], i2 = tri[2];
    if (std::max({i0, i1, i2}) >= n) return kDroppedKey;
    const uint32_t k0 = pts[i0].key, k1 = pts[i1].key, k2 = pts[i2].key;
    a = height_lanes(pts[i0]), b = height_lanes(pts[i1]), c = height_lanes(pts[i2]);
    if ((k0 | k1 | k2) & kBorderKey) return kBorderKey;
    if (k0 == k1 && k1 == k2) return k0;
    const auto load = [&](uint32_t i) { return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&xz[i]))); };
    // (x, 0, z, 0): the lanes the key reads.
    return key_of_sum(_mm_unpacklo_ps(_mm_add_ps(_mm_add_ps(load(i0), load(i1)), load(i2)), _mm_setzero_ps()));
}

// Four triangles from `tri` on whose corners all have the key `key4` (in every lane) and name
// vertices below `limit`: true, with their corners' heights folded into `lo` and `hi` (lanes 1
// and 3; lanes 0 and 2 take the keys' bits). False leaves both as they were. With no NaN among
// the heights, the order the heights are folded in does not change the bounds' bits once padded
// (only the sign of a zero can differ, and a padded zero has one sign).
[[gnu::always_inline]] inline bool four_in_run(const uint32_t* tri, const ChunkPoint* pts, __m128i limit, __m128i key4,
                                               __m128& lo, __m128& hi) {
    const __m128i flip = _mm_set1_epi32(std::numeric_limits<int32_t>::min());  // unsigned order as signed
    const __m128i i0 = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tri)), flip);
    const __m128i i1 = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tri + 4)), flip);
    const __m128i i2 = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tri + 8)), flip);
    const __m128i below = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(limit, i0), _mm_cmpgt_epi32(limit, i1)),
                                        _mm_cmpgt_epi32(limit, i2));
    if (_mm_movemask_epi8(below) != 0xFFFF) return false;
    const auto pair = [&](size_t k) {
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&pts[tri[k]])),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&pts[tri[k + 1]])));
    };
    const __m128i p0 = pair(0), p1 = pair(2), p2 = pair(4), p3 = pair(6), p4 = pair(8), p5 = pair(10);
    const __m128i same = _mm_and_si128(
        _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(p0, key4), _mm_cmpeq_epi32(p1, key4)),
                      _mm_and_si128(_mm_cmpeq_epi32(p2, key4), _mm_cmpeq_epi32(p3, key4))),
        _mm_and_si128(_mm_cmpeq_epi32(p4, key4), _mm_cmpeq_epi32(p5, key4)));
    if ((_mm_movemask_ps(_mm_castsi128_ps(same)) & 0x5) != 0x5) return false;
    const __m128 h0 = _mm_castsi128_ps(p0), h1 = _mm_castsi128_ps(p1), h2 = _mm_castsi128_ps(p2),
                 h3 = _mm_castsi128_ps(p3), h4 = _mm_castsi128_ps(p4), h5 = _mm_castsi128_ps(p5);
    lo = _mm_min_ps(lo, _mm_min_ps(_mm_min_ps(_mm_min_ps(h0, h1), _mm_min_ps(h2, h3)), _mm_min_ps(h4, h5)));
    hi = _mm_max_ps(hi, _mm_max_ps(_mm_max_ps(_mm_max_ps(h0, h1), _mm_max_ps(h2, h3)), _mm_max_ps(h4, h5)));
    return true;
}

}  // namespace

bool is_starting_map(std::string_view map_name) { return zo::ascii_iequals(map_name, kStartingMapName); }

void push_skirt_quad(std::vector<MapTerrainVertex>& vertices, std::vector<std::vector<uint32_t>>& layer_indices,
                     size_t base_layer, const std::array<glm::vec3, 4>& corners) {
    const auto b = static_cast<uint32_t>(vertices.size());
    for (const glm::vec3& c : corners) {
        MapTerrainVertex v;
        v.position = c;
        v.normal = {0.0f, 1.0f, 0.0f};
        v.tangent = {1.0f, 0.0f, 0.0f, 1.0f};
        vertices.push_back(v);
    }
    std::vector<uint32_t>& out = layer_indices[base_layer];
    out.insert(out.end(), {b, b + 1, b + 2, b, b + 2, b + 3, b, b + 2, b + 1, b, b + 3, b + 2});
}

namespace {

// Appends the skirt's vertices to the map and returns its indices, all for layer `base`; false
// (nothing appended) when the map has its own surroundings or no layer that is not blended.
bool append_skirt(OxMap& map, bool own_surroundings, size_t& base, std::vector<uint32_t>& indices) {
    if (own_surroundings) return false;
    const auto base_it = std::find_if(map.terrain_layers.begin(), map.terrain_layers.end(),
                                      [](const OxTerrainLayerDraw& l) { return !l.is_blend_layer; });
    if (base_it == map.terrain_layers.end()) return false;
    base = static_cast<size_t>(base_it - map.terrain_layers.begin());

    const auto height = [&](size_t row, size_t col) {
        const size_t i = row * kOxMapSide + col;
        return i < map.heights.size() ? map.heights[i] + kSkirtLift : kMissingEdgeHeight;
    };
    std::array<float, 256> n{}, s{}, w{}, e{};
    for (size_t i = 0; i < 256; ++i) {
        n[i] = height(0, i);
        s[i] = height(255, i);
        w[i] = height(i, 0);
        e[i] = height(i, 255);
    }
    const float bottom = std::min(map.water_level_y - 32.0f, -45.0f);
    constexpr float lo = -kSkirtReach, hi = 255.0f + kSkirtReach, edge = 255.0f;

    auto& verts = map.terrain_vertices;
    const size_t grown = verts.size() + size_t{kSkirtQuads} * 4;
    if (verts.capacity() < grown) terrain_grid::move_to_new_block(verts, grown, grown);
    else prefault_for_writing(verts.data() + verts.size(), (grown - verts.size()) * sizeof(MapTerrainVertex));
    std::vector<std::vector<uint32_t>> lists(1);
    lists[0].reserve(size_t{kSkirtQuads} * 12);
    const auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) { push_skirt_quad(verts, lists, 0, {a, b, c, d}); };
    for (size_t k = 0; k < 255; ++k) {
        const float i = static_cast<float>(k), j = static_cast<float>(k + 1);
        quad({i, n[k], 0}, {j, n[k + 1], 0}, {j, bottom, 0}, {i, bottom, 0});
        quad({i, n[k], 0}, {j, n[k + 1], 0}, {j, n[k + 1], lo}, {i, n[k], lo});
        quad({i, s[k], edge}, {j, s[k + 1], edge}, {j, bottom, edge}, {i, bottom, edge});
        quad({i, s[k], edge}, {j, s[k + 1], edge}, {j, s[k + 1], hi}, {i, s[k], hi});
        quad({0, w[k], i}, {0, w[k + 1], j}, {0, bottom, j}, {0, bottom, i});
        quad({0, w[k], i}, {0, w[k + 1], j}, {lo, w[k + 1], j}, {lo, w[k], i});
        quad({edge, e[k], i}, {edge, e[k + 1], j}, {edge, bottom, j}, {edge, bottom, i});
        quad({edge, e[k], i}, {edge, e[k + 1], j}, {hi, e[k + 1], j}, {hi, e[k], i});
    }
    quad({lo, n[0], lo}, {0, n[0], lo}, {0, n[0], 0}, {lo, n[0], 0});
    quad({edge, n[255], lo}, {hi, n[255], lo}, {hi, n[255], 0}, {edge, n[255], 0});
    quad({lo, s[0], edge}, {0, s[0], edge}, {0, s[0], hi}, {lo, s[0], hi});
    quad({edge, s[255], edge}, {hi, s[255], edge}, {hi, s[255], hi}, {edge, s[255], hi});
    quad({lo, bottom, lo}, {hi, bottom, lo}, {hi, bottom, hi}, {lo, bottom, hi});
    indices = std::move(lists[0]);
    return true;
}

// A run of triangles in one chunk, where the chunk order found it.
struct ChunkRun {
    const uint32_t* first;
    uint32_t triangles;
    uint16_t chunk;
};

// Where a layer's triangles were read from in the index list, where they go, and its runs in
// the order they are written.
struct LayerPlace {
    size_t read_first, read_end;
    uint32_t first, count;
    size_t first_run, end_run;
};

constexpr size_t kMostLayersInPlace = 64;  // the order search below takes the cube of the count

// An order in which each layer can be written over the list in place: a layer is written once no
// layer still to be written reads from where it goes. Empty when there is none.
std::vector<size_t> in_place_order(std::span<const LayerPlace> places) {
    std::vector<size_t> pending, order;
    for (size_t l = 0; l < places.size(); ++l)
        if (places[l].count != 0) pending.push_back(l);
    if (pending.size() > kMostLayersInPlace) return {};
    const auto overlaps = [](const LayerPlace& to, const LayerPlace& from) {
        return from.read_first < from.read_end && to.first < from.read_end && from.read_first < size_t{to.first} + to.count;
    };
    while (!pending.empty()) {
        const auto next = std::find_if(pending.begin(), pending.end(), [&](size_t l) {
            return std::none_of(pending.begin(), pending.end(),
                                [&](size_t k) { return k != l && overlaps(places[l], places[k]); });
        });
        if (next == pending.end()) return {};
        order.push_back(*next);
        pending.erase(next);
    }
    return order;
}

// Copies every layer's runs to its place, `total` indices in all. They are written over the list
// itself where it has the room and an order exists that reads nothing already overwritten, each
// layer through one block the size of the largest; otherwise into a new list.
void write_runs(std::vector<uint32_t>& list, std::span<const LayerPlace> places, std::span<const ChunkRun> runs,
                size_t total) {
    const std::vector<size_t> order = list.capacity() >= total ? in_place_order(places) : std::vector<size_t>{};
    if (!order.empty()) {
        uint32_t largest = 0;
        for (const LayerPlace& p : places) largest = std::max(largest, p.count);
        const auto block = std::make_unique_for_overwrite<uint32_t[]>(largest);
        prefault_for_writing(block.get(), size_t{largest} * sizeof(uint32_t));
        if (list.size() < total) list.resize(total);  // within its room: nothing read moves
        for (const size_t l : order) {
            uint32_t* to = block.get();
            for (size_t r = places[l].first_run; r < places[l].end_run; ++r) {
                const size_t n = 3 * size_t{runs[r].triangles};
                std::memcpy(to, runs[r].first, n * sizeof(uint32_t));
                to += n;
            }
            std::memcpy(list.data() + places[l].first, block.get(), size_t{places[l].count} * sizeof(uint32_t));
        }
        list.resize(total);
        return;
    }
    // Megabytes written once: their pages are asked for in one request.
    std::vector<uint32_t> out;
    out.reserve(total);
    prefault_for_writing(out.data(), out.capacity() * sizeof(uint32_t));
    for (const ChunkRun& r : runs) out.insert(out.end(), r.first, r.first + 3 * size_t{r.triangles});
    list = std::move(out);
}

// What the chunk order found in one layer: each chunk's triangles, runs and height bounds (the
// border's counts last).
struct LayerRuns {
    std::array<uint32_t, kTerrainChunks + 1> counts{}, run_counts{};
    std::array<glm::vec2, kTerrainChunks> bounds;
    LayerRuns() { bounds.fill({std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}); }
};

// Reads a layer's range and then its extra triangles as runs of triangles in one chunk, appended
// to `runs`. A triangle of the range naming a vertex at or past `range_vertices`, or any naming
// one past the points, is left out and counted in `dropped`. With `copy_to`, each kept run of the
// range is copied there, at its offset in the range, as soon as it has been read (while it is in
// the cache), and its entry in `runs` points at the copy.
void read_layer_runs(const std::array<std::span<const uint32_t>, 2>& parts, const ChunkPoints& cp, size_t range_vertices,
                     size_t* dropped, std::vector<ChunkRun>& runs, LayerRuns& found, uint32_t* copy_to = nullptr) {
    for (const std::span<const uint32_t>& part : parts) {
        // A run never spans the layer's range and the extra triangles.
        const bool own_range = &part == &parts[0];
        const uint32_t* tri = part.data();
        const uint32_t* const end = tri + part.size();
        const ChunkPoint* const p = cp.keyed.data();
        const ChunkXz* const q = cp.xz.data();
        const size_t np = own_range ? std::min(range_vertices, cp.keyed.size()) : cp.keyed.size();
        // Indices below this pass four triangles at a time (the rest go one at a time).
        const __m128i limit = _mm_set1_epi32(static_cast<int32_t>(
            static_cast<uint32_t>(std::min<size_t>(np, std::numeric_limits<uint32_t>::max())) ^ 0x80000000u));
        const bool four_at_once = !cp.nan_height;
        while (tri != end) {
            // One run: its count and bounds stay in registers until the chunk changes, the
            // same operations in the same order as one triangle at a time. Its first triangle
            // is keyed twice, so that the points stay in the loop's own registers.
            const uint32_t* const run_first = tri;
            F32x4 a, b, c;
            const uint32_t run_key = triangle_key(tri, p, q, np, a, b, c);
            const uint16_t run_chunk = chunk_of_key(run_key);
            if (run_chunk < kBorder) {
                // Lane 1 is the height. The bounds are std::min(bound, std::min({a, b, c}) -
                // pad) and std::max(bound, std::max({a, b, c}) + pad) a triangle at a time,
                // with these comparisons; as adding the pad keeps the order, the run pads
                // its own lowest and highest once, which gives the same bits (NaN included).
                F32x4 lo = lanes_splat(std::numeric_limits<float>::infinity()), hi = -lo;
                // Without NaN heights, whole groups of four triangles inside the run are
                // taken at once; the triangles around the run's end, or across a chunk edge,
                // one at a time.
                __m128 lo4 = lo, hi4 = hi;
                const __m128i key4 = _mm_set1_epi32(static_cast<int32_t>(run_key));
                do {
                    if (four_at_once)
                        while (end - tri >= 12 && four_in_run(tri, p, limit, key4, lo4, hi4)) tri += 12;
                    if (tri == end) break;
                    if (triangle_key(tri, p, q, np, a, b, c) != run_key) break;
                    lo = lanes_min(lo, lanes_min(lanes_min(a, b), c));
                    hi = lanes_max(hi, lanes_max(lanes_max(a, b), c));
                    tri += 3;
                } while (tri != end);
                const F32x4 lo_f = lo4, hi_f = hi4;
                const float lowest = std::min({lo[1], lo_f[1], lo_f[3]}), highest = std::max({hi[1], hi_f[1], hi_f[3]});
                glm::vec2& bound = found.bounds[run_chunk];
                bound.x = std::min(bound.x, lowest - kChunkPad);
                bound.y = std::max(bound.y, highest + kChunkPad);
            } else {
                do tri += 3;
                while (tri != end && triangle_key(tri, p, q, np, a, b, c) == run_key);
            }
            const auto n = static_cast<uint32_t>((tri - run_first) / 3);
            if (run_chunk == kDropped) {
                if (dropped) *dropped += n;
                continue;
            }
            found.counts[run_chunk] += n;
            ++found.run_counts[run_chunk];
            const uint32_t* from = run_first;
            if (own_range && copy_to) {
                uint32_t* const to = copy_to + (run_first - part.data());
                std::memcpy(to, run_first, 3 * size_t{n} * sizeof(uint32_t));
                from = to;
            }
            runs.push_back({from, n, run_chunk});
        }
    }
}

// Each chunk's place in `place` (the border's last) for a layer whose triangles start at
// `begin`; returns the layer's end.
uint32_t chunk_places(const LayerRuns& found, uint32_t begin, std::array<uint32_t, kTerrainChunks + 1>& place) {
    uint32_t at = begin;
    for (size_t c = 0; c <= kTerrainChunks; ++c) {
        place[c] = at;
        at += 3 * found.counts[c];
    }
    return at;
}

// A layer's table, its triangles from `begin` on; each chunk's place in `place`. Returns the
// layer's end.
uint32_t place_layer(const LayerRuns& found, uint32_t begin, bool blended, TerrainLayerDraw& t,
                     std::array<uint32_t, kTerrainChunks + 1>& place) {
    const uint32_t at = chunk_places(found, begin, place);
    for (size_t c = 0; c < kTerrainChunks; ++c) {
        t.chunks[c] = {place[c], 3 * found.counts[c]};
        t.heights[c] = found.counts[c] == 0 ? glm::vec2(0.0f) : found.bounds[c];
    }
    t.border = {place[kBorder], 3 * found.counts[kBorder]};
    t.range = {begin, at - begin};
    t.blended = blended;
    return at;
}

// Chunk order of every layer's range, with `extra` read as if it followed the range of layer
// `extra_layer` (the skirt, without first rebuilding the whole index list around it).
// `cp` holds the chunk points of the first vertices, or none. A triangle of a layer range naming
// a vertex at or past `range_vertices` is left out and counted in `dropped`.
std::vector<TerrainLayerDraw> sort_chunks(OxMap& map, size_t extra_layer, std::span<const uint32_t> extra,
                                          ChunkPoints& cp,
                                          size_t range_vertices = std::numeric_limits<size_t>::max(),
                                          size_t* dropped = nullptr) {
    std::vector<uint32_t>& list = map.terrain_indices;
    add_chunk_points(map.terrain_vertices, cp);
    const size_t layers = map.terrain_layers.size();
    std::vector<TerrainLayerDraw> tables(layers);
    // Neighbouring triangles mostly share a chunk: a layer is read as runs of triangles in one
    // chunk, each run copied whole into its chunk's place.
    std::vector<ChunkRun> runs;
    std::vector<LayerPlace> places(layers);
    const auto parts_of = [&](size_t li, const LayerPlace& p, const uint32_t* range) {
        return std::array<std::span<const uint32_t>, 2>{
            std::span(range, p.read_end - p.read_first),
            li == extra_layer ? extra.first(extra.size() / 3 * 3) : std::span<const uint32_t>{}};
    };
    // Where each layer goes if it keeps all its triangles.
    uint32_t at = 0;
    size_t largest = 0;
    for (size_t li = 0; li < layers; ++li) {
        const OxTerrainLayerDraw& layer = map.terrain_layers[li];
        const auto [s, e] = clamped_range(layer.first_index, layer.index_count, list.size());
        const size_t whole = (e - s) / 3 * 3;
        const auto count = static_cast<uint32_t>(whole + (li == extra_layer ? extra.size() / 3 * 3 : 0));
        places[li] = {s, s + whole, at, count, 0, 0};
        at += count;
        largest = std::max(largest, whole);
    }
    const std::vector<size_t> order = list.capacity() >= at ? in_place_order(places) : std::vector<size_t>{};
    if (!order.empty()) {
        // Over the list itself, a layer at a time in an order that overwrites nothing still to be
        // read: the layer's runs are copied to one block as they are read, and then go straight
        // from there to their places.
        const auto block = std::make_unique_for_overwrite<uint32_t[]>(largest);
        prefault_for_writing(block.get(), largest * sizeof(uint32_t));
        if (list.size() < at) list.resize(at);  // within its room: nothing read moves
        std::vector<LayerRuns> found(layers);
        std::vector<uint32_t> kept(layers, 0);
        for (const size_t li : order) {
            const LayerPlace& p = places[li];
            runs.clear();
            read_layer_runs(parts_of(li, p, list.data() + p.read_first), cp, range_vertices, dropped, runs, found[li],
                            block.get());
            std::array<uint32_t, kTerrainChunks + 1> place;
            kept[li] = chunk_places(found[li], p.first, place) - p.first;
            for (const ChunkRun& r : runs) {
                const size_t n = 3 * size_t{r.triangles};
                std::memcpy(list.data() + place[r.chunk], r.first, n * sizeof(uint32_t));
                place[r.chunk] += static_cast<uint32_t>(n);
            }
        }
        // A layer that dropped triangles falls short of its place: the layers move down to meet,
        // in order (each only to where the ones before it end).
        uint32_t end = 0;
        for (size_t li = 0; li < layers; ++li) {
            OxTerrainLayerDraw& layer = map.terrain_layers[li];
            if (end != places[li].first)
                std::memmove(list.data() + end, list.data() + places[li].first, size_t{kept[li]} * sizeof(uint32_t));
            std::array<uint32_t, kTerrainChunks + 1> place;
            place_layer(found[li], end, layer.is_blend_layer, tables[li], place);
            layer.first_index = end;
            layer.index_count = kept[li];
            end += kept[li];
        }
        list.resize(end);
        return tables;
    }

    // No such order, or no room: every layer is read first, then its runs are written out.
    std::vector<ChunkRun> by_chunk;
    at = 0;
    for (size_t li = 0; li < layers; ++li) {
        OxTerrainLayerDraw& layer = map.terrain_layers[li];
        const LayerPlace p = places[li];
        LayerRuns found;
        runs.clear();
        read_layer_runs(parts_of(li, p, list.data() + p.read_first), cp, range_vertices, dropped, runs, found);
        // Each chunk's place in the layer; the runs grouped by chunk in their order.
        const uint32_t begin = at;
        const size_t first_run = by_chunk.size();
        std::array<uint32_t, kTerrainChunks + 1> place, run_place;
        at = place_layer(found, begin, layer.is_blend_layer, tables[li], place);
        auto run_at = static_cast<uint32_t>(first_run);
        for (size_t c = 0; c <= kTerrainChunks; ++c) {
            run_place[c] = run_at;
            run_at += found.run_counts[c];
        }
        by_chunk.resize(first_run + runs.size());
        for (const ChunkRun& r : runs) by_chunk[run_place[r.chunk]++] = r;
        places[li] = {p.read_first, p.read_end, begin, at - begin, first_run, by_chunk.size()};
        layer.first_index = begin;
        layer.index_count = at - begin;
    }
    write_runs(list, places, by_chunk, at);
    return tables;
}

// The index list rebuilt layer by layer, each layer's range in turn, the skirt after the base
// layer's.
void rebuild_with_skirt(OxMap& map, size_t base, std::span<const uint32_t> skirt) {
    std::vector<uint32_t> out;
    out.reserve(map.terrain_indices.size() + skirt.size());
    for (size_t i = 0; i < map.terrain_layers.size(); ++i) {
        OxTerrainLayerDraw& layer = map.terrain_layers[i];
        const auto [s, e] = clamped_range(layer.first_index, layer.index_count, map.terrain_indices.size());
        layer.first_index = static_cast<uint32_t>(out.size());
        out.insert(out.end(), map.terrain_indices.begin() + static_cast<ptrdiff_t>(s),
                   map.terrain_indices.begin() + static_cast<ptrdiff_t>(e));
        if (i == base) out.insert(out.end(), skirt.begin(), skirt.end());
        layer.index_count = static_cast<uint32_t>(out.size()) - layer.first_index;
    }
    map.terrain_indices = std::move(out);
}

}  // namespace

void terrain_add_skirt(OxMap& map) {
    size_t base = 0;
    std::vector<uint32_t> skirt;
    const bool own = std::any_of(map.terrain_vertices.begin(), map.terrain_vertices.end(),
                                 [](const MapTerrainVertex& v) { return v.position.x < kOwnSurroundingsX; });
    if (append_skirt(map, own, base, skirt)) rebuild_with_skirt(map, base, skirt);
}

std::vector<TerrainLayerDraw> terrain_sort_chunks(OxMap& map) {
    ChunkPoints pts;
    return sort_chunks(map, 0, {}, pts);
}

namespace {

// With `dropped`, the layers' triangles are checked against the vertices the map came with (the
// ranges must be whole) and the bad ones counted there.
std::vector<TerrainLayerDraw> add_skirt_and_sort_chunks(OxMap& map, size_t* dropped) {
    const size_t range_vertices = dropped ? map.terrain_vertices.size() : std::numeric_limits<size_t>::max();
    ChunkPoints pts;
    pts.keyed.reserve(map.terrain_vertices.size() + size_t{kSkirtQuads} * 4);
    pts.xz.reserve(map.terrain_vertices.size() + size_t{kSkirtQuads} * 4);
    prefault_for_writing(pts.keyed.data(), pts.keyed.capacity() * sizeof(ChunkPoint));
    prefault_for_writing(pts.xz.data(), pts.xz.capacity() * sizeof(ChunkXz));
    const bool own = add_chunk_points(map.terrain_vertices, pts);
    size_t base = 0;
    std::vector<uint32_t> skirt;
    if (!append_skirt(map, own, base, skirt)) return sort_chunks(map, 0, {}, pts, range_vertices, dropped);
    // A range ending in a partial triangle would shift the skirt's triangles once rebuilt; such a
    // map takes the long way, so both give the same list.
    const bool whole = std::all_of(map.terrain_layers.begin(), map.terrain_layers.end(), [&](const OxTerrainLayerDraw& l) {
        const auto [s, e] = clamped_range(l.first_index, l.index_count, map.terrain_indices.size());
        return (e - s) % 3 == 0;
    });
    if (whole) return sort_chunks(map, base, skirt, pts, range_vertices, dropped);
    rebuild_with_skirt(map, base, skirt);
    return sort_chunks(map, 0, {}, pts);
}

}  // namespace

std::vector<TerrainLayerDraw> terrain_add_skirt_and_sort_chunks(OxMap& map) {
    return add_skirt_and_sort_chunks(map, nullptr);
}

std::vector<TerrainLayerDraw> terrain_check_skirt_and_sort_chunks(OxMap& map) {
    if (!terrain_layer_ranges_whole(map)) {
        terrain_drop_bad_triangles(map);
        return add_skirt_and_sort_chunks(map, nullptr);
    }
    const size_t water = drop_bad_water_triangles(map);
    size_t terrain = 0;
    std::vector<TerrainLayerDraw> tables = add_skirt_and_sort_chunks(map, &terrain);
    report_dropped_triangles(map, terrain, water);
    return tables;
}

gpu::Buffer upload_buffer(UploadContext& up, std::string label, std::span<const uint8_t> bytes, gpu::BufferUsages usage) {
    auto b = gpu::create_buffer_init(up.device, label, bytes, usage);
    if (!b) {
        log_line(kTerrainLogTag, fmt::format("Could not create {}: {}", label, error_text(b.error())));
        return {};
    }
    up.objects->buffers.push_back(*b);
    return *b;
}

gpu::BindGroup upload_bind_group(UploadContext& up, const gpu::BindGroupDescriptor& desc) {
    auto g = gpu::create_bind_group(up.device, desc);
    if (!g) {
        log_line(kTerrainLogTag, fmt::format("Could not create {}: {}", desc.label, error_text(g.error())));
        return {};
    }
    up.objects->bind_groups.push_back(*g);
    return *g;
}

SharedTextureView upload_texture(UploadContext& up, std::string_view path, TextureKind kind, bool alpha_coverage,
                                 const SharedTextureView& fallback) {
    SharedTextureView view = get_or_load_texture(up.device, up.queue, up.packs, up.textures, path, kind, alpha_coverage,
                                                 fallback);
    return view ? view : fallback;
}

OxPlacedObject starting_map_stool(const OxMap& map) {
    OxPlacedObject o;
    o.instance_name = "ZovivuDavidWoodenStool";
    o.object_code = "WoodenStorageRack";
    o.mesh_path = "maps/Varneth/Props/WoodenStorageRack/WoodenStorageRack.oxmesh";
    o.rot = {0.0f, 0.38268343f, 0.0f, 0.9238795f};  // 45 degrees about the vertical
    o.pos = {130.54f, ox_map_height_at(map, 130.5f, 127.5f) - 0.02f, 127.52f};
    o.scale = {1.16f, 0.94f, 1.16f};
    return o;
}

PreparedTerrain terrain_upload(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                               const PackSet& packs, TextureCache& textures, OxMap map,
                               const SharedTextureView& fallback_white, const SharedTextureView& fallback_normal,
                               const SharedTextureView& fallback_mask) {
    auto objects = std::make_shared<MapGpuObjects>();
    objects->device = device;
    UploadContext up{device, queue, pipelines, packs, textures, objects.get(), fallback_white, fallback_normal,
                     fallback_mask};

    PreparedTerrain out;
    MapDrawTables& t = out.tables;
    // Loose maps come here without the preparation's check: it is made in the chunk order's pass,
    // before anything is uploaded.
    t.terrain_layers = terrain_check_skirt_and_sort_chunks(map);
    terrain_pair_covering(map, t.terrain_layers);
    t.terrain_vertices = upload_buffer(up, "varneth_terrain_vb", bytes_of(map.terrain_vertices),
                                       gpu::BufferUsageVertex | gpu::BufferUsageCopyDst);
    t.terrain_indices = upload_buffer(up, "varneth_terrain_ib", bytes_of(map.terrain_indices),
                                      gpu::BufferUsageIndex | gpu::BufferUsageCopyDst);
    upload_layer_materials(up, map, t.terrain_layers, t.surface_kinds);
    // A base layer left undrawn (its material refused) has nothing for a covering triangle to
    // stand in for: every layer then draws whole.
    if (std::any_of(t.terrain_layers.begin(), t.terrain_layers.end(),
                    [](const TerrainLayerDraw& l) { return l.covered_total != 0 && !l.bind_group; }))
        for (TerrainLayerDraw& l : t.terrain_layers) {
            l.covered.fill(0);
            l.covered_total = 0;
        }
    upload_water(up, map, out);
    upload_grass(up, map, t.grass);

    out.placed_objects = map.placed_objects;
    if (is_starting_map(map.map_name)) out.placed_objects.push_back(starting_map_stool(map));
    out.lights = map.lights;
    out.map = std::move(map);
    t.objects = std::move(objects);
    world_prop_catalog(out);
    return out;
}

}  // namespace zo
