// The frame tick on the fake window library and the null GPU: boot results, the game frame's
// order of steps, fades, pacing, the window cursor and the display settings.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/embedded.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/gpu_test_support.h"
#include "platform/log.h"
#include "render_engine/app/client_app/apply_settings.h"
#include "render_engine/app/client_app/client_app_test_support.h"
#include "render_engine/app/client_app/engine_run.h"
#include "render_engine/app/client_app/frame_tick.h"
#include "render_engine/app/client_app/loading_screen_residency.h"
#include "render_engine/app/client_app/stage_warmup.h"
#include "render_engine/app/client_app/surface_frames.h"
#include "render_engine/assets/boot_splash.h"
#include "render_engine/assets/boot_video.h"
#include "render_engine/assets/ui_backdrops.h"
#include "render_engine/app/client_app/window_events.h"
#include "render_engine/app/client_app/window_cursor.h"
#include "render_engine/engine/world_residency.h"
#include "render_engine/app/win32_platform/frame_pacer.h"
#include "render_engine/assets/boot_progress.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/frame_setup.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "shader_ui/panels/auth_realm/auth_screen_state.h"
#include "world_sim/camera.h"
#include "world_sim/hero/movement.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "support/temp_dir.h"

ZO_DECLARE_EMBEDDED(zo_spv_triangle_vert)
ZO_DECLARE_EMBEDDED(zo_spv_color_frag)

namespace zo {
namespace {

using namespace std::chrono_literals;
using gpu::TextureFormat;

constexpr uint64_t kPacerNow = 1'000'000'000;

// A null GPU device with a surface whose formats and present modes a test chooses.
struct NullGpu {
    gpu::Instance instance;
    gpu::Adapter adapter;
    gpu::Device device;
    gpu::Queue queue;
    gpu::Surface surface;

    explicit NullGpu(gpu::NullSurfaceDesc surface_desc = {}) {
        gpu::InstanceDescriptor desc;
        desc.backends = gpu::backend_bit(gpu::Backend::Null);
        gpu::NullAdapterDesc adapter_desc;
        adapter_desc.info = {"Null Adapter", 0x10DE, 1, gpu::DeviceType::DiscreteGpu, "null", "", gpu::Backend::Null};
        desc.null_adapters = {adapter_desc};
        instance = *gpu::create_instance(desc);
        adapter = gpu::enumerate_adapters(instance, gpu::backend_bit(gpu::Backend::Null)).front();
        auto pair = gpu::request_device(adapter, {"frame_tick", 0, gpu::adapter_limits(adapter),
                                                  gpu::MemoryHints::Performance});
        device = pair->first;
        queue = pair->second;
        surface = *gpu::create_null_surface(instance, surface_desc);
    }
    size_t count(std::string_view prefix) const {
        size_t n = 0;
        for (const std::string& line : gpu::null_backend_log(device)) n += line.rfind(prefix, 0) == 0;
        return n;
    }
};

// A cursor set of distinct fake cursors: kind k is cursors[k], talk frame i is talk[i].
CursorSet fake_cursor_set(const EventLoop& loop, size_t talk_frames) {
    std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    auto make = [&] { return *create_custom_cursor(loop, RgbaView{4, 4, pixels}, PixelPoint{0, 0}); };
    CursorSet set;
    set.default_cursor = make();
    set.attack = make();
    set.push = make();
    set.sit_down = make();
    set.lean_against = make();
    set.get_item = make();
    set.loot = make();
    set.dont_move = make();
    for (size_t i = 0; i < talk_frames; ++i) set.talk_frames.push_back(make());
    return set;
}

// The application after bring-up and boot: a focused fake window, a configured null surface, the
// engine state on the account screens, a pacer whose clock stands still (so the deadline it sets
// tells the pace it was given) and services that record instead of acting.
FakeDisplay primary_monitor() {
    FakeDisplay d;
    Monitor m;
    m.position = PixelPoint{0, 0};
    m.size = PixelSize{1920, 1080};
    m.work_area = PixelRect{0, 0, 1920, 1040};
    m.video_modes = {VideoMode{1920, 1080, 60000, 32}};
    d.monitors.push_back(m);
    d.primary = 0;
    return d;
}

struct TickFixture : ::testing::Test {
    // The account pipelines whose world sets wait behind `open_gate` (or `limit`, or a cancel).
    EnginePipelines gated_world_build(std::atomic<bool>& open_gate, std::chrono::milliseconds limit) {
        return build_account_pipelines_in(gpu->device, TextureFormat::Bgra8UnormSrgb, 1, nullptr, std::nullopt,
                                          [&open_gate, limit](const PipelineStopFlag& cancel) {
                                              const auto give_up = std::chrono::steady_clock::now() + limit;
                                              while (!open_gate.load() && !cancel.load() &&
                                                     std::chrono::steady_clock::now() < give_up)
                                                  std::this_thread::sleep_for(1ms);
                                          });
    }
    EventLoop loop = create_fake_event_loop(primary_monitor());
    std::unique_ptr<NullGpu> gpu;
    ClientApp app;
    int pacer_reads = 0;
    std::vector<std::pair<uint32_t, uint32_t>> targets_built;
    std::vector<std::vector<std::string>> spawns;
    std::vector<std::string> uploads;

    void SetUp() override { bring_up(); }

    // The loading screen's renderer and the account screens' backdrops, as the window's bring-up
    // makes them.
    void install_loading_screen_and_backdrops() {
        auto splash = create_boot_splash(gpu->device, gpu->queue, TextureFormat::Bgra8UnormSrgb, nullptr);
        ASSERT_TRUE(splash) << error_text(splash.error());
        app.boot_splash = std::move(*splash);
        auto backdrops = create_ui_backdrops(gpu->device, gpu->queue, nullptr, TextureFormat::Bgra8UnormSrgb, 1);
        ASSERT_TRUE(backdrops) << error_text(backdrops.error());
        engine().backdrops = std::move(*backdrops);
    }

    void bring_up(gpu::NullSurfaceDesc surface_desc = {}) {
        gpu = std::make_unique<NullGpu>(std::move(surface_desc));
        auto window = create_window(loop, WindowAttributes{});
        ASSERT_TRUE(window);
        fake_window_state(*window).inner = PixelSize{800, 600};
        fake_window_state(*window).focused = true;
        app.window = *window;
        app.adapter = gpu->adapter;
        app.device = gpu->device;
        app.queue = gpu->queue;
        app.surface = gpu->surface;
        gpu::SurfaceConfiguration config;
        config.format = TextureFormat::Bgra8UnormSrgb;
        config.width = 800;
        config.height = 600;
        config.alpha_mode = gpu::CompositeAlphaMode::Opaque;
        config.view_formats = {TextureFormat::Bgra8UnormSrgb, TextureFormat::Bgra8Unorm};
        ASSERT_TRUE(gpu::configure_surface(gpu->surface, gpu->device, config));
        app.surface_config = config;
        app.surface_format = app.sdr_surface_format = TextureFormat::Bgra8UnormSrgb;
        app.view_format = app.sdr_view_format = TextureFormat::Bgra8Unorm;
        app.sdr_view_formats = config.view_formats;
        app.applied_vsync_mode = 0;
        app.applied_low_latency = true;
        app.applied_window_mode = 1;
        app.boot_progress = std::make_shared<BootProgress>();
        FramePacerOps ops;
        ops.now_ns = [this] {
            ++pacer_reads;
            return kPacerNow;
        };
        ops.thread_sleep = [](uint64_t) {};
        ops.pause = [] {};
        app.pacer = make_frame_pacer_with_ops(std::move(ops), false);
        app.pacer.next_deadline_ns = kPacerNow;
        app.services.start_own_executable = [this](std::span<const std::string> args) -> Result<uint32_t> {
            spawns.emplace_back(args.begin(), args.end());
            return 42u;
        };
        app.services.guild_logo_upload = [this](UiState&, const std::string& path, WorldState&) -> Status {
            uploads.push_back(path);
            return {};
        };
        app.engine = new_engine();
        gpu::clear_null_backend_record(gpu->device);
    }

    std::unique_ptr<EngineState> new_engine() {
        auto e = std::make_unique<EngineState>();
        e->device = gpu->device;
        e->queue = gpu->queue;
        e->world_ready = true;
        e->ui.auth.on_account_screens = true;
        e->render_targets.output_width = 800;
        e->render_targets.output_height = 600;
        e->render_config.fps_cap = 0;
        e->render_config.bg_fps_cap = 0;
        e->render_config.window_mode = 1;
        e->gpu_ops.create_render_targets = [this](const EngineState&, uint32_t w, uint32_t h) {
            targets_built.emplace_back(w, h);
            RenderTargets t;
            t.output_width = w;
            t.output_height = h;
            return t;
        };
        e->gpu_ops.rebuild_pipelines_for_format = [](EngineState&, TextureFormat, uint32_t) {};
        e->gpu_ops.rebuild_class_backdrop_pipelines = [](EngineState&, TextureFormat) {};
        e->gpu_ops.minimap_create_resources = [](const EngineState&, TextureFormat) { return MinimapState{}; };
        // No pipelines here: the frame renderer only counts its frames, the login overlay gets no UI.
        e->frame_setup.ui_services = {};
        e->gpu_ops.render_frame = [](EngineState& engine, gpu::CommandEncoder&, const gpu::TextureView&, float,
                                     bool) { ++engine.frame_index; };
        return e;
    }

    EngineState& engine() { return *app.engine; }

    // A pipeline of the test shaders into the screen's format, its objects labelled from `name`;
    // each made from it is new to the device's first draws.
    gpu::RenderPipelineDescriptor triangle_pipeline_descriptor(std::string_view name) {
        gpu::RenderPipelineDescriptor rp;
        rp.layout = *gpu::create_pipeline_layout(gpu->device, {fmt::format("{}_pl", name), {}});
        rp.vertex.module =
            *gpu::test::shader(gpu->device, fmt::format("{}_vs", name).c_str(), zo_spv_triangle_vert, zo_spv_triangle_vert_size);
        rp.fragment = gpu::FragmentState{
            *gpu::test::shader(gpu->device, fmt::format("{}_fs", name).c_str(), zo_spv_color_frag, zo_spv_color_frag_size),
            "main", {gpu::ColorTargetState{TextureFormat::Bgra8UnormSrgb, std::nullopt, gpu::ColorWriteAll}}};
        return rp;
    }

    // One tick that follows the last one after `dt`.
    void tick(std::chrono::nanoseconds dt = 16ms) {
        app.last_frame_at = std::chrono::steady_clock::now() - dt;
        app.pacer.next_deadline_ns = kPacerNow;
        pacer_reads = 0;
        frame_tick(app, loop);
    }
    // The pace the last tick asked for: 0 when unpaced, -1 when it did not pace at all.
    int64_t paced_period() const {
        if (pacer_reads == 0) return -1;
        return static_cast<int64_t>(app.pacer.next_deadline_ns - kPacerNow);
    }
    size_t presents() const { return gpu->count("present"); }
    size_t configures() const { return gpu->count("configure_surface"); }

