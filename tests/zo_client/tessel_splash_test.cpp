#include "zo_client/tessel_splash.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <map>

#include "zo_client/stb_png.h"

#include "platform/single_instance.h"
#include "platform/splash_window.h"
#include "platform/tcp_probe.h"
#include "support/temp_dir.h"
#include "zo_client/launcher_test_support.h"
#include "zo_client/splash_paint.h"

namespace zo {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

EnvLookup fake_env(std::map<std::string, std::string> vars) {
    return [vars](std::string_view name) -> std::optional<std::string> {
        auto it = vars.find(std::string(name));
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(LauncherArguments, ToolModeWaitsAndSplash) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool tool;
        uint32_t wait;
        bool splash;
        std::optional<std::string> capture;
    };
    const Case cases[] = {
        {"player start", {"ZoClient"}, false, 1500, true, {}},
        {"capture prefix", {"ZoClient", "--capture-x"}, true, 1500, false, {}},
        {"bare prefix counts", {"ZoClient", "--capture-"}, true, 1500, false, {}},
        {"too short", {"ZoClient", "--capture"}, false, 1500, true, {}},
        {"program path scanned", {"--bake-web-icons"}, true, 1500, false, {}},
        {"updater only", {"ZoClient", "--run-auto-updater-only"}, true, 1500, false, {}},
        {"equals form ignored", {"ZoClient", "--bake-web-icons=x"}, false, 1500, true, {}},
        {"case sensitive", {"ZoClient", "--Run-Auto-Updater-Only"}, false, 1500, true, {}},
        {"elevated keeps splash", {"ZoClient", "--elevated-update"}, false, 8000, true, {}},
        {"relaunch", {"ZoClient", "--relaunch-for-update"}, false, 8000, false, {}},
        {"post self update", {"ZoClient", "--post-self-update"}, false, 8000, false, {}},
        {"capture splash", {"ZoClient", "--capture-tessel-splash", "a.png"}, true, 1500, false, "a.png"},
        {"capture first wins", {"ZoClient", "--capture-tessel-splash", "a.png", "--capture-tessel-splash", "b.png"},
         true, 1500, false, "a.png"},
        {"capture last argument", {"ZoClient", "--capture-tessel-splash"}, true, 1500, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LaunchOptions o = scan_launcher_arguments(c.args);
        EXPECT_EQ(o.tool_mode, c.tool);
        EXPECT_EQ(o.wait_ms, c.wait);
        EXPECT_EQ(o.show_splash, c.splash);
        EXPECT_EQ(o.capture_path, c.capture);
    }
}

TEST(SplashProbeAddress, ArgumentThenEnvironmentThenDefault) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string expected;
    };
    const Case cases[] = {
        {"default", {"ZoClient"}, {}, "127.0.0.1:55901"},
        {"argument", {"ZoClient", "--server", "10.0.0.1:7"}, {{"VARDOZO_SERVER_ADDR", "x:1"}}, "10.0.0.1:7"},
        {"argument verbatim", {"ZoClient", "--server", " h "}, {}, " h "},
        {"last argument ignored", {"ZoClient", "--server"}, {{"ZO20_SERVER_ADDR", "z:2"}}, "z:2"},
        {"program path not scanned", {"--server", "a:1"}, {}, "127.0.0.1:55901"},
        {"equals form ignored", {"ZoClient", "--server=a:1"}, {}, "127.0.0.1:55901"},
        {"first env", {"ZoClient"}, {{"VARDOZO_SERVER_ADDR", "v:1"}, {"ZO20_SERVER_ADDR", "z:2"}}, "v:1"},
        {"empty env wins", {"ZoClient"}, {{"VARDOZO_SERVER_ADDR", ""}, {"ZO20_SERVER_ADDR", "z:2"}}, ""},
        {"invalid unicode skipped", {"ZoClient"}, {{"VARDOZO_SERVER_ADDR", "\xFF:1"}, {"ZO20_SERVER_ADDR", "z:2"}},
         "z:2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolve_probe_address(c.args, fake_env(c.env)), c.expected);
    }
}

TEST(SplashProbe, LoopbackReachabilityAndParsing) {
    test::LoopbackListener v4;
    ASSERT_TRUE(v4.ok());
    EXPECT_TRUE(probe_realm("127.0.0.1:" + std::to_string(v4.port)));
    test::LoopbackListener v6(true);
    if (v6.ok()) {
        EXPECT_TRUE(probe_realm("[::1]:" + std::to_string(v6.port)));
    }

    test::LoopbackListener closed;
    const uint16_t closed_port = closed.port;
    closed.close();
    EXPECT_FALSE(probe_realm("127.0.0.1:" + std::to_string(closed_port)));

    for (const char* bad : {"127.0.0.1", "", ":", "127.0.0.1:", "127.0.0.1:65536", "127.0.0.1:-1", "127.0.0.1:8x",
                            "[::1]", "[::1:80", "127.0.0.1:99999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(probe_realm(bad));
    }
}

#if !defined(_WIN32)
// A listener whose accept queue is full drops new handshakes, so a connect hangs until the probe's
// own time-out ends it.
TEST(SplashProbe, GivesUpAfterItsTimeOut) {
    test::LoopbackListener full;
    ASSERT_TRUE(full.ok());
    ::listen(full.fd, 0);
    std::vector<int> fillers;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(full.port);
    for (int i = 0; i < 4; ++i) {
        int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        fillers.push_back(s);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    const bool reachable = probe_realm("127.0.0.1:" + std::to_string(full.port));
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int f : fillers) ::close(f);
    EXPECT_FALSE(reachable);
    EXPECT_GE(s, 0.40);
    EXPECT_LT(s, 0.60);
}
#endif

TEST(SplashProbe, ParsesLiteralAndNamedAddresses) {
    auto v6 = parse_socket_address("[::1]:55901");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host, "::1");
    EXPECT_EQ(v6->port, 55901);
    EXPECT_TRUE(v6->literal);
    auto v4 = parse_socket_address("127.0.0.1:0");
    ASSERT_TRUE(v4);
    EXPECT_TRUE(v4->literal);
    EXPECT_EQ(v4->port, 0);
    auto named = parse_socket_address("realm.example:55901");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->host, "realm.example");
    EXPECT_FALSE(named->literal);
    EXPECT_FALSE(parse_socket_address("127.0.0.1"));
    EXPECT_FALSE(parse_socket_address(std::string("a\0b:1", 5)));
}

