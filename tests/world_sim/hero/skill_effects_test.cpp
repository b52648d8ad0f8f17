#include "world_sim/hero/skill_effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "world_sim/support/cast_fixtures.h"

namespace zo {
namespace {

using test::CastWorld;

void report(CastWorld& w, std::string_view action, uint16_t skill_id, int32_t x, int32_t z, int32_t target = 0) {
    ws_spawn_skill_effect(w.world, action, skill_id, x, z, target, w.world.entities, w.world.map);
}

TEST(SkillEffects, ReportedBasicAttackShootsOnlyWithABow) {
    for (const char* weapon : {"SilverBow", "Kris"}) {
        SCOPED_TRACE(weapon);
        CastWorld w;
        ASSERT_TRUE(ws_hero_equip_weapon_by_code(w.hero(), weapon));
        w.hero().ranged_kind = 0;
        w.hero().move_target.moving = 1;
        report(w, "ATTACK1", 0, 104, 100);
        EXPECT_EQ(w.hero().action_state, kHeroActionAttacking);
        EXPECT_FLOAT_EQ(w.hero().action_time, 0.52f);
        EXPECT_EQ(w.hero().move_target.moving, 0u);
        EXPECT_NEAR(w.hero().yaw, std::atan2(4.0f, 0.0f), 1e-5f);
        const bool bow = std::string_view(weapon) == "SilverBow";
        ASSERT_EQ(w.hero().skill_fx.size(), bow ? 1u : 0u);
        if (bow) {
            const ActiveSkillFx& fx = w.hero().skill_fx[0];
            EXPECT_EQ(fx.code_name, "BasicShot");
            EXPECT_EQ(fx.delivery_kind, "BasicBowShot");
            EXPECT_EQ(fx.weapon_code, "SilverBow");
            EXPECT_FLOAT_EQ(fx.duration, 0.48f);
            EXPECT_EQ(fx.target, glm::vec3(104.5f, 0.0f, 100.5f));
        }
    }
}

TEST(SkillEffects, ReportedCastsPoseCooldownAndCount) {
    // A cast at cell (0, 0) with no target neither turns the hero nor finds one.
    CastWorld w;
    w.hero().yaw = 0.4f;
    report(w, "SKILL", 702, 0, 0);
    EXPECT_FLOAT_EQ(w.hero().yaw, 0.4f);
    EXPECT_FALSE(w.hero().combat_target.set);
    EXPECT_EQ(w.hero().action_state, kHeroActionCasting);
    EXPECT_GT(ws_skill_cooldown_left(w.hero().skills, 702), 0.0f);
    EXPECT_EQ(w.hero().skill_fx.back().target, glm::vec3(1.5f, 0.0f, 1.5f));

    // Fire Burst with nothing near records count 0; Chaotic Vornel at least 1.
    for (const auto& [id, count] : {std::pair{uint16_t{602}, 0}, std::pair{uint16_t{605}, 1}}) {
        CastWorld b;
        report(b, "SKILL", id, 110, 110);
        EXPECT_EQ(b.hero().skill_fx.back().count, count) << id;
    }
    // With monsters near the point they become its points, the target's first.
    CastWorld burst;
    burst.add_monster(3, {111.0f, 0.0f, 110.5f});
    burst.add_monster(4, {110.5f, 0.0f, 111.0f});
    report(burst, "SKILL", 602, 110, 110, 4);
    const ActiveSkillFx& fx = burst.hero().skill_fx.back();
    EXPECT_EQ(fx.count, 2);
    EXPECT_EQ(fx.target, glm::vec3(110.5f, 0.0f, 111.0f));
    ASSERT_EQ(fx.extra_points.size(), 1u);
    EXPECT_EQ(burst.hero().combat_target.id, 4);
    EXPECT_FLOAT_EQ(burst.hero().facing_time, 0.55f);

    // A reported summon builds the creature; an unknown skill only plays the attack pose.
    CastWorld summon;
    report(summon, "SKILL", 901, 104, 100);
    ASSERT_TRUE(summon.hero().summon.has_value());
    EXPECT_EQ(summon.hero().summon->name, "Goblin");
    CastWorld unknown;
    report(unknown, "SKILL", 60000, 104, 100);
    EXPECT_EQ(unknown.hero().action_state, kHeroActionAttacking);
    EXPECT_TRUE(unknown.hero().skill_fx.empty());

    // A dead hero ignores reports.
    CastWorld dead;
    dead.hero().action_state = kHeroActionDead;
    report(dead, "SKILL", 702, 104, 100);
    EXPECT_TRUE(dead.hero().skill_fx.empty());
}

TEST(SkillEffects, RavenStrikesAlternateAndDoNotRepeatWithin022Seconds) {
    CastWorld w;
    HeroState& hero = w.hero();
    hero.offhand_item = kItemVivoDozev;  // no active slot holds it
    ws_dark_raven_strike(w.world, {105.5f, 0.0f, 100.5f});
    ws_dark_raven_strike(w.world, {106.5f, 0.0f, 100.5f});
    ASSERT_EQ(hero.skill_fx.size(), 1u);
    EXPECT_EQ(hero.skill_fx[0].origin, hero.position + glm::vec3(0.0f, 1.76f, 0.0f));
    EXPECT_EQ(hero.skill_fx[0].count, 1);
    EXPECT_FLOAT_EQ(hero.skill_fx[0].duration, 0.68f);
    EXPECT_EQ(hero.companions[2].strike_count, 1u);  // slot 3 strikes
    EXPECT_EQ(hero.companions[2].strike_state, 1u);

    hero.skill_fx[0].elapsed = 0.3f;
    ws_dark_raven_strike(w.world, {106.5f, 0.0f, 100.5f});
    ASSERT_EQ(hero.skill_fx.size(), 2u);
    EXPECT_EQ(hero.skill_fx[1].count, 2);
    EXPECT_FLOAT_EQ(hero.skill_fx[1].duration, 0.64f);
    EXPECT_FLOAT_EQ(hero.companions[2].strike_length, 0.6f);
    EXPECT_EQ(hero.skill_fx[1].skill_id, 9998);

    // No raven: nothing.
    CastWorld none;
    ws_dark_raven_strike(none.world, {105.5f, 0.0f, 100.5f});
    EXPECT_TRUE(none.hero().skill_fx.empty());
}

}  // namespace
}  // namespace zo
