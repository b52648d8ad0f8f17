#include "render_engine/app/client_app/world_picking.h"
#include "render_engine/engine/engine_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <tuple>

namespace zo {
namespace {

constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();

InteractiveProp ground_prop(float x, float z, uint8_t kind, float yaw = 0.0f) {
    InteractiveProp p;
    p.position = {x, 0.0f, z};
    p.yaw = yaw;
    p.kind = kind;
    return p;
}

// A fake camera looking straight down: one tile is 10 pixels and tile (0, 0) is the screen's
// top-left corner; picks and hit tests answer what the test sets.
struct PickHarness {
    EngineState e;
    GroundPick ground{true, {100.5f, 0.0f, 100.5f}};
    Ray ray{{100.0f, 50.0f, 100.0f}, {0.0f, -1.0f, 0.0f}};
    EntityRayHit entity;
    HoverId32 player;
    InteractiveProp prop;
    std::optional<uint8_t> estate;
    std::vector<std::tuple<std::string, int32_t, int32_t>> sent;
    int projections = 0;
    PickServices services;

    PickHarness() {
        e.render_targets.output_width = 1920;
        e.render_targets.output_height = 1080;
        e.world.hero.position.x = 100.5f;
        e.world.hero.position.z = 100.5f;
        e.world.hero.hp = 100.0f;
        e.world.map.attributes.assign(256 * 256, 0);
        e.ui.cursor_pos = {800.0f, 500.0f};
        services.pick_ground = [this](const CameraState&, glm::vec2, glm::vec2, const OxMap&) { return ground; };
        services.screen_ray = [this](const CameraState&, glm::vec2, glm::vec2) { return ray; };
        services.project = [this](const CameraState&, glm::vec3 p, glm::vec2) {
            ++projections;
            return ScreenProjection{true, {p.x * 10.0f, p.z * 10.0f}};
        };
        services.height_at = [](const OxMap&, float, float) { return 2.0f; };
        services.pick_entity = [this](std::span<const WorldEntity>, glm::vec2, const Ray&) { return entity; };
        services.pick_player = [this](const WorldState&, const Ray&) { return player; };
        services.pick_prop = [this](std::span<const InteractiveProp>, const Ray&) { return prop; };
        services.estate_hotspot = [this](int32_t, glm::vec2) { return estate; };
        services.send_item_drop_ground = [this](NetClient&, std::string_view uid, int32_t c, int32_t r) {
            sent.emplace_back(std::string(uid), c, r);
        };
    }

