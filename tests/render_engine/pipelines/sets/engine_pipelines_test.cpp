#include "render_engine/pipelines/engine_pipelines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "descriptor_text.h"
#include "pipeline_test_support.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/thread.h"
#include "render_engine/app/client_app/apply_settings.h"
#include "render_engine/assets/boot_progress.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/geometry_passes.h"
#include "render_engine/engine/render_targets.h"
#include "render_engine/engine/scene/world/atmosphere_and_fauna.h"
#include "render_engine/pipelines/pso_cache.h"
#include "render_engine/pipelines/shadowless_variants.h"
#include "support/golden_image.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;

// ---- progress --------------------------------------------------------------------------------

TEST(ShaderModuleProgress, EachFinishedModuleMovesTheBarFrom35To135) {
    test::NullGpu gpu;
    BootProgress boot;
    ShaderCompileContext ctx;
    ctx.device = gpu.device;
    ctx.progress = &boot;
    struct Case { uint64_t finished_before; uint32_t value; const char* text; };
    const Case cases[] = {{0, 40, "Preparing GPU shaders (1/18)..."},
                          {8, 85, "Preparing GPU shaders (9/18)..."},
                          {17, 135, "Preparing GPU shaders (18/18)..."}};
    for (const auto& c : cases) {
        ctx.completed = c.finished_before;
        ShaderModuleSlot slot;
        compile_shader_module_job({&slot, &ctx, kShHudUi});
        EXPECT_EQ(boot.progress_permille.load(), c.value);
        EXPECT_EQ(boot_status_text(boot).second, c.text);
        ASSERT_TRUE(slot.module);
        EXPECT_EQ(slot.module->label, "sh_hud_ui");
        release_engine_shader_module(gpu.device, *slot.module);
    }
}

TEST(ShaderModuleProgress, AnEmptySlotFaultsWithTheModuleLabel) {
    std::array<ShaderModuleSlot, kShaderModuleCount> slots;
    try {
        take_shader_module(slots, kShHudUi, "sh_hud_ui");
        FAIL();
    } catch (const InternalFault& f) {
        EXPECT_STREQ(f.what(), "sh_hud_ui");
    }
}

TEST(PipelineProgress, SixtyFiveReportsOverATotalOf63) {
    for (bool warm : {false, true}) {
        SCOPED_TRACE(warm ? "warm" : "cold");
        BootProgress boot;
        boot.progress_permille = 145;
        PipelineProgress p;
        p.boot = &boot;
        p.warm = warm;
        std::vector<uint32_t> values;
        std::vector<std::string> texts;
        for (int i = 0; i < 65; ++i) {
            report_pipeline_progress(p);
            values.push_back(boot.progress_permille.load());
            texts.push_back(boot_status_text(boot).second);
        }
        EXPECT_EQ(values[0], 151u);
        EXPECT_EQ(values[1], 157u);
        EXPECT_EQ(values[61], 518u);
        EXPECT_EQ(values[62], 525u);
        EXPECT_EQ(values[63], 525u);
        EXPECT_EQ(values[64], 525u);
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        const char* first = warm ? "Loading cached GPU pipelines (1/63)..."
                                 : "Building GPU pipeline cache (1/63) \xE2\x80\x94 first launch only...";
        const char* last = warm ? "Loading cached GPU pipelines (63/63)..."
                                : "Building GPU pipeline cache (63/63) \xE2\x80\x94 first launch only...";
        EXPECT_EQ(texts[0], first);
        EXPECT_EQ(texts[62], last);
        EXPECT_EQ(texts[64], last);
        EXPECT_EQ(p.completed.load(), 65u);
    }
}

// A device whose cache keeps nothing builds at every start: the text promises no faster next one.
TEST(PipelineProgress, ADeviceThatKeepsNothingIsNotToldFirstLaunchOnly) {
    BootProgress boot;
    PipelineProgress p;
    p.boot = &boot;
    p.keeps_nothing = true;
    report_pipeline_progress(p);
    EXPECT_EQ(boot_status_text(boot).second, "Building GPU pipelines (1/63)...");
    p.warm = true;  // a warm cache wins
    report_pipeline_progress(p);
    EXPECT_EQ(boot_status_text(boot).second, "Loading cached GPU pipelines (2/63)...");
}

TEST(PipelineProgress, WithoutABootProgressOnlyTheCounterMoves) {
    PipelineProgress p;
    for (int i = 0; i < 3; ++i) report_pipeline_progress(p);
    EXPECT_EQ(p.completed.load(), 3u);
}

// ---- the boot build on the null device -------------------------------------------------------

struct NullBuild : ::testing::Test {
    test::TempDir tmp;
    test::NullGpu gpu;

    // An engine holding the boot's block at one sample, on a CPU adapter with shadows off.
    std::unique_ptr<EngineState> cpu_engine_without_shadows() {
        auto engine = std::make_unique<EngineState>();
        engine->pipelines =
            build_boot_pipelines_in(gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 1, nullptr, tmp.path);
        engine->surface_format = gpu::TextureFormat::Bgra8UnormSrgb;
        RenderConfig& c = engine->render_config;
        c.msaa_samples = 1;
        c.cpu_adapter = true;
        c.shadow_quality = 0;
        return engine;
    }
};

TEST_F(NullBuild, BootBuildEndsAt525WithAllSixtyFivePipelines) {
    BootProgress boot;
    EnginePipelines block = build_boot_pipelines_in(gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 4, &boot, tmp.path);
    EXPECT_EQ(boot.progress_permille.load(), 525u);
    EXPECT_EQ(boot.stage.load(), 0);
    EXPECT_EQ(boot_status_text(boot).second, "Building GPU pipeline cache (63/63) \xE2\x80\x94 first launch only...");
    auto ids = test::pipeline_ids(block);
    EXPECT_EQ(std::set<uint32_t>(ids.begin(), ids.end()).size(), kEnginePipelineCount);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);
    for (auto& [name, l] : named_bind_group_layouts(block.bind_group_layouts)) EXPECT_TRUE(l) << name;
    // Modules and pipeline layouts are gone; the 13 layouts and 65 pipelines stay.
    EXPECT_EQ(gpu::live_object_count(gpu.device), kEnginePipelineCount + kBindGroupLayoutCount);
    release_engine_pipelines(block);
    EXPECT_EQ(gpu::live_object_count(gpu.device), 0u);
}

