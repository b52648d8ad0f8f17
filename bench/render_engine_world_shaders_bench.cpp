// The world surface shaders on lavapipe: one 320 × 180 main pass of each (terrain, model, grass,
// river, ice) against the same geometry drawn with a flat-colour fragment shader, reported as the
// counter "ratio" (shader time / flat time). Lavapipe timings are relative: a regression figure only.
// The model and grass passes also run with shadows off, drawn by the general pipelines
// (unshadowed:0) and by their variants without the shadow taps (unshadowed:1).
// Records: many small models (and many item previews) drawn each with a material and draw record
// of its own, against the same draws all with one: the counter "ratio" (target: below 1.5). The
// software driver builds a stage again for the block values its branches read, at every bind of a
// block with other values; a shader whose switches branch on a record's values straight away
// pays a compile per draw there, tens of times the one-record frame.
#include <benchmark/benchmark.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/glm.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/support/ratio_guard.h"
#include "ox_formats/ox_mesh.h"
#include "platform/embedded.h"
#include "platform/gpu/gpu.h"
#include "render_engine/engine/scene/model_draw_slot.h"
#include "render_engine/engine/model_draw_textures.h"
#include "render_engine/many_records.h"
#include "render_engine/pipelines/pipeline_jobs.h"
#include "render_engine/pipelines/pipeline_layouts.h"
#include "render_engine/pipelines/shader_interface.h"
#include "render_engine/pipelines/shader_modules.h"
#include "render_engine/pipelines/shadowless_variants.h"
#include "render_engine/pipelines/vfx_ui_pipelines.h"
#include "render_engine/pipelines/world_pipelines.h"

ZO_DECLARE_EMBEDDED(zo_spv_flat_mrt_frag)

namespace zo {
namespace {

constexpr uint32_t kW = 320, kH = 180;

template <typename T>
T must(Result<T> r) {
    if (!r) {
        std::fprintf(stderr, "%s\n", error_text(r.error()).c_str());
        std::abort();
    }
    return std::move(*r);
}
template <typename T>
std::span<const uint8_t> bytes(const std::vector<T>& v) {
    return {reinterpret_cast<const uint8_t*>(v.data()), v.size() * sizeof(T)};
}
template <typename T>
std::span<const uint8_t> bytes1(const T& v) {
    return {reinterpret_cast<const uint8_t*>(&v), sizeof(T)};
}

struct TerrainVertex {
    glm::vec3 pos, normal;
    glm::vec4 tangent, color;
    glm::vec2 uv;
};
struct WaterVertex {
    glm::vec3 pos, normal;
    glm::vec4 color;
    glm::vec2 uv0, uv1;
};
struct GrassInstance {
    glm::vec4 pos_scale, rot_tint, extra, slope;
};

// A grid of quads over [96, 160]² at height y, `n` × `n` cells, in the main pipelines' winding.
template <typename V>
std::vector<V> grid(int n, const std::function<V(float, float)>& make) {
    std::vector<V> out;
    float step = 64.0f / static_cast<float>(n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            float a = 96.0f + step * i, b = a + step, c = 96.0f + step * j, d = c + step;
            for (auto [x, z] : {std::pair{a, c}, {b, d}, {a, d}, {a, c}, {b, c}, {b, d}}) out.push_back(make(x, z));
        }
    return out;
}

struct Bench {
    gpu::Instance instance;
    gpu::Device device;
    gpu::Queue queue;
    BindGroupLayouts bgls;
    PipelineLayouts pls;
    std::vector<EngineShaderModule> modules;
    WorldModules world;
    gpu::ShaderModule flat;
    gpu::TextureView hdr, gbuf, vel, surface, depth, shadow, tex;
    gpu::Sampler linear, compare;
    gpu::BindGroup global, global_shadows_off;

