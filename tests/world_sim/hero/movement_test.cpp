#include "world_sim/hero/movement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "net_protocol/request_actions.h"
#include "world_sim/entity_actions.h"
#include "world_sim/hero/cast_common.h"
#include "world_sim/hero/hero_commands.h"
#include "world_sim/name_tables.h"
#include "world_sim/support/cast_fixtures.h"
#include "world_sim/support/world_fixtures.h"

namespace zo {
namespace {

using test::CastWorld;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void tick(CastWorld& w, float dt = 0.02f, int frames = 1) {
    for (int i = 0; i < frames; ++i) ws_hero_movement_tick(w.world, dt, w.world.map, w.world.entities, w.world.net);
}

std::vector<ClientPacket> of_kind(const std::vector<ClientPacket>& sent, std::string_view action) {
    std::vector<ClientPacket> out;
    for (const ClientPacket& p : sent)
        if (p.action == action) out.push_back(p);
    return out;
}

// A hero that walks at 3 tiles per second toward a point.
void walk_to(CastWorld& w, glm::vec3 target) {
    HeroState& h = w.hero();
    h.forced_walk = 1;
    h.move_target = {1, target};
}

TEST(HeroMovement, SpeedTableFirstMatchingRowWins) {
    struct Case {
        const char* name;
        bool safe;
        uint32_t pet1;
        uint32_t pet2;
        float speed;
    };
    const Case cases[] = {
        {"safe cell beats the best mount", true, 1807, 1805, 3.0f},
        {"second slot horse", false, 0, 1805, 4.0f},
        {"1803", false, 1803, 0, 3.75f},
        {"1804", false, 1804, 0, 4.0f},
        {"1805", false, 1805, 0, 4.0f},
        {"1807", false, 1807, 0, 4.25f},
        {"the Vivo Dozev is no mount", false, 1806, 0, 3.0f},
        {"on foot, walking", false, 0, 0, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CastWorld w;
        w.hero().pet_item_1 = c.pet1;
        w.hero().pet_item_2 = c.pet2;
        EXPECT_FLOAT_EQ(ws_hero_move_speed(w.hero(), c.safe), c.speed);
    }

    // Wings: tier 3 flies at 4.0, a lower tier at 3.75.
    CastWorld w;
    HeroState& h = w.hero();
    ASSERT_TRUE(ws_hero_select_wing_by_code(h, "WingsOfSpirit"));
    h.has_wings = 1;
    EXPECT_FLOAT_EQ(ws_hero_move_speed(h, false), 4.0f);
    ASSERT_TRUE(ws_hero_select_wing_by_code(h, "Cape"));
    EXPECT_FLOAT_EQ(ws_hero_move_speed(h, false), 3.75f);
    EXPECT_FLOAT_EQ(ws_hero_move_speed(h, true), 3.0f);

    // Built from parts: on map 7 the gloves decide, elsewhere the boots.
    CastWorld p;
    HeroState& g = p.hero();
    g.armor_from_parts = 1;
    g.armor_parts[kPartGloves] = {1, 0};
    g.armor_parts[kPartBoots] = {1, 0};
    g.part_levels[kPartGloves] = 7;
    g.part_levels[kPartBoots] = 2;
    g.map_id = 7;
    EXPECT_FLOAT_EQ(ws_hero_move_speed(g, false), 3.75f);
    g.map_id = 3;
    EXPECT_FLOAT_EQ(ws_hero_move_speed(g, false), 3.0f);

    // The tick walks at that speed: 4.25 tiles per second on 1807 for 0.02 s.
    CastWorld m;
    m.hero().pet_item_1 = 1807;
    m.hero().move_target = {1, {110.5f, 0.0f, 100.5f}};
    tick(m);
    EXPECT_NEAR(m.hero().position.x, 100.5f + 0.085f, 1e-5f);
    EXPECT_EQ(m.hero().action_state, kHeroActionMoving);
    EXPECT_NEAR(m.hero().yaw, std::numbers::pi_v<float> / 2.0f, 1e-5f);  // a free walk snaps the facing
}

TEST(HeroMovement, RouteDropsTheLastWaypointAt035AndTheStepStopsAt014) {
    struct Case {
        float gap;  // distance to the only waypoint
        bool dropped;
    };
    for (const Case& c : {Case{0.34f, true}, Case{0.36f, false}}) {
        SCOPED_TRACE(c.gap);
        CastWorld w;
        HeroState& h = w.hero();
        h.path = {{100.5f + c.gap, 100.5f}};
        h.move_target = {1, {100.5f + c.gap, 0.0f, 100.5f}};
        tick(w);
        EXPECT_EQ(h.path.empty(), c.dropped);
        EXPECT_EQ(h.move_target.moving, 1u);  // a point walk heads on for the waypoint itself
    }

    // With two waypoints, 0.42 is the limit for the first.
    CastWorld two;
    two.hero().walking_to_tile = 1;  // no shortcut to the second waypoint
    two.hero().path = {{100.9f, 100.5f}, {105.5f, 100.5f}};
    tick(two);
    ASSERT_EQ(two.hero().path.size(), 1u);
    EXPECT_FLOAT_EQ(two.hero().move_target.point.x, 105.5f);

    // A tile walk within 0.35 of its last waypoint walks on to it and stops on it.
    CastWorld tile;
    tile.hero().walking_to_tile = 1;
    tile.hero().action_state = kHeroActionMoving;
    tile.hero().path = {{100.7f, 100.5f}};
    tick(tile);
    EXPECT_EQ(tile.hero().move_target.moving, 1u);
    EXPECT_EQ(tile.hero().walking_to_tile, 1);
    tick(tile, 0.02f, 3);
    EXPECT_EQ(tile.hero().move_target.moving, 0u);
    EXPECT_EQ(tile.hero().walking_to_tile, 0);
    EXPECT_EQ(tile.hero().action_state, kHeroActionIdle);
    EXPECT_FLOAT_EQ(tile.hero().position.x, 100.7f);

    for (const Case& c : {Case{0.13f, true}, Case{0.15f, false}}) {
        SCOPED_TRACE(c.gap);
        CastWorld w;
        walk_to(w, {100.5f, 0.0f, 100.5f + c.gap});
        tick(w);
        EXPECT_EQ(w.hero().move_target.moving, c.dropped ? 0u : 1u);
        EXPECT_EQ(w.hero().position.z == 100.5f, c.dropped);
    }
}

TEST(HeroMovement, AClickedTileWalkEndsOnTheCellItsRouteNames) {
    // The minimap names a walk's cell by the rounded end point of its route, and the hero's own cell
    // by its rounded position: at arrival both read the same, at any frame rate and from any side.
    struct Case {
        const char* name;
        uint8_t tile_x, tile_z;
        float dt;
    };
    const Case cases[] = {
        {"up and right at 60 frames a second", 104, 102, 1.0f / 60.0f},
        {"down and left in slow frames", 96, 97, 0.05f},
        {"straight along x at 144 frames a second", 107, 100, 1.0f / 144.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CastWorld w;
        HeroState& h = w.hero();
        ASSERT_TRUE(ws_hero_walk_to_tile(h, w.world.map, c.tile_x, c.tile_z));
        ASSERT_FALSE(h.path.empty());
        const glm::vec2 end = h.path.back();
        int frames = 0;
        while (h.walking_to_tile != 0 && frames++ < 2000) tick(w, c.dt);
        EXPECT_EQ(h.walking_to_tile, 0);
        EXPECT_TRUE(h.path.empty());
        EXPECT_EQ(h.move_target.moving, 0u);
        EXPECT_EQ(std::lround(h.position.x), std::lround(end.x));
        EXPECT_EQ(std::lround(h.position.z), std::lround(end.y));
        EXPECT_EQ(static_cast<int>(std::floor(h.position.x)), c.tile_x);
        EXPECT_EQ(static_cast<int>(std::floor(h.position.z)), c.tile_z);
    }
}

TEST(HeroMovement, ATileWalkToAnNpcStopsBesideItWithinTalkRange) {
    // An auto-navigation aimed at the cell an NPC stands on: the hero ends as far from the NPC as a
    // click on it stops (their bodies and name plates apart) and near enough to speak to it.
    for (const glm::vec3 npc : {glm::vec3(106.5f, 0.0f, 103.5f), glm::vec3(95.7f, 0.0f, 100.2f)}) {
        SCOPED_TRACE(npc.x);
        CastWorld w;
        HeroState& h = w.hero();
        WorldEntity e;
        e.id = 40;
        e.position = npc;
        e.hp = 10;
        w.world.entities.entities = {e};
        const auto cell = [](float v) { return static_cast<uint8_t>(std::floor(v)); };
        const TileCell goal = ws_tile_beside_npcs(w.world.map, w.world.entities.entities, h.position, cell(npc.x),
                                                  cell(npc.z));
        ASSERT_TRUE(ws_hero_walk_to_tile(h, w.world.map, goal.x, goal.z));
        int frames = 0;
        while (h.walking_to_tile != 0 && frames++ < 2000) tick(w, 1.0f / 60.0f);
        ASSERT_EQ(h.walking_to_tile, 0);
        const float apart = std::hypot(h.position.x - npc.x, h.position.z - npc.z);
        EXPECT_GE(apart, 1.48f) << "the hero stands in the NPC";
        EXPECT_LE(apart, 2.35f) << "the hero stops out of talking range";
    }
}

TEST(HeroMovement, AWallCornerTriesTheAxisSlidesBeforeTurning) {
    // The hero stands just short of cell (101, 101) and walks diagonally into it: 0.06 tiles a frame.
    struct Case {
        const char* name;
        std::vector<std::array<int, 2>> blocked;
        glm::vec3 target;
        glm::vec2 expected;  // NaN: did not move
    };
    const float a = 100.98f;
    const float s = 0.06f / std::sqrt(2.0f);
    const float gz = 0.06f * 2.52f / std::hypot(1.52f, 2.52f);
    const Case cases[] = {
        {"only the x slide is free", {{101, 101}, {100, 101}}, {102.5f, 0.0f, 102.5f}, {a + s, a}},
        {"only the z slide is free", {{101, 101}, {101, 100}}, {102.5f, 0.0f, 102.5f}, {a, a + s}},
        {"both free: the one nearer the target", {{101, 101}}, {102.5f, 0.0f, 103.5f}, {a, a + gz}},
        {"both free, the other way round", {{101, 101}}, {103.5f, 0.0f, 102.5f}, {a + gz, a}},
        {"no slide and no turn: stays", {{101, 101}, {100, 101}, {101, 100}}, {102.5f, 0.0f, 102.5f}, {kNaN, kNaN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CastWorld w;
        for (const auto& cell : c.blocked) test::set_cell_attribute(w.world.map, cell[0], cell[1], 0x04);
        w.hero().position = {a, 0.0f, a};
        walk_to(w, c.target);
        tick(w);
        if (std::isnan(c.expected.x)) {
            EXPECT_FLOAT_EQ(w.hero().position.x, a);
            EXPECT_FLOAT_EQ(w.hero().position.z, a);
            EXPECT_FALSE(w.hero().path.empty());  // re-routed around the corner instead
            EXPECT_EQ(w.hero().move_target.moving, 1u);
        } else {
            EXPECT_NEAR(w.hero().position.x, c.expected.x, 1e-5f);
            EXPECT_NEAR(w.hero().position.z, c.expected.y, 1e-5f);
        }
    }
}

TEST(HeroMovement, TurnedDirectionsWhenNoSlideIsFree) {
    // Straight into a wall along +x: the x slide is the blocked cell, the z slide does not move, and
    // turns of 30° and 55° either way still end in the wall; the first to clear it is +75°.
    CastWorld w;
    test::set_cell_attribute(w.world.map, 101, 100, 0x04);
    w.hero().position = {100.98f, 0.0f, 100.5f};
    walk_to(w, {103.5f, 0.0f, 100.5f});
    tick(w);
    const float a = 75.0f * std::numbers::pi_v<float> / 180.0f;
    EXPECT_NEAR(w.hero().position.x, 100.98f + 0.06f * std::cos(a), 1e-5f);
    EXPECT_NEAR(w.hero().position.z, 100.5f - 0.06f * std::sin(a), 1e-5f);
}

TEST(HeroMovement, Map11BarrierHoldsTheHeroAt746) {
    struct Case {
        const char* name;
        bool gate;
        bool dead_gate;
        bool instance;
        bool statue;
        float start_z;
        bool held;
    };
    const Case cases[] = {
        {"living gate", true, false, false, false, 74.3f, true},
        {"living gate, starting at 74.65", true, false, false, false, 74.65f, true},
        {"gate fallen", true, true, false, false, 74.3f, false},
        {"event without statue", false, false, true, false, 74.3f, true},
        {"event with its statue", false, false, true, true, 74.3f, false},
        {"no barrier at all", false, false, false, false, 74.3f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CastWorld w;
        w.hero().map_id = 11;
        w.hero().position = {100.5f, 0.0f, c.start_z};
        walk_to(w, {100.5f, 0.0f, 80.5f});
        WorldEntity npc;
        npc.id = 900;
        npc.hp = 1;
        npc.position = {40.5f, 0.0f, 40.5f};
        if (c.gate) npc.role_text = "BC_GATE";
        if (c.dead_gate) npc.hp = 0;
        if (c.instance) npc.event_instance = 3;
        w.world.entities.entities.push_back(npc);
        if (c.statue) {
            WorldEntity statue = npc;
            statue.id = 901;
            statue.event_instance = 0;
            statue.role_text = "BC_STATUE";
            w.world.entities.entities.push_back(statue);
        }
        tick(w, 0.05f, 60);
        if (c.held) {
            EXPECT_EQ(w.hero().position.z, 74.6f);
            EXPECT_EQ(w.hero().move_target.moving, 0u);
        } else {
            EXPECT_GT(w.hero().position.z, 75.0f);
        }
    }
}

TEST(HeroMovement, ReportsGoOutOnChangesOrEvery012Seconds) {
    CastWorld w;
    Receiver<ClientPacket> sent = test::go_online(w.world);
    HeroState& h = w.hero();

    // Standing still: one report per 0.12 s (0.05-s frames: the third frame crosses it).
    tick(w, 0.05f, 2);
    EXPECT_TRUE(test::drain(sent).empty());
    tick(w, 0.05f);
    std::vector<ClientPacket> reports = of_kind(test::drain(sent), kActionPlayerState);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state_action, 0);
    EXPECT_EQ(reports[0].pose_id, 0u);
    EXPECT_FLOAT_EQ(reports[0].pos_x, 0.0f);

    // A looping emote goes out at once with action byte 5, its clip and the pose fields.
    h.action_state = kHeroActionEmote;
    h.emote_clip = "emoteCheer";
    h.emote_loops = 1;
    h.pose_seq = 7;
    tick(w, 0.01f);
    reports = of_kind(test::drain(sent), kActionPlayerState);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state_action, 5);
    EXPECT_EQ(reports[0].dance_name, "emoteCheer");
    EXPECT_EQ(reports[0].pose_id, 7u);
    EXPECT_FLOAT_EQ(reports[0].pos_x, h.position.x);
    EXPECT_FLOAT_EQ(reports[0].pos_y, h.position.z);
    EXPECT_EQ(reports[0].tile_x, 100);

    // A new pose sequence alone is a change too.
    h.pose_seq = 8;
    tick(w, 0.01f);
    EXPECT_EQ(of_kind(test::drain(sent), kActionPlayerState).size(), 1u);

    // Nothing while the server's helper walks the hero; a report within 0.12 s after it stops.
    h.action_state = kHeroActionIdle;
    h.emote_clip.clear();
    h.helper_moving = 1;
    h.helper_step_time = 5.0f;
    h.move_target = {1, {140.5f, 0.0f, 100.5f}};
    tick(w, 0.05f, 20);
    EXPECT_TRUE(of_kind(test::drain(sent), kActionPlayerState).empty());
    EXPECT_GT(h.position.x, 101.0f);
    h.helper_moving = 0;
    h.helper_step_time = 0.0f;
    h.move_target.moving = 0;
    tick(w, 0.05f, 3);
    EXPECT_EQ(of_kind(test::drain(sent), kActionPlayerState).size(), 1u);

    // Before a character enters the world (the account screens) nothing goes out, however long;
    // the first frame in the world reports at once.
    for (int i = 0; i < 20; ++i) ws_hero_movement_tick(w.world, 0.05f, w.world.map, w.world.entities, w.world.net, false);
    EXPECT_TRUE(of_kind(test::drain(sent), kActionPlayerState).empty());
    tick(w, 0.01f);
    EXPECT_EQ(of_kind(test::drain(sent), kActionPlayerState).size(), 1u);

    // ws_hero_send_state offline does nothing at all.
    CastWorld off;
    off.hero().report_clock = 0.07f;
    ws_hero_send_state(off.hero(), off.world.net);
    EXPECT_FLOAT_EQ(off.hero().report_clock, 0.07f);
}

TEST(HeroMovement, BasicAttackStrikesWithinReachAndLineOfSight) {
    // Offline, damage is (level mod 75) + 245 applied to the monster.
    struct Case {
        int32_t level;
        int32_t damage;
    };
    for (const Case& c : {Case{75, 245}, Case{74, 319}, Case{150, 245}, Case{1, 246}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(ws_hero_basic_damage(c.level), c.damage);
        CastWorld w;
        w.hero().level = c.level;
        WorldEntity& m = w.add_monster(5, {101.5f, 0.0f, 100.5f});
        m.hp = m.max_hp = 1000;
        w.hero().pending_attack = {1, 5};
        tick(w);
        EXPECT_EQ(w.world.entities.entities[0].hp, 1000 - c.damage);
        EXPECT_EQ(w.hero().action_state, kHeroActionAttacking);
        EXPECT_NEAR(w.hero().yaw, std::numbers::pi_v<float> / 2.0f, 1e-5f);
        EXPECT_EQ(w.hero().combat_target.id, 5);
        EXPECT_FLOAT_EQ(w.hero().facing_time, 0.45f - 0.0f);
    }

    // Online: PLAYER_STATE first, then PLAYER_ATTACK "Attack" with the figure.
    CastWorld on;
    Receiver<ClientPacket> sent = test::go_online(on.world);
    on.hero().level = 74;
    on.add_monster(5, {101.5f, 0.0f, 100.5f});
    on.hero().pending_attack = {1, 5};
    tick(on);
    const std::vector<ClientPacket> requests = test::drain(sent);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].action, kActionPlayerState);
    EXPECT_EQ(requests[1].action, kActionPlayerAttack);
    EXPECT_EQ(requests[1].skill_name, "Attack");
    EXPECT_EQ(requests[1].attack_extra, 319);
    EXPECT_EQ(requests[1].target_id, 5);
    EXPECT_EQ(requests[1].direction, 2);
    EXPECT_EQ(on.world.entities.entities[0].hp, 100);  // the server decides
}

// Online, one blow at a monster waits for the realm's word on it: the next swing at it is held
// until a record names it (a hit, a miss, its death) or the request is lost, while a blow at
// another monster goes. Offline every swing lands.
TEST(HeroMovement, OnlineTheNextSwingAtAMonsterWaitsForTheAnswerToTheLast) {
    CastWorld on;
    Receiver<ClientPacket> sent = test::go_online(on.world);
    on.add_monster(5, {101.5f, 0.0f, 100.5f});
    on.add_monster(6, {100.5f, 0.0f, 101.5f});
    const auto swing_for = [&](int32_t target, float seconds) {
        on.hero().pending_attack = {1, target};
        tick(on, 0.02f, static_cast<int>(seconds / 0.02f));
        return of_kind(test::drain(sent), kActionPlayerAttack).size();
    };
    EXPECT_EQ(swing_for(5, 3.0f), 1u) << "blows sent before the realm answered the first";
    EXPECT_EQ(swing_for(6, 0.1f), 1u) << "another monster's blow waited too";

    ServerPacket answer;
    answer.packet_type = "ENTITY_ACTIONS";
    EntityAction hit;
    hit.subject = 5;
    hit.kind = "HIT";
    hit.hit_kind = 6;  // a miss answers too
    hit.value = hit.value2 = 100;  // the monster's life after it
    answer.entity_actions.push_back(hit);
    ws_apply_entity_actions(on.world, answer);
    on.hero().action_time = 0.0f;
    EXPECT_EQ(swing_for(5, 0.1f), 1u) << "the answer did not free the next swing";
    EXPECT_EQ(swing_for(5, 1.0f), 0u);

    ws_hero_attack_lost(on.hero(), 5);
    on.hero().action_time = 0.0f;
    EXPECT_EQ(swing_for(5, 0.1f), 1u) << "a lost blow still held the swing";

    CastWorld off;
    WorldEntity& m = off.add_monster(5, {101.5f, 0.0f, 100.5f});
    m.hp = m.max_hp = 100000;
    off.hero().pending_attack = {1, 5};
    tick(off, 0.02f, 150);
    EXPECT_LT(off.world.entities.entities[0].hp, 100000 - 3 * ws_hero_basic_damage(off.hero().level));
}

TEST(HeroMovement, NoStrikeBehindAWallOrOnASafeCell) {
    // A spear reaches 2 cells; a wall cell between hero and monster hides it: the hero walks around.
    CastWorld w;
    ASSERT_TRUE(ws_hero_equip_weapon_by_code(w.hero(), "Spear"));
    test::set_cell_attribute(w.world.map, 101, 100, 0x04);
    w.add_monster(5, {102.5f, 0.0f, 100.5f});
    w.hero().pending_attack = {1, 5};
    for (int i = 0; i < 3; ++i) {
        tick(w);
        EXPECT_EQ(w.world.entities.entities[0].hp, 100);
        EXPECT_NE(w.hero().action_state, kHeroActionAttacking);
    }
    EXPECT_FALSE(w.hero().path.empty());
    EXPECT_EQ(w.hero().move_target.moving, 1u);

    // Long enough to walk round the wall: the strike lands.
    tick(w, 0.05f, 80);
    EXPECT_LT(w.world.entities.entities[0].hp, 100);

    // On a safe cell the hero faces the monster but does not strike.
    CastWorld s;
    test::set_cell_attribute(s.world.map, 100, 100, kOxMapSafeZoneBit);
    s.add_monster(5, {100.5f, 0.0f, 101.5f});
    s.hero().yaw = 2.0f;
    s.hero().pending_attack = {1, 5};
    tick(s, 0.02f, 5);
    EXPECT_EQ(s.world.entities.entities[0].hp, 100);
    EXPECT_NEAR(s.hero().yaw, 0.0f, 1e-5f);
    EXPECT_EQ(s.hero().pending_attack.set, 1u);
    EXPECT_FALSE(s.hero().combat_target.set);
}

// An archer inside the safe zone has a monster outside it in reach, but may not strike from there:
// it walks on until it stands outside and then strikes. A monster inside the zone stays unharmed.
TEST(HeroMovement, ArcherInTheSafeZoneStepsOutToShoot) {
    for (const bool target_safe : {false, true}) {
        SCOPED_TRACE(target_safe);
        CastWorld w;
        HeroState& h = w.hero();
        ASSERT_TRUE(ws_hero_equip_weapon_by_code(h, "SilverBow"));
        for (int x = 96; x <= 102; ++x) test::set_cell_attribute(w.world.map, x, 100, kOxMapSafeZoneBit);
        if (target_safe) test::set_cell_attribute(w.world.map, 104, 100, kOxMapSafeZoneBit);
        w.add_monster(5, {104.5f, 0.0f, 100.5f});  // 4 tiles: within a bow's 6.8
        h.pending_attack = {1, 5};
        tick(w, 0.05f, 60);
        if (target_safe) {
            EXPECT_EQ(w.world.entities.entities[0].hp, 100);
            EXPECT_EQ(static_cast<int>(std::floor(h.position.x)), 100) << "it stays where it was";
        } else {
            EXPECT_LT(w.world.entities.entities[0].hp, 100);
            EXPECT_GE(h.position.x, 103.0f) << "struck from outside the zone";
        }
    }
}

TEST(HeroMovement, PendingCastWalksIntoRangeThenCasts) {
    constexpr uint16_t kFallingSlash = 102;  // offensive, range 2
    constexpr uint16_t kHeal = 401;          // support, on a player
    struct Case {
        const char* name;
        uint16_t skill;
        int32_t target;
        float target_x;
        bool safe;
        bool cast;
        bool still_pending;
    };
    const Case cases[] = {
        {"offensive in range", kFallingSlash, 5, 101.5f, false, true, false},
        {"offensive out of range walks", kFallingSlash, 5, 105.5f, false, false, true},
        {"offensive on a safe cell is refused", kFallingSlash, 5, 101.5f, true, false, false},
        {"support on a safe cell goes ahead", kHeal, -7, 101.5f, true, true, false},
        {"target gone", kFallingSlash, 77, 101.5f, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CastWorld w;
        if (c.safe) test::set_cell_attribute(w.world.map, 100, 100, kOxMapSafeZoneBit);
        w.add_monster(5, {c.target_x, 0.0f, 100.5f});
        w.add_player(-7, {c.target_x, 0.0f, 100.5f}, false, true);
        w.hero().pending_cast = {1, c.skill, c.target};
        w.hero().skill_target = {1, c.target};
        tick(w);
        const HeroState& h = w.hero();
        EXPECT_EQ(h.action_state == kHeroActionCasting, c.cast);
        EXPECT_EQ(ws_skill_cooldown_left(h.skills, c.skill) > 0.0f, c.cast);
        EXPECT_EQ(h.pending_cast.set, c.still_pending ? 1u : 0u);
        EXPECT_EQ(h.move_target.moving, c.still_pending ? 1u : 0u);
        EXPECT_FALSE(h.pending_attack.set);
        EXPECT_EQ(h.skill_target.set, c.target == 77 ? 0u : 1u);
        if (c.skill == kHeal && c.cast) {
            EXPECT_EQ(h.support_target.id, -7);
        }
    }
}

TEST(HeroMovement, ArcherWithoutArrowsStopsOnlyOnline) {
    for (bool is_online : {true, false}) {
        SCOPED_TRACE(is_online);
        CastWorld w;
        Receiver<ClientPacket> sent;
        if (is_online) sent = test::go_online(w.world);
        HeroState& h = w.hero();
        ASSERT_TRUE(ws_hero_equip_weapon_by_code(h, "SilverBow"));
        h.ranged_kind = kRangedArrows;
        h.has_ammo = 0;
        h.skills.loadout_active = false;  // a match loadout waives the ammunition check
        w.add_monster(5, {104.5f, 0.0f, 100.5f});  // 4 tiles: within a bow's 6.8
        h.pending_attack = {1, 5};
        tick(w);
        EXPECT_EQ(h.out_of_ammo_notice, is_online ? 1 : 0);
        EXPECT_EQ(h.pending_attack.set, is_online ? 0u : 1u);
        EXPECT_EQ(h.action_state == kHeroActionAttacking, !is_online);
        if (!is_online) {
            ASSERT_FALSE(h.skill_fx.empty());
            EXPECT_EQ(h.skill_fx.back().code_name, "BasicShot");
        }
    }
}

TEST(HeroMovement, CombatTargetFallsBackToTheLastAttacker) {
    CastWorld w;
    HeroState& h = w.hero();
    w.add_monster(5, {104.5f, 0.0f, 100.5f});
    w.world.entities.last_attacker = 5;
    tick(w);
    EXPECT_EQ(h.combat_target.id, 5);
    EXPECT_FLOAT_EQ(h.combat_time, 12.0f);
    EXPECT_FALSE(w.world.entities.last_attacker.has_value());

    // The target dies: cleared. On a safe cell the attacker is forgotten too.
    w.world.entities.entities[0].hp = 0;
    tick(w);
    EXPECT_FALSE(h.combat_target.set);
    test::set_cell_attribute(w.world.map, 100, 100, kOxMapSafeZoneBit);
    w.world.entities.last_attacker = 5;
    tick(w);
    EXPECT_FALSE(h.combat_target.set);
    EXPECT_FALSE(w.world.entities.last_attacker.has_value());
}

TEST(HeroMovement, TalkingToTheShadowPhantomSoldier) {
    struct Case {
        const char* name;
        int32_t level;
        bool catalog_buff;
        float buff_seconds;  // 0: none
    };
    const Case cases[] = {
        {"below 140, catalog's 60 s", 139, true, 60.0f},
        // Granted for 3600 s, but the buff rules ignore an id the catalog lacks.
        {"below 140, no catalog entry", 139, false, 0.0f},
        {"at 140 only turns", 140, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CastWorld w;
        if (!c.catalog_buff) {
            std::erase_if(w.hero().skills.catalog.buffs, [](const OxBuffDef& b) { return b.buffId == 3; });
            skills_catalog_build_indexes(w.hero().skills.catalog);
        }
        WorldEntity npc;
        npc.id = 12;
        npc.hp = 1;
        npc.code_name = "ShadowPhantomSoldier";
        npc.display_name = "Shadow Phantom Soldier";
        npc.position = {102.5f, 0.0f, 100.5f};
        w.world.entities.entities.push_back(npc);
        w.hero().level = c.level;
        w.hero().pending_talk = {1, 12};
        w.hero().move_target = {1, npc.position};
        tick(w, 0.001f);  // too short a frame to reach 2 s of buff loss
        EXPECT_FALSE(w.hero().pending_talk.set);
        EXPECT_EQ(w.hero().move_target.moving, 0u);
        EXPECT_NEAR(w.hero().yaw, std::numbers::pi_v<float> / 2.0f, 1e-5f);
        EXPECT_FALSE(w.hero().talk_npc_name.has_value());
        EXPECT_NEAR(ws_buff_remaining(w.hero().skills, 3), c.buff_seconds, 0.01f);
    }

    // Online the server is asked instead; an ordinary NPC opens its dialogue.
    CastWorld on;
    Receiver<ClientPacket> sent = test::go_online(on.world);
    WorldEntity npc;
    npc.id = 12;
    npc.hp = 1;
    npc.type_id = 9;
    npc.position = {100.5f, 0.0f, 102.5f};
    on.world.entities.entities.push_back(npc);
    on.hero().pending_talk = {1, 12};
    tick(on);
    const std::vector<ClientPacket> asks = of_kind(test::drain(sent), kActionNpcInteract);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].skill_name, "ShadowPhantomSoldier");
    EXPECT_EQ(asks[0].target_id, 12);
    EXPECT_EQ(ws_buff_remaining(on.hero().skills, 3), 0.0f);

    CastWorld plain;
    npc.type_id = 4;
    npc.display_name = "Smith Ober";
    npc.position = {100.5f, 0.0f, 103.0f};  // 2.5 tiles: too far
    plain.world.entities.entities.push_back(npc);
    plain.hero().pending_talk = {1, 12};
    tick(plain);
    EXPECT_TRUE(plain.hero().pending_talk.set);
    plain.world.entities.entities[0].position.z = 102.8f;
    tick(plain);
    EXPECT_EQ(plain.hero().talk_npc_name, "Smith Ober");
}

TEST(HeroMovement, PendingPropPoseOnArrival) {
    // Within 0.48 tile the pose is taken at once: kind 133 poses and turns to the prop's angle.
    CastWorld w;
    HeroState& h = w.hero();
    h.pending_prop = {1, 133, {100.8f, 0.0f, 100.5f}, 1.25f};
    const uint32_t seq = h.pose_seq;
    tick(w);
    EXPECT_EQ(h.action_state, kHeroActionPose);
    EXPECT_FALSE(h.pending_prop.set);
    EXPECT_FLOAT_EQ(h.position.x, 100.8f);
    EXPECT_FLOAT_EQ(h.yaw, 1.25f);
    EXPECT_EQ(h.pose_seq, seq + 1);

    // Farther, the route's end leads on to the prop's point and the hero sits there.
    CastWorld far;
    HeroState& g = far.hero();
    g.forced_walk = 1;
    g.path = {{100.7f, 100.5f}};
    g.pending_prop = {1, 6, {101.5f, 0.0f, 100.5f}, 0.5f};
    g.move_target = {1, {100.7f, 0.0f, 100.5f}};
    tick(far);
    EXPECT_TRUE(g.path.empty());
    EXPECT_FLOAT_EQ(g.move_target.point.x, 101.5f);
    tick(far, 0.05f, 10);
    EXPECT_EQ(g.action_state, kHeroActionSit);
    EXPECT_FLOAT_EQ(g.position.x, 101.5f);
    EXPECT_NE(g.yaw, 0.5f);  // a seat of kind 6 keeps the heading
}

TEST(HeroMovement, IdleHeroTurnsTowardTheLookPointAfterADelay) {
    CastWorld w;
    HeroState& h = w.hero();
    h.yaw = 0.0f;
    h.look_point = {1, {105.5f, 0.0f, 100.5f}};  // a quarter turn away
    tick(w, 0.05f, 18);                           // 0.9 s: still waiting
    EXPECT_FLOAT_EQ(h.yaw, 0.0f);
    tick(w, 0.05f);
    EXPECT_NEAR(h.yaw, 7.8f * 0.05f, 1e-5f);  // turning at 7.8 rad/s
    tick(w, 0.05f, 10);
    EXPECT_NEAR(h.yaw, std::numbers::pi_v<float> / 2.0f, 1e-5f);

    // A small offset never starts the clock.
    CastWorld small;
    small.hero().yaw = 0.0f;
    small.hero().look_point = {1, {100.5f + 5.0f * std::tan(0.2f), 0.0f, 105.5f}};
    tick(small, 0.05f, 40);
    EXPECT_FLOAT_EQ(small.hero().yaw, 0.0f);
    EXPECT_EQ(small.hero().idle_turn_time, 0.0f);
}

TEST(HeroMovement, HealEffectsFollowTheirTargetsWithin145Tiles) {
    CastWorld w;
    WorldEntity ally;
    ally.id = 30;
    ally.hp = 10;
    ally.marked = 1;
    ally.position = {110.0f + 0.87f, 0.0f, 110.0f + 1.16f};  // 1.45 tiles away exactly
    w.world.entities.entities.push_back(ally);
    WorldEntity far = ally;
    far.id = 31;
    far.position = {120.0f, 0.0f, 121.5f};  // 1.5 tiles from its point
    w.world.entities.entities.push_back(far);
    ActiveSkillFx fx;
    fx.code_name = "TargetHeal";
    fx.duration = 5.0f;
    fx.extra_points = {{110.0f, 0.0f, 110.0f}, {120.0f, 0.0f, 120.0f}};
    w.hero().skill_fx.push_back(fx);
    tick(w);
    ASSERT_EQ(w.hero().skill_fx.size(), 1u);
    EXPECT_EQ(w.hero().skill_fx[0].extra_points[0], ally.position);
    EXPECT_EQ(w.hero().skill_fx[0].extra_points[1], glm::vec3(120.0f, 0.0f, 120.0f));
}

TEST(HeroMovement, DeadHeroFreezes) {
    CastWorld w;
    HeroState& h = w.hero();
    h.action_state = kHeroActionDead;
    h.hp = 40.0f;
    h.velocity = {2.0f, 0.0f, 0.0f};
    walk_to(w, {110.5f, 0.0f, 100.5f});
    tick(w, 0.05f, 4);
    EXPECT_EQ(h.hp, 0.0f);
    EXPECT_EQ(h.velocity, glm::vec3(0.0f));
    EXPECT_EQ(h.move_target.moving, 0u);
    EXPECT_EQ(h.position, glm::vec3(100.5f, 0.0f, 100.5f));
}

TEST(HeroMovement, ALoopingDanceFollowsTheWorldsClock) {
    // The phase is the point of the loop at the world's Unix time, so every client shows the same.
    for (const int64_t unix_ms : {int64_t{1'000'000'000'000}, int64_t{1'000'000'001'700}, int64_t{0}}) {
        SCOPED_TRACE(unix_ms);
        CastWorld w;
        w.time.unix_ms_now = unix_ms;
        HeroState& h = w.hero();
        h.action_state = kHeroActionEmote;
        h.emote_clip = "danceMacarena";
        h.emote_loops = 1;
        tick(w);
        const std::optional<float> phase = ws_dance_phase("danceMacarena", static_cast<double>(unix_ms) / 1000.0);
        ASSERT_TRUE(phase);
        EXPECT_EQ(h.anim_time, *phase);
    }
}

TEST(HeroMovement, BadInputLeavesTheHeroInPlace) {
    // No grid: frozen, no crash.
    CastWorld w;
    w.world.map.attributes.clear();
    w.world.map.heights.clear();
    walk_to(w, {110.5f, 0.0f, 100.5f});
    w.hero().path = {{105.5f, 100.5f}, {110.5f, 100.5f}};
    tick(w, 0.05f, 10);
    EXPECT_EQ(w.hero().position.x, 100.5f);

    // A grid cut short behaves as blocked beyond its end.
    CastWorld cut;
    test::cut_grids(cut.world.map, 100 * 256);
    walk_to(cut, {100.5f, 0.0f, 110.5f});
    tick(cut, 0.05f, 10);
    EXPECT_EQ(cut.hero().position.z, 100.5f);

    // A position or target that is not a number: the hero stays, nothing non-finite is sent.
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        CastWorld n;
        Receiver<ClientPacket> sent = test::go_online(n.world);
        if (variant == 0) n.hero().position = {kNaN, 0.0f, kNaN};
        walk_to(n, variant == 1 ? glm::vec3(kNaN, 0.0f, 100.0f) : glm::vec3(110.5f, 0.0f, 100.5f));
        n.hero().pending_attack = {1, 5};
        n.add_monster(5, {101.5f, 0.0f, 100.5f});
        n.hero().path = {{kNaN, kNaN}};
        tick(n, 0.05f, 10);
        for (const ClientPacket& p : test::drain(sent)) {
            EXPECT_TRUE(std::isfinite(p.pos_x) && std::isfinite(p.pos_y) && std::isfinite(p.angle)) << p.action;
        }
        if (variant == 1) {
            EXPECT_TRUE(std::isfinite(n.hero().position.x));
        }
    }
}

TEST(HeroMovement, TileWalksAcrossATownArriveWhateverNpcsStandOnTheWay) {
    // A walled town of safe cells with houses and townsfolk standing about, some on the routes: every
    // tile walk, from anywhere and from right beside a townsman, ends on its cell at both frame rates.
    // A townsman's body only pushes a hero who walks without a route, so none may hold a walk up.
    struct Rect {
        int x0, z0, x1, z1;
        bool holds(int x, int z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
    };
    const Rect town{112, 106, 156, 150};
    const Rect gate{132, 150, 136, 150};
    const Rect houses[] = {{114, 108, 117, 111}, {150, 114, 153, 117}, {114, 132, 117, 135}, {148, 136, 151, 139}};
    const glm::ivec2 folk[] = {{116, 141}, {123, 135}, {118, 113}, {131, 148}, {147, 145}, {146, 110},
                               {130, 127}, {127, 129}, {130, 130}, {130, 133}, {130, 134}, {127, 146}};
    uint32_t seed = 777;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) % n);
    };
    int walks = 0;
    for (int trial = 0; trial < 400; ++trial) {
        CastWorld w;
        for (int z = town.z0; z <= town.z1; ++z)
            for (int x = town.x0; x <= town.x1; ++x) {
                bool blocked = (x == town.x0 || x == town.x1 || z == town.z0 || z == town.z1) && !gate.holds(x, z);
                for (const Rect& h : houses) blocked = blocked || h.holds(x, z);
                test::set_cell_attribute(w.world.map, x, z, blocked ? 0x09 : 0x01);
            }
        for (const glm::ivec2 f : folk) {
            WorldEntity npc;
            npc.id = static_cast<int32_t>(w.world.entities.entities.size()) + 50;
            npc.hp = 1;
            npc.position = {f.x + 0.5f, 0.0f, f.y + 0.5f};
            w.world.entities.entities.push_back(npc);
        }
        HeroState& h = w.hero();
        const glm::vec2 beside = glm::vec2(folk[trial % 12]) + 0.5f;
        const float a = next(6283) / 1000.0f, r = 0.5f + next(1900) / 1000.0f;
        h.position = trial % 2 == 0 ? glm::vec3(beside.x + std::cos(a) * r, 0.0f, beside.y + std::sin(a) * r)
                                    : glm::vec3(113.0f + next(43000) / 1000.0f, 0.0f, 107.0f + next(43000) / 1000.0f);
        const auto tx = static_cast<uint8_t>(113 + next(43)), tz = static_cast<uint8_t>(107 + next(43));
        if (!ws_cell_open(w.world.map, cast_cell(h.position.x), cast_cell(h.position.z)) ||
            !ws_hero_walk_to_tile(h, w.world.map, tx, tz) || h.path.empty())
            continue;
        ++walks;
        SCOPED_TRACE(::testing::Message() << "walk " << trial << " from " << h.position.x << ", " << h.position.z
                                          << " to " << int{tx} << ", " << int{tz});
        const float dt = trial % 4 < 2 ? 0.05f : 1.0f / 60.0f;
        int frames = 0;
        // 60 tiles at 3 a second is 20 s of walking; twice that is a stall.
        while (h.walking_to_tile != 0 && frames++ < static_cast<int>(40.0f / dt)) tick(w, dt);
        ASSERT_EQ(h.walking_to_tile, 0) << "still walking at " << h.position.x << ", " << h.position.z;
        EXPECT_TRUE(h.path.empty());
        EXPECT_EQ(cast_cell(h.position.x), h.target_tile_x);
        EXPECT_EQ(cast_cell(h.position.z), h.target_tile_z);
    }
    EXPECT_GT(walks, 300);
}

}  // namespace
}  // namespace zo