    // In the world: the hero at (128.5, 128.5) under a camera that looks at it, and spider 7 at `at`.
    WorldState& world_with_spider(glm::vec3 at) {
        EngineState& e = engine();
        e.ui.auth.on_account_screens = false;
        e.ui.auth.logged_in = true;
        WorldState& world = e.world;
        world.hero.position = {128.5f, 0.0f, 128.5f};
        world.hero.hp = 100.0f;
        world.camera.target = world.camera.desired_target = world.hero.position;
        WorldEntity spider;
        spider.id = 7;
        spider.is_monster = 1;
        spider.hp = spider.max_hp = 50;
        spider.position = at;
        world.entities.entities = {spider};
        return world;
    }
    // The pointer moved to `at` and the left button pressed and let go there: whether that ordered
    // the hero to attack spider 7.
    bool press_picks_spider(glm::vec2 at) {
        WorldState& world = engine().world;
        world.hero.pending_attack = {};
        const WindowId window = window_id(*app.window);
        WindowEvent moved = make_window_event(WindowEventKind::CursorMoved);
        moved.x = at.x;
        moved.y = at.y;
        handle_window_event(app, loop, window, moved);
        WindowEvent press = make_window_event(WindowEventKind::MouseInput);
        press.button = MouseButton::Left;
        press.flag = true;
        handle_window_event(app, loop, window, press);
        press.flag = false;
        handle_window_event(app, loop, window, press);
        return world.hero.pending_attack.set == 1 && world.hero.pending_attack.id == 7;
    }
};

TEST(FrameTime, SameReadingCountsAsTheShortestFrame) {
    ClientApp app;
    const auto t0 = std::chrono::steady_clock::now();
    app.last_frame_at = t0;
    app.smoothed_fps = 240.0f;
    EXPECT_EQ(measure_frame_time(app, t0), 0.0f);
    EXPECT_FLOAT_EQ(app.smoothed_fps, 0.08f * 20000.0f + 0.92f * 240.0f);
    EXPECT_EQ(measure_frame_time(app, t0 - 5ms), 0.0f) << "a clock that is not later gives 0";
    EXPECT_EQ(app.last_frame_at, t0 - 5ms);
    EXPECT_NEAR(measure_frame_time(app, t0 + 2s + 250ms), 2.255f, 1e-6f);
}

TEST_F(TickFixture, PaceFollowsTheCapsAndTheFocus) {
    struct Case {
        uint32_t fps_cap, bg_fps_cap;
        bool focused;
        uint32_t target;  // 0: unpaced
    };
    const Case cases[] = {
        {0, 60, true, 0},   {0, 60, false, 60},  {144, 30, true, 144}, {144, 30, false, 30},
        {144, 0, false, 144}, {0, 0, false, 0},    {30, 60, false, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fps_cap << "/" << c.bg_fps_cap << (c.focused ? " focused" : ""));
        engine().render_config.fps_cap = c.fps_cap;
        engine().render_config.bg_fps_cap = c.bg_fps_cap;
        fake_window_state(*app.window).focused = c.focused;
        tick();
        EXPECT_EQ(paced_period(), c.target ? static_cast<int64_t>(pacer_period_ns(c.target)) : 0);
        EXPECT_EQ(game_frame_fps_target(c.fps_cap, c.bg_fps_cap, true, c.focused), c.target);
    }
    // Without a window there is no focus to lose.
    EXPECT_EQ(game_frame_fps_target(144, 30, false, false), 144u);
}

TEST(LoadingScreenPace, HeldOnACpuAdapterUnlessACapIsGiven) {
    struct Case {
        gpu::DeviceType type;
        uint32_t configured, cap;
    };
    const Case cases[] = {
        {gpu::DeviceType::Cpu, 0, kCpuLoadingScreenFpsCap}, {gpu::DeviceType::DiscreteGpu, 0, 0},
        {gpu::DeviceType::IntegratedGpu, 0, 0},             {gpu::DeviceType::Other, 0, 0},
        {gpu::DeviceType::Cpu, 60, 60},                      {gpu::DeviceType::DiscreteGpu, 60, 60},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_loading_screen_fps_cap(c.type, c.configured), c.cap)
            << static_cast<int>(c.type) << " with " << c.configured;
    }
}

TEST(LoadingScreenPace, OnACpuAdapterEachFrameRestsThreeTimesItsCostWithinTheCapAndASecond) {
    constexpr uint64_t kMs = 1'000'000;
    constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();  // no rest by cost: the cap's pacer
    struct Case {
        const char* name;
        bool cpu;
        uint32_t cap;
        uint64_t cost_ns;
        bool first, last;
        uint64_t rest_ns;
    };
    // 30 fps is a 33,333,333 ns interval, 60 fps 16,666,667 ns, counted from the frame's start.
    const Case cases[] = {
        {"a GPU adapter keeps the cap's pace", false, 30, 20 * kMs, false, false, kNever},
        {"a GPU adapter without a cap", false, 0, 400 * kMs, false, false, kNever},
        {"a cheap frame: the cap binds", true, 30, 2 * kMs, false, false, 31'333'333},
        {"the cap binds at 60 too", true, 60, 1 * kMs, false, false, 15'666'667},
        {"a dearer frame: three times its cost", true, 30, 20 * kMs, false, false, 60 * kMs},
        {"three times its cost within the gap", true, 30, 200 * kMs, false, false, 600 * kMs},
        {"the next starts at most 0.9 s after the last", true, 30, 350 * kMs, false, false, 550 * kMs},
        {"a frame dearer than that: the next at once", true, 30, 1500 * kMs, false, false, 0},
        {"without a cap the cost alone", true, 0, 5 * kMs, false, false, 15 * kMs},
        {"a free frame without a cap", true, 0, 0, false, false, 0},
        {"a cost near the clock's end does not wrap", true, 30, kNever / 2, false, false, 0},
        {"the first frame at once", true, 30, 200 * kMs, true, false, 0},
        {"the last step at once", true, 30, 200 * kMs, false, true, 0},
    };
    for (const Case& c : cases) {
        const std::optional<uint64_t> rest =
            loading_screen_rest_ns(LoadingFrameCase{c.cpu, c.cap, c.cost_ns, c.first, c.last});
        EXPECT_EQ(rest.value_or(kNever), c.rest_ns) << c.name;
    }
}

// The loading screen on a CPU adapter, on a pacer clock that only the rests move.
struct LoadingRestFixture : TickFixture {
    uint64_t clock_ns = kPacerNow;

