#include "world_sim/hero/skill_casting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "world_sim/hero/cast_common.h"
#include "world_sim/hero/skill_effects.h"
#include "world_sim/hero/support_cast.h"
#include "world_sim/support/cast_fixtures.h"
#include "world_sim/support/world_fixtures.h"

namespace zo {
namespace {

using test::CastWorld;
using test::skill;

constexpr uint16_t kFallingSlash = 102;  // WeaponAttack, range 2
constexpr uint16_t kMobilityBlink = 305;      // MobilityBlink, range 4
constexpr uint16_t kTeleportAlly = 316;  // PartyUtility
constexpr uint16_t kHeal = 401;          // PartyHeal, TargetHeal
constexpr uint16_t kLightning = 304;     // ActiveSpell BeamLine, range 7
constexpr uint16_t kShieldRecovery = 1004;  // TargetOrSelfBuff, buff 7
constexpr uint16_t kCriticalDamage = 1008;  // SelfBuff, buff 5
constexpr uint16_t kWeaponGuard = 101;       // WeaponGuard

TEST(SkillCasting, ReachAndTileLimits) {
    CastWorld w;
    HeroState& hero = w.hero();
    const OxSkillDef base = skill(w.world, kFallingSlash);
    const struct {
        const char* name;
        uint8_t range;
        float aoe;
        bool horse;
        bool loose;
        float reach;
        int32_t tiles;
    } cases[] = {
        {"range 6 with the horse", 6, 0.0f, true, false, 8.85f, 8},
        {"range 2: no bonus below 3", 2, 0.0f, true, false, 2.85f, 2},
        {"range 11 with the horse stops at 12", 11, 0.0f, true, false, 12.85f, 12},
        {"range 255", 255, 0.0f, false, false, 12.85f, 12},
        {"range 6 loosened", 6, 0.0f, false, true, 6.65f, 6},
        {"area 4.8", 0, 4.8f, false, false, 5.45f, 4},
        {"area 1.2", 0, 1.2f, false, false, 1.85f, 1},
        {"area 9", 0, 9.0f, false, false, 9.65f, 6},
        {"area 1.0 loosened", 0, 1.0f, false, true, 1.5f, 1},
        {"neither", 0, 0.0f, false, false, 1.85f, 1},
        {"neither loosened", 0, 0.0f, false, true, 1.65f, 1},
        {"negative area", 0, -3.0f, false, false, 1.85f, 1},
        {"NaN area", 0, std::numeric_limits<float>::quiet_NaN(), false, false, 1.85f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OxSkillDef d = base;
        d.range = c.range;
        d.aoeRadius = c.aoe;
        hero.pet_item_2 = c.horse ? kItemDiruVodev : 0;
        const SkillReach r = ws_skill_reach(hero, d, c.loose);
        EXPECT_NEAR(r.reach, c.reach, 1e-5f);
        EXPECT_EQ(r.tiles, c.tiles);
    }
}

TEST(SkillCasting, RefusalTextsAreVerbatim) {
    // A requirement the hero does not meet.
    CastWorld w;
    w.hero().skills.loadout_active = false;
    uint16_t needs = 0;
    for (uint16_t id : w.hero().skills.known_skills) {
        if (ws_skill_requirement_error(w.world, id)) {
            needs = id;
            break;
        }
    }
    ASSERT_NE(needs, 0);
    EXPECT_EQ(w.use(needs), 0.0f);
    EXPECT_EQ(*w.hero().pending_text, "Cannot use " + skill(w.world, needs).displayName + " \u2014 " +
                                          *ws_skill_requirement_error(w.world, needs) + ".");

    // Preparation phase: offensive and travel skills are refused with the hint, buffs are not.
    CastWorld prep;
    prep.hero().commands_locked = 1;
    EXPECT_EQ(prep.use(kFallingSlash), 0.0f);
    EXPECT_EQ(*prep.hero().pending_text,
              "Preparation phase \u2014 arrange skills [1-0] & cast buffs until battle begins!");
    prep.hero().pending_text.reset();
    EXPECT_GT(prep.use(kCriticalDamage), 0.0f);
    EXPECT_FALSE(prep.hero().pending_text.has_value());

    // On a safe cell: a travel skill says so, an offensive one is refused in silence.
    CastWorld safe;
    test::set_cell_attribute(safe.world.map, 100, 100, kOxMapSafeZoneBit);
    EXPECT_EQ(safe.use(kMobilityBlink), 0.0f);
    EXPECT_EQ(*safe.hero().pending_text, "Cannot use Teleport inside a Safe Zone.");
    safe.hero().pending_text.reset();
    EXPECT_EQ(safe.use(kFallingSlash), 0.0f);
    EXPECT_FALSE(safe.hero().pending_text.has_value());

    // A teleport aimed at a safe cell.
    CastWorld into;
    test::set_cell_attribute(into.world.map, 102, 100, kOxMapSafeZoneBit);
    EXPECT_EQ(into.use(kMobilityBlink, glm::vec3{102.5f, 0.0f, 100.5f}), 0.0f);
    EXPECT_EQ(*into.hero().pending_text, "Cannot teleport into a Safe Zone.");
    EXPECT_EQ(into.hero().position, glm::vec3(100.5f, 0.0f, 100.5f));
}

TEST(SkillCasting, PressCastsInReachAndWalksOtherwise) {
    // In reach over open ground: cast at once.
    CastWorld w;
    w.add_monster(5, {102.5f, 0.0f, 100.5f});
    EXPECT_GT(w.cast(kFallingSlash, false, glm::vec3{102.5f, 0.0f, 100.5f}), 0.0f);
    EXPECT_EQ(w.hero().action_state, kHeroActionCasting);
    EXPECT_GT(ws_skill_cooldown_left(w.hero().skills, kFallingSlash), 0.0f);
    EXPECT_EQ(w.hero().skill_target.id, 5);
    EXPECT_FALSE(w.hero().pending_attack.set);
    // A second press inside the action lock does nothing.
    const float mp = w.hero().mp;
    EXPECT_EQ(w.cast(kFallingSlash, false, glm::vec3{102.5f, 0.0f, 100.5f}), 0.0f);
    EXPECT_EQ(w.hero().mp, mp);

    // Within reach but behind a blocked cell line: the hero walks instead.
    CastWorld blocked;
    blocked.add_monster(5, {102.5f, 0.0f, 100.5f});
    test::set_cell_attribute(blocked.world.map, 101, 100, 0x04);
    EXPECT_EQ(blocked.cast(kFallingSlash, false, glm::vec3{102.5f, 0.0f, 100.5f}), 0.0f);
    EXPECT_TRUE(blocked.hero().pending_cast.set);
    EXPECT_EQ(blocked.hero().pending_cast.target_id, 5);
    EXPECT_EQ(ws_skill_cooldown_left(blocked.hero().skills, kFallingSlash), 0.0f);

    // Held on a monster that dies: the lock drops and the walk toward it stops.
    CastWorld held;
    WorldEntity& far = held.add_monster(6, {110.5f, 0.0f, 100.5f});
    held.cast(kFallingSlash, false, glm::vec3{110.5f, 0.0f, 100.5f});
    ASSERT_TRUE(held.hero().pending_cast.set);
    held.hero().move_target.moving = 1;
    far.state = kEntityDying;
    EXPECT_EQ(held.cast(kFallingSlash, true, std::nullopt), 0.0f);
    EXPECT_FALSE(held.hero().skill_target.set);
    EXPECT_FALSE(held.hero().pending_cast.set);
    EXPECT_EQ(held.hero().move_target.moving, 0u);
}

TEST(SkillCasting, CommitPaysAndLocks) {
    CastWorld w;
    HeroState& hero = w.hero();
    const OxSkillDef& d = skill(w.world, kCriticalDamage);
    EXPECT_FLOAT_EQ(w.use(kCriticalDamage), 0.08f);
    EXPECT_FLOAT_EQ(hero.mp, 5000.0f - static_cast<float>(d.manaCost));
    EXPECT_FLOAT_EQ(hero.action_time, 0.56f);
    EXPECT_NEAR(hero.lean_velocity.x, 4.8f, 1e-6f);
    EXPECT_GT(ws_buff_remaining(hero.skills, d.buffEffectId), 59.0f);
    // A running cooldown refuses.
    hero.action_time = 0.0f;
    EXPECT_EQ(w.use(kCriticalDamage), 0.0f);

    // Extreme agility: the lock approaches 0.56 / 3.5 and never falls under the floor.
    CastWorld quick;
    quick.hero().agility = std::numeric_limits<int32_t>::max();
    quick.use(kCriticalDamage);
    EXPECT_NEAR(quick.hero().action_time, 0.16f, 1e-4f);

    // Not enough ability gauge, or mana without potions: refused, nothing paid.
    CastWorld poor;
    poor.hero().mp = 0.0f;
    poor.hero().potion_counts[kPotionMana] = 0;
    EXPECT_EQ(poor.use(kCriticalDamage), 0.0f);
    EXPECT_EQ(poor.hero().action_state, kHeroActionIdle);
}

TEST(SkillCasting, BuffsAndGuard) {
    // A targeted-or-self buff with no ally and no ground point buffs the hero.
    CastWorld w;
    w.use(kShieldRecovery);
    EXPECT_GT(ws_buff_remaining(w.hero().skills, 7), 59.0f);
    ASSERT_FALSE(w.hero().skill_fx.empty());
    EXPECT_EQ(w.hero().skill_fx.back().count, 1);

    // A self buff with no duration lasts 60 s; a buff the catalog calls a debuff is not applied.
    CastWorld timed;
    OxSkillDef d = skill(timed.world, kCriticalDamage);
    d.buffDurationSec = 0;
    const glm::vec3 p = timed.hero().position;
    ws_hero_support_cast(timed.world, kCriticalDamage, d, p, 100, 100, 1.0f, std::nullopt, std::nullopt, std::nullopt,
                         timed.world.entities, timed.world.net, timed.world.map);
    EXPECT_FLOAT_EQ(ws_buff_remaining(timed.hero().skills, 5), 60.0f);
    d.buffEffectId = 72;  // Sleep
    ws_hero_support_cast(timed.world, kCriticalDamage, d, p, 100, 100, 1.0f, std::nullopt, std::nullopt, std::nullopt,
                         timed.world.entities, timed.world.net, timed.world.map);
    EXPECT_EQ(ws_buff_remaining(timed.hero().skills, 72), 0.0f);

    CastWorld guard;
    guard.use(kWeaponGuard);
    EXPECT_FLOAT_EQ(guard.hero().guard_time, 3.8f);
}

TEST(SkillCasting, HealsTheHeroAndPartyCreatures) {
    for (const auto& [hp, expected] : {std::pair{100.0f, 195.0f}, std::pair{240.0f, 250.0f}}) {
        CastWorld w;
        w.hero().hp = hp;
        w.use(kHeal);
        EXPECT_FLOAT_EQ(w.hero().hp, expected);
    }
    for (const auto& [max_hp, gain] : {std::pair{100, 45}, std::pair{1000, 380}}) {
        CastWorld w;
        WorldEntity& pet = w.add_monster(40, {101.5f, 0.0f, 100.5f});
        pet.is_monster = 0;
        pet.max_hp = max_hp;
        pet.hp = 1;
        const glm::vec3 p = w.hero().position;
        ws_hero_support_cast(w.world, kHeal, skill(w.world, kHeal), p, 100, 100, 1.0f,
                             SkillTargetChoice{true, 40, pet.position}, std::nullopt, std::nullopt,
                             w.world.entities, w.world.net, w.world.map);
        EXPECT_EQ(w.world.entities.entities[0].hp, 1 + gain);
    }
    EXPECT_EQ(ws_creature_heal_amount(std::numeric_limits<int32_t>::max()), 816043785);  // trunc(0.38 x 2147483647)

    // The area part: nothing without a party in view; marked creatures nearby otherwise.
    for (bool marked : {false, true}) {
        CastWorld w;
        WorldEntity& ally = w.add_monster(41, {101.5f, 0.0f, 100.5f});
        ally.is_monster = 0;
        ally.marked = marked ? 1 : 0;
        ally.hp = 10;
        w.hero().hp = 100.0f;
        w.use(kHeal);
        EXPECT_FLOAT_EQ(w.hero().hp, 195.0f);
        EXPECT_EQ(w.world.entities.entities[0].hp, marked ? 55 : 10);
        EXPECT_EQ(w.hero().skill_fx.back().extra_points.size(), marked ? 1u : 0u);
    }
}

TEST(SkillCasting, BlinkLandsOnTheFarthestFreeCell) {
    CastWorld w;
    OxSkillDef d = skill(w.world, kMobilityBlink);
    d.range = 6;
    // The last cells of the way are a safe zone: the blink stops short of them.
    for (int z = 106; z <= 110; ++z) test::set_cell_attribute(w.world.map, 100, z, kOxMapSafeZoneBit);
    const glm::vec3 p{100.5f, 0.0f, 100.2f};
    w.hero().position = p;
    ws_hero_support_cast(w.world, kMobilityBlink, d, p, 100, 100, 1.0f, std::nullopt, std::nullopt,
                         glm::vec3{100.5f, 0.0f, 110.2f}, w.world.entities, w.world.net, w.world.map);
    EXPECT_EQ(w.hero().position, glm::vec3(100.5f, 0.0f, 105.5f));
    EXPECT_FALSE(cast_on_safe_cell(w.world.map, w.hero().position));

    CastWorld open;
    open.hero().position = p;
    ws_hero_support_cast(open.world, kMobilityBlink, d, p, 100, 100, 1.0f, std::nullopt, std::nullopt,
                         glm::vec3{100.5f, 0.0f, 110.2f}, open.world.entities, open.world.net, open.world.map);
    EXPECT_LE(planar_distance(open.hero().position, p), 6.5f);
    EXPECT_GE(planar_distance(open.hero().position, p), 6.0f);
    EXPECT_NEAR(open.hero().yaw, 0.0f, 1e-6f);

    // A ground point 0.2 tiles away does nothing.
    CastWorld near;
    near.hero().position = p;
    ws_hero_support_cast(near.world, kMobilityBlink, d, p, 100, 100, 1.0f, std::nullopt, std::nullopt,
                         glm::vec3{100.5f, 0.0f, 100.4f}, near.world.entities, near.world.net, near.world.map);
    EXPECT_EQ(near.hero().position, p);
}

TEST(SkillCasting, PartyTeleportBringsAnOfflineCreatureBeside) {
    CastWorld w;
    WorldEntity& member = w.add_monster(50, {105.5f, 0.0f, 100.5f});
    member.is_monster = 0;
    w.hero().party_ids = {50};
    w.use(kTeleportAlly);
    EXPECT_EQ(w.world.entities.entities[0].position, glm::vec3(101.5f, 0.0f, 100.5f));
    EXPECT_EQ(w.hero().skill_fx.back().count, 3);

    // All eight neighbour cells blocked: nobody moves, the cast still goes out.
    CastWorld boxed;
    WorldEntity& m = boxed.add_monster(50, {105.5f, 0.0f, 100.5f});
    m.is_monster = 0;
    boxed.hero().party_ids = {50};
    for (int x = 99; x <= 101; ++x)
        for (int z = 99; z <= 101; ++z)
            if (!(x == 100 && z == 100)) test::set_cell_attribute(boxed.world.map, x, z, 0x08);
    auto sent = test::go_online(boxed.world);
    boxed.use(kTeleportAlly);
    EXPECT_EQ(boxed.world.entities.entities[0].position, glm::vec3(105.5f, 0.0f, 100.5f));
    const auto packets = test::drain(sent);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1].action, "PLAYER_ATTACK");
    EXPECT_EQ(packets[1].target_id, 50);
}

TEST(SkillCasting, ReportsOnlineInOrderAndNothingOffline) {
    // Online: the state report, then the attack report with the hero's cell and the skill.
    CastWorld on;
    auto sent = test::go_online(on.world);
    on.hero().yaw = std::atan2(1.0f, 0.0f);  // facing +x: direction 2
    on.use(kCriticalDamage);
    auto packets = test::drain(sent);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].action, "PLAYER_STATE");
    EXPECT_EQ(packets[0].tile_x, 100);
    EXPECT_EQ(packets[0].direction, 2);
    EXPECT_EQ(packets[1].action, "PLAYER_ATTACK");
    EXPECT_EQ(packets[1].target_id, 0);  // the hero itself goes out as 0
    EXPECT_EQ(packets[1].skill_id, kCriticalDamage);
    EXPECT_EQ(packets[1].skill_name, "CriticalDamage");
    EXPECT_EQ(packets[1].target_tile_x, 100);
    EXPECT_EQ(on.hero().report_clock, 0.0f);

    // While the helper walks the hero, only the attack report.
    CastWorld helper;
    auto helper_sent = test::go_online(helper.world);
    helper.hero().helper_moving = 1;
    helper.use(kCriticalDamage);
    packets = test::drain(helper_sent);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].action, "PLAYER_ATTACK");

    // Offline: the same local effect, nothing queued even on a client that could queue.
    CastWorld off;
    test::OnlineClient client = test::make_online_client(false);
    off.world.net = std::move(client.net);
    off.world.net.cached_online = 0;
    EXPECT_GT(off.use(kCriticalDamage), 0.0f);
    EXPECT_GT(ws_buff_remaining(off.hero().skills, 5), 59.0f);
    off.add_monster(5, {102.5f, 0.0f, 100.5f});
    EXPECT_GT(off.use(kLightning, glm::vec3{102.5f, 0.0f, 100.5f}), 0.0f);
    EXPECT_TRUE(test::drain(client.sent).empty());
}

}  // namespace
}  // namespace zo
