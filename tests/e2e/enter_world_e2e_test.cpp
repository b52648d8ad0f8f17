// The way into the world as a player takes it: ENTER WORLD clicked 5 s after the character list
// shows, offline on the sample content, without the validation layer (as a user starts the
// client), on a first start (the driver's shader cache empty) and on the start after it. The
// client's own timings of each step of the entry are printed, read from its log: the click, the
// answer, what the world makes on entering, the first world frame recorded and presented, and the
// end of the loading screen's fade.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "e2e/play_fixture.h"

namespace zo::e2e {
namespace {

TEST_F(ClientPlay, LongEnterWorldFiveSecondsAfterTheListPrintsEachStepsTime) {
    gpu_validation = false;
    stage_offline();
    enter_after_list = std::chrono::seconds(5);
    for (const char* start : {"first start", "second start"}) {
        SCOPED_TRACE(start);
        // The driver's shader cache under this test's HOME, kept from the first start to the second.
        launch({{"MESA_SHADER_CACHE_DIR", (home / ".cache").string()}, {"MESA_SHADER_CACHE_DISABLE", "false"}});
        ASSERT_TRUE(play_into_world("player1", "secret1", "Aldric"));
        std::printf("[enter] %s:\n", start);
        // Each start writes its log afresh.
        for (const std::string& l : log_lines("")) {
            if (l.find("ENTER WORLD") != std::string::npos || l.find("first world frame") != std::string::npos ||
                l.find("world shown whole") != std::string::npos || l.find("made for the world") != std::string::npos ||
                l.find("World pipelines built") != std::string::npos || l.find("pipelines ready") != std::string::npos ||
                l.find("character stage") != std::string::npos || l.find("character screen") != std::string::npos ||
                l.find(" warmed") != std::string::npos)
                std::printf("[enter]   %s\n", l.c_str());
        }
        ASSERT_EQ(quit_through_game_menu(), 0);
    }
}

}  // namespace
}  // namespace zo::e2e
