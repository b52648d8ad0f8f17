// The grass LOD island search against the plain form it replaced (each triangle linking the roots
// of b and c under a's root, kept here as the reference): the same index lists on random meshes,
// where the islands' names decide the order of equal heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "render_engine/assets/gpu_mesh.h"

namespace zo::reference_grass_lods {
namespace {

uint32_t ref_root(std::vector<uint32_t>& parent, uint32_t x) {
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];
        x = parent[x];
    }
    return x;
}

std::optional<GrassLods> ref_grass_lods(std::span<const OxMeshVertex> vertices, std::span<const uint32_t> indices) {
    const size_t vc = vertices.size();
    const size_t triangles = indices.size() / 3;
    std::vector<uint32_t> parent(vc);
    std::iota(parent.begin(), parent.end(), 0u);
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (a >= vc || b >= vc || c >= vc) return std::nullopt;
        const uint32_t ra = ref_root(parent, a);
        parent[ref_root(parent, b)] = ra;
        parent[ref_root(parent, c)] = ra;
    }
    std::vector<float> height(vc, 0.0f);
    for (uint32_t v = 0; v < vc; ++v) {
        const uint32_t r = ref_root(parent, v);
        parent[v] = r;
        if (vertices[v].tangent.x > height[r]) height[r] = vertices[v].tangent.x;
    }
    std::vector<std::pair<float, uint32_t>> islands;
    for (uint32_t v = 0; v < vc; ++v)
        if (parent[v] == v)
            islands.emplace_back(height[v] + static_cast<float>((uint64_t{v} * 31153u) % 65536u) / 65535.0f * 0.14f, v);
    if (islands.size() < 16) return std::nullopt;
    std::stable_sort(islands.begin(), islands.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<uint32_t> rank(vc, 0);
    for (size_t i = 0; i < islands.size(); ++i) rank[islands[i].second] = static_cast<uint32_t>(i);
    const size_t keep1 = std::max<size_t>(46 * islands.size() / 100, 10);
    const size_t keep2 = std::max<size_t>(26 * islands.size() / 100, 7);
    GrassLods out;
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t r = rank[parent[indices[3 * t]]];
        const auto tri = indices.subspan(3 * t, 3);
        if (r < keep1) out.lod1.insert(out.lod1.end(), tri.begin(), tri.end());
        if (r < keep2) out.lod2.insert(out.lod2.end(), tri.begin(), tri.end());
    }
    if (out.lod1.empty() || out.lod2.empty()) return std::nullopt;
    return out;
}

struct RandomMesh {
    std::vector<OxMeshVertex> vertices;
    std::vector<uint32_t> indices;
};

// Islands grown by triangles in random order, so an island's name is rarely its lowest vertex;
// heights from a short list (equal heights are common), with NaN, infinite and negative ones.
RandomMesh random_mesh(std::mt19937& rng, size_t vc) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float heights[] = {0.0f, 0.5f, 0.5f, 1.25f, 1.25f, 3.0f, -2.0f, kNan, kInf, 0.75f};
    RandomMesh m;
    m.vertices.resize(vc);
    for (OxMeshVertex& v : m.vertices) v.tangent.x = heights[rng() % std::size(heights)];
    const size_t triangles = vc / 2 + rng() % (vc + 1);
    // Triangles mostly within a small neighbourhood (many islands), now and then across the mesh.
    std::uniform_int_distribution<uint32_t> any(0, static_cast<uint32_t>(vc - 1));
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t base = any(rng);
        for (int k = 0; k < 3; ++k) {
            const uint32_t near = std::min<uint32_t>(base + static_cast<uint32_t>(rng() % 5), static_cast<uint32_t>(vc - 1));
            m.indices.push_back(rng() % 50 == 0 ? any(rng) : near);
        }
    }
    return m;
}

TEST(GrassLodReference, SameListsAsThePlainIslandSearch) {
    std::mt19937 rng(2718);
    size_t with_lods = 0;
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        // Mostly small meshes; a few past 65,536 vertices, where two islands' jitter can be equal.
        const size_t vc = i % 50 == 7 ? 140'000 + rng() % 1000 : 16 + rng() % 3000;
        RandomMesh m = random_mesh(rng, vc);
        if (i % 25 == 3) m.indices[rng() % m.indices.size()] = static_cast<uint32_t>(vc);  // one index out of range
        if (i % 25 == 4) m.indices.resize(m.indices.size() - 1);  // a trailing partial triangle
        const auto want = ref_grass_lods(m.vertices, m.indices);
        const auto got = grass_lod_indices(m.vertices, m.indices);
        ASSERT_EQ(got.has_value(), want.has_value());
        if (!want) continue;
        ++with_lods;
        ASSERT_EQ(got->lod1, want->lod1);
        ASSERT_EQ(got->lod2, want->lod2);
    }
    EXPECT_GT(with_lods, 200u);
    // No vertices: nothing to group, with or without triangles.
    const std::vector<OxMeshVertex> none;
    const std::vector<uint32_t> one_triangle = {0, 0, 0};
    EXPECT_FALSE(grass_lod_indices(none, {}));
    EXPECT_FALSE(grass_lod_indices(none, one_triangle));
}

