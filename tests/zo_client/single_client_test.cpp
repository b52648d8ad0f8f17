// The single-client lock across processes: a real ZoClient holds it while a stub engine runs,
// and a second launcher in this process tries to start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "platform/single_instance.h"
#include "support/temp_dir.h"
#include "zo_client/launcher_test_support.h"
#include "zo_client/tessel_splash.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace zo {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Box {
    MessageBoxKind kind;
    std::string caption, text;
};

// A launcher folder with ZoClient and the stub engine, and a first client started from it.
struct TwoClients {
    test::TempDir dir;
    std::vector<Box> boxes;
    std::vector<std::string> raised;
    int splash_runs = 0;
    test::ChildProcess first;

    TwoClients() {
        const auto exe = dir / test::launcher_program_path().filename().string();
        std::filesystem::copy_file(test::launcher_program_path(), exe);
        std::filesystem::copy_file(test::stub_engine_path(), dir / test::engine_file_name());
    }
    ~TwoClients() {
        if (test::child_started(first) && !first.exit_code) test::kill_child(first);
    }

    EnvLookup env() const {
        const std::string runtime = dir.path.string();
        return [runtime](std::string_view name) -> std::optional<std::string> {
            if (name == "XDG_RUNTIME_DIR" || name == "HOME") return runtime;
            return std::nullopt;
        };
    }

    // Starts the first client (no splash) and waits until its engine runs, holding the lock.
    void start_first(int hold_ms) {
        const auto ready = dir / "ready";
        test::set_env("XDG_RUNTIME_DIR", dir.path.string());
        test::set_env("ZO_STUB_ENGINE_READY", ready.string());
        test::set_env("ZO_STUB_ENGINE_HOLD_MS", std::to_string(hold_ms));
        first = test::start_child(dir / test::launcher_program_path().filename().string(), {"--relaunch-for-update"},
                                  dir / "first.err");
        test::unset_env("ZO_STUB_ENGINE_READY");
        test::unset_env("ZO_STUB_ENGINE_HOLD_MS");
        ASSERT_TRUE(test::child_started(first));
        ASSERT_TRUE(test::wait_for_file(ready, std::chrono::seconds(20))) << test::read_text(dir / "first.err");
    }

    int second(std::vector<std::string> args) {
        LauncherContext c;
        args.insert(args.begin(), (dir / "ZoClient").string());
        c.args = args;
        c.env = env();
        c.executable_path = dir / "ZoClient";
        c.write_error_line = [](std::string_view) {};
        c.show_box = [this](MessageBoxKind kind, std::string_view caption, std::string_view text) {
            boxes.push_back({kind, std::string(caption), std::string(text)});
        };
        c.run_splash = [this](const std::vector<std::string>&) { ++splash_runs; };
        c.raise_window = [this](std::string_view title) {
            raised.emplace_back(title);
            return false;
        };
        return launcher_main(c);
    }
};

