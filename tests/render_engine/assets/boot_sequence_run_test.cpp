// The whole boot sequence on small fixture packs: on the null back end (objects by label and size,
// reports, the camera) and on lavapipe with validation on; the settings step, the shadow-map size
// and the realm client's fallback on their own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <string_view>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "asset_test_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "platform/log.h"
#include "render_engine/app/settings/settings_sanitize.h"
#include "render_engine/assets/boot_sequence.h"
#include "render_engine/assets/packs_dir.h"
#include "render_engine/assets/world_terrain/terrain_prepare_pair.h"
#include "render_engine/assets/world_terrain/terrain_test_maps.h"
#include "render_engine/assets/boot_thread.h"
#include "render_engine/assets/low_detail_mode.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/frame_render_support.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "render_engine/engine/world_residency.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "support/settings_host_in.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

using test::NullGpu;
using test::PackFile;
using test::TempDir;
using test::make_null_gpu;
using test::pack_set_of;
using test::settings_host_in;
using test::small_map_file;
using test::write_pack;

std::vector<PackFile> fixture_files() {
    const std::string catalog = ox_json_write_document(OxCharacterCatalog{});
    return {{"characters/catalog.json", std::vector<uint8_t>(catalog.begin(), catalog.end())},
            {"maps/Varneth/Varneth.oxmap", small_map_file("Varneth")}};
}

using test::settings_host_in;

BootSequenceInputs inputs_for(const gpu::Device& device, const gpu::Queue& queue, std::shared_ptr<const PackSet> packs,
                              const std::filesystem::path& dir) {
    BootSequenceInputs in;
    in.device = device;
    in.queue = queue;
    in.adapter_name = "llvmpipe (LLVM 15.0.6, 256 bits)";
    in.packs = std::move(packs);
    in.width = 40;
    in.height = 30;
    in.server_address = "not an address";  // an offline client at once
    in.settings_host = settings_host_in(dir);
    return in;
}

struct BootSequenceRun : ::testing::Test {
    TempDir temp;
    void TearDown() override { low_detail_mode = false; }
};