// Equal keys keep the islands' order by name: 70,000 islands of one height, where names that
// differ by a multiple of 65,536 share their jitter.
TEST(GrassLodReference, EqualKeysKeepTheNamedOrder) {
    RandomMesh m;
    const uint32_t islands = 70'000;
    m.vertices.resize(size_t{islands} * 3);
    for (OxMeshVertex& v : m.vertices) v.tangent.x = 1.0f;
    // Each island's triangle lists its vertices last-first, so its name is its highest vertex.
    for (uint32_t k = 0; k < islands; ++k) m.indices.insert(m.indices.end(), {3 * k + 2, 3 * k + 1, 3 * k});
    const auto want = ref_grass_lods(m.vertices, m.indices);
    const auto got = grass_lod_indices(m.vertices, m.indices);
    ASSERT_TRUE(want);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->lod1, want->lod1);
    EXPECT_EQ(got->lod2, want->lod2);
}

// Tufts: blades of four vertices whose triangles come together, the blades in shuffled order
// (heights from a short list, so equal keys are common). `corners` lists each blade's triangles
// as offsets from its first vertex; `stride` leaves vertices no triangle names after each blade.
RandomMesh tufts(std::mt19937& rng, uint32_t blades, std::vector<uint32_t> corners, uint32_t stride = 4) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    const float heights[] = {0.5f, 0.5f, 1.0f, 1.75f, -1.0f, kNan, 2.0f};
    RandomMesh m;
    m.vertices.resize(size_t{blades} * stride);
    for (OxMeshVertex& v : m.vertices) v.tangent.x = heights[rng() % std::size(heights)];
    std::vector<uint32_t> order(blades);
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), rng);
    for (const uint32_t b : order)
        for (const uint32_t k : corners) m.indices.push_back(b * stride + k);
    return m;
}

// The mesh with one degenerate triangle more for every other blade of three-corner tufts, on the
// blade's corner `k`.
RandomMesh with_points_again(RandomMesh m, size_t k) {
    const size_t blades = m.indices.size() / 3;
    for (size_t b = 0; b < blades; b += 2) {
        const uint32_t v = m.indices[3 * b + k];
        m.indices.insert(m.indices.end(), {v, v, v});
    }
    return m;
}

