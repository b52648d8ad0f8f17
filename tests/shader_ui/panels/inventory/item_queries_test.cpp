#include "shader_ui/panels/inventory/item_queries.h"

#include <gtest/gtest.h>

#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

ItemRecord equipped(uint16_t slot, std::string uid = "real") {
    ItemRecord i;
    i.uid = std::move(uid);
    i.location = kItemEquipped;
    i.slot = slot;
    return i;
}

// An offline hero with a weapon, a shield, an armour set without pants and wings in its look.
WorldState showcase_world(uint32_t gear_level, uint8_t grade) {
    WorldState world;
    world.net.cached_online = 0;
    HeroState& h = world.hero;
    OxWeaponDef sword;
    sword.code = "Kris";
    sword.display_name = "Kris";
    sword.skill_id = 0;
    h.weapons = {sword};
    h.weapon_index = 3;  // taken modulo the list
    h.has_weapon = 1;
    OxOffhandDef shield;
    shield.code = "SmallShield";
    shield.mesh_path = "items/shields/small.oxmesh";
    h.offhands = {shield};
    h.has_offhand = 1;
    OxArmorSetDef set;
    set.code = "Bronze";
    set.display_name = "Bronze";
    set.helm_mesh = "h.oxmesh";
    set.armor_mesh = "a.oxmesh";
    set.pants_mesh = "   ";
    set.gloves_mesh = "g.oxmesh";
    set.boots_mesh = "b.oxmesh";
    set.allowed_classes = {"DarkKnight"};
    h.armor_sets = {set};
    h.armor_set_chosen = 1;
    OxWingDef wing;
    wing.code = "WingOfSatan";
    wing.display_name = "Wing of Satan";
    wing.tier = 3;
    h.wings = {wing};
    h.has_wings = 1;
    h.gear_level = gear_level;
    h.gear_tier = grade;
    return world;
}

TEST(HeroEquippedItem, OfflineShowcase) {
    const WorldState world = showcase_world(9, 3);
    for (uint64_t slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        const auto item = hero_equipped_item(world, slot);
        if (slot == 4) {
            EXPECT_FALSE(item) << "blank pants mesh";
            continue;
        }
        ASSERT_TRUE(item);
        EXPECT_EQ(item->uid, "offline_eq_" + std::to_string(slot));
        EXPECT_EQ(item->slot, slot);
        EXPECT_EQ(item->location, kItemEquipped);
        const bool wings = slot == 7;
        EXPECT_EQ(item->level, wings ? 0 : 9);
        EXPECT_EQ(item->has_luck, !wings);
        EXPECT_EQ(item->excellent_flags, wings ? 0 : 7);
        EXPECT_EQ(item->ancient_set, wings ? 0 : 1);
    }
    EXPECT_EQ(hero_equipped_item(world, 0)->model_path, "");  // neither hand mesh
    EXPECT_EQ(hero_equipped_item(world, 0)->damage_min, 118 + 27);
    EXPECT_EQ(hero_equipped_item(world, 2)->code_name, "Bronze_Helm");
    EXPECT_EQ(hero_equipped_item(world, 3)->display_name, "Bronze Armor");
    EXPECT_EQ(hero_equipped_item(world, 3)->classes, std::vector<std::string>{"DarkKnight"});
    EXPECT_EQ(hero_equipped_item(world, 7)->model_path, "items/wings/WingOfSatan/WingOfSatan.oxmesh");
    EXPECT_EQ(hero_equipped_item(world, 7)->req_level, 400);
    EXPECT_FALSE(hero_equipped_item(world, 8));
}

TEST(HeroEquippedItem, OptionLevelAndGrade) {
    struct Case {
        uint32_t gear;
        uint8_t grade;
        uint8_t option, offhand_option, excellent, ancient;
        bool luck;
    };
    const Case cases[] = {
        {6, 0, 0, 0, 0, 0, false}, {7, 1, 4, 3, 7, 0, false}, {9, 2, 4, 3, 0, 1, true}, {40, 3, 4, 3, 7, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gear);
        const WorldState world = showcase_world(c.gear, c.grade);
        const auto weapon = hero_equipped_item(world, 0);
        const auto shield = hero_equipped_item(world, 1);
        ASSERT_TRUE(weapon && shield);
        EXPECT_EQ(weapon->option_level, c.option);
        EXPECT_EQ(shield->option_level, c.offhand_option);
        EXPECT_EQ(weapon->excellent_flags, c.excellent);
        EXPECT_EQ(weapon->ancient_set, c.ancient);
        EXPECT_EQ(weapon->has_luck, c.luck);
        EXPECT_EQ(weapon->level, std::min<uint32_t>(c.gear, 15));
    }
}

TEST(HeroEquippedItem, RealGearAndOnline) {
    WorldState world = showcase_world(9, 0);
    world.inventory = {equipped(2, "helm")};
    EXPECT_EQ(hero_equipped_item(world, 2)->uid, "helm");
    EXPECT_FALSE(hero_equipped_item(world, 0)) << "no showcase weapon beside real gear";
    world.inventory = {equipped(9, "pendant")};  // slots 8 and above leave the showcase on
    EXPECT_EQ(hero_equipped_item(world, 0)->uid, "offline_eq_0");
    world.net.cached_online = 1;
    EXPECT_FALSE(hero_equipped_item(world, 0));
    // The jewel hint's brief reads the same query.
    world.net.cached_online = 0;
    EXPECT_EQ(hero_equipped_item_brief(world, 0)->code, "Kris");
}

