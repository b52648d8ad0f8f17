// The updater's entry: endpoint parsing, the developer-build rule, the options it hands to the
// sync engine, and what an elevated run refuses to take from its command line.
#include "render_engine/app/auto_updater/auto_updater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/file_io.h"
#include "render_engine/app/auto_updater/sync_engine.h"
#include "render_engine/assets/boot_progress.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

std::string endpoint_text(const std::optional<HostPort>& e) {
    return e ? e->first + " " + std::to_string(e->second) : "none";
}

TEST(UpdaterEndpoint, ParsesHostAndPort) {
    const std::pair<const char*, const char*> cases[] = {
        {"10.0.0.5", "10.0.0.5 55902"},
        {"10.0.0.5:8080", "10.0.0.5 8080"},
        {" [::1]:9000 ", "::1 9000"},
        {"[::1]", "::1 55902"},
        {"::1", "::1 55902"},
        {"fe80::1:80", "fe80::1:80 55902"},
        {"h:+81", "h 81"},
        {"h:", "h 55902"},
        {"h:-1", "h 55902"},
        {"h:65536", "h 55902"},
        {"h:8x", "h 55902"},
        {"h:0", "none"},
        {"[::1]:0", "none"},
        {"[]:80", "none"},
        {"[::1", "none"},
        {":80", "none"},
        {"  ", "none"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(endpoint_text(parse_host_port(text)), want) << text;
}

TEST(UpdaterEndpoint, ResolvesFromTheUrlElseTheRealm) {
    struct Case {
        std::optional<std::string> url;
        const char* realm;
        const char* want;
    };
    const Case cases[] = {
        {"http://10.0.0.5:8080/x", "", "10.0.0.5 8080"},
        {"10.0.0.5", "", "10.0.0.5 55902"},
        {"http://[::1]:9000/a/b", "", "::1 9000"},
        {"http://h:0", "r:1", "none"},
        {"https://h", "r:1", "none"},  // refused: never downgraded to plain HTTP
        {"HTTPS://h:443/", "r:1", "none"},
        {"   ", "10.0.0.5:55901", "10.0.0.5 55902"},
        {std::nullopt, "10.0.0.5:55901", "10.0.0.5 55902"},
        {std::nullopt, "", "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(endpoint_text(resolve_update_endpoint(c.url, c.realm)), c.want) << c.url.value_or("<none>");
    }
}

TEST(UpdaterEntry, DeveloperBuildFolders) {
    const std::pair<const char*, bool> cases[] = {
        {"/home/a/zo/target/release", true},
        {"C:\\Work\\ZO\\Target\\Debug\\deps\\x", true},
        {"/x/TARGET/RELEASE/deps", true},
        {"/x/tovrel/dist", true},
        {"/x/target/release2", false},
        {"/opt/VardoZo", false},
    };
    for (const auto& [folder, want] : cases) EXPECT_EQ(is_developer_build_dir(folder), want) << folder;
}

struct Entry : ::testing::Test {
    test::TempDir dir;
    BootProgress progress;
    std::map<std::string, std::string> env;
    std::optional<UpdateSyncOptions> seen;
    std::vector<std::pair<fs::path, bool>> cleanups;
    fs::path exe_dir() const { return dir / "game"; }

    UpdaterEntryInputs inputs(std::vector<std::string> args) {
        fs::create_directories(exe_dir());
        UpdaterEntryInputs in;
        in.executable = exe_dir() / "ZoClient";
        in.arguments = {in.executable.string()};
        in.arguments.insert(in.arguments.end(), args.begin(), args.end());
        in.env = [this](std::string_view name) -> std::optional<std::string> {
            auto it = env.find(std::string(name));
            return it == env.end() ? std::nullopt : std::optional(it->second);
        };
        in.sync = [this](const UpdateSyncOptions& o, BootProgress&) {
            seen = o;
            return UpdateOutcome{UpdateOutcome::Kind::UpToDate};
        };
        in.remove_old_binaries = [this](const fs::path& root, bool patient) { cleanups.emplace_back(root, patient); };
        return in;
    }
    std::string run(std::vector<std::string> args, std::string_view realm = "10.0.0.5:55901") {
        seen.reset();
        return update_outcome_text(run_auto_updater_with(realm, progress, inputs(std::move(args))));
    }
};

TEST_F(Entry, HandsTheSettledOptionsToTheSyncEngine) {
    EXPECT_EQ(run({"--server", "x", "--post-self-update", "--force-update"}), "UpToDate");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->root, exe_dir());
    EXPECT_EQ(seen->host, "10.0.0.5");
    EXPECT_EQ(seen->port, 55902);
    EXPECT_TRUE(seen->root_is_exe_dir);
    EXPECT_TRUE(seen->post_self_update);
    EXPECT_TRUE(seen->allow_restart);
    EXPECT_TRUE(seen->force_update);
    EXPECT_FALSE(seen->elevated_update);
    EXPECT_THAT(seen->arguments, ElementsAre("--server", "x", "--post-self-update", "--force-update"));
    EXPECT_THAT(cleanups, ElementsAre(std::pair(exe_dir(), true)));

    EXPECT_EQ(run({"--no-self-restart", "--relaunch-for-update"}), "UpToDate");
    EXPECT_FALSE(seen->allow_restart);
    EXPECT_TRUE(cleanups.back().second);  // patient after an update relaunch too
}

TEST_F(Entry, UrlFromTheEnvironmentAndTheCommandLine) {
    env["ZO20_UPDATE_URL"] = "http://old:1";
    EXPECT_EQ(run({}), "UpToDate");
    EXPECT_EQ(seen->host + ":" + std::to_string(seen->port), "old:1");
    env["VARDOZO_UPDATE_URL"] = "http://new:2";
    EXPECT_EQ(run({}), "UpToDate");
    EXPECT_EQ(seen->host + ":" + std::to_string(seen->port), "new:2");
    env["VARDOZO_UPDATE_URL"] = "\xFF";  // not valid Unicode: the older variable counts
    EXPECT_EQ(run({}), "UpToDate");
    EXPECT_EQ(seen->host, "old");
    EXPECT_EQ(run({"--update-url", "http://a:3", "--update-url", "b:4"}), "UpToDate");
    EXPECT_EQ(seen->host + ":" + std::to_string(seen->port), "b:4");
    // As the last argument it has no value and is ignored.
    EXPECT_EQ(run({"--update-url"}), "UpToDate");
    EXPECT_EQ(seen->host, "old");
    EXPECT_EQ(run({"--update-url", "http://h:0"}), "OfflineFallback");
    EXPECT_EQ(run({"--update-url", "https://h"}), "OfflineFallback");
    EXPECT_FALSE(seen);
    EXPECT_EQ(cleanups.size(), 7u);  // the cleanup runs before the endpoint is settled
}

TEST_F(Entry, SkipUpdateAndDeveloperBuilds) {
    // --skip-update counts only while nothing was installed.
    EXPECT_EQ(run({"--skip-update"}), "SkippedDevBuild");
    EXPECT_TRUE(cleanups.empty());
    ASSERT_TRUE(write_file_atomic(exe_dir() / ".installed_manifest.json", "{}"));
    EXPECT_EQ(run({"--skip-update"}), "UpToDate");

    UpdaterEntryInputs dev = inputs({});
    dev.development_build = true;
    EXPECT_EQ(update_outcome_text(run_auto_updater_with("r", progress, dev)), "SkippedDevBuild");
    dev.arguments.push_back("--force-update");
    EXPECT_EQ(update_outcome_text(run_auto_updater_with("r", progress, dev)), "UpToDate");

    UpdaterEntryInputs folder = inputs({});
    folder.executable = dir / "target" / "release" / "ZoClient";
    EXPECT_EQ(update_outcome_text(run_auto_updater_with("r", progress, folder)), "SkippedDevBuild");
    folder.executable.clear();
    EXPECT_EQ(update_outcome_text(run_auto_updater_with("r", progress, folder)), "SkippedDevBuild");
}

TEST_F(Entry, UpdateDirDecidesWhetherARestartIsAllowed) {
    fs::create_directories(dir / "other");
    EXPECT_EQ(run({"--update-dir", exe_dir().string() + "/"}), "UpToDate");
    EXPECT_TRUE(seen->root_is_exe_dir);
    EXPECT_TRUE(seen->allow_restart);
    EXPECT_EQ(run({"--update-dir", (dir / "game" / ".." / "game").string()}), "UpToDate");
    EXPECT_TRUE(seen->allow_restart);
    EXPECT_EQ(run({"--update-dir", (dir / "other").string()}), "UpToDate");
    EXPECT_EQ(seen->root, dir / "other");
    EXPECT_FALSE(seen->root_is_exe_dir);
    EXPECT_FALSE(seen->allow_restart);

    // The developer-build test is not made for an explicit folder.
    UpdaterEntryInputs dev = inputs({"--update-dir", (dir / "other").string()});
    dev.development_build = true;
    EXPECT_EQ(update_outcome_text(run_auto_updater_with("r", progress, dev)), "UpToDate");
}

TEST_F(Entry, ElevatedRunsUseOnlyTheirOwnFolderAndTheConfiguredUrl) {
    env["VARDOZO_UPDATE_URL"] = "http://configured:7";
    EXPECT_EQ(run({"--elevated-update", "--update-dir", (dir / "elsewhere").string(), "--update-url", "http://evil:1"}),
              "UpToDate");
    EXPECT_EQ(seen->root, exe_dir());
    EXPECT_EQ(seen->host, "configured");
    EXPECT_TRUE(seen->elevated_update);
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

}  // namespace
}  // namespace zo
