// The frame setup runs once per world frame. Target: with 16,384 mesh records, full particle
// streams and 16,384 UI quads, setup_frame's CPU part (on the null device, whose queue writes are
// plain copies) takes 2 ms or less and at most 1.5x the baseline: a std::sort of 16k (key, index)
// pairs plus a memcpy of the frame's upload bytes. Read the ratio as
// BM_SetupFrame / BM_SortAndCopyBaseline; `allocations` counts heap allocations per frame, which
// should be the plan's lists only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/support/heap_allocations.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/frame_setup.h"
#include "render_engine/engine/model_draw_textures.h"

namespace zo {
namespace {

constexpr size_t kRecords = 16384;
constexpr size_t kQuads = 16384;

void fill_frame(EngineState& e, std::mt19937& rng) {
    FrameSetupState& fs = e.frame_setup;
    std::uniform_real_distribution<float> spread(-40.0f, 40.0f);
    const glm::vec3 target = e.world.camera.target;
    fs.scene.records.resize(kRecords);
    for (size_t i = 0; i < kRecords; ++i) {
        MeshDrawRecord& r = fs.scene.records[i];
        r.mesh_index = static_cast<uint32_t>(rng() % 64);
        r.draw_slot = static_cast<uint32_t>(i);
        r.pose_index = static_cast<uint32_t>(i % 64);
        r.sphere = {target.x + spread(rng), target.y, target.z + spread(rng), 0.4f + static_cast<float>(i % 5) * 0.3f};
        r.casts_shadow = 1;
    }
    fs.scene.world_mark = kRecords - 256;
    fs.scene_build = nullptr;  // the records above are the frame's scene
    fs.scene.alpha_world_len = 2000;
    fs.scene.additive_world_len = 8000;
    FrameLists& l = e.frame_lists;
    l.model_draw_slots.resize(kMaxModelDrawSlots);
    l.bone_matrices.resize(64 * 192);
    l.alpha_particles.assign(2048, VfxInstance{});
    l.additive_particles.assign(8192, VfxInstance{});
    l.fire_particles.assign(8192, VfxInstance{});
    l.swim_wakes.assign(1024, VfxInstance{});
    for (auto* a : {&l.atmos_sandstorm, &l.atmos_blizzard, &l.atmos_clouds, &l.atmos_fog}) a->assign(2560, VfxInstance{});
}

gpu::Buffer buffer(const gpu::Device& d, const char* label, uint64_t size) {
    auto b = gpu::create_buffer(d, {label, size, gpu::BufferUsageCopyDst | gpu::BufferUsageStorage});
    return b ? *b : gpu::Buffer{};
}

struct BenchEngine {
    gpu::Instance instance;
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    std::mt19937 rng{7};
    BenchEngine() {
        gpu::InstanceDescriptor desc;
        desc.backends = gpu::backend_bit(gpu::Backend::Null);
        gpu::NullAdapterDesc fake;
        fake.info = {"Null Adapter", 0x10DE, 1, gpu::DeviceType::DiscreteGpu, "null", "", gpu::Backend::Null};
        desc.null_adapters = {fake};
        instance = *gpu::create_instance(desc);
        auto adapter = gpu::enumerate_adapters(instance, gpu::backend_bit(gpu::Backend::Null)).front();
        auto dq = *gpu::request_device(adapter, {"bench", 0, gpu::adapter_limits(adapter), gpu::MemoryHints::Performance});
        EngineState& e = *engine;
        e.device = dq.first;
        e.queue = dq.second;
        EngineGpuGlobals& g = e.gpu;
        const gpu::Device& d = e.device;
        g.shadow_global_ub = buffer(d, "shadow_global_ub", 3760);
        g.refl_global_ub = buffer(d, "refl_global_ub", 3760);
        g.main_global_ub = buffer(d, "main_global_ub", 3760);
        g.wardrobe_global_ub = buffer(d, "wardrobe_global_ub", 3760);
        if (auto slots = create_draw_slot_texture(d, "model_draw_slots")) g.model_draw_slots_tex = *slots;
        else std::abort();
        g.model_inst_ibuf = buffer(d, "model_inst_ibuf", kModelInstanceBytes);
        for (size_t i = 0; i < 2; ++i) {
            auto palette = create_skin_palette_texture(d, "skin_palette_" + std::to_string(i));
            if (!palette) std::abort();
            g.skin_palette_tex[i] = *palette;
        }
        g.vfx_alpha_ibuf = buffer(d, "vfx_alpha_ibuf", kVfxAlphaBytes);
        g.vfx_additive_ibuf = buffer(d, "vfx_additive_ibuf", kVfxAdditiveBytes);
        g.fire_particles_ibuf = buffer(d, "fire_particles_ibuf", kFireParticlesBytes);
        g.swim_wake_ibuf = buffer(d, "swim_wake_ibuf", kSwimWakeBytes);
        g.atmos_sandstorm_ibuf = buffer(d, "atmos_sandstorm_ibuf", kAtmosInstanceBytes);
        g.atmos_blizzard_ibuf = buffer(d, "atmos_blizzard_ibuf", kAtmosInstanceBytes);
        g.atmos_clouds_ibuf = buffer(d, "atmos_clouds_ibuf", kAtmosInstanceBytes);
        g.atmos_fog_ibuf = buffer(d, "atmos_fog_ibuf", kAtmosInstanceBytes);
        g.ui_uniform_buf = buffer(d, "ui_uniform_buf", kUiUniformBytes);
        g.ui_inst_buf = buffer(d, "ui_inst_buf", kUiInstanceBytes);
        g.ui_item_draw_buf = buffer(d, "ui_item_draw_buf", kUiItemDrawBytes);
        g.post_ubuf = buffer(d, "post_ubuf", kPostUniformBytes);
        g.shadow_map_size = 4096;
        e.reset_temporal_history = false;
        e.ui.auth.on_account_screens = false;
        e.ui.wardrobe_open = 1;
        e.ui.wardrobe_rect = {0, 0, 300, 400};
        e.render_config.vfx_density = 2;
        for (size_t m = 0; m < 64; ++m) {
            GpuMesh mesh;
            mesh.pass_bits = static_cast<uint8_t>(m % 8 == 7 ? 0x10 : 0x05);
            e.assets.meshes_by_id.push_back(std::make_shared<const GpuMesh>(std::move(mesh)));
        }
        FrameUiServices& ui = e.frame_setup.ui_services;
        ui.world_overlay = [](EngineState&, std::vector<UiQuad>& q, float, float) { q.resize(q.size() + 1024); };
        ui.draw_ui_frame = [](EngineState&, std::vector<UiQuad>& q, float, float) {
            q.resize(q.size() + kQuads - 1024);
        };
    }
};

void BM_SetupFrame(benchmark::State& state) {
    BenchEngine b;
    EngineState& e = *b.engine;
    uint64_t allocations = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fill_frame(e, b.rng);  // the scene build's part, not the frame setup's
        if (frames % 32 == 0) gpu::clear_null_backend_record(e.device);
        state.ResumeTiming();
        const uint64_t before = bench::heap_allocations();
        FramePlan plan = setup_frame(e, 1920, 1080, 1920, 1080, false);
        allocations += bench::heap_allocations() - before;
        benchmark::DoNotOptimize(plan.draw_lists.data());
        ++e.frame_index;
        ++frames;
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
}

// The same amount of sorting and copying, done as plainly as possible.
void BM_SortAndCopyBaseline(benchmark::State& state) {
    std::mt19937 rng{7};
    std::vector<std::pair<uint64_t, uint32_t>> source(kRecords);
    for (size_t i = 0; i < kRecords; ++i) source[i] = {rng() % 1024, static_cast<uint32_t>(i)};
    std::vector<std::pair<uint64_t, uint32_t>> keys;
    keys.reserve(kRecords);
    const size_t upload = kMaxModelDrawSlots * 256 + 64 * 192 * 64 + (2048 + 8192 + 8192 + 1024 + 4 * 2560) * 48 +
                          kQuads * 96 + 4 * 3760 + 512;
    std::vector<uint8_t> from(upload, 1), to(upload);
    for (auto _ : state) {
        keys.assign(source.begin(), source.end());
        std::sort(keys.begin(), keys.end());
        std::memcpy(to.data(), from.data(), upload);
        benchmark::DoNotOptimize(keys.data());
        benchmark::DoNotOptimize(to.data());
    }
}

BENCHMARK(BM_SetupFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortAndCopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
