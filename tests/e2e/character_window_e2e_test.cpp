// The character window in the running client, offline on the sample content: in the world, the
// character key docks the window at the right, and that part of the screen changes from the frame
// before; the client then quits cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "e2e/play_fixture.h"

namespace zo::e2e {
namespace {

// Where the first docked window lies on the 1280 x 720 screen: 320 px wide, 16 px from the right.
constexpr Box kDockedWindow{944, 0, 1264, 720};

size_t pixels_changed(const Rgb8Image& before, const Rgb8Image& after, Box box) {
    size_t n = 0;
    for_each_pixel(after, box, [&](int x, int y, Rgb p) {
        const Rgb q = pixel_at(before, x, y);
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++n;
    });
    return n;
}

TEST_F(ClientPlay, CharacterKeyDocksTheCharacterWindow) {
    stage_offline();
    launch_client();
    const auto world = play_into_world("player2", "secret2", "Brienne");
    ASSERT_TRUE(world);
    // A third of the window's area: the scene behind it moves far less than that in a few frames.
    constexpr size_t kWindowCovers = 320 * 720 / 3;
    const Rgb8Image before = *world;
    key("c");
    size_t changed = 0;
    const auto shown = wait_for_screen(
        "character_window",
        [&](const Rgb8Image& s) {
            changed = pixels_changed(before, s, kDockedWindow);
            return changed >= kWindowCovers;
        },
        kReactBound);
    std::printf("[play] %zu pixels of the docked window's area changed\n", changed);
    ASSERT_TRUE(shown) << changed << " pixels changed, " << kWindowCovers << " wanted";

    // The same key closes it again.
    key("c");
    ASSERT_TRUE(wait_for_screen(
        "character_window_closed",
        [&](const Rgb8Image& s) { return pixels_changed(*shown, s, kDockedWindow) >= kWindowCovers; }, kReactBound));

    const auto status = quit_through_game_menu();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << log();
    expect_no_validation_message();
}

}  // namespace
}  // namespace zo::e2e