    Bench() {
        gpu::InstanceDescriptor id;
        id.backends = gpu::backend_bit(gpu::Backend::Vulkan);
        instance = must(gpu::create_instance(id));
        auto adapters = gpu::enumerate_adapters(instance, gpu::backend_bit(gpu::Backend::Vulkan));
        if (adapters.empty()) std::abort();
        auto [d, q] = must(gpu::request_device(
            adapters[0], {"bench_device", gpu::adapter_features(adapters[0]), gpu::adapter_limits(adapters[0]),
                          gpu::MemoryHints::Performance}));
        device = d;
        queue = q;
        bgls = must(create_bind_group_layouts(device));
        pls = must(create_pipeline_layouts(device, bgls));
        for (size_t slot : {kShTerrainPbr, kShModelPbrExcellent, kShGrass3d, kShWaterRiver, kShWaterFrozenRiver, kShUiItem3d})
            modules.push_back(must(create_engine_shader_module(device, slot)));
        world = {&modules[0], &modules[1], &modules[2], &modules[3], &modules[4]};
        flat = must(gpu::create_shader_module(device, {"flat_mrt", embedded_bytes(zo_spv_flat_mrt_frag, zo_spv_flat_mrt_frag_size)}));
        auto target = [&](const char* label, gpu::TextureFormat f, uint32_t w, uint32_t h, gpu::TextureUsages u) {
            gpu::TextureDescriptor td;
            td.label = label;
            td.size = {w, h, 1};
            td.format = f;
            td.usage = u;
            return must(gpu::create_texture_view(device, must(gpu::create_texture(device, td))));
        };
        const auto rt = gpu::TextureUsageRenderAttachment;
        hdr = target("hdr", gpu::TextureFormat::Rgba16Float, kW, kH, rt);
        gbuf = target("gbuf", gpu::TextureFormat::Rgba16Float, kW, kH, rt);
        vel = target("vel_mat", gpu::TextureFormat::Rgba16Float, kW, kH, rt);
        surface = target("surface", gpu::TextureFormat{gpu::TextureFormatKind::Bgra8UnormSrgb}, kW, kH, rt);
        depth = target("depth", gpu::TextureFormat::Depth32Float, kW, kH, rt);
        shadow = target("shadow_map", gpu::TextureFormat::Depth32Float, 256, 256, rt | gpu::TextureUsageTextureBinding);
        {
            gpu::TextureDescriptor td;
            td.label = "grey";
            td.size = {64, 64, 1};
            td.format = gpu::TextureFormat::Rgba8Unorm;
            td.usage = gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst;
            auto t = must(gpu::create_texture(device, td));
            std::vector<uint8_t> texels;
            for (int i = 0; i < 64 * 64; ++i)
                texels.insert(texels.end(), {static_cast<uint8_t>(100 + i % 50), 128, static_cast<uint8_t>(200 - i % 60), 255});
            gpu::queue_write_texture(queue, {t}, texels, {0, 64 * 4, 64}, {64, 64, 1});
            tex = must(gpu::create_texture_view(device, t));
        }
        gpu::SamplerDescriptor s;
        s.label = "aniso_sampler";
        s.address_mode_u = s.address_mode_v = s.address_mode_w = gpu::AddressMode::Repeat;
        s.mag_filter = s.min_filter = s.mipmap_filter = gpu::FilterMode::Linear;
        linear = must(gpu::create_sampler(device, s));
        s.compare = gpu::CompareFunction::LessEqual;
        compare = must(gpu::create_sampler(device, s));

        GlobalFrameUniforms f;
        glm::vec3 eye{128.0f, 8.0f, 112.0f}, at{128.0f, 0.0f, 128.0f};
        f.view_proj = glm::perspectiveRH_ZO(glm::radians(55.0f), 320.0f / 180.0f, 0.1f, 400.0f) *
                      glm::lookAtRH(eye, at, glm::vec3(0.0f, 1.0f, 0.0f));
        f.unjittered_vp = f.prev_unjittered_vp = f.view_proj;
        f.light_view_proj = glm::orthoRH_ZO(-40.0f, 40.0f, -40.0f, 40.0f, -100.0f, 100.0f) *
                            glm::lookAtRH(glm::vec3(128.0f, 30.0f, 128.0f), glm::vec3(118.0f, 0.0f, 120.0f),
                                          glm::vec3(0.0f, 1.0f, 0.0f));
        f.camera_pos_time = glm::vec4(eye, 12.0f);
        f.sun_dir_water_y = glm::vec4(glm::normalize(glm::vec3(0.3f, 0.8f, 0.4f)), 0.0f);
        f.sun_color_clip_sign = glm::vec4(1.0f, 0.95f, 0.9f, 0.0f);
        f.sky_ambient_point_count = glm::vec4(0.35f, 0.4f, 0.45f, 16.0f);
        f.ground_ambient_torch = glm::vec4(0.2f, 0.18f, 0.16f, 1.0f);
        f.fog_color_viewport_w = glm::vec4(0.5f, 0.55f, 0.6f, static_cast<float>(kW));
        f.viewport_h_pad = glm::vec4(static_cast<float>(kH), glm::normalize(at - eye));
        for (int i = 0; i < 16; ++i)
            f.point_lights[i] = {{110.0f + 2.5f * i, 0.8f, 120.0f + (i % 4) * 3.0f, i % 2 ? 4.0f : -4.0f}, {1.0f, 0.7f, 0.4f, 1.5f}};
        for (int i = 0; i < 8; ++i) f.trample_spheres[i] = {120.0f + 2.0f * i, 0.0f, 124.0f, 0.8f};
        f.fish_count_daylight = {static_cast<float>(pack_frame_word(4, 2, 0, false)), 1.0f, 0.0f, 0.0f};
        for (int i = 0; i < 4; ++i) f.fish_wakes[i] = {124.0f + 3.0f * i, 126.0f, 0.4f * i, 2.0f};
        f.render_params = {1.0f, 2.0f, 11.98f, 1.0f};
        const auto frame_group = [&](const GlobalFrameUniforms& block) {
            auto ub = must(gpu::create_buffer_init(device, "main_global_ub", bytes1(block), gpu::BufferUsageUniform));
            return must(gpu::create_bind_group(
                device, {"main_global_bg", bgls.global_bgl,
                         {gpu::bind_buffer(0, ub), gpu::bind_view(1, shadow), gpu::bind_sampler(2, compare),
                          gpu::bind_view(3, tex), gpu::bind_view(4, tex), gpu::bind_sampler(5, linear),
                          gpu::bind_view(6, tex), gpu::bind_view(7, tex)}}));
        };
        global = frame_group(f);
        f.render_params.y = 0.0f;
        global_shadows_off = frame_group(f);
        // The shadow map once: cleared to "lit".
        auto enc = gpu::create_command_encoder(device, "shadow_clear");
        auto pass = gpu::begin_render_pass(enc, {"shadow_clear", {}, gpu::RenderPassDepthStencilAttachment{shadow}});
        gpu::end_render_pass(pass);
        if (!gpu::queue_submit(queue, {must(gpu::finish(std::move(enc)))})) std::abort();
    }

