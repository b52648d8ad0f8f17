// The effect primitives' costs. Read the heal-light fill as
//   (BM_HealExtrusionFill - BM_HealExtrusionHeightQueries) / BM_VertexBulkCopy
// per frame (target: at most 4; the height queries are the map's, not the primitive's). The hex
// shield with 16 live hits should stay under 1.5 ms a call on one core; the trails report their
// heap allocations per call after warm-up (target: 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/support/heap_allocations.h"
#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_layer.h"
#include "zo_vfx/vfx_primitives_basic.h"
#include "zo_vfx/vfx_shells.h"
#include "zo_vfx/vfx_terrain_shapes.h"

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

void fill_heal_light(VfxLayer& layer, const OxMap& map) {
    layer.vertices.clear();
    layer.indices.clear();
    for (int i = 0; i < kExtrusions; ++i)
        push_terrain_heal_light_extrusion(layer, map, {20.0f + 4.0f * i, 0.0f, 30.0f}, 1.5f, 2.0f, 0.4f,
                                          {0.4f, 1.2f, 0.5f, 0.8f});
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

// The same number of height queries over the same footprints.
void BM_HealExtrusionHeightQueries(benchmark::State& state) {
    const OxMap map = bench_map();
    VfxLayer layer;
    fill_heal_light(layer, map);
    const size_t count = layer.vertices.size();
    std::vector<float> xs(count), zs(count);
    for (size_t i = 0; i < count; ++i) {
        xs[i] = layer.vertices[i].pos_ws.x;
        zs[i] = layer.vertices[i].pos_ws.z;
    }
    for (auto _ : state) {
        float sum = 0.0f;
        for (size_t i = 0; i < count; ++i) sum += ox_map_height_at(map, xs[i], zs[i]);
        benchmark::DoNotOptimize(sum);
    }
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
BENCHMARK(BM_HexDome16Hits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrailsAfterWarmUp)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
