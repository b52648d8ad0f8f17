#include "render_engine/app/client_app/engine_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "client_app_test_support.h"
#include "render_engine/engine/engine_state.h"
#include "support/non_regular.h"
#include "support/settings_host_in.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

using test::TempDir;

TEST(EngineOptions, ParsesWholeArgumentsAndValues) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> server;
        bool updater_only;
        std::optional<std::string> tool;  // option of the selected tool
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"nothing", {}, {}, false, {}, {}},
        {"qa takes the next option as its folder",
         {"--capture-qa", "--capture-panels", "dir"}, {}, false, "--capture-qa", "--capture-panels"},
        {"second qa folder wins", {"--capture-qa", "a", "--capture-qa", "b"}, {}, false, "--capture-qa", "b"},
        {"qa before showcase", {"--capture-showcase", "s", "--capture-qa", "q"}, {}, false, "--capture-qa", "q"},
        {"bake first of all", {"--capture-qa", "q", "--bake-web-icons", "icons"}, {}, false, "--bake-web-icons",
         "icons"},
        {"trailing server ignored", {"--server"}, {}, false, {}, {}},
        {"trailing tool ignored", {"--capture-qa"}, {}, false, {}, {}},
        {"empty server value kept", {"--server", ""}, "", false, {}, {}},
        {"server value may look like an option", {"--server", "--capture-qa"}, "--capture-qa", false, {}, {}},
        {"equals form is not an option", {"--server=1.2.3.4", "--capture-qa=x"}, {}, false, {}, {}},
        {"case counts", {"--Capture-qa", "x", "--SERVER", "y"}, {}, false, {}, {}},
        {"updater only takes no value", {"--run-auto-updater-only", "--server", "h:1"}, "h:1", true, {}, {}},
        {"unknown options and their values skipped", {"--update-url", "--server", "h:2"}, "h:2", false, {}, {}},
        {"non-UTF-8 value kept as bytes", {"--capture-qa", "\xff\xfe"}, {}, false, "--capture-qa", "\xff\xfe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineOptions o = parse_engine_options(c.args);
        EXPECT_EQ(o.server, c.server);
        EXPECT_EQ(o.run_updater_only, c.updater_only);
        const auto sel = selected_tool(o);
        if (c.tool) {
            ASSERT_TRUE(sel);
            EXPECT_EQ(kToolRuns[*sel].option, *c.tool);
            EXPECT_EQ(o.tools[*sel], c.folder);
        } else {
            EXPECT_FALSE(sel);
        }
    }
}

TEST(EngineOptions, ToolTableHasNineteenRowsInPriorityOrder) {
    ASSERT_EQ(kToolRuns.size(), 19u);
    EXPECT_EQ(kToolRuns.front().option, "--bake-web-icons");
    EXPECT_EQ(kToolRuns[17].option, "--capture-qa");
    EXPECT_EQ(kToolRuns.back().option, "--capture-showcase");
    const std::vector<std::string_view> no_preload = {"--capture-gear-shaders", "--capture-guardian-preview",
                                                      "--capture-elf-all-buffs", "--capture-elf-combat",
                                                      "--capture-summoner", "--capture-dark-lord",
                                                      "--capture-dark-knight"};
    for (const auto& row : kToolRuns) {
        SCOPED_TRACE(row.option);
        EXPECT_TRUE(row.option == "--bake-web-icons" || row.option.starts_with("--capture-"));
        const bool expect_preload =
            std::find(no_preload.begin(), no_preload.end(), row.option) == no_preload.end();
        EXPECT_EQ(row.full_preload, expect_preload);
        EXPECT_NE(row.script, nullptr);
    }
}