// The account screens draw with the UI and post-chain pipelines: they are made before any world,
// skill or atmosphere pipeline, and the UI one first of all.
TEST_F(NullBuild, TheAccountScreensPipelinesComeFirst) {
    set_pipeline_worker_cap_override(1);  // one thread: creation follows queue order exactly
    EnginePipelines block = build_boot_pipelines_in(gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 4, nullptr, tmp.path);
    set_pipeline_worker_cap_override(std::nullopt);
    std::vector<std::string> made;
    for (const auto& line : gpu::null_backend_log(gpu.device))
        if (line.starts_with("create_render_pipeline ")) made.push_back(line.substr(23));
    ASSERT_EQ(made.size(), kEnginePipelineCount);
    EXPECT_EQ(made[0], "shader_ui");
    const std::set<std::string> account = {"shader_ui", "post_backdrop_blur", "post_tooltip_backdrop_blur",
                                           "post_composite_blit", "post_final_mastering"};
    EXPECT_EQ(std::set<std::string>(made.begin(), made.begin() + 5), account);
    const auto first_world = std::find(made.begin(), made.end(), kWorldPipelineLabels[0]);
    ASSERT_NE(first_world, made.end());
    for (auto it = made.begin(); it != first_world; ++it)
        EXPECT_NE(std::find(kVfxUiPipelineLabels.begin(), kVfxUiPipelineLabels.end(), *it), kVfxUiPipelineLabels.end())
            << *it << " comes before the world set and is not of the vfx/UI set";
    EXPECT_EQ(first_world - made.begin(), static_cast<std::ptrdiff_t>(kVfxUiSlotCount));
    release_engine_pipelines(block);
}

// The client's boot waits for the UI pipeline alone, which the login and server screens draw
// with: the count is of it. The rest of the vfx/UI set builds behind those screens, before the
// world's sets, and the join puts every one of the 65 in the block.
TEST_F(NullBuild, TheAccountBuildWaitsForTheUiPipelineAlone) {
    std::mutex lines_mutex;  // the build's thread logs too
    std::vector<std::string> lines;
    set_log_sink([&](std::string_view line) {
        std::lock_guard lock(lines_mutex);
        lines.emplace_back(line);
    });
    set_pipeline_worker_cap_override(1);  // one thread: creation follows queue order exactly
    BootProgress boot;
    std::optional<size_t> made_before_the_build;
    const auto made = [&] {
        std::vector<std::string> out;
        for (const auto& line : gpu::null_backend_log(gpu.device))
            if (line.starts_with("create_render_pipeline ")) out.push_back(line.substr(23));
        return out;
    };
    EnginePipelines block = build_account_pipelines_in(gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 1, &boot,
                                                       tmp.path, [&](const PipelineStopFlag&) {
                                                           made_before_the_build = made().size();
                                                       });
    EXPECT_EQ(boot.progress_permille.load(), 525u);
    EXPECT_EQ(boot_status_text(boot).second, "Building GPU pipeline cache (1/1) \xE2\x80\x94 first launch only...");
    // The boot's log says what it waited for, with what cache, and what it left to the background.
    {
        std::lock_guard lock(lines_mutex);
        EXPECT_THAT(lines, ::testing::Contains(::testing::AllOf(
                               ::testing::StartsWith("[Render] Account screens' pipelines ready in "),
                               ::testing::EndsWith(" ms (cold pipeline cache); the other 64 build behind them"))));
    }
    for (auto* p : vfx_ui_pipeline_members(block.vfx_ui)) EXPECT_EQ(bool(*p), p == &block.vfx_ui.shader_ui);
    const Status joined = join_world_pipelines(block);
    set_log_sink({});
    set_pipeline_worker_cap_override(std::nullopt);
    ASSERT_TRUE(joined) << error_text(joined.error());
    EXPECT_EQ(made_before_the_build, std::optional<size_t>(1));
    for (auto* p : engine_pipeline_members(block)) EXPECT_TRUE(*p);
    const std::vector<std::string> order = made();
    ASSERT_EQ(order.size(), kEnginePipelineCount);
    EXPECT_EQ(order[0], "shader_ui");
    std::vector<std::string> later;
    for (size_t slot : kVfxUiLaterSlots) later.emplace_back(kVfxUiPipelineLabels[slot]);
    EXPECT_THAT(std::vector<std::string>(order.begin() + 1, order.begin() + kVfxUiSlotCount), ElementsAreArray(later));
    EXPECT_EQ(order[kVfxUiSlotCount], kWorldPipelineLabels[0]);
    release_engine_pipelines(block);
    EXPECT_EQ(gpu::live_object_count(gpu.device), 0u);
}

// The boot's UI looks are made on a thread of their own beside the account screens' set, and are
// in the block when the build returns; a fault there ends the build with nothing left.
TEST_F(NullBuild, TheUiLooksAreMadeBesideTheAccountSet) {
    const std::thread::id caller = std::this_thread::get_id();
    std::optional<std::thread::id> looks_thread;
    BootProgress boot;
    EnginePipelines block = build_account_pipelines_in(
        gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 1, &boot, tmp.path, {}, [&](EnginePipelines& b) {
            looks_thread = std::this_thread::get_id();
            refresh_hud_looks(b, gpu::TextureFormat::Bgra8UnormSrgb, false);
        });
    ASSERT_TRUE(looks_thread);
    EXPECT_NE(*looks_thread, caller);
    EXPECT_TRUE(hud_looks_match(block.hud_looks, gpu::TextureFormat::Bgra8UnormSrgb));
    EXPECT_FALSE(block.hud_looks.owned.empty());
    EXPECT_TRUE(block.vfx_ui.shader_ui);
    ASSERT_TRUE(join_world_pipelines(block));
    release_engine_pipelines(block);
    EXPECT_EQ(gpu::live_object_count(gpu.device), 0u);

    BootProgress again;
    try {
        (void)build_account_pipelines_in(gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 1, &again, tmp.path, {},
                                          [](EnginePipelines&) { raise_internal_fault("shader_ui_look3 refused"); });
        FAIL() << "the fault beside the set was lost";
    } catch (const InternalFault& f) {
        EXPECT_STREQ(f.what(), "shader_ui_look3 refused");
    }
    EXPECT_EQ(gpu::live_object_count(gpu.device), 0u);
}

// The world's sets build while the account screens draw, yielding to their frames by design and at
// the drawing thread's priority in its class: lowered (or in the idle class) a build that an
// ordinary user cannot raise again starved beside a busy process, and so did every frame or stop
// that came to wait for it.
TEST_F(NullBuild, TheWorldSetsBuildAtTheDrawingThreadsPriority) {
    const std::optional<int> mine = current_thread_priority();
    ASSERT_TRUE(mine);
    std::optional<int> build_priority;
    BootProgress boot;
    EnginePipelines block = build_account_pipelines_in(
        gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 1, &boot, tmp.path, [&](const PipelineStopFlag&) {
            build_priority = current_thread_priority();
        });
    ASSERT_TRUE(join_world_pipelines(block));
    ASSERT_TRUE(build_priority);
    EXPECT_EQ(*build_priority, *mine);
    EXPECT_EQ(current_thread_priority(), mine);
    release_engine_pipelines(block);
    EXPECT_EQ(gpu::live_object_count(gpu.device), 0u);
}

