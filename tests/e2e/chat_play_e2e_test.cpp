// The chat as a player types it, offline on the sample content: a line of accented letters, a
// symbol and an emoji reaches the log as typed, and the settings window drawn over the chat hides
// it. xdotool types the characters the keymap lacks through a spare keycode, which brings their
// text without a key of its own, as an input method's.
// The pictures go to test_tmp/e2e_shots/play/.
#include <gtest/gtest.h>

#include <algorithm>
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

    // The settings window, drawn over the chat, shows none of the row through its frosted body: in
    // the window's margin left of its column (x 152-169), where the row's text passed, no pale
    // pixel is left; the chat's text showed there through the glass as a light grey.
    const Box row_under_margin{152, kChatLastRow.y0, 169, kChatLastRow.y1};
    const auto pale = [](Rgb p) { return std::min({p.r, p.g, p.b}) >= 150; };
    auto before = capture();
    ASSERT_TRUE(before) << error_text(before.error());
    ASSERT_GT(count_pixels(*before, row_under_margin, pale), 10u) << "the row's text reaches under the window's margin";
    click(kSettingsButton);
    EXPECT_TRUE(wait_for_screen(
        "settings_over_chat",
        [&](const Rgb8Image& s) {
            return count_pixels(s, kSettingsCloseButton, gold) >= 1500 && count_pixels(s, row_under_margin, pale) == 0;
        },
        kReactBound,
        [&](const Rgb8Image& s) {
            return fmt::format("{} gold pixels of CLOSE, {} pale pixels of the chat's row under the window's margin",
                               count_pixels(s, kSettingsCloseButton, gold), count_pixels(s, row_under_margin, pale));
        }));
}

}  // namespace
}  // namespace zo::e2e
