// The chat as a player types it, offline on the sample content: a line of accented letters, a
// symbol and an emoji reaches the log as typed. xdotool types the characters the keymap lacks
// through a spare keycode, which brings their text without a key of its own, as an input method's.
// The pictures go to test_tmp/e2e_shots/play/.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "e2e/play_fixture.h"

namespace zo::e2e {
namespace {

TEST_F(ClientPlay, AChatLineOfAccentsSymbolsAndEmojiArrivesAsTyped) {
    using namespace at720;
    stage_offline();
    launch_client();
    ASSERT_TRUE(play_into_world("player1", "secret1", "Aldric"));
    key("Return");
    // Drawn with the client's fonts; a character they lack would draw as their missing-glyph mark,
    // which the reading draws too.
    const std::string line = "emoji \xF0\x9F\x98\x80 test \xE2\x98\xBA \xC3\xA9t\xC3\xA9";
    type(line);
    key("Return");
    EXPECT_TRUE(wait_for_text("accented_line", kChatLastRow, fmt::format("Aldric: {}", line), kChatText, kReactBound));
}

}  // namespace
}  // namespace zo::e2e
