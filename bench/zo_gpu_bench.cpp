// The GPU layer's overhead on lavapipe: frames of N textured quads (one draw each, so every draw
// goes through the layer's checks) against a plain clear-and-submit loop of the same size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "platform/embedded.h"
#include "platform/gpu/gpu.h"

ZO_DECLARE_EMBEDDED(zo_spv_quad_vert)
ZO_DECLARE_EMBEDDED(zo_spv_quad_frag)

namespace zo::gpu {
namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

template <typename T>
std::span<const uint8_t> bytes_of(const std::vector<T>& v) {
    return {reinterpret_cast<const uint8_t*>(v.data()), v.size() * sizeof(T)};
}

template <typename T>
T must(Result<T> r) {
    if (!r) {
        std::fprintf(stderr, "%s\n", error_text(r.error()).c_str());
        std::abort();
    }
    return std::move(*r);
}

struct Scene {
    Instance instance;
    Device device;
    Queue queue;
    Texture target;
    TextureView view;
    RenderPipeline pipeline;
    BindGroup group;
    Buffer vertices, indices, offsets;

    Scene() {
        InstanceDescriptor id;
        id.backends = backend_bit(Backend::Vulkan);
        instance = must(create_instance(id));
        auto adapters = enumerate_adapters(instance, backend_bit(Backend::Vulkan));
        if (adapters.empty()) std::abort();
        auto [d, q] = must(request_device(adapters[0], {"bench_device", 0, adapter_limits(adapters[0]), MemoryHints::Performance}));
        device = d;
        queue = q;
        TextureDescriptor td;
        td.label = "bench_target";
        td.size = {kWidth, kHeight, 1};
        td.format = TextureFormat::Rgba8Unorm;
        td.usage = TextureUsageRenderAttachment;
        target = must(create_texture(device, td));
        view = must(create_texture_view(device, target));

        TextureDescriptor tex;
        tex.label = "bench_texture";
        tex.size = {2, 2, 1};
        tex.format = TextureFormat::Rgba8Unorm;
        tex.usage = TextureUsageTextureBinding | TextureUsageCopyDst;
        auto image = must(create_texture(device, tex));
        std::vector<uint8_t> texels(16, 200);
        (void)queue_write_texture(queue, {image}, texels, {0, 8, 2}, {2, 2, 1});
        SamplerDescriptor sd;
        sd.mag_filter = sd.min_filter = FilterMode::Linear;
        auto sampler = must(create_sampler(device, sd));
        std::vector<float> params = {1, 1, 1, 0.5f, 0.02f, 0.02f, 0, 0};
        auto ubuf = must(create_buffer_init(device, "bench_ubuf", bytes_of(params), BufferUsageUniform));
        auto bgl = must(create_bind_group_layout(device, {"bench_bgl", {uniform_entry(0, ShaderStageVertex | ShaderStageFragment),
                                                                       texture_entry(1, ShaderStageFragment),
                                                                       sampler_entry(2, ShaderStageFragment)}}));
        group = must(create_bind_group(device, {"bench_bg", bgl, {bind_buffer(0, ubuf), bind_view(1, must(create_texture_view(device, image))),
                                                                  bind_sampler(2, sampler)}}));
        auto layout = must(create_pipeline_layout(device, {"bench_pl", {bgl}}));
        RenderPipelineDescriptor rp;
        rp.label = "bench_quads";
        rp.layout = layout;
        rp.vertex.module = must(create_shader_module(device, {"sh_quad_vs", embedded_bytes(zo_spv_quad_vert, zo_spv_quad_vert_size)}));
        rp.vertex.buffers = {{16, VertexStepMode::Vertex, {{VertexFormat::Float32x2, 0, 0}, {VertexFormat::Float32x2, 8, 1}}},
                             {8, VertexStepMode::Instance, {{VertexFormat::Float32x2, 0, 2}}}};
        ColorTargetState ct;
        ct.format = TextureFormat::Rgba8Unorm;
        ct.blend = blend_alpha();
        rp.fragment = FragmentState{must(create_shader_module(device, {"sh_quad_fs", embedded_bytes(zo_spv_quad_frag, zo_spv_quad_frag_size)})),
                                    "main", {ct}};
        pipeline = must(create_render_pipeline(device, rp));
        std::vector<float> verts = {-1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0, -1, 1, 0, 0};
        std::vector<uint16_t> idx = {0, 1, 2, 0, 2, 3};
        vertices = must(create_buffer_init(device, "bench_vbuf", bytes_of(verts), BufferUsageVertex));
        indices = must(create_buffer_init(device, "bench_index", bytes_of(idx), BufferUsageIndex));
        std::vector<float> offs;
        for (int i = 0; i < 4096; ++i) {
            offs.push_back(-0.95f + 1.9f * static_cast<float>(i % 64) / 63.0f);
            offs.push_back(-0.95f + 1.9f * static_cast<float>(i / 64) / 63.0f);
        }
        offsets = must(create_buffer_init(device, "bench_ibuf", bytes_of(offs), BufferUsageVertex));
        device_wait_idle(device);
    }

    void frame(uint32_t quads) {
        auto enc = create_command_encoder(device, "bench_frame");
        RenderPassColorAttachment a;
        a.view = view;
        a.clear_value = {0.1, 0.1, 0.1, 1.0};
        auto pass = begin_render_pass(enc, {"Pass1_Bench", {a}, {}});
        if (quads > 0) {
            set_pipeline(pass, pipeline);
            set_bind_group(pass, 0, group);
            set_vertex_buffer(pass, 0, vertices);
            set_vertex_buffer(pass, 1, offsets);
            set_index_buffer(pass, indices, IndexFormat::Uint16);
            for (uint32_t i = 0; i < quads; ++i) draw_indexed(pass, 6, 1, 0, 0, i);
        }
        end_render_pass(pass);
        auto cb = must(finish(std::move(enc)));
        (void)queue_submit(queue, {cb});
        device_wait_idle(device);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_ClearAndSubmit(benchmark::State& state) {
    auto& s = scene();
    for (auto _ : state) s.frame(0);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClearAndSubmit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TexturedQuads(benchmark::State& state) {
    auto& s = scene();
    for (auto _ : state) s.frame(static_cast<uint32_t>(state.range(0)));
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TexturedQuads)->Arg(16)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

// Recording alone: what the layer's checks cost per draw, without the GPU.
void BM_RecordQuads(benchmark::State& state) {
    auto& s = scene();
    for (auto _ : state) {
        auto enc = create_command_encoder(s.device, "record");
        RenderPassColorAttachment a;
        a.view = s.view;
        auto pass = begin_render_pass(enc, {"Pass1_Record", {a}, {}});
        set_pipeline(pass, s.pipeline);
        set_bind_group(pass, 0, s.group);
        set_vertex_buffer(pass, 0, s.vertices);
        set_vertex_buffer(pass, 1, s.offsets);
        set_index_buffer(pass, s.indices, IndexFormat::Uint16);
        for (int64_t i = 0; i < state.range(0); ++i) draw_indexed(pass, 6, 1, 0, 0, static_cast<uint32_t>(i));
        end_render_pass(pass);
        benchmark::DoNotOptimize(finish(std::move(enc)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RecordQuads)->Arg(4096);

}  // namespace
}  // namespace zo::gpu
