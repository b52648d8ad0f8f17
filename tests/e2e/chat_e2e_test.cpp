// The chat in the running client, offline on the sample content: Enter opens the input, "hi" is
// typed, Enter sends it, and the line appears at the bottom of the log box in the bottom-left
// corner (echoed locally while offline). Read back from the screen; the pictures go to
// test_tmp/e2e_shots/play/.
#include <gtest/gtest.h>

#include <cstdio>

#include "e2e/play_fixture.h"

namespace zo::e2e {
namespace {

// On 1280x720 with the frame closed and 13 lines: the log box spans y 436..692 from x 16, 310 wide;
// its last row lies at y 668..687.
constexpr Box kChatLastRow{16, 668, 326, 688};
// The chat's white text and its CHAT tag; the welcome line's system blue has less red.
bool chat_white(Rgb p) { return p.r >= 200 && p.g >= 190 && p.b >= 170 && p.b - p.r < 30; }

TEST_F(ClientPlay, EnterHiEnterWritesALineInTheChatLog) {
    stage_offline();
    launch_client();
    const auto world = play_into_world("player2", "secret2", "Brenna");
    ASSERT_TRUE(world);
    const size_t before = count_pixels(*world, kChatLastRow, chat_white);
    key("Return");
    type("hi");
    key("Return");
    const auto after = wait_for_screen(
        "chat_line_sent",
        [&](const Rgb8Image& s) { return count_pixels(s, kChatLastRow, chat_white) >= before + 40; }, kReactBound,
        [&](const Rgb8Image& s) {
            return std::to_string(count_pixels(s, kChatLastRow, chat_white)) + " white pixels in the last row, " +
                   std::to_string(before) + " before";
        });
    ASSERT_TRUE(after);
    std::printf("[play] the chat's last row: %zu white pixels before, %zu after\n", before,
                count_pixels(*after, kChatLastRow, chat_white));
    const auto status = quit_through_game_menu();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << log();
}

}  // namespace
}  // namespace zo::e2e
