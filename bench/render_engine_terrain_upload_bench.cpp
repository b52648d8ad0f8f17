// The CPU side of the terrain upload, once per map load. Run it pinned to two cores:
// taskset -c 0,1.
//  - BM_TerrainUploadCpu: a synthetic 256 x 256 map with 4 layers of 131,072 triangles each and
//    40,000 grass blades through the triangle check, the skirt with the chunk order, the covering
//    pairs, the layer uniforms, water chunks and grass cells (the GPU calls left out). Targets: at
//    most 4x BM_IndexAndVertexRead and under 150 ms; once for a map of no special kind and once
//    for the starting map (water rebuild and grass density mask included). The map comes as the map reader hands it over, its
//    vertex and index lists with room for the skirt.
//  - BM_IndexAndVertexRead: the baseline, a loop that reads every index of the same map and its
//    vertex once.
//  - BM_UploadWriteFloor: not a target, a floor under BM_TerrainUploadCpu/starting_map:0: the
//    bytes its output must hold, each written once: the index list written over itself and the
//    skirt's indices and vertices appended in the room the lists have, and the grass instances
//    copied into a new block, whose pages are asked for at once as the upload asks for them.
//    Whether the C library hands out fresh pages or ones it kept from earlier blocks moves it a
//    lot; run it in the same process as the upload.
//  - BM_StartingWaterRebuild: the starting map's water rebuild over its 263,169 half-tile samples.
//    Target: at most 10x BM_SamplePass.
//  - BM_SamplePass: the baseline, one bilinear pass over the 513 x 513 samples.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/memory_hints.h"
#include "render_engine/assets/world_terrain/prepared_terrain.h"
#include "render_engine/assets/world_terrain/terrain_upload.h"

