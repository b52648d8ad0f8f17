#include "world_sim/entity_actions_remote.h"

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "world_sim/entities/combat.h"
#include "world_sim/entities/spawn_fields.h"
#include "world_sim/support/synthetic_map.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

namespace af = action_fields;

constexpr int32_t kHeroId = 1;
constexpr int32_t kRivalId = 7;

OxSkillDef skill(uint16_t id, std::string code, std::string kind = "Attack", uint8_t hits = 1) {
    OxSkillDef d;
    d.skillId = id;
    d.codeName = std::move(code);
    d.skillKind = std::move(kind);
    d.hitCount = hits;
    d.animClip = "skill" + d.codeName;
    d.deliveryKind = "Projectile";
    d.element = "Fire";
    d.tintRgb = glm::vec3(0.1f, 0.2f, 0.3f);
    d.aoeRadius = 2.5f;
    return d;
}

OxSkillsCatalog catalog() {
    OxSkillsCatalog c;
    c.skills = {skill(20, "FireBurst"),        skill(21, "ChaoticVornel"), skill(22, "Starfall"),
                skill(23, "TripleShot"),       skill(24, "MultiShot", "Attack", 2),
                skill(25, "Cyclone"),          skill(26, "Weakness", "CurseDebuff"),
                skill(27, "GreaterDefense", "BuffAura"), skill(28, "Nova"), skill(29, "Heal", "PartyHeal"),
                skill(901, "SummonGoblin", "SummonMonster")};
    OxBuffDef shield;
    shield.buffId = 7;
    shield.codeName = "ShieldRecovery";
    shield.auraVisual.tintRgb = glm::vec3(0.9f, 0.8f, 0.1f);
    OxBuffDef curse;
    curse.buffId = 9;
    curse.codeName = "Weakened";
    curse.isDebuff = true;
    c.buffs = {shield, curse};
    skills_catalog_build_indexes(c);
    return c;
}

EntityAction action(std::string text, int32_t actor = -kRivalId) {
    EntityAction e;
    af::action(e) = std::move(text);
    af::actor_id(e) = actor;
    return e;
}

WorldEntity monster(int32_t id, glm::vec3 at) {
    WorldEntity m;
    m.id = id;
    m.is_monster = 1;
    m.hp = 100;
    m.max_hp = 100;
    m.position = at;
    return m;
}

struct Scene {
    WorldState w;
    ManualClock time;
    Clock clock = manual_clock(time);

    Scene() {
        w.map = test::flat_map();
        w.hero.position = {100.0f, 0.0f, 100.0f};
        w.local_player.player_id = kHeroId;
        w.hero.skills.catalog = catalog();
        add(kRivalId, 100, 104);
    }
    RemotePlayer& add(int32_t id, int32_t cell_x, int32_t cell_z) {
        PlayerRecord r;
        r.player_id = id;
        r.name = "Rival";
        r.class_name = "DarkKnight";
        r.cell_x = cell_x;
        r.cell_y = cell_z;
        r.hp = 100;
        r.max_hp = 100;
        w.remote_players.push_back(ws_remote_player_from_wire(r, w.map, clock));
        return w.remote_players.back();
    }
    RemotePlayer& rival() { return w.remote_players[0]; }
    void act(const EntityAction& e) { act_in({&e, 1}, e); }
    void act_in(std::span<const EntityAction> list, const EntityAction& e) {
        size_t index = 0;
        while (index < w.remote_players.size() && -w.remote_players[index].record.player_id != af::actor_id(e)) ++index;
        ASSERT_LT(index, w.remote_players.size());
        ws_apply_remote_action(w, list, e, w.remote_players[index].record.player_id, index, clock);
    }
    void packet(const std::vector<EntityAction>& list) {
        for (const EntityAction& e : list)
            if (af::actor_id(e) < 0) act_in(list, e);
    }
    size_t events(uint8_t kind) const {
        size_t n = 0;
        for (const UiEvent& e : w.ui_events) n += e.kind == kind;
        return n;
    }
    std::vector<const ActiveSkillFx*> fx(std::string_view code) const {
        std::vector<const ActiveSkillFx*> out;
        for (const ActiveSkillFx& f : w.hero.skill_fx)
            if (f.code_name == code) out.push_back(&f);
        return out;
    }
};

