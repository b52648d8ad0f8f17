#include "world_sim/hero/skill_targets.h"

#include <gtest/gtest.h>

#include "world_sim/hero/cast_common.h"
#include "world_sim/support/cast_fixtures.h"

namespace zo {
namespace {

using test::CastWorld;

// A level ray at `height` along +x through z = 100.5, from x = 90.5 to 110.5.
constexpr glm::vec3 kEye{90.5f, 0.0f, 100.5f};
glm::vec3 eye_at(float height) { return {kEye.x, height, kEye.z}; }
glm::vec3 ground_at(float height) { return {110.5f, height, 100.5f}; }

SkillTargetChoice offensive(CastWorld& w, std::optional<glm::vec3> eye, std::optional<glm::vec3> ground) {
    return ws_pick_offensive_target(w.world, eye, ground, w.world.entities);
}

TEST(SkillTargets, OffensivePrefersHoverThenRayThenNearness) {
    // A hovered attackable player beats a monster standing on the clicked point.
    CastWorld w;
    w.add_monster(5, {104.5f, 0.0f, 104.5f});
    w.add_player(-9, {98.5f, 0.0f, 98.5f}, true).hovered = 1;
    SkillTargetChoice c = offensive(w, std::nullopt, glm::vec3{104.5f, 0.0f, 104.5f});
    EXPECT_TRUE(c.found);
    EXPECT_EQ(c.id, -9);

    // A hovered NPC is passed over: the ray decides.
    CastWorld npc;
    WorldEntity& guard = npc.add_monster(6, {95.5f, 0.0f, 100.5f});
    guard.is_monster = 0;
    npc.add_monster(7, {100.5f, 0.0f, 100.5f});
    npc.world.entities.hover_entity = 6;
    c = offensive(npc, eye_at(1.0f), ground_at(1.0f));
    EXPECT_EQ(c.id, 7);

    // No ground point: nothing, even with a monster hovered that is dying.
    CastWorld dying;
    dying.add_monster(8, {100.5f, 0.0f, 100.5f}).state = kEntityDying;
    dying.world.entities.hover_entity = 8;
    EXPECT_FALSE(offensive(dying, eye_at(1.0f), std::nullopt).found);

    // Without an aim ray: within 1.65 tiles of the click picks, beyond does not.
    for (const auto& [gap, found] : {std::pair{1.6f, true}, std::pair{1.7f, false}}) {
        CastWorld near;
        near.add_monster(9, {100.5f, 0.0f, 100.5f});
        c = offensive(near, std::nullopt, glm::vec3{100.5f + gap, 0.0f, 100.5f});
        EXPECT_EQ(c.found, found) << gap;
    }
    // An eye on the ground point itself gives no ray, so nearness decides too.
    CastWorld degenerate;
    degenerate.add_monster(9, {100.5f, 0.0f, 100.5f});
    EXPECT_TRUE(offensive(degenerate, glm::vec3{101.5f, 0.0f, 100.5f}, glm::vec3{101.5f, 0.0f, 100.5f}).found);
}

TEST(SkillTargets, MonsterBodyHeightFollowsItsScale) {
    const struct {
        float scale;
        float height;
        bool hit;
    } cases[] = {// The body reaches clamp(scale x 1.85, 1.15, 3.2) up, plus its radius of 0.75.
                 {3.0f, 3.9f, true}, {3.0f, 4.0f, false}, {0.2f, 1.85f, true}, {0.2f, 1.95f, false},
                 {3.0f, 2.5f, true}, {0.2f, 2.5f, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << k.scale << " height " << k.height);
        CastWorld w;
        w.add_monster(4, {100.5f, 0.0f, 100.5f}).scale = k.scale;
        // The ray ends far from the monster so that nearness cannot pick it.
        const SkillTargetChoice c = offensive(w, eye_at(k.height), glm::vec3{110.5f, k.height, 100.5f});
        EXPECT_EQ(c.found, k.hit);
    }
}

TEST(SkillTargets, AllyChoiceKeepsPartyOnlySkillsToTheParty) {
    // Teleport Ally on a friendly player outside the party picks nothing; on a member, the member.
    for (bool party : {false, true}) {
        CastWorld w;
        HostileTarget& friendly = w.add_player(-21, {110.5f, 0.0f, 110.5f}, false, party);
        friendly.hovered = 1;
        const SkillTargetChoice c =
            ws_pick_ally_target(w.world, 316, std::nullopt, glm::vec3{110.5f, 0.0f, 110.5f}, w.world.entities);
        EXPECT_EQ(c.found, party);
        if (party) {
            EXPECT_EQ(c.id, -21);
        }
    }

    // The ray through the hero's body picks the hero; the summon at the same depth does not win.
    CastWorld w;
    w.world.hero.summon = ws_summon_new(test::skill(w.world, 901), w.world.hero.position, 0.0f, w.world.map);
    w.world.hero.summon->position = w.world.hero.position;
    SkillTargetChoice c = ws_pick_ally_target(w.world, 0, eye_at(1.0f), ground_at(1.0f), w.world.entities);
    EXPECT_TRUE(c.found);
    EXPECT_EQ(c.id, kTargetHero);

    // Hovering a monster while casting a buff: nothing.
    CastWorld hover;
    hover.add_monster(3, {104.5f, 0.0f, 104.5f});
    hover.world.entities.hover_entity = 3;
    EXPECT_FALSE(ws_pick_ally_target(hover.world, 0, std::nullopt, glm::vec3{104.5f, 0.0f, 104.5f},
                                     hover.world.entities)
                     .found);

    // No ground point: the hero without a camera eye, nothing with one.
    EXPECT_EQ(ws_pick_ally_target(hover.world, 0, std::nullopt, std::nullopt, hover.world.entities).id, kTargetHero);
    EXPECT_FALSE(ws_pick_ally_target(hover.world, 0, kEye, std::nullopt, hover.world.entities).found);
}

TEST(SkillTargets, HealChoiceLooksOnlyAtFriendsOutsideTheParty) {
    CastWorld w;
    w.add_player(-30, {104.5f, 0.0f, 100.5f}, false, true);   // party member: healed by the area part
    w.add_player(-31, {106.5f, 0.0f, 100.5f}, false, false);  // a friend outside the party
    SkillTargetChoice c = ws_pick_heal_target(w.world, std::nullopt, glm::vec3{104.6f, 0.0f, 100.5f}, w.world.entities);
    EXPECT_FALSE(c.found);
    c = ws_pick_heal_target(w.world, std::nullopt, glm::vec3{106.4f, 0.0f, 100.5f}, w.world.entities);
    EXPECT_EQ(c.id, -31);
    // Along the ray the nearest friend's body wins.
    c = ws_pick_heal_target(w.world, eye_at(1.0f), ground_at(1.0f), w.world.entities);
    EXPECT_EQ(c.id, -31);
}

}  // namespace
}  // namespace zo
