// The frame capture's CPU half on a 1920 x 1080 RGBA frame:
//  - the row gather out of a padded readback (8192-byte pitch) against one memcpy of the
//    8,294,400 packed bytes (at most 2x);
//  - the PNG encoding at the capture's fast zlib level against the same encoder at libpng's
//    default level (the fast level should stay under 200 ms a frame); `bytes` is the file size.
// The frame is a stand-in for a rendered one: smooth gradients, a noisy ground, flat UI panels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render_engine/capture/frame_capture.h"

namespace zo {
namespace {

constexpr uint32_t kW = kCaptureWidth, kH = kCaptureHeight, kPaddedPitch = 8192;

std::vector<uint8_t> stand_in_frame() {
    std::vector<uint8_t> px(size_t{kW} * kH * 4);
    uint32_t seed = 0x9E3779B9u;
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const uint8_t noise = static_cast<uint8_t>((seed >> 24) & 15);
            uint8_t* p = &px[(size_t{y} * kW + x) * 4];
            const bool panel = x > 1500 && y > 600 && y < 1000;
            if (panel) {
                p[0] = 24, p[1] = 20, p[2] = 30;  // a UI window
            } else if (y < kH / 3) {
                p[0] = static_cast<uint8_t>(90 + y / 8), p[1] = static_cast<uint8_t>(130 + y / 10), p[2] = 210;
            } else {
                p[0] = static_cast<uint8_t>(60 + noise + (x / 64) % 8), p[1] = static_cast<uint8_t>(90 + noise),
                p[2] = static_cast<uint8_t>(40 + noise / 2);
            }
            p[3] = 255;
        }
    return px;
}

std::vector<uint8_t> padded_readback(const std::vector<uint8_t>& frame) {
    std::vector<uint8_t> out(size_t{kPaddedPitch} * kH);
    for (uint32_t r = 0; r < kH; ++r) std::memcpy(&out[size_t{r} * kPaddedPitch], &frame[size_t{r} * kW * 4], size_t{kW} * 4);
    return out;
}

void BM_RowGatherPaddedPitch(benchmark::State& state) {
    const std::vector<uint8_t> mapped = padded_readback(stand_in_frame());
    for (auto _ : state) {
        auto pixels = gather_pixel_rows(mapped, kPaddedPitch, kW, kH);
        if (!pixels) {
            state.SkipWithError("gather failed");
            return;
        }
        benchmark::DoNotOptimize(pixels->data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_RowGatherPaddedPitch)->Unit(benchmark::kMillisecond);

// Baseline: the same bytes in one copy, into a vector made each time as the gather makes its own.
void BM_MemcpyBaseline(benchmark::State& state) {
    const std::vector<uint8_t> frame = stand_in_frame();
    for (auto _ : state) {
        std::vector<uint8_t> out(frame.size());
        std::memcpy(out.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);

void encode_at(benchmark::State& state, int level) {
    const std::vector<uint8_t> frame = stand_in_frame();
    size_t bytes = 0;
    for (auto _ : state) {
        auto png = encode_png_rgba8(frame, kW, kH, level);
        if (!png) {
            state.SkipWithError("encode failed");
            return;
        }
        bytes = png->size();
        benchmark::DoNotOptimize(png->data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_PngEncodeCaptureLevel(benchmark::State& state) { encode_at(state, kCapturePngLevel); }
BENCHMARK(BM_PngEncodeCaptureLevel)->Unit(benchmark::kMillisecond);

// Baseline: libpng at its default level.
void BM_PngEncodeDefaultLevel(benchmark::State& state) { encode_at(state, kPngDefaultLevel); }
BENCHMARK(BM_PngEncodeDefaultLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zo
