#include "render_engine/assets/gpu_mesh.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/log.h"
#include "platform/memory_hints.h"
#include "render_engine/assets/mesh_materials.h"

namespace zo {
namespace {

constexpr std::string_view kArmorSetsPrefix = "items/armor_sets/";

struct StemParts {
    std::string_view stem;
    uint8_t parts;  // bit k: submesh k
};

// Which submeshes of an armour piece the draw may hide (a helmet's plume, a cape of a chest piece).
constexpr StemParts kArmorParts[] = {
    {"irishelm", 0b10}, {"padarmor", 0b10}, {"darksoulhelm", 0b10}, {"guardianhelm", 0b10},
    {"piercinggrovehelm", 0b10}, {"sphinxhelm", 0b10}, {"dragonhelm", 0b10}, {"irisgloves", 0b10},
    {"leatherhelm", 0b10}, {"bronzearmor", 0b10}, {"divinearmor", 0b10}, {"divinepants", 0b10},
    {"blackdragonhelm", 0b10}, {"darkphoenixhelm", 0b10}, {"greatdragonhelm", 0b10}, {"phoenixsoulhelm", 0b10},
    {"sacredfireboots", 0b10}, {"stormkethranpants", 0b10}, {"brasshelm", 0b10}, {"scalehelm", 0b10},
    {"platehelm", 0b10}, {"titanhelm", 0b10}, {"hadeshelm", 0b10}, {"vinearmor", 0b10}, {"vinepants", 0b10},
    {"silkarmor", 0b10}, {"windarmor", 0b10}, {"irispants", 0b10}, {"irisboots", 0b10}, {"legendaryhelm", 0b10},
    {"grandsoulhelm", 0b10}, {"venommisthelm", 0b10}, {"guardianarmor", 0b10}, {"sylphidrayhelm", 0b10},
    {"redspiritarmor", 0b10}, {"piercinggrovearmor", 0b10},
    {"leatherarmor", 0b100}, {"sylphidrayarmor", 0b100}, {"sylphidraypants", 0b100}, {"bravehelm", 0b100},
    {"windpants", 0b100}, {"redspiritpants", 0b100},
    {"redwinghelm", 0b1}, {"sacredfirearmor", 0b1}, {"sacredfirepants", 0b1}, {"stormkethranarmor", 0b1},
    {"stormkethranboots", 0b1}, {"silkpants", 0b1}, {"sacredfirehelm", 0b1}, {"stormkethranhelm", 0b1},
    {"phoenixsoularmor", 0b1},
    {"sunlighthelm", 0b11}, {"glorioushelm", 0b11}, {"demonichelm", 0b11}, {"violentwindhelm", 0b11},
    {"eternalwinghelm", 0b11}, {"queenhelm", 0b11}, {"irisarmor", 0b11}, {"darksteelhelm", 0b11},
    {"lightplatehelm", 0b11}, {"adamantinehelm", 0b11}, {"darkmasterhelm", 0b11},
    {"bonehelm", 0b110}, {"seraphimhelm", 0b110}, {"royalhelm", 0b110},
    {"divinehelm", 0b101}, {"faithhelm", 0b101}, {"stormblitzhelm", 0b101},
    {"ancienthelm", 0b1110},
    {"spiritarmor", 0b1100},
};

// Parts of map objects the draw may hide (canopies and domes over the walkable floor).
constexpr StemParts kMapParts[] = {
    {"timberporchcanopy", 0b10},
    {"elvenpaviliondome", 0b10},
    {"radiantmanacrystal", 0b1010011},
    {"merchantmarketcanopy", 0b1},
};

template <size_t N>
bool stem_part(const StemParts (&table)[N], std::string_view stem, size_t k) {
    if (k >= 8) return false;
    for (const StemParts& e : table)
        if (e.stem == stem) return (e.parts >> k) & 1u;
    return false;
}

// The indices of a submesh's range that exist (the range cut off at the end of the list).
std::span<const uint32_t> submesh_indices(std::span<const uint32_t> indices, uint32_t first, uint32_t count) {
    if (first >= indices.size()) return {};
    return indices.subspan(first, std::min<size_t>(count, indices.size() - first));
}

void widen(glm::vec3& lo, glm::vec3& hi, glm::vec3 p) {
    // Comparisons with NaN are false, so a NaN component leaves the bound as it was.
    for (int a = 0; a < 3; ++a) {
        if (p[a] < lo[a]) lo[a] = p[a];
        if (p[a] > hi[a]) hi[a] = p[a];
    }
}

// One vertex of the grass island search. A root has parent == itself; its label is the island's
// name (the vertex the plain "link b and c under a's root" rule would leave as the root, which the
// island order depends on), weight counts the triangles whose first corner lies in it (the
// triangles its LOD lists take), and height is the tallest tangent.x seen in it (bits of a float
// that is never negative or NaN, so they order as the floats do). Sixteen bytes: a node never
// straddles two cache lines, and four of them fill one.
struct IslandNode {
    uint32_t parent;
    uint32_t label;
    uint32_t weight;
    uint32_t height;
};

// Which LOD lists a vertex's island joins.
constexpr uint8_t kInLod1 = 1;
constexpr uint8_t kInLod2 = 2;
// A root's weight with this bit has been numbered: its label then holds the island's number. A
// weight never reaches it, as a mesh has fewer than 2^31 triangles.
constexpr uint32_t kIslandNumbered = 0x80000000u;

constexpr size_t kIslandPrefetch = 32;  // triangles ahead
// Vertices ahead whose height is fetched early: the processor's own prefetch stops at each 4 KiB
// page of the vertex list, and a vertex is 72 bytes.
constexpr size_t kHeightPrefetch = 48;
// The same in the run pass, which reads its heights in turns between its triangles: further
// ahead, so a turn's fetches are under way before the next turn.
constexpr size_t kRunHeightPrefetch = 96;
constexpr size_t kBucketSelectMin = 16384;  // islands from which the cut-offs are found by buckets

uint32_t island_root(IslandNode* nodes, uint32_t x) {
    for (;;) {
        const uint32_t p = nodes[x].parent;
        if (p == x) return x;
        const uint32_t gp = nodes[p].parent;
        if (gp == p) return p;
        nodes[x].parent = gp;  // path halving
        x = gp;
    }
}

// Union by weight (the triangles joined so far) in place of a size: which root wins changes no
// island or label, the weight keeps the trees about as shallow as a size would, and it is the
// count the lists' lengths need. The merged island takes `label`.
uint32_t unite_islands(IslandNode* nodes, uint32_t ra, uint32_t rb, uint32_t label) {
    if (ra != rb) {
        if (nodes[ra].weight < nodes[rb].weight) std::swap(ra, rb);
        nodes[rb].parent = ra;
        nodes[ra].weight += nodes[rb].weight;
        nodes[ra].height = std::max(nodes[ra].height, nodes[rb].height);
    }
    nodes[ra].label = label;
    return ra;
}

// The high half of an island's place in the order (ascending is tallest first, then by label):
// the key's bits inverted. Keys are never negative or NaN, so their bits order as the floats do.
uint32_t island_order_bits(uint32_t height, uint32_t label) {
    const float key =
        std::bit_cast<float>(height) + static_cast<float>((uint64_t{label} * 31153u) % 65536u) / 65535.0f * 0.14f;
    return ~std::bit_cast<uint32_t>(key);
}

uint64_t island_key(uint32_t height, uint32_t label) {
    return uint64_t{island_order_bits(height, label)} << 32 | label;
}

// A run as the height pass takes it: triangles in a row that form one whole island, as grass
// meshes list them (a tuft's triangles together, over a block of vertices [lo, lo + span) that no
// other tuft names).
struct RunBlock {
    uint32_t lo;
    uint32_t span;
    uint32_t label;
};

constexpr uint32_t kRunSpan = 64;  // vertices a run may span: its named ones are a 64-bit mask
// Triangles of the run pass per turn of the heights' stream: a turn for each triangle costs more
// in its own loop than it saves.
constexpr size_t kHeightTriangles = 8;
// Runs ahead whose blocks' heights are fetched early when the keys are made: the blocks lie at
// random in the heights.
constexpr size_t kBlockPrefetch = 16;
// Indices ahead fetched early in the run pass: the processor's own prefetch falls behind there.
constexpr size_t kIndexPrefetch = 1024;
// A height with this bit lies in a run's block. Heights are bits of floats that are
// never negative, so the bit is otherwise clear.
constexpr uint32_t kHeightInRun = 0x80000000u;

// The island search's working memory, kept per thread: a grass mesh is large, and memory handed
// back to the system after each mesh costs a page fault per page on the next one. Islands are
// numbered in the order their first vertex comes; `lists` is a byte per vertex, so the pass over
// the triangles reads a table a sixteenth of the nodes' size.
struct IslandScratch {
    std::vector<IslandNode> nodes;
    // The run pass's tables are grown, never shrunk, and written through pointers: the first
    // `runs` and `run_keys` entries are in use.
    std::vector<uint32_t> run_firsts;  // by run: its first triangle
    std::vector<RunBlock> run_blocks;  // by run
    // Order keys of the run pass: the runs' in their order, then the vertices' outside every block.
    std::vector<uint64_t> run_key_table;
    size_t runs = 0, run_keys = 0;
    std::vector<uint32_t> heights;  // by vertex: its height bits, for the runs
    std::vector<uint64_t> islands;  // order keys of the search, by island number
    std::vector<uint32_t> island_of;  // by vertex
    std::vector<uint32_t> island_weights;
    std::vector<uint8_t> island_lists;
    std::vector<uint8_t> lists;
    std::vector<uint32_t> bucket_counts;  // keys by their top 16 bits
    std::vector<uint64_t> near_cut1, near_cut2;
};

// The island keys at two ranks in ascending order, as a full selection would find them: a count
// of the keys by their top 16 bits tells which bucket holds each rank, and only that bucket's keys
// are selected among. Heights spread the keys over hundreds of buckets, so this reads the keys
// twice instead of reordering them all twice.
std::pair<uint64_t, uint64_t> keys_at_ranks(IslandScratch& scratch, std::span<const uint64_t> keys, size_t rank1,
                                            size_t rank2) {
    std::vector<uint32_t>& counts = scratch.bucket_counts;
    counts.assign(size_t{1} << 16, 0);
    for (const uint64_t k : keys) ++counts[k >> 48];
    // The bucket holding each rank, and the rank within it, in one walk from the lower rank.
    size_t below = 0;
    uint32_t b = 0;
    const auto locate = [&](size_t rank) {
        while (below + counts[b] <= rank) below += counts[b++];
        return std::pair{b, rank - below};
    };
    const size_t lower = std::min(rank1, rank2);
    const auto at_lower = locate(lower);
    const auto at_upper = locate(std::max(rank1, rank2));
    const auto [bucket1, at1] = rank1 == lower ? at_lower : at_upper;
    const auto [bucket2, at2] = rank1 == lower ? at_upper : at_lower;
    std::vector<uint64_t>& in1 = scratch.near_cut1;
    std::vector<uint64_t>& in2 = scratch.near_cut2;
    in1.clear();
    in2.clear();
    for (const uint64_t k : keys) {
        const uint64_t b = k >> 48;
        if (b == bucket1) in1.push_back(k);
        if (b == bucket2) in2.push_back(k);
    }
    std::nth_element(in1.begin(), in1.begin() + static_cast<std::ptrdiff_t>(at1), in1.end());
    std::nth_element(in2.begin(), in2.begin() + static_cast<std::ptrdiff_t>(at2), in2.end());
    return {in1[at1], in2[at2]};
}

// Room for `n` entries of a table kept across meshes: grown when short, never shrunk.
template <typename T>
T* room_for(std::vector<T>& table, size_t n) {
    if (table.size() < n) table.resize(n);
    return table.data();
}

IslandScratch& island_scratch() {
    thread_local IslandScratch scratch;
    return scratch;
}

gpu::Buffer make_buffer(const gpu::Device& device, std::string label, std::span<const uint8_t> bytes,
                        gpu::BufferUsages usage) {
    auto b = gpu::create_buffer_init(device, label, bytes, usage);
    if (!b) {
        log_line("Assets", fmt::format("Cannot create {}: {}", label, error_text(b.error())));
        return {};
    }
    return *b;
}

template <typename T>
std::span<const uint8_t> byte_span(std::span<const T> v) {
    return {reinterpret_cast<const uint8_t*>(v.data()), v.size_bytes()};
}

}  // namespace

GpuMesh::~GpuMesh() {
    if (!device) return;
    const auto drop = [&](gpu::Buffer b) {
        if (b) gpu::release(device, b);
    };
    drop(vertex_buffer);
    drop(index_buffer);
    if (lod1_index_buffer) drop(*lod1_index_buffer);
    if (lod2_index_buffer) drop(*lod2_index_buffer);
    for (const SubmeshDraw& s : submeshes) {
        if (s.bind_group) gpu::release(device, s.bind_group);
        drop(s.material_buffer);
    }
}

MapGpuObjects::~MapGpuObjects() {
    if (!device) return;
    // Groups first: they name the buffers.
    for (gpu::BindGroup g : bind_groups)
        if (g) gpu::release(device, g);
    for (gpu::Buffer b : buffers)
        if (b) gpu::release(device, b);
}

std::string_view asset_stem(std::string_view path) {
    const size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.find('.'));
}

