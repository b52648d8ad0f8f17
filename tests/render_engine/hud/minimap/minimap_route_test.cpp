#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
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

TEST(MinimapRoute, ClicksOnTheCornerMapGiveTheCellDrawnThere) {
    MinimapState m;
    const glm::vec2 screen(1920.0f, 1080.0f);
    const glm::vec2 hero(100.0f, 100.0f);
    // One pixel is 42/104 tiles at zoom 1: 52 px make 21 tiles. Up on the panel is where the camera
    // looks, so a click below the hero's point lands at a smaller y.
    struct Case {
        glm::vec2 cursor;
        std::optional<glm::ivec2> cell;
    };
    const Case cases[] = {
        {{1744.0f, 139.0f}, glm::ivec2(100, 100)},
        {{1796.0f, 139.0f}, glm::ivec2(121, 100)},
        {{1744.0f, 191.0f}, glm::ivec2(100, 79)},
        {{1744.0f, 40.0f}, std::nullopt},   // the header: the map area starts at y 44
        {{1589.0f, 139.0f}, std::nullopt},  // the panel's left margin
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor.x << "," << c.cursor.y);
        EXPECT_EQ(minimap_click_to_cell(m, c.cursor, screen, hero, 0.0f, 0.8f), c.cell);
    }
    // A quarter turn: right on the panel is -y on the map.
    EXPECT_EQ(minimap_click_to_cell(m, {1796.0f, 139.0f}, screen, hero, 1.5707964f, 0.8f), glm::ivec2(100, 79));
    // Off the grid gives none; zoom 0.1 counts as 0.25 (four times the tiles a pixel).
    EXPECT_FALSE(minimap_click_to_cell(m, {1744.0f, 139.0f}, screen, {300.0f, 100.0f}, 0.0f, 0.8f));
    m.minimap_zoom = 0.1f;
    EXPECT_EQ(minimap_click_to_cell(m, {1796.0f, 139.0f}, screen, hero, 0.0f, 0.8f), glm::ivec2(184, 100));
    EXPECT_TRUE(minimap_click_to_cell(m, {1744.0f, 139.0f}, screen, hero, std::numeric_limits<float>::quiet_NaN(), 0.0f));
}

TEST(MinimapRoute, ClicksOnTheTabMapCountOnlyOnceItIsHalfOpen) {
    MinimapState m;
    const glm::vec2 screen(1920.0f, 1080.0f);
    const glm::vec2 hero(100.0f, 100.0f);
    m.tab_open = true;
    m.tab_fade = 0.4f;
    EXPECT_FALSE(minimap_click_to_cell(m, {1060.0f, 540.0f}, screen, hero, 0.0f, 1.5707964f));
    m.tab_fade = 1.0f;
    // Pitch 90 degrees: tilt 0.76; 62 px right is 10 tiles, 47.12 px down is 10 tiles toward -y.
    EXPECT_EQ(minimap_click_to_cell(m, {1022.0f, 540.0f}, screen, hero, 0.0f, 1.5707964f), glm::ivec2(110, 100));
    EXPECT_EQ(minimap_click_to_cell(m, {960.0f, 587.12f}, screen, hero, 0.0f, 1.5707964f), glm::ivec2(100, 90));
    // Outside the ellipse, or on the corner panel, none.
    EXPECT_FALSE(minimap_click_to_cell(m, {10.0f, 10.0f}, screen, hero, 0.0f, 1.5707964f));
    EXPECT_FALSE(minimap_click_to_cell(m, {1700.0f, 30.0f}, screen, hero, 0.0f, 1.5707964f));
}

TEST(MinimapRoute, RouteToANearTileTakesTwoSteps) {
    MinimapState m;
    minimap_set_route_target(m, MinimapRouteTarget{1, 10, 13}, glm::vec2(10.0f, 10.0f));
    ASSERT_EQ(m.route.size(), 2u);
    EXPECT_FLOAT_EQ(m.route[0].x, 10.0f);
    EXPECT_FLOAT_EQ(m.route[0].y, 11.5f);
    EXPECT_FLOAT_EQ(m.route[1].y, 13.0f);
}

}  // namespace
}  // namespace zo
