#include "shader_ui/panels/inventory/npc_shop_stock.h"

#include <gtest/gtest.h>

#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

ItemRecord stock_item(std::string uid, std::array<uint16_t, 4> cells, uint8_t w = 1, uint8_t h = 1) {
    ItemRecord i;
    i.uid = std::move(uid);
    i.shop_tabs = cells;
    i.width = w;
    i.height = h;
    return i;
}

std::vector<std::string> uids(const std::vector<ItemRecord>& items) {
    std::vector<std::string> out;
    for (const ItemRecord& i : items) out.push_back(i.uid);
    return out;
}

using NpcShopStockTest = test::UiFixture;

TEST_F(NpcShopStockTest, OfflineTabsHoldTheBuiltInItems) {
    WorldState world;
    ui.shop_npc_key = "AnyShop";
    ui.shop_npc_title = "ANY SHOP";
    const size_t expected[] = {9, 3, 2, 4, 4};
    for (uint64_t tab = 0; tab < 5; ++tab) {
        SCOPED_TRACE(tab);
        const ShopView v = npc_shop_stock_for_tab(ui, world, tab);
        EXPECT_EQ(v.items.size(), expected[tab]);
        EXPECT_EQ(v.shop_key, "AnyShop");
        EXPECT_EQ(v.title, "ANY SHOP");
        for (const ItemRecord& i : v.items) EXPECT_EQ(i.location, 3);
    }
    const ShopView all = npc_shop_stock_for_tab(ui, world, 0);
    EXPECT_EQ(all.items[0].model_path, "items/weapons/swords/Daybreak/Daybreak.oxmesh");
    EXPECT_EQ(all.items[8].display_name, "Satanic Imp");
    EXPECT_EQ(all.items[8].shop_tabs[0], 42);
    const ShopView supplies = npc_shop_stock_for_tab(ui, world, 3);
    EXPECT_EQ(supplies.items[2].code_name, "JewelOfBless");
}

TEST_F(NpcShopStockTest, OnlineStockByKeyAndCell) {
    WorldState world;
    NpcShopStock a{0, "Armorer", "heavy gear", "", "", {stock_item("a1", {5, 0, 0, 0})}};
    NpcShopStock b{0, "Potion_Girl", "potions \xC3\xA9", "", "",
                   {stock_item("p3", {9, 0xFFFF, 0, 0}), stock_item("p1", {2, 1, 0, 0}), stock_item("p2", {9, 0, 0, 0})}};
    world.npc_shop_stocks = {a, b};
    ui.shop_npc_key = "POTION_GIRL";
    ShopView v = npc_shop_stock_for_tab(ui, world, 0);
    EXPECT_EQ(v.shop_key, "Potion_Girl");
    EXPECT_EQ(v.title, "POTIONS \xC3\xA9");  // ASCII letters only
    EXPECT_EQ(uids(v.items), (std::vector<std::string>{"p1", "p3", "p2"}));  // equal cells keep list order
    EXPECT_EQ(uids(npc_shop_stock_for_tab(ui, world, 1).items), (std::vector<std::string>{"p2", "p1"}));
    ui.shop_npc_key = "Potion Girl";  // other characters must be equal
    EXPECT_EQ(npc_shop_stock_for_tab(ui, world, 0).shop_key, "Armorer");
    ui.shop_npc_key = "nobody";
    v = npc_shop_stock_for_tab(ui, world, 7);
    EXPECT_EQ(v.title, "HEAVY GEAR");
    EXPECT_EQ(uids(v.items), (std::vector<std::string>{"a1"}));
}

TEST(NpcShopFilter, MyClassRepacksDensely) {
    WorldState world;
    world.local_player.class_name = "Dark Lord";
    ItemRecord horse = stock_item("horse", {40, 0, 0, 0});
    horse.type_id = 1805;
    horse.classes = {"Fairy Elf"};
    ItemRecord orb = stock_item("orb", {41, 0, 0, 0});
    orb.type_id = 2409;
    ItemRecord elf_bow = stock_item("bow", {42, 0, 0, 0});
    elf_bow.classes = {"Muse Elf"};
    ItemRecord scepter = stock_item("scepter", {43, 0, 0, 0}, 0, 0);  // 0 x 0 counts as 1 x 1
    scepter.classes = {"lord emperor", "knight"};
    const std::vector<ItemRecord> items = {stock_item("wide", {0, 0, 0, 0}, 12, 2), horse, orb, elf_bow, scepter,
                                           stock_item("off", {512, 0, 0, 512}), stock_item("free", {300, 0, 0, 0}, 2, 1)};

    const auto all = npc_shop_filter_by_class(false, world, items, 0);
    const std::vector<ShopPlacement> cells = {{0, 0}, {1, 40}, {2, 41}, {3, 42}, {4, 43}, {6, 300}};
    EXPECT_EQ(all, cells);

    // Wide (12 -> 8 columns, 2 rows) takes rows 0-1; the rest pack from row 2.
    const auto mine = npc_shop_filter_by_class(true, world, items, 0);
    const std::vector<ShopPlacement> packed = {{0, 0}, {1, 16}, {4, 17}, {6, 18}};
    EXPECT_EQ(mine, packed);

    // The market's MY CLASS filter uses the same test.
    ItemRecord duel;
    duel.classes = {"duel master"};
    EXPECT_TRUE(npc_shop_item_suits_class(duel, 3));
    EXPECT_FALSE(npc_shop_item_suits_class(duel, 1));

    world.local_player.class_name = "Fairy Elf";
    const auto elf = npc_shop_filter_by_class(true, world, items, 9);  // tab 9 acts as 3
    const std::vector<ShopPlacement> elf_cells = {{0, 0}, {2, 16}, {3, 17}, {6, 18}};
    EXPECT_EQ(elf, elf_cells);
}

TEST(NpcShopFilter, RequirementKeys) {
    struct Case {
        const char* key;
        uint32_t min;
        bool met;
    };
    WorldState world;
    world.progression_gates.abyss_depth = 5;
    world.progression_gates.pvp_prestige = {0xFFFFFFFFu, 2, 0};  // sums past 32 bits
    world.progression_gates.covenant_rank = 9;
    world.progression_gates.bastion_cleared[0] = 1;
    world.progression_gates.bastion_cleared[6] = 1;  // chapter 7
    const Case cases[] = {
        {"", 99, true},
        {" ABYSS_DEPTH ", 5, true},
        {"ABYSS_DEPTH", 6, false},
        {"abyss_depth", 99, true},  // exact keys only: unknown keys never lock
        {"PVP_PRESTIGE", 0xFFFFFFFFu, true},
        {"COVENANT_RANK", 1, false},  // not joined
        {"BASTION_CHAPTER", 7, true},
        {"BASTION_CHAPTER", 8, false},
        {"MYSTERY", 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ItemRecord item;
        item.prestige_key = c.key;
        item.prestige_min = c.min;
        EXPECT_EQ(item_requirement_met(item, world), c.met);
    }
    ItemRecord covenant;
    covenant.prestige_key = "COVENANT_RANK";
    covenant.prestige_min = 9;
    world.progression_gates.covenant_joined = 1;
    EXPECT_TRUE(item_requirement_met(covenant, world));
    ItemRecord deep;
    deep.prestige_key = "ABYSS_DEPTH";
    deep.prestige_min = 200;
    world.progression_gates.bypass = 1;
    EXPECT_TRUE(item_requirement_met(deep, world));
}

}  // namespace
}  // namespace zo
