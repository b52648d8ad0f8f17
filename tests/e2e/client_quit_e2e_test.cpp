// Quitting by the client's own menus is checked where a session ends anyway: Escape and EXIT GAME
// on the login form end the warm-start case's two starts, EXIT GAME in the world's game menu the
// panel-keys session (see quit_checks.h).
#include <cstdio>
#include <cstdlib>

#include "e2e/play_fixture.h"

namespace zo::e2e {
namespace {

TEST_F(ClientPlay, DbgTab) {
    if (!std::getenv("QTAB")) GTEST_SKIP();
    stage_offline();
    gpu_validation = false;
    launch_client();
    ASSERT_TRUE(play_into_world("quitter", "secret", "Quitter"));
    auto perf = [&](const char* name) {
        SpawnOptions o;
        o.argv = {"/usr/bin/perf", "record", "-F", "2000", "-g", "-o", std::string("/tmp/quit/perf_") + name + ".data", "-p", std::to_string(client->pid), "--", "sleep", "8"};
        auto c = spawn_process(o);
        while (!poll_exit(*c)) std::this_thread::sleep_for(50ms);
    };
    std::this_thread::sleep_for(8s);
    perf("closed");
    key("Tab");
    std::this_thread::sleep_for(4s);
    perf("open");
    std::this_thread::sleep_for(4s);
    key("Tab");
    std::this_thread::sleep_for(8s);
    std::printf("%s", log().c_str());
}

}  // namespace
}  // namespace zo::e2e