    void SetUp() override {
        TickFixture::SetUp();
        app.engine.reset();
        FramePacerOps ops;
        ops.now_ns = [this] { return clock_ns; };
        ops.thread_sleep = [this](uint64_t ns) { clock_ns += ns; };
        ops.pause = [this] { clock_ns += 10'000; };
        app.pacer = make_frame_pacer_with_ops(std::move(ops), false);
        auto splash = create_boot_splash(gpu->device, gpu->queue, TextureFormat::Bgra8UnormSrgb, nullptr);
        ASSERT_TRUE(splash) << error_text(splash.error());
        app.boot_splash = std::move(*splash);
        app.loading_screen_fps_cap = kCpuLoadingScreenFpsCap;
        app.loading_pace.by_cost = true;
        app.boot_progress->progress_permille = 500;
    }
    void tick() {
        app.last_frame_at = std::chrono::steady_clock::now() - 16ms;
        frame_tick(app, loop);
    }
};

TEST_F(LoadingRestFixture, ARestIsTakenInSlicesAndTheLastStepCutsItShort) {
    tick();
    ASSERT_EQ(presents(), 1u) << "the first frame is drawn at once";
    ASSERT_FALSE(app.fatal_error);
    // As if that frame had cost 300 ms: the next may start 600 ms after it was shown (0.9 s after
    // its start), not 900 ms.
    app.loading_pace.cost_ns = 300'000'000;
    const uint64_t shown = app.loading_pace.shown_ns;
    int resting_ticks = 0;
    while (presents() == 1 && resting_ticks < 100) {
        const uint64_t before = clock_ns;
        tick();
        if (presents() == 1) ++resting_ticks;
        // No tick holds the loop longer than a slice, so events and stop requests are seen between.
        EXPECT_LE(clock_ns - before, kLoadingRestSliceNs + 100'000);
    }
    EXPECT_EQ(presents(), 2u);
    EXPECT_EQ(resting_ticks, 11) << "600 ms in slices of 50 ms, the last slept out before the frame";
    EXPECT_GE(app.loading_pace.started_ns - shown, 600'000'000u);
    EXPECT_LE(app.loading_pace.started_ns - shown, 600'000'000u + 100'000);

    // The boot reaching its last step ends a rest at once, and only that step does.
    app.loading_pace.cost_ns = 300'000'000;
    tick();
    EXPECT_EQ(presents(), 2u);
    app.boot_progress->progress_permille = 1000;
    const uint64_t before = clock_ns;
    tick();
    EXPECT_EQ(presents(), 3u);
    EXPECT_EQ(clock_ns, before) << "no rest before the last step";
    app.loading_pace.cost_ns = 300'000'000;
    tick();
    EXPECT_EQ(presents(), 3u) << "after the last step the screen rests again";
}

// The world's entry waiting for its sets shows the loading screen at the boot's pace on a CPU
// adapter, leaving the cores to the build it waits for; once the sets are in, the world's frame
// takes no rest.
TEST_F(LoadingRestFixture, TheWorldsEntryWaitingForItsSetsRestsAsTheBootsLoadingScreenDoes) {
    app.engine = new_engine();
    std::atomic<bool> open_gate{false};
    engine().pipelines = gated_world_build(open_gate, 10s);
    ASSERT_TRUE(world_pipelines_pending(engine().pipelines));
    engine().ui.auth.logged_in = true;
    engine().ui.auth.on_account_screens = false;  // ENTER WORLD, the sets still building
    const uint64_t world_frames = engine().frame_index;
    tick();
    ASSERT_EQ(presents(), 1u) << "the first loading-screen frame is drawn at once";
    ASSERT_FALSE(app.fatal_error);
    // As if it had cost 300 ms: the next comes 600 ms after it was shown, the rest in slices.
    app.loading_pace.cost_ns = 300'000'000;
    int resting_ticks = 0;
    while (presents() == 1 && resting_ticks < 100) {
        const uint64_t before = clock_ns;
        tick();
        if (presents() == 1) ++resting_ticks;
        EXPECT_LE(clock_ns - before, kLoadingRestSliceNs + 100'000);
    }
    EXPECT_EQ(presents(), 2u);
    EXPECT_EQ(resting_ticks, 11) << "600 ms in slices of 50 ms, the last slept out before the frame";
    EXPECT_EQ(engine().frame_index, world_frames) << "drew the world before its sets were in";

    open_gate.store(true);
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (!world_sets_ready(engine().pipelines) && std::chrono::steady_clock::now() < give_up) tick();
    ASSERT_TRUE(world_sets_ready(engine().pipelines));
    // A loading-screen frame just shown at a high cost holds back no world frame.
    app.loading_pace.cost_ns = 300'000'000;
    app.loading_pace.shown_ns = clock_ns;
    const size_t shown = presents();
    const uint64_t frames = engine().frame_index;
    tick();
    EXPECT_EQ(presents(), shown + 1);
    EXPECT_EQ(engine().frame_index, frames + 1) << "the world is drawn once its sets are in";
    ASSERT_TRUE(join_world_pipelines(engine().pipelines));
    release_engine_pipelines(engine().pipelines);
}

TEST_F(TickFixture, ALostSurfaceSkipsThatFrameAndTheNextOneIsShown) {
    tick();
    ASSERT_EQ(presents(), 1u);
    for (auto status : {gpu::SurfaceStatus::Lost, gpu::SurfaceStatus::Outdated}) {
        gpu::clear_null_backend_record(gpu->device);
        gpu::null_surface_queue_status(gpu->surface, status);
        tick();
        EXPECT_EQ(presents(), 0u);
        EXPECT_EQ(paced_period(), -1) << "a skipped frame is not paced";
        EXPECT_EQ(configures(), 1u) << "configured again for the next frame";
        tick();
        EXPECT_EQ(presents(), 1u);
        EXPECT_EQ(paced_period(), 0);
    }
}

// A software device can take seconds over one frame: the tick does not block on it, records no
// new frame meanwhile, hears a close, and shows the frame once it is done.
TEST_F(TickFixture, AFrameStillDrawingIsShownByALaterTickAndTheWindowStaysHeard) {
    engine().ui.auth.logged_in = true;
    tick();
    ASSERT_EQ(presents(), 1u);
    const uint64_t frames_before = engine().frame_index;
    gpu::clear_null_backend_record(gpu->device);
    gpu::null_backend_hold_work(gpu->device, true);
    tick();
    EXPECT_EQ(engine().frame_index, frames_before + 1);
    EXPECT_EQ(presents(), 0u) << "presenting would wait for the drawing";
    EXPECT_EQ(paced_period(), 0) << "a submitted frame is paced like a shown one";
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(engine().frame_index, frames_before + 1) << "no frame is recorded over one still drawing";
    EXPECT_EQ(presents(), 0u);
    ASSERT_FALSE(app.fatal_error) << error_text(*app.fatal_error);

    handle_window_event(app, loop, window_id(*app.window), make_window_event(WindowEventKind::CloseRequested));
    EXPECT_TRUE(exit_requested(loop));

    gpu::null_backend_hold_work(gpu->device, false);
    EXPECT_TRUE(let_gpu_finish(app));
    EXPECT_EQ(presents(), 1u) << "the last frame is shown when the device finished it";
    EXPECT_FALSE(app.pending_present);
}

// While a frame draws, the screen still shows the one before it, though the world has stepped on
// for the frame drawing: a press picks the monster where the screen shows it, and once the new
// frame is shown, where that one does.
TEST_F(TickFixture, APressPicksTheMonsterWhereTheShownFrameDrewIt) {
    WorldState& world = world_with_spider({131.5f, 0.0f, 128.5f});
    const glm::vec2 screen(800.0f, 600.0f);
    // Where the monster's body shows under the world's camera now, and what a press there picks.
    const auto body_on_screen = [&] {
        const WorldEntity& m = world.entities.entities.at(0);
        const ScreenProjection p = ws_camera_project(world.camera, m.position + glm::vec3(0.0f, 0.95f, 0.0f), screen);
        EXPECT_TRUE(p.visible);
        return p.point;
    };

    tick();
    ASSERT_EQ(presents(), 1u);
    const glm::vec2 shown = body_on_screen();
    EXPECT_TRUE(press_picks_spider(shown)) << "the spider where the shown frame drew it";
    world.hero.pending_attack = {};

    // The spider walks three tiles for the next frame, which is still drawing.
    world.entities.entities[0].position.z += 3.0f;
    gpu::clear_null_backend_record(gpu->device);
    gpu::null_backend_hold_work(gpu->device, true);
    tick();
    ASSERT_EQ(presents(), 0u);
    ASSERT_EQ(world.entities.entities[0].position.z, 131.5f) << "the world moved the spider on its own";
    const glm::vec2 drawing = body_on_screen();
    EXPECT_TRUE(press_picks_spider(shown)) << "the screen still shows the spider where it stood";
    EXPECT_FALSE(press_picks_spider(drawing)) << "the spider is not shown there yet";
    EXPECT_EQ(world.entities.entities[0].position.z, 131.5f) << "the pick left the spider where the world has it";

    gpu::null_backend_hold_work(gpu->device, false);
    ASSERT_TRUE(let_gpu_finish(app));
    ASSERT_EQ(presents(), 1u);
    EXPECT_TRUE(press_picks_spider(drawing)) << "the new frame shows the spider on";
    EXPECT_FALSE(press_picks_spider(shown));
}

// The frame's set-up fits the camera as it draws (the world's field of view after the character
// stage's): a press on the first world frame picks where that frame drew the body.
TEST_F(TickFixture, APressPicksTheMonsterWhereTheFramesOwnCameraDrewIt) {
    WorldState& world = world_with_spider({131.5f, 0.0f, 128.5f});
    world.camera.fov = 24.0f;  // as another screen left it
    engine().gpu_ops.render_frame = [](EngineState& engine, gpu::CommandEncoder&, const gpu::TextureView&, float,
                                       bool) {
        engine.world.camera.fov = kCameraFov;
        ++engine.frame_index;
    };
    const glm::vec2 screen(800.0f, 600.0f);
    const glm::vec3 body = world.entities.entities.at(0).position + glm::vec3(0.0f, 0.95f, 0.0f);
    const auto body_under = [&](const CameraState& camera) {
        const ScreenProjection p = ws_camera_project(camera, body, screen);
        EXPECT_TRUE(p.visible);
        return p.point;
    };
    const CameraState before_frame = world.camera;

    tick();
    ASSERT_EQ(presents(), 1u);
    ASSERT_EQ(world.camera.fov, kCameraFov);
    EXPECT_TRUE(press_picks_spider(body_under(world.camera))) << "the spider where the frame drew it";
    EXPECT_FALSE(press_picks_spider(body_under(before_frame))) << "no frame drew it there";
}

// A resize while a frame draws does not wait for it: that frame is shown on its swapchain, and the
// next one is drawn at the new size.
TEST_F(TickFixture, AResizeWhileAFrameDrawsShowsThatFrameFirst) {
    engine().ui.auth.logged_in = true;
    tick();
    gpu::null_backend_hold_work(gpu->device, true);
    tick();
    gpu::null_backend_hold_work(gpu->device, false);
    gpu::clear_null_backend_record(gpu->device);
    fake_window_state(*app.window).inner = PixelSize{640, 480};
    WindowEvent resized = make_window_event(WindowEventKind::Resized);
    resized.size = PixelSize{640, 480};
    handle_window_event(app, loop, window_id(*app.window), resized);
    ASSERT_FALSE(app.fatal_error) << error_text(*app.fatal_error);
    EXPECT_EQ(configures(), 0u) << "the event does not wait for the frame";
    tick();
    ASSERT_FALSE(app.fatal_error) << error_text(*app.fatal_error);
    EXPECT_EQ(presents(), 2u) << "the frame that was drawing, then the next one";
    EXPECT_EQ(configures(), 1u);
    EXPECT_EQ(app.surface_config->width, 640u);
}

// SDL reports the size it asked the window system for, which need not have made it yet (no window
// manager, or a resize racing the configure): the device makes the swapchain at the window's real
// extent, and every frame, the engine's targets with it, follows that extent.
TEST_F(TickFixture, FramesFollowTheSizeTheSurfaceWasMadeAtWhenTheWindowIsSmallerThanSdlSays) {
    enum class Via { ResizeEvent, OutdatedImage, DisplaySettings };
    struct Case {
        uint32_t w, h;
        Via via;
    };
    const Case cases[] = {{1024, 720, Via::ResizeEvent},     {1280, 600, Via::ResizeEvent},
                          {1024, 600, Via::ResizeEvent},     {1024, 600, Via::OutdatedImage},
                          {1280, 600, Via::DisplaySettings}, {1024, 600, Via::DisplaySettings}};
    std::vector<std::string> log;
    set_log_sink([&log](std::string_view line) { log.emplace_back(line); });
    struct SinkReset {
        ~SinkReset() { set_log_sink({}); }
    } sink_reset;
    auto scissors = [this] {
        std::vector<std::string> out;
        for (const std::string& line : gpu::null_backend_log(gpu->device))
            if (line.rfind("set_scissor_rect", 0) == 0) out.push_back(line);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " via " << static_cast<int>(c.via));
        app.pending_present.reset();
        app.applied_resolution_idx = 0;
        bring_up();
        auto splash = create_boot_splash(gpu->device, gpu->queue, TextureFormat::Bgra8UnormSrgb, nullptr);
        ASSERT_TRUE(splash) << error_text(splash.error());
        app.boot_splash = std::move(*splash);
        app.boot_progress->progress_permille = 500;
        targets_built.clear();
        log.clear();
        gpu::null_surface_set_window_extent(gpu->surface, c.w, c.h);
        fake_window_state(*app.window).inner = PixelSize{1280, 720};
        switch (c.via) {
            case Via::ResizeEvent: {
                WindowEvent resized = make_window_event(WindowEventKind::Resized);
                resized.size = PixelSize{1280, 720};
                handle_window_event(app, loop, window_id(*app.window), resized);
                break;
            }
            case Via::OutdatedImage:
                gpu::null_surface_queue_status(gpu->surface, gpu::SurfaceStatus::Outdated);
                tick();
                EXPECT_EQ(presents(), 0u) << "the outdated frame is skipped";
                break;
            case Via::DisplaySettings:
                // Borderless at 1280 x 720, which the window system has not made yet.
                engine().render_config.resolution_idx = 1;
                apply_display_settings(app);
                break;
        }
        ASSERT_FALSE(app.fatal_error) << error_text(*app.fatal_error);
        EXPECT_EQ(configures(), 1u);
        EXPECT_EQ(app.surface_config->width, c.w);
        EXPECT_EQ(app.surface_config->height, c.h);
        EXPECT_EQ(targets_built, (std::vector<std::pair<uint32_t, uint32_t>>{{c.w, c.h}}));
        EXPECT_FLOAT_EQ(engine().world.camera.aspect, static_cast<float>(c.w) / static_cast<float>(c.h));
        const std::string made = fmt::format("[ClientApp] surface configured: Bgra8UnormSrgb {}x{},", c.w, c.h);
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [&](const std::string& line) {
                                    return line.rfind(made, 0) == 0 && line.ends_with(" (asked 1280x720)");
                                }),
                  1)
            << ::testing::PrintToString(log);

        // The login screen with the loading screen's chrome still on, the game picture, and the
        // loading screen itself before the engine state exists.
        gpu::clear_null_backend_record(gpu->device);
        app.gateway_reveal = 0.0f;
        tick();
        ASSERT_FALSE(app.fatal_error) << error_text(*app.fatal_error);
        engine().ui.auth.logged_in = true;
        tick();
        ASSERT_FALSE(app.fatal_error) << error_text(*app.fatal_error);
        EXPECT_EQ(presents(), 2u);
        EXPECT_EQ(configures(), 0u) << "a surface made smaller than asked is not configured again each frame";
        app.engine.reset();
        gpu::clear_null_backend_record(gpu->device);
        tick();
        ASSERT_FALSE(app.fatal_error) << error_text(*app.fatal_error);
        EXPECT_EQ(presents(), 1u);
        const std::vector<std::string> drawn = scissors();
        EXPECT_FALSE(drawn.empty());
        EXPECT_EQ(configures(), 0u);

        // Once SDL agrees with the window, the same loading screen frame is drawn unchanged.
        fake_window_state(*app.window).inner = PixelSize{c.w, c.h};
        WindowEvent agreed = make_window_event(WindowEventKind::Resized);
        agreed.size = PixelSize{c.w, c.h};
        handle_window_event(app, loop, window_id(*app.window), agreed);
        gpu::clear_null_backend_record(gpu->device);
        tick();
        ASSERT_FALSE(app.fatal_error) << error_text(*app.fatal_error);
        EXPECT_EQ(configures(), 0u) << "the swapchain already fits";
        EXPECT_EQ(scissors(), drawn);
    }
}

TEST_F(TickFixture, UnchangedFramesConfigureNothingAndSetNoCursor) {
    app.cursor_set = fake_cursor_set(loop, 4);
    app.applied_cursor_kind = CursorKind::Default;
    engine().ui.auth.logged_in = true;  // the game picture, not the login screen
    for (int i = 0; i < 100; ++i) tick();
    ASSERT_FALSE(app.fatal_error) << error_text(*app.fatal_error);
    EXPECT_EQ(presents(), 100u);
    EXPECT_EQ(configures(), 0u);
    EXPECT_EQ(fake_window_state(*app.window).cursor_sets, 0u);
    EXPECT_TRUE(targets_built.empty());
}

TEST_F(TickFixture, AnExitRequestRestartsTheClientOnlyForAnUpdate) {
    struct Case {
        bool auth_exit, settings_quit, relaunch;
        size_t spawns;
    };
    const Case cases[] = {{true, false, true, 1}, {false, true, true, 1}, {true, false, false, 0},
                          {false, true, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.auth_exit << c.settings_quit << c.relaunch);
        EventLoop fresh = create_fake_event_loop(FakeDisplay{});
        std::swap(loop, fresh);
        spawns.clear();
        gpu::clear_null_backend_record(gpu->device);
        engine().ui.auth.exit_requested = c.auth_exit;
        engine().ui.settings_block.quit_requested = c.settings_quit;
        engine().ui.auth.update_restart = c.relaunch;
        tick();
        EXPECT_TRUE(exit_requested(loop));
        ASSERT_EQ(spawns.size(), c.spawns);
        if (c.spawns) {
            EXPECT_EQ(spawns[0], std::vector<std::string>{"--relaunch-for-update"});
        }
        EXPECT_EQ(presents(), 0u) << "the exit tick ends before drawing";
        EXPECT_EQ(paced_period(), -1);
        std::swap(loop, fresh);
    }
}

TEST_F(TickFixture, TheEngineStateArrivingAfterAResizeGetsTargetsAtTheSurfaceSize) {
    struct Case {
        uint32_t w, h;
        std::pair<uint32_t, uint32_t> targets;
        float aspect;
    };
    const Case cases[] = {{1000, 500, {1000, 500}, 2.0f}, {50, 30, {64, 64}, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        targets_built.clear();
        app.engine.reset();
        app.surface_config->width = c.w;
        app.surface_config->height = c.h;
        ASSERT_TRUE(gpu::configure_surface(gpu->surface, gpu->device, *app.surface_config));
        auto boot_engine = new_engine();
        boot_engine->render_targets.output_width = 1920;
        boot_engine->render_targets.output_height = 1080;
        boot_engine->ui.auth.on_account_screens = false;
        boot_engine->world_ready = false;
        boot_engine->reset_temporal_history = false;
        auto [tx, rx] = make_channel<BootResult>();
        app.boot_results = std::move(rx);
        BootReady ready{std::move(boot_engine), nullptr};
        ASSERT_TRUE(tx.send(BootResult(std::optional<BootReady>(std::move(ready)))));
        gpu::clear_null_backend_record(gpu->device);
        tick();
        ASSERT_TRUE(app.engine);
        EXPECT_FALSE(app.boot_results);
        EXPECT_EQ(targets_built, (std::vector<std::pair<uint32_t, uint32_t>>{c.targets}));
        EXPECT_FLOAT_EQ(engine().world.camera.aspect, c.aspect);
        EXPECT_TRUE(engine().reset_temporal_history);
        EXPECT_TRUE(engine().world_ready);
        EXPECT_TRUE(engine().ui.auth.on_account_screens) << "the client starts at the account screens";
        EXPECT_EQ(presents(), 1u) << "the same tick draws the first game frame";
    }
}

TEST_F(TickFixture, AWindowModeChosenWithF11OnTheLoadingScreenOutlivesTheEngineStateArriving) {
    struct Case {
        int presses;
        FullscreenKind kind;
        uint8_t mode;
        bool saved;
    };
    // The saved mode is borderless, and so is the window the boot showed.
    const Case cases[] = {{0, FullscreenKind::Borderless, 1, false},
                          {1, FullscreenKind::None, 0, true},
                          {2, FullscreenKind::Borderless, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses);
        app.engine.reset();
        app.boot_render_config.window_mode = 1;
        app.applied_window_mode = 1;
        fake_window_state(*app.window).fullscreen = FullscreenKind::Borderless;
        WindowEvent f11 = make_window_event(WindowEventKind::KeyboardInput);
        f11.flag = true;
        f11.physical = PhysicalKey::F11;
        for (int i = 0; i < c.presses; ++i) handle_window_event(app, loop, window_id(*app.window), f11);
        auto [tx, rx] = make_channel<BootResult>();
        app.boot_results = std::move(rx);
        auto boot_engine = new_engine();
        boot_engine->ui.settings_block.settings.window_mode = 1;
        BootReady ready{std::move(boot_engine), nullptr};
        ASSERT_TRUE(tx.send(BootResult(std::optional<BootReady>(std::move(ready)))));
        tick();
        ASSERT_TRUE(app.engine);
        ASSERT_FALSE(app.fatal_error) << error_text(*app.fatal_error);
        EXPECT_EQ(fake_window_state(*app.window).fullscreen, c.kind) << "the settings do not put the old mode back";
        EXPECT_EQ(engine().render_config.window_mode, c.mode);
        EXPECT_EQ(engine().ui.settings_block.settings.window_mode, c.mode);
        EXPECT_EQ(engine().ui.settings_block.save_pending, c.saved);
    }
}

TEST_F(TickFixture, BootResultsThatEndTheRunEndItInTheirOwnTick) {
    test::TempDir dir;
    test::ScopedCurrentDir cwd(dir.path);
    Error long_chain{"Mounting packs failed", {}};
    std::string chained = "Mounting packs failed";
    for (int i = 0; i < 3000; ++i) {
        long_chain.causes.push_back("cause " + std::to_string(i));
        chained += ": cause " + std::to_string(i);
    }
    struct Case {
        const char* name;
        std::optional<BootResult> result;  // none: the boot thread went without a word
        std::string crash;                 // empty: no report, no box
        std::string_view caption;
    };
    std::vector<Case> cases;
    cases.push_back({"gone", std::nullopt, std::string(kBootThreadGoneText), kBootThreadPanicCaption});
    cases.push_back({"failed", BootResult(std::unexpected(long_chain)), std::string(kEngineInitErrorHead) + chained,
                     kEngineInitErrorCaption});
    cases.push_back({"stopped", BootResult(std::optional<BootReady>()), "", ""});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::BoxRecorder boxes;
        EventLoop fresh = create_fake_event_loop(FakeDisplay{});
        app.engine.reset();
        std::filesystem::remove(dir.path / "crash.txt");
        {
            auto [tx, rx] = make_channel<BootResult>();
            app.boot_results = std::move(rx);
            if (c.result) {
                ASSERT_TRUE(tx.send(std::move(*c.result)));
            }
        }
        gpu::clear_null_backend_record(gpu->device);
        app.last_frame_at = std::chrono::steady_clock::now();
        frame_tick(app, fresh);
        EXPECT_TRUE(exit_requested(fresh));
        EXPECT_FALSE(app.boot_results);
        EXPECT_FALSE(app.engine);
        EXPECT_EQ(presents(), 0u);
        if (c.crash.empty()) {
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_FALSE(std::filesystem::exists(dir.path / "crash.txt"));
        } else {
            EXPECT_EQ(test::read_text(dir.path / "crash.txt"), c.crash);
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].title, c.caption);
            EXPECT_EQ(boxes.boxes[0].text, c.crash);
        }
    }
}

