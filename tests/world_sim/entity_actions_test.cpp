#include "world_sim/entity_actions.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "net_protocol/wire/wire_samples.h"
#include "world_sim/support/packet_feed.h"
#include "world_sim/support/world_fixtures.h"

namespace zo {
namespace {

using test::FedWorld;

constexpr int32_t kOwnId = 9;

EntityAction subject_action(int32_t subject, std::string kind) {
    EntityAction a;
    a.subject = subject;
    a.kind = std::move(kind);
    return a;
}

ServerPacket actions(std::vector<EntityAction> list) {
    ServerPacket p = test::packet("ENTITY_ACTIONS");
    p.entity_actions = std::move(list);
    return p;
}

// A character in the world on map 0 with a known id, its hero at (100.5, 100.5).
void enter(FedWorld& f) {
    f.world.local_player.level = 10;
    f.world.local_player.player_id = kOwnId;
    f.world.hero.position = {100.5f, 0.0f, 100.5f};
    f.world.hero.hp = 500.0f;
    f.world.hero.max_hp = 1000.0f;
}

using test::count_events;

const ActiveSkillFx* find_fx(const WorldState& w, std::string_view name) {
    for (const ActiveSkillFx& fx : w.hero.skill_fx)
        if (fx.code_name == name) return &fx;
    return nullptr;
}

TEST(EntityActions, OwnHitsSetLifeAndRecoilKeepsTheNewestThree) {
    FedWorld f;
    enter(f);
    f.world.hero.skills.active_buffs = {ActiveBuff{.remaining = 2.0f, .buff_id = 7}};
    std::vector<EntityAction> hits;
    for (int32_t i = 0; i < 4; ++i) {
        EntityAction hit = subject_action(-kOwnId, "HIT");
        hit.value = 400 - i;
        hit.damage = 10 + i;
        hit.cell_x = 100;
        hit.cell_y = 110 + i;  // attackers to the north
        hits.push_back(hit);
    }
    hits[3].hit_kind = 6;  // the last one missed
    f.receive(actions(hits));
    const HeroState& hero = f.world.hero;
    EXPECT_EQ(hero.hp, 397.0f);
    ASSERT_EQ(hero.hit_sparks.size(), 3u);
    EXPECT_FLOAT_EQ(hero.hit_sparks[0].strength, 1.12f);
    EXPECT_FLOAT_EQ(hero.hit_sparks[2].strength, 0.88f);
    const glm::vec3 expected = glm::normalize(glm::vec3{0.0f, 0.26f, 1.0f});
    EXPECT_NEAR(hero.hit_sparks[2].direction.y, expected.y, 1e-6f);
    EXPECT_NEAR(hero.hit_sparks[2].direction.z, expected.z, 1e-6f);
    // Combat texts: three damage numbers and a MISS.
    ASSERT_EQ(f.world.entities.combat_texts.size(), 4u);
    EXPECT_EQ(f.world.entities.combat_texts.back().text, "MISS");

    // Without buff 7 (or with it nearly over) there is no recoil; life is clamped to 0..max.
    FedWorld g;
    enter(g);
    g.world.hero.skills.active_buffs = {ActiveBuff{.remaining = 0.05f, .buff_id = 7}};
    EntityAction big = subject_action(0, "HIT");
    big.value = 5000;
    big.damage = 1;
    g.receive(actions({big}));
    EXPECT_TRUE(g.world.hero.hit_sparks.empty());
    EXPECT_EQ(g.world.hero.hp, 1000.0f);
}

TEST(EntityActions, BlinkMovesTheHeroAndShowsOneTeleport) {
    FedWorld f;
    enter(f);
    f.world.hero.path = {{1.0f, 1.0f}};
    EntityAction blink = subject_action(0, "BLINK");
    blink.cell_x = 100;
    blink.cell_y = 100;
    blink.target_x = 300;
    blink.target_y = 0;
    f.receive(actions({blink}));
    const HeroState& hero = f.world.hero;
    EXPECT_EQ(hero.position, glm::vec3(254.5f, 0.0f, 1.5f));
    EXPECT_TRUE(hero.path.empty());
    EXPECT_EQ(count_events(f.world, 14), 1u);
    const ActiveSkillFx* fx = find_fx(f.world, "Teleport");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->skill_id, 305);
    EXPECT_EQ(fx->delivery_kind, "BlinkTeleport");
    EXPECT_EQ(fx->origin, glm::vec3(100.5f, 0.0f, 100.5f));
    EXPECT_EQ(fx->vfx_texture_path, "vfx/skills/StarGlintGold.png");
    EXPECT_FLOAT_EQ(fx->duration, 1.05f);

