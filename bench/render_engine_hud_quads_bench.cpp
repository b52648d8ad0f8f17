// The world HUD's largest quads on lavapipe, each at its size and with its typical parameters, drawn
// as the frame draws them on a CPU adapter: with the pipeline the look pipelines route the quad to
// (`routed`, glass without the blurred backdrop), against the look's own pipeline (`look`, the id
// frozen and nothing else) and the floor, the same quads with a fragment stage of one flat colour.
// Each pass draws the quad's copies until about 1.2 million pixels are covered; the figures are the
// GPU milliseconds of one pass (GPU timestamps, the mean over the iterations, the three alternating)
// and each one's ratio to the floor: x_floor for the routed pipeline, look_x_floor for the look's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/support/gpu_bench.h"
#include "platform/embedded.h"
#include "platform/gpu/gpu.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "render_engine/pipelines/hud_look_pipelines.h"
#include "render_engine/pipelines/pipeline_jobs.h"
#include "render_engine/pipelines/pipeline_layouts.h"
#include "render_engine/pipelines/shader_interface.h"
#include "render_engine/pipelines/shader_modules.h"
#include "render_engine/pipelines/vfx_ui_pipelines.h"

ZO_DECLARE_EMBEDDED(zo_spv_floor_hud_quads_fs_main)

namespace zo {
namespace {

constexpr uint32_t kW = 1280, kH = 720, kUiSlot = 20, kAtlas = 64;
constexpr double kPixelsPerPass = 1.2e6;
constexpr gpu::TextureFormat kFormat = gpu::TextureFormat::Bgra8UnormSrgb;

using bench::bytes;
using bench::must;
using bench::must_ok;

struct QuadCase {
    const char* name;
    float look;
    glm::vec3 geom;
    glm::vec4 params;
    glm::vec2 size;
};

// The world frame's quads: the console art, the experience bar, the quest panel (a plain button),
// the world-boss panel (smoked glass), a soft radial shadow, the chat backdrop, a vessel and glyphs.
const QuadCase kCases[] = {
    {"console_art_sprite_0", 0, {0, 0, 0}, {1, 0, 0, 0}, {1068, 170}},
    {"experience_bar_7", 7, {6, 0, 0}, {0.6f, 0, 0, 0}, {1280, 52}},
    {"quest_panel_18_38", 18, {6, 1, 0}, {0, 38, 0, 0}, {320, 212}},
    {"world_boss_panel_18_23", 18, {6, 1, 0}, {0, 23, 1, 0}, {232, 158}},
    {"radial_shadow_0", 0, {0, 0, 0}, {0, 2, 0, 1.6f}, {820, 126}},
    {"chat_backdrop_0", 0, {6, 1, 0}, {0, 0, 0, 0}, {340, 65}},
    {"vessel_14", 14, {0, 0, 0}, {0.6f, 0.8f, 0.1f, 0}, {100, 100}},
    {"glyphs_11", 11, {0, 1, 0}, {0, 0, 0, 0}, {9, 14}},
};

std::vector<UiInstance> quads_of(const QuadCase& c) {
    const size_t n = std::max<size_t>(1, static_cast<size_t>(kPixelsPerPass / (c.size.x * c.size.y)));
    std::vector<UiInstance> v(n);
    for (size_t i = 0; i < n; ++i) {
        UiInstance& q = v[i];
        const float span_x = std::max(1.0f, kW + 1 - c.size.x), span_y = std::max(1.0f, kH + 1 - c.size.y);
        q.rect = {std::fmod(static_cast<float>(i * 37), span_x), std::fmod(static_cast<float>(i * 53), span_y), c.size.x,
                  c.size.y};
        q.uv_rect = {0.0f, 0.0f, 1.0f, 1.0f};
        q.color = {0.8f, 0.7f, 0.6f, 0.9f};
        q.border_color = {0.9f, 0.8f, 0.5f, 1.0f};
        q.geom_params = {c.geom.x, c.geom.y, c.geom.z, c.look};
        q.shader_params = c.params;
    }
    return v;
}

struct Bench {
    gpu::Instance instance;
    gpu::Device device;
    gpu::Queue queue;
    EnginePipelines block;
    PipelineLayouts layouts;
    EngineShaderModule ui, post;
    gpu::ShaderModule floor_fs;
    gpu::BindGroup group;
    gpu::TextureView target;
    gpu::QuerySet queries;
    gpu::Buffer resolved, readback;
    gpu::RenderPipeline full, floor;
    double tick_ns = 1.0;