struct RealmFixture : ::testing::Test {
    TempDir dir;
    std::map<std::string, std::string> env;
    RealmSources sources() {
        RealmSources s;
        s.env = [this](std::string_view name) -> std::optional<std::string> {
            auto it = env.find(std::string(name));
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        s.program_dir = dir.path;
        s.development_build = false;
        return s;
    }
    void write_cfg(std::string_view text) {
        ASSERT_TRUE(write_file_in_place(dir / "server.cfg", std::span<const uint8_t>(
                                                                reinterpret_cast<const uint8_t*>(text.data()),
                                                                text.size())));
    }
    std::string resolve(std::vector<std::string> args = {}) {
        return realm_address_for_run(parse_engine_options(args), sources());
    }
};

TEST_F(RealmFixture, EnvironmentValues) {
    struct Case {
        const char* name;
        std::optional<std::string> primary;
        std::optional<std::string> secondary;
        std::string expected;
    };
    const Case cases[] = {
        {"trimmed, port added", "  127.0.0.9  ", {}, "127.0.0.9:55901"},
        {"port kept", "127.0.0.9:1234", {}, "127.0.0.9:1234"},
        {"IPv6 literal has a colon", "::1", {}, "::1"},
        {"Unicode spaces trimmed", "\xE3\x80\x80" "127.0.0.9\xC2\xA0\t", {}, "127.0.0.9:55901"},
        {"secondary when primary unset", {}, "127.0.0.8", "127.0.0.8:55901"},
        {"primary wins", "127.0.0.7", "127.0.0.8", "127.0.0.7:55901"},
        {"blank primary skips the secondary", "   ", "127.0.0.8", "127.0.0.1:55901"},
        {"non-UTF-8 primary counts as unset", "\xff" "127.0.0.6", "127.0.0.8", "127.0.0.8:55901"},
        {"nothing set: loopback default", {}, {}, "127.0.0.1:55901"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.clear();
        if (c.primary) env["VARDOZO_SERVER"] = *c.primary;
        if (c.secondary) env["ZO20_SERVER"] = *c.secondary;
        EXPECT_EQ(resolve(), c.expected);
    }
}

TEST_F(RealmFixture, BlankEnvironmentFallsThroughToServerCfg) {
    env["VARDOZO_SERVER"] = " ";
    env["ZO20_SERVER"] = "127.0.0.8";
    write_cfg("127.0.0.5:7000\n");
    EXPECT_EQ(resolve(), "127.0.0.5:7000");
}

TEST_F(RealmFixture, ServerCfgFirstLineOnly) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const std::string fallback = "127.0.0.1:55901";
    const Case cases[] = {
        {"comment first", "#c\nhost", fallback},
        {"invalid UTF-8 in a later line spoils the file", "127.0.0.9:1234\r\n#anything\n\xff", fallback},
        {"CRLF line", "127.0.0.9:1234\r\nother", "127.0.0.9:1234"},
        {"no line break", "  127.0.0.4 ", "127.0.0.4:55901"},
        {"empty file", "", fallback},
        {"empty first line", "\n127.0.0.4", fallback},
        {"comment after spaces", "   # 127.0.0.4", fallback},
        {"binary", std::string("\x00\x01\x02\xfe\xff", 5), fallback},
        {"lone CR kept inside", "127.0.0.3\r", "127.0.0.3:55901"},  // trimmed as white space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_cfg(c.text);
        EXPECT_EQ(resolve(), c.expected);
    }
}

TEST_F(RealmFixture, HugeServerCfgIsNotRead) {
    std::string text = "127.0.0.2\n";
    text.resize(kServerConfigMaxBytes + 1, 'x');
    write_cfg(text);
    EXPECT_EQ(resolve(), "127.0.0.1:55901");
}

// A FIFO named server.cfg would hang the start; it, a folder and a dangling link count as no file.
TEST_F(RealmFixture, NonRegularServerCfgIsSkippedAtOnce) {
    for (const auto& c : test::kNonRegularCases) {
        SCOPED_TRACE(c.name);
        test::plant_non_regular(c.kind, dir / "server.cfg");
        std::string address;
        EXPECT_TRUE(test::finishes_within(std::chrono::seconds(1), [&] { address = resolve(); }, dir / "server.cfg"));
        EXPECT_EQ(address, "127.0.0.1:55901");
    }
}

TEST_F(RealmFixture, ServerOptionAndToolAddress) {
    env["VARDOZO_SERVER"] = "127.0.0.9";
    EXPECT_EQ(resolve({"--server", " 127.0.0.3 "}), " 127.0.0.3 ") << "taken unchanged";
    EXPECT_EQ(resolve({"--server", ""}), "127.0.0.9:55901");
    EXPECT_EQ(resolve({"--capture-qa", "out"}), "127.0.0.1:0");
    EXPECT_EQ(resolve({"--capture-qa", "out", "--server", ""}), "127.0.0.9:55901");
    EXPECT_EQ(resolve({"--capture-qa", "out", "--server", "127.0.0.3:9"}), "127.0.0.3:9");
    EXPECT_EQ(resolve({"--capture-qa", "out", "--run-auto-updater-only"}), "127.0.0.9:55901");
    EXPECT_EQ(resolve({"--capture-qa"}), "127.0.0.9:55901") << "a tool option without a value selects nothing";
}

TEST_F(RealmFixture, DevelopmentBuildUsesTheLocalRealm) {
    auto s = sources();
    s.development_build = true;
    EXPECT_EQ(resolve_realm_address(EngineOptions{}, s), "127.0.0.1:55901");
    s.program_dir.reset();
    env["ZO20_SERVER"] = "127.0.0.8";
    EXPECT_EQ(resolve_realm_address(EngineOptions{}, s), "127.0.0.8:55901");
}

// Fakes for every mode; records what the run asked of them.
struct RunFixture : RealmFixture {
    std::string out;
    std::vector<HeadlessBootstrapRequest> bootstraps;
    std::vector<std::pair<std::string, std::string>> scripts;  // option, folder
    std::vector<std::string> games;
    std::vector<std::string> updaters;
    UpdateOutcome outcome{UpdateOutcome::Kind::Synced, 3, 0};
    Status script_result;
    std::optional<Error> bootstrap_error;
    std::vector<std::optional<std::vector<std::string>>> moves_candidates;  // per fetch-options call

