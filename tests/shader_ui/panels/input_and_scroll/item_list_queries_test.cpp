#include "shader_ui/panels/input_and_scroll/item_list_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

ItemRecord jewel(std::string uid, uint16_t count, uint16_t slot = 0, uint8_t location = kItemBag) {
    ItemRecord i;
    i.uid = std::move(uid);
    i.type_id = 2002;
    i.kind = 20;
    i.count = count;
    i.slot = slot;
    i.location = location;
    i.width = 1;
    i.height = 1;
    i.aux_flag = true;
    return i;
}

ItemRecord bag_gear(std::string uid, uint16_t slot, uint8_t w, uint8_t h, uint8_t location = kItemBag) {
    ItemRecord i;
    i.uid = std::move(uid);
    i.type_id = 101;
    i.kind = 1;
    i.slot = slot;
    i.location = location;
    i.width = w;
    i.height = h;
    return i;
}

size_t count_key(const std::vector<ItemRecord>& list, std::string_view key) {
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [&](const ItemRecord& i) { return i.uid == key; }));
}

TEST(ItemStacking, StackRules) {
    auto with = [](ItemRecord i, auto change) { change(i); return i; };
    const ItemRecord a = jewel("a", 10);
    struct Case {
        const char* name;
        ItemRecord b;
        bool stacks;
    };
    const Case cases[] = {
        {"equal jewels", jewel("b", 10), true},
        {"same key", jewel("a", 10), false},
        {"255 never takes more", jewel("b", 255), false},
        {"254 still does", jewel("b", 254), true},
        {"65535", jewel("b", 65535), false},
        {"count 0 counts as 1", jewel("b", 0), true},
        {"jewel levels differ", with(jewel("b", 1), [](ItemRecord& i) { i.level = 3; }), true},
        {"luck differs", with(jewel("b", 1), [](ItemRecord& i) { i.has_luck = true; }), false},
        {"further flag differs", with(jewel("b", 1), [](ItemRecord& i) { i.aux_flag = false; }), false},
        {"excellent differs", with(jewel("b", 1), [](ItemRecord& i) { i.excellent_flags = 1; }), false},
        {"durability ignored", with(jewel("b", 1), [](ItemRecord& i) { i.durability = 9; }), true},
        {"type differs", with(jewel("b", 1), [](ItemRecord& i) { i.type_id = 2003; }), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(item_can_stack_with(a, c.b), c.stacks);
    }
    ItemRecord p0 = jewel("p0", 1);
    p0.type_id = 2211;
    p0.kind = 22;
    ItemRecord p1 = p0;
    p1.uid = "p1";
    p1.level = 1;
    EXPECT_FALSE(item_can_stack_with(p0, p1));
    p1.level = 0;
    EXPECT_TRUE(item_can_stack_with(p0, p1));
    ItemRecord sword = bag_gear("s1", 0, 1, 1), sword2 = bag_gear("s2", 1, 1, 1);
    EXPECT_FALSE(item_can_stack_with(sword, sword2));

    struct Kind { uint32_t type, kind; bool stackable; };
    const Kind kinds[] = {{2002, 20, true}, {2011, 20, false}, {2040, 20, false}, {2101, 21, true}, {2103, 21, false},
                          {2201, 22, true}, {2219, 22, false}, {2501, 25, true}, {2301, 23, false}, {2601, 26, false}};
    for (const auto& k : kinds) EXPECT_EQ(item_is_stackable(k.type, k.kind), k.stackable) << k.type;
}

TEST(ItemStacking, MergeSplitsAtTheCapAndNeverDuplicates) {
    struct Case {
        uint16_t source, target;
        uint16_t merged;
        std::optional<uint16_t> left;
    };
    const Case cases[] = {{200, 100, 255, 45}, {200, 55, 255, std::nullopt}, {0, 0, 2, std::nullopt}, {254, 254, 255, 253}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<ItemRecord> list{jewel("src", c.source, 0), jewel("dst", c.target, 1)};
        ASSERT_TRUE(inv_merge_stack("src", list, nullptr, "dst"));
        const ItemRecord* dst = inv_find_item(list, "dst");
        EXPECT_EQ(dst->count, c.merged);
        const ItemRecord* src = inv_find_item(list, "src");
        ASSERT_EQ(src != nullptr, c.left.has_value());
        if (src) {
            EXPECT_EQ(src->count, *c.left);
        }
    }
    std::vector<ItemRecord> full{jewel("src", 10), jewel("dst", 255)};
    EXPECT_FALSE(inv_merge_stack("src", full, nullptr, "dst"));
    EXPECT_FALSE(inv_merge_stack("src", full, nullptr, "missing"));
    EXPECT_EQ(full.size(), 2u);

    // Arrows carry their count in the durability byte too; across two lists.
    ItemRecord arrows = jewel("arrows", 30);
    arrows.type_id = 2101;
    arrows.kind = 21;
    ItemRecord more = arrows;
    more.uid = "more";
    more.count = 7;
    std::vector<ItemRecord> bag{more};
    std::vector<ItemRecord> vault{arrows};
    ASSERT_TRUE(inv_merge_stack("more", bag, &vault, "arrows"));
    EXPECT_TRUE(bag.empty());
    EXPECT_EQ(vault[0].count, 37);
    EXPECT_EQ(vault[0].durability, 37);
}

TEST(ItemGrid, DropTargetClampsCentresAndCountsOverlap) {
    const ItemRecord held = bag_gear("held", 0, 2, 4);
    // Near the right edge of the bag: never beyond column 7.
    auto t = inv_drop_target(held, kItemBag, kItemBag, 0, 8, 0, 0, 8 * 36 - 1, 10, {});
    EXPECT_EQ(t.column, 6u);
    EXPECT_TRUE(t.valid);
    EXPECT_EQ(t.overlap, 0u);
    // Below the bottom edge of a 12-row vault tab.
    t = inv_drop_target(held, kItemBag, kItemVault, 0, 12, 0, 0, 40, 12 * 36 + 50, {});
    EXPECT_EQ(t.row, 8u);
    EXPECT_EQ(t.height, 4u);
    // A non-number cursor lands at the top-left.
    t = inv_drop_target(held, kItemBag, kItemBag, 0, 8, 0, 0, std::nanf(""), std::nanf(""), {});
    EXPECT_EQ(t.column, 0u);
    EXPECT_EQ(t.row, 0u);

    // Two items under the rectangle: overlap 2, which callers refuse.
    std::vector<ItemRecord> items{bag_gear("a", 0, 1, 1), bag_gear("b", 8 * 2 + 1, 1, 1), bag_gear("held", 5, 2, 4)};
    t = inv_drop_target(held, kItemBag, kItemBag, 0, 8, 0, 0, 36, 72, items);
    EXPECT_EQ(t.overlap, 2u);
    EXPECT_FALSE(t.stack);
    // On another page nothing is under it; the held item itself is skipped in its own grid.
    t = inv_drop_target(held, kItemBag, kItemBag, 1, 8, 0, 0, 36, 72, items);
    EXPECT_EQ(t.overlap, 0u);
    t = inv_drop_target(held, kItemBag, kItemBag, 0, 8, 0, 0, 36 * 6, 72, items);
    EXPECT_EQ(t.overlap, 0u);
    // From the vault, the same key in the bag is another item.
    t = inv_drop_target(held, kItemVault, kItemBag, 0, 8, 0, 0, 36 * 6, 72, items);
    EXPECT_EQ(t.overlap, 1u);

    // One equal stack takes the item even when the rectangle touches empty cells.
    const ItemRecord held_jewel = jewel("j", 3);
    std::vector<ItemRecord> stacks{jewel("s", 10, 8 * 3 + 3)};
    t = inv_drop_target(held_jewel, kItemBag, kItemBag, 0, 8, 0, 0, 3 * 36 + 18, 3 * 36 + 18, stacks);
    EXPECT_TRUE(t.stack);
    EXPECT_EQ(t.column, 3u);
    EXPECT_EQ(t.row, 3u);
    ItemRecord big_jewel = held_jewel;
    big_jewel.width = 2;
    big_jewel.height = 2;
    t = inv_drop_target(big_jewel, kItemBag, kItemBag, 0, 8, 0, 0, 3 * 36 + 30, 3 * 36 + 40, stacks);
    EXPECT_TRUE(t.stack);
    EXPECT_EQ(t.width, 1u);

    // Odd sizes are clamped to the grid.
    const ItemRecord huge = bag_gear("huge", 0, 255, 255);
    t = inv_drop_target(huge, kItemBag, kItemBag, 0, 8, 0, 0, 500, 500, {});
    EXPECT_EQ(t.width, 8u);
    EXPECT_EQ(t.height, 8u);
    EXPECT_EQ(t.column, 0u);
}

TEST(ItemGrid, ItemsInRect) {
    std::vector<ItemRecord> items{bag_gear("a", 0, 2, 2), bag_gear("b", 64 + 2, 1, 1), bag_gear("moved", 3, 1, 1)};
    EXPECT_EQ(*inv_items_in_rect(2, 2, items, kItemBag, 64, 8, "moved", 1), std::vector<std::string>{"a"});
    EXPECT_TRUE(inv_items_in_rect(1, 1, items, kItemBag, 64, 8, "moved", 3)->empty());
    EXPECT_EQ(*inv_items_in_rect(1, 1, items, kItemBag, 64, 8, "x", 66), std::vector<std::string>{"b"});
    EXPECT_FALSE(inv_items_in_rect(2, 1, items, kItemBag, 64, 8, "moved", 7));       // leaves the columns
    EXPECT_FALSE(inv_items_in_rect(1, 2, items, kItemBag, 64, 8, "moved", 7 * 8));   // leaves the page
}

TEST(ItemPlacement, BagPlacementUsesUnlockedPagesAndNeverLosesTheItem) {
    WorldState world;
    world.vault_items.push_back(bag_gear("v", 5, 2, 4, kItemVault));
    EXPECT_EQ(bag_auto_place_item(world, {}, world.vault_items[0]), std::optional<uint16_t>{0});
    EXPECT_TRUE(world.vault_items.empty());
    EXPECT_EQ(world.inventory.at(0).location, kItemBag);

    // Page 0 full, no extra page: no cell, and the item stays in the vault.
    WorldState full;
    for (uint16_t c = 0; c < 64; ++c) full.inventory.push_back(bag_gear("f" + std::to_string(c), c, 1, 1));
    full.vault_items.push_back(bag_gear("v", 5, 1, 1, kItemVault));
    EXPECT_FALSE(bag_auto_place_item(full, {}, full.vault_items[0]));
    EXPECT_EQ(count_key(full.vault_items, "v"), 1u);
    EXPECT_EQ(count_key(full.inventory, "v"), 0u);
    full.bag_pages_unlocked = 1;
    const auto cell = bag_auto_place_item(full, {}, full.vault_items[0]);
    ASSERT_TRUE(cell);
    EXPECT_GE(*cell, 64);
    EXPECT_EQ(count_key(full.inventory, "v"), 1u);
    EXPECT_TRUE(full.vault_items.empty());

    // An equal bag stack takes the jewels (result none), split at 255 without loss.
    WorldState stacks;
    stacks.inventory.push_back(jewel("b", 200, 3));
    stacks.vault_items.push_back(jewel("v", 100, 0, kItemVault));
    EXPECT_EQ(bag_auto_place_item(stacks, {}, stacks.vault_items[0]), std::optional<uint16_t>{0});  // 300: placed
    ASSERT_EQ(stacks.inventory.size(), 2u);
    stacks.vault_items.push_back(jewel("w", 55, 1, kItemVault));
    EXPECT_FALSE(bag_auto_place_item(stacks, {}, stacks.vault_items[0]));
    EXPECT_EQ(inv_find_item(stacks.inventory, "b")->count, 255);
    EXPECT_EQ(count_key(stacks.vault_items, "w"), 0u);
}

TEST(ItemPlacement, VaultMergesOnAnyTabButPlacesOnTheShownTab) {
    WorldState world;
    world.vault_items.push_back(jewel("v3", 10, 3 * 96 + 5, kItemVault));
    world.inventory.push_back(jewel("b", 20, 7));
    EXPECT_FALSE(vault_auto_place_item(world, {.shown_vault_tab = 1}, world.inventory[0]));
    EXPECT_EQ(inv_find_item(world.vault_items, "v3")->count, 30);
    EXPECT_TRUE(world.inventory.empty());

    world.inventory.push_back(bag_gear("g", 7, 2, 4));
    EXPECT_EQ(vault_auto_place_item(world, {.shown_vault_tab = 1}, world.inventory[0]), std::optional<uint16_t>{96});
    EXPECT_EQ(inv_find_item(world.vault_items, "g")->location, kItemVault);

    // The shown tab full of 8 x 12 cells: the item stays in the bag.
    WorldState full;
    for (uint16_t c = 0; c < 96; ++c) full.vault_items.push_back(bag_gear("f" + std::to_string(c), c, 1, 1, kItemVault));
    full.inventory.push_back(bag_gear("g", 0, 1, 1));
    EXPECT_FALSE(vault_auto_place_item(full, {}, full.inventory[0]));
    EXPECT_EQ(count_key(full.inventory, "g"), 1u);
    EXPECT_EQ(full.vault_items.size(), 96u);
    // The bottom rows of a tab take a tall item.
    WorldState tall;
    for (uint16_t c = 0; c < 64; ++c) tall.vault_items.push_back(bag_gear("f" + std::to_string(c), c, 1, 1, kItemVault));
    tall.inventory.push_back(bag_gear("g", 0, 2, 4));
    EXPECT_EQ(vault_auto_place_item(tall, {}, tall.inventory[0]), std::optional<uint16_t>{64});
}

TEST(ItemLists, SellListFiltersAndOfflineDemo) {
    WorldState world;
    auto demo = bag_items_or_offline_demo(world);
    ASSERT_EQ(demo.size(), 3u);
    EXPECT_EQ(demo[0].uid, "offline_bag_wing_storm");
    EXPECT_EQ(demo[1].damage_max, 304);
    EXPECT_EQ(demo[2].excellent_flags, 0x07);

    auto tagged = [](std::string uid, uint16_t slot, std::string tag) {
        ItemRecord i = bag_gear(std::move(uid), slot, 1, 1);
        i.prestige_key = std::move(tag);
        return i;
    };
    world.inventory = {tagged("late", 30, ""), tagged("bound", 1, "Account_Bound"), tagged("caps", 2, "ACCOUNT-BOUND"),
                       tagged("early", 3, "account_bound2")};
    ItemRecord potion = bag_gear("potion", 4, 1, 1);
    potion.kind = 22;
    ItemRecord harmony = bag_gear("harmony", 5, 1, 1);
    harmony.harmony = 3;
    ItemRecord worn = bag_gear("worn", 0, 1, 1, kItemEquipped);
    world.inventory.push_back(potion);
    world.inventory.push_back(harmony);
    world.inventory.push_back(worn);
    std::vector<std::string> keys;
    for (const auto& i : bag_items_or_offline_demo(world)) keys.push_back(i.uid);
    EXPECT_EQ(keys, (std::vector<std::string>{"caps", "early", "late"}));

    WorldState online;
    test::go_online(online);
    EXPECT_TRUE(bag_items_or_offline_demo(online).empty());
}

TEST(ItemLists, PaperDollIcons) {
    struct Case {
        uint8_t cls, slot;
        bool off_quiver, weapon_quiver;
        std::string_view key;
    };
    const Case cases[] = {
        {2, 1, false, false, "ui:pdoll_quiver"}, {1, 1, true, false, "ui:pdoll_quiver"},
        {1, 0, false, true, "ui:pdoll_quiver"},  {0, 12, false, false, "ui:pdoll_dl_horse"},
        {9, 12, false, false, "ui:pdoll_dl_horse"}, {6, 13, false, false, "ui:pdoll_dl_raven"},
        {4, 7, false, false, "ui:pdoll_cape"},   {5, 1, false, false, "ui:pdoll_book"},
        {1, 2, false, false, "default"},         {9, 0, false, false, "default"},
        {0, 9, false, false, "default"},         {3, 1, false, false, "ui:pdoll_sword_dual"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(catalog_paperdoll_slot_icon(c.cls, c.slot, c.off_quiver, c.weapon_quiver, "default"), c.key)
            << int(c.cls) << " " << int(c.slot);
}

TEST(ItemLists, FindersAndSortOrders) {
    std::vector<ItemRecord> items{jewel("a", 1, 5), jewel("b", 1, 6), jewel("a", 1, 7, kItemVault)};
    EXPECT_EQ(inv_find_item_at(items, "a", kItemVault, 7), &items[2]);
    EXPECT_EQ(inv_find_vault_item_at(items, "a", 5), nullptr);
    EXPECT_EQ(inv_find_other_bag_item_of_type(items, 2002, "a"), &items[1]);
    EXPECT_EQ(inv_position_of_item(items, "b"), std::optional<size_t>{1});
    EXPECT_EQ(inv_take_item_by_uid(items, "b")->slot, 6);
    EXPECT_FALSE(inv_take_item_by_uid(items, "zz"));
    std::vector<NpcShopStock> shops(1);
    shops[0].shop_key = "VesperTheBlacksmith";
    EXPECT_EQ(npcshop_find_by_key(shops, "vesperTHEblacksmith"), &shops[0]);

    EXPECT_TRUE(item_sort_less({2409, "zzz"}, {24090, "aaa"}));
    EXPECT_TRUE(item_sort_less({24090, "x"}, {24097, "a"}));
    EXPECT_TRUE(item_sort_less({5, "Apple"}, {1, "apple pie"}));  // shorter first on a common prefix
    EXPECT_TRUE(item_sort_less({1, "Same"}, {2, "same"}));
    EXPECT_FALSE(item_sort_less({2, "same"}, {2, "same"}));

    const std::pair<uint16_t, int32_t> damage[] = {{1, 50}, {2, 80}};
    EXPECT_TRUE(skill_base_damage_greater(damage, 2, 1));
    EXPECT_TRUE(skill_base_damage_greater(damage, 1, 9));  // unknown counts as 0
    EXPECT_FALSE(skill_base_damage_greater(damage, 9, 1));
}

}  // namespace
}  // namespace zo
