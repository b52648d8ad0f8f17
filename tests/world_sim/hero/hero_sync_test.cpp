#include "world_sim/hero/hero_sync.h"

#include <climits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "world_sim/support/hero_fixtures.h"
#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

using ::testing::ElementsAre;

PlayerSyncPayload sync_of(std::string_view event) {
    PlayerSyncPayload p;
    p.result_code = std::string(event);
    PlayerRecord& r = p.player;
    r.name = "Dorvin";
    r.class_name = "DarkKnight";
    r.level = 50;
    r.hp = 100;
    r.max_hp = 100;
    r.mp = 10;
    r.max_mp = 100;
    r.sd = 5;
    r.max_sd = 10;
    r.ag = 5;
    r.max_ag = 10;
    r.agility = 300;
    r.cell_x = 60;
    r.cell_y = 70;
    r.map_id = 3;
    return p;
}

ItemRecord item(std::string_view code, uint8_t location, uint16_t count, int32_t type = 0) {
    ItemRecord i;
    i.code_name = std::string(code);
    i.location = location;
    i.count = count;
    i.type_id = type;
    return i;
}

struct Synced {
    HeroState hero = test::make_hero();
    OxMap map = test::flat_map(3.0f);

    void apply(const PlayerSyncPayload& p, std::span<const ItemRecord> items = {}) {
        ws_hero_apply_sync(hero, p, items, map);
    }
};

TEST(HeroSync, MaxHpBonusOfTheLoadout) {
    struct Case {
        int32_t max_hp, bonus;
        bool loadout;
        float want;
    };
    const Case cases[] = {
        {100, -60, true, 50},         {100, 25, true, 125},          {100, 25, false, 100},
        {0, 0, false, 1},             {199, 1, true, 200},           {INT32_MAX, 1000, true, float(INT32_MAX)},
        {INT32_MIN, INT32_MAX, true, 50}, {INT32_MAX, INT32_MIN, true, 50},
    };
    for (const auto& c : cases) {
        Synced s;
        PlayerSyncPayload p = sync_of("PLAYER_SYNC");
        p.player.max_hp = c.max_hp;
        p.player.hp = INT32_MAX;
        p.player.hp_bonus_active = c.loadout;
        p.player.hp_bonus_percent = c.bonus;
        s.apply(p);
        EXPECT_EQ(s.hero.max_hp, c.want) << c.max_hp << " with " << c.bonus << "%";
        EXPECT_EQ(s.hero.hp, s.hero.max_hp);
    }
}

TEST(HeroSync, DeathAndRevival) {
    Synced s;
    s.hero.path = {{1, 2}};
    s.hero.pending_cast = {1, 201, 4};
    PlayerSyncPayload died = sync_of("PLAYER_DIED");
    died.player.hp = 80;
    s.apply(died);
    EXPECT_EQ(s.hero.action_state, kHeroActionDead) << "the event kills whatever the hp";
    EXPECT_EQ(s.hero.hp, 0.0f);
    EXPECT_TRUE(s.hero.path.empty());
    EXPECT_EQ(s.hero.pending_cast.set, 0u);

    // hp above 0 with another event revives.
    PlayerSyncPayload alive = sync_of("PLAYER_SYNC");
    alive.player.hp = 30;
    s.apply(alive);
    EXPECT_EQ(s.hero.action_state, kHeroActionIdle);
    EXPECT_EQ(s.hero.hp, 30.0f);

    // A sync at 0 hp kills...
    PlayerSyncPayload zero = sync_of("PLAYER_SYNC");
    zero.player.hp = 0;
    s.apply(zero);
    EXPECT_EQ(s.hero.action_state, kHeroActionDead);
    // ...but a respawn at 0 hp leaves the hero alive at 0 hp, at its cell: the server's hp decides.
    PlayerSyncPayload respawn = sync_of("PLAYER_DEATH_RESPAWN");
    respawn.player.hp = 0;
    s.apply(respawn);
    EXPECT_EQ(s.hero.action_state, kHeroActionIdle);
    EXPECT_EQ(s.hero.hp, 0.0f);
    EXPECT_EQ(s.hero.position, glm::vec3(60.5f, 3.0f, 70.5f));
}

