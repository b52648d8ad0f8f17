// Mesh registry and upload costs. Targets:
// - BM_FindGpuMesh: lookups of normal-form paths make 0 allocations (`allocations` per lookup).
// - BM_GrassLodIslands: the grass LOD island search over 1.2 M indices takes at most 3x
//   BM_LinearIndexPass, a plain pass over the same indices (a range check and a copy of each
//   triangle). Read the ratio as BM_GrassLodIslands / BM_LinearIndexPass. The blades' triangles
//   come together, as grass meshes list them, so the search finds them as runs.
// - BM_GrassLodIslandsSearched: a reference, not a target: the same blades with their triangles
//   in random order, which the runs do not describe, so the union-find goes over the whole mesh.
// - BM_VertexHeightPass: a reference, not a target: one pass reading every vertex's height, which
//   the island search must make too (any vertex can decide its island's rank) and the linear pass
//   does not; 57.6 MB of vertices against its 4.8 MB of indices.
// - BM_GrassLodFloor: a reference, not a target: the least any island search by union-find must do
//   over the same mesh, the height pass plus a union-find over the triangles' corners (path
//   halving, union by size, the search's own prefetching), with no labels, ranks or lists.
// - BM_GrassLodFloorWithLists: the floor plus writing the two lists themselves, each triangle to
//   the lists its island joins (known beforehand here, so no ranking is timed).
// - BM_StreamIntake: one intake call takes at most its limit of queued meshes (`taken` per call).
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "bench/support/heap_allocations.h"
#include "platform/channel.h"
#include "platform/memory_hints.h"
#include "render_engine/assets/boot_assets.h"
#include "render_engine/assets/gpu_mesh.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/mesh_streaming.h"

namespace zo {
namespace {

constexpr size_t kGrassIndices = 1'200'000;

// Grass blades of four vertices and two triangles each, heights spread at random.
struct Grass {
    std::vector<OxMeshVertex> vertices;
    std::vector<uint32_t> indices;
};
const Grass& grass() {
    static const Grass g = [] {
        Grass out;
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> h(0.2f, 1.4f);
        const size_t blades = kGrassIndices / 6;
        out.vertices.resize(blades * 4);
        for (size_t b = 0; b < blades; ++b) {
            const float height = h(rng);
            for (size_t k = 0; k < 4; ++k) out.vertices[b * 4 + k].tangent.x = k < 2 ? 0.0f : height;
        }
        // Blades in random order across the list, as exported meshes have them.
        std::vector<uint32_t> order(blades);
        std::iota(order.begin(), order.end(), 0u);
        std::shuffle(order.begin(), order.end(), rng);
        out.indices.reserve(kGrassIndices);
        for (uint32_t b : order) {
            const uint32_t v = b * 4;
            out.indices.insert(out.indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
        }
        return out;
    }();
    return g;
}

void BM_GrassLodIslands(benchmark::State& state) {
    const Grass& g = grass();
    for (auto _ : state) {
        auto lods = grass_lod_indices(g.vertices, g.indices);
        benchmark::DoNotOptimize(lods);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * g.indices.size()));
}
BENCHMARK(BM_GrassLodIslands)->Unit(benchmark::kMillisecond);

void BM_GrassLodIslandsSearched(benchmark::State& state) {
    const Grass& g = grass();
    std::vector<std::array<uint32_t, 3>> triangles(g.indices.size() / 3);
    std::memcpy(triangles.data(), g.indices.data(), triangles.size() * sizeof(triangles[0]));
    std::mt19937 rng(11);
    std::shuffle(triangles.begin(), triangles.end(), rng);
    std::vector<uint32_t> indices(g.indices.size());
    std::memcpy(indices.data(), triangles.data(), indices.size() * sizeof(uint32_t));
    for (auto _ : state) {
        auto lods = grass_lod_indices(g.vertices, indices);
        benchmark::DoNotOptimize(lods);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * indices.size()));
}
BENCHMARK(BM_GrassLodIslandsSearched)->Unit(benchmark::kMillisecond);

void BM_LinearIndexPass(benchmark::State& state) {
    const Grass& g = grass();
    const size_t vc = g.vertices.size();
    for (auto _ : state) {
        std::vector<uint32_t> out;
        out.reserve(g.indices.size());
        for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
            const uint32_t a = g.indices[t], b = g.indices[t + 1], c = g.indices[t + 2];
            if (a < vc && b < vc && c < vc) out.insert(out.end(), {a, b, c});
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * g.indices.size()));
}
BENCHMARK(BM_LinearIndexPass)->Unit(benchmark::kMillisecond);