    void hold(HeldItemSource source, int32_t type_id = 1, int32_t kind = 0) {
        HeldItem h;
        h.item.uid = "item-1";
        h.item.type_id = type_id;
        h.item.kind = kind;
        h.source = source;
        e.ui.held_item = h;
    }
    void block(int column, int row) { e.world.map.attributes[row * 256 + column] = 0x04; }
    void block_square(int cx, int cy, int radius) {
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x) block(x, y);
    }
    std::tuple<int32_t, int32_t> drop_at_ground(float gx, float gy) {
        ground = GroundPick{true, {gx, 0.0f, gy}};
        hold(HeldItemSource::InventoryBag);
        drop_dragged_item_on_ground(e, 1.0f, 1.0f, services);
        EXPECT_EQ(sent.size(), 1u);
        if (sent.empty()) return {-1, -1};
        auto [uid, c, r] = sent.back();
        EXPECT_EQ(uid, "item-1");
        sent.clear();
        return {c, r};
    }
    void pick() { pick_hover_target(e, services); }
};

struct PickFixture : ::testing::Test, PickHarness {};

GroundLoot loot(uint64_t id, int32_t cx, int32_t cy, float ox, float oy) {
    GroundLoot l;
    l.loot_id = id;
    l.tile_x = cx;
    l.tile_y = cy;
    l.offset_x = ox;
    l.offset_y = oy;
    return l;
}

using Cell = std::tuple<int32_t, int32_t>;

TEST_F(PickFixture, DropIsCappedAt12AndAHalfTiles) {
    EXPECT_EQ(drop_at_ground(130.5f, 100.5f), Cell(113, 100));
    EXPECT_EQ(drop_at_ground(100.5f, 70.5f), Cell(100, 88));
    EXPECT_FALSE(e.ui.held_item) << "the item leaves the cursor";
}

TEST_F(PickFixture, DropOnAFreeTargetCell) {
    EXPECT_EQ(drop_at_ground(105.2f, 98.9f), Cell(105, 98));
    EXPECT_EQ(drop_at_ground(0.2f, 300.0f), Cell(94, 111)) << "toward the cursor, capped";
    e.world.hero.position.x = 1.2f;
    e.world.hero.position.z = 254.9f;
    EXPECT_EQ(drop_at_ground(-3.0f, 255.5f), Cell(1, 254)) << "clamped into 1..254";
}

TEST_F(PickFixture, BlockedTargetTakesTheFreeRingCell) {
    block_square(105, 105, 1);
    e.world.map.attributes[106 * 256 + 106] = 0;  // the one free cell of ring 1
    EXPECT_EQ(drop_at_ground(105.5f, 105.5f), Cell(106, 106));
}

TEST_F(PickFixture, RingsOneToThreeBlockedFallsBackToTheHeroCell) {
    block_square(105, 105, 3);
    EXPECT_EQ(drop_at_ground(105.5f, 105.5f), Cell(100, 100));
}

TEST_F(PickFixture, RingTieGoesToTheCellScannedFirst) {
    block_square(105, 105, 1);
    e.world.map.attributes[105 * 256 + 104] = 0;
    e.world.map.attributes[105 * 256 + 106] = 0;
    EXPECT_EQ(drop_at_ground(105.5f, 105.5f), Cell(104, 105));
    e.world.map.attributes[104 * 256 + 105] = 0;  // same distance, an earlier row
    EXPECT_EQ(drop_at_ground(105.5f, 105.5f), Cell(105, 104));
}

TEST_F(PickFixture, RingCellsBeyond13AndAHalfTilesDoNotQualify) {
    // P is capped to 12.5 tiles east; the ring cells further east lie beyond 13.5 tiles.
    block_square(113, 100, 1);
    for (int y = 97; y <= 103; ++y)
        for (int x = 110; x <= 116; ++x)
            if (x > 113) e.world.map.attributes[y * 256 + x] = 0;
    block_square(112, 100, 0);
    const auto [c, r] = drop_at_ground(130.5f, 100.5f);
    const float dx = c + 0.5f - 100.5f, dy = r + 0.5f - 100.5f;
    EXPECT_LE(dx * dx + dy * dy, 182.25f);
}

TEST_F(PickFixture, ShortGridCountsAsBlockedOutsideItsData) {
    e.world.map.attributes.resize(105 * 256 + 105);  // ends just before the target cell
    EXPECT_EQ(drop_at_ground(105.5f, 105.5f), Cell(105, 104));
    e.world.map.attributes.clear();
    EXPECT_EQ(drop_at_ground(105.5f, 105.5f), Cell(100, 100));
}

TEST_F(PickFixture, DropOffTheTerrainMeetsThePlaneAtHeroHeight) {
    ground.hit = false;
    hold(HeldItemSource::InventoryBag);
    e.world.hero.position.y = 5.0f;
    ray = Ray{{100.0f, 15.0f, 100.0f}, {0.3f, -1.0f, 0.4f}};  // t = 10
    drop_dragged_item_on_ground(e, 1.0f, 1.0f, services);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::make_tuple(std::string("item-1"), 103, 104));

    sent.clear();
    hold(HeldItemSource::InventoryBag);
    ray = Ray{{100.0f, 15.0f, 100.0f}, {1.0f, 0.00005f, 0.0f}};  // parallel to the plane
    drop_dragged_item_on_ground(e, 1.0f, 1.0f, services);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::make_tuple(std::string("item-1"), 100, 100));

    sent.clear();
    hold(HeldItemSource::InventoryBag);
    ray = Ray{{100.0f, 15.0f, 100.0f}, {0.0f, 1.0f, 0.0f}};  // looking away: t < 0
    drop_dragged_item_on_ground(e, 1.0f, 1.0f, services);
    EXPECT_EQ(sent[0], std::make_tuple(std::string("item-1"), 100, 100));
}

TEST_F(PickFixture, NonFiniteInputStaysOnTheGrid) {
    e.world.hero.position.x = kNotANumber;
    e.world.hero.position.z = std::numeric_limits<float>::infinity();
    const auto [c, r] = drop_at_ground(kNotANumber, -std::numeric_limits<float>::infinity());
    EXPECT_GE(c, 1);
    EXPECT_LE(c, 254);
    EXPECT_GE(r, 1);
    EXPECT_LE(r, 254);
}

