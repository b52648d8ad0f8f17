// Recording one full world frame (frame setup, geometry passes, post chain, UI passes) on the null
// device, whose recording costs what the real back end's does: the GPU layer records commands on
// the CPU and hands them over at submit. Target: 1 ms or less a frame. The baseline records the
// same number of draws bare through the GPU layer (one pipeline, one pass); read the ratio as
// BM_RecordWorldFrame / BM_BareDrawsBaseline, with `draws` the draws a frame records.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <random>

#include "ox_formats/character_catalog.h"
#include "ox_formats/ox_map.h"
#include "platform/file_io.h"
#include "platform/gpu/gpu.h"
#include "render_engine/assets/boot_sequence.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/frame_fixture_map.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "support/settings_host_in.h"
#include "vfs_pack/pack_writer.h"

namespace zo {
namespace {

constexpr size_t kRecords = 2048;

// The least packs a boot needs: an empty hero catalog and the fixture starting map. Empty packs on failure
// (the boot then fails and the benchmark reports it).
std::shared_ptr<const PackSet> boot_packs(const std::filesystem::path& dir) {
    const auto& key = active_pack_key();
    const std::string catalog = ox_json_write_document(OxCharacterCatalog{});
    auto map_bytes = write_ox_map(test::world_fixture_map(1));
    if (!key || !map_bytes) return std::make_shared<const PackSet>();
    std::vector<PackSource> sources(2);
    sources[0].path = "characters/catalog.json";
    sources[0].data.assign(catalog.begin(), catalog.end());
    sources[1].path = "maps/varneth/varneth.oxmap";
    sources[1].data = std::move(*map_bytes);
    auto archive = build_pack(*key, sources);
    std::error_code ec;
    std::filesystem::create_directories(dir / "packs", ec);
    if (!archive || !write_pack_file(dir / "packs" / "01_shaders_ui.zpak", *archive)) return std::make_shared<const PackSet>();
    auto set = open_pack_set(dir / "packs");
    return set ? std::make_shared<const PackSet>(std::move(*set)) : std::make_shared<const PackSet>();
}

struct BenchFrame {
    gpu::Instance instance;
    gpu::Device device;
    gpu::Queue queue;
    std::unique_ptr<EngineState> engine;
    gpu::TextureView surface;
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                 fmt::format("zo_frame_bench_{}", current_process_id());