// A stop at teardown: the build is asked to end; the teardown waits for it no longer than its
// bound, since a compile in flight cannot be cut short, and a build it leaves running has its disk
// cache written all the same (the process may end before that compile does).
TEST_F(NullBuild, AStopWaitsForTheWorldBuildNoLongerThanItsBound) {
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        bool compile_outlasts_the_wait;
    };
    for (const Case c : {Case{"the build ends on the request", false}, Case{"a compile in flight outlasts it", true}}) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> let_go{false};
        std::mutex lines_mutex;  // the build's thread logs too
        std::vector<std::string> cache_lines;
        set_log_sink([&](std::string_view line) {
            std::lock_guard lock(lines_mutex);
            if (line.starts_with("[PipelineCache]")) cache_lines.emplace_back(line);
        });
        BootProgress boot;
        EnginePipelines block = build_account_pipelines_in(
            gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 1, &boot, tmp.path, [&](const PipelineStopFlag& cancel) {
                while (!cancel.load()) std::this_thread::sleep_for(1ms);
                const auto give_up = std::chrono::steady_clock::now() + 10s;
                // Held until let go, or long past the bound should the stop wait for it regardless.
                while (c.compile_outlasts_the_wait && !let_go.load() && std::chrono::steady_clock::now() < give_up)
                    std::this_thread::sleep_for(1ms);
            });
        ASSERT_TRUE(world_pipelines_pending(block));
        const auto asked = std::chrono::steady_clock::now();
        const bool ended = stop_world_pipelines_within(block, c.compile_outlasts_the_wait ? 200ms : 30s);
        const auto waited = std::chrono::steady_clock::now() - asked;
        EXPECT_EQ(ended, !c.compile_outlasts_the_wait);
        EXPECT_EQ(world_pipelines_pending(block), c.compile_outlasts_the_wait) << "a build left running stays held";
        if (c.compile_outlasts_the_wait) {
            EXPECT_GE(waited, 200ms);
            EXPECT_LT(waited, 5s);
        }
        {
            // The cache is written by the stop itself when it cannot wait for the build.
            std::lock_guard lock(lines_mutex);
            ASSERT_EQ(cache_lines.size(), 1u) << "the stop left the cache unwritten";
            EXPECT_EQ(cache_lines[0].ends_with(", the build still compiling"), c.compile_outlasts_the_wait)
                << cache_lines[0];
        }
        let_go.store(true);
        release_engine_pipelines(block);  // joins what is left
        set_log_sink({});
        EXPECT_EQ(gpu::live_object_count(gpu.device), 0u);
    }
}

