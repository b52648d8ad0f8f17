// A screen full of sandstorm billows on lavapipe: 2,560 raymarched instances against the same
// instances in a flat colour (the baseline); the ratio of the two is the regression figure.
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/support/gpu_bench.h"
#include "platform/embedded.h"
#include "platform/gpu/gpu.h"
#include "render_engine/pipelines/atmosphere_pipelines.h"
#include "render_engine/pipelines/shader_interface.h"
#include "render_engine/pipelines/shader_modules.h"
#include "zo_vfx/vfx_records.h"

ZO_DECLARE_EMBEDDED(zo_spv_flat_atmos_frag)

namespace zo {
namespace {

constexpr uint32_t kW = 640, kH = 360, kInstances = 2560;

using bench::bytes;
using bench::must;

struct Scene {
    gpu::Instance instance;
    gpu::Device device;
    gpu::Queue queue;
    BindGroupLayouts bgls;
    PipelineLayouts layouts;
    EngineShaderModule sandstorm;
    gpu::RenderPipeline storm, flat;
    gpu::BindGroup frame_bg, depth_bg;
    gpu::Buffer instances;
    gpu::TextureView hdr, vel, depth;

    Scene() {
        gpu::InstanceDescriptor desc;
        desc.backends = gpu::backend_bit(gpu::Backend::Vulkan);
        instance = must(gpu::create_instance(desc), "instance");
        auto adapters = gpu::enumerate_adapters(instance, gpu::backend_bit(gpu::Backend::Vulkan));
        if (adapters.empty()) {
            std::fprintf(stderr, "no Vulkan adapter\n");
            std::exit(1);
        }
        gpu::DeviceDescriptor dd;
        dd.label = "bench_device";
        dd.required_limits = gpu::adapter_limits(adapters.front());
        auto d = must(gpu::request_device(adapters.front(), dd), "device");
        device = d.first;
        queue = d.second;
        bgls = must(create_bind_group_layouts(device), "layouts");
        layouts = must(create_pipeline_layouts(device, bgls), "pipeline layouts");
        sandstorm = must(create_engine_shader_module(device, kShAtmosSandstorm3d), "sandstorm module");
        AtmosphereModules mods = {&sandstorm, &sandstorm, &sandstorm, &sandstorm};
        PipelineBuildContext ctx{device, &layouts, {}, {}, 1, gpu::TextureFormat::Bgra8UnormSrgb};
        auto sd = atmosphere_pipeline_descriptor(ctx, mods, 0);
        storm = must(gpu::create_render_pipeline(device, sd), "sandstorm pipeline");
        auto flat_fs = must(gpu::create_shader_module(device, {"flat_atmos", embedded_bytes(zo_spv_flat_atmos_frag, zo_spv_flat_atmos_frag_size)}),
                            "flat module");
        sd.label = "flat_atmos";
        sd.fragment->module = flat_fs;
        sd.fragment->entry_point = "main";
        flat = must(gpu::create_render_pipeline(device, sd), "flat pipeline");

        // Camera in a dust storm: billows 8 to 40 units ahead across the view.
        glm::vec3 eye(128.0f, 3.0f, 160.0f);
        GlobalFrameUniforms frame;
        glm::mat4 vp = glm::perspectiveRH_ZO(glm::radians(60.0f), float(kW) / kH, 0.1f, 400.0f) *
                       glm::lookAtRH(eye, eye + glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
        frame.view_proj = frame.unjittered_vp = frame.prev_unjittered_vp = vp;
        frame.camera_pos_time = glm::vec4(eye, 12.0f);
        frame.render_params.z = 12.0f - 1.0f / 60.0f;
        frame.sun_dir_water_y = {0.4f, 0.7f, 0.3f, -100.0f};
        frame.sun_color_clip_sign = {1.2f, 1.05f, 0.9f, 0.0f};
        frame.sky_ambient_point_count = {0.4f, 0.45f, 0.55f, 0.0f};
        frame.ground_ambient_torch = {0.3f, 0.25f, 0.2f, 1.0f};
        frame.fish_count_daylight = {0.0f, 0.9f, 0.0f, 0.0f};
        auto ub = must(gpu::create_buffer_init(device, "main_global_ub", bytes(frame), gpu::BufferUsageUniform), "frame");
        auto tex = [&](const char* label, gpu::TextureFormat f, uint32_t w, uint32_t h, gpu::TextureUsages u) {
            gpu::TextureDescriptor t;
            t.label = label;
            t.size = {w, h, 1};
            t.format = f;
            t.usage = u;
            return must(gpu::create_texture(device, t), label);
        };
        auto view = [&](gpu::Texture t) { return must(gpu::create_texture_view(device, t), "view"); };
        auto grey = view(tex("grey", gpu::TextureFormat::Rgba8Unorm, 4, 4, gpu::TextureUsageTextureBinding));
        auto shadow = view(tex("shadow_map", gpu::TextureFormat::Depth32Float, 4, 4, gpu::TextureUsageTextureBinding));
        gpu::SamplerDescriptor cmp;
        cmp.compare = gpu::CompareFunction::LessEqual;
        auto cmp_s = must(gpu::create_sampler(device, cmp), "sampler");
        auto lin = must(gpu::create_sampler(device, {}), "sampler");
        frame_bg = must(gpu::create_bind_group(device, {"main_global_bg", bgls.global_bgl,
                                                        {gpu::bind_buffer(0, ub), gpu::bind_view(1, shadow),
                                                         gpu::bind_sampler(2, cmp_s), gpu::bind_view(3, grey),
                                                         gpu::bind_view(4, grey), gpu::bind_sampler(5, lin),
                                                         gpu::bind_view(6, grey), gpu::bind_view(7, grey)}}),
                        "frame group");
        // The scene behind is sky everywhere (zero-filled alpha would read as depth 0: fill 9999).
        auto gbuf = tex("t_scene_gbuf", gpu::TextureFormat::Rgba16Float, kW, kH, gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst);
        std::vector<uint16_t> texels(size_t{kW} * kH * 4, 0);
        for (size_t i = 3; i < texels.size(); i += 4) texels[i] = 0x70E2;  // 9999 as a half float
        if (!gpu::queue_write_texture(queue, {gbuf}, bytes(texels), {0, kW * 8, kH}, {kW, kH, 1})) {
            std::fprintf(stderr, "scene depth upload failed\n");
            std::exit(1);
        }
        AtmosDepthUniforms du;
        du.cam_pos_and_reset = glm::vec4(eye, 0.0f);
        du.cam_fwd_and_focus = {0.0f, 0.0f, -1.0f, 0.0f};
        auto dub = must(gpu::create_buffer_init(device, "atmos_depth_ub", bytes(du), gpu::BufferUsageUniform), "depth ub");
        depth_bg = must(gpu::create_bind_group(device, {"atmos_depth_bg", bgls.atmos_depth_bgl,
                                                        {gpu::bind_view(0, view(gbuf)), gpu::bind_buffer(1, dub)}}),
                        "depth group");

        std::vector<VfxInstance> v;
        for (uint32_t i = 0; i < kInstances; ++i) {
            float fx = (i % 64) / 63.0f, fy = ((i / 64) % 8) / 7.0f, fz = (i / 512) / 4.0f;
            float depth = 8.0f + 32.0f * fz;
            glm::vec3 c = eye + glm::vec3((fx - 0.5f) * depth * 1.3f, (fy - 0.5f) * depth * 0.7f, -depth);
            v.push_back({glm::vec4(c, 2.0f + depth * 0.08f), {0.9f, 0.75f, 0.55f, 0.8f}, {0.0f, 0.6f, float(i) * 0.37f, fy}});
        }
        instances = must(gpu::create_buffer_init(device, "atmos_ibuf", bytes(v), gpu::BufferUsageVertex), "instances");
        hdr = view(tex("hdr", gpu::TextureFormat::Rgba16Float, kW, kH, gpu::TextureUsageRenderAttachment));
        vel = view(tex("vel_mat", gpu::TextureFormat::Rgba16Float, kW, kH, gpu::TextureUsageRenderAttachment));
        depth = view(tex("depth", gpu::TextureFormat::Depth32Float, kW, kH, gpu::TextureUsageRenderAttachment));
    }

    void draw(gpu::RenderPipeline p) {
        auto enc = gpu::create_command_encoder(device, "bench");
        auto pass = gpu::begin_render_pass(enc, {"atmosphere", {{hdr, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 0}},
                                                                {vel, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 0}}},
                                                 gpu::RenderPassDepthStencilAttachment{depth}});
        gpu::set_pipeline(pass, p);
        gpu::set_bind_group(pass, 0, frame_bg);
        gpu::set_bind_group(pass, 1, depth_bg);
        gpu::set_vertex_buffer(pass, 0, instances);
        gpu::draw(pass, 6, kInstances);
        gpu::end_render_pass(pass);
        auto cb = must(gpu::finish(std::move(enc)), "finish");
        if (!gpu::queue_submit(queue, {cb})) std::exit(1);
        gpu::device_wait_idle(device);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_SandstormScreen(benchmark::State& state) {
    auto& s = scene();
    for (auto _ : state) s.draw(s.storm);
    state.counters["instances"] = kInstances;
}
BENCHMARK(BM_SandstormScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlatColourBaseline(benchmark::State& state) {
    auto& s = scene();
    for (auto _ : state) s.draw(s.flat);
    state.counters["instances"] = kInstances;
}
BENCHMARK(BM_FlatColourBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zo