TEST(SingleClient, SecondStartWaitsThenWarnsAndExitsZero) {
    TwoClients clients;
    clients.start_first(60'000);
    const auto start = Clock::now();
    EXPECT_EQ(clients.second({}), 0);
    const double waited = seconds_since(start);
    EXPECT_GE(waited, 1.45);
    EXPECT_LT(waited, 1.65);
    ASSERT_EQ(clients.boxes.size(), 1u);
    EXPECT_EQ(clients.boxes[0].kind, MessageBoxKind::Warning);
    EXPECT_EQ(clients.boxes[0].caption, "VardoZo \xE2\x80\x94 Single Client Policy");
    EXPECT_EQ(clients.boxes[0].text,
              "VardoZo is already running on this PC.\nOnly one game client and one active account may be open at "
              "a time.");
    EXPECT_THAT(clients.raised, ::testing::ElementsAre("VardoZo", "ZO 2.0"));
    EXPECT_EQ(clients.splash_runs, 0);
}

TEST(SingleClient, RelaunchWaitsForTheOldClientWithoutSplash) {
    TwoClients clients;
    clients.start_first(2'500);
    const auto start = Clock::now();
    EXPECT_EQ(clients.second({"--relaunch-for-update"}), 0);
    const double waited = seconds_since(start);
    EXPECT_GT(waited, 1.5);  // longer than the normal wait: it waited for the old client
    EXPECT_LT(waited, 8.0);
    EXPECT_TRUE(clients.boxes.empty());
    EXPECT_EQ(clients.splash_runs, 0);
    EXPECT_EQ(test::wait_child(clients.first, std::chrono::seconds(10)), 0);
}

TEST(SingleClient, KilledClientLeavesTheLockFree) {
    TwoClients clients;
    clients.start_first(60'000);
    test::kill_child(clients.first);
    const auto start = Clock::now();
    EXPECT_EQ(clients.second({}), 0);
    EXPECT_LT(seconds_since(start), 1.0);
    EXPECT_TRUE(clients.boxes.empty());
    EXPECT_EQ(clients.splash_runs, 1);
}

TEST(SingleClient, ToolModeTakesNoLock) {
    TwoClients clients;
    clients.start_first(60'000);
    const auto start = Clock::now();
    EXPECT_EQ(clients.second({"--capture-icons", "out"}), 0);
    EXPECT_LT(seconds_since(start), 1.0);
    EXPECT_TRUE(clients.boxes.empty());
}

TEST(SingleClient, ToolModeErrorsReachStandardErrorOfTheProgram) {
    test::TempDir dir;
    const auto exe = dir / test::launcher_program_path().filename().string();
    std::filesystem::copy_file(test::launcher_program_path(), exe);
    auto child = test::start_child(exe, {"--bake-web-icons", "x"}, dir / "err.txt");
    ASSERT_TRUE(test::child_started(child));
    EXPECT_EQ(test::wait_child(child, std::chrono::seconds(30)), 101);
    std::string err = test::read_text(dir / "err.txt");
    for (size_t p; (p = err.find("\r\n")) != std::string::npos;) err.erase(p, 1);  // Windows text mode
    EXPECT_EQ(err, "[ZoClient] Failed to load graphics engine library:\n" + test::engine_file_name() + "\n");

    std::filesystem::copy_file(test::stub_engine_without_export_path(), dir / test::engine_file_name());
    child = test::start_child(exe, {"--run-auto-updater-only"}, dir / "err2.txt");
    EXPECT_EQ(test::wait_child(child, std::chrono::seconds(30)), 102);
    err = test::read_text(dir / "err2.txt");
    for (size_t p; (p = err.find("\r\n")) != std::string::npos;) err.erase(p, 1);
    EXPECT_EQ(err, "[ZoClient] Missing symbol `zo_engine_entry` in `zo_engine.dll`!\n");
}

#if !defined(_WIN32)
TEST(SingleClient, LockFileIsPrivateToTheUser) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"runtime dir", {{"XDG_RUNTIME_DIR", (dir / "run").string()}, {"HOME", (dir / "home").string()}},
         dir / "run" / "ZO20_SingleClientInstance_v1.lock"},
        {"relative runtime dir ignored", {{"XDG_RUNTIME_DIR", "run"}, {"HOME", (dir / "home").string()}},
         dir / "home" / ".vardozo" / "ZO20_SingleClientInstance_v1.lock"},
        {"home", {{"HOME", (dir / "home").string()}}, dir / "home" / ".vardozo" / "ZO20_SingleClientInstance_v1.lock"},
    };
    std::filesystem::create_directories(dir / "run");
    std::filesystem::create_directories(dir / "home");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto vars = c.env;
        EnvLookup env = [vars](std::string_view n) -> std::optional<std::string> {
            auto it = vars.find(std::string(n));
            if (it == vars.end()) return std::nullopt;
            return it->second;
        };
        auto path = single_instance_lock_path(kSingleClientMutexName, env);
        ASSERT_TRUE(path);
        EXPECT_EQ(*path, c.expected);
        auto m = create_single_instance_mutex(kSingleClientMutexName, env);
        ASSERT_TRUE(m);
        EXPECT_TRUE(wait_single_instance_mutex(*m, 0));
        release_single_instance_mutex(*m);
        struct stat st {};
        ASSERT_EQ(stat(path->c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // A link planted at the lock's name is not followed.
    std::filesystem::create_directories(dir / "evil");
    std::filesystem::create_symlink(dir / "evil" / "target", dir / "evil" / "ZO20_SingleClientInstance_v1.lock");
    const std::string evil = (dir / "evil").string();
    auto m = create_single_instance_mutex(kSingleClientMutexName, [evil](std::string_view n) {
        return n == "XDG_RUNTIME_DIR" ? std::optional<std::string>(evil) : std::nullopt;
    });
    EXPECT_FALSE(m);
    EXPECT_FALSE(std::filesystem::exists(dir / "evil" / "target"));
}
#endif

}  // namespace
}  // namespace zo
