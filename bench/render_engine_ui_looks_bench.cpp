// The procedural UI looks on lavapipe: 1,000 quads of one look drawn with that look's pipeline
// (the UI shader with the look fixed by its specialisation constant), timed by GPU timestamps at
// the pass's beginning and end, against the floor: the same quads through the same pipeline with a
// fragment stage of one flat colour (bench/shaders/flat_color.frag), measured in the same run. The
// figures are the GPU milliseconds of one pass, the mean over the benchmark's iterations, and the
// look's ratio to its floor (x_floor).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/support/gpu_bench.h"
#include "platform/embedded.h"
#include "platform/gpu/gpu.h"
#include "render_engine/pipelines/hud_look_pipelines.h"
#include "render_engine/pipelines/pipeline_jobs.h"
#include "render_engine/pipelines/pipeline_layouts.h"
#include "render_engine/pipelines/shader_interface.h"
#include "render_engine/pipelines/shader_modules.h"
#include "render_engine/pipelines/vfx_ui_pipelines.h"

ZO_DECLARE_EMBEDDED(zo_spv_floor_ui_fs_main)

namespace zo {
namespace {

constexpr uint32_t kW = 1280, kH = 720, kQuads = 1000, kUiSlot = 20;

using bench::bytes;
using bench::must;
using bench::must_ok;

// A look with typical parameters: shader id, geom_params xyz, shader_params, quad size.
struct LookCase {
    float id;
    glm::vec3 geom;
    glm::vec4 params;
    glm::vec2 size;
};

std::vector<UiInstance> quads_of(const LookCase& c, uint32_t variant_count) {
    std::vector<UiInstance> v;
    v.reserve(kQuads);
    for (uint32_t i = 0; i < kQuads; ++i) {
        UiInstance q;
        const float x = static_cast<float>((i * 37) % (kW + 1 - static_cast<uint32_t>(c.size.x)));
        const float y = static_cast<float>((i * 53) % (kH + 1 - static_cast<uint32_t>(c.size.y)));
        q.rect = {x, y, c.size.x, c.size.y};
        q.uv_rect = {0.0f, 0.0f, 1.0f, 1.0f};
        q.color = {0.8f, 0.6f, 0.3f, 1.0f};
        q.border_color = {0.9f, 0.8f, 0.5f, 1.0f};
        q.geom_params = {c.geom.x, c.geom.y, c.geom.z, c.id};
        q.shader_params = c.params;
        // Families with several variants cycle through them (widgets: y; nicknames: w; suite: w).
        if (variant_count > 1) {
            const float k = static_cast<float>(i % variant_count);
            if (c.id == 18.0f) q.shader_params.y = k;
            if (c.id == 11.0f) q.shader_params.w = 1.0f + k;
            if (c.id == 16.0f) q.shader_params.w = k == 4.0f ? 5.0f : k;
        }
        v.push_back(q);
    }
    return v;
}

struct Bench {
    gpu::Instance instance;
    gpu::Device device;
    gpu::Queue queue;
    BindGroupLayouts bgls;
    PipelineLayouts layouts;
    EngineShaderModule ui, post;
    gpu::ShaderModule floor_fs;
    gpu::BindGroup group;
    gpu::TextureView target;
    gpu::QuerySet queries;
    gpu::Buffer resolved, readback;
    double tick_ns = 1.0;

    Bench() {
        const bench::TimestampDevice t = bench::open_timestamp_device("bench_device");
        instance = t.instance;
        device = t.device;
        queue = t.queue;
        tick_ns = t.tick_ns;
        bgls = must(create_bind_group_layouts(device), "layouts");
        layouts = must(create_pipeline_layouts(device, bgls), "pipeline layouts");
        ui = must(create_engine_shader_module(device, kShHudUi), "UI module");
        post = must(create_engine_shader_module(device, kShPostAcesCas), "post module");
        floor_fs = must(gpu::create_shader_module(device, {"ui_floor", embedded_bytes(zo_spv_floor_ui_fs_main,
                                                                                       zo_spv_floor_ui_fs_main_size)}),
                        "floor module");

        UiUniforms u;
        u.screen_time = {static_cast<float>(kW), static_cast<float>(kH), 3.0f, 0.0f};
        auto ub = must(gpu::create_buffer_init(device, "ui_uniform_buf", bytes(u), gpu::BufferUsageUniform), "uniforms");
        auto tex = [&](const char* label, gpu::TextureFormat f, uint32_t w, uint32_t h, gpu::TextureUsages usage) {
            gpu::TextureDescriptor t;
            t.label = label;
            t.size = {w, h, 1};
            t.format = f;
            t.usage = usage;
            return must(gpu::create_texture_view(device, must(gpu::create_texture(device, t), label)), "view");
        };
        auto atlas = tex("ui_atlas", gpu::TextureFormat::Rgba8Unorm, 64, 64, gpu::TextureUsageTextureBinding);
        auto backdrop = tex("ui_kawase_backdrop_half", gpu::TextureFormat::Rgba16Float, kW / 2, kH / 2, gpu::TextureUsageTextureBinding);
        gpu::SamplerDescriptor sd;
        sd.mag_filter = sd.min_filter = gpu::FilterMode::Linear;
        auto lin = must(gpu::create_sampler(device, sd), "sampler");
        group = must(gpu::create_bind_group(device, {"ui_bg", bgls.ui_bgl,
                                                     {gpu::bind_buffer(0, ub), gpu::bind_view(1, atlas),
                                                      gpu::bind_view(2, backdrop), gpu::bind_sampler(3, lin)}}),
                     "UI group");
        target = tex("surface", gpu::TextureFormat::Bgra8UnormSrgb, kW, kH, gpu::TextureUsageRenderAttachment);
        queries = must(gpu::create_query_set(device, {"ui_look_times", gpu::QueryType::Timestamp, 2}), "queries");
        resolved = must(gpu::create_buffer(device, {"times_resolved", 16, gpu::BufferUsageQueryResolve | gpu::BufferUsageCopySrc}),
                        "resolve buffer");
        readback = must(gpu::create_buffer(device, {"times_readback", 16, gpu::BufferUsageMapRead | gpu::BufferUsageCopyDst}),
                        "readback buffer");
    }