TEST(SplashTimeline, ProgressAndPercentage) {
    EXPECT_EQ(splash_percentage_text(splash_progress(0.0f, 2.55f)), "3%");
    EXPECT_EQ(splash_percentage_text(splash_progress(1.0f, 2.55f)), "36%");
    EXPECT_EQ(splash_percentage_text(splash_progress(2.55f, 2.55f)), "100%");
    EXPECT_EQ(splash_percentage_text(splash_progress(9.0f, 2.85f)), "100%");
    EXPECT_FLOAT_EQ(splash_progress(0.0f, 2.55f), 0.03f);
    EXPECT_EQ(splash_percentage_text(0.005f), "1%");  // halves away from zero
}

TEST(SplashTimeline, WindowPosition) {
    EXPECT_EQ(splash_window_position(600, 300).x, 0);
    EXPECT_EQ(splash_window_position(600, 300).y, 0);
    EXPECT_EQ(splash_window_position(1920, 1080).x, 640);
    EXPECT_EQ(splash_window_position(1920, 1080).y, 360);
    EXPECT_EQ(splash_window_position(641, 361).x, 0);
}

struct Frame {
    float t;
    float progress;
    std::string status;
    std::string percentage;
};

struct LoopRun {
    std::vector<Frame> frames;
    std::vector<float> probe_times;
    std::vector<std::string> probed;
    SplashTimeline timeline;
};