    EngineRunServices services() {
        EngineRunServices s;
        s.run_updater = [this](const std::string& realm) {
            updaters.push_back(realm);
            return outcome;
        };
        s.bootstrap = [this](const HeadlessBootstrapRequest& r) -> Result<std::unique_ptr<EngineState>> {
            bootstraps.push_back(r);
            if (bootstrap_error) return std::unexpected(*bootstrap_error);
            return std::make_unique<EngineState>();
        };
        s.run_script = [this](const ToolRun& tool, EngineState&, const std::string& folder) {
            scripts.emplace_back(std::string(tool.option), folder);
            return script_result;
        };
        s.run_game = [this](std::string realm) {
            games.push_back(std::move(realm));
            return Status{};
        };
        s.write_stdout = [this](std::string_view text) { out += text; };
        s.set_moves_fetch_options = [this](MovesFetchOptions o) {
            moves_candidates.push_back(o.candidates);
            return true;
        };
        return s;
    }
    Status run(std::vector<std::string> args) { return run_engine_with(args, sources(), services()); }
};

TEST_F(RunFixture, UpdaterOnlyPrintsTheOutcome) {
    ASSERT_TRUE(run({"--capture-qa", "q", "--run-auto-updater-only"}));
    EXPECT_EQ(out, "[AutoUpdater CLI] Outcome: Synced { downloaded_files: 3, pruned_files: 0 }\n");
    EXPECT_THAT(updaters, ::testing::ElementsAre("127.0.0.1:55901"));
    EXPECT_TRUE(bootstraps.empty());
    EXPECT_TRUE(games.empty());
}

TEST_F(RunFixture, UpdaterOutcomeNames) {
    const std::pair<UpdateOutcome::Kind, const char*> names[] = {
        {UpdateOutcome::Kind::SkippedDevBuild, "SkippedDevBuild"},
        {UpdateOutcome::Kind::OfflineFallback, "OfflineFallback"},
        {UpdateOutcome::Kind::UpToDate, "UpToDate"},
        {UpdateOutcome::Kind::RestartingForSelfUpdate, "RestartingForSelfUpdate"},
    };
    for (const auto& [kind, name] : names) {
        out.clear();
        outcome = UpdateOutcome{kind};
        ASSERT_TRUE(run({"--run-auto-updater-only"})) << "every outcome is a success";
        EXPECT_EQ(out, std::string("[AutoUpdater CLI] Outcome: ") + name + "\n");
    }
}

TEST_F(RunFixture, EachToolBootstrapsAtItsSizeAndRunsItsScript) {
    for (const auto& row : kToolRuns) {
        SCOPED_TRACE(row.option);
        bootstraps.clear();
        scripts.clear();
        ASSERT_TRUE(run({std::string(row.option), "outdir"}));
        ASSERT_EQ(bootstraps.size(), 1u);
        const auto& b = bootstraps[0];
        const bool bake = row.option == "--bake-web-icons";
        EXPECT_EQ(b.width, bake ? 512u : 1920u);
        EXPECT_EQ(b.height, bake ? 512u : 1080u);
        EXPECT_EQ(b.full_preload, row.full_preload);
        EXPECT_EQ(b.surface_format, HeadlessColorFormat::Rgba8UnormSrgb);
        EXPECT_EQ(b.view_format, HeadlessColorFormat::Rgba8Unorm);
        EXPECT_EQ(b.realm_address, "127.0.0.1:0");
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_EQ(scripts[0].first, row.option);
        EXPECT_EQ(scripts[0].second, "outdir");
    }
    EXPECT_TRUE(games.empty());
}

// A tool run without a realm gives the warp catalog no host to fetch from, before anything can
// build it; with --server the catalog fetches as in the game.
TEST_F(RunFixture, AToolRunWithoutARealmGivesTheWarpCatalogNoHost) {
    ASSERT_TRUE(run({"--capture-qa", "q"}));
    ASSERT_EQ(moves_candidates.size(), 1u);
    ASSERT_TRUE(moves_candidates[0]);
    EXPECT_TRUE(moves_candidates[0]->empty());

    moves_candidates.clear();
    ASSERT_TRUE(run({"--server", "127.0.0.3:9", "--capture-qa", "q"}));
    EXPECT_TRUE(moves_candidates.empty());
    ASSERT_TRUE(run({}));
    EXPECT_TRUE(moves_candidates.empty()) << "the game keeps the catalog's own hosts";
}

TEST_F(RunFixture, ToolFailuresComeBack) {
    bootstrap_error = Error{"No compatible GPU adapter found", {}};
    auto r = run({"--capture-qa", "q"});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "No compatible GPU adapter found");
    EXPECT_TRUE(scripts.empty());