TEST(PaperDoll, LayoutByClassAndGear) {
    struct Case {
        const char* class_name;
        std::vector<uint16_t> worn;
        size_t boxes;
    };
    const Case cases[] = {
        {"Dark Lord", {}, 14},      {"Dark Knight", {13}, 14}, {"DarkKnight", {12}, 14},
        {"Magic Gladiator", {}, 11}, {"Duel Master", {2}, 12}, {"Dark Knight", {}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.class_name);
        WorldState world;
        world.local_player.class_name = c.class_name;
        for (uint16_t s : c.worn) world.inventory.push_back(equipped(s));
        EXPECT_EQ(paperdoll_layout(world).size(), c.boxes);
    }
    // A blank class text falls to the catalog class, then to the class byte.
    WorldState world;
    world.local_player.class_name = " ";
    world.local_player.class_code = 4;
    EXPECT_EQ(paperdoll_layout(world).size(), 14u);
    const auto dl = paperdoll_layout(world);
    EXPECT_EQ(dl[5].icon, "ui:pdoll_dl_horse");
    EXPECT_EQ(dl[7].slot, 13u);
    EXPECT_EQ(dl[2].icon, "ui:pdoll_helm_crown");
}

TEST(CompanionNumbers, RavenWarhorseAndScepter) {
    EXPECT_EQ(raven_stats(50, 3000, 0), (RavenStats{1430, 1950, 120, 480}));
    EXPECT_EQ(raven_stats(0, -5, -9), (RavenStats{195, 215, 20, 930}));
    EXPECT_EQ(raven_stats(1, 0, 50), (RavenStats{292, 322, 20, 930}));
    EXPECT_EQ(raven_stats(INT32_MAX, INT32_MAX, INT32_MAX).attack_interval_ms, 480u);

    PlayerRecord hero;
    hero.agility = 40;
    EXPECT_EQ(warhorse_stats(0, hero), (WarhorseStats{9, 15, 270, 270, 120}));
    hero.strength = 100;
    hero.command = 40;
    hero.skill_damage_percent = 150;
    hero.attack_min = 10;
    hero.attack_max = 5;  // below the minimum: the maximum keeps the minimum
    EXPECT_EQ(warhorse_stats(50, hero), (WarhorseStats{107, 40, 450, 450, 140}));
    hero.attack_min = -500;
    hero.skill_damage_percent = -3;
    EXPECT_EQ(warhorse_stats(7, hero).earthshake_min, 290);
    hero.strength = INT32_MAX;
    hero.skill_damage_percent = INT32_MAX;
    (void)warhorse_stats(50, hero);  // wraps on purpose, no undefined behaviour

    ItemRecord scepter = equipped(0);
    scepter.kind = 4;
    scepter.wizardry_damage = 25;
    scepter.option_level = 2;
    scepter.durability = 0;
    ItemRecord bag_scepter = scepter;
    bag_scepter.location = kItemBag;
    EXPECT_EQ(scepter_command_bonus(std::vector<ItemRecord>{scepter, bag_scepter}), 20);
    scepter.durability = 10;
    EXPECT_EQ(scepter_command_bonus(std::vector<ItemRecord>{scepter}), 33);
    EXPECT_EQ(scepter_command_bonus(std::vector<ItemRecord>{}), 0);
}

TEST(ItemNames, LookupOrderAndFallback) {
    WorldState world;
    EXPECT_EQ(item_name_by_type(9999, world), "Catalog Item #9999");
    EXPECT_EQ(item_name_by_type(-3, world), "Catalog Item #-3");
    ItemRecord nameless = equipped(0);
    nameless.type_id = 9999;
    world.inventory = {nameless};
    world.vault_items = {nameless};
    world.vault_items[0].display_name = "Vaulted";
    EXPECT_EQ(item_name_by_type(9999, world), "Vaulted");
    ItemRecord sold = nameless;
    sold.display_name = "Sold Thing";
    sold.type_id = 9998;
    world.npc_shop_stocks = {NpcShopStock{0, "k", "", "", "", {sold}}};
    EXPECT_EQ(item_name_by_type(9998, world), "Sold Thing");
    world.item_defs = {ItemDef{9998, "Server Name", 0}};
    EXPECT_EQ(item_name_by_type(9998, world), "Server Name");

    EXPECT_EQ(item_sort_key(2409, "Zed"), (std::pair<std::string, uint32_t>{"orb of summoning", 0}));
    EXPECT_EQ(item_sort_key(24097, "A"), (std::pair<std::string, uint32_t>{"orb of summoning", 8}));
    EXPECT_EQ(item_sort_key(5, "Kris \xC3\x84"), (std::pair<std::string, uint32_t>{"kris \xC3\x84", 5}));
}

}  // namespace
}  // namespace zo
