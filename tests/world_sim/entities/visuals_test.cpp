#include "world_sim/entities/visuals.h"

#include <string>

#include <gtest/gtest.h>

namespace zo {
namespace {

WorldEntity creature_in_state(const char* code_name, EntityState state, bool is_monster = true) {
    WorldEntity e;
    e.code_name = code_name;
    e.is_monster = is_monster ? 1 : 0;
    e.state = state;
    return e;
}

TEST(EntityVisuals, DeathRowsByExactName) {
    const EntityVisualParams lich = ws_entity_visual_params("Lich");
    EXPECT_FLOAT_EQ(lich.die_end, 1.29f);
    EXPECT_FLOAT_EQ(lich.die_speed, 0.95f);
    const AnimClipChoice die = ws_entity_anim_clip(creature_in_state("Lich", kEntityDying), false);
    EXPECT_EQ(die.clip, "Die");
    EXPECT_FLOAT_EQ(die.speed, 0.95f);
    EXPECT_EQ(die.looping, 0);
    EXPECT_FLOAT_EQ(ws_entity_visual_params("lich").die_end, 1.2f);  // case matters: the default row
    EXPECT_FLOAT_EQ(ws_entity_visual_params("PhoenixLord").sink_depth, 1.15f);
    EXPECT_FLOAT_EQ(ws_entity_anim_speed("Spider"), 1.25f);
    EXPECT_FLOAT_EQ(ws_entity_anim_speed("spider"), 1.0f);
}

TEST(EntityVisuals, CreatureClipsByState) {
    struct Case {
        const char* name;
        EntityState state;
        uint8_t variant;
        bool monster;
        const char* clip;
        float speed;
        bool loops;
    };
    const Case cases[] = {
        {"Spider", kEntityAttacking, 0, true, "Attack1", 1.25f * 1.05f, false},
        {"Spider", kEntityAttacking, 1, true, "Attack2", 1.25f * 1.02f, false},
        {"Spider", kEntityHit, 0, true, "Hit", 1.25f, false},
        {"Spider", kEntityIdle, 0, true, "Action", 1.25f, true},
        {"Guard", kEntityWalking, 0, false, "Walk", 1.0f, true},
        {"Guard", kEntityIdle, 0, false, "Action", 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        WorldEntity e = creature_in_state(c.name, c.state, c.monster);
        e.attack_variant = c.variant;
        const AnimClipChoice choice = ws_entity_anim_clip(e, false);
        EXPECT_EQ(choice.clip, c.clip);
        EXPECT_FLOAT_EQ(choice.speed, c.speed);
        EXPECT_EQ(choice.looping != 0, c.loops);
    }
    // An idle NPC with id 0 plays "Action" in the first 2.6 s of every 11.5 s.
    WorldEntity npc = creature_in_state("Guard", kEntityIdle, false);
    npc.anim_time = 2.7f;
    EXPECT_EQ(ws_entity_anim_clip(npc, false).clip, "Idle");
    npc.anim_time = 11.6f;
    EXPECT_EQ(ws_entity_anim_clip(npc, false).clip, "Action");
}

TEST(EntityVisuals, HumanoidClipsByTypeAndStance) {
    struct Case {
        int32_t type;
        EntityState state;
        bool monster;
        const char* clip;
    };
    const Case cases[] = {
        {67, kEntityWalking, false, "sitMale1"},      {9, kEntityIdle, false, "idleFlyWings"},
        {10, kEntityWalking, false, "flyWings"},      {32, kEntityAttacking, false, "attackCrossbow"},
        {26, kEntityWalking, false, "walkSpear"},     {11, kEntityIdle, false, "idleMale"},
        {5, kEntityAttacking, false, "attackOneHandRight1"}, {5, kEntityHit, false, "hitShock"},
        {5, kEntityDying, false, "die1"},             {32, kEntityWalking, true, "walkOneHandWeapon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        WorldEntity e = creature_in_state("Any", c.state, c.monster);
        e.type_id = c.type;
        EXPECT_EQ(ws_entity_anim_clip(e, true).clip, c.clip);
    }
}

TEST(EntityVisuals, WalkSpeedFollowsTheMoveWithinMapCaps) {
    struct Case {
        int32_t map_id;
        float distance;
        float duration;
        float speed;
    };
    const Case cases[] = {
        {5, 1.0f, 0.45f, 0.5f / 0.45f}, {91, 1.0f, 0.45f, 0.5f / 0.45f}, {5, 2.0f, 0.2f, 1.18f},
        {195, 2.0f, 0.2f, 2.35f},       {5, 0.0f, 0.0f, 0.76f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map_id);
        WorldEntity e = creature_in_state("Any", kEntityWalking);
        e.map_id = c.map_id;
        e.move_to.x = c.distance;
        e.move_duration = c.duration;
        EXPECT_NEAR(entity_walk_speed(e), c.speed, 1e-5f);
    }
}

TEST(EntityVisuals, HealthFractionAndRayDistance) {
    WorldEntity e = creature_in_state("Any", kEntityIdle);
    e.max_hp = 0;
    e.hp = 5;
    EXPECT_FLOAT_EQ(ws_entity_hp_fraction(e), 5.0f);
    e.hp = -3;
    EXPECT_FLOAT_EQ(ws_entity_hp_fraction(e), 0.0f);
    e.max_hp = 200;
    e.hp = 50;
    EXPECT_FLOAT_EQ(ws_entity_hp_fraction(e), 0.25f);

    // A horizontal ray passing 0.5 tiles from the base, at a height inside the segment.
    const RaySegmentDistance d =
        ws_ray_upright_segment_distance({0.0f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(d.distance_sq, 0.25f);
    EXPECT_FLOAT_EQ(d.t, 5.0f);
    // Passing over the top: the height above the segment counts too.
    const RaySegmentDistance over =
        ws_ray_upright_segment_distance({0.0f, 3.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(over.distance_sq, 1.0f);
}

}  // namespace
}  // namespace zo
