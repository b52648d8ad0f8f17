#include "world_sim/indoor_areas.h"

#include <cmath>

#include <gtest/gtest.h>

#include "world_sim/support/synthetic_map.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

TEST(IndoorAreas, RectanglesPerMapAndTheIndoorFloorOnMapZero) {
    WorldState w;
    w.map = test::flat_map(0.0f, "Varneth");
    w.map.base_tile_layers[130 * 256 + 60] = 4;
    struct Case {
        const char* name;
        int32_t map_id;  // -1: map 0 by its name
        glm::vec2 point;
        bool indoors;
    };
    const Case cases[] = {
        {"tavern corner", -1, {120.4f, 120.4f}, true},
        {"just outside", -1, {120.39f, 120.4f}, false},
        {"indoor floor", -1, {60.5f, 130.5f}, true},
        {"second house", -1, {81.8f, 157.5f}, true},
        {"NaN point", -1, {std::nanf(""), 3.0f}, false},
        {"map 2 hall", 2, {10.0f, 20.0f}, true},
        {"map 2 outside", 2, {120.4f, 120.4f}, false},
        {"map 3 house", 3, {170.0f, 125.0f}, true},
        {"other map", 7, {120.4f, 120.4f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.map_id >= 0) {
            w.map.map_name.clear();
            w.local_player.map_id = c.map_id;
        } else {
            w.map.map_name = "Varneth";
        }
        EXPECT_EQ(ws_is_indoors_at(w, c.point), c.indoors);
    }
    // A layer grid cut short is read as no floor.
    w.map.map_name = "Varneth";
    w.map.base_tile_layers.resize(10);
    EXPECT_FALSE(ws_is_indoors_at(w, {60.5f, 130.5f}));
}

}  // namespace
}  // namespace zo