bool armor_part_rule(std::string_view lower_path, size_t submesh_count, size_t k) {
    if (submesh_count <= 1 || lower_path.size() < kArmorSetsPrefix.size() || !lower_path.starts_with(kArmorSetsPrefix))
        return false;
    return stem_part(kArmorParts, asset_stem(lower_path), k);
}

bool map_part_rule(std::string_view lower_path, size_t k) {
    return lower_path.starts_with("maps/") && stem_part(kMapParts, asset_stem(lower_path), k);
}

std::pair<glm::vec3, glm::vec3> body_bounds(const OxMesh& mesh, std::span<const SubmeshDraw> draws) {
    const bool any_armor = std::any_of(draws.begin(), draws.end(), [](const SubmeshDraw& d) { return d.armor_part; });
    if (!any_armor) return {mesh.aabb_min, mesh.aabb_max};
    constexpr float inf = std::numeric_limits<float>::infinity();
    glm::vec3 lo{inf}, hi{-inf};
    const size_t n = std::min(draws.size(), mesh.submeshes.size());
    for (size_t k = 0; k < n; ++k) {
        if (draws[k].armor_part) continue;
        const OxSubMesh& s = mesh.submeshes[k];
        for (const uint32_t i : submesh_indices(mesh.indices, s.first_index, s.index_count))
            if (i < mesh.vertices.size()) widen(lo, hi, mesh.vertices[i].pos);
    }
    if (hi.x >= lo.x) return {lo, hi};
    return {mesh.aabb_min, mesh.aabb_max};
}