TEST(RemoteActions, DeathAndRevivalByAnAttack) {
    for (const char* text : {"DIE", "PLAYER_DIE"}) {
        SCOPED_TRACE(text);
        Scene s;
        s.rival().summon = SummonedCreature{};
        s.rival().emote_timer = 0.4f;
        s.act(action(text));
        EXPECT_EQ(s.rival().state, kRemotePlayerDead);
        EXPECT_EQ(s.rival().record.hp, 0);
        EXPECT_FLOAT_EQ(s.rival().emote_timer, 0.0f);
        EXPECT_FALSE(s.rival().summon);

        EntityAction hit = action("ATTACK1");
        af::actor_cell_x(hit) = 100;
        af::actor_cell_z(hit) = 104;
        s.act(hit);
        EXPECT_EQ(s.rival().state, kRemotePlayerAttacking);
        EXPECT_GE(s.rival().record.hp, 1);
    }
    // Without an actor cell the dead stay dead.
    Scene s;
    s.act(action("DIE"));
    s.act(action("ATTACK1"));
    EXPECT_EQ(s.rival().record.hp, 0);
}

TEST(RemoteActions, AttackFromTheActorCellSnapsOnlyBeyondThreeAndAHalfTiles) {
    struct Case {
        int32_t cell_z;  // the player stands at (100.5, 104.5)
        float origin_z;
        float position_z;
    };
    const Case cases[] = {
        {106, 104.5f, 104.5f},  // 2 tiles: effect from the player
        {107, 107.5f, 104.5f},  // 3 tiles: effect from the cell, no move
        {108, 108.5f, 108.5f},  // 4 tiles: snaps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell_z);
        Scene s;
        s.rival().record.weapon_kind = 6;  // a bow shows its arrow
        s.rival().record.agility = 1250;   // factor 2.25
        EntityAction e = action("ATTACK2");
        af::actor_cell_x(e) = 100;
        af::actor_cell_z(e) = c.cell_z;
        af::target_cell_x(e) = 300;  // clamped to 254
        af::target_cell_z(e) = 104;
        s.act(e);
        ASSERT_EQ(s.fx("BasicShot").size(), 1u);
        const ActiveSkillFx& f = *s.fx("BasicShot")[0];
        EXPECT_FLOAT_EQ(f.origin.z, c.origin_z);
        EXPECT_EQ(f.target, glm::vec3(254.5f, 0.0f, 104.5f));
        EXPECT_FLOAT_EQ(s.rival().position.z, c.position_z);
        EXPECT_EQ(s.rival().record.cell_y, c.position_z == 108.5f ? 108 : 104);
        EXPECT_NEAR(s.rival().yaw, std::atan2(254.5f - 100.5f, 104.5f - c.origin_z), 1e-5f);
        EXPECT_FLOAT_EQ(s.rival().emote_timer, 0.55f / 2.25f);
        EXPECT_EQ(f.count, 1);
        EXPECT_EQ(f.tint, glm::vec3(0.96f, 0.86f, 0.64f));
    }
}