// Each frame costs `frame_ms` of painting on top of the 16 ms pause; the probe costs `probe_ms`.
LoopRun run_loop(bool reachable, uint64_t frame_ms, uint64_t probe_ms) {
    LoopRun run;
    uint64_t now = 5'000'000'000ull;
    run.timeline.start_ns = now;
    SplashLoopHooks hooks;
    hooks.now_ns = [&] { return now; };
    hooks.sleep_ms = [&](uint32_t ms) { now += uint64_t{ms} * 1'000'000ull; };
    hooks.pump_messages = [] {};
    hooks.probe = [&](std::string_view address) {
        run.probed.emplace_back(address);
        run.probe_times.push_back(float(now - run.timeline.start_ns) / 1e9f);
        now += probe_ms * 1'000'000ull;
        return reachable;
    };
    hooks.paint = [&](float progress, std::string_view status, std::string_view pct, float t) {
        run.frames.push_back({t, progress, std::string(status), std::string(pct)});
        now += frame_ms * 1'000'000ull;
    };
    run_splash_timeline(run.timeline, "127.0.0.1:9", hooks);
    return run;
}

TEST(SplashTimeline, ReachableRunEndsOnFirstFrameAtOrAfterT) {
    const LoopRun run = run_loop(true, 1, 3);
    ASSERT_GE(run.frames.size(), 2u);
    EXPECT_EQ(run.frames.front().percentage, "3%");
    EXPECT_EQ(run.frames.back().percentage, "100%");
    EXPECT_GE(run.frames.back().t, 2.55f);
    EXPECT_LT(run.frames[run.frames.size() - 2].t, 2.55f);
    ASSERT_EQ(run.probe_times.size(), 1u);
    EXPECT_THAT(run.probed, ElementsAre("127.0.0.1:9"));
    EXPECT_FLOAT_EQ(run.timeline.duration, 2.55f);
    // The probe runs in the first frame at or after 1.45 s.
    for (const auto& f : run.frames) {
        EXPECT_EQ(f.status, kSplashLaunchingStatus);
        if (f.t < 1.45f) {
            EXPECT_LT(f.t, run.probe_times[0]);
        }
    }
    EXPECT_GE(run.probe_times[0], 1.45f);
    EXPECT_LT(run.probe_times[0], 1.45f + 0.018f);
}

TEST(SplashTimeline, OfflineRunStretchesToT285WithOfflineStatus) {
    const LoopRun run = run_loop(false, 2, 420);
    ASSERT_EQ(run.probe_times.size(), 1u);
    EXPECT_FLOAT_EQ(run.timeline.duration, 2.85f);
    EXPECT_FALSE(run.timeline.realm_reachable);
    EXPECT_GE(run.frames.back().t, 2.85f);
    EXPECT_LT(run.frames[run.frames.size() - 2].t, 2.85f);
    for (const auto& f : run.frames) {
        // The probe's own frame already shows the offline text.
        const bool after_probe = f.t >= run.probe_times[0];
        EXPECT_EQ(f.status, after_probe ? kRealmOfflineStatus : kSplashLaunchingStatus) << "t " << f.t;
    }
    EXPECT_EQ(run.frames.back().percentage, "100%");
    EXPECT_EQ(kRealmOfflineStatus, "Realm offline \xE2\x80\x94 opening standby login screen...");
}

TEST(SplashTimeline, FirstFrameAtOrAfterTEndsEvenWhenSlow) {
    // Painting slower than the whole timeline: two frames, the probe runs in the second.
    const LoopRun run = run_loop(true, 3000, 0);
    ASSERT_EQ(run.frames.size(), 2u);
    EXPECT_EQ(run.probe_times.size(), 1u);
    EXPECT_EQ(run.frames[1].percentage, "100%");
}

