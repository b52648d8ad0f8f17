// The QA suite's river-shore search and the icon bake's work beyond the draw:
//  - the shore search over a map of water channels every 8 tiles (nearly every candidate tile lies
//    by the water) with 200,000 grass instances: grass indexed by tile (target at most 1 s) against
//    the scan of every instance per candidate (the baseline);
//  - one 256 x 256 icon cropped out of the 512 x 512 readback (2048-byte rows) and encoded as PNG
//    (target at most 15 ms an item).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "render_engine/capture/frame_capture.h"
#include "render_engine/capture/showcase/qa_shore_search.h"

namespace zo {
namespace {

OxMap channel_map(size_t grass_count) {
    OxMap m;
    m.water_level_y = 0.0f;
    m.heights.assign(kOxMapCells, 0.5f);
    m.attributes.assign(kOxMapCells, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (x % 8 < 3) m.heights[static_cast<size_t>(y) * 256 + x] = -1.0f;
    for (int x = 1; x < 256; x += 8) {
        MapWaterVertex v;
        v.position = {static_cast<float>(x) + 0.5f, 0.0f, 128.0f};
        m.water_vertices.push_back(v);
    }
    std::mt19937 rng(104);
    std::uniform_real_distribution<float> u(0.0f, 256.0f);
    OxGrassBatch b;
    b.instances.resize(grass_count);
    for (OxGrassInstance& g : b.instances) g.pos_scale = {u(rng), 0.5f, u(rng), 1.0f};
    m.grass_batches.push_back(std::move(b));
    return m;
}

void BM_ShoreSearchIndexed(benchmark::State& state) {
    const OxMap m = channel_map(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(find_shore({&m, {}, {}, 50.0f}));
}
BENCHMARK(BM_ShoreSearchIndexed)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_ShoreSearchNaive(benchmark::State& state) {
    const OxMap m = channel_map(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(find_shore_naive({&m, {}, {}, 50.0f}));
}
BENCHMARK(BM_ShoreSearchNaive)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IconCropAndEncode(benchmark::State& state) {
    std::vector<uint8_t> readback(512 * 2048);
    uint32_t seed = 7;
    for (size_t y = 0; y < 512; ++y)
        for (size_t x = 0; x < 512; ++x) {
            // A lit blob in the middle of a transparent target.
            const float dx = static_cast<float>(x) - 128.0f, dy = static_cast<float>(y) - 128.0f;
            const bool inside = dx * dx + dy * dy < 90.0f * 90.0f;
            seed = seed * 1664525u + 1013904223u;
            uint8_t* p = &readback[y * 2048 + x * 4];
            p[0] = inside ? static_cast<uint8_t>(120 + (seed >> 28)) : 0;
            p[1] = inside ? static_cast<uint8_t>(90 + (x & 31)) : 0;
            p[2] = inside ? static_cast<uint8_t>(60 + (y & 31)) : 0;
            p[3] = inside ? 255 : 0;
        }
    for (auto _ : state) {
        auto rows = gather_pixel_rows(readback, 2048, 256, 256);
        auto png = encode_png_rgba8(*rows, 256, 256);
        benchmark::DoNotOptimize(png->data());
    }
}
BENCHMARK(BM_IconCropAndEncode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zo