    bootstrap_error.reset();
    script_result = make_error("script broke");
    r = run({"--capture-qa", "q"});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "script broke");
}

// Two tools on one command line: the earlier row of the table runs, whatever the order given.
TEST_F(RunFixture, TheEarlierToolOfTheTableRuns) {
    ASSERT_TRUE(run({"--capture-qa", "A", "--capture-panels", "B"}));
    ASSERT_EQ(bootstraps.size(), 1u);
    EXPECT_EQ(bootstraps[0].width, 1920u);
    EXPECT_EQ(bootstraps[0].height, 1080u);
    EXPECT_TRUE(bootstraps[0].full_preload);
    EXPECT_THAT(scripts, ::testing::ElementsAre(std::pair<std::string, std::string>("--capture-panels", "B")));
    EXPECT_TRUE(games.empty());
}

// A folder-less tool option must not fall through to the windowed game.
TEST_F(RunFixture, ToolOptionWithoutItsFolderIsAnError) {
    const std::vector<std::vector<std::string>> cases = {
        {"--capture-qa"},
        {"--capture-panels", "p", "--capture-qa"},
        {"--server", "127.0.0.3:9", "--bake-web-icons"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        games.clear();
        auto r = run(args);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, "The option " + args.back() + " needs an output folder after it");
        EXPECT_TRUE(games.empty());
        EXPECT_TRUE(bootstraps.empty());
        EXPECT_TRUE(scripts.empty());
    }
    // A trailing --server names no tool: the game starts as before.
    ASSERT_TRUE(run({"--server"}));
    EXPECT_EQ(games.size(), 1u);
}

// An empty --server sends the tool to the game's realm: the console says where.
TEST_F(RunFixture, EmptyServerValueNamesTheResolvedRealm) {
    env["VARDOZO_SERVER"] = "127.0.0.9";
    ASSERT_TRUE(run({"--capture-qa", "q", "--server", ""}));
    ASSERT_EQ(bootstraps.size(), 1u);
    EXPECT_EQ(bootstraps[0].realm_address, "127.0.0.9:55901");
    EXPECT_EQ(out, "[Engine] --server is empty: the tool run connects to the realm at 127.0.0.9:55901\n");

    out.clear();
    bootstraps.clear();
    ASSERT_TRUE(run({"--capture-qa", "q", "--server", "127.0.0.3:9"}));
    EXPECT_EQ(bootstraps[0].realm_address, "127.0.0.3:9");
    ASSERT_TRUE(run({"--capture-qa", "q"}));
    EXPECT_EQ(bootstraps[1].realm_address, "127.0.0.1:0");
    EXPECT_EQ(out, "") << "only the empty value is announced";
}

TEST_F(RunFixture, UnknownCaptureOptionStartsTheGame) {
    env["VARDOZO_SERVER"] = "127.0.0.9";
    ASSERT_TRUE(run({"--capture-foo", "x"}));
    EXPECT_THAT(games, ::testing::ElementsAre("127.0.0.9:55901"));
    EXPECT_TRUE(bootstraps.empty());
}