    // The world pipeline of `label` (or its variant without the shadow taps) and the same pipeline
    // with the flat fragment shader.
    std::pair<gpu::RenderPipeline, gpu::RenderPipeline> pipelines(std::string_view label, bool unshadowed) {
        size_t slot = 0;
        while (kWorldPipelineLabels[slot] != label) ++slot;
        PipelineBuildContext ctx{device, &pls, {}, {}, 1, {}};
        auto desc = unshadowed ? shadowless_variant_descriptor(ctx, world, slot) : world_pipeline_descriptor(ctx, world, slot);
        auto real = must(gpu::create_render_pipeline(device, desc));
        desc.fragment->module = flat;
        desc.fragment->entry_point = "main";
        desc.fragment->constants.clear();  // the flat shader declares none
        return {real, must(gpu::create_render_pipeline(device, desc))};
    }

    gpu::Buffer buffer(std::span<const uint8_t> data, gpu::BufferUsages usage) {
        return must(gpu::create_buffer_init(device, "bench_buffer", data, usage));
    }
    // The engine's slot texture holding `s`.
    gpu::TextureView slots(std::span<const ModelDrawSlot> s) {
        const gpu::Texture texture = must(create_draw_slot_texture(device, "model_draw_slots"));
        if (!write_draw_slots(queue, texture, s)) std::abort();
        return must(gpu::create_texture_view(device, texture));
    }
    // The engine's palette texture holding one identity bone.
    gpu::TextureView identity_palette() {
        const glm::mat4 bone(1.0f);
        const gpu::Texture palette = must(create_skin_palette_texture(device, "skin_palette"));
        if (!write_skin_palette(queue, palette, {&bone, 1})) std::abort();
        return must(gpu::create_texture_view(device, palette));
    }