TEST_F(TickFixture, LoginScreenRevealsTheLoginUiAndTheGameFadesTheLoadingScreenOut) {
    // No loading-screen renderer: the reveal does not wait for its progress.
    app.gateway_reveal = 0.0f;
    app.splash_fade = 0.4f;
    tick(20ms);
    EXPECT_NEAR(app.gateway_reveal, 1.85f * 0.02f, 2e-3f);
    EXPECT_EQ(app.splash_fade, 1.0f) << "the login screen keeps the loading screen whole";
    tick(1s);  // a long frame counts as 0.05 s
    EXPECT_NEAR(app.gateway_reveal, 1.85f * 0.07f, 2e-3f);
    for (int i = 0; i < 40; ++i) tick(50ms);
    EXPECT_EQ(app.gateway_reveal, 1.0f);

    engine().ui.auth.logged_in = true;
    app.gateway_reveal = 0.3f;
    tick(100ms);
    EXPECT_EQ(app.gateway_reveal, 1.0f);
    EXPECT_NEAR(app.splash_fade, 1.0f - 2.8f * 0.05f, 1e-5f);
    tick(0ns);  // a frame of (next to) no time still fades by the smallest step
    EXPECT_LE(app.splash_fade, 1.0f - 2.8f * 0.05f - 2.8f * 0.001f + 1e-6f);
    EXPECT_GT(app.splash_fade, 1.0f - 2.8f * 0.05f - 2.8f * 0.01f);
    for (int i = 0; i < 20; ++i) tick(50ms);
    EXPECT_EQ(app.splash_fade, 0.0f);
}

TEST_F(TickFixture, OnASoftwareDeviceTheLoginUiRevealFollowsTheClockUpToAQuarterSecondAFrame) {
    struct Case {
        bool cpu_adapter;
        std::chrono::nanoseconds frame;
        float step;    // seconds of reveal one frame gives
        int to_whole;  // frames of this length until the login UI is whole
    };
    const Case cases[] = {
        {false, 170ms, 0.05f, 11},  // a GPU keeps the 0.05 s cap: a slow frame stays a small step
        {true, 25ms, 0.025f, 22},   // a fast frame is its own time either way
        {true, 170ms, 0.17f, 4},    // a software device's login frame: the fade keeps its wall time
        {true, 2s, 0.25f, 3},       // a stall still shows the fade over three frames
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cpu " << c.cpu_adapter << ", frame " << c.frame.count() << " ns");
        engine().render_config.cpu_adapter = c.cpu_adapter;
        app.gateway_reveal = 0.0f;
        tick(c.frame);
        EXPECT_NEAR(app.gateway_reveal, 1.85f * c.step, 2e-3f);
        int frames = 1;
        while (app.gateway_reveal < 1.0f && frames < 100) {
            tick(c.frame);
            ++frames;
        }
        EXPECT_EQ(frames, c.to_whole);
    }
}

// The loading screen fades out over the world's first frames, as the login UI reveals: on a
// software device by the clock (a world frame there takes a tenth of a second or more, and capped
// steps held the world under the fade for seconds), on a GPU by capped steps. One line per world
// entry says when the world was first shown whole, as the frame after it is recorded.
TEST_F(TickFixture, TheLoadingScreenFadesOutOverTheWorldAndOneLineSaysWhenItIsWhole) {
    std::vector<std::string> log;
    set_log_sink([&log](std::string_view line) {
        if (line.find("world shown whole") != std::string_view::npos) log.emplace_back(line);
    });
    struct SinkReset {
        ~SinkReset() { set_log_sink({}); }
    } sink_reset;
    struct Case {
        bool cpu_adapter;
        std::chrono::nanoseconds frame;
        int under_fade;  // world frames with the loading screen still showing
    };
    // A software device's first world frame is drawn behind the loading screen first (its first
    // draws warm there): one frame more under it.
    const Case cases[] = {
        {false, 170ms, 7},  // a GPU keeps the 0.05 s cap
        {true, 25ms, 15},   // a fast frame is its own time either way
        {true, 170ms, 3},   // a software device's world frame: the fade keeps its wall time
        {true, 2s, 2},      // a stall still shows the fade over a frame
    };
    engine().ui.auth.logged_in = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cpu " << c.cpu_adapter << ", frame " << c.frame.count() << " ns");
        engine().render_config.cpu_adapter = c.cpu_adapter;
        log.clear();
        engine().ui.auth.on_account_screens = true;
        tick(c.frame);
        engine().ui.auth.on_account_screens = false;  // ENTER WORLD, its sets in
        app.splash_fade = 1.0f;
        int under = 0;
        while (under < 100) {
            tick(c.frame);
            if (app.splash_fade <= 0.005f) break;
            ++under;
        }
        EXPECT_EQ(under, c.under_fade);
        EXPECT_TRUE(log.empty()) << "logged before the world's whole frame was shown";
        tick(c.frame);
        tick(c.frame);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(fmt::format("the loading screen over its first {} of {} frames", c.under_fade,
                                          c.under_fade + 1)),
                  std::string::npos)
            << log[0];
    }
}