TEST(RunGame, LoopOutcomes) {
    std::vector<std::string> realms;
    GameLoopServices loop;
    loop.create_loop = [] { return Result<EventLoop>(EventLoop{}); };
    loop.run_loop = [&](EventLoop&, ClientApp& app) {
        realms.push_back(app.realm_address);
        return Status{};
    };
    EXPECT_TRUE(run_game("127.0.0.9:1", loop));
    EXPECT_THAT(realms, ::testing::ElementsAre("127.0.0.9:1"));

    loop.run_loop = [](EventLoop&, ClientApp& app) {
        app.boot_failure_reported = true;
        return Status{};
    };
    auto r = run_game("x", loop);
    ASSERT_FALSE(r) << "a reported boot failure must not end as success";
    EXPECT_EQ(r.error().code, kErrorAlreadyReported);

    // A bring-up or surface failure that ended the loop is the run's error, for the fatal report.
    loop.run_loop = [](EventLoop&, ClientApp& app) {
        app.fatal_error = Error{"No compatible GPU adapter found", {"no driver"}};
        return Status{};
    };
    r = run_game("x", loop);
    ASSERT_FALSE(r) << "a failed bring-up must not end as success";
    EXPECT_EQ(error_text(r.error()), "No compatible GPU adapter found: no driver");
    EXPECT_NE(r.error().code, kErrorAlreadyReported);

    loop.run_loop = [](EventLoop&, ClientApp&) { return Status(make_error("loop died")); };
    r = run_game("x", loop);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "loop died");
    EXPECT_NE(r.error().code, kErrorAlreadyReported);

    bool ran = false;
    loop.create_loop = [] { return Result<EventLoop>(make_error("no display")); };
    loop.run_loop = [&](EventLoop&, ClientApp&) {
        ran = true;
        return Status{};
    };
    r = run_game("x", loop);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "no display");
    EXPECT_FALSE(ran);
}

// A settings change made in the frames before the quit is written as the run ends: the quit's own
// frame returns before the step that saves. A run without a pending change writes nothing.
TEST(RunGame, ASettingsChangeLeftPendingIsSavedAsTheRunEnds) {
    test::TempDir dir;
    const SettingsHost host = test::settings_host_in(dir.path);
    for (const bool pending : {false, true}) {
        GameLoopServices loop;
        loop.create_loop = [] { return Result<EventLoop>(EventLoop{}); };
        loop.run_loop = [&](EventLoop&, ClientApp& app) {
            app.engine = std::make_unique<EngineState>();
            app.engine->settings_host = host;
            app.engine->ui.settings_block.settings.contrast_pct = 90;
            app.engine->ui.settings_block.save_pending = pending;
            return Status{};
        };
        ASSERT_TRUE(run_game("x", loop));
        const auto saved = load_client_settings(host);
        EXPECT_EQ(saved.has_value(), pending);
        if (saved) {
            EXPECT_EQ(saved->contrast_pct, 90);
        }
    }
}

// Only a closed boot channel says the boot thread is done: a result alone is not enough, since the
// thread still runs after it sends. A thread that outlives the wait is reported for the entry.
TEST(RunGame, ShutdownWaitsForTheBootChannelToClose) {
    ClientApp app;
    EXPECT_TRUE(let_boot_thread_end(app)) << "no boot thread: nothing to wait for";

    std::atomic<bool> thread_done{false};
    {
        auto [tx, rx] = make_channel<BootResult>();
        app.boot_results = std::move(rx);
        std::thread boot([tx = std::move(tx), &thread_done]() mutable {
            (void)tx.send(BootResult(std::optional<BootReady>{}));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            thread_done.store(true);
            Sender<BootResult> gone = std::move(tx);
        });
        EXPECT_TRUE(let_boot_thread_end(app));
        EXPECT_TRUE(thread_done.load()) << "returned on the result, before the thread ended";
        boot.join();
    }
    EXPECT_FALSE(shutdown_left_work_running());

    auto [held_tx, held_rx] = make_channel<BootResult>();
    app.boot_results = std::move(held_rx);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(let_boot_thread_end(app));
    EXPECT_GE(std::chrono::steady_clock::now() - start, kBootThreadEndWait);
    EXPECT_TRUE(shutdown_left_work_running());
}

}  // namespace
}  // namespace zo