TEST(HeroSync, FlinchesOnlyOnARealLoss) {
    struct Case {
        float before;
        int32_t after;
        float sway;
    };
    const Case cases[] = {{100, 100, 0}, {100.4f, 100, 0}, {100.5f, 100, 0}, {100.6f, 100, -2.8f}, {50, 80, 0}};
    for (const auto& c : cases) {
        Synced s;
        s.hero.hp = c.before;
        PlayerSyncPayload p = sync_of("PLAYER_SYNC");
        p.player.hp = c.after;
        s.apply(p);
        EXPECT_FLOAT_EQ(s.hero.lean_velocity.y, c.sway) << c.before << " -> " << c.after;
    }
    Synced s;
    s.hero.hp = 100;
    s.hero.hp_shown = 0.2f;
    PlayerSyncPayload warp = sync_of("PLAYER_WARP");
    warp.player.hp = 40;
    s.apply(warp);
    EXPECT_EQ(s.hero.lean_velocity.y, 0.0f) << "a warp jumps the bar instead";
    EXPECT_FLOAT_EQ(s.hero.hp_shown, 0.4f);
}

TEST(HeroSync, CountsConsumablesInTheBag) {
    Synced s;
    const std::vector<ItemRecord> items = {
        item("SmallManaPotion", kItemBag, 0),  item("SmallManaPotion", kItemBag, 0),
        item("MediumManaPotion", kItemBag, 3), item("LargeHealingPotion", kItemBag, 7),
        item("Apple", kItemEquipped, 9),       item("ComplexPotion", kItemBag, 65535),
        item("ComplexPotion", kItemBag, 65535), item("TownPortalScroll", kItemBag, 1),
        item("smallmanapotion", kItemBag, 5),
    };
    PlayerSyncPayload p = sync_of("PLAYER_SYNC");
    p.player.max_mp = 400;
    s.apply(p, items);
    EXPECT_EQ(s.hero.potion_counts, (std::array<uint32_t, 4>{7, 5, 131070, 1}));
    EXPECT_FLOAT_EQ(s.hero.mana_potion_amount, 140.0f) << "medium: max(0.35 x 400, 70)";

    Synced two;
    two.apply(sync_of("PLAYER_SYNC"), std::vector<ItemRecord>{item("SmallManaPotion", kItemBag, 0),
                                                              item("SmallManaPotion", kItemBag, 0)});
    EXPECT_EQ(two.hero.potion_counts[kPotionMana], 2u) << "stacks of count 0 count as 1 each";
    EXPECT_FLOAT_EQ(two.hero.mana_potion_amount, 35.0f);
}

TEST(HeroSync, RoyaleClearsCompanionsAndAlwaysHasAmmo) {
    Synced s;
    PlayerSyncPayload p = sync_of("ROYALE_START");
    p.player.map_id = 95;
    p.player.companion_item_1 = 1807;
    p.player.companion_item_2 = 1805;
    p.player.companion_item_3 = 1806;
    p.player.weapon_kind = 6;
    p.player.ammo_count = 0;
    p.player.skill_ids = {305, 0, 301};
    s.apply(p);
    EXPECT_EQ((std::array{s.hero.pet_item_1, s.hero.pet_item_2, s.hero.pet_item_3}), (std::array{0u, 0u, 0u}));
    EXPECT_EQ(s.hero.has_ammo, 1);
    EXPECT_EQ(s.hero.offhand_kind, 6);
    EXPECT_EQ(s.hero.offhand_glow, 1);
    EXPECT_EQ(s.hero.weapon_glow, 1);
    EXPECT_TRUE(s.hero.skills.loadout_active);
    EXPECT_THAT(s.hero.skills.learned_skills, ElementsAre(305, 301));

    // Outside the royale an archer without arrows has none; arrows in the bag count.
    PlayerSyncPayload out = sync_of("PLAYER_SYNC");
    out.player.weapon_kind = 6;
    s.apply(out);
    EXPECT_EQ(s.hero.has_ammo, 0);
    EXPECT_FALSE(s.hero.skills.loadout_active);
    ItemRecord arrows = item("Arrows", kItemBag, 1, 2101);
    arrows.durability = 40;
    s.apply(out, std::vector<ItemRecord>{arrows});
    EXPECT_EQ(s.hero.has_ammo, 1);
}

