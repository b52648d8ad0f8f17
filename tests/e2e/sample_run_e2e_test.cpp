// scripts/run as a player uses it: on a display it builds (nothing left to build here), stages the
// client offline beside the sample packs and starts it, and the client runs until its window is
// closed; without a display it says so in one line and fails before building anything.
#include <gtest/gtest.h>

#include <sstream>

#include "e2e/client_fixture.h"

namespace zo::e2e {
namespace {

// Standard error is where scripts/run and the client both write.
SpawnOptions run_script(const ClientEndToEnd& t) {
    SpawnOptions o;
    o.argv = {(source_dir() / "scripts" / "run").string()};
    o.cwd = t.dir.path;
    // The build is this test's own tree; HOME, the realm and the drivers as the client tests have them.
    o.env_set = {{"ZO_BUILD_DIR", build_dir().string()}, {"HOME", t.home.string()}, {"ZO_GPU_VALIDATION", "1"}};
    o.env_unset = {"XDG_RUNTIME_DIR", "VARDOZO_PACK_KEY", "VK_ICD_FILENAMES", "VARDOZO_SERVER", "ZO20_SERVER",
                   "VARDOZO_SERVER_ADDR", "ZO20_SERVER_ADDR", "VARDOZO_UPDATE_URL", "ZO20_UPDATE_URL",
                   "VARDOZO_UPDATE_KEY", "SDL_AUDIODRIVER"};
    o.stdout_path = t.dir / "stdout.log";
    o.stderr_path = t.dir / "stderr.log";
    return o;
}

TEST_F(ClientEndToEnd, ScriptsRunPlaysOfflineOnTheSampleContentUntilTheWindowCloses) {
    const auto staged = build_dir() / "run";
    std::filesystem::remove(staged / "crash.txt");
    SpawnOptions o = run_script(*this);
    o.env_set.push_back({"DISPLAY", screen->display_name});
    o.env_unset.push_back("WAYLAND_DISPLAY");
    auto c = spawn_process(o);
    ASSERT_TRUE(c) << error_text(c.error());
    client.emplace(std::move(*c));

    ASSERT_TRUE(wait_until([&] { return game_window() && log_has("[Boot] boot: ended"); }, 180s * kTimeScale))
        << "no booted game window\n"
        << log();
    EXPECT_EQ(read_text_file(staged / "server.cfg"), "127.0.0.1:0\n");
    EXPECT_TRUE(std::filesystem::exists(staged / "packs/01_shaders_ui.zpak"));
    std::this_thread::sleep_for(1s);
    const auto window = game_window();
    ASSERT_TRUE(window) << log();
    request_window_close(*screen, *window);
    const auto status = wait_exit(10s * kTimeScale);
    ASSERT_TRUE(status) << "still running after the close\n" << log();
    EXPECT_EQ(*status, 0) << log();
    EXPECT_TRUE(boxes_shown().empty()) << log();
    EXPECT_FALSE(std::filesystem::exists(staged / "crash.txt")) << read_text_file(staged / "crash.txt");
    expect_no_validation_message();
}

TEST_F(ClientEndToEnd, ScriptsRunWithoutADisplaySaysSoInOneLineBeforeBuilding) {
    SpawnOptions o = run_script(*this);
    // A build folder that does not exist: reaching the build would make it.
    o.env_set[0] = {"ZO_BUILD_DIR", (dir / "no_build").string()};
    o.env_unset.push_back("DISPLAY");
    o.env_unset.push_back("WAYLAND_DISPLAY");
    auto c = spawn_process(o);
    ASSERT_TRUE(c) << error_text(c.error());
    client.emplace(std::move(*c));
    const auto status = wait_exit(10s);
    ASSERT_TRUE(status);
    EXPECT_NE(*status, 0);
    const std::string text = log();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("no display"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(dir / "no_build"));
}

}  // namespace
}  // namespace zo::e2e