    // A second blink within 0.55 s moves the hero but adds no effect; an older one does not block.
    blink.target_x = 50;
    blink.skill_id = 316;
    f.receive(actions({blink}));
    EXPECT_EQ(f.world.hero.position.x, 50.5f);
    EXPECT_EQ(f.world.hero.skill_fx.size(), 1u);
    f.world.hero.skill_fx[0].elapsed = 0.6f;
    f.receive(actions({blink}));
    EXPECT_NE(find_fx(f.world, "TeleportAlly"), nullptr);
}

TEST(EntityActions, OwnAttackSoundCarriesTheAttackerCodeBits) {
    // The audio reads the word as an i32's bits, the same as for other players' attacks.
    struct Case {
        int32_t weapon_kind, offhand_kind, code;
    };
    for (const Case c : {Case{3, 0, 3}, Case{2, 6, 6}, Case{-1, 0, -1}}) {
        FedWorld f;
        enter(f);
        f.world.hero.weapon_kind = c.weapon_kind;
        f.world.hero.offhand_kind = c.offhand_kind;
        EntityAction swing = subject_action(0, "ATTACK1");
        swing.skill_id = 0;
        f.receive(actions({swing}));
        ASSERT_EQ(count_events(f.world, 15), 1u);
        EXPECT_EQ(std::bit_cast<int32_t>(f.world.ui_events.back().position.x), c.code);
    }
}

TEST(EntityActions, AreaSkillsRetargetAYoungOwnEffect) {
    struct Case {
        const char* name;
        float age;
        bool others_only;
        size_t hits;
        uint8_t count;
    };
    const Case cases[] = {
        {"FireBurst", 0.3f, false, 10, 8}, {"FireBurst", 0.3f, false, 2, 2}, {"FireBurst", 0.5f, false, 3, 0},
        {"FireBurst", 0.3f, true, 3, 0},   {"ChaoticVornel", 0.3f, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " age " << c.age << " hits " << c.hits);
        FedWorld f;
        enter(f);
        f.world.local_player.helper_running = true;
        ActiveSkillFx fx;
        fx.code_name = c.name;
        fx.skill_id = 602;
        fx.elapsed = c.age;
        fx.extra_points = {{9.0f, 9.0f, 9.0f}};
        f.world.hero.skill_fx = {fx};
        std::vector<EntityAction> list;
        if (c.hits == 0) {
            EntityAction cast = subject_action(0, "SKILL");
            cast.skill_id = 602;
            list.push_back(cast);
        }
        for (size_t i = 0; i < c.hits; ++i) {
            const auto id = static_cast<int32_t>(i + 1);
            f.world.entities.entities.push_back(test::monster(id, {101.5f + i, 0.0f, 100.5f}));
            EntityAction hit = subject_action(id, "HIT");
            hit.skill_id = 602;
            hit.damage = 50;
            list.push_back(hit);
        }
        if (c.others_only) {
            EntityAction other = subject_action(-77, "SKILL");  // another player's cast, none of the hero's
            other.skill_id = 602;
            list.insert(list.begin(), other);
        }
        f.receive(actions(list));
        const ActiveSkillFx& after = f.world.hero.skill_fx[0];
        if (c.age < 0.45f && !c.others_only) {
            EXPECT_EQ(after.count, c.count);
            if (c.hits > 0) {
                EXPECT_EQ(after.target, glm::vec3(101.5f, 0.0f, 100.5f));
                EXPECT_EQ(after.extra_points.size(), std::min<size_t>(c.hits, 8) - 1);
            } else {
                EXPECT_TRUE(after.extra_points.empty());
            }
        } else {
            EXPECT_EQ(after.extra_points.size(), 1u);  // untouched
        }
        // The helper meter counts hits near the hero unless they are only others' hits.
        EXPECT_EQ(f.world.helper_stats.damage_samples.size(), c.others_only ? 0u : c.hits);
    }
}

TEST(EntityActions, MonsterSoundsWithinFifteenAndAHalfTiles) {
    struct Case {
        const char* kind;
        float distance;
        int event;
        uint8_t flag;
    };
    const Case cases[] = {
        {"DIE", 15.0f, 17, 0}, {"DIE", 16.0f, -1, 0}, {"ATTACK1", 15.5f, 18, 0}, {"ATTACK2", 3.0f, 18, 1},
        {"SKILL", 3.0f, 18, 1}, {"HIT", 3.0f, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.distance);
        FedWorld f;
        enter(f);
        f.world.entities.entities.push_back(test::monster(5, {100.5f + c.distance, 0.0f, 100.5f}));
        f.receive(actions({subject_action(5, c.kind)}));
        if (c.event < 0) {
            EXPECT_TRUE(f.world.ui_events.empty());
        } else {
            ASSERT_EQ(f.world.ui_events.size(), 1u);
            EXPECT_EQ(f.world.ui_events[0].kind, c.event);
            EXPECT_EQ(f.world.ui_events[0].flag, c.flag);
            EXPECT_EQ(f.world.ui_events[0].text, "Spider");
        }
    }
}

TEST(EntityActions, OwnIdIsAdoptedFromTheFirstUnknownPlayer) {
    FedWorld f;
    enter(f);
    f.world.local_player.player_id = 0;
    PlayerRecord listed = test::sample_player(1);
    listed.player_id = 42;
    f.world.remote_players.push_back(ws_remote_player_from_wire(listed, f.world.map));

    EntityAction listed_hit = subject_action(-42, "HIT");  // a listed player: not the own character
    listed_hit.value = 1;
    EntityAction first = subject_action(-7, "HIT");
    first.value = 321;
    EntityAction second = subject_action(-8, "HIT");
    second.value = 5;
    f.receive(actions({listed_hit, first, second}));
    EXPECT_EQ(f.world.local_player.player_id, 7);
    EXPECT_EQ(f.world.hero.hp, 321.0f);

    // INT32_MIN is nobody's id.
    FedWorld g;
    enter(g);
    g.world.local_player.player_id = 0;
    EntityAction odd = subject_action(INT32_MIN, "HIT");
    odd.value = 1;
    g.receive(actions({odd}));
    EXPECT_EQ(g.world.local_player.player_id, 0);
    EXPECT_EQ(g.world.hero.hp, 500.0f);
}

TEST(EntityActions, PlayerDieStopsTheHeroAndHelperCastWalksToItsCell) {
    FedWorld f;
    enter(f);
    HeroState& hero = f.world.hero;
    hero.move_target = {1, {110.0f, 0.0f, 110.0f}};
    hero.path = {{110.0f, 110.0f}};
    hero.velocity = {1.0f, 0.0f, 0.0f};
    hero.cast_lock_time = 0.5f;
    f.receive(actions({subject_action(-kOwnId, "PLAYER_DIE")}));
    EXPECT_EQ(hero.hp, 0.0f);
    EXPECT_EQ(hero.action_state, kHeroActionDead);
    EXPECT_EQ(hero.move_target.moving, 0u);
    EXPECT_TRUE(hero.path.empty());
    EXPECT_EQ(hero.velocity, glm::vec3(0.0f));
    EXPECT_EQ(hero.cast_lock_time, 0.0f);

    FedWorld g;
    enter(g);
    EntityAction cast = subject_action(0, "HELPER_CAST");
    cast.cell_x = 300;
    cast.cell_y = 100;
    cast.skill_id = 41;
    g.receive(actions({cast}));
    EXPECT_EQ(g.world.hero.move_target.moving, 1u);
    EXPECT_EQ(g.world.hero.move_target.point, glm::vec3(254.5f, 0.0f, 100.5f));
    EXPECT_EQ(g.world.local_player.cell_x, 300);
    EXPECT_EQ(count_events(g.world, 15), 1u);
    cast.cell_x = 101;  // within 1.15 tiles: no walk
    g.receive(actions({cast}));
    EXPECT_EQ(g.world.hero.move_target.moving, 0u);
}

TEST(EntityActions, ComboFinisherShowsOnceWithinItsWindow) {
    FedWorld f;
    enter(f);
    f.world.entities.entities.push_back(test::monster(5, {104.5f, 0.0f, 100.5f}));
    EntityAction finisher = subject_action(5, "HIT");
    finisher.hit_kind = 10;
    f.receive(actions({finisher, finisher}));
    const ActiveSkillFx* fx = find_fx(f.world, "BladeKnightCombo");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->target, glm::vec3(104.5f, 0.0f, 100.5f));
    EXPECT_EQ(fx->skill_id, 9999);
    EXPECT_EQ(f.world.hero.skill_fx.size(), 1u);
    EXPECT_EQ(count_events(f.world, 15), 1u);