TEST(SplashWindowRun, ShowsTheRealSplashWhenADisplayExists) {
    if (!primary_screen_size()) GTEST_SKIP() << "no display";
    test::LoopbackListener realm;
    ASSERT_TRUE(realm.ok());
    const auto start = std::chrono::steady_clock::now();
    run_splash({"ZoClient", "--server", "127.0.0.1:" + std::to_string(realm.port)});
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(s, 2.55);
    EXPECT_LT(s, 10.0);  // window creation is slow under an emulator; the timeline tests hold the timing
}

TEST(SplashWindowRun, RaisesARunningWindowByExactTitle) {
    if (!primary_screen_size()) GTEST_SKIP() << "no display";
#if !defined(_WIN32)
    // SDL can open an offscreen display without X, but raising goes through the X server.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
#endif
    auto window = create_splash_window("ZoTestWindowClass", "VardoZo", 0, 0, 64, 64);
    ASSERT_TRUE(window) << error_text(window.error());
    pump_splash_window_messages(*window);
    present_splash_window(*window);
    EXPECT_TRUE(raise_window_by_title("VardoZo"));
    EXPECT_FALSE(raise_window_by_title("VardoZ"));
    EXPECT_FALSE(raise_window_by_title("ZO 2.0"));
    destroy_splash_window(*window);
}

// --- launcher_main with a stub engine beside a stand-in executable ---

TEST(SplashTimeline, AStopRequestEndsTheSplashAtOnce) {
    // Asked to stop while the third frame is due: no more frames, no probe, no full bar.
    uint64_t now = 0;
    int frames = 0;
    bool probed = false;
    SplashTimeline timeline;
    SplashLoopHooks hooks;
    hooks.now_ns = [&] { return now; };
    hooks.sleep_ms = [&](uint32_t ms) { now += uint64_t{ms} * 1'000'000ull; };
    hooks.pump_messages = [] {};
    hooks.probe = [&](std::string_view) { return probed = true; };
    hooks.paint = [&](float, std::string_view, std::string_view, float) { ++frames; };
    hooks.stop_requested = [&] { return frames == 2; };
    run_splash_timeline(timeline, "127.0.0.1:9", hooks);
    EXPECT_EQ(frames, 2);
    EXPECT_FALSE(probed);
    EXPECT_LT(now, 100'000'000ull);
}

struct BoxCall {
    MessageBoxKind kind;
    std::string caption;
    std::string text;
    bool lock_free;  // could another holder take the single-client lock while the box was up?
};

struct LauncherFixture {
    test::TempDir dir;
    std::vector<BoxCall> boxes;
    std::vector<std::string> error_lines;
    int splash_runs = 0;
    std::map<std::string, std::string> env;

    LauncherFixture() {
        env["XDG_RUNTIME_DIR"] = dir.path.string();
        env["HOME"] = dir.path.string();
        test::forget_loaded_engines();
    }

