// The minimap's GPU objects on lavapipe (LP_NUM_THREADS defaults to 2 here):
//  - creation from packs holding all 82 map images (1024 x 1024 PNGs made here) against two
//    baselines over the same images: 82 plain copies of the decoded size, and 82 decodes by stb
//    from memory. The wall time of creation should stay under 3 s; `textures` counts the images
//    uploaded (82 with every image, 2 without packs: every map shares the starting map's pair);
//  - the HUD pass at 1920 x 1080, TAB map closed and open, against the same full-screen triangle
//    in a constant colour (at most 3x). `gpu_ms` is the pass between its timestamps, `x_flat` its
//    ratio to the flat triangle drawn just before it; the benchmark's own time is the wall time of
//    encoding, submitting and reading the timestamps back.
#include <benchmark/benchmark.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/gpu_bench.h"
#include "platform/embedded.h"
#include "platform/file_io.h"
#include "platform/gpu/gpu.h"
#include "render_engine/hud/minimap/minimap_resources.h"
#include "render_engine/pipelines/shader_modules.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/pack_keys.h"
#include "vfs_pack/pack_writer.h"

ZO_DECLARE_EMBEDDED(zo_spv_flat_fullscreen_frag)

namespace zo {
namespace {

constexpr uint32_t kSide = 1024, kPassW = 1920, kPassH = 1080;
constexpr gpu::TextureFormat kMinimapBenchFormat = gpu::TextureFormat::Bgra8UnormSrgb;


// A map-like picture: broad gradients with some per-pixel noise, as a satellite image has, so the
// PNG neither collapses to nothing nor is pure noise.
std::vector<uint8_t> minimap_bench_png(uint32_t seed) {
    std::vector<uint8_t> pixels(size_t{kSide} * kSide * 4);
    uint32_t r = seed * 2654435761u + 1;
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x) {
            uint8_t* p = &pixels[(size_t{y} * kSide + x) * 4];
            r = r * 1103515245u + 12345u;
            const uint32_t n = (r >> 24) & 0x1F;
            p[0] = static_cast<uint8_t>(((x + seed * 31) >> 2) + n);
            p[1] = static_cast<uint8_t>(((y ^ (x >> 3)) >> 2) + n);
            p[2] = static_cast<uint8_t>(((x + y) >> 3) + (n >> 1));
            p[3] = 255;
        }
    std::vector<uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, kSide, kSide, 4, pixels.data(), kSide * 4);
    return out;
}

struct MinimapBench {
    std::filesystem::path root;
    PackSet packs;
    std::vector<std::vector<uint8_t>> pngs;  // the packed images, for the decode baseline
    gpu::Instance instance;
    gpu::Device device;
    gpu::Queue queue;
    double tick_ns = 1.0;

    MinimapBench() {
        setenv("LP_NUM_THREADS", "2", 0);  // before the driver loads; an explicit value stands
        root = std::filesystem::temp_directory_path() / fmt::format("zo_minimap_bench_{}", current_process_id());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "packs");
        std::vector<std::string> paths = {"ui/minimap/varneth/VarnethSatellite.png",
                                          "ui/minimap/varneth/VarnethBlueprint.png"};
        for (auto maps : {minimap_fixed_maps(), minimap_extra_maps()})
            for (const MinimapMapImages& m : maps) {
                paths.push_back(fmt::format("ui/minimap/{}/{}Satellite.png", m.folder, m.prefix));
                paths.push_back(fmt::format("ui/minimap/{}/{}Blueprint.png", m.folder, m.prefix));
            }
        if (paths.size() != 82) bench::die(fmt::format("{} image paths, not 82", paths.size()));
        const auto& key = active_pack_key();
        if (!key) bench::die(error_text(key.error()));
        std::vector<PackSource> sources;
        for (size_t i = 0; i < paths.size(); ++i) {
            pngs.push_back(minimap_bench_png(static_cast<uint32_t>(i)));
            PackSource s;
            s.path = normalize_asset_path(paths[i]);  // the index holds canonical paths
            s.data = pngs.back();
            sources.push_back(std::move(s));
        }
        auto archive = bench::must(build_pack(*key, sources), "pack");
        if (auto st = write_pack_file(root / "packs" / "01_minimap.zpak", archive); !st)
            bench::die(error_text(st.error()));
        packs = bench::must(open_pack_set(root / "packs"), "pack set");

        const bench::TimestampDevice t = bench::open_timestamp_device("minimap_bench_device");
        instance = t.instance;
        device = t.device;
        queue = t.queue;
        tick_ns = t.tick_ns;
    }
    ~MinimapBench() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

MinimapBench& minimap_bench() {
    static MinimapBench b;
    return b;
}