std::vector<glm::vec3> spark_points_for(std::string_view lower_path, const OxMesh& mesh) {
    size_t n = 0;
    if (lower_path.starts_with("items/"))
        n = 24;
    else if (lower_path.starts_with("skills/"))
        n = 48;
    const size_t vc = mesh.vertices.size();
    if (n == 0 || vc == 0) return {};
    const size_t c = std::min(n, vc);
    std::vector<glm::vec3> out;
    out.reserve(c);
    for (size_t i = 0; i < c; ++i) out.push_back(mesh.vertices[i * vc / c].pos);
    return out;
}

std::vector<SkinSample> skin_samples_for(std::string_view lower_path, const OxMesh& mesh,
                                         std::span<const SubmeshDraw> draws) {
    const size_t vc = mesh.vertices.size();
    if (vc == 0 || !(lower_path.starts_with("items/") || lower_path.starts_with("characters/"))) return {};
    std::vector<uint32_t> candidates;
    std::vector<uint8_t> seen(vc, 0);
    const size_t n_sub = std::min(draws.size(), mesh.submeshes.size());
    for (size_t k = 0; k < n_sub; ++k) {
        if (draws[k].armor_part) continue;
        const OxSubMesh& s = mesh.submeshes[k];
        for (const uint32_t i : submesh_indices(mesh.indices, s.first_index, s.index_count)) {
            if (i >= vc || seen[i]) continue;
            seen[i] = 1;
            candidates.push_back(i);
        }
    }
    if (candidates.empty()) {
        candidates.resize(vc);
        std::iota(candidates.begin(), candidates.end(), 0u);
    }
    const auto key = [&](uint32_t v) {
        const glm::vec3 p = mesh.vertices[v].pos;
        return 1.618034f * p.x + 0.873197f * p.y + 0.419311f * p.z;
    };
    std::vector<std::pair<float, uint32_t>> keyed;
    keyed.reserve(candidates.size());
    for (const uint32_t v : candidates) keyed.emplace_back(key(v), v);
    // NaN keys go last, so the ordering stays strict and weak.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const bool an = std::isnan(a.first), bn = std::isnan(b.first);
        if (an != bn) return bn;
        return !an && a.first < b.first;
    });
    const size_t n = keyed.size();
    const size_t c = std::min<size_t>(36, n);
    std::vector<SkinSample> out;
    out.reserve(c);
    for (size_t i = 0; i < c; ++i) {
        const OxMeshVertex& v = mesh.vertices[keyed[(2 * i + 1) * n / (2 * c)].second];
        out.push_back({v.pos, v.normal, v.joints, v.weights});
    }
    return out;
}

