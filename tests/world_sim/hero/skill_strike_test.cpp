#include "world_sim/hero/skill_strike.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "world_sim/hero/cast_common.h"
#include "world_sim/hero/skill_effects.h"
#include "world_sim/support/cast_fixtures.h"
#include "world_sim/support/world_fixtures.h"

namespace zo {
namespace {

using test::CastWorld;
using test::skill;

constexpr uint16_t kStrikeFallingSlash = 102;
constexpr uint16_t kStrikeTwistingSlash = 201;
constexpr uint16_t kRagefulBlow = 202;
constexpr uint16_t kEarthshake = 110;
constexpr uint16_t kNova = 319;
constexpr uint16_t kMultiShot = 404;     // cone
constexpr uint16_t kDrainLife = 701;
constexpr uint16_t kChainLightning = 702;
constexpr uint16_t kSleep = 705;

float strike(CastWorld& w, const OxSkillDef& d, float reach, std::optional<glm::vec3> ground,
             HeroEntityCommand picked = {}) {
    const glm::vec3 p = w.hero().position;
    return ws_hero_skill_strike(w.world, d.skillId, d, p, cast_cell(p.x), cast_cell(p.z), reach, 1.0f, picked, {},
                                ground, w.world.entities, w.world.net, w.world.map);
}
float strike(CastWorld& w, uint16_t id, float reach, std::optional<glm::vec3> ground, HeroEntityCommand picked = {}) {
    return strike(w, skill(w.world, id), reach, ground, picked);
}

TEST(SkillStrike, NovaAimsAtTheHeroOrTheNearestMonster) {
    CastWorld w;
    w.hero().yaw = 1.0f;
    EXPECT_FLOAT_EQ(strike(w, kNova, 4.15f, std::nullopt), 0.22f);  // area 3.5
    ASSERT_EQ(w.hero().skill_fx.size(), 1u);
    const ActiveSkillFx& fx = w.hero().skill_fx[0];
    EXPECT_EQ(fx.target, w.hero().position);
    EXPECT_TRUE(fx.extra_points.empty());
    EXPECT_FLOAT_EQ(w.hero().yaw, 1.0f);
    EXPECT_FLOAT_EQ(w.hero().cast_lock_time, 0.78f);

    CastWorld m;
    m.add_monster(3, {100.5f, 0.0f, 97.5f});
    m.add_monster(4, {103.5f, 0.0f, 100.5f});
    strike(m, kNova, 4.15f, std::nullopt);
    EXPECT_NEAR(m.hero().yaw, std::atan2(0.0f, -3.0f), 1e-5f);  // the first of two at equal distance
    EXPECT_FALSE(m.hero().facing_target.set);
}

TEST(SkillStrike, GroundAimIsPulledInAndSnapsToNearbyMonsters) {
    // A click 10 tiles out with reach 6 lands 6 tiles out on the same line, at terrain height.
    CastWorld w;
    w.world.map = test::shaped_map([](int, int) { return 2.0f; });
    OxSkillDef d = skill(w.world, kDrainLife);
    strike(w, d, 6.0f, glm::vec3{106.5f, 0.0f, 108.5f});
    const glm::vec3 aim = w.hero().skill_fx.back().target;
    EXPECT_NEAR(aim.x, 100.5f + 3.6f, 1e-4f);
    EXPECT_NEAR(aim.z, 100.5f + 4.8f, 1e-4f);
    EXPECT_NEAR(aim.y, 2.0f, 1e-4f);

    // A non-cone click snaps to a monster within 3.35 of it.
    for (const auto& [gap, snaps] : {std::pair{3.3f, true}, std::pair{3.4f, false}}) {
        CastWorld s;
        s.add_monster(7, {104.5f, 0.0f, 100.5f});
        strike(s, kDrainLife, 8.85f, glm::vec3{104.5f, 0.0f, 100.5f + gap});
        EXPECT_EQ(s.hero().facing_target.set != 0, snaps) << gap;
        EXPECT_EQ(s.world.entities.entities[0].hp < 100, snaps) << gap;
    }

    // A cone picks the monster 1.1 tiles behind the hero but keeps the click as its aim.
    CastWorld cone;
    cone.add_monster(8, {100.5f, 0.0f, 99.4f});
    strike(cone, kMultiShot, 8.85f, glm::vec3{100.5f, 0.0f, 105.5f});
    EXPECT_EQ(cone.hero().facing_target.id, 8);
    EXPECT_EQ(cone.hero().skill_fx.back().target, glm::vec3(100.5f, 0.0f, 105.5f));
}

TEST(SkillStrike, ChainAndAreaHits) {
    // Without a target the chain hits nothing.
    CastWorld bare;
    strike(bare, kChainLightning, 6.85f, glm::vec3{104.5f, 0.0f, 100.5f});
    EXPECT_TRUE(bare.hero().skill_fx.back().extra_points.empty());

    // Three monsters 4 tiles apart: shares 1, 0.7 and 0.5 of D = 2 x 82 + 4 + 220 = 388, plus 37 i.
    CastWorld w;
    for (int i = 0; i < 3; ++i) w.add_monster(10 + i, {104.5f + 4.0f * i, 0.0f, 100.5f}).hp = 10000;
    strike(w, kChainLightning, 6.85f, glm::vec3{104.5f, 0.0f, 100.5f});
    const auto& e = w.world.entities.entities;
    EXPECT_EQ(10000 - e[0].hp, 388);
    EXPECT_EQ(10000 - e[1].hp, 271 + 37);
    EXPECT_EQ(10000 - e[2].hp, 194 + 74);
    EXPECT_EQ(w.hero().skill_fx.back().extra_points.size(), 2u);
    EXPECT_EQ(w.hero().experience, 3u * 450u);

    // Twenty monsters in a nova: 16 extra points; the seventh hit adds (37 x 6) mod 85 = 52.
    CastWorld area;
    for (int i = 0; i < 20; ++i) {
        const float a = static_cast<float>(i) * 0.314159f;
        area.add_monster(100 + i, {100.5f + std::sin(a) * (1.0f + 0.05f * i), 0.0f,
                                   100.5f + std::cos(a) * (1.0f + 0.05f * i)})
            .hp = 10000;
    }
    strike(area, kNova, 4.15f, std::nullopt);
    EXPECT_EQ(area.hero().skill_fx.back().extra_points.size(), 16u);
    const int32_t d = 2 * 51 + 4 + 220;  // Nova's base damage is 51
    EXPECT_EQ(10000 - area.world.entities.entities[6].hp, static_cast<int32_t>(0.85 * d) + 52);
}

TEST(SkillStrike, DamageFigure) {
    CastWorld w;
    OxSkillDef d = skill(w.world, kStrikeFallingSlash);
    d.baseDamage = 0;
    EXPECT_EQ(ws_skill_damage_figure(w.hero(), d), 224);
    w.hero().level = 30;
    w.hero().skills.active_buffs = {{10.0f, 10.0f, 1}, {10.0f, 10.0f, 3}, {10.0f, 10.0f, 5}, {10.0f, 10.0f, 81}};
    // B = (60 + 20) / 7 + 3 + 30 / 3 + 45 = 69; M = 1.48; (2 x 69 + 120 + 220) x 1.48 = 707.44
    EXPECT_EQ(ws_skill_damage_figure(w.hero(), d), 707);
    d.baseDamage = std::numeric_limits<uint32_t>::max();
    EXPECT_EQ(ws_skill_damage_figure(w.hero(), d), std::numeric_limits<int32_t>::max());
    w.hero().level = std::numeric_limits<int32_t>::min();  // counts as level 1
    d.baseDamage = 0;
    w.hero().skills.active_buffs.clear();
    EXPECT_EQ(ws_skill_damage_figure(w.hero(), d), 224);
}

TEST(SkillStrike, KnightCombo) {
    const auto chain = [](std::initializer_list<uint16_t> ids, uint32_t map_id) {
        auto w = std::make_unique<CastWorld>();
        ws_hero_set_class(w->hero(), "DarkKnight");
        w->hero().map_id = map_id;
        w->add_monster(5, {101.5f, 0.0f, 100.5f}).hp = 100000;
        for (uint16_t id : ids) strike(*w, id, 4.85f, glm::vec3{101.5f, 0.0f, 100.5f}, {1, 5});
        return w;
    };
    auto w = chain({kStrikeFallingSlash, kStrikeTwistingSlash, kRagefulBlow}, 0);
    const ActiveSkillFx& burst = w->hero().skill_fx.back();
    EXPECT_EQ(burst.code_name, "BladeKnightCombo");
    EXPECT_EQ(burst.skill_id, 9999);
    bool found = false;
    for (const CombatText& t : w->world.entities.combat_texts) {
        if (t.kind == 10) {
            found = true;
            EXPECT_EQ(*t.text, "COMBO! " + std::to_string(t.amount));
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(w->hero().combo_stage, 0);

    // Repeating the second skill clears the combo instead.
    auto repeat = chain({kStrikeFallingSlash, kStrikeTwistingSlash, kStrikeTwistingSlash}, 0);
    EXPECT_NE(repeat->hero().skill_fx.back().code_name, "BladeKnightCombo");
    EXPECT_EQ(repeat->hero().combo_stage, 0);

    // On map 18 nothing builds up.
    auto arena = chain({kStrikeFallingSlash}, 18);
    EXPECT_EQ(arena->hero().combo_stage, 0);
}

TEST(SkillStrike, CursesDrainAndKnockBack) {
    // Sleep lays its effect on the monster and deals nothing.
    CastWorld curse;
    curse.add_monster(5, {102.5f, 0.0f, 100.5f});
    strike(curse, kSleep, 6.85f, glm::vec3{102.5f, 0.0f, 100.5f});
    const WorldEntity& slept = curse.world.entities.entities[0];
    EXPECT_EQ(slept.hp, 100);
    ASSERT_EQ(slept.effects.size(), 1u);
    EXPECT_EQ(slept.effects[0].code, 72);
    EXPECT_FLOAT_EQ(slept.effects[0].remaining, 5.0f);

    // Drain life heals the hero by 22 % of the first hit.
    CastWorld drain;
    drain.add_monster(5, {102.5f, 0.0f, 100.5f}).hp = 10000;
    drain.hero().hp = 10.0f;
    strike(drain, kDrainLife, 8.85f, glm::vec3{102.5f, 0.0f, 100.5f});
    const int32_t dealt = 2 * 45 + 4 + 220;
    EXPECT_FLOAT_EQ(drain.hero().hp, 10.0f + std::round(0.22f * dealt));

    // Earthshake throws a monster 2 tiles back, unless that cell is blocked.
    for (bool blocked : {false, true}) {
        CastWorld k;
        k.add_monster(5, {102.5f, 0.0f, 100.5f}).hp = 10000;
        if (blocked) test::set_cell_attribute(k.world.map, 104, 100, 0x04);
        strike(k, kEarthshake, 4.85f, std::nullopt);
        EXPECT_EQ(k.world.entities.entities[0].position.x, blocked ? 102.5f : 104.5f);
    }
}

TEST(SkillStrike, OnlineSendsStateThenAttackWithTheFigure) {
    CastWorld w;
    auto sent = test::go_online(w.world);
    w.add_monster(5, {102.5f, 0.0f, 100.5f});
    strike(w, kDrainLife, 8.85f, glm::vec3{102.5f, 0.0f, 100.5f});
    EXPECT_EQ(w.world.entities.entities[0].hp, 100);  // the server deals the damage
    const auto packets = test::drain(sent);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].action, "PLAYER_STATE");
    EXPECT_EQ(packets[1].action, "PLAYER_ATTACK");
    EXPECT_EQ(packets[1].target_id, 5);
    EXPECT_EQ(packets[1].target_tile_x, 102);
    EXPECT_EQ(packets[1].attack_extra, 2 * 45 + 4 + 220);
    EXPECT_EQ(packets[1].direction, 2);
    EXPECT_EQ(w.hero().combat_target.id, 5);
}

TEST(SkillStrike, BadDefinitionsClampOrCastNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float radius : {nan, -5.0f}) {
        CastWorld w;
        w.add_monster(5, {101.5f, 0.0f, 100.5f});
        OxSkillDef d = skill(w.world, kNova);
        d.aoeRadius = radius;
        d.hitCount = 0;
        strike(w, d, nan, glm::vec3{101.5f, 0.0f, 100.5f});
        EXPECT_EQ(w.hero().skill_fx.back().count, 1);
        EXPECT_TRUE(std::isfinite(w.hero().yaw));
    }

    // The hero's own id as a target reference is never negated into a player id: nothing is hit
    // and the attack report names no target.
    CastWorld self;
    auto sent = test::go_online(self.world);
    self.add_player(std::numeric_limits<int32_t>::max(), {101.5f, 0.0f, 100.5f}, false);
    self.hero().cast_at_player = 1;
    strike(self, kDrainLife, 8.85f, glm::vec3{101.5f, 0.0f, 100.5f}, {1, kTargetHero});
    const auto packets = test::drain(sent);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1].target_id, 0);

    // A summoned creature told to fight for the hero's own id finds nothing to fight.
    SummonedCreature c = ws_summon_new(skill(self.world, 901), self.hero().position, 0.0f, self.world.map);
    EXPECT_TRUE(ws_summon_tick(c, 0.05f, self.hero().position, 0.0f, true, kTargetHero, false, true, self.world.map,
                               self.world.entities, self.hero().hostile_targets));
    EXPECT_FALSE(c.remembered_target.has_value());
}

}  // namespace
}  // namespace zo