// Grass meshes whose tufts come in runs are grouped without a union-find, and any mesh the runs
// do not describe whole is searched in full: the lists are the plain search's either way. The
// cases stay within the runs (odd corner orders, merged blades, unnamed vertices) or leave them
// at the start, the middle or the last triangle.
TEST(GrassLodReference, TuftsInRunsGiveThePlainSearchsLists) {
    struct Case {
        const char* name;
        RandomMesh (*make)(std::mt19937&);
        bool has_lods;
    };
    const Case cases[] = {
        {"blades", [](std::mt19937& rng) { return tufts(rng, 5000, {0, 1, 2, 0, 2, 3}); }, true},
        // More islands than the cut-offs' direct selection takes.
        {"20,000 blades", [](std::mt19937& rng) { return tufts(rng, 20'000, {0, 1, 2, 0, 2, 3}); }, true},
        // The first triangle names 0, 2 and 3; the second fills the hole at 1.
        {"corners last first", [](std::mt19937& rng) { return tufts(rng, 5000, {3, 2, 0, 2, 1, 0}); }, true},
        // A new corner first in a later triangle renames the island.
        {"new corner first", [](std::mt19937& rng) { return tufts(rng, 5000, {0, 1, 2, 3, 0, 2}); }, true},
        {"degenerate and repeated",
         [](std::mt19937& rng) { return tufts(rng, 5000, {1, 1, 1, 0, 1, 1, 2, 3, 0, 2, 3, 0, 2, 3, 0}); }, true},
        {"unnamed vertices between blades", [](std::mt19937& rng) { return tufts(rng, 5000, {0, 1, 2, 0, 2, 3}, 6); }, true},
        {"spare vertices at the end",
         [](std::mt19937& rng) {
             RandomMesh m = tufts(rng, 5000, {0, 1, 2, 0, 2, 3});
             m.vertices.resize(m.vertices.size() + 3000);
             return m;
         }, true},
        {"a triangle between two blades joins them",
         [](std::mt19937& rng) {
             RandomMesh m = tufts(rng, 5000, {0, 1, 2, 0, 2, 3});
             const auto at = m.indices.begin() + 6 * 2500;
             m.indices.insert(at, {*(at - 1), *at, *(at + 1)});
             return m;
         }, true},
        {"the last triangle joins two blades",
         [](std::mt19937& rng) {
             RandomMesh m = tufts(rng, 5000, {0, 1, 2, 0, 2, 3});
             m.indices.insert(m.indices.end(), {m.indices[0], m.indices[6 * 2500], m.indices[6 * 4000 + 2]});
             return m;
         }, true},
        {"a blade's second triangle after the next blade",
         [](std::mt19937& rng) {
             RandomMesh m = tufts(rng, 5000, {0, 1, 2, 0, 2, 3});
             std::swap_ranges(m.indices.begin() + 6 * 2500 + 3, m.indices.begin() + 6 * 2500 + 6,
                              m.indices.begin() + 6 * 2501);
             return m;
         }, true},
        // Later runs that name an earlier run's vertex first, or start on its first vertex: one
        // point of every other blade again, after all the blades.
        {"later runs overlap earlier ones", [](std::mt19937& rng) { return with_points_again(tufts(rng, 5000, {0, 1, 2}), 2); },
         true},
        {"later runs start on earlier runs' first vertex",
         [](std::mt19937& rng) { return with_points_again(tufts(rng, 5000, {1, 2, 3}), 0); }, true},
        {"a hole left in a blade", [](std::mt19937& rng) { return tufts(rng, 5000, {0, 2, 3}); }, true},
        // Seven-vertex fans, so blocks reach across each 16,384th vertex, where the height pass
        // works in parts; one run names a vertex just past such an edge again, another names one
        // left outside every block.
        {"fans across part edges, one named again",
         [](std::mt19937& rng) {
             RandomMesh m = tufts(rng, 5000, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6}, 7);
             m.indices.insert(m.indices.end(), {16385, 16385, 16385});
             return m;
         }, true},
        {"fans across part edges, spare vertices",
         [](std::mt19937& rng) {
             RandomMesh m = tufts(rng, 5000, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6}, 9);
             m.indices.insert(m.indices.end(), {16387, 16387, 16387});
             return m;
         }, true},
        {"strips wider than a run",
         [](std::mt19937& rng) {
             RandomMesh m = tufts(rng, 50, {});
             m.vertices.resize(100 * 200);
             for (uint32_t s = 0; s < 100; ++s)
                 for (uint32_t k = 0; k + 2 < 200; ++k) m.indices.insert(m.indices.end(), {200 * s + k, 200 * s + k + 1, 200 * s + k + 2});
             return m;
         }, true},
        {"an index out of range in the last triangle",
         [](std::mt19937& rng) {
             RandomMesh m = tufts(rng, 5000, {0, 1, 2, 0, 2, 3});
             m.indices.back() = static_cast<uint32_t>(m.vertices.size());
             return m;
         }, false},
        {"a trailing partial triangle",
         [](std::mt19937& rng) {
             RandomMesh m = tufts(rng, 5000, {0, 1, 2, 0, 2, 3});
             m.indices.insert(m.indices.end(), {0, 1});
             return m;
         }, true},
        {"fifteen blades", [](std::mt19937& rng) { return tufts(rng, 15, {0, 1, 2, 0, 2, 3}); }, false},
    };
    std::mt19937 rng(4242);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RandomMesh m = c.make(rng);
        const auto want = ref_grass_lods(m.vertices, m.indices);
        const auto got = grass_lod_indices(m.vertices, m.indices);
        ASSERT_EQ(want.has_value(), c.has_lods);
        ASSERT_EQ(got.has_value(), want.has_value());
        if (!want) continue;
        EXPECT_EQ(got->lod1, want->lod1);
        EXPECT_EQ(got->lod2, want->lod2);
    }
}

// Meshes are prepared on several loader threads at once, each with its own working memory: four
// threads over their own meshes, small and large mixed, get the reference lists every time.
TEST(GrassLodReference, ThreadsSearchAtOnce) {
    struct Work {
        std::vector<RandomMesh> meshes;
        std::vector<std::optional<GrassLods>> want;
        size_t mismatches = 0;
    };
    std::vector<Work> work(4);
    std::mt19937 rng(31);
    for (Work& w : work)
        for (int i = 0; i < 12; ++i) {
            w.meshes.push_back(random_mesh(rng, i % 4 == 1 ? 60'000 + rng() % 1000 : 16 + rng() % 3000));
            w.want.push_back(ref_grass_lods(w.meshes.back().vertices, w.meshes.back().indices));
        }
    std::vector<std::thread> threads;
    for (Work& w : work)
        threads.emplace_back([&w] {
            for (size_t i = 0; i < w.meshes.size(); ++i) {
                const auto got = grass_lod_indices(w.meshes[i].vertices, w.meshes[i].indices);
                const bool same = got.has_value() == w.want[i].has_value() &&
                                  (!got || (got->lod1 == w.want[i]->lod1 && got->lod2 == w.want[i]->lod2));
                w.mismatches += same ? 0 : 1;
            }
        });
    for (std::thread& t : threads) t.join();
    for (size_t k = 0; k < work.size(); ++k) {
        EXPECT_EQ(work[k].mismatches, 0u) << "thread " << k;
        EXPECT_GT(std::count_if(work[k].want.begin(), work[k].want.end(), [](const auto& w) { return w.has_value(); }), 8);
    }
}

}  // namespace
}  // namespace zo::reference_grass_lods