TEST(HeroSync, EquippedItemsRefineHandsAndCompanions) {
    Synced s;
    PlayerSyncPayload p = sync_of("PLAYER_SYNC");
    p.player.companion_item_1 = 1801;
    p.player.flag_147 = true;
    ItemRecord sword = item("Kris", kItemEquipped, 1, 7);
    sword.slot = 0;
    sword.kind = 1;
    sword.has_skill = true;
    ItemRecord book = item("BookOfTarrow", kItemEquipped, 1, 2602);
    book.slot = 1;
    book.kind = 26;
    ItemRecord horn = item("HornOfRediro", kItemEquipped, 1, 1807);
    horn.slot = 8;
    horn.durability = 255;
    horn.level = 4;
    ItemRecord dead_pet = item("Imp", kItemEquipped, 1, 1802);
    dead_pet.slot = 12;
    dead_pet.durability = 0;
    s.apply(p, std::vector<ItemRecord>{sword, book, horn, dead_pet});
    EXPECT_EQ(s.hero.weapon_kind, 1);
    EXPECT_EQ(s.hero.weapon_glow, 1);
    EXPECT_EQ(s.hero.offhand_kind, 26);
    EXPECT_EQ(s.hero.offhand_item, 2602u);
    EXPECT_EQ(s.hero.offhand_glow, 1);
    EXPECT_EQ(s.hero.pet_item_1, 1807u) << "the equipped horn overrides the record";
    EXPECT_EQ(s.hero.pet_level, 4);
    EXPECT_EQ(s.hero.pet_item_2, 0u) << "a companion without life is not out";
    EXPECT_EQ(s.hero.synced, 1);
}

TEST(HeroSync, PlacesTheHeroOnlyForEventsThatMoveIt) {
    struct Case {
        const char* event;
        int32_t x, z;
        bool blocked;
        glm::vec2 want;
    };
    const Case cases[] = {
        {"ENTER_GAME", 60, 70, false, {60.5f, 70.5f}},
        {"ENTER_GAME", 60, 70, true, {134.5f, 128.5f}},
        {"PVP_DIE", 300, -4, false, {247.5f, 8.5f}},
        {"PLAYER_WARP", 60, 70, false, {10.0f, 20.0f}},
        {"MONSTER_KILL", 60, 70, false, {10.0f, 20.0f}},
    };
    for (const auto& c : cases) {
        Synced s;
        if (c.blocked) test::set_cell_attribute(s.map, c.x, c.z, 0x08);
        s.hero.position = {10.0f, 0.0f, 20.0f};
        s.hero.path = {{1, 1}};
        PlayerSyncPayload p = sync_of(c.event);
        p.player.cell_x = c.x;
        p.player.cell_y = c.z;
        s.apply(p);
        EXPECT_EQ(glm::vec2(s.hero.position.x, s.hero.position.z), c.want) << c.event;
        EXPECT_EQ(s.hero.path.empty(), c.want.x != 10.0f) << c.event;
    }
}

TEST(HeroSync, TheFirstSyncKeepsTheStoredQuickbar) {
    Synced s;  // still in class mode
    PlayerSyncPayload p = sync_of("ENTER_GAME");
    p.player.skill_ids = {201, 204};
    p.player.quickbar_saved = true;
    p.player.quickbar_skills = {0, 204};
    p.player.active_skill = 204;
    s.apply(p);
    EXPECT_TRUE(s.hero.skills.server_book);
    EXPECT_EQ(s.hero.skills.quickbar[1], 204);
    EXPECT_EQ(s.hero.skills.quickbar[0], 201) << "the fill takes the first empty slot";
    EXPECT_EQ(s.hero.skills.active_skill, 204);
}

TEST(HeroSync, LevelUpFlashes) {
    struct Case {
        int32_t level;
        uint8_t evolution;
        bool flag;
        bool master;
    };
    const Case cases[] = {{400, 2, false, true}, {399, 2, false, false}, {400, 1, false, false}, {400, 2, true, false}};
    for (const auto& c : cases) {
        Synced s;
        PlayerSyncPayload p = sync_of("MONSTER_KILL");
        p.player.level = c.level;
        p.player.evolution_stage = c.evolution;
        p.levels_gained = 1;
        p.no_master_exp_b = c.flag;
        s.apply(p);
        EXPECT_EQ(s.hero.master_level_up_time, c.master ? 0.95f : 0.0f) << c.level;
        EXPECT_EQ(s.hero.level_up_time, c.master ? 0.0f : 0.95f) << c.level;
        EXPECT_EQ(s.hero.hit_react_time, c.flag ? 3.6f : 0.0f);
        EXPECT_EQ(s.hero.level_up_timer, 3.6f) << "the column runs for every level gained";
    }
}

}  // namespace
}  // namespace zo