TEST_F(BootSequenceRun, BuildsEveryBootObjectAtItsSizeAndReportsTheLastSteps) {
    NullGpu gpu = make_null_gpu();
    auto packs = std::make_shared<const PackSet>(pack_set_of(temp / "packs", fixture_files()));
    BootProgress progress;
    BootSequenceInputs in = inputs_for(gpu.device, gpu.queue, packs, temp.path);
    in.render_config.shadow_map_size = 8192;
    in.progress = &progress;
    auto engine = run_boot_sequence(std::move(in));
    ASSERT_TRUE(engine) << error_text(engine.error());
    EngineState& e = **engine;

    const std::map<std::string, uint64_t> buffers{
        {"shadow_global_ub", 3760},       {"refl_global_ub", 3760},          {"main_global_ub", 3760},
        {"wardrobe_global_ub", 3760},     {"model_inst_ibuf", 524288},
        {"vfx_alpha_ibuf", 98304},
        {"vfx_additive_ibuf", 393216},    {"fire_particles_ibuf", 393216},   {"swim_wake_ibuf", 49152},
        {"atmos_sandstorm_ibuf", 122880}, {"atmos_blizzard_ibuf", 122880},   {"atmos_clouds_ibuf", 122880},
        {"atmos_fog_ibuf", 122880},       {"ui_uniform_buf", 16},            {"ui_inst_buf", 1572864},
        {"ui_item_draw_buf", 131072},     {"post_ubuf", 512}};
    const EngineGpuGlobals& g = e.gpu;
    const std::map<std::string, gpu::Buffer> made{
        {"shadow_global_ub", g.shadow_global_ub},       {"refl_global_ub", g.refl_global_ub},
        {"main_global_ub", g.main_global_ub},           {"wardrobe_global_ub", g.wardrobe_global_ub},
        {"model_inst_ibuf", g.model_inst_ibuf},
        {"vfx_alpha_ibuf", g.vfx_alpha_ibuf},           {"vfx_additive_ibuf", g.vfx_additive_ibuf},
        {"fire_particles_ibuf", g.fire_particles_ibuf}, {"swim_wake_ibuf", g.swim_wake_ibuf},
        {"atmos_sandstorm_ibuf", g.atmos_sandstorm_ibuf}, {"atmos_blizzard_ibuf", g.atmos_blizzard_ibuf},
        {"atmos_clouds_ibuf", g.atmos_clouds_ibuf},     {"atmos_fog_ibuf", g.atmos_fog_ibuf},
        {"ui_uniform_buf", g.ui_uniform_buf},           {"ui_inst_buf", g.ui_inst_buf},
        {"ui_item_draw_buf", g.ui_item_draw_buf},       {"post_ubuf", g.post_ubuf}};
    std::multiset<std::string> logged;
    for (const auto& line : gpu::null_backend_log(gpu.device)) logged.insert(line);
    for (const auto& [label, size] : buffers) {
        SCOPED_TRACE(label);
        EXPECT_EQ(logged.count("create_buffer " + label), 1u);
        EXPECT_EQ(gpu::buffer_size(gpu.device, made.at(label)), size);
    }
    for (const char* bg : {"shadow_global_bg", "refl_global_bg", "main_global_bg", "wardrobe_global_bg",
                           "model_draw_ping0_bg", "model_draw_ping1_bg", "vfx_tex_bg", "ui_item_draw_bg",
                           "wardrobe_post_bg"})
        EXPECT_EQ(logged.count(std::string("create_bind_group ") + bg), 1u) << bg;
    // Both palettes are 4,096 x 144 RGBA32F texels (147,456 bones) and start with 192 identity
    // bones: 768 texels of their first row.
    for (const char* palette : {"skin_palette_0", "skin_palette_1"}) {
        SCOPED_TRACE(palette);
        EXPECT_EQ(logged.count(std::string("create_texture ") + palette), 1u);
        EXPECT_EQ(logged.count(std::string("write_texture ") + palette + " mip 0 768x1x1 bytes_per_row 12288 rows_per_image 1"), 1u);
    }
    // The draw slots: 4,096 x 64 texels (16,384 slots of 16).
    EXPECT_EQ(logged.count("create_texture model_draw_slots"), 1u);
    for (auto [texture, rows] : {std::pair{g.skin_palette_tex[0], 144u}, {g.skin_palette_tex[1], 144u},
                                 {g.model_draw_slots_tex, 64u}}) {
        const gpu::TextureDescriptor d = gpu::texture_descriptor(gpu.device, texture);
        EXPECT_EQ(d.size.width, 4096u);
        EXPECT_EQ(d.size.height, rows);
        EXPECT_EQ(d.format, gpu::TextureFormat::Rgba32Float);
    }
    for (const char* s : {"sampler_aniso", "sampler_linear_clamp", "sampler_shadow_pcf"})
        EXPECT_EQ(logged.count(std::string("create_sampler ") + s), 1u) << s;

    // 8,192 is capped at 4,096, and lavapipe is a low-end adapter: 2,048.
    const auto shadow = gpu::texture_descriptor(gpu.device, g.sun_shadow_map_tex);
    EXPECT_EQ(shadow.label, "sun_shadow_map");
    EXPECT_EQ(shadow.size.width, 2048u);
    EXPECT_EQ(shadow.size.height, 2048u);
    EXPECT_EQ(gpu::texture_descriptor(gpu.device, g.wardrobe_studio_hdr_tex).size.width, 1024u);

    // 40 x 30 makes 64 x 64 targets; the camera keeps 40 / 30.
    EXPECT_EQ(e.render_targets.output_width, 64u);
    EXPECT_EQ(e.render_targets.output_height, 64u);
    EXPECT_FLOAT_EQ(e.world.camera.aspect, 40.0f / 30.0f);

    EXPECT_EQ(progress.progress_permille.load(), 1000u);
    EXPECT_EQ(progress.stage.load(), 3);
    EXPECT_EQ(boot_status_text(progress).second, "Entering VardoZo...");
    EXPECT_TRUE(low_detail_mode.load());  // the low-end adapter
    EXPECT_EQ(e.world.net.online, 0);
    EXPECT_TRUE(e.world_ready);
    EXPECT_EQ(e.frame_lists.additive_particles.capacity(), 8192u);
}

TEST_F(BootSequenceRun, ReportsConnectingThenTargetsThenEntering) {
    NullGpu gpu = make_null_gpu();
    auto packs = std::make_shared<const PackSet>(pack_set_of(temp / "packs", fixture_files()));
    BootProgress progress;
    // Record the texts of stage 3 as the sequence writes them.
    BootSequenceInputs in = inputs_for(gpu.device, gpu.queue, packs, temp.path);
    in.progress = &progress;
    std::vector<std::pair<uint32_t, std::string>> seen;
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        uint32_t version = progress.status_version.load();
        while (!done.load()) {
            const uint32_t now = progress.status_version.load();
            if (now != version) {
                version = now;
                seen.push_back({progress.progress_permille.load(), boot_status_text(progress).second});
            }
            std::this_thread::yield();
        }
    });
    auto engine = run_boot_sequence(std::move(in));
    done = true;
    watcher.join();
    ASSERT_TRUE(engine) << error_text(engine.error());
    // The last report can land after the watcher's last look.
    seen.push_back({progress.progress_permille.load(), boot_status_text(progress).second});
    std::vector<std::pair<uint32_t, std::string>> last;
    for (const auto& s : seen)
        if (s.first >= 980) last.push_back(s);
    EXPECT_THAT(last, ::testing::IsSupersetOf({std::make_pair(1000u, std::string("Entering VardoZo..."))}));
    for (const auto& s : last) {
        if (s.second == "Connecting to VardoZo realm...") {
            EXPECT_EQ(s.first, 980u);
        }
        if (s.second == "Initializing 3D render targets & minimap...") {
            EXPECT_EQ(s.first, 990u);
        }
    }
}