    BenchFrame() {
        gpu::InstanceDescriptor desc;
        desc.backends = gpu::backend_bit(gpu::Backend::Null);
        gpu::NullAdapterDesc fake;
        fake.info = {"Null Adapter", 0x10DE, 1, gpu::DeviceType::DiscreteGpu, "null", "", gpu::Backend::Null};
        desc.null_adapters = {fake};
        instance = *gpu::create_instance(desc);
        auto adapter = gpu::enumerate_adapters(instance, gpu::backend_bit(gpu::Backend::Null)).front();
        auto d = gpu::request_device(adapter, {"bench", 0, gpu::adapter_limits(adapter), gpu::MemoryHints::Performance});
        device = d->first;
        queue = d->second;
        BootSequenceInputs in;
        in.device = device;
        in.queue = queue;
        in.packs = boot_packs(dir);
        in.width = 1280;
        in.height = 720;
        in.server_address = "not an address";
        in.settings_host = test::settings_host_in(dir);
        auto e = run_boot_sequence(std::move(in));
        if (!e) return;
        engine = std::move(*e);
        EngineState& s = *engine;
        s.world_ready = true;
        s.ui.auth.on_account_screens = false;
        s.world.local_player.map_id = static_cast<int32_t>(s.loaded_map_id);
        s.frame_setup.ui_services = {};
        s.render_config.water_quality = 2;
        s.render_config.ao_quality = 2;
        s.render_config.motion_blur_strength = 0.5f;
        const test::FixtureMeshes map = test::add_fixture_meshes(s, 0x07);
        std::mt19937 rng{7};
        std::uniform_real_distribution<float> spread(-20.0f, 20.0f);
        const glm::vec3 target = s.world.camera.target;
        FrameSetupState& fs = s.frame_setup;
        for (size_t i = 0; i < kRecords; ++i) {
            MeshDrawRecord r;
            r.mesh_index = map.mesh_index;
            r.draw_slot = static_cast<uint32_t>(i);
            r.sphere = {target.x + spread(rng), target.y, target.z + spread(rng), 1.0f};
            r.casts_shadow = 1;
            fs.scene.records.push_back(r);
        }
        fs.scene.world_mark = kRecords;
        fs.scene_build = nullptr;  // the records above are the frame's scene
        s.frame_lists.model_draw_slots.resize(kRecords);
        s.frame_lists.alpha_particles.assign(2048, VfxInstance{});
        s.frame_lists.additive_particles.assign(8192, VfxInstance{});
        s.frame_lists.fire_particles.assign(4096, VfxInstance{});
        s.frame_lists.atmos_clouds.assign(64, VfxInstance{});
        auto tex = gpu::create_texture(device, {"surface", {1280, 720, 1}, 1, 1, gpu::TextureDimension::D2,
                                                s.surface_format, gpu::TextureUsageRenderAttachment, {}});
        surface = *gpu::create_texture_view(device, *tex);
    }
    ~BenchFrame() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

BenchFrame& bench_frame() {
    static BenchFrame f;
    return f;
}

// The draws one recorded frame holds.
uint64_t draws_per_frame(BenchFrame& f) {
    gpu::clear_null_backend_record(f.device);
    gpu::CommandEncoder enc = gpu::create_command_encoder(f.device, "count");
    render_frame(*f.engine, enc, f.surface, 60.0f, false);
    auto cb = gpu::finish(std::move(enc));
    if (!cb || !gpu::queue_submit(f.queue, {*cb})) return 0;
    uint64_t n = 0;
    for (const auto& c : gpu::null_backend_commands(f.device))
        n += std::holds_alternative<gpu::CmdDraw>(c) || std::holds_alternative<gpu::CmdDrawIndexed>(c);
    gpu::clear_null_backend_record(f.device);
    return n;
}

void BM_RecordWorldFrame(benchmark::State& state) {
    BenchFrame& f = bench_frame();
    if (!f.engine) {
        state.SkipWithError("boot failed");
        return;
    }
    const uint64_t draws = draws_per_frame(f);
    for (auto _ : state) {
        gpu::CommandEncoder enc = gpu::create_command_encoder(f.device, "frame");
        render_frame(*f.engine, enc, f.surface, 60.0f, false);
        benchmark::DoNotOptimize(enc);
        // The null device keeps a record of every queue write; it must not grow across the run.
        state.PauseTiming();
        gpu::clear_null_backend_record(f.device);
        state.ResumeTiming();
    }
    state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_RecordWorldFrame)->Unit(benchmark::kMicrosecond);

void BM_BareDrawsBaseline(benchmark::State& state) {
    BenchFrame& f = bench_frame();
    if (!f.engine) {
        state.SkipWithError("boot failed");
        return;
    }
    const uint64_t draws = draws_per_frame(f);
    const RenderTargets& t = f.engine->render_targets;
    for (auto _ : state) {
        gpu::CommandEncoder enc = gpu::create_command_encoder(f.device, "bare");
        gpu::RenderPassDescriptor desc;
        desc.label = "bare";
        desc.color_attachments = {{t.bloom_up_mip0_final, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {}}};
        gpu::RenderPass pass = gpu::begin_render_pass(enc, desc);
        gpu::set_pipeline(pass, f.engine->pipelines.vfx_ui.post_bloom_up);
        gpu::set_bind_group(pass, 0, t.post_bloom_up_bg[0]);
        for (uint64_t i = 0; i < draws; ++i) gpu::draw(pass, 3, 1, 0, 0);
        gpu::end_render_pass(pass);
        benchmark::DoNotOptimize(enc);
    }
    state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_BareDrawsBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo
