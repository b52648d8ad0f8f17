#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "render_engine/hud/minimap/minimap_route.h"

namespace zo {
namespace {

TEST(MinimapRoute, TargetGivesEvenStepsFromTheHero) {
    MinimapState m;
    m.route = {{1.0f, 1.0f}};
    // Distance 5 from (10, 10) to (13, 14): n = ceil(2.5) = 3 points at 1/3, 2/3 and the target.
    minimap_set_route_target(m, MinimapRouteTarget{1, 13, 14}, glm::vec2(10.0f, 10.0f));
    EXPECT_EQ(m.marker.active, 1u);
    EXPECT_EQ(m.marker.x, 13);
    EXPECT_EQ(m.marker.y, 14);
    ASSERT_EQ(m.route.size(), 3u);
    EXPECT_FLOAT_EQ(m.route[0].x, 11.0f);
    EXPECT_FLOAT_EQ(m.route[0].y, 10.0f + 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(m.route[2].x, 13.0f);
    EXPECT_FLOAT_EQ(m.route[2].y, 14.0f);

    minimap_set_route_target(m, MinimapRouteTarget{1, 10, 10}, glm::vec2(10.0f, 10.0f));
    EXPECT_EQ(m.route.size(), 1u) << "at least one point";
    minimap_set_route_target(m, MinimapRouteTarget{0, 50, 50}, glm::vec2(10.0f, 10.0f));
    EXPECT_TRUE(m.route.empty());
    EXPECT_EQ(m.marker.active, 0u);
}

TEST(MinimapRoute, PathMovesTheMarkerToItsLastWaypoint) {
    struct Case {
        glm::vec2 last;
        int64_t x, y;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{2.5f, -2.5f}, 3, -3},  // halves away from zero
        {{7.49f, 0.2f}, 7, 0},
        {{nan, 3e10f}, 0, 2147483647},
    };
    for (const auto& c : cases) {
        MinimapState m;
        const std::vector<glm::vec2> path{{1.0f, 1.0f}, c.last};
        minimap_set_route_path(m, path);
        EXPECT_EQ(m.marker.active, 1u);
        EXPECT_EQ(m.marker.x, c.x);
        EXPECT_EQ(m.marker.y, c.y);
        EXPECT_EQ(m.route.size(), 2u);
    }
    MinimapState m;
    m.marker = MinimapMarker{1, 4, 5};
    m.route = {{4.0f, 5.0f}};
    minimap_set_route_path(m, {});
    EXPECT_TRUE(m.route.empty());
    EXPECT_EQ(m.marker.x, 4) << "an empty path keeps the marker";
}

TEST(MinimapRoute, ClicksOnlyOnTheMapAreaGiveACell) {
    MinimapState m;
    const glm::vec2 screen(1920.0f, 1080.0f);
    const glm::vec2 hero(100.0f, 120.0f);
    // The panel spans x 1584..1904; its map area 1590..1898, y 44..228, centred on (1744, 136).
    EXPECT_FALSE(minimap_click_to_cell(m, {1589.0f, 136.0f}, screen, hero, 0.0f, 0.8f));
    EXPECT_FALSE(minimap_click_to_cell(m, {1744.0f, 40.0f}, screen, hero, 0.0f, 0.8f));
    auto centre = minimap_click_to_cell(m, {1744.0f, 136.0f}, screen, hero, 0.0f, 0.8f);
    ASSERT_TRUE(centre);
    EXPECT_EQ(*centre, glm::ivec2(100, 120)) << "the centre shows the hero's cell";
    auto up = minimap_click_to_cell(m, {1744.0f, 96.0f}, screen, hero, 0.0f, 0.8f);
    ASSERT_TRUE(up);
    EXPECT_EQ(*up, glm::ivec2(100, 130)) << "up is where the camera looks (+y at heading 0), 4 px a tile";
    EXPECT_TRUE(minimap_click_to_cell(m, {1744.0f, 136.0f}, screen, hero, std::numeric_limits<float>::quiet_NaN(), 0.0f));
}

}  // namespace
}  // namespace zo