    Bench() {
        const bench::TimestampDevice t = bench::open_timestamp_device("bench_device");
        instance = t.instance;
        device = t.device;
        queue = t.queue;
        tick_ns = t.tick_ns;
        block.device = device;
        block.bind_group_layouts = must(create_bind_group_layouts(device), "layouts");
        layouts = must(create_pipeline_layouts(device, block.bind_group_layouts), "pipeline layouts");
        ui = must(create_engine_shader_module(device, kShHudUi), "UI module");
        post = must(create_engine_shader_module(device, kShPostAcesCas), "post module");
        floor_fs = must(gpu::create_shader_module(device, {"hud_quads_floor",
                                                           embedded_bytes(zo_spv_floor_hud_quads_fs_main,
                                                                          zo_spv_floor_hud_quads_fs_main_size)}),
                        "floor module");
        refresh_hud_looks(block, kFormat, true);
        if (block.hud_looks.refused) bench::die("the look pipelines were refused");

        UiUniforms u;
        u.screen_time = {static_cast<float>(kW), static_cast<float>(kH), 3.0f, 0.0f};
        auto ub = must(gpu::create_buffer_init(device, "ui_uniform_buf", bytes(u), gpu::BufferUsageUniform), "uniforms");
        auto tex = [&](const char* label, gpu::TextureFormat f, uint32_t w, uint32_t h, gpu::TextureUsages usage) {
            gpu::TextureDescriptor d;
            d.label = label;
            d.size = {w, h, 1};
            d.format = f;
            d.usage = usage;
            return must(gpu::create_texture(device, d), label);
        };
        // An opaque atlas of glyph-like coverage: no block is wholly transparent.
        gpu::Texture atlas = tex("ui_atlas", gpu::TextureFormat::Rgba8Unorm, kAtlas, kAtlas,
                                 gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst);
        std::vector<uint8_t> texels(kAtlas * kAtlas * 4);
        for (size_t i = 0; i < kAtlas * kAtlas; ++i) {
            texels[i * 4 + 0] = static_cast<uint8_t>(96 + (i * 7) % 160);
            texels[i * 4 + 1] = static_cast<uint8_t>((i * 13) % 256);
            texels[i * 4 + 2] = static_cast<uint8_t>((i * 29) % 256);
            texels[i * 4 + 3] = 255;
        }
        must_ok(gpu::queue_write_texture(queue, {atlas}, texels, {0, kAtlas * 4, kAtlas}, {kAtlas, kAtlas, 1}), "atlas");
        auto atlas_view = must(gpu::create_texture_view(device, atlas), "atlas view");
        auto backdrop = must(gpu::create_texture_view(device, tex("ui_kawase_backdrop_half", gpu::TextureFormat::Rgba16Float,
                                                                 kW / 2, kH / 2, gpu::TextureUsageTextureBinding)),
                             "backdrop view");
        gpu::SamplerDescriptor sd;
        sd.mag_filter = sd.min_filter = gpu::FilterMode::Linear;
        auto lin = must(gpu::create_sampler(device, sd), "sampler");
        group = must(gpu::create_bind_group(device, {"ui_bg", block.bind_group_layouts.ui_bgl,
                                                     {gpu::bind_buffer(0, ub), gpu::bind_view(1, atlas_view),
                                                      gpu::bind_view(2, backdrop), gpu::bind_sampler(3, lin)}}),
                     "UI group");
        target = must(gpu::create_texture_view(device, tex("surface", kFormat, kW, kH, gpu::TextureUsageRenderAttachment)),
                      "surface view");
        queries = must(gpu::create_query_set(device, {"hud_quad_times", gpu::QueryType::Timestamp, 2}), "queries");
        resolved = must(gpu::create_buffer(device, {"times_resolved", 16, gpu::BufferUsageQueryResolve | gpu::BufferUsageCopySrc}),
                        "resolve buffer");
        readback = must(gpu::create_buffer(device, {"times_readback", 16, gpu::BufferUsageMapRead | gpu::BufferUsageCopyDst}),
                        "readback buffer");
        const PipelineBuildContext ctx{device, &layouts, {}, {}, 1, kFormat, nullptr};
        VfxUiModules m{};
        m.post = &post;
        m.ui = &ui;
        gpu::RenderPipelineDescriptor d = vfx_ui_pipeline_descriptor(ctx, m, kUiSlot);
        full = must(gpu::create_render_pipeline(device, d), "full UI pipeline");
        d.fragment->module = floor_fs;
        d.fragment->constants.clear();
        floor = must(gpu::create_render_pipeline(device, d), "floor pipeline");
    }