TEST(RemoteActions, AttackTargetsAndTheirFallbacks) {
    Scene s;
    s.w.entities.entities = {monster(5, {90.0f, 1.0f, 90.0f}), monster(5, {80.0f, 1.0f, 80.0f})};
    s.add(8, 110, 110);
    s.w.hero.position = {101.0f, 0.0f, 100.0f};
    struct Case {
        const char* name;
        int32_t target_id, value_a, cell_x, cell_z;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"first monster with the id", 5, 0, 0, 0, {90.0f, 1.0f, 90.0f}},
        {"second id when the first is 0", 0, 5, 0, 0, {90.0f, 1.0f, 90.0f}},
        {"the hero", -kHeroId, 0, 0, 0, {101.0f, 0.0f, 100.0f}},
        {"a listed player", -8, 0, 0, 0, {110.5f, 0.0f, 110.5f}},
        {"unlisted player: the clamped cell", -99, 0, 0, 0, {1.5f, 0.0f, 1.5f}},
        {"INT_MIN player id", INT32_MIN, 0, 120, 0, {120.5f, 0.0f, 1.5f}},
        {"unlisted monster: the cell", 6, 0, 90, 300, {90.5f, 0.0f, 254.5f}},
        {"nothing: the actor point", 0, 0, 0, 12, {100.5f, 0.0f, 104.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.w.hero.skill_fx.clear();
        s.rival().record.weapon_kind = 7;
        EntityAction e = action("ATTACK1");
        af::target_id(e) = c.target_id;
        af::value_a(e) = c.value_a;
        af::target_cell_x(e) = c.cell_x;
        af::target_cell_z(e) = c.cell_z;
        s.act(e);
        ASSERT_EQ(s.fx("BasicShot").size(), 1u);
        EXPECT_EQ(s.fx("BasicShot")[0]->target, c.expected);
    }
}

TEST(RemoteActions, UiCuesOnlyWithinFifteenAndAHalfTiles) {
    struct Case {
        float hero_x;
        size_t cues;
    };
    for (const Case c : {Case{100.5f, 1}, Case{100.5f - 15.5f, 1}, Case{100.5f - 15.6f, 0}}) {
        SCOPED_TRACE(c.hero_x);
        Scene s;
        s.w.hero.position = {c.hero_x, 0.0f, 104.5f};
        EntityAction up = action("PLAYER_LEVEL_UP");
        af::value_a(up) = 42;
        s.act(up);
        EXPECT_EQ(s.rival().record.level, 42);
        EXPECT_FLOAT_EQ(s.rival().level_up_timer, 3.2f);
        EXPECT_EQ(s.events(13), c.cues);

        s.rival().record.weapon_kind = 17;
        EntityAction swing = action("ATTACK1");
        af::skill_id(swing) = 0;
        s.act(swing);
        ASSERT_EQ(s.events(15), c.cues);
        if (c.cues) {
            EXPECT_EQ(std::bit_cast<int32_t>(s.w.ui_events.back().position.x), 17);
            EXPECT_EQ(s.w.ui_events.back().value, 0);
        }
    }
    // A level of 0 keeps the old one.
    Scene s;
    s.rival().record.level = 9;
    s.act(action("PLAYER_LEVEL_UP"));
    EXPECT_EQ(s.rival().record.level, 9);
}

TEST(RemoteActions, BlinkRecordsTeleportOnceWithinItsWindow) {
    Scene s;
    EntityAction e = action("BLINK");
    af::actor_cell_x(e) = 100;
    af::actor_cell_z(e) = 104;
    af::target_cell_x(e) = 103;
    af::target_cell_z(e) = 0;  // clamped to 1
    s.act(e);
    EXPECT_EQ(s.rival().position, glm::vec3(103.5f, 0.0f, 1.5f));
    EXPECT_EQ(s.rival().move_to, s.rival().position);
    EXPECT_EQ(s.rival().record.cell_y, 1);
    EXPECT_EQ(s.rival().state, kRemotePlayerCasting);
    EXPECT_EQ(s.rival().emote_name, "skillTeleport");
    EXPECT_FLOAT_EQ(s.rival().emote_timer, 0.52f);
    EXPECT_NEAR(s.rival().yaw, std::atan2(3.0f, 1.5f - 104.5f), 1e-5f);
    ASSERT_EQ(s.fx("Teleport").size(), 1u);
    const ActiveSkillFx& f = *s.fx("Teleport")[0];
    EXPECT_EQ(f.skill_id, 305);
    EXPECT_EQ(f.delivery_kind, "BlinkTeleport");
    EXPECT_EQ(f.origin, glm::vec3(100.5f, 0.0f, 104.5f));
    EXPECT_EQ(f.vfx_texture_path, "vfx/skills/StarGlintGold.png");

    s.act(e);  // the same spot again: a cue, no second effect
    EXPECT_EQ(s.fx("Teleport").size(), 1u);
    EXPECT_EQ(s.events(14), 2u);
    s.w.hero.skill_fx[0].elapsed = 0.45f;
    s.act(e);
    EXPECT_EQ(s.fx("Teleport").size(), 2u);

    af::skill_id(e) = 316;
    af::target_cell_x(e) = 110;
    s.act(e);
    EXPECT_EQ(s.fx("TeleportAlly").size(), 1u);

    // Far from both ends: the player moves, nothing is shown.
    Scene far;
    far.w.hero.position = {200.0f, 0.0f, 200.0f};
    far.act(e);
    EXPECT_EQ(far.rival().position.x, 110.5f);
    EXPECT_TRUE(far.w.hero.skill_fx.empty());
    EXPECT_TRUE(far.w.ui_events.empty());
}

TEST(RemoteActions, HitsSetHealthShowTextsNearAndFlinchOnlyUnderShieldRecovery) {
    Scene s;
    EntityAction miss = action("HIT");
    af::hit_kind(miss) = 6;
    af::value_a(miss) = 80;
    af::value_b(miss) = 150;
    s.act(miss);
    EXPECT_EQ(s.rival().record.hp, 80);
    EXPECT_EQ(s.rival().record.max_hp, 150);
    ASSERT_EQ(s.w.entities.combat_texts.size(), 1u);
    EXPECT_EQ(s.w.entities.combat_texts[0].text, "MISS");
    EXPECT_EQ(s.w.entities.combat_texts[0].kind, kCombatTextMiss);
    EXPECT_FLOAT_EQ(s.w.entities.combat_texts[0].position.y, 1.96f);
    EXPECT_TRUE(s.rival().hit_reactions.empty());  // no buff 7, whatever the damage

    EntityAction hurt = action("HIT");
    af::amount(hurt) = 500;
    af::value_a(hurt) = -5;
    af::hit_kind(hurt) = 3;
    af::skill_id(hurt) = 20;
    s.act(hurt);
    EXPECT_EQ(s.rival().record.hp, 0);
    EXPECT_EQ(s.rival().record.max_hp, 150);
    ASSERT_EQ(s.w.entities.combat_texts.size(), 2u);
    EXPECT_EQ(s.w.entities.combat_texts[1].amount, 500);
    EXPECT_EQ(s.w.entities.combat_texts[1].kind, 3);
    EXPECT_TRUE(s.w.entities.combat_texts[1].from_effect);
    EXPECT_TRUE(s.rival().hit_reactions.empty());

    Scene far;
    far.w.hero.position = {150.0f, 0.0f, 150.0f};
    far.act(miss);
    EXPECT_EQ(far.rival().record.hp, 80);
    EXPECT_TRUE(far.w.entities.combat_texts.empty());
}

TEST(RemoteActions, HitReactionDirection) {
    const float lift = 0.26f;
    const float n = std::sqrt(1.0f + lift * lift);
    struct Case {
        const char* name;
        int32_t cell_x, cell_z;
        std::vector<WorldEntity> monsters;
        int32_t direction;
        uint8_t kind;
        glm::vec3 expected;  // before the lift
        float strength;
    };
    // The player stands at (100.5, 0, 104.5).
    const Case cases[] = {
        {"toward the attacker's cell", 100, 110, {}, 0, 3, {0, 0, 1}, 1.12f},
        {"own cell: the nearest live monster", 100, 104, {monster(3, {97.5f, 0, 104.5f}), monster(4, {100.5f, 0, 98.5f})}, 0, 6, {-1, 0, 0}, 0.88f},
        {"monster 8.1 tiles away: the direction", 0, 0, {monster(3, {108.6f, 0, 104.5f})}, 2, 3, {-1, 0, 0}, 1.12f},
        {"dead monster ignored", 0, 0, {[] { auto m = monster(3, {101.5f, 0, 104.5f}); m.hp = 0; return m; }()}, 0, 3, {0, 0, -1}, 1.12f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.w.entities.entities = c.monsters;
        s.rival().buff_ids = {3, 7};
        EntityAction e = action("HIT");
        af::amount(e) = c.kind == 6 ? 0 : 10;
        af::hit_kind(e) = c.kind;
        af::actor_cell_x(e) = c.cell_x;
        af::actor_cell_z(e) = c.cell_z;
        af::direction(e) = c.direction;
        af::value_a(e) = 50;
        s.act(e);
        ASSERT_EQ(s.rival().hit_reactions.size(), 1u);
        const HitReaction& h = s.rival().hit_reactions[0];
        EXPECT_NEAR(h.direction.x, c.expected.x / n, 1e-4f);
        EXPECT_NEAR(h.direction.y, lift / n, 1e-4f);
        EXPECT_NEAR(h.direction.z, c.expected.z / n, 1e-4f);
        EXPECT_FLOAT_EQ(h.strength, c.strength);
    }
    // No damage and no miss: no reaction.
    Scene s;
    s.rival().buff_ids = {7};
    s.act(action("HIT"));
    EXPECT_TRUE(s.rival().hit_reactions.empty());
}

TEST(RemoteActions, HeroSummonStrikesAHitPlayerWithinReach) {
    for (const float gap : {8.4f, 8.6f}) {
        SCOPED_TRACE(gap);
        Scene s;
        s.w.hero.summon = ws_summon_new(*ws_skill_def(s.w.hero.skills, 901), s.w.hero.position, 0.0f, s.w.map);
        s.w.hero.summon->position = s.rival().position + glm::vec3(gap, 0.0f, 0.0f);
        EntityAction e = action("HIT");
        af::skill_id(e) = 901;
        s.act(e);
        const bool struck = gap < 8.5f;
        EXPECT_EQ(s.w.hero.summon->state, struck ? 2 : 0);
        EXPECT_EQ(s.w.hero.combat_target.set, struck ? 1u : 0u);
        if (struck) {
            EXPECT_EQ(s.w.hero.combat_target.id, -kRivalId);
            EXPECT_FLOAT_EQ(s.w.hero.combat_time, 15.0f);
        }
    }
}

TEST(RemoteActions, FireBurstCountsItsDamagedVictims) {
    Scene s;
    s.w.entities.entities = {monster(31, {101, 0, 101}), monster(32, {102, 0, 102}), monster(33, {103, 0, 103}),
                             monster(34, {104, 0, 104})};
    EntityAction cast = action("SKILL");
    af::skill_id(cast) = 20;
    af::target_id(cast) = 32;
    std::vector<EntityAction> packet = {cast};
    for (int32_t id : {31, 32, 33, 34}) {
        EntityAction hit = action("HIT", id);
        af::skill_id(hit) = 20;
        af::amount(hit) = id == 34 ? 0 : 40;  // 34 is hit for nothing
        packet.push_back(hit);
    }
    EntityAction other_skill = action("HIT", 34);
    af::skill_id(other_skill) = 21;
    af::amount(other_skill) = 9;
    packet.push_back(other_skill);
    s.packet(packet);

    ASSERT_EQ(s.fx("FireBurst").size(), 1u);
    const ActiveSkillFx& f = *s.fx("FireBurst")[0];
    EXPECT_EQ(f.count, 3);
    EXPECT_EQ(f.target, glm::vec3(101, 0, 101));  // the first damaged one
    ASSERT_EQ(f.extra_points.size(), 2u);
    EXPECT_EQ(f.extra_points[0], glm::vec3(102, 0, 102));
    EXPECT_EQ(f.extra_points[1], glm::vec3(103, 0, 103));
    EXPECT_EQ(s.rival().state, kRemotePlayerCasting);
    EXPECT_EQ(s.rival().emote_name, "skillFireBurst");

    // No victims: the aimed monster stands in.
    Scene alone;
    alone.w.entities.entities = {monster(32, {102, 0, 102})};
    alone.act(cast);
    ASSERT_EQ(alone.fx("FireBurst").size(), 1u);
    EXPECT_EQ(alone.fx("FireBurst")[0]->count, 1);
    EXPECT_EQ(alone.fx("FireBurst")[0]->target, glm::vec3(102, 0, 102));
    EXPECT_TRUE(alone.fx("FireBurst")[0]->extra_points.empty());
}

TEST(RemoteActions, OtherSkillsTakeTheVictimsBesideTheTargetAndTheirCounts) {
    struct Case {
        uint16_t skill;
        const char* code;
        const char* weapon;
        uint8_t count;
    };
    const Case cases[] = {
        {22, "Starfall", "", 11},          {23, "TripleShot", "SilverBow", 3}, {23, "TripleShot", "DarkStinger", 4},
        {24, "MultiShot", "", 5},          {21, "ChaoticVornel", "", 2},       {28, "Nova", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + std::string(c.weapon));
        Scene s;
        s.rival().record.weapon_code = c.weapon;
        for (int32_t id = 40; id < 52; ++id) s.w.entities.entities.push_back(monster(id, {float(id), 0, 100}));
        EntityAction cast = action("SKILL");
        af::skill_id(cast) = c.skill;
        af::target_id(cast) = 40;
        std::vector<EntityAction> packet = {cast};
        for (int32_t id = 40; id < 52; ++id) {
            EntityAction hit = action(id % 2 ? "DIE" : "HIT", id);
            af::skill_id(hit) = c.skill;
            af::amount(hit) = id < 42 ? 10 : 0;
            packet.push_back(hit);
        }
        s.packet(packet);
        ASSERT_EQ(s.fx(c.code).size(), 1u);
        const ActiveSkillFx& f = *s.fx(c.code)[0];
        EXPECT_EQ(f.count, c.count);
        if (std::string_view(c.code) == "ChaoticVornel") {
            EXPECT_EQ(f.extra_points, std::vector<glm::vec3>{glm::vec3(41, 0, 100)});
        } else {
            // Every victim but the aimed one, at most 8.
            ASSERT_EQ(f.extra_points.size(), 8u);
            EXPECT_EQ(f.extra_points.front(), glm::vec3(41, 0, 100));
            EXPECT_EQ(f.extra_points.back(), glm::vec3(48, 0, 100));
        }
        if (std::string_view(c.code) == "Nova") {
            EXPECT_FLOAT_EQ(s.rival().emote_timer, 1.32f);
        }
    }
}

TEST(RemoteActions, SkillEffectTargetDuplicatesSpinsAndCurses) {
    Scene s;
    EntityAction buff = action("SKILL");
    af::skill_id(buff) = 27;  // a support skill without a target aims at the caster
    af::target_cell_x(buff) = 110;
    af::target_cell_z(buff) = 110;
    s.act(buff);
    ASSERT_EQ(s.fx("GreaterDefense").size(), 1u);
    EXPECT_EQ(s.fx("GreaterDefense")[0]->target, s.rival().position);
    s.act(buff);  // the same skill again before 0.08 s: nothing new
    EXPECT_EQ(s.fx("GreaterDefense").size(), 1u);
    s.w.hero.skill_fx[0].elapsed = 0.08f;
    s.act(buff);
    EXPECT_EQ(s.fx("GreaterDefense").size(), 2u);

    // A spin replaces the caster's previous spin, not another player's.
    s.add(8, 101, 104);
    EntityAction spin = action("SKILL");
    af::skill_id(spin) = 25;
    s.act(spin);
    s.w.hero.skill_fx.back().elapsed = 0.01f;
    af::actor_id(spin) = -8;
    s.act(spin);
    af::actor_id(spin) = -kRivalId;
    s.act(spin);
    const auto spins = s.fx("Cyclone");
    ASSERT_EQ(spins.size(), 2u);
    EXPECT_EQ(spins[0]->caster_id, 8);
    EXPECT_EQ(spins[1]->caster_id, kRivalId);
    EXPECT_FLOAT_EQ(spins[1]->elapsed, 0.0f);

    // A repeated curse retires the previous one within 0.35 s.
    EntityAction curse = action("SKILL");
    af::skill_id(curse) = 26;
    af::target_id(curse) = -8;
    s.act(curse);
    ASSERT_EQ(s.fx("Weakness").size(), 1u);
    EXPECT_FLOAT_EQ(s.fx("Weakness")[0]->duration, 12.0f);
    s.w.hero.skill_fx.back().elapsed = 2.0f;
    s.act(curse);
    const auto curses = s.fx("Weakness");
    ASSERT_EQ(curses.size(), 2u);
    EXPECT_FLOAT_EQ(curses[0]->elapsed, 11.65f);
    EXPECT_FLOAT_EQ(curses[1]->elapsed, 0.0f);
    EXPECT_EQ(curses[1]->target, s.w.remote_players[1].position);
}

TEST(RemoteActions, KnightComboBurstsAtMostThreeAtOnce) {
    Scene s;
    for (int32_t id = 8; id <= 11; ++id) s.add(id, 100, 100 + id);
    for (int32_t id = 8; id <= 11; ++id) {
        EntityAction e = action("SKILL", -id);
        af::skill_id(e) = 28;
        af::hit_kind(e) = 10;
        s.act(e);
    }
    EXPECT_EQ(s.fx("BladeKnightCombo").size(), 3u);
    size_t bursts = 0;
    for (const UiEvent& e : s.w.ui_events) {
        if (e.kind != 15 || e.value != 9999) continue;
        ++bursts;
        EXPECT_EQ(std::bit_cast<int32_t>(e.position.x), -1);
    }
    EXPECT_EQ(bursts, 3u);
    // One ends: the fourth player's next burst shows; its own within 0.3 s does not repeat.
    s.w.hero.skill_fx.erase(s.w.hero.skill_fx.begin() + 1);
    EntityAction again = action("SKILL", -11);
    af::skill_id(again) = 28;
    af::hit_kind(again) = 10;
    s.act(again);
    s.act(again);
    EXPECT_EQ(s.fx("BladeKnightCombo").size(), 3u);
    EXPECT_EQ(s.fx("BladeKnightCombo").back()->caster_id, 11);
}

TEST(RemoteActions, SummonClipsCreatureAndLifetime) {
    struct Case {
        const char* name;
        int32_t pet, pet_2;
        bool safe;
        uint16_t skill;
        const char* clip;
    };
    const Case cases[] = {
        {"on foot, unknown", 0, 0, false, 77, "skillMagic"},
        {"Rediro off a safe cell, unknown", 1807, 0, false, 77, "attackRediroMagic"},
        {"Diru Vodev in slot 2", 1804, 1805, false, 77, "attackRideMagic"},
        {"Brannoch", 1803, 0, false, 77, "skillRideMagic"},
        {"Rediro on a safe cell", 1807, 0, true, 77, "skillMagic"},
        {"known, on foot", 0, 0, false, 901, "skillSummonGoblin"},
        {"known, on a Pellox", 1804, 0, false, 901, "skillRideMagic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        if (c.safe) test::set_cell_attribute(s.w.map, 100, 104, kOxMapSafeZoneBit);
        s.rival().record.companion_item_1 = c.pet;
        s.rival().record.companion_item_2 = c.pet_2;
        EntityAction e = action("SUMMON");
        af::skill_id(e) = c.skill;
        af::value_b(e) = 45;
        s.act(e);
        EXPECT_EQ(s.rival().emote_name, c.clip);
        EXPECT_EQ(s.rival().state, kRemotePlayerCasting);
        EXPECT_FLOAT_EQ(s.rival().emote_timer, 0.56f);
        EXPECT_EQ(s.rival().record.summon_skill_id, c.skill);
        EXPECT_EQ(s.events(20), 1u);
        const bool known = c.skill == 901;
        ASSERT_EQ(s.rival().summon.has_value(), known);
        if (known) {
            EXPECT_EQ(s.rival().summon->has_lifetime, 1u);
            EXPECT_FLOAT_EQ(s.rival().summon->lifetime, 45.0f);
            ASSERT_EQ(s.fx("SummonGoblin").size(), 1u);
            EXPECT_EQ(s.fx("SummonGoblin")[0]->target, s.rival().summon->position);
        }
        s.act(action("SUMMON_EXPIRE"));
        EXPECT_EQ(s.rival().record.summon_skill_id, 0);
        EXPECT_FALSE(s.rival().summon);
    }
}

TEST(RemoteActions, BuffsHealPlayClipsAndShowAuras) {
    Scene s;
    s.rival().record.hp = 90;
    EntityAction e = action("BUFF");
    af::skill_id(e) = 29;
    af::amount(e) = 50;
    af::value_a(e) = 7;
    af::buff_ids(e) = {7, 2};
    s.act(e);
    EXPECT_EQ(s.rival().record.hp, 100);  // capped at the maximum
    EXPECT_EQ(s.rival().buff_ids, (std::vector<uint16_t>{7, 2}));
    EXPECT_EQ(s.rival().emote_name, "skillHeal");
    EXPECT_FLOAT_EQ(s.rival().emote_timer, 0.5f);
    ASSERT_EQ(s.w.entities.combat_texts.size(), 1u);
    EXPECT_EQ(s.w.entities.combat_texts[0].kind, kCombatTextHeal);
    EXPECT_FLOAT_EQ(s.w.entities.combat_texts[0].position.y, 2.02f);
    ASSERT_EQ(s.events(19), 1u);
    ASSERT_EQ(s.fx("ShieldRecovery").size(), 1u);
    EXPECT_EQ(s.fx("ShieldRecovery")[0]->tint, glm::vec3(0.9f, 0.8f, 0.1f));
    EXPECT_EQ(s.fx("ShieldRecovery")[0]->delivery_kind, "SelfBuff");

    // A clip still playing is not cut; a debuff shows no aura.
    s.rival().emote_name = "busy";
    s.rival().emote_timer = 0.06f;
    af::value_a(e) = 9;
    s.act(e);
    EXPECT_EQ(s.rival().emote_name, "busy");
    EXPECT_EQ(s.fx("Weakened").size(), 0u);

    // A buff on another listed player: that player plays the cast; a cue only with an amount.
    RemotePlayer& friend_ = s.add(8, 101, 104);
    friend_.emote_timer = 0.0f;
    EntityAction on_other = action("BUFF");
    af::skill_id(on_other) = 29;
    af::target_id(on_other) = -8;
    af::buff_ids(on_other) = {1};
    const size_t cues = s.events(19);
    s.act(on_other);
    EXPECT_EQ(s.w.remote_players[1].emote_name, "skillHeal");
    EXPECT_EQ(s.w.remote_players[1].state, kRemotePlayerCasting);
    EXPECT_EQ(s.events(19), cues);
    EXPECT_EQ(s.rival().buff_ids, std::vector<uint16_t>{1});

    EntityAction cancel = action("CANCEL_BUFF");
    s.act(cancel);
    EXPECT_TRUE(s.rival().buff_ids.empty());
}

TEST(RemoteActions, PoseIsWrittenToTheRecordAndTakenUp) {
    Scene s;
    EntityAction e = action("PLAYER_POSE");
    af::skill_id(e) = 0x0104;  // low byte: kind 4, an emote
    af::amount(e) = -3;
    af::actor_cell_x(e) = 1571;
    af::value_a(e) = 10050;
    af::value_b(e) = 10450;
    af::text(e) = "wave";
    s.act(e);
    const PlayerRecord& r = s.rival().record;
    EXPECT_EQ(r.action_kind, 4);
    EXPECT_EQ(r.action_seq, 0u);
    EXPECT_FLOAT_EQ(r.action_facing, 1.571f);
    EXPECT_FLOAT_EQ(r.action_x, 100.5f);
    EXPECT_FLOAT_EQ(r.action_y, 104.5f);
    EXPECT_EQ(r.action_name, "wave");
    EXPECT_EQ(s.rival().state, kRemotePlayerEmote);
    EXPECT_FLOAT_EQ(s.rival().emote_timer, 1.65f);
    EXPECT_FLOAT_EQ(s.rival().yaw, 1.571f);

    af::skill_id(e) = 9;  // no such kind: recorded, nothing taken up
    af::text(e) = "sit";
    s.rival().state = kRemotePlayerIdle;
    s.act(e);
    EXPECT_EQ(s.rival().record.action_kind, 9);
    EXPECT_EQ(s.rival().state, kRemotePlayerIdle);
}

TEST(RemoteActions, SkillClipsFollowStanceMountAndWings) {
    struct Case {
        const char* name;
        const char* weapon;
        int32_t kind;
        int32_t pet;
        const char* wings;
        uint16_t skill;
        const char* clip;
    };
    const Case cases[] = {
        {"catalog stance, any case", " dragonspear ", 1, 1803, "", 25, "attackRideTwoHandSword"},
        {"no weapon: unarmed", "  ", 6, 1803, "", 25, "attackRideSword"},
        {"kind 5: reach weapon", "Unknown", 5, 1803, "", 25, "attackRideSpear"},
        {"kind 6: bow", "Unknown", 6, 1803, "", 25, "attackRideBow"},
        {"kind 7: crossbow", "Unknown", 7, 1803, "", 25, "attackRideCrossbow"},
        {"kind 8: wand", "Unknown", 8, 1803, "", 25, "skillRideMagic"},
        {"kind 10: fists", "Unknown", 10, 1803, "", 25, "attackRageBrennOneRight"},
        {"kind 4: scepter", "Unknown", 4, 1803, "", 25, "attackRideSword"},
        {"wings off a safe cell fly", "", 6, 0, "Wings2", 22, "skillFlyBowUp"},
        {"wings while mounted do not", "", 6, 1803, "Wings2", 22, "skillRideBowUp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        OxWeaponDef spear;
        spear.code = "DragonSpear";
        spear.stance = 3;
        s.w.hero.weapons = {spear};
        s.rival().record.weapon_code = c.weapon;
        s.rival().record.weapon_kind = c.kind;
        s.rival().record.companion_item_1 = c.pet;
        s.rival().record.wings_code = c.wings;
        EntityAction e = action("SKILL");
        af::skill_id(e) = c.skill;
        s.act(e);
        EXPECT_EQ(s.rival().emote_name, c.clip);
    }
}

TEST(RemoteActions, UnknownTextsAndStrangersChangeNothing) {
    Scene s;
    const RemotePlayer before = s.rival();
    s.act(action("DANCE_BATTLE"));
    EntityAction die = action("DIE");
    ws_apply_remote_action(s.w, {&die, 1}, die, kRivalId, 5, s.clock);  // no such index
    ws_apply_remote_action(s.w, {&die, 1}, die, 8, 0, s.clock);         // the index names another player
    EXPECT_EQ(s.rival().state, before.state);
    EXPECT_EQ(s.rival().record.hp, before.record.hp);
    EXPECT_TRUE(s.w.ui_events.empty());
}

TEST(RemoteActions, HugePacketsStayBounded) {
    Scene s;
    for (int32_t id = 1; id <= 200; ++id) s.w.entities.entities.push_back(monster(id, {100, 0, 100}));
    for (int32_t id = 8; id < 40; ++id) s.add(id, 100, 100);
    std::vector<EntityAction> packet;
    for (int i = 0; i < 6000; ++i) {
        EntityAction e = action(i % 3 == 0 ? "SKILL" : "HIT", i % 3 == 0 ? -(8 + i % 32) : 1 + i % 200);
        af::skill_id(e) = i % 3 == 0 ? 25 : 20;  // spins: never de-duplicated
        af::amount(e) = 5;
        packet.push_back(e);
    }
    for (int i = 0; i < 3000; ++i) {
        EntityAction shot = action("ATTACK1", -(8 + i % 32));
        packet.push_back(shot);
    }
    for (RemotePlayer& p : s.w.remote_players) p.record.weapon_kind = 6;
    s.packet(packet);
    EXPECT_LE(s.w.hero.skill_fx.size(), kRemoteSkillFxLimit);
    EXPECT_EQ(s.fx("Cyclone").size(), 32u);
    EXPECT_LE(s.w.ui_events.size(), kUiEventLimit);
}

}  // namespace
}  // namespace zo
