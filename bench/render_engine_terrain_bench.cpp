// Terrain preparation of a synthetic full starting-town map (every cell with ground, blend edges,
// a river, a pond, cliffs, roads and grass). Targets: at most 30 times one pass over all vertices
// and indices, and under 250 ms on one core. Read the ratio as BM_TerrainPrepareMap /
// BM_OnePassOverVerticesAndIndices. The BM_Pass* runs time each pass alone on a fresh copy; each
// of them moves the vertex list into new memory once, which the whole preparation does only once.
#include <benchmark/benchmark.h>

#include "render_engine/assets/world_terrain/terrain_prepare.h"
#include "render_engine/assets/world_terrain/terrain_test_maps.h"

namespace zo {
namespace {

const OxMap& full_map() {
    static const OxMap map = test::terrain_fixture_map("varneth");
    return map;
}

void BM_TerrainPrepareMap(benchmark::State& state) {
    const OxMap& source = full_map();
    size_t vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OxMap map = source;
        state.ResumeTiming();
        terrain_prepare_map(map);
        vertices = map.terrain_vertices.size();
        benchmark::DoNotOptimize(map.terrain_vertices.data());
        state.PauseTiming();
        map = OxMap{};  // freed outside the timing
        state.ResumeTiming();
    }
    state.counters["vertices_in"] = static_cast<double>(source.terrain_vertices.size());
    state.counters["indices_in"] = static_cast<double>(source.terrain_indices.size());
    state.counters["vertices_out"] = static_cast<double>(vertices);
}
BENCHMARK(BM_TerrainPrepareMap)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same with room already in the vertex and grass lists: the passes' own work, without moving
// the lists into new memory (whose page faults dominate on a virtual machine).
void BM_TerrainPrepareMapWithRoom(benchmark::State& state) {
    const OxMap& source = full_map();
    for (auto _ : state) {
        state.PauseTiming();
        OxMap map = source;
        // Grown and shrunk again, so that the room is written once before the timing.
        const size_t vertices = map.terrain_vertices.size();
        map.terrain_vertices.resize(2 * vertices);
        map.terrain_vertices.resize(vertices);
        for (OxGrassBatch& b : map.grass_batches) {
            const size_t n = b.instances.size();
            b.instances.resize(400000);
            b.instances.resize(n);
        }
        state.ResumeTiming();
        terrain_prepare_map(map);
        benchmark::DoNotOptimize(map.terrain_vertices.data());
        state.PauseTiming();
        map = OxMap{};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TerrainPrepareMapWithRoom)->Unit(benchmark::kMillisecond)->Iterations(20);

// The passes one by one, each on a fresh copy of the same map, to see where the time goes.
template <typename Pass>
void run_pass(benchmark::State& state, Pass pass) {
    const OxMap& source = full_map();
    for (auto _ : state) {
        state.PauseTiming();
        OxMap map = source;
        state.ResumeTiming();
        pass(map);
        benchmark::DoNotOptimize(map.terrain_vertices.data());
        state.PauseTiming();
        map = OxMap{};
        state.ResumeTiming();
    }
}
void BM_PassColourLift(benchmark::State& state) {
    run_pass(state, [](OxMap& m) { terrain_colour_lift(m, ColourLift::Default); });
}
void BM_PassBankRepair(benchmark::State& state) { run_pass(state, [](OxMap& m) { repair_varneth_banks(m); }); }
void BM_PassShorePreparation(benchmark::State& state) {
    run_pass(state, [](OxMap& m) {
        LayerIndexLists lists = terrain_layer_index_lists(m);
        VarnethShorePrep prep = prepare_varneth_shore(m, lists, m.water_level_y);
        terrain_regroup_layers(m, lists);
        benchmark::DoNotOptimize(prep.path_weights.data());
    });
}
void BM_PassMeadowGrass(benchmark::State& state) {
    LayerIndexLists lists = terrain_layer_index_lists(full_map());
    OxMap scratch = full_map();
    const VarnethShorePrep prep = prepare_varneth_shore(scratch, lists, scratch.water_level_y);
    run_pass(state, [&](OxMap& m) { fill_varneth_meadow_grass(m, prep.tile_classes, prep.path_weights, m.water_level_y); });
}
void BM_PassContourGrass(benchmark::State& state) { run_pass(state, [](OxMap& m) { apply_contour_grass(m); }); }
BENCHMARK(BM_PassColourLift)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PassBankRepair)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PassShorePreparation)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PassMeadowGrass)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PassContourGrass)->Unit(benchmark::kMillisecond)->Iterations(10);

// The baseline: read every vertex once and every index once.
void BM_OnePassOverVerticesAndIndices(benchmark::State& state) {
    const OxMap& map = full_map();
    for (auto _ : state) {
        glm::vec4 sum(0.0f);
        for (const MapTerrainVertex& v : map.terrain_vertices) sum += v.color + glm::vec4(v.position, v.uv.x);
        uint64_t isum = 0;
        for (uint32_t i : map.terrain_indices) isum += i;
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(isum);
    }
}
BENCHMARK(BM_OnePassOverVerticesAndIndices)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zo