    // One pass of the quads; returns its GPU time in milliseconds.
    double draw(gpu::RenderPipeline p, gpu::Buffer instances, uint32_t count) {
        auto enc = gpu::create_command_encoder(device, "hud_quads");
        gpu::RenderPassDescriptor rp;
        rp.label = "hud_quads";
        rp.color_attachments = {{target, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 1}}};
        rp.timestamp_writes = gpu::PassTimestampWrites{queries, 0u, 1u};
        auto pass = gpu::begin_render_pass(enc, rp);
        gpu::set_pipeline(pass, p);
        gpu::set_bind_group(pass, 0, group);
        gpu::set_vertex_buffer(pass, 0, instances);
        gpu::draw(pass, 6, count);
        gpu::end_render_pass(pass);
        return bench::submit_timed_pass(device, queue, std::move(enc), queries, resolved, readback, tick_ns);
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

void BM_HudQuad(benchmark::State& state) {
    Bench& b = bench();
    const QuadCase& c = kCases[state.range(0)];
    const std::vector<UiInstance> quads = quads_of(c);
    const uint32_t count = static_cast<uint32_t>(quads.size());
    auto instances = must(gpu::create_buffer_init(b.device, "ui_inst_buf", bytes(quads), gpu::BufferUsageVertex), "instances");
    UiQuad routed_quad;
    routed_quad.rect = quads[0].rect;
    routed_quad.color = quads[0].color;
    routed_quad.geom_params = quads[0].geom_params;
    routed_quad.shader_params = quads[0].shader_params;
    const gpu::RenderPipeline routed = hud_look_pipeline(b.block.hud_looks, routed_quad, b.full);
    const gpu::RenderPipeline look = b.block.hud_looks.by_look[static_cast<uint32_t>(c.look)];
    for (const gpu::RenderPipeline p : {routed, look, b.floor}) b.draw(p, instances, count);  // the driver's first use
    double routed_ms = 0.0, look_ms = 0.0, floor_ms = 0.0;
    for (auto _ : state) {
        routed_ms += b.draw(routed, instances, count);
        look_ms += b.draw(look, instances, count);
        floor_ms += b.draw(b.floor, instances, count);
    }
    const double n = static_cast<double>(state.iterations());
    state.SetLabel(c.name);
    state.counters["gpu_ms"] = routed_ms / n;
    state.counters["look_ms"] = look_ms / n;
    state.counters["floor_ms"] = floor_ms / n;
    state.counters["x_floor"] = floor_ms > 0.0 ? routed_ms / floor_ms : 0.0;
    state.counters["look_x_floor"] = floor_ms > 0.0 ? look_ms / floor_ms : 0.0;
    gpu::release(b.device, instances);
}
BENCHMARK(BM_HudQuad)
    ->DenseRange(0, static_cast<int64_t>(std::size(kCases)) - 1, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace zo