TEST(BootRealmText, ConnectingIsSaidOnlyWhenARealmIsConfigured) {
    struct Case {
        const char* address;
        bool configured;
    };
    const Case cases[] = {
        {"", false},
        {"127.0.0.1:0", false},   // the staged offline run's address
        {"[::1]:0", false},
        {"127.0.0.1:55901", true},
        {"[::1]:55901", true},
        {"realm.example:55901", true},  // a name counts until its lookup fails
    };
    for (const Case& c : cases) EXPECT_EQ(realm_configured(c.address), c.configured) << c.address;
}

TEST_F(BootSequenceRun, OfflineTheLoadingScreenNamesTheOfflineDataNotARealm) {
    NullGpu gpu = make_null_gpu();
    auto packs = std::make_shared<const PackSet>(pack_set_of(temp / "packs", fixture_files()));
    BootProgress progress;
    BootSequenceInputs in = inputs_for(gpu.device, gpu.queue, packs, temp.path);
    in.server_address = "127.0.0.1:0";
    in.progress = &progress;
    std::vector<std::string> seen;
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        uint32_t version = progress.status_version.load();
        while (!done.load()) {
            const uint32_t now = progress.status_version.load();
            if (now != version) {
                version = now;
                seen.push_back(boot_status_text(progress).second);
            }
            std::this_thread::yield();
        }
    });
    auto engine = run_boot_sequence(std::move(in));
    done = true;
    watcher.join();
    ASSERT_TRUE(engine) << error_text(engine.error());
    for (const auto& text : seen) EXPECT_EQ(text.find("Connecting"), std::string::npos) << text;
    EXPECT_EQ((*engine)->world.net.online, 0) << "the address is an offline one";
}

TEST_F(BootSequenceRun, ABrokenCatalogFailsTheBootWithItsName) {
    NullGpu gpu = make_null_gpu();
    const std::string bad = "{\"offhands\": [}";
    auto packs = std::make_shared<const PackSet>(
        pack_set_of(temp / "packs", {{"characters/catalog.json", std::vector<uint8_t>(bad.begin(), bad.end())}}));
    auto engine = run_boot_sequence(inputs_for(gpu.device, gpu.queue, packs, temp.path));
    ASSERT_FALSE(engine);
    EXPECT_THAT(error_text(engine.error()), ::testing::StartsWith("Failed to parse characters/catalog.json"));
}

// The headless tools call the sequence inline, with no progress, and it opens its own packs.
// The window closed before the sequence began: it ends at once, and nothing it made outlives the
// error (the pipeline build's own stop is checked with the pipeline sets).
TEST_F(BootSequenceRun, AStopRequestEndsTheSequenceWithNothingLeftOnTheDevice) {
    NullGpu gpu = make_null_gpu();
    auto packs = std::make_shared<const PackSet>(pack_set_of(temp / "packs", fixture_files()));
    BootProgress progress;
    request_boot_shutdown(progress);
    BootSequenceInputs in = inputs_for(gpu.device, gpu.queue, packs, temp.path);
    in.progress = &progress;
    auto engine = run_boot_sequence(std::move(in));
    ASSERT_FALSE(engine);
    EXPECT_EQ(error_text(engine.error()), "The boot was stopped");
    EXPECT_LT(progress.progress_permille.load(), 145u);
    EXPECT_EQ(gpu::live_object_count(gpu.device), 0u);
}

TEST_F(BootSequenceRun, RunsInlineForAToolWithoutProgress) {
    NullGpu gpu = make_null_gpu();
    // The tool opens the packs beside the program.
    write_pack(temp / "bin" / "packs" / "01_shaders_ui.zpak", fixture_files());
    set_program_dir_override(temp / "bin");
    BootSequenceInputs in = inputs_for(gpu.device, gpu.queue, nullptr, temp.path);
    in.tool_run = true;
    in.render_config.shadow_map_size = 8192;
    low_detail_mode = true;
    auto engine = run_boot_sequence(std::move(in));
    set_program_dir_override(std::nullopt);
    ASSERT_TRUE(engine) << error_text(engine.error());
    EXPECT_FALSE(low_detail_mode.load());
    // No low-end cap in a tool run.
    EXPECT_EQ(gpu::texture_descriptor(gpu.device, (*engine)->gpu.sun_shadow_map_tex).size.width, 4096u);
    EXPECT_TRUE((*engine)->assets.packs);
}

