#include "world_sim/entities/interactive_props.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/ascii.h"
#include "world_sim/ray_picks.h"
#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

OxPlacedObject object(std::string code, float x, float z, glm::vec4 rot = {0, 0, 0, 1}, float scale = 1.0f) {
    OxPlacedObject o;
    o.object_code = std::move(code);
    o.pos = {x, 99.0f, z};  // the object's own height is not used
    o.rot = rot;
    o.scale = glm::vec3(scale);
    return o;
}

// A map whose every cell is in the safe zone, with a slight slope so heights are visible.
OxMap town(const std::string& name) {
    OxMap map = test::shaped_map([](int x, int z) { return 0.01f * x + 0.02f * z; }, name);
    map.attributes.assign(kOxMapCells, kOxMapSafeZoneBit);
    return map;
}

std::vector<InteractiveProp> placed_only(const OxMap& map) {
    std::vector<InteractiveProp> props = ws_build_interactive_props(map);
    // Varneth's 53 built-in pose spots follow the placed objects; keep the placed ones.
    if (ascii_iequals(map.map_name, "varneth")) {
        EXPECT_GE(props.size(), 53u);
        props.resize(props.size() - 53);
    }
    return props;
}

TEST(InteractiveProps, NamesByMap) {
    struct Case {
        const char* map;
        const char* code;
        uint8_t kind;  // 255: not a prop there
        float half, height;
    };
    const Case cases[] = {
        {"Varneth", "Furniture06", 0, 0.44f, 1.15f},
        {"VARNETH", "TavernBarCounter", 0, 0.44f, 1.15f},
        {"Varneth", "Furniture07", 1, 0.44f, 0.85f},
        {"Varneth", "WoodenStorageRack", 1, 0.44f, 0.85f},
        {"Varneth", "TavernWoodenStool", 255, 0, 0},
        {"Varneth", "furniture06", 255, 0, 0},  // names match case-sensitively
        {"Ithmar", "TavernBarCounter", 0, 0.44f, 1.15f},
        {"ithmar", "TavernWoodenTable", 0, 0.44f, 1.15f},
        {"Ithmar", "TavernWoodenChair", 0, 0.44f, 1.15f},
        {"Ithmar", "ChurchWoodenPewLeft", 0, 0.44f, 1.15f},
        {"Ithmar", "SanctuaryAltarBench", 0, 0.44f, 1.15f},
        {"Ithmar", "TavernWoodenStool", 1, 0.44f, 0.85f},
        {"Ithmar", "ChurchWoodenPewRight", 1, 0.44f, 0.85f},
        {"Ithmar", "Furniture06", 255, 0, 0},
        {"Selvak", "CarvedElvenStoneBench", 1, 0.44f, 0.85f},
        {"Ithmar", "CarvedElvenStoneBench", 255, 0, 0},
        {"Dunmere", "Trigger_IthmarPoseBox", 2, 0.42f, 1.65f},
        {"Dunmere", "TavernBarCounter", 255, 0, 0},
        {"Varneth ", "Furniture06", 255, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map << " " << c.code);
        OxMap map = town(c.map);
        map.placed_objects = {object(c.code, 40.3f, 60.7f)};
        const std::vector<InteractiveProp> props = placed_only(map);
        if (c.kind == kPropKindNone) {
            EXPECT_TRUE(props.empty());
            continue;
        }
        ASSERT_EQ(props.size(), 1u);
        const InteractiveProp& p = props[0];
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.prop_id, 1u);
        const float y = ox_map_height_at(map, 40.3f, 60.7f);
        EXPECT_EQ(p.position, glm::vec3(40.3f, y, 60.7f));
        EXPECT_FLOAT_EQ(p.box_min.x, 40.3f - c.half);
        EXPECT_FLOAT_EQ(p.box_max.z, 60.7f + c.half);
        EXPECT_FLOAT_EQ(p.box_min.y, y);
        EXPECT_FLOAT_EQ(p.box_max.y, y + c.height);
    }
}

