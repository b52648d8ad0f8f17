#include "shader_ui/panels/chaos_machine/chaos_machine_window.h"

#include <gtest/gtest.h>

namespace zo {
namespace {

TEST(ChaosMachineWindow, RecipeButtons) {
    const std::vector<UiRect> five = chaos_recipe_button_rects(5);
    ASSERT_EQ(five.size(), 5u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(five[i].w, 53.0f);
    EXPECT_EQ(five[4].w, 56.0f);
    EXPECT_EQ(five[4].x + five[4].w, 304.0f);

    const std::vector<UiRect> seven = chaos_recipe_button_rects(7);
    ASSERT_EQ(seven.size(), 7u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seven[i].w, 69.0f);
        EXPECT_EQ(seven[i].y, 92.0f);
    }
    EXPECT_EQ(seven[3].x + seven[3].w, 304.0f);
    EXPECT_EQ(seven[4].w, 93.0f);
    EXPECT_EQ(seven[4].y, 120.0f);
    EXPECT_EQ(seven[6].x + seven[6].w, 304.0f);

    const std::vector<UiRect> one = chaos_recipe_button_rects(1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].w, 288.0f);
}

TEST(ChaosMachineWindow, RateBar) {
    EXPECT_EQ(chaos_rate_fill_width(130), 266.0f);
    EXPECT_EQ(chaos_rate_fill_width(100), 266.0f);
    EXPECT_EQ(chaos_rate_fill_width(50), 133.0f);
    EXPECT_EQ(chaos_rate_fill_width(0), 0.0f);
}

}  // namespace
}  // namespace zo