bool grass_lods_apply(std::string_view lower_path, const OxMesh& mesh) {
    if (mesh.submeshes.size() != 1 || mesh.is_skinned || mesh.indices.size() < 1800 || mesh.vertices.empty())
        return false;
    if (lower_path.find("/foliage/") == std::string_view::npos) return false;
    for (std::string_view word : {"meadow", "sward", "tuft", "grass"})
        if (lower_path.find(word) != std::string_view::npos) return true;
    return false;
}

namespace {

// The keys at ranks keep1 and keep2 of the islands' keys in ascending order.
std::pair<uint64_t, uint64_t> cut_keys(IslandScratch& scratch, std::span<const uint64_t> islands, size_t keep1,
                                       size_t keep2) {
    // A few thousand islands are selected among directly: the count's 65,536 buckets would cost
    // more than the selection.
    if (islands.size() >= kBucketSelectMin) return keys_at_ranks(scratch, islands, keep1, keep2);
    // A copy: the keys stay in the islands' order for the lists.
    std::vector<uint64_t>& keys = scratch.near_cut1;
    keys.assign(islands.begin(), islands.end());
    std::nth_element(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(keep1), keys.end());
    std::nth_element(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(keep2),
                     keys.begin() + static_cast<std::ptrdiff_t>(keep1));
    return {keys[keep1], keys[keep2]};
}

// Lists of room for `kept1` and `kept2` triangles and one more: every triangle is stored to both
// and only the lists it joins move on, as a branch on a random rank is mispredicted about every
// other time.
GrassLods lists_with_room(size_t kept1, size_t kept2) {
    GrassLods out;
    out.lod1.reserve(3 * kept1 + 3);
    out.lod2.reserve(3 * kept2 + 3);
    // Megabytes for a large meadow: mapped in one request, not one page fault per page as filled.
    prefault_for_writing(out.lod1.data(), (3 * kept1 + 3) * sizeof(uint32_t));
    prefault_for_writing(out.lod2.data(), (3 * kept2 + 3) * sizeof(uint32_t));
    out.lod1.resize(3 * kept1 + 3);
    out.lod2.resize(3 * kept2 + 3);
    return out;
}

std::optional<GrassLods> trimmed(GrassLods out, size_t kept1, size_t kept2) {
    out.lod1.resize(3 * kept1);
    out.lod2.resize(3 * kept2);
    if (out.lod1.empty() || out.lod2.empty()) return std::nullopt;
    return out;
}

enum class RunPass { kFits, kMisfit, kOutOfRange };

// Grass is tufts whose triangles come together over their own block of vertices. A run goes on
// while each triangle names a vertex the run has named, and ends at a triangle naming none; a
// run must span at most kRunSpan vertices and name every vertex of its block by its end. The
// plain rule's label follows: a triangle whose a the run has not named renames the island after
// a. Whether two runs' blocks overlap is checked afterwards. `spanned` counts the vertices of all
// blocks. The vertices' heights are read as a stream beside the triangles, a few for every few
// triangles: the pass over the triangles waits on its arithmetic, the heights' on memory, and
// together each hides the other.
RunPass find_triangle_runs(IslandScratch& scratch, std::span<const OxMeshVertex> vertices, std::span<const uint32_t> indices,
                           size_t& spanned) {
    const size_t vc = vertices.size();
    std::vector<uint32_t>& height_store = scratch.heights;
    if (height_store.size() < vc) {
        // Large pages: the runs read their heights a part of the mesh at a time, not in order.
        height_store = {};
        height_store.reserve(vc);
        advise_large_pages(height_store.data(), vc * sizeof(uint32_t));
        height_store.resize(vc);
    }
    uint32_t* const heights = height_store.data();
    const auto read_height = [&](size_t v) {
        // The plain rule's "a taller tangent.x replaces it" from 0: a negative or NaN one counts as 0.
        const float x = vertices[v].tangent.x;
        heights[v] = std::bit_cast<uint32_t>(x > 0.0f ? x : 0.0f);
    };
    size_t read = 0;  // vertices whose heights are read
    const size_t per_triangle = indices.size() < 3 ? vc : (vc + indices.size() / 3 - 1) / (indices.size() / 3);
    spanned = 0;
    const uint32_t* const ix = indices.data();
    const size_t triangles = indices.size() / 3;
    // A run per triangle at most.
    uint32_t* const firsts = room_for(scratch.run_firsts, triangles);
    RunBlock* const blocks = room_for(scratch.run_blocks, triangles);
    uint32_t runs = 0;
    scratch.runs = 0;
    uint32_t first = 0, lo = 1, hi = 0, label = 0;  // no run yet: an empty block
    uint64_t named = 0;  // bit k: vertex lo + k
    // Inlined: called out of line, the run's state would live in memory, not in registers.
    const auto close = [&]() __attribute__((always_inline)) {
        if (named != (~uint64_t{0} >> (kRunSpan - 1 - (hi - lo)))) return false;
        blocks[runs] = {lo, hi - lo + 1, label};
        firsts[runs++] = first;
        spanned += hi - lo + 1;
        return true;
    };
    for (size_t t = 0; t < triangles; ++t) {
        if (t % kHeightTriangles == 0)
            for (const size_t upto = std::min(vc, (t + kHeightTriangles) * per_triangle); read < upto; ++read) {
                __builtin_prefetch(&vertices[std::min(read + kRunHeightPrefetch, vc - 1)].tangent);
                read_height(read);
            }
        __builtin_prefetch(ix + std::min(3 * t + kIndexPrefetch, indices.size() - 1));
        const uint32_t a = ix[3 * t], b = ix[3 * t + 1], c = ix[3 * t + 2];
        if (a >= vc || b >= vc || c >= vc) return RunPass::kOutOfRange;
        const auto in_run = [&](uint32_t v) { return v - lo < kRunSpan && ((named >> (v - lo)) & 1u); };
        const bool in_a = in_run(a);
        const uint32_t low = std::min(a, std::min(b, c)), high = std::max(a, std::max(b, c));
        if (!in_a && !in_run(b) && !in_run(c)) {
            if (high - low >= kRunSpan || (t != 0 && !close())) return RunPass::kMisfit;
            first = static_cast<uint32_t>(t);
            lo = low;
            hi = high;
            named = 0;
            label = a;
        } else {
            const uint32_t new_lo = std::min(lo, low), new_hi = std::max(hi, high);
            if (new_hi - new_lo >= kRunSpan) return RunPass::kMisfit;
            named <<= lo - new_lo;
            lo = new_lo;
            hi = new_hi;
            if (!in_a) label = a;
        }
        named |= uint64_t{1} << (a - lo) | uint64_t{1} << (b - lo) | uint64_t{1} << (c - lo);
    }
    for (; read < vc; ++read) read_height(read);
    if (triangles != 0 && !close()) return RunPass::kMisfit;
    scratch.runs = runs;
    return RunPass::kFits;
}

// The islands' keys from the runs and their heights: each run's block gives its tallest height
// and is marked. Each vertex outside every block is an island of its own. False when two runs'
// blocks overlap.
bool run_island_keys(IslandScratch& scratch, size_t vc, size_t spanned) {
    // A key per vertex at most: a key's block passed the overlap check before it is written.
    uint64_t* const keys = room_for(scratch.run_key_table, vc);
    const RunBlock* const blocks = scratch.run_blocks.data();
    const size_t runs = scratch.runs;
    scratch.run_keys = 0;
    uint32_t* const heights = scratch.heights.data();
    for (size_t r = 0; r < runs; ++r) {
        const RunBlock& ahead = blocks[std::min(r + kBlockPrefetch, runs - 1)];
        __builtin_prefetch(heights + ahead.lo, 1);
        __builtin_prefetch(heights + ahead.lo + ahead.span - 1, 1);
        // A copy: the marks are stored as the same type as the block's fields, so they might alias.
        const RunBlock here = blocks[r];
        uint32_t* const block = heights + here.lo;
        uint32_t tallest = 0, marks = 0;
        for (uint32_t k = 0; k < here.span; ++k) {
            marks |= block[k];
            tallest = std::max(tallest, block[k]);
            block[k] |= kHeightInRun;
        }
        if (marks & kHeightInRun) return false;
        keys[r] = island_key(tallest, here.label);
    }
    size_t count = runs;
    if (spanned != vc)
        for (size_t v = 0; v < vc; ++v)
            if (const uint32_t h = heights[v]; !(h & kHeightInRun)) keys[count++] = island_key(h, static_cast<uint32_t>(v));
    scratch.run_keys = count;
    return true;
}

// The lists when the runs are the islands: each run goes to its lists in one piece.
std::optional<GrassLods> lods_from_runs(IslandScratch& scratch, std::span<const uint32_t> indices) {
    const uint32_t* const firsts = scratch.run_firsts.data();
    const std::span<const uint64_t> islands(scratch.run_key_table.data(), scratch.run_keys);
    const size_t count = islands.size();
    if (count < 16) return std::nullopt;
    // keep1 < count, as count >= 16; keys are distinct, their labels being so.
    const size_t keep1 = std::max<size_t>(46 * count / 100, 10);
    const size_t keep2 = std::max<size_t>(26 * count / 100, 7);
    const auto [cut1, cut2] = cut_keys(scratch, islands, keep1, keep2);
    // The first `runs` keys are the runs', in their order.
    const size_t runs = scratch.runs;
    const size_t triangles = indices.size() / 3;
    const auto end_of = [&](size_t k) { return k + 1 < runs ? firsts[k + 1] : triangles; };
    size_t kept1 = 0, kept2 = 0;
    for (size_t k = 0; k < runs; ++k) {
        const size_t weight = end_of(k) - firsts[k];
        kept1 += islands[k] < cut1 ? weight : 0;
        kept2 += islands[k] < cut2 ? weight : 0;
    }
    GrassLods out = lists_with_room(kept1, kept2);
    uint32_t* to1 = out.lod1.data();
    uint32_t* to2 = out.lod2.data();
    for (size_t k = 0; k < runs; ++k) {
        const size_t in1 = islands[k] < cut1 ? 3 : 0, in2 = islands[k] < cut2 ? 3 : 0;
        const uint32_t* tri = indices.data() + 3 * size_t{firsts[k]};
        const uint32_t* const end = indices.data() + 3 * end_of(k);
        __builtin_prefetch(indices.data() + std::min(3 * size_t{firsts[k]} + kIndexPrefetch, indices.size() - 1));
        for (; tri != end; tri += 3) {
            const uint32_t a = tri[0], b = tri[1], c = tri[2];
            to1[0] = a, to1[1] = b, to1[2] = c;
            to2[0] = a, to2[1] = b, to2[2] = c;
            to1 += in1;
            to2 += in2;
        }
    }
    return trimmed(std::move(out), kept1, kept2);
}

// The general search: a union-find over the triangles' corners.
std::optional<GrassLods> lods_by_search(IslandScratch& scratch, std::span<const OxMeshVertex> vertices,
                                        std::span<const uint32_t> indices) {
    const size_t vc = vertices.size();
    const size_t triangles = indices.size() / 3;
    // Room for a cache line more than the nodes, so they can start on a line: a mesh's quads are
    // four neighbouring vertices, then one line, not two, per quad.
    constexpr size_t kLineNodes = 64 / sizeof(IslandNode);
    if (scratch.nodes.size() < vc + kLineNodes) {
        // Large pages: the search reads its nodes in the triangles' order, which is no order at
        // all, and with small pages nearly every node costs a page-table walk as well as a miss.
        scratch.nodes = {};
        scratch.nodes.reserve(vc + kLineNodes);
        advise_large_pages(scratch.nodes.data(), (vc + kLineNodes) * sizeof(IslandNode));
        scratch.nodes.resize(vc + kLineNodes);
    }
    IslandNode* const n =
        scratch.nodes.data() + (kLineNodes - reinterpret_cast<uintptr_t>(scratch.nodes.data()) / sizeof(IslandNode) % kLineNodes) % kLineNodes;
    // Each vertex starts as its own island with its own height, read here in one stream with the
    // nodes' first writes: the plain rule's "a taller tangent.x replaces it" from 0, so a negative
    // or NaN tangent counts as 0.
    for (uint32_t v = 0; v < vc; ++v) {
        __builtin_prefetch(&vertices[std::min<size_t>(v + kHeightPrefetch, vc - 1)].tangent);
        const float x = vertices[v].tangent.x;
        n[v] = {v, v, 0, std::bit_cast<uint32_t>(x > 0.0f ? x : 0.0f)};
    }
    // Each triangle joins the islands of its corners; the joined island keeps the label of a's.
    // Exported meshes list their triangles in no useful order: the node of a triangle a few ahead
    // is fetched early, as the search waits on memory, not on arithmetic.
    for (size_t t = 0; t < triangles; ++t) {
        if (t + kIslandPrefetch < triangles)
            __builtin_prefetch(&n[std::min<size_t>(indices[3 * (t + kIslandPrefetch)], vc - 1)]);
        const uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (a >= vc || b >= vc || c >= vc) return std::nullopt;
        const uint32_t ra = island_root(n, a);
        const uint32_t label = n[ra].label;
        const uint32_t rab = unite_islands(n, ra, island_root(n, b), label);
        const uint32_t r = unite_islands(n, rab, island_root(n, c), label);  // c's root after joining b's
        ++n[r].weight;
    }
    // An island's rank in the order (tallest first, equal keys by label) only decides which lists it
    // joins, so only the keys at the two cut-offs are needed, not every island sorted. One pass
    // numbers the islands and gives each vertex its island's number, in place of a pass for the
    // keys and another for each vertex's root.
    std::vector<uint64_t>& islands = scratch.islands;
    std::vector<uint32_t>& island_of = scratch.island_of;
    std::vector<uint32_t>& weights = scratch.island_weights;
    islands.clear();
    weights.clear();
    if (island_of.size() < vc) island_of.resize(vc);
    for (uint32_t v = 0; v < vc; ++v) {
        IslandNode& root = n[island_root(n, v)];
        if (!(root.weight & kIslandNumbered)) {
            islands.push_back(island_key(root.height, root.label));
            weights.push_back(root.weight);
            root.weight = kIslandNumbered;
            root.label = static_cast<uint32_t>(islands.size() - 1);
        }
        island_of[v] = root.label;
    }
    const size_t count = islands.size();
    if (count < 16) return std::nullopt;
    const size_t keep1 = std::max<size_t>(46 * count / 100, 10);
    const size_t keep2 = std::max<size_t>(26 * count / 100, 7);
    const auto [cut1, cut2] = cut_keys(scratch, islands, keep1, keep2);
    // The lists of each island, from the islands' weights the lists' exact lengths, then each
    // vertex's lists from its island's.
    std::vector<uint8_t>& island_lists = scratch.island_lists;
    if (island_lists.size() < count) island_lists.resize(count);
    size_t kept1 = 0, kept2 = 0;
    for (size_t i = 0; i < count; ++i) {
        const bool in1 = islands[i] < cut1, in2 = islands[i] < cut2;
        island_lists[i] = static_cast<uint8_t>((in1 ? kInLod1 : 0u) | (in2 ? kInLod2 : 0u));
        kept1 += in1 ? weights[i] : 0;
        kept2 += in2 ? weights[i] : 0;
    }
    std::vector<uint8_t>& lists = scratch.lists;
    if (lists.size() < vc) lists.resize(vc);
    for (size_t v = 0; v < vc; ++v) lists[v] = island_lists[island_of[v]];
    GrassLods out = lists_with_room(kept1, kept2);
    uint32_t* to1 = out.lod1.data();
    uint32_t* to2 = out.lod2.data();
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t* const tri = indices.data() + 3 * t;
        const uint32_t a = tri[0], b = tri[1], c = tri[2];
        const uint8_t in = lists[a];
        to1[0] = a, to1[1] = b, to1[2] = c;
        to2[0] = a, to2[1] = b, to2[2] = c;
        to1 += 3 * (in & kInLod1);
        to2 += 3 * ((in & kInLod2) >> 1);
    }
    return trimmed(std::move(out), kept1, kept2);
}

}  // namespace

