#include "world_sim/entities/simulation.h"

#include <climits>
#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "net_protocol/wire/wire_samples.h"
#include "world_sim/entities/spawn_fields.h"
#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

namespace sf = spawn_fields;
constexpr float kSimPi = std::numbers::pi_v<float>;

EntitySpawn spawn(int32_t id, const char* kind, int32_t x, int32_t z, int32_t hp = 100) {
    EntitySpawn s;
    s.entity_id = id;
    s.kind = kind;
    s.tile_x = x;
    s.tile_y = z;
    sf::hp(s) = hp;
    sf::max_hp(s) = 100;
    s.scale = 1.0f;
    s.level = 10;
    sf::right_hand_bone(s) = -1;
    sf::left_hand_bone(s) = -1;
    return s;
}

float degrees(float radians) { return radians * 180.0f / kSimPi; }

TEST(EntityFromSpawn, KindDecidesMonsterIgnoringCase) {
    const OxMap map = test::flat_map();
    struct Case {
        const char* kind;
        bool monster;
    };
    const Case cases[] = {{"MONSTER", true}, {"monster", true}, {"MoNsTeR", true}, {"monsters", false},
                          {"NPC", false},    {"", false},       {"monste", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(ws_entity_from_spawn(spawn(1, c.kind, 10, 10), map).is_monster != 0, c.monster);
    }
}

TEST(EntityFromSpawn, DirectionsFaceTheirOctantClampedTo0To7) {
    const OxMap map = test::flat_map();
    const std::pair<int32_t, float> cases[] = {{1, 0.0f},   {0, 45.0f}, {2, 315.0f}, {3, 270.0f}, {5, 180.0f},
                                               {7, 90.0f},  {-1, 45.0f}, {12, 90.0f}, {INT_MIN, 45.0f}};
    for (const auto& [direction, expected] : cases) {
        SCOPED_TRACE(direction);
        EntitySpawn s = spawn(1, "MONSTER", 10, 10);
        s.direction = direction;
        const WorldEntity e = ws_entity_from_spawn(s, map);
        EXPECT_NEAR(degrees(e.facing), expected, 1e-3f);
        EXPECT_NEAR(e.rotation.y, std::sin(e.facing / 2), 1e-6f);
        EXPECT_NEAR(e.rotation.w, std::cos(e.facing / 2), 1e-6f);
    }
}

TEST(EntityFromSpawn, DeadMonsterIsAFadedCorpseAtItsClipsEnd) {
    const OxMap map = test::flat_map();
    EntitySpawn s = spawn(4, "MONSTER", 10, 10, 0);
    s.code_name = "Lich";
    const WorldEntity corpse = ws_entity_from_spawn(s, map);
    EXPECT_EQ(corpse.state, kEntityDying);
    EXPECT_EQ(corpse.faded, 1);
    EXPECT_FLOAT_EQ(corpse.anim_time, 1.29f);
    EXPECT_FLOAT_EQ(corpse.dying_time, 10.0f);
    EXPECT_FLOAT_EQ(corpse.sink, 3.5f);

    // An NPC at hp 0 is not dead at spawn; a negative hp is 0; max hp 0 becomes 1.
    const WorldEntity npc = ws_entity_from_spawn(spawn(5, "NPC", 10, 10, 0), map);
    EXPECT_EQ(npc.state, kEntityIdle);
    EntitySpawn odd = spawn(6, "MONSTER", 10, 10, -5);
    sf::max_hp(odd) = 0;
    const WorldEntity e = ws_entity_from_spawn(odd, map);
    EXPECT_EQ(e.hp, 0);
    EXPECT_EQ(e.max_hp, 1);
    EntitySpawn over = spawn(7, "MONSTER", 10, 10, 500);
    EXPECT_EQ(ws_entity_from_spawn(over, map).hp, 100);
}

TEST(EntityFromSpawn, BonesAndMeshesFollowPrefabsTypesAndPositions) {
    const OxMap map = test::flat_map();
    struct Case {
        const char* name;
        const char* kind;
        int32_t type;
        const char* right_prefab;
        int32_t right_bone;  // wire position 39
        int32_t left_bone;   // wire position 41
        int64_t weapon_bone;
        int64_t offhand_bone;
    };
    const Case cases[] = {
        {"bone at position 39", "MONSTER", 1, "", 5, -1, 5, 42},
        {"bow prefab", "MONSTER", 1, "Assets/Art/Equipment/Weapons/Bows/B1/b1.prefab", 5, 3, 42, 3},
        {"bow prefab, backslashes", "MONSTER", 1, "x\\Bows\\y", 5, -1, 42, 42},
        {"bow NPC", "NPC", 9, "", 5, -1, 42, 42},
        {"monster type 3", "MONSTER", 3, "", -1, -1, 36, 42},
        {"monster type 4", "MONSTER", 4, "", -1, -1, 33, 42},
        {"monster type 7", "MONSTER", 7, "", -1, -1, 36, 42},
        {"NPC type 3", "NPC", 3, "", -1, -1, 33, 42},
        {"bone 0 counts", "MONSTER", 5, "", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntitySpawn s = spawn(1, c.kind, 10, 10);
        s.type_id = c.type;
        sf::right_hand_prefab(s) = c.right_prefab;
        sf::right_hand_bone(s) = c.right_bone;
        sf::left_hand_bone(s) = c.left_bone;
        const WorldEntity e = ws_entity_from_spawn(s, map);
        EXPECT_EQ(e.weapon_bone, c.weapon_bone);
        EXPECT_EQ(e.offhand_bone, c.offhand_bone);
    }

    EntitySpawn angel = spawn(2, "NPC", 10, 10);
    angel.type_id = 10;
    sf::wing_prefab(angel) = "Assets/Art/Equipment/Wings/Other/other.prefab";
    EXPECT_EQ(ws_entity_from_spawn(angel, map).wings_mesh, "items/wings/WingsOfHeaven/WingsOfHeaven.oxmesh");

    EntitySpawn archer = spawn(3, "NPC", 10, 10);
    archer.type_id = 9;
    sf::right_hand_prefab(archer) = "Assets/Art/Equipment/Weapons/Bows/B1/b1.prefab";
    EXPECT_FALSE(ws_entity_from_spawn(archer, map).weapon_mesh);

    EntitySpawn knight = spawn(4, "MONSTER", 10, 10);
    sf::right_hand_prefab(knight) = " Assets\\Art\\Equipment\\Weapons\\Swords\\S1\\s1.prefab ";
    sf::left_hand_prefab(knight) = "   ";
    sf::armor_set_path(knight) = "  characters/Sets/DragonSet//  ";
    const WorldEntity k = ws_entity_from_spawn(knight, map);
    EXPECT_EQ(k.weapon_mesh, "items/weapons/swords/S1/s1.oxmesh");
    EXPECT_FALSE(k.offhand_mesh);
    EXPECT_FALSE(k.wings_mesh);
    EXPECT_EQ(k.armor_set, "DragonSet");
    sf::armor_set_path(knight) = "///";
    EXPECT_FALSE(ws_entity_from_spawn(knight, map).armor_set);
}

TEST(EntityFromSpawn, ScaleHeightsRadiiAndCounters) {
    OxMap map = test::flat_map(2.0f);
    EntitySpawn fairy = spawn(1, "NPC", 10, 10);
    fairy.code_name = "FairyElfNuri";
    EXPECT_FLOAT_EQ(ws_entity_from_spawn(fairy, map).position.y, 2.0f + 1.38f);

    struct Case {
        float scale;
        float kept;
        float radius;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{1.0f, 1.0f, 0.46f}, {0.1f, 0.25f, 0.4f}, {3.0f, 3.0f, 0.759f}, {nan, 0.25f, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        EntitySpawn s = spawn(1, "MONSTER", 10, 10);
        s.scale = c.scale;
        const WorldEntity e = ws_entity_from_spawn(s, map);
        EXPECT_FLOAT_EQ(e.scale, c.kept);
        EXPECT_NEAR(e.pick_radius, c.radius, 1e-5f);
        EXPECT_NEAR(e.position.y, 2.0f + 0.035f, 1e-5f);  // flat ground: footprint adds only its lift
    }

    // A barkeeper on map 0 takes the first of two counters at equal distance, facing away from
    // the tavern floor point.
    OxPlacedObject counter;
    counter.object_code = "TavernBarCounter";
    counter.pos = {11.0f, 0.0f, 10.5f};
    counter.rot = {0.0f, 0.0f, 0.0f, 1.0f};  // heading 0: looks along +z, toward the floor point
    OxPlacedObject twin = counter;
    twin.object_code = "Furniture06";
    twin.pos = {10.0f, 0.0f, 10.5f};
    OxPlacedObject far = counter;
    far.pos = {13.0f, 0.0f, 10.5f};
    map.placed_objects = {far, counter, twin};
    EntitySpawn keeper = spawn(9, "NPC", 10, 10);
    keeper.type_id = 67;
    const WorldEntity k = ws_entity_from_spawn(keeper, map);
    EXPECT_FLOAT_EQ(k.position.x, 11.0f);
    EXPECT_FLOAT_EQ(k.position.z, 10.5f);
    EXPECT_NEAR(k.facing, kSimPi, 1e-5f);
    sf::spawn_param_1(keeper) = 3;  // another map: the spawn cell and direction stand
    EXPECT_FLOAT_EQ(ws_entity_from_spawn(keeper, map).position.x, 10.5f);
}

TEST(EntityFromSpawn, ExtremeIdsHaveDefinedPhases) {
    const OxMap map = test::flat_map();
    for (int32_t id : {INT_MIN, INT_MAX, -1, 0}) {
        SCOPED_TRACE(id);
        const WorldEntity e = ws_entity_from_spawn(spawn(id, "MONSTER", 10, 10), map);
        EXPECT_GE(e.idle_period, 4.5f);
        EXPECT_LE(e.idle_period, 4.5f + 10 * 1.15f + 1e-4f);
        EXPECT_LT(std::fabs(e.anim_time), 3.5f);
    }
}

TEST(ReplaceAll, WalksJumpsAndStaysByDistanceAndEffects) {
    const OxMap map = test::flat_map();
    struct Case {
        const char* name;
        const char* kind;
        int32_t to_x;
        std::vector<uint16_t> effects;
        float x_after;
        float duration;  // 0: no walk
    };
    const Case cases[] = {
        {"monster walks 3", "MONSTER", 13, {}, 10.5f, 3.0f / 2.25f},
        {"NPC walks 3", "NPC", 13, {}, 10.5f, 3.0f / 1.72f},
        {"monster jumps 5", "MONSTER", 15, {}, 15.5f, 0.0f},
        {"frozen stays", "MONSTER", 13, {57}, 10.5f, 0.0f},
        {"monster walks 1", "MONSTER", 11, {}, 10.5f, 1.0f / 2.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntitySim sim;
        const EntitySpawn first = spawn(7, c.kind, 10, 10);
        ws_entities_replace_all(sim, std::span(&first, 1), map);
        EntitySpawn moved = spawn(7, c.kind, c.to_x, 10);
        sf::aux_codes(moved) = c.effects;
        ws_entities_replace_all(sim, std::span(&moved, 1), map);
        ASSERT_EQ(sim.entities.size(), 1u);
        const WorldEntity& e = sim.entities[0];
        EXPECT_FLOAT_EQ(e.position.x, c.x_after);
        if (c.duration > 0.0f) {
            EXPECT_EQ(e.state, kEntityWalking);
            EXPECT_FLOAT_EQ(e.move_t, 0.0f);
            EXPECT_NEAR(e.move_duration, c.duration, 1e-5f);
            EXPECT_FLOAT_EQ(e.move_to.x, static_cast<float>(c.to_x) + 0.5f);
        } else {
            EXPECT_FLOAT_EQ(e.move_t, 1.0f);
            EXPECT_EQ(e.state, kEntityIdle);
        }
    }
}

TEST(ReplaceAll, ListsDeathsRespawnsDuplicatesAndRemovals) {
    const OxMap map = test::flat_map();
    EntitySim sim;
    const std::vector<EntitySpawn> start = {spawn(1, "MONSTER", 10, 10), spawn(2, "MONSTER", 20, 20),
                                            spawn(3, "MONSTER", 30, 30)};
    ws_entities_replace_all(sim, start, map);
    sim.entities[0].marked = 1;
    sim.entities[0].anim_time = 2.0f;

    // 1 dies, 2 duplicates, 3 is gone.
    const std::vector<EntitySpawn> next = {spawn(1, "MONSTER", 10, 10, 0), spawn(2, "MONSTER", 20, 20),
                                           spawn(2, "MONSTER", 20, 20)};
    ws_entities_replace_all(sim, next, map);
    ASSERT_EQ(sim.entities.size(), 3u);
    const WorldEntity& dying = sim.entities[0];
    EXPECT_EQ(dying.state, kEntityDying);
    EXPECT_EQ(dying.faded, 0);  // starts dying, not a faded corpse
    EXPECT_FLOAT_EQ(dying.state_timer, 6.0f);
    EXPECT_FLOAT_EQ(dying.anim_time, 0.0f);
    EXPECT_EQ(dying.marked, 1);
    EXPECT_EQ(sim.entities[1].id, 2);
    EXPECT_EQ(sim.entities[2].id, 2);

    // Still dead: the death keeps its progress. Alive again: a fresh record.
    sim.entities[0].dying_time = 1.0f;
    ws_entities_replace_all(sim, std::span(&next[0], 1), map);
    EXPECT_FLOAT_EQ(sim.entities[0].dying_time, 1.0f);
    const EntitySpawn back = spawn(1, "MONSTER", 12, 10);
    ws_entities_replace_all(sim, std::span(&back, 1), map);
    EXPECT_EQ(sim.entities[0].state, kEntityIdle);
    EXPECT_EQ(sim.entities[0].marked, 0);
    EXPECT_FLOAT_EQ(sim.entities[0].position.x, 12.5f);

    ws_entities_replace_all(sim, {}, map);
    EXPECT_TRUE(sim.entities.empty());
}

TEST(MergeViewport, WalksSnapsOrIgnoresByDistanceAndNeverRemoves) {
    const OxMap map = test::flat_map();
    struct Case {
        const char* name;
        float from_x;  // where the entity stands; the spawn is at 12.5
        bool walks;
        float x_after;
    };
    const Case cases[] = {
        {"2.2 walks", 10.3f, true, 10.3f},
        {"2.21 snaps", 10.29f, false, 12.5f},
        {"0.05 stays", 12.45f, false, 12.45f},
        {"0.06 walks", 12.44f, true, 12.44f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntitySim sim;
        const std::vector<EntitySpawn> start = {spawn(1, "MONSTER", 12, 10), spawn(2, "NPC", 40, 40)};
        ws_entities_replace_all(sim, start, map);
        sim.entities[0].position.x = c.from_x;
        sim.entities[0].move_from = sim.entities[0].move_to = sim.entities[0].position;
        const EntitySpawn again = spawn(1, "MONSTER", 12, 10, 60);
        ws_entities_merge_viewport(sim, std::span(&again, 1), map);
        ASSERT_EQ(sim.entities.size(), 2u);
        const WorldEntity& e = sim.entities[0];
        EXPECT_EQ(e.hp, 60);
        EXPECT_FLOAT_EQ(e.position.x, c.x_after);
        EXPECT_EQ(e.state == kEntityWalking, c.walks);
        if (c.walks) {
            EXPECT_FLOAT_EQ(e.move_to.x, 12.5f);
            EXPECT_NEAR(e.move_duration, std::max(0.28f, (12.5f - c.from_x) / 2.25f), 1e-5f);
        }
    }
}

TEST(MergeViewport, DeathsRevivalsAndNewcomers) {
    const OxMap map = test::flat_map();
    EntitySim sim;
    const EntitySpawn a = spawn(1, "MONSTER", 10, 10);
    ws_entities_replace_all(sim, std::span(&a, 1), map);
    sim.entities[0].marked = 1;

    const std::vector<EntitySpawn> update = {spawn(1, "MONSTER", 10, 10, 0), spawn(5, "NPC", 30, 30),
                                             spawn(5, "NPC", 31, 30)};
    ws_entities_merge_viewport(sim, update, map);
    ASSERT_EQ(sim.entities.size(), 2u);  // the repeated newcomer updates the one just added
    EXPECT_EQ(sim.entities[0].state, kEntityDying);
    EXPECT_TRUE(sim.entities[0].effects.empty());
    EXPECT_EQ(sim.entities[1].state, kEntityWalking);

    // A dying entity listed alive again is replaced in place and keeps its mark.
    const EntitySpawn revived = spawn(1, "MONSTER", 11, 10);
    ws_entities_merge_viewport(sim, std::span(&revived, 1), map);
    EXPECT_EQ(sim.entities[0].state, kEntityIdle);
    EXPECT_EQ(sim.entities[0].marked, 1);
    EXPECT_FLOAT_EQ(sim.entities[0].position.x, 11.5f);
}

TEST(NpcPushOut, MovesTheHeroOutOfNpcBodiesOnly) {
    const OxMap map = test::flat_map();
    EntitySim sim;
    const std::vector<EntitySpawn> list = {spawn(1, "NPC", 10, 10), spawn(2, "MONSTER", 20, 20),
                                           spawn(3, "NPC", 50, 50)};
    ws_entities_replace_all(sim, list, map);
    // Into the NPC from the west: out along the approach, to radius 0.48 + 0.3.
    glm::vec3 q = ws_npc_push_out(sim.entities, {9.5f, 0.0f, 10.5f}, {10.3f, 1.0f, 10.5f}, 0.3f);
    EXPECT_NEAR(q.x, 10.5f - 0.78f, 1e-5f);
    EXPECT_FLOAT_EQ(q.y, 1.0f);
    // Exactly on the centre: out toward the previous position.
    q = ws_npc_push_out(sim.entities, {10.5f, 0.0f, 11.5f}, {10.5f, 0.0f, 10.5f}, 0.3f);
    EXPECT_NEAR(q.z, 10.5f + 0.78f, 1e-5f);
    // Monsters do not push; nor does an NPC more than 3 tiles from the previous position.
    q = ws_npc_push_out(sim.entities, {20.0f, 0.0f, 20.5f}, {20.5f, 0.0f, 20.5f}, 0.3f);
    EXPECT_FLOAT_EQ(q.x, 20.5f);
    q = ws_npc_push_out(sim.entities, {46.0f, 0.0f, 50.5f}, {50.5f, 0.0f, 50.5f}, 0.3f);
    EXPECT_FLOAT_EQ(q.x, 50.5f);
}

TEST(FootprintHeight, RisesTowardTheHighestNeighbourAndSkipsNaN) {
    OxMap map = test::shaped_map([](int x, int) { return x >= 11 ? 1.0f : 0.0f; });
    // At (10.5, 10.5) with scale 1 the east sample (10.84) reads 0.84 of the rise.
    const float h0 = ox_map_height_at(map, 10.5f, 10.5f);
    const float east = ox_map_height_at(map, 10.84f, 10.5f);
    EXPECT_NEAR(footprint_height(map, 10.5f, 10.5f, 1.0f), h0 + std::min(east - h0, 0.24f) * 0.45f + 0.035f, 1e-6f);
    // Only the west sample of (40, 40) reaches the NaN cell.
    test::set_cell_height(map, 39, 40, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(ox_map_height_at(map, 39.66f, 40.0f)));
    EXPECT_FLOAT_EQ(footprint_height(map, 40.0f, 40.0f, 1.0f), 1.0f + 0.035f);
}

TEST(EntitySpawnSamples, TheWireSampleBuildsARecord) {
    const OxMap map = test::flat_map();
    const EntitySpawn s = test::sample_spawn(3);
    const WorldEntity e = ws_entity_from_spawn(s, map);
    EXPECT_EQ(e.id, 4);
    EXPECT_TRUE(e.is_monster);
    EXPECT_EQ(e.map_id, 3);
    EXPECT_EQ(e.event_instance, 1);
    EXPECT_EQ(e.weapon_bone, 33);  // position 39
    EXPECT_EQ(e.offhand_bone, 42);
    EXPECT_EQ(e.armor_set, "spider.oxmesh");
    ASSERT_EQ(e.effects.size(), 1u);
    EXPECT_FLOAT_EQ(e.effects[0].remaining, 10.0f);
}

}  // namespace
}  // namespace zo

namespace zo {
namespace {

TEST(EntityIdIndex, FindsTheFirstOfEachIdAndGrowsByAdds) {
    std::vector<WorldEntity> list(3000);
    for (size_t i = 0; i < list.size(); ++i) list[i].id = static_cast<int32_t>(i % 1000) * 65536 - 7;  // colliding low bits
    list[5].id = INT_MIN;
    list[6].id = 0;
    EntityIdIndex index = entity_id_index_build(list);
    EXPECT_EQ(entity_id_index_find(index, INT_MIN), 5u);
    EXPECT_EQ(entity_id_index_find(index, 0), 6u);
    for (size_t i = 7; i < 1000; ++i) {
        ASSERT_EQ(entity_id_index_find(index, list[i].id), i) << i;  // the first of its three copies
    }
    EXPECT_FALSE(entity_id_index_find(index, 12345));
    EXPECT_FALSE(entity_id_index_find(EntityIdIndex{}, 1));

    EntityIdIndex grown;
    for (uint32_t i = 0; i < 5000; ++i) entity_id_index_add(grown, static_cast<int32_t>(i / 2), i);
    for (int32_t id = 0; id < 2500; ++id) ASSERT_EQ(entity_id_index_find(grown, id), static_cast<uint32_t>(id * 2));
}

}  // namespace
}  // namespace zo