void minimap_bench_text_sizes(benchmark::State& state, const MinimapBench& b) {
    size_t bytes = 0;
    for (const auto& p : b.pngs) bytes += p.size();
    state.counters["png_mib"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Creation with every map's own pair: 82 decodes and uploads.
void BM_MinimapCreateAllImages(benchmark::State& state) {
    MinimapBench& b = minimap_bench();
    size_t textures = 0;
    for (auto _ : state) {
        auto hud = bench::must(minimap_create_hud(b.device, b.queue, kMinimapBenchFormat, &b.packs), "HUD");
        textures = hud.textures.size();
        state.PauseTiming();
        hud = MinimapHud{};
        state.ResumeTiming();
    }
    state.counters["textures"] = static_cast<double>(textures);
    minimap_bench_text_sizes(state, b);
}

// Creation without packs: the built-in pair shared by every map.
void BM_MinimapCreateNoImages(benchmark::State& state) {
    MinimapBench& b = minimap_bench();
    size_t textures = 0;
    for (auto _ : state) {
        auto hud = bench::must(minimap_create_hud(b.device, b.queue, kMinimapBenchFormat, nullptr), "HUD");
        textures = hud.textures.size();
        state.PauseTiming();
        hud = MinimapHud{};
        state.ResumeTiming();
    }
    state.counters["textures"] = static_cast<double>(textures);
}

// Baseline: 82 plain copies of a decoded 1024 x 1024 RGBA image.
void BM_MinimapBaselineCopies(benchmark::State& state) {
    const size_t size = size_t{kSide} * kSide * 4;
    std::vector<uint8_t> from(size, 7), to(size);
    for (auto _ : state) {
        for (int i = 0; i < 82; ++i) {
            from[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
            std::memcpy(to.data(), from.data(), size);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
    }
}

// Baseline: the same 82 PNGs decoded by stb from memory (no pack read, no upload).
void BM_MinimapBaselineStbDecodes(benchmark::State& state) {
    MinimapBench& b = minimap_bench();
    for (auto _ : state) {
        for (const auto& png : b.pngs) {
            int w = 0, h = 0, n = 0;
            stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
            if (!pixels) bench::die("stb could not decode a bench PNG");
            benchmark::DoNotOptimize(pixels);
            stbi_image_free(pixels);
        }
    }
}

struct MinimapPassBench {
    MinimapState minimap;  // map 3 with the generated images
    MinimapState shipped;  // map 0 with the built-in starting map's images
    gpu::RenderPipeline flat;
    gpu::ShaderModule flat_fs;
    EngineShaderModule hud_module;
    gpu::Texture target;
    gpu::TextureView view;
    gpu::QuerySet queries;
    gpu::Buffer resolved, readback;

    MinimapPassBench() {
        MinimapBench& b = minimap_bench();
        minimap.hud = bench::must(minimap_create_hud(b.device, b.queue, kMinimapBenchFormat, &b.packs), "HUD");
        minimap.map_id = 3;
        shipped.hud = bench::must(minimap_create_hud(b.device, b.queue, kMinimapBenchFormat, nullptr), "HUD");
        flat_fs = bench::must(
            gpu::create_shader_module(b.device, {"flat_fullscreen", embedded_bytes(zo_spv_flat_fullscreen_frag,
                                                                                   zo_spv_flat_fullscreen_frag_size)}),
            "baseline module");
        // The HUD's own vertex stage, layout and blending; only the fragment stage differs.
        gpu::RenderPipelineDescriptor d;
        d.label = "minimap_bench_flat_pipeline";
        d.layout = minimap.hud.pipeline_layout;
        hud_module = bench::must(create_embedded_shader_module(b.device, "minimap_bench_module", "hud_minimap"),
                                        "HUD module");
        d.vertex.module = shader_entry(hud_module, "vs_main");
        d.vertex.entry_point = "vs_main";
        gpu::FragmentState fs;
        fs.module = flat_fs;
        fs.entry_point = "main";
        fs.targets = {{kMinimapBenchFormat, gpu::blend_alpha(), gpu::ColorWriteAll}};
        d.fragment = std::move(fs);
        flat = bench::must(gpu::create_render_pipeline(b.device, d), "baseline pipeline");
        gpu::TextureDescriptor t;
        t.label = "minimap_bench_target";
        t.size = {kPassW, kPassH, 1};
        t.format = kMinimapBenchFormat;
        t.usage = gpu::TextureUsageRenderAttachment;
        target = bench::must(gpu::create_texture(b.device, t), "target");
        view = bench::must(gpu::create_texture_view(b.device, target), "target view");
        queries = bench::must(gpu::create_query_set(b.device, {"minimap_times", gpu::QueryType::Timestamp, 2}),
                                     "queries");
        resolved = bench::must(
            gpu::create_buffer(b.device, {"minimap_times_resolved", 16, gpu::BufferUsageQueryResolve | gpu::BufferUsageCopySrc}),
            "resolve buffer");
        readback = bench::must(
            gpu::create_buffer(b.device, {"minimap_times_readback", 16, gpu::BufferUsageMapRead | gpu::BufferUsageCopyDst}),
            "readback buffer");
    }

    void set_fade(MinimapState& m, float fade, float tab_zoom = 1.0f) {
        MinimapBench& b = minimap_bench();
        m.tab_open = fade > 0.0f;
        m.tab_fade = fade;
        m.tab_zoom = tab_zoom;
        MinimapFrameInputs in;
        in.screen_width = kPassW;
        in.screen_height = kPassH;
        in.hero_tile = {128.0f, 128.0f};
        in.camera_pitch = 46.0f * 0.017453292f;
        in.dt = 0.0f;
        if (auto st = minimap_update_uniforms(m, b.queue, in); !st) bench::die(error_text(st.error()));
    }

    // One pass; its GPU time in milliseconds.
    double draw(const MinimapState& m, bool baseline) {
        MinimapBench& b = minimap_bench();
        auto enc = gpu::create_command_encoder(b.device, "minimap_bench");
        gpu::RenderPassDescriptor rp;
        rp.label = "Pass6_MinimapHud";
        rp.color_attachments = {{view, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 1}}};
        rp.timestamp_writes = gpu::PassTimestampWrites{queries, 0u, 1u};
        auto pass = gpu::begin_render_pass(enc, rp);
        if (baseline) {
            gpu::set_pipeline(pass, flat);
            gpu::set_bind_group(pass, 0, minimap_map_bind_group(minimap.hud, minimap.map_id));  // its layout's
            gpu::draw(pass, 3, 1);
        } else {
            minimap_draw_hud(m, pass, kPassW, kPassH);
        }
        gpu::end_render_pass(pass);
        gpu::resolve_query_set(enc, queries, 0, 2, resolved, 0);
        gpu::copy_buffer_to_buffer(enc, resolved, 0, readback, 0, 16);
        if (auto st = gpu::queue_submit(b.queue, {bench::must(gpu::finish(std::move(enc)), "finish")}); !st)
            bench::die(error_text(st.error()));
        auto ticks = bench::must(gpu::read_mapped_buffer(b.device, readback, 0, 16), "timestamps");
        uint64_t t[2];
        std::memcpy(t, ticks.data(), 16);
        return static_cast<double>(t[1] - t[0]) * b.tick_ns * 1e-6;
    }
};

MinimapPassBench& minimap_pass_bench() {
    static MinimapPassBench p;
    return p;
}

// range(0): 0 the flat baseline, 1 the HUD with the TAB map closed, 2 with it open, 3 open and zoomed
// fully out (the whole map smaller than the oval), all over the generated images (noise on ramps, a
// blueprint no map has); 4 and 5 as 2 and 3 over the shipped starting map's blueprint.
void BM_MinimapHudPass(benchmark::State& state) {
    MinimapPassBench& p = minimap_pass_bench();
    const int64_t mode = state.range(0);
    MinimapState& minimap = mode >= 4 ? p.shipped : p.minimap;
    p.set_fade(minimap, mode >= 2 ? 1.0f : 0.0f, mode == 3 || mode == 5 ? 0.3f : 1.0f);
    p.draw(minimap, mode == 0);  // warm-up: the driver's first use
    // Each HUD pass runs right after a flat one, and `x_flat` is the median of their ratios: on a
    // shared machine the load changes between runs, far less between two neighbouring passes.
    double total = 0.0, flat_total = 0.0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double flat = mode == 0 ? 0.0 : p.draw(minimap, true);
        const double t = p.draw(minimap, mode == 0);
        total += t;
        flat_total += flat;
        if (flat > 0.0) ratios.push_back(t / flat);
    }
    if (!ratios.empty()) {
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
        state.counters["x_flat"] = ratios[ratios.size() / 2];
        state.counters["flat_ms"] = flat_total / static_cast<double>(state.iterations());
    }
    static const char* const labels[] = {"flat triangle (baseline)", "HUD, TAB map closed", "HUD, TAB map open",
                                         "HUD, TAB map open, zoomed out", "HUD, TAB map open, starting map",
                                         "HUD, TAB map open, zoomed out, starting map"};
    state.SetLabel(labels[mode]);
    state.counters["gpu_ms"] = total / static_cast<double>(state.iterations());
}

BENCHMARK(BM_MinimapBaselineCopies)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MinimapBaselineStbDecodes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MinimapCreateAllImages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MinimapCreateNoImages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MinimapHudPass)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zo
