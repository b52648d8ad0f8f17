// Guild crests against their budgets:
// - 300 nameplate crests of about 64,000 characters each resolved in one frame (budget 0.5 ms);
// - a 1024 x 1024 PNG decoded and fitted into 96 x 96 (budget 30 ms);
// - our separable Lanczos3 against stb_image_resize's Mitchell filter on the same 1024 -> 96
//   resize (budget: at most twice the baseline's time; report the ratio).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <png.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

#include "ox_formats/image_decode.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/guild/guild_crest_atlas.h"
#include "shader_ui/panels/guild_emblem_raster.h"
#include "shader_ui/ui_helpers.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

// Incompressible bytes (xorshift), so a PNG of them is as long as its pixels.
std::vector<uint8_t> noise(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v[i] = static_cast<uint8_t>(x >> 24);
    }
    return v;
}

std::vector<uint8_t> png_of(uint32_t w, uint32_t h, const std::vector<uint8_t>& px) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// 300 plates of 200 guilds (the pool holds 256 crests): each plate carries its own copy of the
// text, as each player record does.
void BM_CrestRegions300(benchmark::State& state) {
    auto ui = std::make_unique<UiState>(ui_state_create(ui_atlas_blank()));
    std::vector<std::string> names, texts;
    for (uint32_t i = 0; i < 300; ++i) {
        names.push_back("g" + std::to_string(i % 200));
        texts.push_back(base64_encode(png_of(109, 109, noise(109 * 109 * 4, i % 200))));
    }
    size_t shown = 0;
    for (size_t i = 0; i < 300; ++i) shown += guild_logo_atlas_region(*ui, names[i], texts[i]).has_value();
    if (shown != 300) state.SkipWithError("crests did not decode");
    state.counters["text_chars"] = static_cast<double>(texts[0].size());
    for (auto _ : state) {
        size_t n = 0;
        for (size_t i = 0; i < 300; ++i) n += guild_logo_atlas_region(*ui, names[i], texts[i]).has_value();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_CrestRegions300)->Unit(benchmark::kMicrosecond);

void BM_CrestDecodeAndFit1024(benchmark::State& state) {
    const auto file = png_of(1024, 1024, noise(1024 * 1024 * 4, 7));
    for (auto _ : state) {
        auto image = guild_crest_decode(file);
        if (!image) state.SkipWithError("decode failed");
        RgbaImage out = guild_logo_rasterize(*image);
        benchmark::DoNotOptimize(out.pixels.data());
    }
}
BENCHMARK(BM_CrestDecodeAndFit1024)->Unit(benchmark::kMillisecond);

void BM_Lanczos3Resize1024To96(benchmark::State& state) {
    const RgbaImage src{1024, 1024, noise(1024 * 1024 * 4, 3)};
    for (auto _ : state) {
        RgbaImage out = resize_lanczos3_rgba(src, 96, 96);
        benchmark::DoNotOptimize(out.pixels.data());
    }
}
BENCHMARK(BM_Lanczos3Resize1024To96)->Unit(benchmark::kMillisecond);

void BM_StbMitchellResize1024To96_Baseline(benchmark::State& state) {
    const std::vector<uint8_t> src = noise(1024 * 1024 * 4, 3);
    std::vector<uint8_t> out(96 * 96 * 4);
    for (auto _ : state) {
        stbir_resize_uint8_generic(src.data(), 1024, 1024, 0, out.data(), 96, 96, 0, 4, 3, STBIR_FLAG_ALPHA_PREMULTIPLIED,
                                   STBIR_EDGE_CLAMP, STBIR_FILTER_MITCHELL, STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StbMitchellResize1024To96_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zo