// The client's boot leaves the world's sets to a thread of its own. `HeldWorldBuild` holds that
// build at its start until opened or cancelled, so a test sees the boot end before the sets do.
struct HeldWorldBuild {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    WorldPipelineGate gate() {
        return [this](const PipelineStopFlag& cancel) {
            std::unique_lock lock(mutex);
            while (!open && cancel.load() == 0) opened.wait_for(lock, std::chrono::milliseconds(5));
        };
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

// The post-chain and ground variants the device was asked for so far, by label.
std::vector<std::string> variants_made(const gpu::Device& device) {
    std::vector<std::string> made;
    for (const auto& line : gpu::null_backend_log(device))
        if (line.starts_with("create_render_pipeline ") && line.find("_fx") != std::string::npos)
            made.push_back(line.substr(23));
    return made;
}

size_t built_count(std::span<gpu::RenderPipeline* const> members) {
    return static_cast<size_t>(std::ranges::count_if(members, [](gpu::RenderPipeline* p) { return bool(*p); }));
}

// Log lines from every thread, kept until the end of the test.
struct CapturedLog {
    std::mutex mutex;
    std::vector<std::string> lines;
    CapturedLog() {
        set_log_sink([this](std::string_view line) {
            std::lock_guard lock(mutex);
            lines.emplace_back(line);
        });
    }
    ~CapturedLog() { set_log_sink({}); }
    size_t count(std::string_view prefix) {
        std::lock_guard lock(mutex);
        return static_cast<size_t>(std::ranges::count_if(lines, [&](const std::string& l) { return l.starts_with(prefix); }));
    }
};

TEST_F(BootSequenceRun, TheAccountScreensComeUpBeforeTheWorldsSetsAndAWorldFrameWaitsForThem) {
    CapturedLog log;
    HeldWorldBuild held;
    NullGpu gpu = make_null_gpu();
    auto packs = std::make_shared<const PackSet>(pack_set_of(temp / "packs", fixture_files()));
    BootProgress progress;
    BootSequenceInputs in = inputs_for(gpu.device, gpu.queue, packs, temp.path);
    in.progress = &progress;
    in.world_pipelines_in_background = true;
    in.world_pipelines_gate = held.gate();
    auto engine = run_boot_sequence(std::move(in));
    ASSERT_TRUE(engine) << error_text(engine.error());
    EngineState& e = **engine;

    // The boot ended with the world's sets still held: only what the account screens draw with, the
    // UI pipeline, is there.
    EXPECT_EQ(progress.progress_permille.load(), 1000u);
    EXPECT_TRUE(world_pipelines_pending(e.pipelines));
    EXPECT_FALSE(world_pipelines_built(e.pipelines));
    EXPECT_TRUE(e.pipelines.vfx_ui.shader_ui);
    EXPECT_EQ(built_count(vfx_ui_pipeline_members(e.pipelines.vfx_ui)), 1u);
    EXPECT_EQ(built_count(world_pipeline_members(e.pipelines.world)), 0u);
    EXPECT_EQ(built_count(skill_pipeline_members(e.pipelines.skill)), 0u);
    EXPECT_EQ(built_count(atmosphere_pipeline_members(e.pipelines.atmosphere)), 0u);
    EXPECT_EQ(log.count("[PipelineCache]"), 0u);  // logged when the build ends
    // Nor the post and ground variants, which only world frames draw with: they follow the sets.
    EXPECT_THAT(variants_made(gpu.device), ::testing::IsEmpty());
    EXPECT_FALSE(e.pipelines.post_variants.tsr_resolve);
    EXPECT_EQ(e.pipelines.terrain_variants.sample_count, 0u);

    // A world frame waits for the held build, then draws with every set.
    e.world_ready = true;
    e.ui.auth.on_account_screens = false;
    e.world.local_player.map_id = static_cast<int32_t>(e.loaded_map_id);
    e.frame_setup.ui_services = {};
    auto tex = gpu::create_texture(gpu.device, gpu::test::texture_2d("surface", 64, 64, e.surface_format,
                                                                      gpu::TextureUsageRenderAttachment));
    ASSERT_TRUE(tex);
    auto view = gpu::create_texture_view(gpu.device, *tex);
    ASSERT_TRUE(view);
    constexpr auto kHold = std::chrono::milliseconds(200);
    std::jthread opener([&] {
        std::this_thread::sleep_for(kHold);
        held.release();
    });
    const auto start = std::chrono::steady_clock::now();
    gpu::CommandEncoder enc = gpu::create_command_encoder(gpu.device, "frame");
    render_frame(e, enc, *view, 60.0f, false);
    EXPECT_GE(std::chrono::steady_clock::now() - start, kHold - std::chrono::milliseconds(20));
    auto cb = gpu::finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(gpu::queue_submit(gpu.queue, {*cb}));
    // The frame took the sets, of what the settings and the map can draw; the variants build on
    // behind it and come with the join.
    EXPECT_TRUE(world_sets_ready(e.pipelines));
    EXPECT_TRUE(e.pipelines.needs == drawable_pipeline_needs(e));
    const PipelinesLeftOut out = pipelines_left_out(e.pipelines.needs);
    const size_t left_out = static_cast<size_t>(std::popcount(out.world) + std::popcount(out.vfx_ui) +
                                                std::popcount(out.skill) + std::popcount(out.atmosphere));
    EXPECT_GT(left_out, 0u) << "the test's settings leave something out";
    EXPECT_EQ(built_count(engine_pipeline_members(e.pipelines)), kEnginePipelineCount - left_out);
    ASSERT_TRUE(join_world_pipelines(e.pipelines));
    EXPECT_FALSE(world_pipelines_pending(e.pipelines));
    EXPECT_EQ(log.count("[Render] World pipelines built in the background in "), 1u);
    EXPECT_EQ(log.count("[PipelineCache]"), 1u);
    // The frame drew with the variants the build made after its sets, each made once.
    EXPECT_TRUE(post_variants_match(e.pipelines.post_variants, e.render_config, e.surface_format));
    EXPECT_TRUE(e.pipelines.post_variants.tsr_resolve);
    EXPECT_TRUE(e.pipelines.terrain_variants.main_terrain_opaque);
    EXPECT_EQ(e.pipelines.terrain_variants.sample_count, e.render_config.msaa_samples);
    const std::vector<std::string> made = variants_made(gpu.device);
    EXPECT_EQ(std::set<std::string>(made.begin(), made.end()).size(), made.size());
    EXPECT_TRUE(std::ranges::any_of(made, [](const std::string& l) { return l.starts_with("post_final_mastering_fx"); }));
    EXPECT_TRUE(std::ranges::any_of(made, [](const std::string& l) { return l.find("terrain") != std::string::npos; }))
        << ::testing::PrintToString(made);

    gpu::release(gpu.device, *view);
    gpu::release(gpu.device, *tex);
}

TEST_F(BootSequenceRun, ABackgroundBuildsFaultComesBackAtTheJoinAndATeardownCancelsAHeldBuild) {
    CapturedLog log;
    NullGpu gpu = make_null_gpu();
    auto packs = std::make_shared<const PackSet>(pack_set_of(temp / "packs", fixture_files()));
    // A boot whose sets are all built before it returns leaves nothing on the device once torn
    // down; a background build, finished, failed or cancelled, must leave no more.
    const size_t before = gpu::live_object_count(gpu.device);
    ASSERT_TRUE(run_boot_sequence(inputs_for(gpu.device, gpu.queue, packs, temp.path)));
    const size_t residue = gpu::live_object_count(gpu.device) - before;
    EXPECT_EQ(residue, 0u);
    const auto left_by = [&gpu](size_t at_start) { return gpu::live_object_count(gpu.device) - at_start; };
    {
        const size_t start = gpu::live_object_count(gpu.device);
        // A pipeline the device refused, on the build's thread: its message reaches the join.
        BootSequenceInputs in = inputs_for(gpu.device, gpu.queue, packs, temp.path);
        in.world_pipelines_in_background = true;
        in.world_pipelines_gate = [](const PipelineStopFlag&) { raise_internal_fault("render pipeline pso_x refused"); };
        auto engine = run_boot_sequence(std::move(in));
        ASSERT_TRUE(engine) << error_text(engine.error());
        const Status joined = join_world_pipelines((*engine)->pipelines);
        ASSERT_FALSE(joined);
        EXPECT_EQ(error_text(joined.error()), "render pipeline pso_x refused");
        EXPECT_FALSE(world_pipelines_pending((*engine)->pipelines));
        EXPECT_EQ(built_count(world_pipeline_members((*engine)->pipelines.world)), 0u);
        engine->reset();
        EXPECT_EQ(left_by(start), residue);
    }
    {
        const size_t start = gpu::live_object_count(gpu.device);
        // The window closes at the login screen with the build still held: the teardown cancels it
        // and leaves no more on the device than a finished boot.
        HeldWorldBuild held;
        BootSequenceInputs in = inputs_for(gpu.device, gpu.queue, packs, temp.path);
        in.world_pipelines_in_background = true;
        in.world_pipelines_gate = held.gate();
        auto engine = run_boot_sequence(std::move(in));
        ASSERT_TRUE(engine) << error_text(engine.error());
        ASSERT_TRUE(world_pipelines_pending((*engine)->pipelines));
        const size_t variants_before = variants_made(gpu.device).size();
        const auto torn = std::chrono::steady_clock::now();
        engine->reset();
        EXPECT_LT(std::chrono::steady_clock::now() - torn, std::chrono::seconds(1));
        EXPECT_EQ(left_by(start), residue);
        // The variants it was handed are never started, and the stop is no failure.
        EXPECT_EQ(variants_made(gpu.device).size(), variants_before);
        EXPECT_EQ(log.count("[Render] World pipeline build failed"), 0u);
    }
}

// A settings change on the account screens builds its variants on the drawing thread while the
// world's sets are still building; the build's own, made for the boot's settings, must then not
// replace them at the join, nor leak.
TEST_F(BootSequenceRun, VariantsASettingsChangeBuiltDuringTheBackgroundBuildOutliveTheJoin) {
    NullGpu gpu = make_null_gpu();
    auto packs = std::make_shared<const PackSet>(pack_set_of(temp / "packs", fixture_files()));
    const size_t before = gpu::live_object_count(gpu.device);
    ASSERT_TRUE(run_boot_sequence(inputs_for(gpu.device, gpu.queue, packs, temp.path)));
    const size_t residue = gpu::live_object_count(gpu.device) - before;
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "settings changed during the build" : "no change");
        const size_t start = gpu::live_object_count(gpu.device);
        HeldWorldBuild held;
        BootSequenceInputs in = inputs_for(gpu.device, gpu.queue, packs, temp.path);
        in.world_pipelines_in_background = true;
        in.world_pipelines_gate = held.gate();
        auto engine = run_boot_sequence(std::move(in));
        ASSERT_TRUE(engine) << error_text(engine.error());
        EngineState& e = **engine;
        const uint32_t boot_effects = post_variant_effects(e.render_config);
        if (change) {
            // What the settings step does with a post effect switched.
            e.render_config.film_grain = !e.render_config.film_grain;
            refresh_post_variants(e);
            ASSERT_NE(post_variant_effects(e.render_config), boot_effects);
            ASSERT_TRUE(e.pipelines.post_variants.tsr_resolve);
        }
        held.release();
        ASSERT_TRUE(join_world_pipelines(e.pipelines));
        EXPECT_TRUE(post_variants_match(e.pipelines.post_variants, e.render_config, e.surface_format));
        EXPECT_TRUE(e.pipelines.terrain_variants.main_terrain_opaque);
        engine->reset();
        EXPECT_EQ(gpu::live_object_count(gpu.device) - start, residue);
    }
}

