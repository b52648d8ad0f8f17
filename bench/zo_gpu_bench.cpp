// The GPU layer's costs on lavapipe, each beside a baseline measured in the same run:
//  - 200 queue writes of 256 bytes in a frame against one write of the same 51,200 bytes, also
//    in turn in one benchmark whose counter "ratio" is the two frames', with the small writes end
//    to end and at 512-byte steps (target: at most 2 either way), at 512-byte steps to two buffers
//    in turn, at 512-byte steps into a buffer that a running submission still reads, and raw
//    Vulkan making the same copies as 200 regions of one copy command against one region, the
//    driver's share of them;
//  - creating and releasing 1,000 small buffers with a bind group each per frame, against raw
//    Vulkan doing the same without pools (an allocation and a descriptor pool per object);
//  - the layer's clear and present against a raw Vulkan clear-and-present loop on the same kind
//    of window (needs an X display: run under xvfb-run);
//  - 4,096 textured quads as 4,096 draws: CPU time per draw when recording and when submitting.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_vulkan.h>
#include <vulkan/vulkan.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/embedded.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/gpu_internal.h"

ZO_DECLARE_EMBEDDED(zo_spv_quad_vert)
ZO_DECLARE_EMBEDDED(zo_spv_quad_frag)

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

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

void check(VkResult r, const char* what) {
    if (r != VK_SUCCESS) {
        std::fprintf(stderr, "%s failed (VkResult %d)\n", what, static_cast<int>(r));
        std::abort();
    }
}

struct Scene {
    Instance instance;
    Adapter adapter;
    Device device;
    Queue queue;
    Texture target;
    TextureView view;
    RenderPipeline pipeline;
    BindGroupLayout bgl;
    BindGroup group;
    Buffer vertices, indices, offsets, upload;
    Buffer spread, spread2;  // room for 200 writes at 512-byte steps each
    Buffer held;             // where a holding submission copies a little of `spread` to

