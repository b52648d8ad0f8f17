// The effect primitives' costs. The heal-light fill is read as
//   (BM_HealExtrusionFill - BM_HealExtrusionHeightQueries) / BM_VertexBulkCopy
// per frame (target: at most 4; the height queries are the map's, not the primitive's).
// BM_HealExtrusionHeightQueries replays the very queries one fill makes, in its order and with its
// point and grid calls, as counted through the wrapped map queries (see bench/CMakeLists.txt);
// BM_HealFillOverCopy times the three side by side each iteration and reports that ratio itself.
// The hex shield with 16 live hits should stay under 1.5 ms a call on one core; the trails report
// their heap allocations per call after warm-up (target: 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "bench/support/heap_allocations.h"
#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_layer.h"
#include "zo_vfx/vfx_primitives_basic.h"
#include "zo_vfx/vfx_shells.h"
#include "zo_vfx/vfx_terrain_shapes.h"

// The map's three height queries, wrapped at link time: each forwards to the real query and, while
// a log is attached, notes the call, so the bench counts the queries a fill makes instead of
// assuming them.
namespace zo::bench {

struct HeightQueryCall {
    enum Kind : uint8_t { kPlain, kSampled, kGrid } kind = kPlain;
    const void* sampler = nullptr;  // kSampled: which sampler the call used
    float x = 0.0f, z = 0.0f;       // kPlain, kSampled
    std::vector<float> xs, zs;      // kGrid
};

std::vector<HeightQueryCall>* g_height_log = nullptr;

}  // namespace zo::bench

extern "C" float __real__ZN2zo16ox_map_height_atERKNS_5OxMapEff(const zo::OxMap& map, float x, float z);
extern "C" float __wrap__ZN2zo16ox_map_height_atERKNS_5OxMapEff(const zo::OxMap& map, float x, float z) {
    if (zo::bench::g_height_log)
        zo::bench::g_height_log->push_back({zo::bench::HeightQueryCall::kPlain, nullptr, x, z, {}, {}});
    return __real__ZN2zo16ox_map_height_atERKNS_5OxMapEff(map, x, z);
}
extern "C" float __real__ZN2zo21ox_map_height_sampledERNS_15OxHeightSamplerEff(zo::OxHeightSampler& sampler, float x,
                                                                                float z);
extern "C" float __wrap__ZN2zo21ox_map_height_sampledERNS_15OxHeightSamplerEff(zo::OxHeightSampler& sampler, float x,
                                                                                float z) {
    if (zo::bench::g_height_log)
        zo::bench::g_height_log->push_back({zo::bench::HeightQueryCall::kSampled, &sampler, x, z, {}, {}});
    return __real__ZN2zo21ox_map_height_sampledERNS_15OxHeightSamplerEff(sampler, x, z);
}
extern "C" void __real__ZN2zo22ox_map_heights_on_gridERKNS_5OxMapESt4spanIKfLm18446744073709551615EES5_Pf(
    const zo::OxMap& map, std::span<const float> xs, std::span<const float> zs, float* out);
extern "C" void __wrap__ZN2zo22ox_map_heights_on_gridERKNS_5OxMapESt4spanIKfLm18446744073709551615EES5_Pf(
    const zo::OxMap& map, std::span<const float> xs, std::span<const float> zs, float* out) {
    if (zo::bench::g_height_log)
        zo::bench::g_height_log->push_back({zo::bench::HeightQueryCall::kGrid, nullptr, 0.0f, 0.0f,
                                            std::vector<float>(xs.begin(), xs.end()),
                                            std::vector<float>(zs.begin(), zs.end())});
    __real__ZN2zo22ox_map_heights_on_gridERKNS_5OxMapESt4spanIKfLm18446744073709551615EES5_Pf(map, xs, zs, out);
}