    // Another player's cast in the list, and no finisher of the own character: no combo.
    FedWorld g;
    enter(g);
    g.receive(actions({subject_action(-77, "SKILL"), finisher}));
    EXPECT_EQ(find_fx(g.world, "BladeKnightCombo"), nullptr);
}

TEST(EntityActions, AnotherPlayersRavenStrikesFromItsSlot) {
    FedWorld f;
    enter(f);
    PlayerRecord owner = test::sample_player(2);  // holds item 1806 first
    owner.player_id = 50;
    owner.cell_x = 120;
    owner.cell_y = 120;
    f.world.remote_players.push_back(ws_remote_player_from_wire(owner, f.world.map));
    CompanionSlot& slot = f.world.remote_players[0].companions[0];
    slot.item = 1806;
    slot.placed = true;
    slot.position = {121.0f, 2.0f, 120.0f};
    f.world.entities.entities.push_back(test::monster(5, {124.5f, 0.0f, 120.5f}));
    EntityAction hit = subject_action(5, "HIT");
    hit.effect_code = "DarkRaven";
    hit.target_x = 121;
    hit.target_y = 120;
    f.receive(actions({hit, hit}));  // the second comes within 0.22 s: no second strike
    ASSERT_EQ(f.world.hero.skill_fx.size(), 1u);
    const ActiveSkillFx& fx = f.world.hero.skill_fx[0];
    EXPECT_EQ(fx.code_name, "DarkRavenStrike");
    EXPECT_EQ(fx.caster_id, 50);
    EXPECT_EQ(fx.origin, slot.position);
    EXPECT_EQ(fx.target, glm::vec3(124.5f, 0.0f, 120.5f));
    EXPECT_EQ(fx.count, 1);
    EXPECT_FLOAT_EQ(fx.duration, 0.68f);
    EXPECT_EQ(slot.strike_count, 1u);
    EXPECT_EQ(slot.strike_state, 1u);

    // Too far from the owner cell: nobody strikes.
    hit.target_x = 140;
    f.world.hero.skill_fx[0].elapsed = 1.0f;
    f.receive(actions({hit}));
    EXPECT_EQ(f.world.hero.skill_fx.size(), 1u);
}