void BM_VertexHeightPass(benchmark::State& state) {
    const Grass& g = grass();
    for (auto _ : state) {
        float tallest = 0.0f;
        for (const OxMeshVertex& v : g.vertices) tallest = std::max(tallest, v.tangent.x);
        benchmark::DoNotOptimize(tallest);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * g.vertices.size()));
}
BENCHMARK(BM_VertexHeightPass)->Unit(benchmark::kMillisecond);

struct FloorNode {
    uint32_t parent;
    uint32_t size;
};

uint32_t floor_root(FloorNode* nodes, uint32_t x) {
    while (nodes[x].parent != x) {
        const uint32_t p = nodes[x].parent;
        nodes[x].parent = nodes[p].parent;
        x = nodes[p].parent;
    }
    return x;
}

// The root of the joined island.
uint32_t floor_unite(FloorNode* nodes, uint32_t a, uint32_t b) {
    if (a == b) return a;
    if (nodes[a].size < nodes[b].size) std::swap(a, b);
    nodes[b].parent = a;
    nodes[a].size += nodes[b].size;
    return a;
}

// The floor's height pass and union-find; with `lists` (a byte per vertex: 1 for the first list,
// 2 for the second), also the two lists as the search writes them.
struct FloorLists {
    std::vector<uint8_t> of_vertex;
    size_t lod1 = 0, lod2 = 0;  // indices in each list
};

void grass_lod_floor(benchmark::State& state, const FloorLists* lists) {
    const Grass& g = grass();
    const size_t vc = g.vertices.size();
    const size_t triangles = g.indices.size() / 3;
    std::vector<FloorNode> nodes;
    nodes.reserve(vc);
    advise_large_pages(nodes.data(), vc * sizeof(FloorNode));
    nodes.resize(vc);
    std::vector<float> heights(vc);
    FloorNode* const n = nodes.data();
    for (auto _ : state) {
        for (uint32_t v = 0; v < vc; ++v) {
            __builtin_prefetch(&g.vertices[std::min<size_t>(v + 48, vc - 1)].tangent);
            heights[v] = std::max(g.vertices[v].tangent.x, 0.0f);
            n[v] = {v, 1};
        }
        bool in_range = true;
        for (size_t t = 0; t < triangles; ++t) {
            if (t + 32 < triangles) __builtin_prefetch(&n[std::min<size_t>(g.indices[3 * (t + 32)], vc - 1)]);
            const uint32_t a = g.indices[3 * t], b = g.indices[3 * t + 1], c = g.indices[3 * t + 2];
            in_range &= a < vc && b < vc && c < vc;
            const uint32_t ab = floor_unite(n, floor_root(n, a), floor_root(n, b));
            floor_unite(n, ab, floor_root(n, c));
        }
        benchmark::DoNotOptimize(in_range);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(heights.data());
        benchmark::ClobberMemory();
        if (!lists) continue;
        // Fresh lists of their final sizes (and one spare triangle), as the search makes them.
        std::vector<uint32_t> lod1(lists->lod1 + 3), lod2(lists->lod2 + 3);
        uint32_t* to1 = lod1.data();
        uint32_t* to2 = lod2.data();
        for (size_t t = 0; t < triangles; ++t) {
            const uint32_t* const tri = g.indices.data() + 3 * t;
            const uint32_t a = tri[0], b = tri[1], c = tri[2];
            const uint8_t in = lists->of_vertex[a];
            to1[0] = a, to1[1] = b, to1[2] = c;
            to2[0] = a, to2[1] = b, to2[2] = c;
            to1 += 3 * (in & 1u);
            to2 += 3 * ((in & 2u) >> 1);
        }
        lod1.resize(static_cast<size_t>(to1 - lod1.data()));
        lod2.resize(static_cast<size_t>(to2 - lod2.data()));
        benchmark::DoNotOptimize(lod1.data());
        benchmark::DoNotOptimize(lod2.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * g.indices.size()));
}