TEST(InteractiveProps, VarnethCounterSpotIsNeverASeat) {
    struct Case {
        float x, z;
        bool seat;
    };
    const Case cases[] = {{125.5f, 123.5f, false}, {125.87f, 123.5f, false}, {125.9f, 123.5f, true},
                          {125.5f, 123.1f, true},  {125.2f, 123.8f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
        OxMap map = town("Varneth");
        map.placed_objects = {object("TavernBarCounter", c.x, c.z)};
        EXPECT_EQ(placed_only(map).size(), c.seat ? 1u : 0u);
    }
}

TEST(InteractiveProps, CellRules) {
    struct Case {
        const char* name;
        const char* map;
        uint8_t attribute;
        float x, z;
        size_t cut;  // grid length; 0 keeps it whole
        bool kept;
    };
    const Case cases[] = {
        {"Varneth outside the safe zone", "Varneth", 0x00, 40.5f, 40.5f, 0, false},
        {"the same bench in Ithmar", "Ithmar", 0x00, 40.5f, 40.5f, 0, true},
        {"bit 0x08 blocks", "Ithmar", 0x08, 40.5f, 40.5f, 0, false},
        {"bit 0x04 does not", "Ithmar", 0x04, 40.5f, 40.5f, 0, true},
        {"beyond a short grid elsewhere", "Ithmar", 0x00, 40.5f, 40.5f, 1000, true},
        {"beyond a short grid on Varneth", "Varneth", 0x01, 40.5f, 40.5f, 1000, false},
        {"x at 256", "Ithmar", 0x00, 256.0f, 40.5f, 0, false},
        {"negative z", "Ithmar", 0x00, 40.5f, -0.5f, 0, false},
        {"NaN counts as 0", "Ithmar", 0x00, std::nanf(""), 40.5f, 0, true},
        {"huge", "Ithmar", 0x00, 3e38f, 40.5f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OxMap map = town(c.map);
        std::fill(map.attributes.begin(), map.attributes.end(), c.attribute);
        if (c.cut) test::cut_grids(map, c.cut);
        const char* code = std::string(c.map) == "Varneth" ? "Furniture06" : "TavernBarCounter";
        map.placed_objects = {object(code, c.x, c.z)};
        EXPECT_EQ(placed_only(map).size(), c.kept ? 1u : 0u);
    }
}

TEST(InteractiveProps, YawFacesAwayFromTheObjectsHeading) {
    const float s = std::sin(kPi / 4.0f), co = std::cos(kPi / 4.0f);
    struct Case {
        const char* name;
        glm::vec4 rot;
        float yaw;
    };
    const Case cases[] = {
        {"identity", {0, 0, 0, 1}, -kPi},
        {"90 degrees about y", {0, s, 0, co}, -kPi / 2.0f},
        {"-90 degrees about y", {0, -s, 0, co}, kPi / 2.0f},
        {"180 degrees about y", {0, 1, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OxMap map = town("Ithmar");
        map.placed_objects = {object("TavernWoodenStool", 50.5f, 50.5f, c.rot)};
        const auto props = placed_only(map);
        ASSERT_EQ(props.size(), 1u);
        EXPECT_NEAR(props[0].yaw, c.yaw, 1e-5f);
        EXPECT_GE(props[0].yaw, -kPi);
        EXPECT_LT(props[0].yaw, kPi);
    }
}

TEST(InteractiveProps, HealingOrbGrowsOverNearbyLotus) {
    OxMap map = town("Selvak");
    map.placed_objects = {object("Trigger_SelvakHealingOrb", 80.0f, 80.0f)};
    auto props = placed_only(map);
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(props[0].kind, kPropHealingOrb);
    EXPECT_FLOAT_EQ(props[0].box_min.x, 79.5f);
    EXPECT_FLOAT_EQ(props[0].box_max.x, 80.5f);
    EXPECT_FLOAT_EQ(props[0].box_max.y - props[0].box_min.y, 2.25f);

    map.placed_objects.push_back(object("ShimmeringFairyLotus", 81.5f, 80.0f));   // 1.5 east
    map.placed_objects.push_back(object("ShimmeringFairyLotus", 80.0f, 78.14f));  // 1.86 south: too far
    props = placed_only(map);
    ASSERT_EQ(props.size(), 1u);
    EXPECT_FLOAT_EQ(props[0].box_max.x, 81.95f);
    EXPECT_FLOAT_EQ(props[0].box_min.z, 79.5f);

    // Elsewhere the lotus are not looked for.
    map.map_name = "Ithmar";
    props = placed_only(map);
    ASSERT_EQ(props.size(), 1u);
    EXPECT_FLOAT_EQ(props[0].box_max.x, 80.5f);
}

TEST(InteractiveProps, MossyAshBoxFollowsTheTreesScale) {
    struct Case {
        float scale, half, height;
    };
    const Case cases[] = {{1.0f, 0.64f, 0.72f}, {3.0f, 0.64f, 0.72f}, {0.5f, 0.36f, 0.52f},
                          {0.2f, 0.36f, 0.52f}, {0.8f, 0.512f, 0.576f}, {std::nanf(""), 0.36f, 0.52f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        OxMap map = town("Varneth");
        map.placed_objects = {object("MossyForestAsh", 70.5f, 70.5f, {0, 1, 0, 0}, c.scale)};
        const auto props = placed_only(map);
        ASSERT_EQ(props.size(), 1u);
        EXPECT_EQ(props[0].kind, kPropSeat);
        EXPECT_EQ(props[0].yaw, 0.0f);
        EXPECT_NEAR(props[0].box_max.x - 70.5f, c.half, 1e-5f);
        EXPECT_NEAR(props[0].box_max.y - props[0].box_min.y, c.height, 1e-5f);
    }
}

TEST(InteractiveProps, VarnethBuiltInPoseSpots) {
    OxMap map = town("Varneth");
    map.placed_objects = {object("Furniture07", 30.5f, 30.5f)};
    std::vector<InteractiveProp> props = ws_build_interactive_props(map);
    ASSERT_EQ(props.size(), 54u);
    for (size_t i = 0; i < props.size(); ++i) EXPECT_EQ(props[i].prop_id, i + 1);
    const InteractiveProp& first = props[1];
    EXPECT_EQ(first.kind, kPropPoseSpot);
    EXPECT_FLOAT_EQ(first.position.x, 7.5f);
    EXPECT_FLOAT_EQ(first.position.z, 37.5f);
    EXPECT_FLOAT_EQ(first.position.y, ox_map_height_at(map, 7.5f, 37.5f));
    EXPECT_NEAR(first.yaw, kPi / 2.0f, 1e-5f) << "90 degrees";
    EXPECT_FLOAT_EQ(first.box_max.x - first.box_min.x, 0.8f);
    EXPECT_FLOAT_EQ(first.box_max.y - first.box_min.y, 1.6f);
    EXPECT_NEAR(props[2].yaw, -kPi, 1e-5f) << "0 degrees";
    EXPECT_FLOAT_EQ(props.back().position.x, 210.5f);

    // The safe-zone rule does not apply; bit 0x08 does; a short grid keeps them.
    std::fill(map.attributes.begin(), map.attributes.end(), 0);
    test::set_cell_attribute(map, 7, 37, 0x08);
    props = ws_build_interactive_props(map);
    EXPECT_EQ(props.size(), 52u);
    EXPECT_FLOAT_EQ(props[0].position.x, 6.5f);
    test::cut_grids(map, 0);
    EXPECT_EQ(ws_build_interactive_props(map).size(), 53u);

    map.map_name = "Ithmar";
    EXPECT_TRUE(ws_build_interactive_props(map).empty());
}

// --- picking ---

InteractiveProp prop_at(float distance, uint8_t kind) {
    InteractiveProp p;
    p.kind = kind;
    p.position = {distance + 0.4f, 0.0f, 0.0f};
    p.box_min = {distance, -1.0f, -1.0f};
    p.box_max = {distance + 0.8f, 1.0f, 1.0f};
    return p;
}

const Ray kAlongX{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};

TEST(PropPick, SeatsWinUnlessAPoseSpotIsClearlyNearer) {
    struct Case {
        const char* name;
        std::vector<InteractiveProp> props;
        uint8_t kind;
        float at;
    };
    const Case cases[] = {
        {"seat at 10, pose at 9.8", {prop_at(10.0f, 0), prop_at(9.8f, 2)}, 0, 10.0f},
        {"seat at 10, pose at 9.6", {prop_at(10.0f, 1), prop_at(9.6f, 2)}, 2, 9.6f},
        {"pose spots only: the nearest", {prop_at(12.0f, 2), prop_at(11.0f, 2)}, 2, 11.0f},
        {"an orb behind a pose spot", {prop_at(30.0f, 3), prop_at(5.0f, 2)}, 2, 5.0f},
        {"equal distance: the first stays", {prop_at(7.0f, 0), prop_at(7.0f, 1)}, 0, 7.0f},
        {"beyond 68", {prop_at(68.5f, 0)}, kPropKindNone, 0.0f},
        {"at 68", {prop_at(68.0f, 0)}, 0, 68.0f},
        {"none", {}, kPropKindNone, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InteractiveProp p = ws_pick_prop_on_ray(c.props, kAlongX);
        EXPECT_EQ(p.kind, c.kind);
        if (c.kind != kPropKindNone) {
            EXPECT_FLOAT_EQ(p.box_min.x, c.at);
        }
    }
}

TEST(PropPick, SlabTestEdges) {
    const std::vector<InteractiveProp> props = {prop_at(10.0f, 0)};
    struct Case {
        const char* name;
        Ray ray;
        bool hit;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"from inside", {{10.4f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, true},
        {"pointing away", {{0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}}, false},
        {"passing above", {{0.0f, 1.5f, 0.0f}, {1.0f, 0.0f, 0.0f}}, false},
        {"diagonal down onto the top", {{5.0f, 6.0f, 0.0f}, {0.70710677f, -0.70710677f, 0.0f}}, true},
        {"zero-length ray outside", {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, false},
        {"zero-length ray inside", {{10.4f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, true},
        {"NaN origin", {{nan, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, false},
        {"NaN direction", {{0.0f, 0.0f, 0.0f}, {nan, 0.0f, 0.0f}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ws_pick_prop_on_ray(props, c.ray).kind != kPropKindNone, c.hit);
    }
}

}  // namespace
}  // namespace zo
