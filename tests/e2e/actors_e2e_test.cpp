// The hero in the running client: signed in offline on the sample content and entered into the
// world, the camera looks at the hero, so the middle of the window shows its lit body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "e2e/play_fixture.h"

namespace zo::e2e {
namespace {

TEST_F(ClientPlay, TheHeroStandsLitInTheMiddleOfTheWorld) {
    stage_offline();
    launch_client();
    const auto world = play_into_world("player2", "secret2", "Brenna");
    ASSERT_TRUE(world);
    // The hero's body between its plate and its feet, around the window's centre.
    const Box body{at720::kScreenCentreX - 14, 330, at720::kScreenCentreX + 14, 400};
    // The ground around is grey; the lit body is warm.
    const auto warm_body = [](Rgb p) { return std::max({p.r, p.g, p.b}) >= 40 && p.r >= p.b + 20; };
    const int area = (body.x1 - body.x0) * (body.y1 - body.y0);
    const size_t n = count_pixels(*world, body, warm_body);
    std::printf("[play] %zu lit body pixels of %d at the window's centre\n", n, area);
    EXPECT_GE(n, static_cast<size_t>(area / 3)) << "no lit hero in the middle of the world view";

    const auto status = quit_through_game_menu();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << log();
    expect_no_validation_message();
}

}  // namespace
}  // namespace zo::e2e