namespace zo {
namespace {

constexpr int kExtrusions = 10;  // as many heal-light extrusions as one layer's indices take

OxMap bench_map() {
    OxMap m;
    m.map_name = "Plain";
    m.water_level_y = -100.0f;
    m.heights.resize(256 * 256);
    m.attributes.assign(256 * 256, 0);
    for (size_t i = 0; i < m.heights.size(); ++i) m.heights[i] = 0.01f * static_cast<float>(i % 256);
    return m;
}

void push_heal_light(VfxLayer& layer, const OxMap& map, int i) {
    push_terrain_heal_light_extrusion(layer, map, {20.0f + 4.0f * i, 0.0f, 30.0f}, 1.5f, 2.0f, 0.4f,
                                      {0.4f, 1.2f, 0.5f, 0.8f});
}

void fill_heal_light(VfxLayer& layer, const OxMap& map) {
    layer.vertices.clear();
    layer.indices.clear();
    for (int i = 0; i < kExtrusions; ++i) push_heal_light(layer, map, i);
}

void BM_HealExtrusionFill(benchmark::State& state) {
    const OxMap map = bench_map();
    VfxLayer layer;
    fill_heal_light(layer, map);
    for (auto _ : state) {
        fill_heal_light(layer, map);
        benchmark::DoNotOptimize(layer.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(layer.vertices.size());
}

// The queries of one fill, as its calls made them, one list per extrusion.
struct FillQueries {
    std::vector<std::vector<bench::HeightQueryCall>> extrusions;
    size_t heights = 0;  // heights asked for: a point call asks one, a grid call one per grid point
    size_t grid_heights = 0;
    size_t largest_grid = 0;
};

FillQueries record_fill_queries(const OxMap& map) {
    FillQueries q;
    VfxLayer layer;
    for (int i = 0; i < kExtrusions; ++i) {
        std::vector<bench::HeightQueryCall> calls;
        bench::g_height_log = &calls;
        push_heal_light(layer, map, i);
        bench::g_height_log = nullptr;
        for (const bench::HeightQueryCall& c : calls) {
            const size_t n = c.kind == bench::HeightQueryCall::kGrid ? c.xs.size() * c.zs.size() : 1;
            q.heights += n;
            if (c.kind == bench::HeightQueryCall::kGrid) {
                q.grid_heights += n;
                q.largest_grid = std::max(q.largest_grid, n);
            }
        }
        q.extrusions.push_back(std::move(calls));
    }
    return q;
}

// Makes the recorded calls again: point queries through one sampler per sampler the fill used (a
// fresh one per extrusion, as each call makes its own), grids through the grid query.
float replay_fill_queries(const OxMap& map, const FillQueries& q, std::vector<float>& grid_out) {
    float sum = 0.0f;
    for (const std::vector<bench::HeightQueryCall>& calls : q.extrusions) {
        std::optional<OxHeightSampler> sampler;
        const void* sampler_used = nullptr;
        for (const bench::HeightQueryCall& c : calls) {
            switch (c.kind) {
                case bench::HeightQueryCall::kPlain: sum += ox_map_height_at(map, c.x, c.z); break;
                case bench::HeightQueryCall::kSampled:
                    if (!sampler || c.sampler != sampler_used) sampler.emplace(map);
                    sampler_used = c.sampler;
                    sum += ox_map_height_sampled(*sampler, c.x, c.z);
                    break;
                case bench::HeightQueryCall::kGrid:
                    ox_map_heights_on_grid(map, c.xs, c.zs, grid_out.data());
                    sum += grid_out[0];
                    break;
            }
        }
    }
    return sum;
}

// The fill's own height queries, counted and replayed.
void BM_HealExtrusionHeightQueries(benchmark::State& state) {
    const OxMap map = bench_map();
    const FillQueries q = record_fill_queries(map);
    std::vector<float> grid_out(q.largest_grid);
    for (auto _ : state) benchmark::DoNotOptimize(replay_fill_queries(map, q, grid_out));
    state.counters["heights_per_extrusion"] = static_cast<double>(q.heights) / kExtrusions;
    state.counters["grid_heights_per_extrusion"] = static_cast<double>(q.grid_heights) / kExtrusions;
}

// Memory-bandwidth baseline: the same records copied in bulk into a kept-capacity list.
void BM_VertexBulkCopy(benchmark::State& state) {
    const OxMap map = bench_map();
    VfxLayer source;
    fill_heal_light(source, map);
    std::vector<VfxVertex> target;
    target.reserve(source.vertices.size());
    for (auto _ : state) {
        target.assign(source.vertices.begin(), source.vertices.end());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

// The three above timed back to back in every iteration, so the ratio's parts share the machine's
// load: (fill - its height queries) / bulk copy. The copy reads the records the fill has just
// written, the warmest source it can have, so the ratio errs against the fill.
void BM_HealFillOverCopy(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const OxMap map = bench_map();
    const FillQueries q = record_fill_queries(map);
    std::vector<float> grid_out(q.largest_grid);
    VfxLayer layer;
    fill_heal_light(layer, map);
    std::vector<VfxVertex> target;
    target.reserve(layer.vertices.size());
    double fill = 0.0, queries = 0.0, copy = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        fill_heal_light(layer, map);
        benchmark::DoNotOptimize(layer.vertices.data());
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(replay_fill_queries(map, q, grid_out));
        const auto t2 = Clock::now();
        target.assign(layer.vertices.begin(), layer.vertices.end());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
        const auto t3 = Clock::now();
        fill += std::chrono::duration<double>(t1 - t0).count();
        queries += std::chrono::duration<double>(t2 - t1).count();
        copy += std::chrono::duration<double>(t3 - t2).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["fill_us"] = 1e6 * fill / frames;
    state.counters["queries_us"] = 1e6 * queries / frames;
    state.counters["copy_us"] = 1e6 * copy / frames;
    state.counters["ratio"] = (fill - queries) / copy;
}

void BM_HexDome16Hits(benchmark::State& state) {
    std::vector<ShieldHit> hits;
    for (int i = 0; i < 16; ++i) {
        const float a = 0.7f * static_cast<float>(i);
        hits.push_back({{std::cos(a) * 0.6f, 0.8f, std::sin(a) * 0.6f}, 0.05f * static_cast<float>(i), 1.0f});
    }
    VfxLayer layer;
    for (auto _ : state) {
        layer.vertices.clear();
        layer.indices.clear();
        push_3d_reactive_hex_dome(layer, {0.0f, 1.0f, 0.0f}, 1.5f, 0.0f, hits, {0.3f, 0.6f, 1.2f, 0.7f});
        benchmark::DoNotOptimize(layer.vertices.data());
    }
}

void BM_TrailsAfterWarmUp(benchmark::State& state) {
    std::vector<glm::vec3> path;
    for (int i = 0; i < 48; ++i) path.push_back({0.1f * i, std::sin(0.3f * i), 0.05f * i});
    VfxLayer layer;
    const glm::vec3 eye(2.0f, 6.0f, 8.0f);
    const glm::vec4 colour(1.0f, 0.8f, 0.4f, 0.9f);
    push_3d_comet_trail(layer, path, eye, 0.2f, 0.0f, 0.0f, colour);
    push_3d_swing_trail(layer, path, eye, 0.2f, 0.0f, 0.0f, colour);
    uint64_t allocations = 0, calls = 0;
    for (auto _ : state) {
        layer.vertices.clear();
        layer.indices.clear();
        const uint64_t before = bench::heap_allocations();
        push_3d_comet_trail(layer, path, eye, 0.2f, 0.0f, 0.0f, colour);
        push_3d_swing_trail(layer, path, eye, 0.2f, 0.0f, 0.0f, colour);
        allocations += bench::heap_allocations() - before;
        calls += 2;
        benchmark::DoNotOptimize(layer.vertices.data());
    }
    state.counters["allocations_per_call"] = static_cast<double>(allocations) / static_cast<double>(calls);
}

BENCHMARK(BM_HealExtrusionFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HealExtrusionHeightQueries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VertexBulkCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HealFillOverCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HexDome16Hits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrailsAfterWarmUp)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
