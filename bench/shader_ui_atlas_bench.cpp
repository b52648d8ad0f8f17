// The UI atlas's per-frame costs against their baselines:
// - upload bytes per frame, read from the null back end's write log: 0 when idle, exactly
//   rows x 16,384 after a change (counters, not times);
// - a cached ui_glyph against a bare unordered_map::find of the same key (the ratio of the two
//   times should stay at or below 2);
// - the boot warm-up against rasterising the same glyphs directly with FreeType at the same sizes,
//   without the atlas (ratio at or below 1.5), also timed in alternation for a loaded machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/gpu/gpu.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/ui_fonts.h"

namespace zo {
namespace {

template <typename T>
T must(Result<T> r) {
    if (!r) {
        std::fprintf(stderr, "%s\n", error_text(r.error()).c_str());
        std::abort();
    }
    return std::move(*r);
}

TextAtlas& built_atlas() {
    static TextAtlas atlas = must(ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold()));
    return atlas;
}

// ---- upload bytes ----------------------------------------------------------------------------

struct NullQueue {
    gpu::Device device;
    gpu::Queue queue;
    gpu::Texture texture;
    NullQueue() {
        gpu::InstanceDescriptor desc;
        desc.backends = gpu::backend_bit(gpu::Backend::Null);
        gpu::NullAdapterDesc fake;
        fake.info = {"Null Adapter", 0x10DE, 1, gpu::DeviceType::DiscreteGpu, "null", "", gpu::Backend::Null};
        desc.null_adapters = {fake};
        auto instance = must(gpu::create_instance(desc));
        auto adapters = gpu::enumerate_adapters(instance, gpu::backend_bit(gpu::Backend::Null));
        auto [d, q] = must(gpu::request_device(adapters.at(0), {"bench", 0, gpu::Limits{}, gpu::MemoryHints::Performance}));
        device = d;
        queue = q;
        texture = must(gpu::create_texture(device, ui_atlas_texture_descriptor()));
    }
    // Bytes of the atlas writes logged since the last call ("... mip 0 <w>x<h>x1 ...").
    uint64_t take_bytes(size_t& seen) const {
        const auto log = gpu::null_backend_log(device);
        uint64_t bytes = 0;
        for (; seen < log.size(); ++seen) {
            const std::string& line = log[seen];
            if (line.find("write_texture") == std::string::npos) continue;
            const size_t at = line.find(" mip ");
            if (at == std::string::npos) continue;
            char* end = nullptr;
            std::strtoull(line.c_str() + at + 5, &end, 10);  // the mip
            const uint64_t w = std::strtoull(end + 1, &end, 10);
            const uint64_t h = std::strtoull(end + 1, nullptr, 10);
            bytes += w * h * 4;
        }
        return bytes;
    }
};

void BM_UploadBytesPerFrame(benchmark::State& state) {
    NullQueue gpu;
    TextAtlas& atlas = built_atlas();
    size_t seen = 0;
    (void)upload_ui_atlas_dirty_rows(atlas, gpu.queue, gpu.texture);
    gpu.take_bytes(seen);
    uint64_t idle_bytes = 0, glyph_bytes = 0, glyph_rows = 0;
    static uint32_t cp = 0x4E00;  // never cached before, across repetitions too
    for (auto _ : state) {
        (void)upload_ui_atlas_dirty_rows(atlas, gpu.queue, gpu.texture);  // idle frame
        idle_bytes += gpu.take_bytes(seen);
        (void)ui_glyph(atlas, 0, 19.0f, cp++);  // one new glyph
        const DirtyRows d = atlas.dirty_rows;
        glyph_rows += d.dirty ? d.end - d.first : 0;
        (void)upload_ui_atlas_dirty_rows(atlas, gpu.queue, gpu.texture);
        glyph_bytes += gpu.take_bytes(seen);
    }
    state.counters["idle_bytes_per_frame"] = static_cast<double>(idle_bytes) / static_cast<double>(state.iterations());
    state.counters["bytes_over_rows_x_16384"] =
        glyph_rows ? static_cast<double>(glyph_bytes) / static_cast<double>(glyph_rows * kAtlasRowBytes) : 0.0;
}
BENCHMARK(BM_UploadBytesPerFrame)->Iterations(256);

// ---- cached glyph lookups --------------------------------------------------------------------

constexpr char kSample[] = "The quick brown fox jumps over the lazy dog 0123456789";

void BM_GlyphCached(benchmark::State& state) {
    TextAtlas& atlas = built_atlas();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui_glyph(atlas, 1, 14.5f, static_cast<uint8_t>(kSample[i])));
        i = (i + 1) % (sizeof(kSample) - 1);
    }
}
BENCHMARK(BM_GlyphCached);