// The entry's steps are logged against the ENTER WORLD click the account screens stamped, once
// each; an entry without a click (the re-entry after a drop) is timed from itself.
TEST_F(TickFixture, TheWorldEntrysStepsAreTimedFromTheEnterWorldClick) {
    std::vector<std::string> log;
    set_log_sink([&log](std::string_view line) {
        if (line.find("first world frame") != std::string_view::npos ||
            line.find("world shown whole") != std::string_view::npos)
            log.emplace_back(line);
    });
    struct SinkReset {
        ~SinkReset() { set_log_sink({}); }
    } sink_reset;
    fake_window_state(*app.window).visible = true;  // frames count as presented once the player can see them
    engine().ui.auth.logged_in = true;
    for (const bool clicked : {true, false}) {
        SCOPED_TRACE(clicked ? "clicked" : "no click");
        log.clear();
        engine().ui.auth.on_account_screens = true;
        tick();
        engine().ui.auth.enter_clicked_ns = clicked ? engine().world.clock.monotonic_ns() : 0;
        engine().ui.auth.on_account_screens = false;
        app.splash_fade = 1.0f;
        for (int i = 0; i < 12; ++i) tick(170ms);
        EXPECT_EQ(engine().ui.auth.enter_clicked_ns, 0u) << "the click is taken by its entry";
        const std::string origin = clicked ? "after the ENTER WORLD click" : "after entering the world";
        ASSERT_EQ(log.size(), 3u) << ::testing::PrintToString(log);
        EXPECT_NE(log[0].find("first world frame recorded"), std::string::npos) << log[0];
        EXPECT_NE(log[1].find("first world frame presented"), std::string::npos) << log[1];
        EXPECT_NE(log[2].find("world shown whole"), std::string::npos) << log[2];
        for (const std::string& line : log) EXPECT_NE(line.find(origin), std::string::npos) << line;
        EXPECT_NE(log[2].find("0 of them waited for the world's pipelines, its fade took 7 frames in"),
                  std::string::npos)
            << log[2];
    }
}

TEST_F(TickFixture, GameFrameTakesTheNpcTalkAndTheWalkRequestAndStoresTheFrameTime) {
    engine().ui.auth.on_account_screens = false;
    engine().ui.auth.logged_in = true;
    engine().world.hero.talk_npc_name = std::string("Guard Olen");
    engine().world.walk_request = WalkTileRequest{140, 120};
    tick(1s);
    EXPECT_FALSE(engine().world.hero.talk_npc_name);
    EXPECT_FALSE(engine().world.walk_request);
    EXPECT_EQ(engine().frame_dt, kMaxFrameSeconds);
    EXPECT_FALSE(app.hover_pick_pending);
    tick(0ns);
    EXPECT_GE(engine().frame_dt, kMinFrameSeconds);
    EXPECT_LT(engine().frame_dt, 0.01f);
}

// No screen waits for the world's sets building behind the account screens: the character screen
// draws its list without them (the character stage comes once they are in), and the world's first
// frame shows the loading screen meanwhile. A frame that waited would hold the build's gate here
// for its 3 s.
TEST_F(TickFixture, NoScreenWaitsForTheWorldSetsStillBuilding) {
    std::atomic<bool> open_gate{false};
    engine().pipelines = gated_world_build(open_gate, 3s);
    ASSERT_TRUE(world_pipelines_pending(engine().pipelines));
    const auto tick_time = [&] {
        const auto start = std::chrono::steady_clock::now();
        tick();
        return std::chrono::steady_clock::now() - start;
    };
    struct Case {
        const char* screen;
        bool on_account_screens;
    };
    for (const Case c : {Case{"the character screen", true}, Case{"the world's first frame", false}}) {
        SCOPED_TRACE(c.screen);
        engine().ui.auth.logged_in = true;
        engine().ui.auth.on_account_screens = c.on_account_screens;
        const uint64_t frames = engine().frame_index;
        const size_t shown = presents();
        EXPECT_LT(tick_time(), 1s);
        EXPECT_EQ(presents(), shown + 1) << "no frame was shown";
        EXPECT_EQ(engine().frame_index, frames) << "drew with the sets before they were in";
        EXPECT_FALSE(world_sets_ready(engine().pipelines));
    }
    open_gate.store(true);
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (!world_sets_ready(engine().pipelines) && std::chrono::steady_clock::now() < give_up) tick();
    ASSERT_TRUE(world_sets_ready(engine().pipelines));
    const uint64_t frames = engine().frame_index;
    tick();
    EXPECT_EQ(engine().frame_index, frames + 1) << "the world is drawn once its sets are in";
    ASSERT_TRUE(join_world_pipelines(engine().pipelines));
    release_engine_pipelines(engine().pipelines);
}

// The client's build is held behind the login form, which draws none of it: login frames leave
// it unbegun (no world set in the block), the sign-in sent begins it, the sets come in while the
// account screens are still up, and a return to the login form releases them until the next one.
TEST_F(TickFixture, TheWorldSetsComeWithTheSignInAndGoAtTheLoginForm) {
    engine().pipelines = build_account_pipelines_in(gpu->device, TextureFormat::Bgra8UnormSrgb, 1, nullptr,
                                                    std::nullopt, {}, {}, /*hold_until_sign_in=*/true);
    ASSERT_TRUE(world_pipelines_pending(engine().pipelines));
    engine().ui.auth.on_account_screens = true;
    engine().ui.auth.logged_in = false;
    engine().ui.auth.pending_login = kPendingLoginNone;
    const auto world_count = [&] { return pipeline_set_counts(engine().pipelines).sets[1].count; };
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_TRUE(world_pipelines_held(engine().pipelines));
    EXPECT_EQ(world_count(), 0u);
    EXPECT_EQ(world_pipelines_made(engine().pipelines).made, 0u) << "built behind the login form";

    // Signed in twice: the second after a log out released the first's sets.
    for (const char* round : {"the first sign-in", "the sign-in after a log out"}) {
        SCOPED_TRACE(round);
        engine().ui.auth.pending_login = 0;  // the sign-in sent
        tick();
        EXPECT_FALSE(world_pipelines_held(engine().pipelines));
        engine().ui.auth.pending_login = kPendingLoginNone;
        engine().ui.auth.logged_in = true;  // the answer came: the character list
        const auto give_up = std::chrono::steady_clock::now() + 60s;
        while (world_pipelines_pending(engine().pipelines) && std::chrono::steady_clock::now() < give_up) tick();
        ASSERT_FALSE(world_pipelines_pending(engine().pipelines)) << "the build never ended";
        EXPECT_GT(world_count(), 0u);

        // Back at the login form: released, and a new build held for the next sign-in.
        engine().ui.auth.logged_in = false;
        tick();
        EXPECT_TRUE(world_pipelines_held(engine().pipelines));
        const PipelineSetCounts counts = pipeline_set_counts(engine().pipelines);
        EXPECT_EQ(counts.sets[0].count, kVfxUiAccountSlots.size()) << "more of the vfx/UI set than the UI pipeline";
        for (size_t i = 1; i < counts.sets.size() - 1; ++i) EXPECT_EQ(counts.sets[i].count, 0u) << counts.sets[i].name;
        tick();
        EXPECT_TRUE(world_pipelines_held(engine().pipelines)) << "the login form's frames build nothing";
    }
    release_engine_pipelines(engine().pipelines);
}

// The build's compiler state, and what a software driver compiles at the first draws with the
// pipelines the join adopted, go back to the system once, a few frames after the join: a give-back
// in the join's own frame left what those draws freed resident.
TEST_F(TickFixture, TheHeapGoesBackOnceAFewFramesAfterTheWorldsBuildIsJoined) {
    std::vector<std::string> log;
    set_log_sink([&log](std::string_view line) { log.emplace_back(line); });
    struct SinkReset {
        ~SinkReset() { set_log_sink({}); }
    } reset;
    const auto trims = [&] {
        return std::count_if(log.begin(), log.end(),
                             [](const std::string& l) {
                                 return l.find("memory given back after the world's pipeline build") !=
                                        std::string::npos;
                             });
    };
    engine().pipelines = build_account_pipelines_in(gpu->device, TextureFormat::Bgra8UnormSrgb, 1, nullptr,
                                                    std::nullopt, {}, {}, /*hold_until_sign_in=*/true);
    engine().ui.auth.on_account_screens = true;
    engine().ui.auth.logged_in = true;  // the character list: the build runs
    engine().ui.auth.pending_login = kPendingLoginNone;
    const auto give_up = std::chrono::steady_clock::now() + 60s;
    while (world_pipelines_pending(engine().pipelines) && std::chrono::steady_clock::now() < give_up) tick();
    ASSERT_FALSE(world_pipelines_pending(engine().pipelines)) << "the build never ended";
    EXPECT_EQ(trims(), 0) << "given back in the frame that joined the build";
    for (uint32_t frame = 1; frame < kHeapGiveBackAfterJoinFrames; ++frame) tick();
    EXPECT_EQ(trims(), 0) << "given back before the frames after the join were drawn";
    tick();
    EXPECT_EQ(trims(), 1) << ::testing::PrintToString(log);
    for (int frame = 0; frame < 20; ++frame) tick();
    EXPECT_EQ(trims(), 1) << "given back again";
    release_engine_pipelines(engine().pipelines);
}

// The loading screen's renderer goes once the world is shown whole (a software device keeps its
// pipelines compiled in the process) and is made again before any frame that draws it: the world's
// wait for its sets and the login form. No frame between draws it.
TEST_F(TickFixture, TheLoadingScreenGoesInTheWorldAndComesBackForTheScreensThatDrawIt) {
    ASSERT_NO_FATAL_FAILURE(install_loading_screen_and_backdrops());
    const UiBackdropsGpu& stage = *engine().backdrops.gpu;
    // The stage's and a class's video decoders (not a clip: only their handles are looked at).
    engine().backdrops.sanctum_video = start_bg_video(std::vector<uint8_t>(4096, 0), 64, 64, true, false);
    engine().backdrops.class_videos[2] = start_bg_video(std::vector<uint8_t>(4096, 0), 64, 64, false, true);
    ASSERT_TRUE(engine().backdrops.sanctum_video && engine().backdrops.class_videos[2]);
    engine().render_config.cpu_adapter = true;
    // Loading-screen passes in one tick.
    const auto splash_passes = [&] {
        gpu::clear_null_backend_record(gpu->device);
        tick(170ms);
        size_t passes = 0;
        for (const gpu::RecordedCommand& c : gpu::null_backend_commands(gpu->device))
            if (const auto* pass = std::get_if<gpu::CmdBeginRenderPass>(&c); pass && pass->desc.label == kBootSplashPassLabel)
                ++passes;
        return passes;
    };
    engine().ui.auth.logged_in = true;
    engine().ui.auth.on_account_screens = false;  // ENTER WORLD, its sets in
    app.splash_fade = 1.0f;
    EXPECT_EQ(splash_passes(), 1u) << "the fade over the world's first frame";
    const size_t live_with_it = gpu::live_object_count(gpu->device);
    int without = 0;
    while (app.boot_splash && without < 20) {
        const bool fading = app.splash_fade > kLoadingScreenVisibleAlpha;  // the tick's fade step draws it
        EXPECT_EQ(splash_passes(), fading ? 1u : 0u);
        if (app.splash_fade <= kLoadingScreenVisibleAlpha) ++without;
    }
    EXPECT_FALSE(app.boot_splash) << "still held after the fade";
    EXPECT_FALSE(stage.class_pipeline || stage.sanctum_pipeline) << "the account screens' backdrops are held";
    EXPECT_FALSE(engine().backdrops.sanctum_video || engine().backdrops.class_videos[2])
        << "the account screens' video decoders still run";
    EXPECT_FALSE(stage.class_video_texture) << "the texture the class clips play into is held";
    EXPECT_TRUE(stage.world_map_pipeline) << "the world map's backdrop went too";
    // The frame whose step ended the fade, then the idle frames before the release.
    EXPECT_EQ(without, static_cast<int>(kLoadingScreenIdleFrames) + 1);
    EXPECT_LT(gpu::live_object_count(gpu->device) + 20, live_with_it) << "its objects are still alive";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(splash_passes(), 0u) << "the world alone";

    // The world's sets gone (as after a log out and a new sign-in): the wait draws it again.
    std::atomic<bool> open_gate{false};
    engine().pipelines = gated_world_build(open_gate, 3s);
    EXPECT_EQ(splash_passes(), 1u) << "the world's wait for its sets";
    EXPECT_TRUE(app.boot_splash);
    open_gate.store(true);
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (!world_sets_ready(engine().pipelines) && std::chrono::steady_clock::now() < give_up) tick();
    ASSERT_TRUE(world_sets_ready(engine().pipelines));
    while (app.boot_splash && std::chrono::steady_clock::now() < give_up) splash_passes();
    EXPECT_FALSE(app.boot_splash) << "the wait's fade ended";

    // Back at the login form.
    engine().ui.auth.on_account_screens = true;
    engine().ui.auth.logged_in = false;
    EXPECT_EQ(splash_passes(), 1u) << "the login form's backdrop";
    EXPECT_TRUE(app.boot_splash);
    EXPECT_TRUE(stage.class_pipeline && stage.sanctum_pipeline);
    // Started again from the packs (this case has none, so there is no clip to start).
    EXPECT_FALSE(engine().backdrops.account_videos_released);
    EXPECT_TRUE(stage.class_video_texture && stage.class_video_view);
    EXPECT_EQ(splash_passes(), 1u);
    release_engine_pipelines(engine().pipelines);
}