    // Seconds for one main pass drawn by `record`, waited for.
    double frame(gpu::RenderPipeline p, gpu::BindGroup frame_group, const std::function<void(gpu::RenderPass&)>& record) {
        auto start = std::chrono::steady_clock::now();
        auto enc = gpu::create_command_encoder(device, "main_pass");
        gpu::RenderPassDescriptor rp;
        rp.label = "main_pass";
        rp.color_attachments = {{hdr, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 500}},
                                {gbuf, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 9999}},
                                {vel, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 0}}};
        rp.depth_stencil_attachment = gpu::RenderPassDepthStencilAttachment{depth};
        auto pass = gpu::begin_render_pass(enc, rp);
        gpu::set_pipeline(pass, p);
        gpu::set_bind_group(pass, 0, frame_group);
        record(pass);
        gpu::end_render_pass(pass);
        if (!gpu::queue_submit(queue, {must(gpu::finish(std::move(enc)))})) std::abort();
        gpu::device_wait_idle(device);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

// ---- many records against one -------------------------------------------------------------------

constexpr uint32_t kRecords = 16;

using test::varied_material;

// Model material groups: one per record, or record 0 `kRecords` times.
std::vector<gpu::BindGroup> material_groups(Bench& b, bool many) {
    std::vector<gpu::BindGroup> out;
    for (uint32_t i = 0; i < kRecords; ++i) {
        if (!many && i > 0) {
            out.push_back(out.front());
            continue;
        }
        auto mb = b.buffer(bytes1(varied_material(i)), gpu::BufferUsageUniform);
        out.push_back(must(gpu::create_bind_group(b.device, {"model_mat_bg", b.bgls.model_mat_bgl,
                                                             {gpu::bind_view(0, b.tex), gpu::bind_view(1, b.tex),
                                                              gpu::bind_view(2, b.tex), gpu::bind_buffer(3, mb)}})));
    }
    return out;
}

// Times a frame of many records and one of a single record in turn; reports their ratio (guard
// 1.5). The single record is bound once for all the draws: the software driver that specialises a
// stage on the block values its branches read rebuilds that stage at every bind, so a frame that
// bound its one record at every draw would pay the same and hide the fault.
void run_records(benchmark::State& state, const std::function<double(bool)>& frame) {
    frame(true);  // the driver builds the pipelines at first use
    frame(false);
    double many_s = 0.0, one_s = 0.0;
    for (auto _ : state) {
        many_s += frame(true);
        state.PauseTiming();
        one_s += frame(false);
        state.ResumeTiming();
    }
    bench::report_ratio_guard(state, "ratio", one_s > 0.0 ? many_s / one_s : 0.0, 1.5);
}

// `kRecords` small models across the view, each with a material of its own, or all with the first
// (bound once).
void BM_ModelRecordsManyAgainstOne(benchmark::State& state) {
    Bench& b = bench();
    auto [pipeline, flat] = b.pipelines("main_model_opaque", false);
    (void)flat;
    auto verts = grid<OxMeshVertex>(1, [](float x, float z) {
        OxMeshVertex v;
        v.pos = {96.0f + (x - 96.0f) / 16.0f, 0.0f, 96.0f + (z - 96.0f) / 16.0f};  // a 4 x 4 tile
        v.normal = {0.0f, 1.0f, 0.0f};
        v.tangent = {1.0f, 0.0f, 0.0f, 1.0f};
        v.uv = {x * 0.5f, z * 0.5f};
        return v;
    });
    auto vb = b.buffer(bytes(verts), gpu::BufferUsageVertex);
    std::vector<ModelDrawSlot> slots(kRecords);
    for (uint32_t i = 0; i < kRecords; ++i) {
        slots[i].model_mat = slots[i].prev_model_mat = glm::translate(glm::mat4(1.0f), glm::vec3(16.0f + 5.0f * static_cast<float>(i % 4),
                                                                    0.0f, 24.0f + 5.0f * static_cast<float>(i / 4)));
        slots[i].part_color1 = {1.0f, 0.5f, 0.1f, 0.0f};  // the same look everywhere: only the place differs
    }
    const gpu::TextureView sb = b.slots(slots);
    const gpu::TextureView bb = b.identity_palette();
    std::vector<glm::uvec4> instance_slots(kRecords);
    for (uint32_t i = 0; i < kRecords; ++i) instance_slots[i] = glm::uvec4(i, 0u, 0u, 0u);
    auto ib = b.buffer(bytes(instance_slots), gpu::BufferUsageVertex);
    auto g2 = must(gpu::create_bind_group(
        b.device, {"model_draw_bg", b.bgls.model_draw_bgl, {gpu::bind_view(0, sb), gpu::bind_view(1, bb), gpu::bind_view(2, bb)}}));
    const std::vector<gpu::BindGroup> many = material_groups(b, true), one = material_groups(b, false);
    run_records(state, [&](bool varied) {
        return b.frame(pipeline, b.global, [&](gpu::RenderPass& pass) {
            gpu::set_bind_group(pass, 2, g2);
            gpu::set_vertex_buffer(pass, 0, vb);
            gpu::set_vertex_buffer(pass, 1, ib);
            for (uint32_t i = 0; i < kRecords; ++i) {
                if (varied || i == 0) gpu::set_bind_group(pass, 1, (varied ? many : one)[i]);
                // The first instance picks the draw slot (the place), a storage record the driver
                // does not specialise on: both frames draw the same places.
                gpu::draw(pass, static_cast<uint32_t>(verts.size()), 1, 0, i);
            }
        });
    });
}

// `kRecords` item previews in a grid of cells, each with its material and its preview record (at
// its own dynamic offset), or all with the first's (bound once).
void BM_ItemPreviewRecordsManyAgainstOne(benchmark::State& state) {
    Bench& b = bench();
    PipelineBuildContext ctx{b.device, &b.pls, {}, {}, 1, {}};
    ctx.surface_format = gpu::TextureFormat{gpu::TextureFormatKind::Bgra8UnormSrgb};
    VfxUiModules m;
    m.item_preview = &b.modules[5];
    size_t slot = 0;
    while (kVfxUiPipelineLabels[slot] != "ui_item_3d_double") ++slot;
    auto pipeline = must(gpu::create_render_pipeline(b.device, vfx_ui_pipeline_descriptor(ctx, m, slot)));
    const std::vector<OxMeshVertex> quad = test::preview_quad();
    auto vb = b.buffer(bytes(quad), gpu::BufferUsageVertex);
    constexpr uint64_t kSlotBytes = test::kPreviewRecordSlotBytes;
    const std::vector<uint8_t> records = test::preview_records(kRecords);
    auto rb = b.buffer(records, gpu::BufferUsageUniform);
    auto g2 = must(gpu::create_bind_group(b.device, {"ui_item_draw_bg", b.bgls.ui_item_draw_bgl,
                                                      {gpu::bind_buffer(0, rb, 0, kUiItem3dUniformsSize)}}));
    const std::vector<gpu::BindGroup> many = material_groups(b, true), one = material_groups(b, false);
    run_records(state, [&](bool varied) {
        auto start = std::chrono::steady_clock::now();
        auto enc = gpu::create_command_encoder(b.device, "item_previews");
        gpu::RenderPassDescriptor rp;
        rp.label = "item_previews";
        rp.color_attachments = {{b.surface, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 1}}};
        rp.depth_stencil_attachment = gpu::RenderPassDepthStencilAttachment{b.depth};
        auto pass = gpu::begin_render_pass(enc, rp);
        gpu::set_pipeline(pass, pipeline);
        gpu::set_bind_group(pass, 0, b.global);
        gpu::set_vertex_buffer(pass, 0, vb);
        for (uint32_t i = 0; i < kRecords; ++i) {
            const float cell = static_cast<float>(kW) / 8.0f;
            gpu::set_viewport(pass, cell * static_cast<float>(i % 8), cell * static_cast<float>(i / 8), cell, cell, 0.0f, 1.0f);
            if (varied || i == 0) {
                const uint32_t offset[] = {static_cast<uint32_t>(kSlotBytes * (varied ? i : 0))};
                gpu::set_bind_group(pass, 2, g2, offset);
                gpu::set_bind_group(pass, 1, (varied ? many : one)[i]);
            }
            gpu::draw(pass, static_cast<uint32_t>(quad.size()));
        }
        gpu::end_render_pass(pass);
        if (!gpu::queue_submit(b.queue, {must(gpu::finish(std::move(enc)))})) std::abort();
        gpu::device_wait_idle(b.device);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
}

// How a pass's frame block and pipeline are chosen.
struct PassKind {
    bool shadows_off = false;  // the block's shadow quality 0 (else 2)
    bool unshadowed = false;   // drawn by the variant without the shadow taps
};
PassKind shadows_off_kind(const benchmark::State& state) { return {true, state.range(0) != 0}; }

// Runs the shader and the flat baseline alternately; reports the shader's time and the ratio.
void run(benchmark::State& state, std::string_view label, const std::function<void(gpu::RenderPass&)>& record,
         PassKind kind = {}) {
    auto [real, flat] = bench().pipelines(label, kind.unshadowed);
    const gpu::BindGroup g = kind.shadows_off ? bench().global_shadows_off : bench().global;
    bench().frame(real, g, record);  // the driver compiles pipelines at first use
    bench().frame(flat, g, record);
    double real_s = 0.0, flat_s = 0.0;
    for (auto _ : state) {
        double r = bench().frame(real, g, record);
        state.PauseTiming();
        flat_s += bench().frame(flat, g, record);
        state.ResumeTiming();
        real_s += r;
    }
    state.counters["ratio"] = flat_s > 0.0 ? real_s / flat_s : 0.0;
}

void BM_TerrainMainPass(benchmark::State& state) {
    Bench& b = bench();
    auto verts = grid<TerrainVertex>(32, [](float x, float z) {
        return TerrainVertex{{x, 0.0f, z}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {x * 0.25f, z * 0.25f}};
    });
    auto vb = b.buffer(bytes(verts), gpu::BufferUsageVertex);
    TerrainLayerUniforms u{{0.6f, 1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 0.0f}};
    auto ub = b.buffer(bytes1(u), gpu::BufferUsageUniform);
    auto g1 = must(gpu::create_bind_group(b.device, {"terrain_layer_bg", b.bgls.terrain_layer_bgl,
                                                      {gpu::bind_view(0, b.tex), gpu::bind_view(1, b.tex),
                                                       gpu::bind_view(2, b.tex), gpu::bind_buffer(3, ub)}}));
    // Every light of the frame block, as where no chunk's lights are known.
    const uint32_t every_light[4] = {~0u, ~0u, 0u, 0u};
    auto lights_ub = b.buffer(bytes1(every_light), gpu::BufferUsageUniform);
    auto g2 = must(gpu::create_bind_group(b.device, {"terrain_lights_bg", b.bgls.terrain_lights_bgl,
                                                      {gpu::bind_buffer(0, lights_ub, 0, 16)}}));
    run(state, "main_terrain_opaque", [&](gpu::RenderPass& pass) {
        gpu::set_bind_group(pass, 1, g1);
        const uint32_t offset[] = {0};
        gpu::set_bind_group(pass, 2, g2, offset);
        gpu::set_vertex_buffer(pass, 0, vb);
        gpu::draw(pass, static_cast<uint32_t>(verts.size()));
    });
}

void model_pass(benchmark::State& state, PassKind kind) {
    Bench& b = bench();
    auto verts = grid<OxMeshVertex>(32, [](float x, float z) {
        OxMeshVertex v;
        v.pos = {x, 0.0f, z};
        v.normal = {0.0f, 1.0f, 0.0f};
        v.tangent = {1.0f, 0.0f, 0.0f, 1.0f};
        v.uv = {x * 0.5f, z * 0.5f};
        return v;
    });
    auto vb = b.buffer(bytes(verts), gpu::BufferUsageVertex);
    ModelMaterialUniforms m;
    m.params0 = {0.5f, 0.2f, 0.5f, 0.5f};
    m.params1 = {1.0f, 0.0f, 0.0f, 0.0f};
    m.extra_mat = {0.0f, 0.0f, 2.0f, 0.0f};
    ModelDrawSlot slot;
    slot.glow_upgrade.w = 11.0f;
    slot.extra_flags.y = 1.0f;
    slot.part_color1 = {1.0f, 0.5f, 0.1f, 0.0f};
    slot.part_color2 = {0.1f, 0.4f, 1.0f, 0.0f};
    auto mb = b.buffer(bytes1(m), gpu::BufferUsageUniform);
    const gpu::TextureView sb = b.slots({&slot, 1});
    const gpu::TextureView bb = b.identity_palette();
    glm::uvec4 inst(0u);
    auto ib = b.buffer(bytes1(inst), gpu::BufferUsageVertex);
    auto g1 = must(gpu::create_bind_group(b.device, {"model_mat_bg", b.bgls.model_mat_bgl,
                                                      {gpu::bind_view(0, b.tex), gpu::bind_view(1, b.tex),
                                                       gpu::bind_view(2, b.tex), gpu::bind_buffer(3, mb)}}));
    auto g2 = must(gpu::create_bind_group(
        b.device, {"model_draw_bg", b.bgls.model_draw_bgl, {gpu::bind_view(0, sb), gpu::bind_view(1, bb), gpu::bind_view(2, bb)}}));
    run(state, "main_model_opaque", [&](gpu::RenderPass& pass) {
        gpu::set_bind_group(pass, 1, g1);
        gpu::set_bind_group(pass, 2, g2);
        gpu::set_vertex_buffer(pass, 0, vb);
        gpu::set_vertex_buffer(pass, 1, ib);
        gpu::draw(pass, static_cast<uint32_t>(verts.size()));
    }, kind);
}
void BM_ModelMainPass(benchmark::State& state) { model_pass(state, {}); }
void BM_ModelMainPassShadowsOff(benchmark::State& state) { model_pass(state, shadows_off_kind(state)); }

void grass_pass(benchmark::State& state, PassKind kind) {
    Bench& b = bench();
    std::vector<OxMeshVertex> blade;
    for (int k = 0; k < 3; ++k) {
        float a = k * 2.1f;
        glm::vec2 d(std::cos(a) * 0.08f, std::sin(a) * 0.08f);
        auto v = [&](float s, float y) {
            OxMeshVertex o;
            o.pos = {d.x * s, y * 0.6f, d.y * s};
            o.normal = {-d.y, 0.0f, d.x};
            o.tangent = {y * 0.6f, y, 0.0f, 0.0f};
            o.uv = {s * 0.5f + 0.5f, 1.0f - y};
            return o;
        };
        for (auto [s, y] : {std::pair{-1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
            blade.push_back(v(s, y));
    }
    std::vector<GrassInstance> tufts;
    for (int z = 0; z < 48; ++z)
        for (int x = 0; x < 48; ++x)
            tufts.push_back({{112.0f + 0.66f * x, 0.0f, 116.0f + 0.66f * z, 1.0f}, {0.37f * (x + z), 1.0f, 1.0f, 1.0f},
                             {1.0f, 0.1f * (x % 10), 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
    auto vb = b.buffer(bytes(blade), gpu::BufferUsageVertex);
    auto ib = b.buffer(bytes(tufts), gpu::BufferUsageVertex);
    auto g1 = must(gpu::create_bind_group(
        b.device, {"grass_mat_bg", b.bgls.grass_mat_bgl, {gpu::bind_view(0, b.tex), gpu::bind_view(1, b.tex), gpu::bind_view(2, b.tex)}}));
    run(state, "grass_3d", [&](gpu::RenderPass& pass) {
        gpu::set_bind_group(pass, 1, g1);
        gpu::set_vertex_buffer(pass, 0, vb);
        gpu::set_vertex_buffer(pass, 1, ib);
        gpu::draw(pass, static_cast<uint32_t>(blade.size()), static_cast<uint32_t>(tufts.size()));
    }, kind);
}
void BM_GrassMainPass(benchmark::State& state) { grass_pass(state, {}); }
void BM_GrassMainPassShadowsOff(benchmark::State& state) { grass_pass(state, shadows_off_kind(state)); }

void water(benchmark::State& state, std::string_view label) {
    Bench& b = bench();
    auto verts = grid<WaterVertex>(32, [](float x, float z) {
        return WaterVertex{{x, 0.0f, z}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f}, {-0.6f, 1.0f}};
    });
    auto vb = b.buffer(bytes(verts), gpu::BufferUsageVertex);
    gpu::SamplerDescriptor s;
    s.label = "clamp_sampler";
    s.mag_filter = s.min_filter = gpu::FilterMode::Linear;
    auto clamp = must(gpu::create_sampler(b.device, s));
    // The scene copy: colour with a scene height of 600 (none) in alpha.
    gpu::TextureDescriptor td;
    td.label = "refraction";
    td.size = {kW, kH, 1};
    td.format = gpu::TextureFormat::Rgba16Float;
    td.usage = gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst;
    auto scene_tex = must(gpu::create_texture(b.device, td));
    std::vector<uint16_t> halves;
    for (uint32_t i = 0; i < kW * kH; ++i) halves.insert(halves.end(), {0x3400, 0x3800, 0x3400, 0x60B0});  // 0.25, 0.5, 0.25, 600
    gpu::queue_write_texture(b.queue, {scene_tex}, bytes(halves), {0, kW * 8, kH}, {kW, kH, 1});
    auto scene = must(gpu::create_texture_view(b.device, scene_tex));
    auto g1 = must(gpu::create_bind_group(b.device, {"water_bg", b.bgls.water_bgl,
                                                      {gpu::bind_view(0, b.tex), gpu::bind_view(1, scene), gpu::bind_view(2, b.tex),
                                                       gpu::bind_view(3, b.tex), gpu::bind_view(4, b.tex),
                                                       gpu::bind_sampler(5, clamp)}}));
    run(state, label, [&](gpu::RenderPass& pass) {
        gpu::set_bind_group(pass, 1, g1);
        gpu::set_vertex_buffer(pass, 0, vb);
        gpu::draw(pass, static_cast<uint32_t>(verts.size()));
    });
}
void BM_RiverMainPass(benchmark::State& state) { water(state, "water_river"); }
void BM_FrozenRiverMainPass(benchmark::State& state) { water(state, "water_frozen_river"); }

BENCHMARK(BM_TerrainMainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelMainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrassMainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelMainPassShadowsOff)->DenseRange(0, 1)->ArgName("unshadowed")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrassMainPassShadowsOff)->DenseRange(0, 1)->ArgName("unshadowed")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RiverMainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrozenRiverMainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelRecordsManyAgainstOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemPreviewRecordsManyAgainstOne)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zo