TEST_F(PickFixture, ItemsFromOutsideTheBagAreNotDropped) {
    for (auto source : {HeldItemSource::AccountVault, HeldItemSource::Equipment}) {
        hold(source);
        drop_dragged_item_on_ground(e, 1.0f, 1.0f, services);
        EXPECT_TRUE(sent.empty());
        EXPECT_FALSE(e.ui.held_item);
        ASSERT_TRUE(e.world.center_banner);
        EXPECT_EQ(e.world.center_banner->text,
                  "Move the item into your Inventory first before dropping it on the ground.");
        EXPECT_EQ(e.world.center_banner->soft, 0) << "an error banner";
        EXPECT_FLOAT_EQ(e.world.center_banner->seconds_left, 3.2f);
    }
    drop_dragged_item_on_ground(e, 1.0f, 1.0f, services);  // nothing held
    EXPECT_TRUE(sent.empty());
}

TEST_F(PickFixture, EventBoxDropRecordsTheOpeningPosition) {
    struct Case {
        int32_t type_id;
        int32_t kind;
        bool box;
    };
    const Case cases[] = {{2705, 0, true}, {2701, 0, true}, {2710, 0, true}, {2711, 0, false},
                          {2700, 0, false}, {1, 27, true}, {0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type_id);
        e.world.event_box_spot.reset();
        ground = GroundPick{true, {104.2f, 0.0f, 103.7f}};
        hold(HeldItemSource::InventoryBag, c.type_id, c.kind);
        drop_dragged_item_on_ground(e, 1.0f, 1.0f, services);
        if (c.box) {
            ASSERT_TRUE(e.world.event_box_spot);
            EXPECT_EQ(*e.world.event_box_spot, glm::vec3(104.5f, 2.0f, 103.5f));
        } else {
            EXPECT_FALSE(e.world.event_box_spot);
        }
    }
    EXPECT_EQ(sent.size(), std::size(cases));
}

// --- hover ---

WorldEntity entity_at(int32_t id, glm::vec3 position) {
    WorldEntity e;
    e.id = id;
    e.is_monster = 1;
    e.position = position;
    return e;
}

RemotePlayer player_at(int32_t id, glm::vec3 position) {
    RemotePlayer p;
    p.record.player_id = id;
    p.position = position;
    return p;
}

TEST_F(PickFixture, EntityAndPlayerAtEqualDistanceKeepsTheEntity) {
    e.world.entities.entities.push_back(entity_at(7, {100.0f, 0.0f, 90.0f}));
    e.world.remote_players.push_back(player_at(9, {100.0f, 0.0f, 110.0f}));
    entity = {true, 7};
    player = {true, 9};
    pick();
    EXPECT_EQ(e.world.entities.hover_entity, 7);
    EXPECT_FALSE(e.world.hovered_player.found);

    e.world.remote_players[0].position = {100.0f, 45.0f, 100.0f};  // nearer to the camera
    pick();
    EXPECT_FALSE(e.world.entities.hover_entity);
    EXPECT_TRUE(e.world.hovered_player.found);
    EXPECT_EQ(e.world.hovered_player.id, 9u);

    entity = {true, 8};  // not in the list: infinitely far
    e.world.remote_players[0].position = {100.0f, 0.0f, 190.0f};
    pick();
    EXPECT_FALSE(e.world.entities.hover_entity);
    EXPECT_TRUE(e.world.hovered_player.found);
}