std::optional<GrassLods> grass_lod_indices(std::span<const OxMeshVertex> vertices, std::span<const uint32_t> indices) {
    const size_t vc = vertices.size();
    // No vertices: any triangle is out of range, and no islands are fewer than 16. Weights count
    // triangles in 32 bits, which a mesh file's 32-bit index count never exceeds.
    if (vc == 0 || vc > std::numeric_limits<uint32_t>::max() || indices.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    IslandScratch& scratch = island_scratch();
    // Tufts found as runs need no union-find; any mesh they do not describe whole is searched
    // from the start, with the same result.
    size_t spanned = 0;
    switch (find_triangle_runs(scratch, vertices, indices, spanned)) {
        case RunPass::kOutOfRange: return std::nullopt;
        case RunPass::kFits:
            if (run_island_keys(scratch, vc, spanned)) return lods_from_runs(scratch, indices);
            break;
        case RunPass::kMisfit: break;
    }
    return lods_by_search(scratch, vertices, indices);
}

uint8_t pass_bits_for(std::span<const SubmeshDraw> draws) {
    uint8_t bits = 0;
    for (const SubmeshDraw& d : draws) {
        switch (static_cast<OxRenderMode>(d.render_mode)) {
            case OxRenderMode::Opaque:
                bits |= d.no_cull ? (kPassShadowCutout | kPassOpaqueNoCull) : (kPassShadowOpaque | kPassOpaqueCulled);
                break;
            case OxRenderMode::AlphaCutout:
            case OxRenderMode::BlackKeyCutout:
                bits |= kPassShadowCutout | (d.no_cull ? kPassOpaqueNoCull : kPassOpaqueCulled);
                break;
            case OxRenderMode::Additive: bits |= kPassAdditive; break;
            case OxRenderMode::AlphaBlend: bits |= kPassAlphaBlend; break;
            case OxRenderMode::Premultiplied: bits |= kPassPremultiplied; break;
        }
    }
    return bits;
}

GpuMesh upload_gpu_mesh(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                        const PackSet& packs, TextureCache& texture_cache, std::string_view path, const OxMesh& mesh,
                        bool wings, const SharedTextureView& fallback_white, const SharedTextureView& fallback_normal,
                        const SharedTextureView& fallback_mask) {
    const std::string lower = to_ascii_lower(path);
    const size_t vc = mesh.vertices.size();
    GpuMesh out;
    out.device = device;

    // The GPU must never fetch a vertex that does not exist: a triangle naming one is drawn as a
    // degenerate one, and a submesh range past the end of the list is cut off there.
    std::vector<uint32_t> indices = mesh.indices;
    size_t bad_triangles = 0;
    for (size_t t = 0; t < indices.size(); t += 3) {
        const size_t end = std::min(t + 3, indices.size());
        bool bad = false;
        for (size_t i = t; i < end; ++i) bad = bad || indices[i] >= vc;
        if (!bad) continue;
        ++bad_triangles;
        std::fill(indices.begin() + static_cast<ptrdiff_t>(t), indices.begin() + static_cast<ptrdiff_t>(end), 0u);
    }
    if (bad_triangles > 0)
        log_line("Assets", fmt::format("Mesh '{}': {} triangles with indices past its {} vertices skipped", path,
                                       bad_triangles, vc));

    out.vertex_buffer = make_buffer(device, fmt::format("vb_{}", mesh.name),
                                    byte_span(std::span<const OxMeshVertex>(mesh.vertices)), gpu::BufferUsageVertex);
    out.index_buffer = make_buffer(device, fmt::format("ib_{}", mesh.name),
                                   byte_span(std::span<const uint32_t>(indices)), gpu::BufferUsageIndex);

    size_t cut_ranges = 0;
    out.submeshes.reserve(mesh.submeshes.size());
    for (size_t k = 0; k < mesh.submeshes.size(); ++k) {
        const OxSubMesh& s = mesh.submeshes[k];
        SubmeshMaterial m = build_submesh_material(device, queue, pipelines, packs, texture_cache, mesh.name, lower,
                                                   wings, s.material, fallback_white, fallback_normal, fallback_mask);
        SubmeshDraw d;
        d.bind_group = m.bind_group;
        d.first_index = s.first_index;
        d.index_count = static_cast<uint32_t>(submesh_indices(indices, s.first_index, s.index_count).size());
        if (vc == 0) d.index_count = 0;
        if (d.index_count != s.index_count) ++cut_ranges;
        d.render_mode = static_cast<uint8_t>(m.render_mode);
        d.no_cull = m.no_cull;
        d.armor_part = armor_part_rule(lower, mesh.submeshes.size(), k);
        d.map_part = map_part_rule(lower, k);
        d.material_buffer = m.uniform_buffer;
        d.material_views = std::move(m.views);
        out.submeshes.push_back(std::move(d));
    }
    if (cut_ranges > 0)
        log_line("Assets", fmt::format("Mesh '{}': {} submesh ranges past its {} indices cut off", path, cut_ranges,
                                       indices.size()));
    if (std::all_of(out.submeshes.begin(), out.submeshes.end(), [](const SubmeshDraw& d) { return d.armor_part; }))
        for (SubmeshDraw& d : out.submeshes) d.armor_part = false;

    std::tie(out.body_min, out.body_max) = body_bounds(mesh, out.submeshes);
    out.spark_points = spark_points_for(lower, mesh);
    out.skin_samples = skin_samples_for(lower, mesh, out.submeshes);
    if (grass_lods_apply(lower, mesh)) {
        if (auto lods = grass_lod_indices(mesh.vertices, mesh.indices)) {
            gpu::Buffer lod1 = make_buffer(device, fmt::format("ib_lod1_{}", mesh.name),
                                           byte_span(std::span<const uint32_t>(lods->lod1)), gpu::BufferUsageIndex);
            gpu::Buffer lod2 = make_buffer(device, fmt::format("ib_lod2_{}", mesh.name),
                                           byte_span(std::span<const uint32_t>(lods->lod2)), gpu::BufferUsageIndex);
            if (lod1 && lod2) {
                out.lod1_index_buffer = lod1;
                out.lod1_index_count = static_cast<uint32_t>(lods->lod1.size());
                out.lod2_index_buffer = lod2;
                out.lod2_index_count = static_cast<uint32_t>(lods->lod2.size());
            } else {
                if (lod1) gpu::release(device, lod1);
                if (lod2) gpu::release(device, lod2);
            }
        }
    }
    out.pass_bits = pass_bits_for(out.submeshes);

    out.name = mesh.name;
    out.bind_poses = mesh.bind_poses;
    out.aabb_min = mesh.aabb_min;
    out.aabb_max = mesh.aabb_max;
    out.skinned = mesh.is_skinned;
    out.id = 0;
    return out;
}

}  // namespace zo