    void install_engine(const std::filesystem::path& stub) {
        std::filesystem::copy_file(stub, dir / test::engine_file_name(),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    bool lock_is_free() {
        auto m = create_single_instance_mutex(kSingleClientMutexName, fake_env(env));
        if (!m) return false;
        const bool got = wait_single_instance_mutex(*m, 0);
        release_single_instance_mutex(*m);
        return got;
    }

    LauncherContext context(std::vector<std::string> args) {
        LauncherContext c;
        args.insert(args.begin(), (dir / "ZoClient").string());
        c.args = args;
        c.env = fake_env(env);
        c.executable_path = dir / "ZoClient";
        c.write_error_line = [this](std::string_view line) { error_lines.emplace_back(line); };
        c.show_box = [this](MessageBoxKind kind, std::string_view caption, std::string_view text) {
            bool free = false;
            // Checked from another thread: a mutex is re-entrant for the thread that owns it.
            std::thread([&] { free = lock_is_free(); }).join();
            boxes.push_back({kind, std::string(caption), std::string(text), free});
        };
        c.run_splash = [this](const std::vector<std::string>&) { ++splash_runs; };
        c.raise_window = [](std::string_view) { return false; };
        return c;
    }

    int run(std::vector<std::string> args) { return launcher_main(context(std::move(args))); }
};

struct StubStatus {
    explicit StubStatus(const std::string& status) { test::set_env("ZO_STUB_ENGINE_STATUS", status); }
    ~StubStatus() { test::unset_env("ZO_STUB_ENGINE_STATUS"); }
};

TEST(LauncherMain, EngineStatusBecomesExitCodeAndBox) {
    struct Case {
        const char* status;
        int exit_code;
    };
    for (const Case c : {Case{"2", 2}, Case{"256", 0}, Case{"-1", 255}}) {
        SCOPED_TRACE(c.status);
        LauncherFixture fx;
        fx.install_engine(test::stub_engine_path());
        StubStatus status(c.status);
        EXPECT_EQ(fx.run({}), c.exit_code);
        EXPECT_EQ(fx.splash_runs, 1);
        ASSERT_EQ(fx.boxes.size(), 1u);
        EXPECT_EQ(fx.boxes[0].kind, MessageBoxKind::Error);
        EXPECT_EQ(fx.boxes[0].caption, "VardoZo \xE2\x80\x94 Client Launch Error");
        EXPECT_EQ(fx.boxes[0].text, std::string("VardoZo graphics engine exited initialization with error code (") +
                                        c.status + ").\nVerify asset packs in `dist\\packs\\*.zpak`.");
        EXPECT_TRUE(fx.boxes[0].lock_free) << "the lock must be released before the box";
        EXPECT_TRUE(fx.error_lines.empty());
    }
}

// Status 1 is the engine's own failure, already in its own box: the launcher adds none.
TEST(LauncherMain, EnginesOwnFailureStatusShowsNoSecondBox) {
    LauncherFixture fx;
    fx.install_engine(test::stub_engine_path());
    StubStatus status("1");
    EXPECT_EQ(fx.run({}), 1);
    EXPECT_TRUE(fx.boxes.empty());
    EXPECT_TRUE(fx.error_lines.empty());
}

TEST(LauncherMain, ZeroStatusAndToolModeShowNoBox) {
    LauncherFixture fx;
    fx.install_engine(test::stub_engine_path());
    {
        StubStatus status("0");
        EXPECT_EQ(fx.run({}), 0);
    }
    {
        StubStatus status("3");
        EXPECT_EQ(fx.run({"--bake-web-icons", "out"}), 3);
    }
    EXPECT_TRUE(fx.boxes.empty());
    EXPECT_EQ(fx.splash_runs, 1);  // not in tool mode
    EXPECT_TRUE(fx.lock_is_free());
}

TEST(LauncherMain, LoadFailuresInToolModeGoToStandardError) {
    LauncherFixture fx;
    EXPECT_EQ(fx.run({"--run-auto-updater-only"}), kExitLibraryNotLoadable);
    EXPECT_THAT(fx.error_lines,
                ElementsAre("[ZoClient] Failed to load graphics engine library:\n" + test::engine_file_name()));

    fx.error_lines.clear();
    fx.install_engine(test::stub_engine_without_export_path());
    EXPECT_EQ(fx.run({"--capture-anything", "x"}), kExitExportMissing);
    EXPECT_THAT(fx.error_lines, ElementsAre("[ZoClient] Missing symbol `zo_engine_entry` in `zo_engine.dll`!"));
    EXPECT_TRUE(fx.boxes.empty());
    EXPECT_EQ(fx.splash_runs, 0);
}

TEST(LauncherMain, LoadFailuresOutsideToolModeShowBoxesWhileLocked) {
    LauncherFixture fx;
    EXPECT_EQ(fx.run({}), kExitLibraryNotLoadable);
    fx.install_engine(test::stub_engine_without_export_path());
    EXPECT_EQ(fx.run({"--relaunch-for-update"}), kExitExportMissing);
    ASSERT_EQ(fx.boxes.size(), 2u);
    EXPECT_EQ(fx.boxes[0].text, "Failed to load graphics engine library:\n" + test::engine_file_name());
    EXPECT_EQ(fx.boxes[1].text, "Missing symbol `zo_engine_entry` in `zo_engine.dll`!");
    for (const auto& b : fx.boxes) {
        EXPECT_EQ(b.kind, MessageBoxKind::Error);
        EXPECT_FALSE(b.lock_free) << "these boxes show while the lock is held";
    }
    EXPECT_EQ(fx.splash_runs, 1);  // the relaunch showed none
    EXPECT_TRUE(fx.lock_is_free());
    EXPECT_TRUE(fx.error_lines.empty());
}

TEST(LauncherMain, AStopBeforeTheEngineLoadsNoEngineAndExitsZero) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int installs, splashes;
    };
    const Case cases[] = {
        {"during the splash", {}, 1, 1},
        {"on a relaunch, which shows no splash", {"--relaunch-for-update"}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LauncherFixture fx;
        fx.install_engine(test::stub_engine_path());
        const auto ready = fx.dir / "engine_ran";
        test::set_env("ZO_STUB_ENGINE_READY", ready.string());
        StubStatus status("7");
        int installs = 0;
        bool stop = false;
        LauncherContext ctx = fx.context(c.args);
        ctx.install_stop_request = [&] { ++installs; };
        ctx.run_splash = [&](const std::vector<std::string>&) {
            ++fx.splash_runs;
            stop = true;  // a signal arrived while the splash showed
        };
        if (c.splashes == 0) stop = true;  // ... or before the launch went on without one
        ctx.stop_requested = [&] { return stop; };
        EXPECT_EQ(launcher_main(ctx), 0);
        test::unset_env("ZO_STUB_ENGINE_READY");
        EXPECT_EQ(installs, c.installs);
        EXPECT_EQ(fx.splash_runs, c.splashes);
        EXPECT_FALSE(std::filesystem::exists(ready)) << "the engine was loaded and called";
        EXPECT_TRUE(fx.boxes.empty());
        EXPECT_TRUE(fx.lock_is_free());
    }
}

TEST(LauncherMain, ToolModeLeavesTheSignalsAlone) {
    // A headless tool started from a console ends on Ctrl-C as any program does.
    LauncherFixture fx;
    fx.install_engine(test::stub_engine_path());
    int installs = 0;
    LauncherContext ctx = fx.context({"--capture-qa", "out"});
    ctx.install_stop_request = [&] { ++installs; };
    ctx.stop_requested = [] { return true; };
    StubStatus status("5");
    EXPECT_EQ(launcher_main(ctx), 5) << "the tool must run: a stop request is no business of a tool";
    EXPECT_EQ(installs, 0);
}

TEST(LauncherMain, EngineBesideTheExecutableIsPreferred) {
    test::TempDir dir;
    EXPECT_EQ(engine_library_path(dir / "ZoClient"), std::filesystem::path(test::engine_file_name()));
    EXPECT_EQ(engine_library_path({}), std::filesystem::path(test::engine_file_name()));
    std::filesystem::copy_file(test::stub_engine_path(), dir / test::engine_file_name());
    EXPECT_EQ(engine_library_path(dir / "ZoClient"), dir / test::engine_file_name());
}

TEST(LauncherMain, NeverLoadsAnEngineFromTheCurrentFolder) {
    LauncherFixture fx;  // no engine beside the stand-in executable
    test::TempDir planted;
    std::filesystem::copy_file(test::stub_engine_path(), planted / test::engine_file_name());
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(planted.path);
    StubStatus status("9");
    const int code = fx.run({"--bake-web-icons", "x"});
    std::filesystem::current_path(previous);
    EXPECT_EQ(code, kExitLibraryNotLoadable);
}

TEST(LauncherMain, CaptureWritesPngAndReportsErrors) {
    LauncherFixture fx;
    const auto target = fx.dir / "a" / "b" / "s.png";
    EXPECT_EQ(fx.run({"--capture-tessel-splash", target.string()}), 0);
    int w = 0, h = 0, n = 0;
    const std::string png = test::read_text(target);
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), int(png.size()), &w, &h,
                                            &n, 0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    EXPECT_EQ(n, 4);
    bool opaque = true;
    for (int i = 0; i < w * h; ++i) opaque &= pixels[i * 4 + 3] == 255;
    EXPECT_TRUE(opaque);
    stbi_image_free(pixels);