TEST(EntityActions, SummonAttacksSwingTheMatchingSummonAndHoldTheTarget) {
    FedWorld f;
    enter(f);
    SummonedCreature goblin;
    goblin.name = "Goblin";
    goblin.skill_id = 903;
    goblin.position = {102.5f, 0.0f, 100.5f};
    f.world.hero.summon = goblin;
    f.world.entities.entities.push_back(test::monster(5, {105.5f, 0.0f, 100.5f}));
    EntityAction hit = subject_action(5, "HIT");
    hit.skill_id = 903;
    f.receive(actions({hit}));
    const SummonedCreature& s = *f.world.hero.summon;
    EXPECT_EQ(s.state, kSummonAttacking);
    EXPECT_FLOAT_EQ(s.attack_timer, 0.64f);
    EXPECT_FLOAT_EQ(s.attack_cooldown, 1.8f * 0.92f);
    EXPECT_NEAR(s.facing, std::atan2(3.0f, 0.0f), 1e-6f);
    EXPECT_EQ(f.world.hero.combat_target.id, 5);
    EXPECT_EQ(f.world.hero.combat_time, 15.0f);
    f.receive(actions({subject_action(5, "DIE")}));  // skill 0: not a summon attack
    EXPECT_EQ(f.world.hero.combat_target.set, 1u);
    EntityAction die = subject_action(5, "DIE");
    die.skill_id = 903;
    f.receive(actions({die}));
    EXPECT_EQ(f.world.hero.combat_target.set, 0u);
}

}  // namespace
}  // namespace zo