// Baseline: the same keys found in a plain copy of the cache.
void BM_GlyphBaselineMapFind(benchmark::State& state) {
    const auto cache = built_atlas().glyphs;
    const uint16_t px = ui_glyph_key_size(14.5f);
    size_t i = 0;
    for (auto _ : state) {
        const auto it = cache.find(GlyphKey{static_cast<uint8_t>(kSample[i]), px, 1});
        benchmark::DoNotOptimize(it->second);
        i = (i + 1) % (sizeof(kSample) - 1);
    }
}
BENCHMARK(BM_GlyphBaselineMapFind);

// ---- warm-up ---------------------------------------------------------------------------------

void BM_Warmup(benchmark::State& state) {
    TextAtlas& atlas = built_atlas();
    const auto skyline = atlas.skyline;
    for (auto _ : state) {
        state.PauseTiming();
        atlas.glyphs.clear();
        // The ASCII tables answer before the cache; left filled, most glyphs would not be redrawn.
        for (auto& sizes : atlas.ascii_glyphs)
            for (auto& table : sizes) table.reset();
        atlas.skyline = skyline;
        state.ResumeTiming();
        ui_glyph_warmup(atlas);
    }
    state.counters["glyphs"] = static_cast<double>(atlas.glyphs.size());
}
BENCHMARK(BM_Warmup)->Unit(benchmark::kMillisecond);

// Baseline: the warm-up's distinct glyphs rendered by FreeType alone, at the raster sizes the
// warm-up uses (four times the size), with no filtering, packing or caching.
struct Request {
    bool semibold;
    uint32_t codepoint;
    uint32_t pixel_size;
};

// One request per new cache entry (distinct), or every request the warm-up makes (all 3,821).
std::vector<Request> warmup_requests(bool every_request) {
    TextAtlas atlas = ui_atlas_blank();
    (void)ui_text_atlas_load_fonts(atlas, ui_builtin_font_regular(), ui_builtin_font_semibold());
    // Replay the warm-up into a blank atlas and collect one request per new cache entry.
    std::vector<Request> out;
    const auto record = [&](uint8_t style, float size, uint32_t cp) {
        const size_t before = atlas.glyphs.size();
        (void)ui_glyph(atlas, style, size, cp);
        if (!every_request && atlas.glyphs.size() == before) return;
        const float clamped = style == kTextStyleCombat ? std::clamp(size, 9.0f, 48.0f) : std::clamp(size, 7.0f, 64.0f);
        out.push_back({style != 0, cp, static_cast<uint32_t>(std::round(clamped)) * 4});
    };
    static constexpr float kSizes[] = {7.5f, 8.0f, 8.5f, 9.0f, 9.5f, 10.0f, 10.5f, 11.0f, 11.5f,
                                       12.0f, 12.8f, 13.5f, 14.5f, 15.5f, 16.5f, 18.0f, 20.0f};
    static constexpr uint32_t kSymbols[] = {0x2022, 0x2014, 0x2013, 0x2026, 0x2605, 0x26A1, 0x00D7,
                                            0x2192, 0x2190, 0x2191, 0x2193, 0x00B7, 0x00B1, 0x00B0};
    for (const float size : kSizes) {
        for (uint32_t cp = 0x20; cp <= 0x7E; ++cp) record(0, size, cp), record(1, size, cp);
        for (const uint32_t cp : kSymbols) record(0, size, cp), record(1, size, cp);
    }
    for (const float size : {14.0f, 16.0f, 18.0f, 20.0f, 24.0f})
        for (const char ch : std::string_view("0123456789+-x!%MISCRIT ")) record(3, size, static_cast<uint8_t>(ch));
    return out;
}