    Scene() {
        InstanceDescriptor id;
        id.backends = backend_bit(Backend::Vulkan);
        instance = must(create_instance(id));
        auto adapters = enumerate_adapters(instance, backend_bit(Backend::Vulkan));
        if (adapters.empty()) std::abort();
        adapter = adapters[0];
        auto [d, q] = must(request_device(adapter, {"bench_device", 0, adapter_limits(adapter), MemoryHints::Performance}));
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
        (void)queue_write_texture(queue, {image}, texels, {0, 8, 2}, {2, 2, 1});  // grey either way
        SamplerDescriptor sd;
        sd.mag_filter = sd.min_filter = FilterMode::Linear;
        auto sampler = must(create_sampler(device, sd));
        std::vector<float> params = {1, 1, 1, 0.5f, 0.02f, 0.02f, 0, 0};
        auto ubuf = must(create_buffer_init(device, "bench_ubuf", bytes_of(params), BufferUsageUniform));
        bgl = must(create_bind_group_layout(device, {"bench_bgl", {uniform_entry(0, ShaderStageVertex | ShaderStageFragment),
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
        upload = must(create_buffer(device, {"bench_upload", 51200, BufferUsageUniform | BufferUsageCopyDst}));
        spread = must(create_buffer(device, {"bench_spread", 102400, BufferUsageUniform | BufferUsageCopySrc | BufferUsageCopyDst}));
        spread2 = must(create_buffer(device, {"bench_spread2", 102400, BufferUsageUniform | BufferUsageCopyDst}));
        held = must(create_buffer(device, {"bench_held", 256, BufferUsageCopyDst}));
        device_wait_idle(device);
    }

    void draw_quads(RenderPass& pass, uint32_t quads) {
        set_pipeline(pass, pipeline);
        set_bind_group(pass, 0, group);
        set_vertex_buffer(pass, 0, vertices);
        set_vertex_buffer(pass, 1, offsets);
        set_index_buffer(pass, indices, IndexFormat::Uint16);
        for (uint32_t i = 0; i < quads; ++i) draw_indexed(pass, 6, 1, 0, 0, i);
    }

    CommandBuffer record(uint32_t quads) {
        auto enc = create_command_encoder(device, "bench_frame");
        RenderPassColorAttachment a;
        a.view = view;
        a.clear_value = {0.1, 0.1, 0.1, 1.0};
        auto pass = begin_render_pass(enc, {"Pass1_Bench", {a}, {}});
        if (quads > 0) draw_quads(pass, quads);
        end_render_pass(pass);
        return must(finish(std::move(enc)));
    }

    // A submission that reads `spread` and then draws `quads` quads, so that it is still running
    // while the next writes are made (not waited for).
    void submit_holder(uint32_t quads) {
        auto enc = create_command_encoder(device, "bench_holder");
        copy_buffer_to_buffer(enc, spread, 0, held, 0, 256);
        RenderPassColorAttachment a;
        a.view = view;
        auto pass = begin_render_pass(enc, {"Pass1_Holder", {a}, {}});
        draw_quads(pass, quads);
        end_render_pass(pass);
        (void)queue_submit(queue, {must(finish(std::move(enc)))});  // measured, not checked
    }

    // An empty frame: the submission that carries the frame's queue writes.
    void submit_frame() {
        auto enc = create_command_encoder(device, "bench_frame");
        (void)queue_submit(queue, {must(finish(std::move(enc)))});  // measured, not checked
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// ---- queue writes -----------------------------------------------------------------------------

void BM_QueueWrites_200x256B(benchmark::State& state) {
    auto& s = scene();
    std::vector<uint8_t> chunk(256, 7);
    for (auto _ : state) {
        for (uint32_t i = 0; i < 200; ++i) (void)queue_write_buffer(s.queue, s.upload, i * 256, chunk);
        s.submit_frame();
        device_wait_idle(s.device);
    }
}
BENCHMARK(BM_QueueWrites_200x256B)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_QueueWrite_1x51200B_Baseline(benchmark::State& state) {
    auto& s = scene();
    std::vector<uint8_t> all(51200, 7);
    for (auto _ : state) {
        (void)queue_write_buffer(s.queue, s.upload, 0, all);
        s.submit_frame();
        device_wait_idle(s.device);
    }
}
BENCHMARK(BM_QueueWrite_1x51200B_Baseline)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A frame of 200 small writes made by `write_small(i, chunk)` and a frame of one write of the same
// bytes, in turn, each timed on its own so that both see the same machine: the counter "ratio" is
// the small writes' frame over the one write's.
template <typename WriteSmall>
void time_small_writes_against_one(benchmark::State& state, WriteSmall write_small) {
    auto& s = scene();
    std::vector<uint8_t> chunk(256, 7), all(51200, 7);
    using Clock = std::chrono::steady_clock;
    Clock::duration small{}, whole{};
    for (auto _ : state) {
        auto started = Clock::now();
        for (uint32_t i = 0; i < 200; ++i) write_small(i, chunk);
        s.submit_frame();
        device_wait_idle(s.device);
        small += Clock::now() - started;
        started = Clock::now();
        (void)queue_write_buffer(s.queue, s.spread, 0, all);
        s.submit_frame();
        device_wait_idle(s.device);
        whole += Clock::now() - started;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["small_writes_us"] = std::chrono::duration<double, std::micro>(small).count() / frames;
    state.counters["one_write_us"] = std::chrono::duration<double, std::micro>(whole).count() / frames;
    state.counters["ratio"] = std::chrono::duration<double>(small) / std::chrono::duration<double>(whole);
}

// `step` is the distance between two small writes: 256 writes them end to end, 512 leaves a gap
// after each, as a frame's scattered updates of one buffer do (target: at most 2 either way).
void BM_QueueWrites_200x256B_AgainstOneWrite(benchmark::State& state) {
    auto& s = scene();
    const auto step = static_cast<uint64_t>(state.range(0));
    time_small_writes_against_one(state, [&](uint32_t i, const std::vector<uint8_t>& chunk) {
        (void)queue_write_buffer(s.queue, s.spread, i * step, chunk);
    });
}
BENCHMARK(BM_QueueWrites_200x256B_AgainstOneWrite)->Arg(256)->Arg(512)->ArgName("step")->Unit(benchmark::kMicrosecond)->UseRealTime();

// As above at 512-byte steps, the small writes going to two buffers in turn (100 each), as a
// frame's updates of its uniform and instance buffers do.
void BM_QueueWrites_200x256B_TwoBuffersInTurn_AgainstOneWrite(benchmark::State& state) {
    auto& s = scene();
    time_small_writes_against_one(state, [&](uint32_t i, const std::vector<uint8_t>& chunk) {
        (void)queue_write_buffer(s.queue, i % 2 ? s.spread2 : s.spread, i / 2 * 512, chunk);
    });
}
BENCHMARK(BM_QueueWrites_200x256B_TwoBuffersInTurn_AgainstOneWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

// As above at 512-byte steps, into a buffer that a submission made just before still reads (it
// then draws 128 quads): the writes must be staged ("direct_writes" per frame, 0 wanted). Three
// frames in turn: the holder alone ("hold_us"), then with the small writes, then with one write;
// "ratio" is the second over the third, and each one's own cost is its time less "hold_us".
void BM_QueueWrites_200x256B_BufferInUse_AgainstOneWrite(benchmark::State& state) {
    auto& s = scene();
    std::vector<uint8_t> chunk(256, 7), all(51200, 7);
    using Clock = std::chrono::steady_clock;
    Clock::duration hold{}, small{}, whole{};
    const uint64_t direct_before = s.device.impl->direct_buffer_write_count.load();
    auto frame = [&](Clock::duration& into, auto writes) {
        const auto started = Clock::now();
        s.submit_holder(128);
        writes();
        s.submit_frame();
        device_wait_idle(s.device);
        into += Clock::now() - started;
    };
    for (auto _ : state) {
        frame(hold, [] {});
        frame(small, [&] {
            for (uint32_t i = 0; i < 200; ++i) (void)queue_write_buffer(s.queue, s.spread, i * 512, chunk);
        });
        frame(whole, [&] { (void)queue_write_buffer(s.queue, s.spread, 0, all); });
    }
    const double frames = static_cast<double>(state.iterations());
    const auto us = [&](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / frames; };
    state.counters["hold_us"] = us(hold);
    state.counters["small_writes_us"] = us(small);
    state.counters["one_write_us"] = us(whole);
    state.counters["ratio"] = us(small) / us(whole);
    state.counters["direct_writes"] =
        static_cast<double>(s.device.impl->direct_buffer_write_count.load() - direct_before) / frames;
}
BENCHMARK(BM_QueueWrites_200x256B_BufferInUse_AgainstOneWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- object churn ------------------------------------------------------------------------------

void BM_CreateRelease_1000BuffersAndBindGroups(benchmark::State& state) {
    auto& s = scene();
    auto bgl = must(create_bind_group_layout(s.device, {"churn_bgl", {uniform_entry(0, ShaderStageVertex)}}));
    std::vector<Buffer> buffers(1000);
    std::vector<BindGroup> groups(1000);
    for (auto _ : state) {
        for (size_t i = 0; i < 1000; ++i) {
            buffers[i] = must(create_buffer(s.device, {"churn_ubuf", 256, BufferUsageUniform | BufferUsageCopyDst}));
            groups[i] = must(create_bind_group(s.device, {"churn_bg", bgl, {bind_buffer(0, buffers[i])}}));
        }
        for (size_t i = 0; i < 1000; ++i) {
            release(s.device, groups[i]);
            release(s.device, buffers[i]);
        }
        s.submit_frame();
        device_wait_idle(s.device);
    }
    release(s.device, bgl);
}
BENCHMARK(BM_CreateRelease_1000BuffersAndBindGroups)->Unit(benchmark::kMillisecond)->UseRealTime();

// A raw Vulkan device for the baselines, optionally able to present.
struct RawVulkan {
    VkInstance instance = VK_NULL_HANDLE;
    VkPhysicalDevice physical = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    uint32_t family = 0;
    VkPhysicalDeviceMemoryProperties memory{};

    explicit RawVulkan(SDL_Window* window = nullptr) {
        std::vector<const char*> exts;
        if (window) {
            unsigned n = 0;
            SDL_Vulkan_GetInstanceExtensions(window, &n, nullptr);
            exts.resize(n);
            SDL_Vulkan_GetInstanceExtensions(window, &n, exts.data());
        }
        VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
        app.apiVersion = VK_API_VERSION_1_3;
        VkInstanceCreateInfo ci{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
        ci.pApplicationInfo = &app;
        ci.enabledExtensionCount = static_cast<uint32_t>(exts.size());
        ci.ppEnabledExtensionNames = exts.data();
        check(vkCreateInstance(&ci, nullptr, &instance), "vkCreateInstance");
        uint32_t n = 1;
        vkEnumeratePhysicalDevices(instance, &n, &physical);
        vkGetPhysicalDeviceMemoryProperties(physical, &memory);
        float priority = 1.0f;
        VkDeviceQueueCreateInfo qi{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
        qi.queueFamilyIndex = family;
        qi.queueCount = 1;
        qi.pQueuePriorities = &priority;
        VkPhysicalDeviceVulkan13Features f13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
        f13.dynamicRendering = VK_TRUE;
        f13.synchronization2 = VK_TRUE;
        const char* swapchain = VK_KHR_SWAPCHAIN_EXTENSION_NAME;
        VkDeviceCreateInfo di{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO, &f13};
        di.queueCreateInfoCount = 1;
        di.pQueueCreateInfos = &qi;
        di.enabledExtensionCount = window ? 1 : 0;
        di.ppEnabledExtensionNames = &swapchain;
        check(vkCreateDevice(physical, &di, nullptr, &device), "vkCreateDevice");
        vkGetDeviceQueue(device, family, 0, &queue);
    }
    ~RawVulkan() {
        vkDeviceWaitIdle(device);
        vkDestroyDevice(device, nullptr);
        vkDestroyInstance(instance, nullptr);
    }
    uint32_t memory_type(uint32_t bits, VkMemoryPropertyFlags want) const {
        for (uint32_t i = 0; i < memory.memoryTypeCount; ++i)
            if ((bits & (1u << i)) && (memory.memoryTypes[i].propertyFlags & want) == want) return i;
        return 0;
    }
};

// The driver's own share of the small writes above: raw Vulkan copying the same bytes from a
// host-visible buffer, as 200 regions of 256 bytes at 512-byte steps in one copy command, then as
// one region, each frame submitted and waited for, in turn; "ratio" is the first over the second,
// the floor under the layer's spread-out ratio.
void BM_QueueWrites_200x256B_AgainstOneWrite_RawRegions(benchmark::State& state) {
    RawVulkan vk;
    const auto buffer = [&](VkDeviceSize size, VkBufferUsageFlags usage, VkMemoryPropertyFlags want, VkDeviceMemory& mem) {
        VkBufferCreateInfo bi{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
        bi.size = size;
        bi.usage = usage;
        VkBuffer b;
        check(vkCreateBuffer(vk.device, &bi, nullptr, &b), "vkCreateBuffer");
        VkMemoryRequirements req;
        vkGetBufferMemoryRequirements(vk.device, b, &req);
        VkMemoryAllocateInfo ai{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
        ai.allocationSize = req.size;
        ai.memoryTypeIndex = vk.memory_type(req.memoryTypeBits, want);
        check(vkAllocateMemory(vk.device, &ai, nullptr, &mem), "vkAllocateMemory");
        vkBindBufferMemory(vk.device, b, mem, 0);
        return b;
    };
    VkDeviceMemory src_mem, dst_mem;
    const VkBuffer src = buffer(51200, VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                                VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, src_mem);
    const VkBuffer dst = buffer(102400, VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT,
                                VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, dst_mem);
    void* mapped = nullptr;
    check(vkMapMemory(vk.device, src_mem, 0, VK_WHOLE_SIZE, 0, &mapped), "vkMapMemory");
    VkCommandPoolCreateInfo pi{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    pi.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    pi.queueFamilyIndex = vk.family;
    VkCommandPool pool;
    check(vkCreateCommandPool(vk.device, &pi, nullptr, &pool), "vkCreateCommandPool");
    VkCommandBufferAllocateInfo ai{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    ai.commandPool = pool;
    ai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    ai.commandBufferCount = 1;
    VkCommandBuffer cmd;
    check(vkAllocateCommandBuffers(vk.device, &ai, &cmd), "vkAllocateCommandBuffers");
    std::vector<VkBufferCopy> spread(200), one = {{0, 0, 51200}};
    for (uint32_t i = 0; i < 200; ++i) spread[i] = {i * 256u, i * 512u, 256};
    std::vector<uint8_t> bytes(51200, 7);
    const auto frame = [&](const std::vector<VkBufferCopy>& regions) {
        std::memcpy(mapped, bytes.data(), bytes.size());
        VkCommandBufferBeginInfo bi{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(cmd, &bi);
        vkCmdCopyBuffer(cmd, src, dst, static_cast<uint32_t>(regions.size()), regions.data());
        vkEndCommandBuffer(cmd);
        VkSubmitInfo si{VK_STRUCTURE_TYPE_SUBMIT_INFO};
        si.commandBufferCount = 1;
        si.pCommandBuffers = &cmd;
        check(vkQueueSubmit(vk.queue, 1, &si, VK_NULL_HANDLE), "vkQueueSubmit");
        vkQueueWaitIdle(vk.queue);
    };
    using Clock = std::chrono::steady_clock;
    Clock::duration many{}, single{};
    for (auto _ : state) {
        auto started = Clock::now();
        frame(spread);
        many += Clock::now() - started;
        started = Clock::now();
        frame(one);
        single += Clock::now() - started;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["regions_us"] = std::chrono::duration<double, std::micro>(many).count() / frames;
    state.counters["one_region_us"] = std::chrono::duration<double, std::micro>(single).count() / frames;
    state.counters["ratio"] = std::chrono::duration<double>(many) / std::chrono::duration<double>(single);
    vkDestroyCommandPool(vk.device, pool, nullptr);
    vkDestroyBuffer(vk.device, src, nullptr);
    vkDestroyBuffer(vk.device, dst, nullptr);
    vkFreeMemory(vk.device, src_mem, nullptr);
    vkFreeMemory(vk.device, dst_mem, nullptr);
}
BENCHMARK(BM_QueueWrites_200x256B_AgainstOneWrite_RawRegions)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CreateRelease_1000BuffersAndBindGroups_RawNoPools(benchmark::State& state) {
    RawVulkan vk;
    VkDescriptorSetLayoutBinding binding{0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_VERTEX_BIT, nullptr};
    VkDescriptorSetLayoutCreateInfo li{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    li.bindingCount = 1;
    li.pBindings = &binding;
    VkDescriptorSetLayout layout;
    check(vkCreateDescriptorSetLayout(vk.device, &li, nullptr, &layout), "vkCreateDescriptorSetLayout");
    struct Object {
        VkBuffer buffer;
        VkDeviceMemory memory;
        VkDescriptorPool pool;
    };
    std::vector<Object> objects(1000);
    for (auto _ : state) {
        for (auto& o : objects) {
            VkBufferCreateInfo bi{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
            bi.size = 256;
            bi.usage = VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
            check(vkCreateBuffer(vk.device, &bi, nullptr, &o.buffer), "vkCreateBuffer");
            VkMemoryRequirements req;
            vkGetBufferMemoryRequirements(vk.device, o.buffer, &req);
            VkMemoryAllocateInfo ai{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
            ai.allocationSize = req.size;
            ai.memoryTypeIndex = vk.memory_type(req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
            check(vkAllocateMemory(vk.device, &ai, nullptr, &o.memory), "vkAllocateMemory");
            vkBindBufferMemory(vk.device, o.buffer, o.memory, 0);
            VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1};
            VkDescriptorPoolCreateInfo pi{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
            pi.maxSets = 1;
            pi.poolSizeCount = 1;
            pi.pPoolSizes = &size;
            check(vkCreateDescriptorPool(vk.device, &pi, nullptr, &o.pool), "vkCreateDescriptorPool");
            VkDescriptorSetAllocateInfo si{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
            si.descriptorPool = o.pool;
            si.descriptorSetCount = 1;
            si.pSetLayouts = &layout;
            VkDescriptorSet set;
            check(vkAllocateDescriptorSets(vk.device, &si, &set), "vkAllocateDescriptorSets");
            VkDescriptorBufferInfo info{o.buffer, 0, 256};
            VkWriteDescriptorSet w{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
            w.dstSet = set;
            w.descriptorCount = 1;
            w.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
            w.pBufferInfo = &info;
            vkUpdateDescriptorSets(vk.device, 1, &w, 0, nullptr);
        }
        for (auto& o : objects) {
            vkDestroyDescriptorPool(vk.device, o.pool, nullptr);
            vkDestroyBuffer(vk.device, o.buffer, nullptr);
            vkFreeMemory(vk.device, o.memory, nullptr);
        }
    }
    vkDestroyDescriptorSetLayout(vk.device, layout, nullptr);
}
BENCHMARK(BM_CreateRelease_1000BuffersAndBindGroups_RawNoPools)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- clear and present ---------------------------------------------------------------------------

SDL_Window* bench_window() {
    static SDL_Window* window = [] {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return static_cast<SDL_Window*>(nullptr);
        return SDL_CreateWindow("zo_gpu_bench", 0, 0, static_cast<int>(kWidth), static_cast<int>(kHeight), SDL_WINDOW_VULKAN);
    }();
    return window;
}

// Both loops present without waiting for vertical sync where the surface allows it.
void BM_ClearPresent(benchmark::State& state) {
    SDL_Window* window = bench_window();
    if (!window) return state.SkipWithError("no X display (run under xvfb-run)");
    auto& s = scene();
    auto surface = must(create_surface(s.instance, window));
    auto caps = surface_capabilities(surface, s.adapter);
    SurfaceConfiguration config;
    config.format = caps.formats.front();
    config.width = kWidth;
    config.height = kHeight;
    bool immediate = std::find(caps.present_modes.begin(), caps.present_modes.end(), PresentMode::Immediate) != caps.present_modes.end();
    config.present_mode = immediate ? PresentMode::Immediate : PresentMode::Fifo;
    if (auto st = configure_surface(surface, s.device, config); !st) return state.SkipWithError(error_text(st.error()).c_str());
    // A view per surface image, made once, as the raw loop does.
    std::vector<std::pair<Texture, TextureView>> views;
    for (auto _ : state) {
        auto frame = must(get_current_texture(surface));
        auto it = std::find_if(views.begin(), views.end(), [&](auto& v) { return v.first == frame.texture; });
        if (it == views.end()) it = views.insert(views.end(), {frame.texture, must(create_texture_view(s.device, frame.texture))});
        TextureView view = it->second;
        auto enc = create_command_encoder(s.device, "present_frame");
        RenderPassColorAttachment a;
        a.view = view;
        a.clear_value = {0.1, 0.2, 0.3, 1.0};
        auto pass = begin_render_pass(enc, {"Pass_Present", {a}, {}});
        end_render_pass(pass);
        (void)queue_submit(s.queue, {must(finish(std::move(enc)))});  // measured, not checked
        (void)present_surface(surface);
    }
    device_wait_idle(s.device);
    for (auto& [t, v] : views) release(s.device, v);
}
BENCHMARK(BM_ClearPresent)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

void BM_ClearPresent_RawVulkan(benchmark::State& state) {
    SDL_Window* window = bench_window();
    if (!window) return state.SkipWithError("no X display (run under xvfb-run)");
    RawVulkan vk(window);
    VkSurfaceKHR surface;
    if (!SDL_Vulkan_CreateSurface(window, vk.instance, &surface)) return state.SkipWithError(SDL_GetError());
    uint32_t n = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(vk.physical, surface, &n, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(n);
    vkGetPhysicalDeviceSurfaceFormatsKHR(vk.physical, surface, &n, formats.data());
    vkGetPhysicalDeviceSurfacePresentModesKHR(vk.physical, surface, &n, nullptr);
    std::vector<VkPresentModeKHR> modes(n);
    vkGetPhysicalDeviceSurfacePresentModesKHR(vk.physical, surface, &n, modes.data());
    VkSurfaceCapabilitiesKHR caps;
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(vk.physical, surface, &caps);
    VkSwapchainCreateInfoKHR sci{VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR};
    sci.surface = surface;
    sci.minImageCount = std::max(caps.minImageCount, 3u);
    if (caps.maxImageCount) sci.minImageCount = std::min(sci.minImageCount, caps.maxImageCount);
    sci.imageFormat = formats[0].format;
    sci.imageColorSpace = formats[0].colorSpace;
    sci.imageExtent = {kWidth, kHeight};
    sci.imageArrayLayers = 1;
    sci.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    sci.preTransform = caps.currentTransform;
    sci.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    sci.presentMode = std::find(modes.begin(), modes.end(), VK_PRESENT_MODE_IMMEDIATE_KHR) != modes.end()
                          ? VK_PRESENT_MODE_IMMEDIATE_KHR
                          : VK_PRESENT_MODE_FIFO_KHR;
    sci.clipped = VK_TRUE;
    VkSwapchainKHR swapchain;
    check(vkCreateSwapchainKHR(vk.device, &sci, nullptr, &swapchain), "vkCreateSwapchainKHR");
    vkGetSwapchainImagesKHR(vk.device, swapchain, &n, nullptr);
    std::vector<VkImage> images(n);
    vkGetSwapchainImagesKHR(vk.device, swapchain, &n, images.data());
    std::vector<VkImageView> views(n);
    for (uint32_t i = 0; i < n; ++i) {
        VkImageViewCreateInfo vi{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
        vi.image = images[i];
        vi.viewType = VK_IMAGE_VIEW_TYPE_2D;
        vi.format = sci.imageFormat;
        vi.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        check(vkCreateImageView(vk.device, &vi, nullptr, &views[i]), "vkCreateImageView");
    }
    // Two frames in flight, each with its command buffer, fence and semaphores; one present
    // semaphore per image.
    constexpr uint32_t kFrames = 2;
    VkCommandPool pool;
    VkCommandPoolCreateInfo pci{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    pci.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    pci.queueFamilyIndex = vk.family;
    check(vkCreateCommandPool(vk.device, &pci, nullptr, &pool), "vkCreateCommandPool");
    VkCommandBuffer cmds[kFrames];
    VkCommandBufferAllocateInfo cai{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    cai.commandPool = pool;
    cai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    cai.commandBufferCount = kFrames;
    check(vkAllocateCommandBuffers(vk.device, &cai, cmds), "vkAllocateCommandBuffers");
    VkFence fences[kFrames];
    VkSemaphore acquired[kFrames];
    std::vector<VkSemaphore> rendered(n);
    VkFenceCreateInfo fci{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    fci.flags = VK_FENCE_CREATE_SIGNALED_BIT;
    VkSemaphoreCreateInfo semi{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
    for (uint32_t i = 0; i < kFrames; ++i) {
        vkCreateFence(vk.device, &fci, nullptr, &fences[i]);
        vkCreateSemaphore(vk.device, &semi, nullptr, &acquired[i]);
    }
    for (auto& s : rendered) vkCreateSemaphore(vk.device, &semi, nullptr, &s);
    uint32_t frame = 0;
    for (auto _ : state) {
        uint32_t f = frame++ % kFrames;
        vkWaitForFences(vk.device, 1, &fences[f], VK_TRUE, UINT64_MAX);
        vkResetFences(vk.device, 1, &fences[f]);
        uint32_t index = 0;
        check(vkAcquireNextImageKHR(vk.device, swapchain, UINT64_MAX, acquired[f], VK_NULL_HANDLE, &index), "vkAcquireNextImageKHR");
        VkCommandBuffer cmd = cmds[f];
        vkResetCommandBuffer(cmd, 0);
        VkCommandBufferBeginInfo bi{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(cmd, &bi);
        auto barrier = [&](VkImageLayout from, VkImageLayout to) {
            VkImageMemoryBarrier2 b{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2};
            b.srcStageMask = VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT;
            b.srcAccessMask = VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT;
            b.dstStageMask = VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT;
            b.dstAccessMask = VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT;
            b.oldLayout = from;
            b.newLayout = to;
            b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
            b.image = images[index];
            b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
            VkDependencyInfo dep{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
            dep.imageMemoryBarrierCount = 1;
            dep.pImageMemoryBarriers = &b;
            vkCmdPipelineBarrier2(cmd, &dep);
        };
        barrier(VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL);
        VkRenderingAttachmentInfo ai{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
        ai.imageView = views[index];
        ai.imageLayout = VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL;
        ai.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
        ai.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        ai.clearValue.color = {{0.1f, 0.2f, 0.3f, 1.0f}};
        VkRenderingInfo ri{VK_STRUCTURE_TYPE_RENDERING_INFO};
        ri.renderArea = {{0, 0}, {kWidth, kHeight}};
        ri.layerCount = 1;
        ri.colorAttachmentCount = 1;
        ri.pColorAttachments = &ai;
        vkCmdBeginRendering(cmd, &ri);
        vkCmdEndRendering(cmd);
        barrier(VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
        vkEndCommandBuffer(cmd);
        VkSemaphoreSubmitInfo wait{VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO, nullptr, acquired[f], 0,
                                   VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT, 0};
        VkSemaphoreSubmitInfo signal{VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO, nullptr, rendered[index], 0,
                                     VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, 0};
        VkCommandBufferSubmitInfo cbi{VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO, nullptr, cmd, 0};
        VkSubmitInfo2 si{VK_STRUCTURE_TYPE_SUBMIT_INFO_2};
        si.waitSemaphoreInfoCount = 1;
        si.pWaitSemaphoreInfos = &wait;
        si.commandBufferInfoCount = 1;
        si.pCommandBufferInfos = &cbi;
        si.signalSemaphoreInfoCount = 1;
        si.pSignalSemaphoreInfos = &signal;
        check(vkQueueSubmit2(vk.queue, 1, &si, fences[f]), "vkQueueSubmit2");
        VkPresentInfoKHR pi{VK_STRUCTURE_TYPE_PRESENT_INFO_KHR};
        pi.waitSemaphoreCount = 1;
        pi.pWaitSemaphores = &rendered[index];
        pi.swapchainCount = 1;
        pi.pSwapchains = &swapchain;
        pi.pImageIndices = &index;
        vkQueuePresentKHR(vk.queue, &pi);
    }
    vkDeviceWaitIdle(vk.device);
    for (uint32_t i = 0; i < kFrames; ++i) {
        vkDestroyFence(vk.device, fences[i], nullptr);
        vkDestroySemaphore(vk.device, acquired[i], nullptr);
    }
    for (auto s : rendered) vkDestroySemaphore(vk.device, s, nullptr);
    vkDestroyCommandPool(vk.device, pool, nullptr);
    for (auto v : views) vkDestroyImageView(vk.device, v, nullptr);
    vkDestroySwapchainKHR(vk.device, swapchain, nullptr);
    vkDestroySurfaceKHR(vk.instance, surface, nullptr);
}
BENCHMARK(BM_ClearPresent_RawVulkan)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

// ---- draws -------------------------------------------------------------------------------------

// Recording alone: what the layer's checks cost per draw, without the GPU.
void BM_RecordQuads(benchmark::State& state) {
    auto& s = scene();
    for (auto _ : state) benchmark::DoNotOptimize(s.record(static_cast<uint32_t>(state.range(0))));
    state.counters["per_draw"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecordQuads)->Arg(4096)->Unit(benchmark::kMillisecond);

// Submitting alone: the translation of the recorded draws into Vulkan commands (the GPU's work is
// waited for outside the timing).
void BM_SubmitQuads(benchmark::State& state) {
    auto& s = scene();
    for (auto _ : state) {
        state.PauseTiming();
        auto cb = s.record(static_cast<uint32_t>(state.range(0)));
        state.ResumeTiming();
        (void)queue_submit(s.queue, {cb});  // measured, not checked
        state.PauseTiming();
        device_wait_idle(s.device);
        state.ResumeTiming();
    }
    state.counters["per_draw"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SubmitQuads)->Arg(4096)->Unit(benchmark::kMillisecond);

// Whole frames of N quads, recorded, submitted and finished.
void BM_TexturedQuads(benchmark::State& state) {
    auto& s = scene();
    for (auto _ : state) {
        (void)queue_submit(s.queue, {s.record(static_cast<uint32_t>(state.range(0)))});  // measured, not checked
        device_wait_idle(s.device);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TexturedQuads)->Arg(16)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zo::gpu
