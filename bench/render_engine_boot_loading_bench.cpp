// Boot loading and map switching:
// - a map switch served from the terrain cache (reads counted: none expected);
// - the video frame levels of a 1080p frame against the plain per-texel square-root loop (the
//   target: at most 10% of a 33 ms frame);
// - generating the bastion materials and meshes (the target: 0.25 s or less on one core).
#include <benchmark/benchmark.h>

#include <cmath>

#include "render_engine/assets/bastion_towers_mesh.h"
#include "render_engine/assets/boot_video.h"
#include "render_engine/assets/map_loading.h"
#include "render_engine/assets/packs_dir.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "render_engine/assets/asset_test_support.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

void BM_CacheHitMapSwitch(benchmark::State& state) {
    test::TempDir dir("bench_map_switch");
    test::NullGpu gpu = test::make_null_gpu();
    EnginePipelines pipelines;
    LoadedAssets assets;
    assets.packs = std::make_shared<const PackSet>(test::pack_set_of(
        dir / "packs", {{"maps/Ithmar/Ithmar.oxmap", test::small_map_file("Ithmar")},
                        {"maps/Selvak/Selvak.oxmap", test::small_map_file("Selvak")}}));
    if (!load_map_by_id(assets, gpu.device, gpu.queue, pipelines, 2, std::nullopt) ||
        !load_map_by_id(assets, gpu.device, gpu.queue, pipelines, 3, std::nullopt)) {
        state.SkipWithError("fixture maps do not load");
        return;
    }
    // From here every switch is a cache hit: the packs are taken away, so a read would fail.
    assets.packs = std::make_shared<const PackSet>();
    uint32_t id = 2;
    for (auto _ : state) {
        auto map = load_map_by_id(assets, gpu.device, gpu.queue, pipelines, id, std::nullopt);
        if (!map) state.SkipWithError("a cache hit read the packs");
        benchmark::DoNotOptimize(map);
        id = id == 2 ? 3 : 2;
    }
    release_loaded_assets(gpu.device, assets);
}
BENCHMARK(BM_CacheHitMapSwitch);

VideoFrame noise_frame() {
    VideoFrame frame = alloc_video_frame(1920, 1080);
    uint32_t x = 12345;
    for (uint8_t& b : frame.levels[0]) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    return frame;
}

void BM_VideoMips1080p(benchmark::State& state) {
    VideoFrame frame = noise_frame();
    for (auto _ : state) {
        build_video_mips(1920, 1080, frame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VideoMips1080p)->Unit(benchmark::kMillisecond);

// Baseline: the same levels with one square root per texel channel.
void plain_video_mips(uint32_t w, uint32_t h, VideoFrame& f) {
    for (uint32_t k = 1; k < kVideoFrameLevels; ++k) {
        const uint32_t pw = video_level_side(w, k - 1), ph = video_level_side(h, k - 1);
        const uint32_t cw = video_level_side(w, k), ch = video_level_side(h, k);
        const auto& src = f.levels[k - 1];
        auto& dst = f.levels[k];
        for (uint32_t y = 0; y < ch; ++y)
            for (uint32_t x = 0; x < cw; ++x) {
                const uint32_t x0 = std::min(2 * x, pw - 1), x1 = std::min(2 * x + 1, pw - 1);
                const uint32_t y0 = std::min(2 * y, ph - 1), y1 = std::min(2 * y + 1, ph - 1);
                for (uint32_t c = 0; c < 3; ++c) {
                    auto at = [&](uint32_t sx, uint32_t sy) { return uint32_t(src[(size_t(sy) * pw + sx) * 4 + c]); };
                    const uint32_t a = at(x0, y0), b = at(x1, y0), cc = at(x0, y1), d = at(x1, y1);
                    const uint32_t sum = (a * a + b * b + cc * cc + d * d) / 4;
                    dst[(size_t(y) * cw + x) * 4 + c] = static_cast<uint8_t>(std::min(255.0, std::floor(std::sqrt(double(sum)))));
                }
                dst[(size_t(y) * cw + x) * 4 + 3] = 255;
            }
    }
}

void BM_VideoMips1080pPlainLoop(benchmark::State& state) {
    VideoFrame frame = noise_frame();
    for (auto _ : state) {
        plain_video_mips(1920, 1080, frame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VideoMips1080pPlainLoop)->Unit(benchmark::kMillisecond);

void BM_BastionGeneration(benchmark::State& state) {
    for (auto _ : state) {
        for (uint32_t slot = 0; slot < 4; ++slot) {
            BastionMaterialImages m = bastion_generate_material(slot);
            RgbaImage normal = bastion_normal_image(m.height, kBastionNormalStrength[slot]);
            benchmark::DoNotOptimize(bastion_build_mip_chain(std::move(m.albedo)));
            benchmark::DoNotOptimize(bastion_build_mip_chain(std::move(normal)));
            benchmark::DoNotOptimize(bastion_build_mip_chain(std::move(m.mask)));
        }
        benchmark::DoNotOptimize(bastion_build_meshes());
    }
}
BENCHMARK(BM_BastionGeneration)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zo