TEST_F(PickFixture, PropOnlyWhenNothingElseIsHovered) {
    prop = ground_prop(100.0f, 100.0f, 2, 0.5f);
    pick();
    EXPECT_EQ(e.world.hovered_prop.kind, 2);
    EXPECT_FLOAT_EQ(e.world.hovered_prop.yaw, 0.5f);

    struct Case {
        const char* name;
        std::function<void(PickHarness&)> set;
    };
    const Case cases[] = {
        {"entity", [](PickHarness& f) { f.entity = {true, 1}; }},
        {"player", [](PickHarness& f) { f.player = {true, 2}; }},
        {"loot", [](PickHarness& f) {
             f.e.ui.loot_label_mode = true;
             f.e.ui.nameplate_targets.push_back(LootLabel{5, {790.0f, 490.0f, 20.0f, 20.0f}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PickHarness f;
        f.prop = prop;
        c.set(f);
        f.pick();
        EXPECT_EQ(f.e.world.hovered_prop.kind, kPropKindNone);
    }
}

TEST_F(PickFixture, LootByLabelLastRegisteredFirst) {
    e.ui.loot_label_mode = true;
    e.ui.nameplate_targets.push_back(LootLabel{1, {700.0f, 400.0f, 200.0f, 200.0f}});
    e.ui.nameplate_targets.push_back(LootLabel{2, {800.0f, 500.0f, 10.0f, 10.0f}});  // edge on the cursor
    pick();
    EXPECT_TRUE(e.world.hover_target);
    EXPECT_EQ(e.world.hover_target, 2u);
    EXPECT_EQ(projections, 0) << "a label hit needs no projection";
}

TEST_F(PickFixture, LootByProjectionWithin30PixelsAndFifteenAndAHalfTiles) {
    e.ui.loot_label_mode = true;
    // Ground point of a loot: cell + 0.5 + offset; the fake projects tile * 10 pixels.
    e.world.ground_loot = {
        loot(1, 80, 50, -0.5f, -0.5f),  // (80, 50): under the cursor but 16 tiles from the hero
        loot(2, 81, 51, -0.5f, -0.5f),  // (810, 510): 14.1 px
        loot(3, 79, 50, -0.5f, 0.1f),   // (790, 506): 11.7 px, 15.43 tiles
        loot(3, 79, 50, -0.5f, 0.1f),   // a duplicate id: harmless
        loot(4, 80, 50, kNotANumber, 0.0f),    // NaN offset from the server: skipped
    };
    e.world.hero.position.x = 80.0f;
    e.world.hero.position.z = 66.0f;
    pick();
    EXPECT_TRUE(e.world.hover_target);
    EXPECT_EQ(e.world.hover_target, 3u);

    // Exactly 30 pixels away is not below 30.
    e.world.ground_loot = {loot(6, 83, 50, -0.5f, -0.5f)};
    e.world.hero.position.x = 83.0f;
    e.world.hero.position.z = 50.0f;
    pick();
    EXPECT_FALSE(e.world.hover_target);
}

TEST_F(PickFixture, FarLootOnlyThroughItsLabel) {
    e.ui.loot_label_mode = true;
    e.world.ground_loot = {loot(11, 80, 50, -0.5f, -0.5f)};  // right under the cursor
    e.world.hero.position.x = 100.0f;  // 20 tiles away
    e.world.hero.position.z = 50.0f;
    pick();
    EXPECT_FALSE(e.world.hover_target);
    e.ui.nameplate_targets.push_back(LootLabel{11, {795.0f, 495.0f, 10.0f, 10.0f}});
    pick();
    EXPECT_TRUE(e.world.hover_target);
}

TEST_F(PickFixture, LabelModeOffNeverHoversLoot) {
    e.world.ground_loot = {loot(11, 80, 50, -0.5f, -0.5f)};
    e.world.hero.position.x = 80.0f;
    e.world.hero.position.z = 50.0f;
    e.ui.nameplate_targets.push_back(LootLabel{11, {795.0f, 495.0f, 10.0f, 10.0f}});
    pick();
    EXPECT_FALSE(e.world.hover_target);
}

TEST_F(PickFixture, BlockedCursorClearsEverything) {
    struct Case {
        const char* name;
        std::function<void(EngineState&)> set;
    };
    const Case cases[] = {
        {"minimap box", [](EngineState& s) { s.ui.cursor_pos = {1700.0f, 100.0f}; }},
        {"UI blocker", [](EngineState& s) { s.ui.blocker_rects.push_back(UiRect{0, 0, 1000, 1000}); }},
        {"account screens", [](EngineState& s) { s.ui.auth.on_account_screens = true; }},
        {"ban modal", [](EngineState& s) { s.ui.auth.enforcement = EnforcementNotice{}; }},
        {"results report", [](EngineState& s) { s.world.content.run_report = RunReport{}; }},
        {"enlarged minimap", [](EngineState& s) { s.minimap.tab_open = true; }},
        {"rift card draft", [](EngineState& s) {
             s.world.local_player.map_id = 18;
             s.world.content.rift_run.active = true;
             s.world.content.rift_run.card_draft = CardDraft{};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PickHarness h;  // a fresh engine state per case: it owns a connection and cannot be copied
        EngineState& s = h.e;
        s.world.ground_pick = GroundPick{true, {1, 2, 3}};
        s.world.hover_target = 1;
        s.world.entities.hover_entity = 2;
        s.world.hovered_player = {true, 3};
        s.world.hovered_prop.kind = 1;
        s.world.content.hovered_tower_slot = 4;
        s.world.content.hovered_building = 5;
        c.set(s);
        pick_hover_target(s, h.services);
        EXPECT_FALSE(s.world.ground_pick.hit);
        EXPECT_FALSE(s.world.hover_target);
        EXPECT_FALSE(s.world.entities.hover_entity);
        EXPECT_FALSE(s.world.hovered_player.found);
        EXPECT_EQ(s.world.hovered_prop.kind, kPropKindNone);
        EXPECT_FALSE(s.world.content.hovered_tower_slot);
        EXPECT_FALSE(s.world.content.hovered_building);
    }
}

TowerPoint tower_point(uint8_t slot, float x, float y) {
    TowerPoint p;
    p.slot = slot;
    p.x = x;
    p.y = y;
    return p;
}

TEST_F(PickFixture, BastionAndEstateNeedTheirMapAndAGroundHit) {
    e.world.content.bastion.active = true;
    e.world.content.bastion.tower_points = {tower_point(42, 101.0f, 101.0f)};
    estate = 3;
    pick();
    EXPECT_EQ(e.world.content.hovered_tower_slot, 42);
    EXPECT_EQ(e.world.content.hovered_building, 3);

    ground.hit = false;
    pick();
    EXPECT_FALSE(e.world.content.hovered_tower_slot);
    EXPECT_FALSE(e.world.content.hovered_building);

    ground.hit = true;
    e.world.content.bastion.active = false;
    e.world.local_player.map_id = 90;
    pick();
    EXPECT_FALSE(e.world.content.hovered_tower_slot) << "tower points only while the bastion is active";
    EXPECT_EQ(e.world.content.hovered_building, 3);

    e.world.local_player.map_id = 3;
    pick();
    EXPECT_FALSE(e.world.content.hovered_building);
}

TEST_F(PickFixture, EstateBuildingsThroughTheRealHotspot) {
    services.estate_hotspot = ws_estate_hotspot_at;
    e.world.local_player.map_id = 90;
    ground = GroundPick{true, {128.0f, 0.0f, 114.5f}};  // beside building 7 at (128, 114)
    pick();
    EXPECT_EQ(e.world.content.hovered_building, 7);

    ground = GroundPick{true, {60.0f, 0.0f, 60.0f}};  // far from every building
    pick();
    EXPECT_FALSE(e.world.content.hovered_building);

    e.world.local_player.map_id = 0;
    e.world.map.map_name = "Stronghold";  // the loaded map's name decides over the server's id
    ground = GroundPick{true, {128.0f, 0.0f, 114.5f}};
    pick();
    EXPECT_EQ(e.world.content.hovered_building, 7);

    e.world.map.map_name.clear();
    e.world.local_player.map_id = 91;
    e.world.content.bastion.active = true;  // the bastion map takes the branch, the estate query says none
    ground = GroundPick{true, {128.0f, 0.0f, 114.5f}};
    pick();
    EXPECT_FALSE(e.world.content.hovered_building);
}

TEST_F(PickFixture, RealCameraAndPropPick) {
    services.pick_ground = ws_camera_pick_ground;
    services.screen_ray = ws_camera_screen_ray;
    services.project = ws_camera_project;
    services.height_at = ox_map_height_at;
    services.pick_prop = ws_pick_prop_on_ray;
    e.world.map.heights.assign(256 * 256, 0.0f);
    e.world.map.water_level_y = -100.0f;
    CameraState& cam = e.world.camera;
    cam.target = cam.desired_target = {100.5f, 1.05f, 100.5f};
    cam.distance = cam.target_distance = 15.8f;
    cam.pitch = cam.target_pitch = 46.5f;

    // Where the ray through the cursor meets the flat ground.
    const Ray ray = ws_camera_screen_ray(cam, e.ui.cursor_pos, {1920.0f, 1080.0f});
    ASSERT_LT(ray.direction.y, -0.01f);
    const glm::vec3 ground_point = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);

    InteractiveProp seat = ground_prop(ground_point.x, ground_point.z, 0);
    seat.prop_id = 7;
    seat.box_min = ground_point - glm::vec3(0.44f, 0.0f, 0.44f);
    seat.box_max = ground_point + glm::vec3(0.44f, 1.15f, 0.44f);
    InteractiveProp elsewhere = seat;
    elsewhere.prop_id = 8;
    elsewhere.box_min.x += 5.0f;
    elsewhere.box_max.x += 5.0f;
    e.world.props = {elsewhere, seat};

    pick();
    ASSERT_TRUE(e.world.ground_pick.hit);
    EXPECT_NEAR(e.world.ground_pick.point.x, ground_point.x, 0.05f);
    EXPECT_NEAR(e.world.ground_pick.point.z, ground_point.z, 0.05f);
    EXPECT_EQ(e.world.hovered_prop.prop_id, 7u);
    EXPECT_EQ(e.world.hovered_prop.kind, 0);

    e.world.props = {elsewhere};
    pick();
    EXPECT_EQ(e.world.hovered_prop.kind, kPropKindNone);
}

// --- helpers ---

TEST(PickHelpers, NearestGroundRecord) {
    const std::vector<InteractiveProp> props = {
        ground_prop(10.0f, 10.0f, 0),
        ground_prop(10.3f, 10.0f, 1),  // 0.3 away
        ground_prop(9.7f, 10.0f, 2),   // 0.3 away too: the first stays
        ground_prop(10.1f, 10.0f, 3),  // 0.1 away
    };
    EXPECT_EQ(nearest_ground_record(props, {10.0f, 10.4f}).kind, 0);   // only 0.4 within reach
    EXPECT_EQ(nearest_ground_record(props, {10.3f, 10.0f}).kind, 1);
    EXPECT_EQ(nearest_ground_record(props, {9.9f, 10.3f}).kind, 0);
    EXPECT_EQ(nearest_ground_record(std::span(props).subspan(1, 2), {10.0f, 10.0f}).kind, 1);
    EXPECT_EQ(nearest_ground_record(props, {10.0f, 10.43f}).kind, kPropKindNone);
    EXPECT_EQ(nearest_ground_record({}, {10.0f, 10.0f}).kind, kPropKindNone);
}

TEST(PickHelpers, NearestBastionSpot) {
    BastionState b;
    b.active = true;
    b.tower_points = {tower_point(1, 10.0f, 10.0f), tower_point(2, 12.0f, 10.0f), tower_point(3, 8.0f, 10.0f)};
    EXPECT_EQ(nearest_bastion_spot(b, {11.9f, 10.0f}), 2);
    EXPECT_EQ(nearest_bastion_spot(b, {11.0f, 10.0f}), 1) << "a tie keeps the first";
    EXPECT_EQ(nearest_bastion_spot(b, {10.0f, 12.5f}), 1);
    EXPECT_FALSE(nearest_bastion_spot(b, {10.0f, 12.6f}));
    b.active = false;
    EXPECT_FALSE(nearest_bastion_spot(b, {10.0f, 10.0f}));
}

TEST(PickHelpers, PointOnActionRegionIgnoresVariantZero) {
    std::vector<ClickRegion> regions = {{UiAction{UiActionKind::NoAction, {}}, 0, 0, 100, 100}};
    EXPECT_FALSE(point_on_action_region(regions, 50, 50));
    regions.push_back({make_ui_action(UiActionKind::EquipSlotClick, UiArgU16{0}), 40, 40, 20, 20});
    EXPECT_TRUE(point_on_action_region(regions, 60, 60)) << "edges included";
    EXPECT_FALSE(point_on_action_region(regions, 60.5f, 60));
    EXPECT_FALSE(point_on_action_region({}, 0, 0));
}

TEST(PickHelpers, HotkeyActionForLabel) {
    HotkeysConfig h;  // the defaults bind "Z" at 38 and "SPACE" at 26
    EXPECT_EQ(hotkey_action_for_label(h, "Z"), 38);
    EXPECT_EQ(hotkey_action_for_label(h, "z"), 38);
    EXPECT_EQ(hotkey_action_for_label(h, "Space"), 26);
    EXPECT_FALSE(hotkey_action_for_label(h, "ZZ"));
    EXPECT_FALSE(hotkey_action_for_label(h, ""));
    hotkeys_binding(h, 38) = "z";
    EXPECT_EQ(hotkey_action_for_label(h, "Z"), 38);
    hotkeys_binding(h, 12) = "z";
    EXPECT_EQ(hotkey_action_for_label(h, "Z"), 12) << "the lower index wins";
    hotkeys_binding(h, 13) = "\xC3\xA9";  // only ASCII letters fold
    EXPECT_FALSE(hotkey_action_for_label(h, "\xC3\x89"));
}

}  // namespace
}  // namespace zo