    EXPECT_EQ(fx.run({"--capture-tessel-splash", (fx.dir / "s.xyz").string()}), kExitCaptureFailed);
    ASSERT_EQ(fx.error_lines.size(), 1u);
    EXPECT_THAT(fx.error_lines[0], StartsWith("[Tessarel] capture error: "));
    EXPECT_FALSE(std::filesystem::exists(fx.dir / "s.xyz"));
    EXPECT_TRUE(fx.boxes.empty());
    EXPECT_EQ(fx.splash_runs, 0);
}

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

Image load_png(const std::filesystem::path& p) {
    Image img;
    int n = 0;
    const std::string bytes = test::read_text(p);
    stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &img.w,
                                        &img.h, &n, 4);
    if (px) img.rgba.assign(px, px + size_t(img.w) * img.h * 4);
    stbi_image_free(px);
    return img;
}

// The reviewed capture frame. Glyph rasterisers differ a little (FreeType here, GDI on Windows),
// so up to 1 % of the pixels may differ by more than 2 levels; everything else must match.
TEST(LauncherMain, CaptureMatchesTheReviewedImage) {
    const std::filesystem::path expected_path = test::tests_source_dir() / "zo_client" / "expected" / "capture_splash.png";
    const std::filesystem::path out_dir = test::temp_root();
    std::filesystem::create_directories(out_dir);
    const auto actual_path = out_dir / "capture_splash.actual.png";
    ASSERT_TRUE(capture_splash_frame(actual_path));
    const Image expected = load_png(expected_path);
    const Image actual = load_png(actual_path);
    ASSERT_EQ(expected.w, 640);
    ASSERT_EQ(actual.w, 640);
    ASSERT_EQ(actual.h, expected.h);
    std::vector<uint8_t> diff(size_t(640) * 360 * 3, 0);
    size_t off = 0;
    int worst = 0;
    for (size_t i = 0; i < size_t(640) * 360; ++i) {
        int d = 0;
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(actual.rgba[i * 4 + c]) - int(expected.rgba[i * 4 + c])));
        worst = std::max(worst, d);
        if (d > 2) ++off;
        diff[i * 3] = diff[i * 3 + 1] = diff[i * 3 + 2] = uint8_t(std::min(255, d * 8));
    }
    const bool ok = off <= size_t(640) * 360 / 100;
    if (!ok) {
        stbi_write_png((out_dir / "capture_splash.diff.png").string().c_str(), 640, 360, 3, diff.data(), 640 * 3);
    }
    EXPECT_TRUE(ok) << off << " pixels differ by more than 2 levels (worst " << worst << "); see "
                    << (out_dir / "capture_splash.diff.png").string();
}

TEST(LauncherMain, CaptureOptionLastIsToolModeAndLoadsTheEngine) {
    LauncherFixture fx;
    fx.install_engine(test::stub_engine_path());
    StubStatus status("7");
    EXPECT_EQ(fx.run({"--capture-tessel-splash"}), 7);
    EXPECT_TRUE(fx.boxes.empty());
    EXPECT_EQ(fx.splash_runs, 0);
}

}  // namespace
}  // namespace zo