// How many times the device was asked for a texture so far.
size_t texture_creations(const gpu::Device& device, std::string_view label) {
    size_t n = 0;
    for (const auto& line : gpu::null_backend_log(device)) n += line == fmt::format("create_texture {}", label);
    return n;
}

size_t skill_array_creations(const gpu::Device& device) {
    return texture_creations(device, "elf_buffs_bespoke_tex_array");
}

// What only the world draws with, beside the skill array: the wardrobe and shop previews' studio.
constexpr std::string_view kWorldOnlyTargets[] = {"wardrobe_studio_hdr_tex", "wardrobe_studio_depth_tex"};

void expect_world_only_target_creations(const gpu::Device& device, size_t n) {
    for (const std::string_view label : kWorldOnlyTargets) EXPECT_EQ(texture_creations(device, label), n) << label;
}

TEST_F(BootSequenceRun, TheClientsSkillTexturesComeWithTheWorldAndGoWithIt) {
    // A tool's boot makes them at once; the client's leaves them to the world's entry.
    for (const bool at_entry : {false, true}) {
        SCOPED_TRACE(at_entry ? "the client" : "a tool");
        NullGpu gpu = make_null_gpu();
        auto packs = std::make_shared<const PackSet>(pack_set_of(temp / "packs", fixture_files()));
        BootSequenceInputs in = inputs_for(gpu.device, gpu.queue, packs, temp.path);
        in.world_resources_at_entry = at_entry;
        auto engine = run_boot_sequence(std::move(in));
        ASSERT_TRUE(engine) << error_text(engine.error());
        EngineState& e = **engine;
        EXPECT_EQ(skill_array_creations(gpu.device), at_entry ? 0u : 1u);
        expect_world_only_target_creations(gpu.device, at_entry ? 0u : 1u);
        if (!at_entry) {
            EXPECT_TRUE(e.gpu.wardrobe_post_bg);
            continue;
        }
        e.ui.auth.on_account_screens = true;
        ASSERT_TRUE(follow_world_residency(e, packs.get()));
        EXPECT_EQ(skill_array_creations(gpu.device), 0u) << "the account screens hold no world textures";
        expect_world_only_target_creations(gpu.device, 0u);
        EXPECT_FALSE(e.gpu.wardrobe_post_bg);
        const size_t on_account_screens = gpu::live_object_count(gpu.device);
        // Entered, left and entered again: made each time the world comes up, and only then; the
        // painted layers once the world draws a skill effect, the placeholder before.
        for (int entry = 1; entry <= 2; ++entry) {
            SCOPED_TRACE(entry);
            e.ui.auth.on_account_screens = false;
            ASSERT_TRUE(follow_world_residency(e, packs.get()));
            ASSERT_TRUE(follow_world_residency(e, packs.get()));
            EXPECT_EQ(texture_creations(gpu.device, "elf_buffs_placeholder_tex_array"), static_cast<size_t>(entry));
            EXPECT_EQ(skill_array_creations(gpu.device), static_cast<size_t>(entry - 1));
            expect_world_only_target_creations(gpu.device, static_cast<size_t>(entry));
            EXPECT_TRUE(e.vfx_batch.skill_textures.bind_group);
            e.vfx_batch.skill_layers_read = kAllSkillLayers;  // a frame's upload had triangles shaded from them
            for (int poll = 0; poll < 4000 && skill_array_creations(gpu.device) < static_cast<size_t>(entry); ++poll) {
                ASSERT_TRUE(follow_world_residency(e, packs.get()));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_EQ(skill_array_creations(gpu.device), static_cast<size_t>(entry));
            EXPECT_FALSE(e.vfx_batch.skill_placeholder);
            EXPECT_TRUE(e.gpu.wardrobe_studio_hdr && e.gpu.wardrobe_studio_depth && e.gpu.wardrobe_post_bg);
            e.ui.auth.on_account_screens = true;
            ASSERT_TRUE(follow_world_residency(e, packs.get()));
            EXPECT_FALSE(e.vfx_batch.skill_textures.texture);
            EXPECT_FALSE(e.gpu.wardrobe_studio_hdr_tex || e.gpu.wardrobe_studio_depth_tex || e.gpu.wardrobe_post_bg);
            EXPECT_EQ(gpu::live_object_count(gpu.device), on_account_screens);
        }
    }
}

struct BootSequenceLavapipe : gpu::test::VulkanFixture {
    TempDir temp;
    void TearDown() override {
        low_detail_mode = false;
        VulkanFixture::TearDown();
    }
};

TEST_F(BootSequenceLavapipe, AWholeBootLeavesNoValidationMessage) {
    auto packs = std::make_shared<const PackSet>(pack_set_of(temp / "packs", fixture_files()));
    BootProgress progress;
    BootSequenceInputs in = inputs_for(device, queue, packs, temp.path);
    in.progress = &progress;
    in.width = 320;
    in.height = 180;
    {
        auto engine = run_boot_sequence(std::move(in));
        ASSERT_TRUE(engine) << error_text(engine.error());
        gpu::device_wait_idle(device);
    }  // the engine state releases everything it made
}

TEST(BootShadowMap, CappedAtFourThousandAndLowerOnLowEndAdapters) {
    struct Case {
        uint32_t configured;
        bool tool_run, low_end;
        uint32_t size;
    };
    const Case cases[] = {{8192, false, false, 4096}, {8192, false, true, 2048}, {8192, true, true, 4096},
                          {1024, false, true, 1024},  {2048, false, false, 2048}};
    for (const auto& c : cases) {
        RenderConfig config;
        config.shadow_map_size = c.configured;
        EXPECT_EQ(boot_shadow_map_size(config, c.tool_run, c.low_end), c.size)
            << c.configured << " tool " << c.tool_run << " low-end " << c.low_end;
    }
}

// A connection thread that ended by an internal fault left no client: the boot connects itself.
TEST(BootRealmClient, AFaultingConnectionThreadStillGivesAClient) {
    Result<RealmConnect> connect = RealmConnect{};
    connect->client = std::make_shared<std::optional<NetClient>>();
    auto thread = spawn_named_thread("zo-net-connect", 0, [] {});
    ASSERT_TRUE(thread);
    connect->thread = std::move(*thread);
    NetClient client = collect_realm_client(connect, "not an address");
    EXPECT_EQ(client.online, 0);
    Result<RealmConnect> none = make_error("no thread");
    NetClient inline_client = collect_realm_client(none, "not an address");
    EXPECT_EQ(inline_client.online, 0);
}

struct BootSettings : ::testing::Test {
    TempDir temp;
    ManualClock time;
    EngineState engine;
    void SetUp() override {
        time.local.hour = 23;
        engine.clock = manual_clock(time);
        engine.world.day_phase = kDayPhaseNight;
    }
};

TEST_F(BootSettings, AnUnreadableFileDerivesTheSettingsFromTheRenderConfiguration) {
    engine.render_config.fps_cap = 144;
    engine.render_config.contrast = 0.7f;
    engine.world.day_phase = kDayPhaseDusk;
    apply_boot_settings(engine, std::nullopt, temp.path);
    EXPECT_NE(engine.ui.settings_block.status_text, kSettingsLoadedStatus);
    EXPECT_EQ(engine.ui.settings_block.settings.fps_limit_idx, 3);
    EXPECT_EQ(engine.ui.settings_block.settings.contrast_pct, 80);
    EXPECT_EQ(engine.world.day_phase, kDayPhaseDusk);  // the clock phase of the world's creation stays
}

TEST_F(BootSettings, TheLoadedFileSetsTimeOfDayTrackerAndLogin) {
    struct Case {
        uint8_t override_value;
        uint8_t phase, lock;
    };
    // 23:00 local time is night.
    for (const Case& c : {Case{3, 2, 2}, Case{1, 0, 0}, Case{4, 3, 3}, Case{0, 3, 255}, Case{9, 3, 255}}) {
        ClientSettingsConfig s;
        s.time_of_day_override = c.override_value;
        apply_boot_settings(engine, s, temp.path);
        EXPECT_EQ(engine.world.day_phase, c.phase) << int(c.override_value);
        EXPECT_EQ(engine.world.day_phase_override, c.lock) << int(c.override_value);
        EXPECT_EQ(engine.ui.settings_block.status_text, kSettingsLoadedStatus);
    }
    for (auto [cards, shown] : {std::pair<uint64_t, uint64_t>{0, 1}, {40, 14}, {5, 5}}) {
        ClientSettingsConfig s;
        s.quest_tracker_visible_cards = cards;
        apply_boot_settings(engine, s, temp.path);
        EXPECT_EQ(engine.ui.quest_tracker.visible_cards, shown) << cards;
    }
    ClientSettingsConfig s;
    s.tracked_quest_ids = std::vector<uint32_t>{7, 9};
    s.invasion_pre_alert = false;
    s.remember_login = true;
    settings_remember_credentials(s, "  hero ", "secret pass", temp.path);
    apply_boot_settings(engine, s, temp.path);
    EXPECT_EQ(engine.ui.tracked_quest_ids, (std::vector<uint32_t>{7, 9}));
    EXPECT_TRUE(engine.ui.tracked_quests_set);
    EXPECT_EQ(engine.ui.invasion_option_mirrors, (std::array<bool, 4>{true, true, false, true}));
    EXPECT_EQ(engine.ui.auth.login, "hero");
    EXPECT_EQ(engine.ui.auth.password, "secret pass");
}

TEST_F(BootSettings, TheRestoredTrackerIsTheOneTheQuestActionsChange) {
    ClientSettingsConfig s;
    s.tracked_quest_ids = std::vector<uint32_t>{7, 9};
    s.quest_tracker_collapsed = true;
    s.quest_tracker_visible_cards = 5;
    apply_boot_settings(engine, s, temp.path);
    EXPECT_TRUE(engine.ui.quest_tracker_hidden);
    EXPECT_EQ(engine.ui.quest_tracker.visible_cards, 5u);
    UiState& ui = engine.ui;
    const auto act = [&](UiActionKind kind, UiActionArgs args) {
        dispatch_ui_action(ui, make_ui_action(kind, std::move(args)), 0.0f, 0.0f, engine.world);
    };
    // Tracking one more quest adds to the saved list and opens the tracker.
    act(UiActionKind::QuestTrack, UiArgI32{11});
    EXPECT_EQ(ui.tracked_quest_ids, (std::vector<uint32_t>{7, 9, 11}));
    EXPECT_EQ(ui.settings_block.settings.tracked_quest_ids, (std::vector<uint32_t>{7, 9, 11}));
    EXPECT_FALSE(ui.quest_tracker_hidden);
    EXPECT_FALSE(ui.settings_block.settings.quest_tracker_collapsed);
    // Untracking a restored one removes it from the same list.
    act(UiActionKind::QuestTrack, UiArgI32{7});
    EXPECT_EQ(ui.settings_block.settings.tracked_quest_ids, (std::vector<uint32_t>{9, 11}));
    act(UiActionKind::QuestTrackerToggleCollapsed, {});
    EXPECT_TRUE(ui.quest_tracker_hidden);
    EXPECT_TRUE(ui.settings_block.settings.quest_tracker_collapsed);
    act(UiActionKind::QuestTrackerToggleMapOnly, {});
    EXPECT_TRUE(ui.quest_tracker_this_map_only);
    EXPECT_TRUE(ui.settings_block.settings.quest_tracker_this_map_only);
}

// The boot prepares the starting map from the packs as a map change would.
TEST(TerrainPrepareBoot, TheBootPreparesTheStartingMapFromThePacks) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    const std::vector<uint8_t> file = test::map_bytes(test::terrain_fixture_map("Varneth", 40, 70));
    const test::PreparedPair expect = test::prepared_pair(file);
    ASSERT_GT(expect.prepared.terrain_vertices.size(), expect.read.terrain_vertices.size()) << "a fixture with work";

    auto engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180, file);
    ASSERT_TRUE(engine);
    const OxMap& booted = engine->assets.terrain.map;
    EXPECT_EQ(ox_map_geometry_bytes(booted), ox_map_geometry_bytes(expect.prepared));
    EXPECT_EQ(booted.heights, expect.prepared.heights);
    EXPECT_EQ(booted.grass_batches[0].instances.size(), expect.prepared.grass_batches[0].instances.size());
    release_loaded_assets(gpu.device, engine->assets);
}

}  // namespace
}  // namespace zo