// FreeType alone on a request list: both faces, the size set only when it changes.
struct FreeTypeBaseline {
    std::vector<Request> requests;
    FT_Library library = nullptr;
    FT_Face regular = nullptr, semibold = nullptr;
    uint32_t size_of[2] = {0, 0};

    explicit FreeTypeBaseline(bool every_request) : requests(warmup_requests(every_request)) {
        FT_Init_FreeType(&library);
        const auto r = ui_builtin_font_regular();
        const auto s = ui_builtin_font_semibold();
        FT_New_Memory_Face(library, r.data(), static_cast<FT_Long>(r.size()), 0, &regular);
        FT_New_Memory_Face(library, s.data(), static_cast<FT_Long>(s.size()), 0, &semibold);
    }
    ~FreeTypeBaseline() {
        FT_Done_Face(regular);
        FT_Done_Face(semibold);
        FT_Done_FreeType(library);
    }
    void run() {
        for (const Request& q : requests) {
            FT_Face face = q.semibold ? semibold : regular;
            if (size_of[q.semibold] != q.pixel_size) {
                FT_Set_Pixel_Sizes(face, 0, q.pixel_size);
                size_of[q.semibold] = q.pixel_size;
            }
            FT_Load_Glyph(face, FT_Get_Char_Index(face, q.codepoint), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
};

void freetype_baseline(benchmark::State& state, bool every_request) {
    FreeTypeBaseline baseline(every_request);
    for (auto _ : state) baseline.run();
    state.counters["glyphs"] = static_cast<double>(baseline.requests.size());
}

void BM_WarmupBaselineFreeType(benchmark::State& state) { freetype_baseline(state, false); }
BENCHMARK(BM_WarmupBaselineFreeType)->Unit(benchmark::kMillisecond);

// The same with every one of the warm-up's requests rasterised, as happens without a cache.
void BM_WarmupBaselineFreeTypeEveryRequest(benchmark::State& state) { freetype_baseline(state, true); }
BENCHMARK(BM_WarmupBaselineFreeTypeEveryRequest)->Unit(benchmark::kMillisecond);

// The warm-up and its FreeType baseline timed in turn, 41 times: on a machine loaded by other work
// the two separate benchmarks above run minutes apart and their ratio swings by a third; the
// median of paired ratios does not.
void BM_WarmupOverFreeTypePaired(benchmark::State& state) {
    TextAtlas& atlas = built_atlas();
    const auto skyline = atlas.skyline;
    FreeTypeBaseline baseline(false);
    std::vector<double> ratios, warmup_ms, freetype_ms;
    const auto ms_since = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    };
    for (auto _ : state) {
        for (int pair = 0; pair < 41; ++pair) {
            atlas.glyphs.clear();
            for (auto& sizes : atlas.ascii_glyphs)
                for (auto& table : sizes) table.reset();
            atlas.skyline = skyline;
            auto t = std::chrono::steady_clock::now();
            ui_glyph_warmup(atlas);
            warmup_ms.push_back(ms_since(t));
            t = std::chrono::steady_clock::now();
            baseline.run();
            freetype_ms.push_back(ms_since(t));
            ratios.push_back(warmup_ms.back() / freetype_ms.back());
        }
    }
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["ratio"] = median(ratios);
    state.counters["warmup_ms"] = median(warmup_ms);
    state.counters["freetype_ms"] = median(freetype_ms);
}
BENCHMARK(BM_WarmupOverFreeTypePaired)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zo