// The background build gives way to the drawing thread by design, not by a scheduling class: while
// a frame is drawn it starts no compile but the one each ended frame allows, between frames it
// compiles one at a time, and a frame that takes the sets waits for them, the build yielding no more.
TEST_F(NullBuild, TheWorldBuildYieldsToTheFramesUntilAFrameWaitsForIt) {
    using namespace std::chrono_literals;
    std::atomic<bool> open_gate{false};
    BootProgress boot;
    EnginePipelines block = build_account_pipelines_in(gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 1, &boot,
                                                       tmp.path, [&](const PipelineStopFlag& cancel) {
                                                           while (!open_gate.load() && !cancel.load())
                                                               std::this_thread::sleep_for(1ms);
                                                       });
    const auto made = [&] { return world_pipelines_made(block).made; };
    const auto made_reaches = [&](uint64_t n) {
        const auto give_up = std::chrono::steady_clock::now() + 20s;
        while (made() < n && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(1ms);
        return made() >= n;
    };
    EXPECT_EQ(world_pipelines_made(block).total, kEnginePipelineCount - 1);
    world_pipelines_frame_begins(block);
    open_gate.store(true);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(made(), 0u) << "a compile started while a frame was drawn";
    // Frames back to back: each that ends lets a compile start, and none starts inside the next.
    // (More than one may start in the gap between the two calls when this thread is preempted
    // there on a busy machine: no frame is drawn then, so the build takes its turns.)
    for (int frame = 1; frame <= 3; ++frame) {
        const uint64_t before = made();
        world_pipelines_frame_ends(block);
        world_pipelines_frame_begins(block);
        ASSERT_TRUE(made_reaches(before + 1));
        std::this_thread::sleep_for(20ms);  // a compile started before the frame began ends
        const uint64_t settled = made();
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(made(), settled) << "a compile started while a frame was drawn";
    }
    EXPECT_FALSE(world_sets_ready(block));
    ASSERT_TRUE(take_world_sets(block, false));
    EXPECT_FALSE(world_sets_ready(block)) << "taken without waiting before they were made";
    // A frame that draws with the sets waits for them; the build yields no more.
    ASSERT_TRUE(take_world_sets(block, true));
    EXPECT_TRUE(world_sets_ready(block));
    for (auto* p : engine_pipeline_members(block)) EXPECT_TRUE(*p);
    world_pipelines_frame_ends(block);
    ASSERT_TRUE(join_world_pipelines(block));
    EXPECT_FALSE(world_pipelines_pending(block));
    release_engine_pipelines(block);
    EXPECT_EQ(gpu::live_object_count(gpu.device), 0u);
}

TEST_F(NullBuild, AWarmCacheChangesOnlyTheText) {
    ASSERT_TRUE(write_file_in_place(tmp / "vk_pso_v1.bin", std::vector<uint8_t>(1024, 0x77)));
    BootProgress boot;
    EnginePipelines block = build_boot_pipelines_in(gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 1, &boot, tmp.path);
    EXPECT_EQ(boot.progress_permille.load(), 525u);
    EXPECT_EQ(boot_status_text(boot).second, "Loading cached GPU pipelines (63/63)...");
    release_engine_pipelines(block);
}

// A window closed during the boot: the build ends between pipelines and hands back nothing.
TEST_F(NullBuild, AStopRequestEndsTheBuildWithNothingLeftOnTheDevice) {
    BootProgress boot;
    request_boot_shutdown(boot);
    EnginePipelines block = build_boot_pipelines_in(gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 4, &boot, tmp.path);
    EXPECT_FALSE(block.device);
    for (auto* p : engine_pipeline_members(block)) EXPECT_FALSE(*p);
    EXPECT_LT(boot.progress_permille.load(), 525u) << "a stopped build never reports its end";
    EXPECT_EQ(gpu::live_object_count(gpu.device), 0u);
}

// Each set builder, stopped by its fifth finished pipeline: the jobs in flight finish, the rest
// never start, and what was made is released.
TEST_F(NullBuild, SetBuildersStoppedMidwayReleaseWhatTheyMade) {
    static constexpr std::array<size_t, 18> kAll = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    std::vector<EngineShaderModule> modules = compile_shader_modules_in_order(gpu.device, kAll);
    BindGroupLayouts bgls = *create_bind_group_layouts(gpu.device);
    PipelineLayouts layouts = *create_pipeline_layouts(gpu.device, bgls);
    const size_t baseline = gpu::live_object_count(gpu.device);
    const WorldModules world{&modules[0], &modules[1], &modules[2], &modules[3], &modules[4]};
    const VfxUiModules vfx{&modules[5], &modules[6], &modules[7], &modules[8], &modules[9], &modules[10]};
    const SkillModules skill{&modules[11], &modules[12], &modules[13]};
    const AtmosphereModules atmos{&modules[14], &modules[15], &modules[16], &modules[17]};

    struct Case {
        const char* name;
        size_t pipelines;
        std::function<std::vector<gpu::RenderPipeline>(PipelineProgressReporter, const PipelineStopFlag*)> build;
    };
    auto handles = [](auto members) {
        std::vector<gpu::RenderPipeline> out;
        for (auto* p : members) out.push_back(*p);
        return out;
    };
    const Case cases[] = {
        {"world", kWorldSlotCount,
         [&](PipelineProgressReporter r, const PipelineStopFlag* s) {
             auto set = build_world_pipelines(gpu.device, layouts, world, 4, {}, std::move(r), s);
             return handles(world_pipeline_members(set));
         }},
        {"vfx/UI", kVfxUiSlotCount,
         [&](PipelineProgressReporter r, const PipelineStopFlag* s) {
             auto set = build_vfx_ui_pipelines(gpu.device, layouts, vfx, gpu::TextureFormat::Bgra8UnormSrgb, 4, {},
                                               std::move(r), s);
             return handles(vfx_ui_pipeline_members(set));
         }},
        {"skill", kSkillSlotCount,
         [&](PipelineProgressReporter r, const PipelineStopFlag* s) {
             auto set = build_skill_pipelines(gpu.device, layouts, skill, 4, {}, std::move(r), s);
             return handles(skill_pipeline_members(set));
         }},
        {"atmosphere (on the caller)", kAtmospherePipelineCount,
         [&](PipelineProgressReporter r, const PipelineStopFlag* s) {
             auto set = build_atmosphere_pipelines(gpu.device, layouts, atmos, 4, {}, std::move(r), s);
             return handles(atmosphere_pipeline_members(set));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipelineStopFlag stop{0};
        std::atomic<size_t> made{0};
        const size_t stop_after = std::min<size_t>(5, c.pipelines - 1);
        auto made_so_far = c.build(
            [&] {
                if (made.fetch_add(1) + 1 == stop_after) stop.store(1);
            },
            &stop);
        for (auto p : made_so_far) EXPECT_FALSE(p);
        EXPECT_GE(made.load(), stop_after);
        EXPECT_LT(made.load(), c.pipelines) << "jobs not yet started must not run";
        EXPECT_EQ(gpu::live_object_count(gpu.device), baseline);
    }
    release_pipeline_layouts(gpu.device, layouts);
    release_bind_group_layouts(gpu.device, bgls);
    release_engine_shader_modules(gpu.device, modules);
}

TEST_F(NullBuild, HeadlessBuildReportsNothingAndBuildsTheSameBlock) {
    EnginePipelines block = build_boot_pipelines_in(gpu.device, gpu::TextureFormat::Rgba8Unorm, 1, nullptr, std::nullopt);
    for (auto* p : engine_pipeline_members(block)) EXPECT_TRUE(*p);
    release_engine_pipelines(block);
}

// ---- descriptors -----------------------------------------------------------------------------

// Every descriptor the four builders' jobs fill, in the order of EnginePipelines (world, vfx/UI
// by slot, skill, atmosphere), with the shared context the builders make.
struct Descriptors {
    test::NullGpu gpu;
    std::vector<EngineShaderModule> modules;
    BindGroupLayouts bgls;
    PipelineLayouts layouts;
    std::vector<gpu::RenderPipelineDescriptor> all;
    std::map<std::string, gpu::RenderPipelineDescriptor> by_label;
    test::DescriptorNames names;

    explicit Descriptors(uint32_t samples, gpu::TextureFormat surface = gpu::TextureFormat::Bgra8UnormSrgb) {
        static constexpr std::array<size_t, 18> kAll = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
        modules = compile_shader_modules_in_order(gpu.device, kAll);
        bgls = *create_bind_group_layouts(gpu.device);
        layouts = *create_pipeline_layouts(gpu.device, bgls);
        auto cache = gpu::create_pipeline_cache(gpu.device, {"cache", {}, true});
        PipelineBuildContext ctx{gpu.device, &layouts, *cache, {}, samples, surface};
        const WorldModules world{&modules[0], &modules[1], &modules[2], &modules[3], &modules[4]};
        const VfxUiModules vfx{&modules[5], &modules[6], &modules[7], &modules[8], &modules[9], &modules[10]};
        const SkillModules skill{&modules[11], &modules[12], &modules[13]};
        const AtmosphereModules atmos{&modules[14], &modules[15], &modules[16], &modules[17]};
        for (size_t s = 0; s < kWorldSlotCount; ++s) all.push_back(world_pipeline_descriptor(ctx, world, s));
        for (size_t s = 0; s < kVfxUiSlotCount; ++s) all.push_back(vfx_ui_pipeline_descriptor(ctx, vfx, s));
        for (size_t s = 0; s < kSkillSlotCount; ++s) all.push_back(skill_pipeline_descriptor(ctx, skill, s));
        for (size_t s = 0; s < kAtmospherePipelineCount; ++s) all.push_back(atmosphere_pipeline_descriptor(ctx, atmos, s));
        for (auto& d : all) by_label[d.label] = d;
        names.layout = [this](gpu::PipelineLayout l) {
            for (auto& [name, h] : named_pipeline_layouts(layouts))
                if (h == l) return std::string(name);
            return std::string("?");
        };
        names.module = [this](gpu::ShaderModule m) {
            for (auto& mod : modules)
                for (auto& [entry, h] : mod.entries)
                    if (h == m) return mod.label;
            return std::string("?");
        };
    }
    const gpu::RenderPipelineDescriptor& operator[](const std::string& label) const { return by_label.at(label); }
};

// The whole table, reviewed against the pipeline set tables: tests/.../expected/pipelines_msaa4.txt.
// ZO_UPDATE_GOLDENS=1 rewrites it (the change then needs the same review).
TEST(PipelineDescriptorTable, MatchesTheReviewedTable) {
    Descriptors d(4);
    std::string text;
    for (const auto& desc : d.all) text += test::describe_pipeline(desc, d.names) + "\n";
    const fs::path expected = fs::path(ZO_PIPELINE_TESTS_DIR) / "expected" / "pipelines_msaa4.txt";
    if (const char* update = std::getenv("ZO_UPDATE_GOLDENS"); update && *update == '1') {
        ASSERT_TRUE(write_file_atomic(expected, text));
    }
    auto want = read_file_text(expected);
    ASSERT_TRUE(want) << expected;
    if (*want != text) {
        const fs::path actual = test::golden_output_dir() / "pipelines_msaa4.actual.txt";
        fs::create_directories(actual.parent_path());
        (void)write_file_atomic(actual, text);  // best effort: the failure below says what differs
        std::istringstream a(text), b(*want);
        std::string la, lb;
        int line = 1;
        while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
        FAIL() << "first difference on line " << line << "\nexpected: " << lb << "\nactual:   " << la
               << "\nwhole table: " << actual;
    }
    EXPECT_EQ(d.all.size(), kEnginePipelineCount);
}

TEST(PipelineDescriptorTable, RowsThatAreEasyToGetWrong) {
    Descriptors d(4);
    EXPECT_EQ(d["main_model_opaque"].depth_stencil->depth_compare, gpu::CompareFunction::Less);
    EXPECT_EQ(d["main_model_double"].depth_stencil->depth_compare, gpu::CompareFunction::Less);
    for (const auto& desc : d.all) {
        SCOPED_TRACE(desc.label);
        const bool world = std::find(kWorldPipelineLabels.begin(), kWorldPipelineLabels.end(), desc.label) !=
                           kWorldPipelineLabels.end();
        if (world && desc.label != "main_model_opaque" && desc.label != "main_model_double") {
            EXPECT_EQ(desc.depth_stencil->depth_compare, gpu::CompareFunction::LessEqual);
        }
        if (world && desc.label.starts_with("refl_")) {
            EXPECT_EQ(desc.primitive.front_face, gpu::FrontFace::Ccw);
        }
        if (desc.label.starts_with("refl_skill_")) {
            EXPECT_EQ(desc.primitive.front_face, gpu::FrontFace::Cw);
        }
        EXPECT_TRUE(desc.cache) << "every descriptor carries the cache object";
    }
    EXPECT_FALSE(d["shadow_terrain"].fragment);
    EXPECT_FALSE(d["shadow_model_opaque"].fragment);
    ASSERT_TRUE(d["shadow_model_cutout"].fragment);
    EXPECT_TRUE(d["shadow_model_cutout"].fragment->targets.empty());
    EXPECT_EQ(d["refl_skill_veil_seals_and_ribbons"].multisample.count, 1u);
    EXPECT_EQ(d["skill_add_cataclysms_and_volumes"].multisample.count, 4u);
    for (const char* label : {"post_backdrop_blur", "post_tooltip_backdrop_blur"})
        EXPECT_EQ(d[label].fragment->targets[0].format, gpu::TextureFormat::Rgba8UnormSrgb) << label;
    // Depth writers of the vfx/UI set: the two opaque item previews and the marker's crystal.
    std::set<std::string> writers;
    for (size_t s = 0; s < kVfxUiSlotCount; ++s) {
        const auto& desc = d.all[kWorldSlotCount + s];
        if (desc.depth_stencil && desc.depth_stencil->depth_write_enabled) writers.insert(desc.label);
    }
    EXPECT_EQ(writers, (std::set<std::string>{"ui_item_3d_opaque", "ui_item_3d_double", "move_target_crystal_solid"}));
}

TEST(PipelineDescriptorTable, SurfaceFormatReachesExactlySlots17To24) {
    Descriptors a(4, gpu::TextureFormat::Bgra8UnormSrgb), b(4, gpu::TextureFormat::Rgba16Float);
    std::vector<size_t> changed;
    for (size_t s = 0; s < kVfxUiSlotCount; ++s) {
        const auto& x = a.all[kWorldSlotCount + s];
        const auto& y = b.all[kWorldSlotCount + s];
        if (test::describe_pipeline(x, a.names) != test::describe_pipeline(y, b.names)) changed.push_back(s);
    }
    EXPECT_EQ(changed, (std::vector<size_t>{17, 18, 19, 20, 21, 22, 23, 24}));
}

TEST(PipelineDescriptorTable, SampleCountReachesExactlyTheMultisampledMembers) {
    Descriptors one(1), four(4);
    std::set<std::string> msaa;
    for (size_t i = 0; i < one.all.size(); ++i) {
        EXPECT_EQ(four.all[i].multisample.count == 4, one.all[i].multisample.count != four.all[i].multisample.count);
        if (four.all[i].multisample.count == 4) msaa.insert(four.all[i].label);
    }
    std::set<std::string> want;
    for (size_t s = 9; s < kWorldSlotCount; ++s) want.insert(std::string(kWorldPipelineLabels[s]));
    for (size_t s : kVfxUiMsaaSlots) want.insert(std::string(kVfxUiPipelineLabels[s]));
    for (size_t s = 0; s < 6; ++s) want.insert(skill_pipeline_label(s));
    for (auto l : kAtmospherePipelineLabels) want.insert(std::string(l));
    EXPECT_EQ(msaa.size(), 27u);
    EXPECT_EQ(msaa, want);
}

TEST(VfxUiRecord, MotionBlurComesBeforeFinalMastering) {
    VfxUiPipelines rec;
    auto members = vfx_ui_pipeline_members(rec);
    EXPECT_EQ(&vfx_ui_member_of_slot(rec, 25), members[19]) << "the 20th entry is post_mb_tile_max_h";
    EXPECT_EQ(&rec.post_mb_tile_max_h, members[19]);
    EXPECT_EQ(&vfx_ui_member_of_slot(rec, 19), &rec.post_final_mastering);
    EXPECT_EQ(&rec.post_final_mastering, members[22]);
    EXPECT_EQ(kVfxUiPipelineLabels[19], "post_final_mastering");
    std::set<gpu::RenderPipeline*> seen;
    for (size_t s = 0; s < kVfxUiSlotCount; ++s) seen.insert(&vfx_ui_member_of_slot(rec, s));
    EXPECT_EQ(seen.size(), kVfxUiSlotCount) << "every slot lands in its own member";
}

TEST(SkillLabels, CarryTheShaderNameWhileTakeNamesCarryTheDigit) {
    EXPECT_EQ(skill_pipeline_label(0), "skill_veil_seals_and_ribbons");
    EXPECT_EQ(skill_pipeline_label(6), "refl_skill_veil_seals_and_ribbons");
    EXPECT_EQ(skill_pipeline_label(11), "refl_skill_add_cataclysms_and_volumes");
    EXPECT_EQ(kSkillTakeNames[6], "refl_skill_veil_0");
    EXPECT_EQ(kSkillTakeNames[11], "refl_skill_add_2");
}

// ---- rebuilds --------------------------------------------------------------------------------

// Which of the 65 handles differ between two snapshots.
std::vector<size_t> replaced(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
    std::vector<size_t> out;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) out.push_back(i);
    return out;
}

TEST_F(NullBuild, MsaaRebuildReplacesThe27MultisampledPipelinesOnly) {
    EnginePipelines block = build_boot_pipelines_in(gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 4, nullptr, tmp.path);
    const auto bgls = test::layout_ids(block.bind_group_layouts);
    const auto before = test::pipeline_ids(block);
    const size_t live = gpu::live_object_count(gpu.device);
    rebuild_pipelines_for_msaa(block, gpu.device, 1);
    const auto changed = replaced(before, test::pipeline_ids(block));
    EXPECT_EQ(changed.size(), 27u);
    // Members in EnginePipelines order: world 0-20, vfx/UI 21-48 (record order), skill 49-60, atmosphere 61-64.
    std::vector<size_t> want;
    for (size_t i = 9; i < 21; ++i) want.push_back(i);
    for (size_t i : {21, 22, 23, 27, 28}) want.push_back(i);
    for (size_t i = 49; i < 55; ++i) want.push_back(i);
    for (size_t i = 61; i < 65; ++i) want.push_back(i);
    EXPECT_EQ(changed, want);
    EXPECT_EQ(test::layout_ids(block.bind_group_layouts), bgls);
    EXPECT_EQ(gpu::live_object_count(gpu.device), live) << "old pipelines, modules and layouts are released";
    release_engine_pipelines(block);
}

TEST_F(NullBuild, FormatRebuildReplacesAll65AndKeepsTheLayouts) {
    EnginePipelines block = build_boot_pipelines_in(gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 4, nullptr, tmp.path);
    const auto bgls = test::layout_ids(block.bind_group_layouts);
    const auto before = test::pipeline_ids(block);
    const size_t live = gpu::live_object_count(gpu.device);
    rebuild_pipelines_for_format(block, gpu.device, gpu::TextureFormat::Rgba8UnormSrgb, 4);
    EXPECT_EQ(replaced(before, test::pipeline_ids(block)).size(), 65u);
    EXPECT_EQ(test::layout_ids(block.bind_group_layouts), bgls);
    EXPECT_EQ(gpu::live_object_count(gpu.device), live);
    release_engine_pipelines(block);
}

// The world's sets hold what the settings and the loaded map can draw: the reflection's own
// members from water level 2, the sun shadow's with shadows on, grass with foliage, the post
// chain's AO/GI, bloom and motion blur when those run, the weather volumes of the map's ambience
// (ground fog always, as skills raise it anywhere) and the river of the map's kind. A change that
// makes more drawable builds it at once, and one that came while the background build ran is made
// up for when its sets are taken.
TEST_F(NullBuild, TheWorldSetsHoldWhatTheSettingsAndTheMapCanDraw) {
    auto engine = std::make_unique<EngineState>();
    RenderConfig& c = engine->render_config;
    EnginePipelines& block = engine->pipelines;
    const auto lowest = [&] {
        c.water_quality = 1;
        c.shadow_quality = 0;
        c.foliage_quality = 0;
        c.ao_quality = 0;
        c.ssrtgi_enabled = false;
        c.bloom_strength = 0.0f;
        c.motion_blur_strength = 0.0f;
        c.atmosphere_quality = 2;
        engine->loaded_map_id = 0;
        engine->world.map.map_name = "Varneth";
    };
    c.msaa_samples = 1;
    lowest();
    engine->surface_format = gpu::TextureFormat::Bgra8UnormSrgb;
    block = build_account_pipelines_in(gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 1, nullptr, tmp.path, {}, {},
                                       /*hold_until_sign_in=*/true);
    refresh_drawable_pipelines(*engine);
    start_world_pipelines(block);
    ASSERT_TRUE(join_world_pipelines(block));

    WorldPipelines& w = block.world;
    VfxUiPipelines& v = block.vfx_ui;
    AtmospherePipelines& a = block.atmosphere;
    std::vector<gpu::RenderPipeline*> reflected = {&w.refl_terrain, &v.refl_fire_particles};
    for (size_t slot = 6; slot < kSkillSlotCount; ++slot) reflected.push_back(skill_pipeline_members(block.skill)[slot]);
    const std::vector<std::pair<const char*, std::vector<gpu::RenderPipeline*>>> groups = {
        {"reflection", reflected},
        {"shadows", {&w.shadow_terrain, &w.shadow_model_opaque, &w.shadow_model_cutout}},
        {"grass", {&w.grass_3d}},
        {"ao", {&v.post_gtao_ssrtgi, &v.post_ao_temporal, &v.post_bilateral_denoise}},
        {"bloom", {&v.post_bloom_down_karis, &v.post_bloom_down, &v.post_bloom_up}},
        {"motion blur", {&v.post_mb_tile_max_h, &v.post_mb_tile_max_v, &v.post_mb_neighbor_max}},
        {"sandstorm", {&a.atmos_sandstorm_3d_pso}},
        {"blizzard", {&a.atmos_blizzard_snow_3d_pso}},
        {"clouds", {&a.atmos_clouds_3d_pso}},
        {"frozen river", {&w.water_frozen_river}},
    };
    // The groups whose members are all there; a group half there is named as such.
    const auto present = [&] {
        std::string out;
        for (const auto& [name, members] : groups) {
            const size_t n = static_cast<size_t>(
                std::count_if(members.begin(), members.end(), [](gpu::RenderPipeline* p) { return bool(*p); }));
            if (n == 0) continue;
            out += out.empty() ? "" : ", ";
            out += n == members.size() ? std::string(name) : std::string(name) + " (in part)";
        }
        return out;
    };
    const auto all_live = [&] {
        size_t n = 0;
        for (auto* p : engine_pipeline_members(block)) n += static_cast<bool>(*p);
        return n;
    };
    EXPECT_EQ(present(), "");
    EXPECT_EQ(all_live(), kEnginePipelineCount - 25);
    // What any world frame may draw stays: ground fog, and the reflected model and particle
    // members the wardrobe draws at any water level.
    EXPECT_TRUE(a.atmos_ground_fog_3d_pso && w.water_river && w.refl_model_opaque && w.refl_model_alphablend && v.refl_vfx_alpha &&
                v.refl_vfx_additive && w.main_terrain_opaque && v.post_final_mastering);

    struct Step {
        const char* name;
        std::function<void()> change;
        const char* present;
    };
    const Step steps[] = {
        {"water level 2", [&] { c.water_quality = 2; }, "reflection"},
        {"shadows", [&] { c.shadow_quality = 1; }, "reflection, shadows"},
        {"foliage", [&] { c.foliage_quality = 1; }, "reflection, shadows, grass"},
        {"screen-space GI alone", [&] { c.ssrtgi_enabled = true; }, "reflection, shadows, grass, ao"},
        {"bloom", [&] { c.bloom_strength = 0.12f; }, "reflection, shadows, grass, ao, bloom"},
        {"motion blur", [&] { c.motion_blur_strength = 0.578f; }, "reflection, shadows, grass, ao, bloom, motion blur"},
        {"a sand storm map at atmosphere 0", [&] { engine->loaded_map_id = 8, c.atmosphere_quality = 0; },
         "reflection, shadows, grass, ao, bloom, motion blur"},
        {"a sand storm map", [&] { c.atmosphere_quality = 1; },
         "reflection, shadows, grass, ao, bloom, motion blur, sandstorm"},
        {"the lowest levels on a snow map", [&] { lowest(), engine->loaded_map_id = 2; },
         "reflection, shadows, grass, ao, bloom, motion blur, sandstorm, blizzard"},
        {"the sky map at atmosphere 0", [&] { engine->loaded_map_id = kSkyMapId, c.atmosphere_quality = 0; },
         "reflection, shadows, grass, ao, bloom, motion blur, sandstorm, blizzard, clouds"},
        {"the frozen river's map", [&] { engine->world.map.map_name = "Ithmar"; },
         "reflection, shadows, grass, ao, bloom, motion blur, sandstorm, blizzard, clouds, frozen river"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        refresh_drawable_pipelines(*engine);
        EXPECT_EQ(present(), step.present) << "built when drawable, kept until the sets go";
    }
    EXPECT_EQ(all_live(), kEnginePipelineCount);

    // Back at the login form the sets go; the next build is for the needs then in force, and a
    // change that comes after it has passed a set is made up for at the take.
    lowest();
    refresh_drawable_pipelines(*engine);
    release_world_sets(*engine);
    EXPECT_EQ(all_live(), 1u) << "the account screens' UI member alone";
    start_world_pipelines(block);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!world_pipelines_built(block) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(world_pipelines_built(block));
    c.water_quality = 2;
    c.shadow_quality = 2;
    refresh_drawable_pipelines(*engine);
    EXPECT_FALSE(w.refl_terrain) << "the sets are still the build's";
    ASSERT_TRUE(join_world_pipelines(block));
    EXPECT_EQ(present(), "reflection, shadows");
    release_engine_pipelines(block);
    EXPECT_EQ(gpu::live_object_count(gpu.device), 0u);
}

// A CPU adapter's shadowless set holds the grass member only where grass is drawn: at foliage 0 its
// models draw with it and no grass pipeline is kept; foliage on builds the set again with grass,
// and a frame that draws grass never takes a set without it.
TEST_F(NullBuild, TheShadowlessSetHoldsGrassOnlyWhereGrassIsDrawn) {
    EnginePipelines block = build_boot_pipelines_in(gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 1, nullptr, tmp.path);
    const ShadowlessVariantPipelines& v = block.shadowless_variants;
    struct Step {
        const char* name;
        bool grass;
    };
    for (const Step step : {Step{"foliage 0", false}, Step{"foliage on", true}, Step{"foliage 0 again", false}}) {
        SCOPED_TRACE(step.name);
        refresh_terrain_variants(block, 0, 1, /*quiet=*/true, /*reflected=*/false, step.grass);
        EXPECT_TRUE(v.main_model_opaque && v.main_model_double && v.main_model_opaque_plain && v.main_model_double_plain);
        EXPECT_EQ(static_cast<bool>(v.grass_3d), step.grass);
        EXPECT_TRUE(shadowless_variants_draw(v, true, false, 1)) << "a frame without grass";
        EXPECT_EQ(shadowless_variants_draw(v, true, true, 1), step.grass) << "a frame with grass";
        EXPECT_FALSE(shadowless_variants_draw(v, false, step.grass, 1)) << "a frame with shadows";
        const size_t live = gpu::live_object_count(gpu.device);
        refresh_terrain_variants(block, 0, 1, true, false, step.grass);
        EXPECT_EQ(gpu::live_object_count(gpu.device), live) << "built again for the same needs";
    }
    release_engine_pipelines(block);
}

// The shadowless set holds the crowd's members (the plain ones without the surface relief) only
// where the crowd look is on; turning it on builds the set again with them, off without them, and
// a frame draws with the set either way.
TEST_F(NullBuild, TheShadowlessSetHoldsTheCrowdMembersOnlyWithTheCrowdLook) {
    EnginePipelines block = build_boot_pipelines_in(gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 1, nullptr, tmp.path);
    const ShadowlessVariantPipelines& v = block.shadowless_variants;
    for (const bool crowd : {false, true, false}) {
        SCOPED_TRACE(crowd ? "crowd look on" : "crowd look off");
        refresh_terrain_variants(block, 0, 1, /*quiet=*/true, /*reflected=*/false, /*grass=*/false, crowd);
        EXPECT_TRUE(v.main_model_opaque_plain && v.main_model_double_plain);
        EXPECT_EQ(static_cast<bool>(v.main_model_opaque_crowd), crowd);
        EXPECT_EQ(static_cast<bool>(v.main_model_double_crowd), crowd);
        EXPECT_TRUE(shadowless_variants_draw(v, true, false, 1));
        const size_t live = gpu::live_object_count(gpu.device);
        refresh_terrain_variants(block, 0, 1, true, false, false, crowd);
        EXPECT_EQ(gpu::live_object_count(gpu.device), live) << "built again for the same needs";
    }
    release_engine_pipelines(block);
    EXPECT_EQ(gpu::live_object_count(gpu.device), 0u);
}

// On a CPU adapter with shadows off the shadowless variants draw the main pass's opaque models and
// grass, so the world set's own members go once the variants are in: never before them, never
// where the variants are of another sample count or lack the grass a frame draws. Shadows on
// builds them again, as it builds the sun shadow's members.
TEST_F(NullBuild, TheShadowlessVariantsStandInForTheWorldsModelAndGrassMembersWithShadowsOff) {
    auto engine = cpu_engine_without_shadows();
    RenderConfig& c = engine->render_config;
    c.foliage_quality = 1;
    EnginePipelines& block = engine->pipelines;
    const WorldPipelines& w = block.world;
    const ShadowlessVariantPipelines& v = block.shadowless_variants;
    // Which of the three general members are held, as "opaque double grass" with "-" for a gone one.
    const auto held = [&] {
        return std::string(w.main_model_opaque ? "opaque" : "-") + (w.main_model_double ? " double" : " -") +
               (w.grass_3d ? " grass" : " -");
    };
    // Whatever is gone, the frame of these settings draws with the variants instead.
    const auto frame_draws = [&] {
        if (w.main_model_opaque && w.main_model_double && (w.grass_3d || !grass_drawn(c))) return;
        EXPECT_TRUE(shadowless_variants_draw(v, frame_shadows_off(static_cast<float>(c.shadow_quality)), grass_drawn(c),
                                             c.msaa_samples))
            << "a general member is gone while the frame would draw it";
    };

    refresh_drawable_pipelines(*engine);
    EXPECT_EQ(held(), "opaque double grass") << "before the variants the frame draws with these";
    build_world_variants(*engine);
    EXPECT_EQ(held(), "- - -");
    frame_draws();
    EXPECT_EQ(world_members_stood_in(block, 4), 0u) << "variants of one sample: a frame of four draws the general ones";

    struct Step {
        const char* name;
        std::function<void()> change;
        bool variants;  // the client builds its variants again after the change (a map, a foliage level)
        const char* held;
    };
    const Step steps[] = {
        {"shadows on", [&] { c.shadow_quality = 1; }, false, "opaque double grass"},
        {"shadows off again", [&] { c.shadow_quality = 0; }, false, "- - -"},
        {"foliage 0: the variants without grass", [&] { c.foliage_quality = 0; }, true, "- - -"},
        {"foliage on, before its variants", [&] { c.foliage_quality = 1; }, false, "opaque double grass"},
        {"foliage on, with its variants", [] {}, true, "- - -"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        if (step.variants) build_world_variants(*engine);
        else refresh_drawable_pipelines(*engine);
        EXPECT_EQ(held(), step.held);
        frame_draws();
    }
    release_engine_pipelines(block);
    EXPECT_EQ(gpu::live_object_count(gpu.device), 0u);
}

// A settings change in the world builds what its configuration lacks on a thread of its own: the
// block is untouched until the build is taken, and after the take the change's own rebuilds on the
// drawing thread (the sample count's, the variants', the drawable members') find everything made.
// Turning each change back leaves the device holding what it held before. On a CPU adapter, so the
// quiet, lit and shadowless sets take part too.
TEST_F(NullBuild, ASettingsChangesPipelinesAreMadeBehindTheFramesAndTheWayBackReleasesThem) {
    auto engine = cpu_engine_without_shadows();
    RenderConfig& c = engine->render_config;
    c.supported_msaa = 1 | 4;
    c.water_quality = 1;
    EnginePipelines& block = engine->pipelines;
    // Every pipeline the block holds, the variants' too.
    const auto all_ids = [&] {
        std::vector<uint32_t> ids = test::pipeline_ids(block);
        for (const VariantSetView& set : {variant_set_view(block.post_variants), variant_set_view(block.terrain_variants),
                                          variant_set_view(block.terrain_quiet_variants),
                                          variant_set_view(block.terrain_lit_variants),
                                          variant_set_view(block.shadowless_variants)})
            for (size_t i = 0; i < set.count; ++i) ids.push_back(set.members[i]->id);
        return ids;
    };
    // What apply_changed_settings does with the pipelines once the change is in force.
    const auto apply = [&](const RenderConfig& next) {
        const uint32_t samples = c.msaa_samples;
        c = next;
        if (next.msaa_samples != samples) rebuild_pipelines_for_msaa(*engine, next.msaa_samples);
        refresh_post_variants(*engine);
        refresh_terrain_variants(*engine);
        refresh_drawable_pipelines(*engine);
        release_undrawable_members(block);
    };
    build_world_variants(*engine);
    apply(c);  // the boot's block holds every member: what these levels do not draw goes
    const size_t live_before = gpu::live_object_count(gpu.device);
    // `builds`: the change needs pipelines the block lacks (turning a level down needs none: it is
    // applied at once, and releases what is no longer drawn).
    const auto change = [&](const std::function<void(RenderConfig&)>& edit, bool builds) {
        RenderConfig next = c;
        edit(next);
        const std::vector<uint32_t> before = all_ids();
        if (!builds) {
            EXPECT_FALSE(start_settings_pipelines(*engine, next));
            apply(next);
            return;
        }
        ASSERT_TRUE(start_settings_pipelines(*engine, next));
        EXPECT_EQ(all_ids(), before) << "the frames draw with the block's own until the take";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!settings_pipelines_built(block) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(take_settings_pipelines(block, true));
        const std::vector<uint32_t> taken = all_ids();
        apply(next);
        // They may release what the new levels no longer draw; they make nothing.
        const std::vector<uint32_t> applied = all_ids();
        for (size_t i : replaced(taken, applied)) EXPECT_EQ(applied[i], 0u) << "made on the drawing thread: " << i;
    };
    struct Case {
        const char* name;
        std::function<void(RenderConfig&)> on;
        std::function<void(RenderConfig&)> off;
        bool off_builds;
        gpu::RenderPipeline* member;  // drawn with the change on only
    };
    const Case cases[] = {
        {"4x MSAA", [](RenderConfig& n) { n.msaa_samples = 4; }, [](RenderConfig& n) { n.msaa_samples = 1; }, true,
         nullptr},
        {"shadows", [](RenderConfig& n) { n.shadow_quality = 2; }, [](RenderConfig& n) { n.shadow_quality = 0; }, false,
         &block.world.shadow_terrain},
        {"water level 2", [](RenderConfig& n) { n.water_quality = 2; }, [](RenderConfig& n) { n.water_quality = 1; },
         true, &block.world.refl_terrain},  // the ground's variants without the reflection's member
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto held = [&k] { return k.member ? static_cast<bool>(*k.member) : false; };
        EXPECT_FALSE(held());
        change(k.on, true);
        EXPECT_EQ(held(), k.member != nullptr);
        change(k.off, k.off_builds);
        EXPECT_FALSE(held()) << "released once not drawn";
        EXPECT_EQ(gpu::live_object_count(gpu.device), live_before);
    }
    // A change that makes nothing new is no build: the caller applies it at once.
    EXPECT_FALSE(start_settings_pipelines(*engine, c));
    release_engine_pipelines(block);
    EXPECT_EQ(gpu::live_object_count(gpu.device), 0u);
}

// The settings and surface handlers reach both rebuilds through the engine's operations table.
TEST_F(NullBuild, EngineHandlersReachBothRebuilds) {
    auto engine = std::make_unique<EngineState>();
    engine->pipelines = build_boot_pipelines_in(gpu.device, gpu::TextureFormat::Bgra8UnormSrgb, 1, nullptr, tmp.path);
    engine->render_config.msaa_samples = 1;
    engine->render_config.supported_msaa = 1 | 4;
    engine->surface_format = gpu::TextureFormat::Bgra8UnormSrgb;
    engine->surface_view_format = gpu::TextureFormat::Bgra8Unorm;
    const auto bgls = test::layout_ids(engine->pipelines.bind_group_layouts);

    auto before = test::pipeline_ids(engine->pipelines);
    engine->gpu_ops.rebuild_for_msaa_change(*engine, 4);
    EXPECT_EQ(engine->render_config.msaa_samples, 4u);
    EXPECT_EQ(replaced(before, test::pipeline_ids(engine->pipelines)).size(), 27u);

    before = test::pipeline_ids(engine->pipelines);
    engine->gpu_ops.rebuild_for_msaa_change(*engine, 4);  // the same count: nothing happens
    EXPECT_EQ(test::pipeline_ids(engine->pipelines), before);

    on_surface_format_changed(*engine, gpu::TextureFormat::Rgba8UnormSrgb, gpu::TextureFormat::Rgba8Unorm);
    EXPECT_EQ(replaced(before, test::pipeline_ids(engine->pipelines)).size(), 65u);
    EXPECT_EQ(test::layout_ids(engine->pipelines.bind_group_layouts), bgls);
    release_engine_pipelines(engine->pipelines);
}

}  // namespace
}  // namespace zo