void BM_GrassLodFloor(benchmark::State& state) { grass_lod_floor(state, nullptr); }
BENCHMARK(BM_GrassLodFloor)->Unit(benchmark::kMillisecond);

void BM_GrassLodFloorWithLists(benchmark::State& state) {
    const Grass& g = grass();
    const auto lods = grass_lod_indices(g.vertices, g.indices);
    if (!lods) {
        state.SkipWithError("no levels");
        return;
    }
    FloorLists lists{std::vector<uint8_t>(g.vertices.size(), 0), lods->lod1.size(), lods->lod2.size()};
    for (const uint32_t v : lods->lod1) lists.of_vertex[v] |= 1;
    for (const uint32_t v : lods->lod2) lists.of_vertex[v] |= 2;
    grass_lod_floor(state, &lists);
}
BENCHMARK(BM_GrassLodFloorWithLists)->Unit(benchmark::kMillisecond);

void BM_FindGpuMesh(benchmark::State& state) {
    LoadedAssets assets;
    std::vector<std::string> paths;
    for (int i = 0; i < 4096; ++i) {
        paths.push_back(fmt::format("monsters/map{:02}/creature_with_a_long_name_{:04}/creature_{:04}.oxmesh", i % 40, i, i));
        register_gpu_mesh(assets.mesh_registry, assets.meshes_by_id, paths.back(), GpuMesh{});
    }
    size_t i = 0, found = 0;
    const uint64_t before = bench::heap_allocations();
    for (auto _ : state) {
        found += find_gpu_mesh(assets, paths[i++ & 4095]) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.counters["allocations"] = benchmark::Counter(
        static_cast<double>(bench::heap_allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FindGpuMesh);

// The intake with an empty registry path: 16 queued meshes, taken with a limit of 6 (the GPU work
// is left out: no packs, so nothing is uploaded). `taken` is messages per call.
void BM_StreamIntake(benchmark::State& state) {
    LoadedAssets assets;
    gpu::Device none;
    gpu::Queue no_queue;
    EnginePipelines pipelines;
    size_t taken = 0, calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto [tx, rx] = make_bounded_channel<StreamedMesh>(kMeshStreamCapacity);
        for (size_t m = 0; m < kMeshStreamCapacity; ++m) {
            StreamedMesh msg;
            msg.path = fmt::format("maps/x/m{}.oxmesh", m);
            tx.send(std::move(msg));
        }
        assets.mesh_stream_rx = std::move(rx);
        state.ResumeTiming();
        stream_in_meshes(assets, none, no_queue, pipelines, kMeshStreamFrameLimit);
        state.PauseTiming();
        StreamedMesh left;
        size_t remaining = 0;
        while (assets.mesh_stream_rx->try_recv(left) == RecvStatus::Value) ++remaining;
        taken += kMeshStreamCapacity - remaining;
        ++calls;
        state.ResumeTiming();
    }
    state.counters["taken"] = benchmark::Counter(static_cast<double>(taken) / static_cast<double>(calls));
}
BENCHMARK(BM_StreamIntake);

}  // namespace
}  // namespace zo