    // The look's pipeline: the engine's UI descriptor with the look fixed, drawing the current
    // shader or the floor's flat fragment stage.
    gpu::RenderPipeline pipeline(uint32_t look, bool floor) {
        const PipelineBuildContext ctx{device, &layouts, {}, {}, 1, gpu::TextureFormat::Bgra8UnormSrgb, nullptr};
        VfxUiModules m{};
        m.post = &post;
        m.ui = &ui;
        gpu::RenderPipelineDescriptor d = vfx_ui_pipeline_descriptor(ctx, m, kUiSlot);
        d.fragment->constants = {{kHudLookConstantId, hud_look_constant(look)}};
        if (floor) {
            d.fragment->module = floor_fs;
            d.fragment->constants.clear();
        }
        return must(gpu::create_render_pipeline(device, d), "UI look pipeline");
    }

    // One pass of the quads; returns its GPU time in milliseconds.
    double draw(gpu::RenderPipeline p, gpu::Buffer instances) {
        auto enc = gpu::create_command_encoder(device, "ui_looks");
        gpu::RenderPassDescriptor rp;
        rp.label = "ui_looks";
        rp.color_attachments = {{target, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 1}}};
        rp.timestamp_writes = gpu::PassTimestampWrites{queries, 0u, 1u};
        auto pass = gpu::begin_render_pass(enc, rp);
        gpu::set_pipeline(pass, p);
        gpu::set_bind_group(pass, 0, group);
        gpu::set_vertex_buffer(pass, 0, instances);
        gpu::draw(pass, 6, kQuads);
        gpu::end_render_pass(pass);
        return bench::submit_timed_pass(device, queue, std::move(enc), queries, resolved, readback, tick_ns);
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

struct Look {
    const char* name;
    LookCase c;
    uint32_t variants;
};
const Look kLooks[] = {
    {"experience_bar_7", {7, {14, 0, 0}, {0.6f, 0.5f, 0.3f, 0.0f}, {1280, 18}}, 1},
    {"hp_bar_10", {10, {0, 0, 0}, {0.55f, 0.8f, 0.0f, 1.0f}, {160, 30}}, 1},
    {"nicknames_11", {11, {0, 1, 0}, {0.0f, 0.0f, 0.0f, 1.0f}, {120, 16}}, 30},
    {"gem_vessel_14", {14, {0, 1, 0}, {0.6f, 0.8f, 0.2f, 0.0f}, {96, 96}}, 1},
    {"gem_bar_15", {15, {1, 0, 0}, {0.6f, 0.0f, 0.0f, 0.0f}, {200, 16}}, 1},
    {"battle_pass_16", {16, {0, 0, 0}, {0.0f, 0.0f, 0.6f, 0.0f}, {160, 36}}, 6},
    {"player_plaque_17", {17, {0, 0, 0}, {0.7f, 0.9f, 0.5f, 0.0f}, {120, 28}}, 1},
    {"widgets_18", {18, {6, 1, 0}, {0.5f, 0.0f, 0.0f, 0.0f}, {96, 40}}, 30},
    {"upgrade_burst_19", {19, {16, 16, 32}, {0.3f, 0.0f, 1.7f, 1.0f}, {96, 96}}, 1},
    {"emote_wheel_22", {22, {46, 20, 5}, {2.0f, 1.57f, 1.0f, 183.0f}, {100, 100}}, 1},
};

void BM_UiLook(benchmark::State& state) {
    Bench& b = bench();
    const Look& look = kLooks[state.range(0)];
    const std::vector<UiInstance> quads = quads_of(look.c, look.variants);
    auto instances = must(gpu::create_buffer_init(b.device, "ui_inst_buf", bytes(quads), gpu::BufferUsageVertex), "instances");
    gpu::RenderPipeline p = b.pipeline(static_cast<uint32_t>(look.c.id), false);
    gpu::RenderPipeline floor = b.pipeline(static_cast<uint32_t>(look.c.id), true);
    b.draw(p, instances);  // warm-up: the driver's first use
    b.draw(floor, instances);
    // The look and its floor alternate, so that they share whatever else the machine is doing.
    double total = 0.0, floor_total = 0.0;
    for (auto _ : state) {
        total += b.draw(p, instances);
        floor_total += b.draw(floor, instances);
    }
    const double n = static_cast<double>(state.iterations());
    state.SetLabel(look.name);
    state.counters["gpu_ms"] = total / n;
    state.counters["floor_ms"] = floor_total / n;
    state.counters["x_floor"] = floor_total > 0.0 ? total / floor_total : 0.0;
    gpu::release(b.device, p);
    gpu::release(b.device, floor);
    gpu::release(b.device, instances);
}
BENCHMARK(BM_UiLook)
    ->DenseRange(0, static_cast<int64_t>(std::size(kLooks)) - 1, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace zo
