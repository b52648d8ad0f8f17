// One splash frame (background copy, bar, two texts from cached glyphs) against a plain copy of
// the frame's 921,600 bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "zo_client/splash_paint.h"

namespace {

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<uint8_t> src(zo::kSplashFrameBytes, 7), dst(zo::kSplashFrameBytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), dst.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(zo::kSplashFrameBytes));
}
BENCHMARK(BM_FrameMemcpy);

void BM_SplashPaintFrame(benchmark::State& state) {
    auto background = zo::prepare_splash_background(zo::splash_backdrop_png());
    auto fonts = zo::add_splash_fonts();
    if (!background || !fonts) {
        state.SkipWithError("splash assets unavailable");
        return;
    }
    zo::SplashCanvas canvas;
    std::vector<uint8_t> pixels(zo::kSplashFrameBytes);
    canvas.pixels = pixels.data();
    canvas.background = std::move(*background);
    if (auto f = zo::create_splash_font(*fonts, zo::kSplashFontHeight, 700)) canvas.bold = std::move(*f);
    if (auto f = zo::create_splash_font(*fonts, zo::kSplashFontHeight, 400)) canvas.regular = std::move(*f);
    float t = 0.0f;
    for (auto _ : state) {
        const float p = 0.03f + 0.97f * (t / 2.55f);
        zo::splash_paint_frame(canvas, p < 1.0f ? p : 1.0f, zo::kSplashLaunchingStatus, "58%", t);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
        t += 0.016f;
        if (t > 2.55f) t = 0.0f;
    }
    zo::destroy_splash_font(canvas.bold);
    zo::destroy_splash_font(canvas.regular);
    zo::remove_splash_fonts(*fonts);
}
BENCHMARK(BM_SplashPaintFrame);

}  // namespace