namespace zo {
namespace {

constexpr uint32_t kLayerTriangles = 131072;

float ground(float x, float z) { return 1.5f + std::sin(x * 0.1f) * std::cos(z * 0.13f); }

// A vertex on every grid point; every layer covers the whole grid (2 triangles a cell, the last
// row and column of cells wrapping onto the first, so each layer has exactly 131,072).
OxMap synthetic_map(std::string name) {
    OxMap m;
    m.map_name = std::move(name);
    m.heights.resize(kOxMapCells);
    for (uint32_t r = 0; r < 256; ++r)
        for (uint32_t c = 0; c < 256; ++c) {
            const float x = static_cast<float>(c), z = static_cast<float>(r);
            m.heights[r * 256 + c] = ground(x, z);
            MapTerrainVertex v;
            v.position = {x, ground(x, z), z};
            v.normal = {0, 1, 0};
            v.color = {1, 1, 1, 1};
            m.terrain_vertices.push_back(v);
        }
    m.base_tile_layers.assign(kOxMapCells, 0);
    const char* names[] = {"ValleyMeadowGrass", "RiverbedSilt", "CobbleRoad", "ValleyMeadowGrassBlend"};
    for (int layer = 0; layer < 4; ++layer) {
        OxTerrainLayerDraw l;
        l.material.material_name = names[layer];
        l.is_blend_layer = layer == 3;
        l.first_index = static_cast<uint32_t>(m.terrain_indices.size());
        for (uint32_t r = 0; r < 256; ++r)
            for (uint32_t c = 0; c < 256; ++c) {
                const uint32_t a = r * 256 + c, b = r * 256 + (c + 1) % 256, cc = ((r + 1) % 256) * 256 + c,
                               d = ((r + 1) % 256) * 256 + (c + 1) % 256;
                m.terrain_indices.insert(m.terrain_indices.end(), {a, cc, b, b, cc, d});
            }
        l.index_count = static_cast<uint32_t>(m.terrain_indices.size()) - l.first_index;
        m.terrain_layers.push_back(l);
    }
    std::mt19937 rng{11};
    std::uniform_real_distribution<float> pos(0.0f, 255.0f);
    OxGrassBatch g;
    g.batch_name = "meadow";
    for (int i = 0; i < 40000; ++i) {
        OxGrassInstance b;
        const float x = pos(rng), z = pos(rng);
        b.pos_scale = {x, ground(x, z), z, 1.0f};
        g.instances.push_back(b);
    }
    m.grass_batches = {g};
    // A lake's worth of water in the middle.
    for (uint32_t r = 100; r <= 140; r += 4)
        for (uint32_t c = 100; c <= 140; c += 4) {
            MapWaterVertex w;
            w.position = {static_cast<float>(c), 0.0f, static_cast<float>(r)};
            m.water_vertices.push_back(w);
        }
    for (uint32_t r = 0; r < 10; ++r)
        for (uint32_t c = 0; c < 10; ++c) {
            const uint32_t a = r * 11 + c;
            m.water_indices.insert(m.water_indices.end(), {a, a + 11, a + 1, a + 1, a + 11, a + 12});
        }
    return m;
}

const OxMap& bench_map() {
    static const OxMap map = [] {
        OxMap m = synthetic_map("Selvak");
        if (m.terrain_layers[0].index_count != 3 * kLayerTriangles) std::abort();
        return m;
    }();
    return map;
}

const OxMap& water_map();

// Arg 0: a map of no special kind; arg 1: the starting map with a lake, whose water is rebuilt and
// whose grass goes through the density mask.
void BM_TerrainUploadCpu(benchmark::State& state) {
    const OxMap& source = state.range(0) == 0 ? bench_map() : water_map();
    for (auto _ : state) {
        state.PauseTiming();
        OxMap m = source;
        // As the map reader leaves it.
        m.terrain_vertices.reserve(m.terrain_vertices.size() + kSkirtVertices);
        m.terrain_indices.reserve(m.terrain_indices.size() + kSkirtIndices);
        state.ResumeTiming();
        std::vector<TerrainLayerDraw> tables = terrain_check_skirt_and_sort_chunks(m);
        benchmark::DoNotOptimize(terrain_pair_covering(m, tables));
        for (const OxTerrainLayerDraw& l : m.terrain_layers) benchmark::DoNotOptimize(terrain_layer_uniforms(l, m.map_name));
        WaterLists rebuilt = rebuild_starting_water(m);
        WaterChunks water = water_sort_chunks(m.water_vertices, m.water_indices);
        const std::vector<float> density = grass_density_mask(m);
        GrassCells grass = grass_sort_cells(m.grass_batches[0].instances, density, m.heights);
        benchmark::DoNotOptimize(tables.data());
        benchmark::DoNotOptimize(water.indices.data());
        benchmark::DoNotOptimize(grass.instances.data());
        benchmark::DoNotOptimize(rebuilt.indices.data());
        state.PauseTiming();
        m = {};  // freeing the copy is not the upload's
        state.ResumeTiming();
    }
}

void BM_IndexAndVertexRead(benchmark::State& state) {
    const OxMap& m = bench_map();
    for (auto _ : state) {
        float sum = 0.0f;
        for (uint32_t i : m.terrain_indices) sum += m.terrain_vertices[i].position.x;
        benchmark::DoNotOptimize(sum);
    }
}

template <typename T>
std::vector<T> fresh_copy(const std::vector<T>& from, size_t extra) {
    std::vector<T> out;
    out.reserve(from.size() + extra);
    prefault_for_writing(out.data(), out.capacity() * sizeof(T));
    out.assign(from.begin(), from.end());
    return out;
}

void BM_UploadWriteFloor(benchmark::State& state) {
    const OxMap& m = bench_map();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<MapTerrainVertex> vertices;
        vertices.reserve(m.terrain_vertices.size() + kSkirtVertices);
        vertices = m.terrain_vertices;
        std::vector<uint32_t> indices;
        indices.reserve(m.terrain_indices.size() + kSkirtIndices);
        indices = m.terrain_indices;
        state.ResumeTiming();
        std::memcpy(indices.data(), m.terrain_indices.data(), m.terrain_indices.size() * sizeof(uint32_t));
        indices.resize(indices.size() + kSkirtIndices);
        vertices.resize(vertices.size() + kSkirtVertices);
        std::vector<OxGrassInstance> grass = fresh_copy(m.grass_batches[0].instances, 0);
        benchmark::DoNotOptimize(indices.data());
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(grass.data());
        state.PauseTiming();
        indices = {}, vertices = {}, grass = {};
        state.ResumeTiming();
    }
}

const OxMap& water_map() {
    static const OxMap map = [] {
        OxMap m = synthetic_map("Varneth");
        // A basin below the water round the lake.
        for (uint32_t r = 90; r <= 150; ++r)
            for (uint32_t c = 90; c <= 150; ++c) m.heights[r * 256 + c] = -1.0f;
        return m;
    }();
    return map;
}

void BM_StartingWaterRebuild(benchmark::State& state) {
    const OxMap& m = water_map();
    for (auto _ : state) {
        WaterLists w = rebuild_starting_water(m);
        benchmark::DoNotOptimize(w.indices.data());
    }
}

void BM_SamplePass(benchmark::State& state) {
    const std::vector<float>& h = water_map().heights;
    std::vector<float> out(513 * 513);
    for (auto _ : state) {
        for (size_t i = 0; i < 513; ++i) {
            const float z = std::min(static_cast<float>(i) * 0.5f, 254.999f);
            for (size_t j = 0; j < 513; ++j) {
                const float x = std::min(static_cast<float>(j) * 0.5f, 254.999f);
                const auto c = static_cast<size_t>(x), r = static_cast<size_t>(z);
                const float fx = x - static_cast<float>(c), fz = z - static_cast<float>(r);
                const float top = h[r * 256 + c] * (1 - fx) + h[r * 256 + c + 1] * fx;
                const float bottom = h[(r + 1) * 256 + c] * (1 - fx) + h[(r + 1) * 256 + c + 1] * fx;
                out[i * 513 + j] = top * (1 - fz) + bottom * fz;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(BM_TerrainUploadCpu)->Arg(0)->Arg(1)->ArgName("starting_map")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_IndexAndVertexRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_UploadWriteFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_StartingWaterRebuild)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SamplePass)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
}  // namespace zo