// The account screens' backdrops go in the world; by each way back to the character screen, the
// only screen that draws the stage, its pipeline is there again before the first frame draws it.
TEST_F(TickFixture, TheStagesPipelineIsThereOnEachCharacterScreenFrameAfterAWorld) {
    ASSERT_NO_FATAL_FAILURE(install_loading_screen_and_backdrops());
    engine().pipelines = build_account_pipelines_in(gpu->device, TextureFormat::Bgra8UnormSrgb, 1, nullptr,
                                                    std::nullopt, {}, {}, /*hold_until_sign_in=*/true);
    // Each frame the renderer draws: whether it is one with the stage, and whether it could draw it.
    size_t stage_frames = 0, without_pipeline = 0;
    engine().gpu_ops.render_frame = [&](EngineState& e, gpu::CommandEncoder&, const gpu::TextureView&, float, bool) {
        ++e.frame_index;
        LightingInputs screen;
        screen.world_ready = e.world_ready;
        screen.account_screens = e.ui.auth.on_account_screens;
        screen.logged_in = e.ui.auth.logged_in;
        if (e.ui.auth.create_form_open || !choose_frame_lighting(screen).studio) return;  // the class backdrop
        ++stage_frames;
        if (!e.backdrops.gpu->sanctum_pipeline) ++without_pipeline;
    };
    AuthScreenState& auth = engine().ui.auth;
    const auto sets_in = [&] {
        const auto give_up = std::chrono::steady_clock::now() + 60s;
        while (!world_sets_ready(engine().pipelines) && std::chrono::steady_clock::now() < give_up) tick();
        ASSERT_TRUE(world_sets_ready(engine().pipelines)) << "the build never ended";
    };
    auth.on_account_screens = true;
    auth.logged_in = true;  // the character list
    auth.pending_login = kPendingLoginNone;
    sets_in();

    struct Route {
        const char* name;
        std::function<void()> back;
    };
    const Route routes[] = {
        {"the character screen from the game menu", [&] { auth.on_account_screens = true; }},
        {"the login form and a new sign-in",
         [&] {
             auth.on_account_screens = true;
             auth.logged_in = false;
             tick();
             auth.pending_login = 0;  // the sign-in sent
             tick();
             auth.pending_login = kPendingLoginNone;
             auth.logged_in = true;  // the answer came
             sets_in();
         }},
        {"the class creation form and back",
         [&] {
             auth.on_account_screens = true;
             auth.create_form_open = true;
             for (int i = 0; i < 3; ++i) tick();
             auth.create_form_open = false;
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        auth.on_account_screens = false;  // ENTER WORLD, its sets in
        app.splash_fade = 1.0f;
        for (int i = 0; i < 40 && app.boot_splash; ++i) tick();
        ASSERT_FALSE(app.boot_splash) << "the loading screen is still held in the world";
        ASSERT_FALSE(engine().backdrops.gpu->sanctum_pipeline) << "the stage's pipeline is held in the world";
        const size_t before = stage_frames;
        route.back();
        for (int i = 0; i < 5; ++i) tick();
        EXPECT_GE(stage_frames, before + 5) << "the character screen drew no stage";
        EXPECT_EQ(without_pipeline, 0u) << "a character screen frame without the stage's pipeline";
    }
    release_engine_pipelines(engine().pipelines);
}

// The warm-up's clock in the case below: each frame it records takes the case's time.
std::chrono::steady_clock::time_point g_warmup_now{};
std::chrono::steady_clock::time_point warmup_now() { return g_warmup_now; }

// A software device compiles each pipeline at its first draw, holding its queue: the character
// stage's first frame with the world's sets, and the world's first frame, let their new pipelines
// in a few a frame behind the screen, which meanwhile shows the list over the login backdrop, or
// the loading screen saying what it prepares. Each frame is presented. A frame its compiles held
// lets in one after it; any other twice as many as the last, and after a warm-up that none held
// (the driver's cache had the compiles) the world's first frame is drawn on the screen at once.
TEST_F(TickFixture, OnASoftwareDeviceTheStageAndTheWorldLetTheirFirstDrawsInAFewAFrameBehindTheScreen) {
    auto splash = create_boot_splash(gpu->device, gpu->queue, TextureFormat::Bgra8UnormSrgb, nullptr);
    ASSERT_TRUE(splash) << error_text(splash.error());
    app.boot_splash = std::move(*splash);
    engine().render_config.cpu_adapter = true;
    gpu::RenderPipelineDescriptor rp = triangle_pipeline_descriptor("first_draws");
    // The stage's frame sets eight pipelines of its own, the world's two more, and two more after a
    // settings change in the world.
    std::vector<gpu::RenderPipeline> pipelines;
    size_t world_pipelines = 10;
    std::vector<bool> into_warmup;  // per frame drawn: into the warm-up's target, else the screen's
    // A frame costs its base, and each pipeline it draws first its compile.
    std::chrono::milliseconds base_cost{}, compile_cost{};
    std::vector<gpu::RenderPipeline> compiled;
    engine().gpu_ops.render_frame = [&](EngineState& e, gpu::CommandEncoder& encoder, const gpu::TextureView& view,
                                        float, bool) {
        g_warmup_now += base_cost;
        into_warmup.push_back(view == app.stage_warmup.view);
        gpu::RenderPass pass = gpu::begin_render_pass(encoder, {"stage_pass", {{view, {}, gpu::LoadOp::Clear,
                                                                                gpu::StoreOp::Store, {}}}, {}});
        for (size_t i = 0; i < (e.ui.auth.on_account_screens ? 8u : world_pipelines); ++i) {
            const uint32_t deferred = gpu::first_draws_deferred(encoder);
            gpu::set_pipeline(pass, pipelines[i]);
            gpu::draw(pass, 3);
            if (gpu::first_draws_deferred(encoder) == deferred &&
                std::find(compiled.begin(), compiled.end(), pipelines[i]) == compiled.end()) {
                compiled.push_back(pipelines[i]);
                g_warmup_now += compile_cost;
            }
        }
        gpu::end_render_pass(pass);
    };
    // One tick: the new pipelines it drew, whether the loading screen's backdrop was drawn, and
    // whether the frame was presented.
    std::vector<gpu::RenderPipeline> seen;
    struct Frame {
        size_t new_pipelines = 0;
        bool splash = false;
        bool presented = false;
    };
    const auto frame = [&] {
        gpu::clear_null_backend_record(gpu->device);
        const size_t presents_before = presents();
        tick(100ms);
        Frame f;
        for (const gpu::RecordedCommand& c : gpu::null_backend_commands(gpu->device)) {
            if (const auto* p = std::get_if<gpu::CmdSetRenderPipeline>(&c);
                p && std::find(pipelines.begin(), pipelines.end(), p->pipeline) != pipelines.end() &&
                std::find(seen.begin(), seen.end(), p->pipeline) == seen.end()) {
                seen.push_back(p->pipeline);
                ++f.new_pipelines;
            }
            if (const auto* pass = std::get_if<gpu::CmdBeginRenderPass>(&c); pass && pass->desc.label == kBootSplashPassLabel)
                f.splash = true;
        }
        f.presented = presents() > presents_before;
        return f;
    };
    struct Case {
        const char* name;
        std::chrono::milliseconds base_cost, compile_cost;
        std::vector<size_t> stage_let_in;  // new pipelines per warm-up frame of the stage
        std::vector<size_t> world_let_in;  // and of the world's entry (none: drawn at once)
    };
    const Case cases[] = {
        // The first frame is held; the second, as dear, sets the quickest; two compiles then hold
        // the third, and so on.
        {"long compiles", 100ms, 700ms, {1, 1, 2, 1, 2, 1}, {1, 1}},
        {"compiles from the driver's cache", 100ms, 10ms, {1, 2, 4, 1}, {}},
        {"a busy machine, compiles from the cache", 1000ms, 20ms, {1, 1, 2, 4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.stage_warmup = {};
        app.stage_warmup.now = &warmup_now;
        base_cost = c.base_cost;
        compile_cost = c.compile_cost;
        pipelines.clear();
        seen.clear();
        compiled.clear();
        world_pipelines = 10;
        for (int i = 0; i < 12; ++i) {
            rp.label = fmt::format("first_draws_{}_{}", c.name, i);
            pipelines.push_back(*gpu::create_render_pipeline(gpu->device, rp));
        }
        engine().ui.auth.logged_in = true;  // the character screen, the world's sets in
        for (const bool world : {false, true}) {
            SCOPED_TRACE(world ? "the world's entry" : "the character stage");
            engine().ui.auth.on_account_screens = !world;
            const std::vector<size_t>& expected = world ? c.world_let_in : c.stage_let_in;
            std::vector<size_t> let_in;
            into_warmup.clear();
            for (size_t i = 0; i < expected.size(); ++i) {
                const Frame f = frame();
                EXPECT_TRUE(f.presented) << "frame " << i;
                EXPECT_TRUE(f.splash) << "frame " << i << ": the screen behind it";
                let_in.push_back(f.new_pipelines);
                if (world) EXPECT_TRUE(app.boot_splash->status_text.starts_with("Preparing the world's shaders"));
            }
            EXPECT_EQ(let_in, expected);
            EXPECT_EQ(into_warmup, std::vector<bool>(expected.size(), true));
            // Then the frame itself, on the screen, with what is still new to it.
            into_warmup.clear();
            const Frame shown = frame();
            EXPECT_TRUE(shown.presented);
            EXPECT_EQ(into_warmup, std::vector<bool>{false});
            EXPECT_EQ(shown.new_pipelines, expected.empty() ? 2u : 0u);
            EXPECT_EQ(seen.size(), world ? 10u : 8u);
        }
        {
            // A settings change in the world switched to pipelines of its own: they warm behind the
            // screen as the world's entry did, whatever the driver's cache held, and say so.
            SCOPED_TRACE("after a settings change");
            frame();
            world_pipelines = 12;
            stage_warmup_after_settings(app.stage_warmup, engine());
            into_warmup.clear();
            std::vector<size_t> let_in;
            for (int i = 0; i < 2; ++i) {
                const Frame f = frame();
                EXPECT_TRUE(f.presented && f.splash) << "frame " << i;
                EXPECT_TRUE(app.boot_splash->status_text.starts_with("Preparing the new settings' shaders"))
                    << app.boot_splash->status_text;
                let_in.push_back(f.new_pipelines);
            }
            EXPECT_EQ(let_in, (std::vector<size_t>{1, 1}));
            const Frame shown = frame();
            EXPECT_EQ(into_warmup, (std::vector<bool>{true, true, false}));
            EXPECT_EQ(shown.new_pipelines, 0u);
            EXPECT_FALSE(app.stage_warmup.for_settings);
        }
        frame();  // the target goes once the frames that drew into it are done
        EXPECT_FALSE(app.stage_warmup.view);
        engine().ui.auth.on_account_screens = true;
        engine().ui.auth.logged_in = false;
        frame();  // the login form: the next entry warms the world again
    }
    engine().gpu_ops.render_frame = [](EngineState& e, gpu::CommandEncoder&, const gpu::TextureView&, float, bool) {
        ++e.frame_index;
    };
}

// Settings changes in the world on a software device. A save that changes no graphics setting,
// made while the world's own build runs, is applied once that build ends, and the frames do not
// warm for it: it drew nothing new. A change built behind the frames, long after the loading screen
// went: from the frame that puts its pipelines in force, each frame of its warm-up shows the
// loading screen made again, saying what it prepares; the world then comes back under the loading
// screen's fade, and the loading screen goes again.
TEST_F(TickFixture, OnASoftwareDeviceEachFrameOfASettingsChangesWarmUpInTheWorldShowsTheLoadingScreen) {
    ASSERT_NO_FATAL_FAILURE(install_loading_screen_and_backdrops());
    EngineState& e = engine();
    e.render_config.cpu_adapter = true;
    e.surface_format = TextureFormat::Bgra8UnormSrgb;
    // The settings copy and the configuration in force agree, as after the boot.
    ClientSettingsConfig& settings = e.ui.settings_block.settings;
    settings.shadow_quality = 0;
    apply_settings_to_render_config(e.render_config, settings);
    e.render_config.msaa_samples = 1;
    std::atomic<bool> open_gate{false};
    e.pipelines = gated_world_build(open_gate, 20s);
    build_world_variants(e);  // handed to the world's build, as the boot does
    // After the switch the frame sets two pipelines it never drew: the warm-up lets them in a few
    // a frame.
    gpu::RenderPipelineDescriptor rp = triangle_pipeline_descriptor("settings_warmup");
    std::vector<gpu::RenderPipeline> shadow_pipelines;
    for (int i = 0; i < 2; ++i) {
        rp.label = fmt::format("settings_warmup_{}", i);
        shadow_pipelines.push_back(*gpu::create_render_pipeline(gpu->device, rp));
    }
    e.gpu_ops.render_frame = [&](EngineState& en, gpu::CommandEncoder& encoder, const gpu::TextureView& view, float,
                                 bool) {
        ++en.frame_index;
        if (en.render_config.shadow_quality == 0) return;
        gpu::RenderPass pass = gpu::begin_render_pass(
            encoder, {"world_pass", {{view, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {}}}, {}});
        for (const gpu::RenderPipeline& p : shadow_pipelines) {
            gpu::set_pipeline(pass, p);
            gpu::draw(pass, 3);
        }
        gpu::end_render_pass(pass);
    };
    struct Frame {
        bool splash = false;  // the loading screen's pass was drawn
        std::string line;     // what it said
        bool warming = false;
        bool stage = false;   // the account screens' stage pipeline was held
    };
    const auto frame = [&] {
        gpu::clear_null_backend_record(gpu->device);
        tick(100ms);
        Frame f;
        for (const gpu::RecordedCommand& c : gpu::null_backend_commands(gpu->device))
            if (const auto* pass = std::get_if<gpu::CmdBeginRenderPass>(&c); pass && pass->desc.label == kBootSplashPassLabel)
                f.splash = true;
        if (app.boot_splash) f.line = app.boot_splash->status_text;
        f.warming = app.stage_warmup.for_settings;
        f.stage = engine().backdrops.gpu && engine().backdrops.gpu->sanctum_pipeline;
        return f;
    };
    e.ui.auth.logged_in = true;
    e.ui.auth.on_account_screens = false;  // ENTER WORLD
    app.splash_fade = 1.0f;
    frame();
    // The quest tracker saving its list on the world's first frame, the world's build still running.
    e.ui.settings_block.apply_pending = true;
    apply_settings_changes(e, 60.0f);
    ASSERT_TRUE(e.settings_behind.after_world_build);
    open_gate.store(true);
    const auto give_up = std::chrono::steady_clock::now() + 30s;
    bool warmed_for_nothing = false;
    while ((world_pipelines_pending(e.pipelines) || app.boot_splash) && std::chrono::steady_clock::now() < give_up)
        warmed_for_nothing = frame().warming || warmed_for_nothing;
    ASSERT_FALSE(world_pipelines_pending(e.pipelines)) << "the world's build never ended";
    EXPECT_FALSE(e.settings_behind.after_world_build) << "the save was never applied";
    EXPECT_FALSE(settings_pipelines_pending(e.pipelines)) << "a build for a save that needs nothing";
    EXPECT_FALSE(warmed_for_nothing) << "the frames warmed after a save that changed no pipeline";
    ASSERT_FALSE(app.boot_splash) << "the loading screen is still held in the world";

    // Shadows on in the settings window: built behind the frames, then put in force between two.
    settings.shadow_quality = 2;
    e.ui.settings_block.apply_pending = true;
    apply_settings_changes(e, 60.0f);
    ASSERT_TRUE(e.settings_behind.waiting) << "the change builds behind the frames";
    while (!settings_pipelines_built(e.pipelines) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(settings_pipelines_built(e.pipelines));
    std::vector<Frame> warmup;
    for (Frame f = frame(); f.warming && warmup.size() < 10; f = frame()) {
        warmup.push_back(f);
        if (warmup.size() == 1) EXPECT_EQ(e.render_config.shadow_quality, 2) << "the switch came later";
    }
    ASSERT_GE(warmup.size(), 2u) << "the change did not warm its pipelines";
    for (size_t i = 0; i < warmup.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "warm-up frame " << i);
        EXPECT_TRUE(warmup[i].splash) << "the screen stood still";
        EXPECT_TRUE(warmup[i].line.starts_with("Preparing the new settings' shaders")) << warmup[i].line;
        EXPECT_FALSE(warmup[i].stage) << "the account screens' backdrops were made again in the world";
    }
    // The frame after the warm-up's last shows the world, the loading screen fading over it.
    EXPECT_TRUE(app.boot_splash);
    EXPECT_GT(app.splash_fade, kLoadingScreenVisibleAlpha);
    EXPECT_LT(app.splash_fade, 1.0f);
    int after = 0;
    while (app.boot_splash && after < 20) {
        frame();
        ++after;
    }
    EXPECT_FALSE(app.boot_splash) << "held in the world after the fade";
    release_engine_pipelines(e.pipelines);
    e.gpu_ops.render_frame = [](EngineState& en, gpu::CommandEncoder&, const gpu::TextureView&, float, bool) {
        ++en.frame_index;
    };
}

// The first draws a warm-up frame lets in, by whether the compiles held the last one: it took
// half a second or more, and half a second more than the quickest before it.
TEST(StageWarmup, AFrameHeldByItsCompilesTakesTheFirstDrawsBackToOneAndAnyOtherDoublesThem) {
    struct Case {
        uint32_t last;
        std::chrono::milliseconds took;
        std::optional<std::chrono::milliseconds> quickest;
        uint32_t next;
    };
    const Case cases[] = {
        {1, 100ms, std::nullopt, 2},  // a quick first frame
        {1, 500ms, std::nullopt, 1},  // a first frame at the budget
        {2, 499ms, 100ms, 4},         // within the budget
        {4, 600ms, 100ms, 1},         // at the budget past the quickest
        {4, 599ms, 100ms, 8},         // just within it
        {8, 2000ms, 100ms, 1},        // a long compile
        {4, 1100ms, 1000ms, 8},       // a busy machine's frame without compiles
        {4, 2000ms, 1000ms, 1},       // and one with them
        {0, 10ms, 10ms, 2},
        {40, 10ms, 10ms, kStageWarmupFirstDrawsCap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.last << " after " << c.took.count() << " ms");
        const auto quickest = c.quickest ? std::optional<std::chrono::steady_clock::duration>(*c.quickest) : std::nullopt;
        EXPECT_EQ(next_first_draws(c.last, held_by_compiles(c.took, quickest)), c.next);
    }
}

TEST(WorldSteps, AFrameIsCutIntoWorldStepsThatAddUpToItsTime) {
    struct Case {
        float dt;
        uint32_t count;
        float simulated;
    };
    const Case cases[] = {
        {0.0f, 1, 0.0f},    {0.016f, 1, 0.016f}, {0.05f, 1, 0.05f},   {0.06f, 2, 0.06f},
        {0.25f, 5, 0.25f},  {0.5f, 10, 0.5f},    {1.0f, 20, 1.0f},    {13.0f, 20, kMaxSimulatedFrameSeconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        const WorldSteps steps = world_steps_for_frame(c.dt);
        // One step more is float rounding at an exact multiple; the sum is what counts.
        EXPECT_GE(steps.count, c.count);
        EXPECT_LE(steps.count, c.count + 1);
        EXPECT_LE(steps.seconds, kMaxFrameSeconds * (1.0f + 1e-6f));
        EXPECT_NEAR(static_cast<float>(steps.count) * steps.seconds, c.simulated, 1e-5f);
    }
    const WorldSteps nan = world_steps_for_frame(std::nanf(""));
    EXPECT_EQ(nan.count, 1u) << "the world tick's own clamp takes a NaN";
}

TEST_F(TickFixture, TheHeroWalksAsFarInTenSlowFramesAsInAHundredFastOnes) {
    // Ten frames of 0.5 s and a hundred of 0.05 s: the same five seconds, so the same distance,
    // within one world step of walking.
    auto walk = [this](std::chrono::milliseconds frame, int frames) {
        app.engine = new_engine();
        EngineState& e = engine();
        e.ui.auth.on_account_screens = false;
        e.ui.auth.logged_in = true;
        OxMap& map = e.world.map;
        map.water_level_y = -100.0f;  // dry land
        map.heights.assign(kOxMapCells, 0.0f);
        map.attributes.assign(kOxMapCells, 0);
        map.base_tile_layers.assign(kOxMapCells, 0);
        HeroState& hero = e.world.hero;
        hero.position = {20.5f, 0.0f, 20.5f};
        hero.hp = hero.max_hp = 100.0f;
        hero.forced_walk = 1;
        hero.move_target = {1, glm::vec3(20.5f, 0.0f, 220.5f)};
        for (int i = 0; i < frames; ++i) tick(frame);
        return hero.position.z - 20.5f;
    };
    const float slow = walk(500ms, 10);
    const float fast = walk(50ms, 100);
    const float speed = ws_hero_move_speed(engine().world.hero, false);
    EXPECT_GT(fast, 0.9f * 5.0f * speed) << "the hero did not walk at his speed";
    EXPECT_NEAR(slow, fast, kMaxFrameSeconds * speed);
}

TEST_F(TickFixture, TheDayPhaseFollowsTheLocalHourEveryThirtySecondsOfWorldClock) {
    ManualClock manual;
    manual.local.hour = 19;  // dusk
    engine().world.clock = manual_clock(manual);
    struct Case {
        float world_clock;
        uint8_t phase;
    };
    // The world tick adds the frame's time first; passing a multiple of 30 s refreshes.
    const Case cases[] = {{29.995f, 2}, {12.0f, 1}, {59.999f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world_clock);
        engine().world.day_phase = 1;
        engine().world.world_clock = c.world_clock;
        tick(20ms);
        EXPECT_EQ(engine().world.day_phase, c.phase);
    }
    engine().world.day_phase_override = 0;  // a forced phase stays
    engine().world.day_phase = 1;
    engine().world.world_clock = 29.995f;
    tick(20ms);
    EXPECT_EQ(engine().world.day_phase, 1);
}

// ---- the window cursor ----------------------------------------------------------------------

TEST(WindowCursor, KindByWhatIsHovered) {
    struct Case {
        const char* name;
        CursorHover hover;
        CursorKind kind;
    };
    auto h = [](auto edit) {
        CursorHover x;
        edit(x);
        return x;
    };
    const Case cases[] = {
        {"open ground", CursorHover{}, CursorKind::Default},
        {"walking", h([](CursorHover& x) { x.walk_held = true; }), CursorKind::Push},
        {"repair", h([](CursorHover& x) { x.repair_mode = true; x.entity = 1; x.item_held = true; }), CursorKind::Push},
        {"repair on account screens", h([](CursorHover& x) { x.repair_mode = true; x.account_screens = true; }),
         CursorKind::Default},
        {"item held over a monster", h([](CursorHover& x) { x.item_held = true; x.entity = 1; }), CursorKind::Loot},
        {"ground loot", h([](CursorHover& x) { x.ground_loot = true; x.entity = 1; }), CursorKind::Loot},
        {"ground loot on account screens", h([](CursorHover& x) { x.ground_loot = true; x.account_screens = true; }),
         CursorKind::Default},
        {"item cell", h([](CursorHover& x) { x.item_region = true; x.entity = 1; }), CursorKind::GetItem},
        {"monster", h([](CursorHover& x) { x.entity = 1; x.player = true; }), CursorKind::Attack},
        {"npc", h([](CursorHover& x) { x.entity = 0; }), CursorKind::TalkFrame0},
        {"seat", h([](CursorHover& x) { x.prop_kind = 7; x.walk_held = true; }), CursorKind::SitDown},
        {"lean spot", h([](CursorHover& x) { x.prop_kind = 2; }), CursorKind::LeanAgainst},
        {"player on a seat", h([](CursorHover& x) { x.prop_kind = 7; x.player = true; }), CursorKind::TalkFrame0},
        {"duel opponent", h([](CursorHover& x) { x.player = true; x.duel_opponent = true; }), CursorKind::Attack},
    };
    for (const Case& c : cases) {
        float talk = 0.0f;
        EXPECT_EQ(choose_cursor_kind(c.hover, 0.01f, talk, 4), c.kind) << c.name;
    }
}

TEST(WindowCursor, TalkFramesAdvanceEveryFourteenHundredthsAndStopOverAMonster) {
    CursorHover npc;
    npc.entity = 0;
    float talk = 0.0f;
    std::vector<std::pair<float, uint8_t>> switches;  // time, frame
    CursorKind last = CursorKind::Default;
    for (int i = 1; i <= 50; ++i) {
        const CursorKind k = choose_cursor_kind(npc, 0.01f, talk, 4);
        if (k != last) switches.emplace_back(0.01f * i, static_cast<uint8_t>(k) - 10);
        last = k;
    }
    ASSERT_EQ(switches.size(), 4u);
    const float expected[] = {0.01f, 0.14f, 0.28f, 0.42f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(switches[i].second, i);
        EXPECT_NEAR(switches[i].first, expected[i], 0.0101f);
    }
    CursorHover monster;
    monster.entity = 1;
    EXPECT_EQ(choose_cursor_kind(monster, 0.01f, talk, 4), CursorKind::Attack);
    EXPECT_EQ(talk, 0.0f);
    // Over a player who is not the duel opponent the animation runs as well; an item held over
    // the NPC neither runs nor resets it.
    CursorHover held = npc;
    held.item_held = true;
    talk = 0.2f;
    EXPECT_EQ(choose_cursor_kind(held, 0.01f, talk, 4), CursorKind::Loot);
    EXPECT_EQ(talk, 0.2f);
    // A clock gone wild still gives a frame of the list.
    talk = 1e30f;
    const auto wild = static_cast<uint8_t>(choose_cursor_kind(npc, 0.0f, talk, 4));
    EXPECT_GE(wild, 10);
    EXPECT_LE(wild, 13);
}

TEST_F(TickFixture, HoverIsReadFromTheLastFrameAndTheCursorIsSetOnlyOnChange) {
    app.cursor_set = fake_cursor_set(loop, 4);
    app.applied_cursor_kind = CursorKind::Default;
    EngineState& e = engine();
    e.ui.auth.on_account_screens = false;
    e.ui.cursor_pos = {110.0f, 60.0f};
    // An item cell under another region, cursor on its edge.
    e.ui.click_regions = {{make_ui_action(UiActionKind::BagItemClick, UiArgItemCell{"uid", 0}), 100, 50, 10, 10},
                          {make_ui_action(UiActionKind::NoAction), 0, 0, 500, 500}};
    EXPECT_TRUE(cursor_hover(e, false).item_region);
    e.ui.click_regions.clear();
    WorldEntity monster;
    monster.id = 7;
    monster.is_monster = 1;
    e.world.entities.entities = {monster};
    e.world.entities.hover_entity = 8;  // no such entity: nothing
    EXPECT_FALSE(cursor_hover(e, false).entity);
    e.world.entities.hover_entity = 7;
    EXPECT_EQ(cursor_hover(e, false).entity, std::optional<uint8_t>(1));
    e.world.entities.hover_entity.reset();
    e.world.hovered_player = {true, 33};
    e.world.duel.duel_active = true;
    e.world.duel.opponent_id = 33;
    EXPECT_TRUE(cursor_hover(e, false).duel_opponent);
    e.world.duel.duel_active = false;
    EXPECT_FALSE(cursor_hover(e, false).duel_opponent);
    e.world.hovered_player = {};

    const FakeWindowState& window = fake_window_state(*app.window);
    update_window_cursor(app, 0.016f);
    EXPECT_EQ(window.cursor_sets, 0u);
    e.world.entities.hover_entity = 7;
    update_window_cursor(app, 0.016f);
    update_window_cursor(app, 0.016f);
    EXPECT_EQ(window.cursor_sets, 1u);
    EXPECT_EQ(window.cursor, app.cursor_set->attack);
    EXPECT_EQ(app.applied_cursor_kind, CursorKind::Attack);
    app.walk_held = true;
    e.world.entities.hover_entity.reset();
    update_window_cursor(app, 0.016f);
    EXPECT_EQ(window.cursor, app.cursor_set->push);
    // Without a cursor set nothing is put on the window.
    app.cursor_set.reset();
    app.walk_held = false;
    update_window_cursor(app, 0.016f);
    EXPECT_EQ(window.cursor_sets, 2u);
}

// ---- the display settings -------------------------------------------------------------------

TEST_F(TickFixture, HdrThatTheSurfaceCannotShowIsWithdrawnOnce) {
    engine().render_config.hdr10_scrgb = true;
    engine().ui.settings_block.settings.hdr10_scrgb = true;
    apply_display_settings(app);
    EXPECT_FALSE(engine().render_config.hdr10_scrgb);
    EXPECT_FALSE(engine().ui.settings_block.settings.hdr10_scrgb);
    EXPECT_EQ(engine().ui.settings_block.status_text, kHdrNotSupportedStatus);
    EXPECT_FALSE(engine().ui.settings_block.save_pending) << "not saved by this step";
    EXPECT_FALSE(app.applied_hdr);
    EXPECT_EQ(app.surface_config->format, TextureFormat::Bgra8UnormSrgb);
    EXPECT_EQ(configures(), 1u);
    engine().ui.settings_block.status_text.clear();
    apply_display_settings(app);
    EXPECT_EQ(configures(), 1u) << "later frames do nothing more";
    EXPECT_TRUE(engine().ui.settings_block.status_text.empty());
}

TEST_F(TickFixture, HdrOnAndOffReturnsToTheRememberedSdrFormats) {
    gpu::NullSurfaceDesc hdr_surface;
    hdr_surface.formats = {TextureFormat::Bgra8UnormSrgb, TextureFormat::Bgra8Unorm, TextureFormat::Rgba16Float};
    bring_up(hdr_surface);
    engine().render_config.hdr10_scrgb = true;
    apply_display_settings(app);
    EXPECT_TRUE(app.applied_hdr);
    EXPECT_EQ(app.surface_config->format, TextureFormat::Rgba16Float);
    EXPECT_TRUE(app.surface_config->view_formats.empty());
    EXPECT_EQ(app.surface_format, TextureFormat::Rgba16Float);
    EXPECT_EQ(app.view_format, TextureFormat::Rgba16Float);
    EXPECT_EQ(engine().surface_format, TextureFormat::Rgba16Float) << "format-dependent objects follow";
    tick();
    EXPECT_EQ(presents(), 1u);

    engine().render_config.hdr10_scrgb = false;
    apply_display_settings(app);
    EXPECT_FALSE(app.applied_hdr);
    EXPECT_EQ(app.surface_config->format, TextureFormat::Bgra8UnormSrgb);
    EXPECT_EQ(app.surface_config->view_formats, app.sdr_view_formats);
    EXPECT_EQ(app.surface_format, TextureFormat::Bgra8UnormSrgb);
    EXPECT_EQ(app.view_format, TextureFormat::Bgra8Unorm);
    EXPECT_EQ(engine().surface_format, TextureFormat::Bgra8UnormSrgb);
    EXPECT_EQ(configures(), 2u);
}

TEST_F(TickFixture, PresentModeAndLatencyFollowVsyncAndLowLatency) {
    gpu::NullSurfaceDesc two_modes;
    two_modes.present_modes = {gpu::PresentMode::Fifo, gpu::PresentMode::Immediate};
    bring_up(two_modes);
    struct Case {
        uint8_t vsync;
        bool low_latency;
        gpu::PresentMode mode;
        uint32_t latency;
    };
    const Case cases[] = {{1, true, gpu::PresentMode::Immediate, 1},
                          {1, false, gpu::PresentMode::Immediate, 2},
                          {2, true, gpu::PresentMode::Fifo, 2},
                          {0, true, gpu::PresentMode::Immediate, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.vsync) << c.low_latency);
        engine().render_config.vsync_mode = c.vsync;
        engine().render_config.low_latency_mode = c.low_latency;
        apply_display_settings(app);
        EXPECT_EQ(app.surface_config->present_mode, c.mode);
        EXPECT_EQ(app.surface_config->desired_maximum_frame_latency, c.latency);
        EXPECT_EQ(app.applied_vsync_mode, c.vsync);
    }
}

TEST_F(TickFixture, AResolutionChangeThatResizesTheWindowRebuildsAndConfiguresInOneFrame) {
    // Borderless at 1280 x 720 on a 1920 x 1080 monitor: a centred window of that size.
    engine().render_config.resolution_idx = 1;
    apply_display_settings(app);
    ASSERT_EQ(inner_size(*app.window), (PixelSize{1280, 720}));
    EXPECT_EQ(app.applied_resolution_idx, 1);
    EXPECT_EQ(app.surface_config->width, 1280u);
    EXPECT_EQ(app.surface_config->height, 720u);
    EXPECT_EQ(targets_built, (std::vector<std::pair<uint32_t, uint32_t>>{{1280, 720}}));
    EXPECT_FLOAT_EQ(engine().world.camera.aspect, 1280.0f / 720.0f);
    EXPECT_EQ(configures(), 1u) << "configured although vsync, latency and HDR stayed";
    apply_display_settings(app);
    EXPECT_EQ(configures(), 1u);

    // An index past the table reads as the last row; without a window the change is still taken.
    app.window.reset();
    engine().render_config.resolution_idx = 9;
    apply_display_settings(app);
    EXPECT_EQ(app.applied_resolution_idx, 6);
    EXPECT_EQ(configures(), 1u);
}

}  // namespace
}  // namespace zo
