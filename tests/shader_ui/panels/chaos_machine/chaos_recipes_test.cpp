#include "shader_ui/panels/chaos_machine/chaos_recipes.h"

#include <gtest/gtest.h>

namespace zo {
namespace {

ItemRecord stack(int32_t type_id, uint16_t count, uint8_t level = 0) {
    ItemRecord i;
    i.uid = "k" + std::to_string(type_id) + "_" + std::to_string(level);
    i.type_id = type_id;
    i.kind = type_id / 100;
    i.count = count;
    i.level = level;
    return i;
}

ItemRecord gear(int32_t type_id, int32_t kind, uint8_t level, uint8_t option, bool luck = false, uint8_t exc = 0) {
    ItemRecord i;
    i.uid = "g" + std::to_string(type_id);
    i.type_id = type_id;
    i.kind = kind;
    i.level = level;
    i.option_level = option;
    i.has_luck = luck;
    i.excellent_flags = exc;
    i.display_name = "Blade";
    return i;
}

std::vector<ItemRecord> jewels(std::vector<ItemRecord> items) { return items; }

TEST(ChaosRecipes, TableAndTabs) {
    EXPECT_EQ(chaos_recipe_table().size(), 18u);
    const size_t sizes[] = {1, 1, 5, 7, 4};
    for (uint8_t c = 0; c < 5; ++c) EXPECT_EQ(chaos_recipes_in_category(c).size(), sizes[c]);
    EXPECT_EQ(chaos_recipes_in_category(200).front().id, "FRUIT");
    EXPECT_EQ(chaos_recipes_in_category(3)[6].id, "REDIRO_UPGRADE");
}

TEST(ChaosRecipes, EmptyGridAndBundlesComeFirstForEveryRecipe) {
    const std::vector<ItemRecord> bundle{stack(2018, 1), stack(2002, 10)};
    for (const ChaosRecipe& r : chaos_recipe_table()) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(chaos_recipe_check({}, r.id, 5).message, "Drag or right-click Inventory items into the grid.");
        EXPECT_EQ(chaos_recipe_check(bundle, r.id, 5).message, "Unpack x20/x30 Bundles into x10 or single jewels.");
    }
    EXPECT_EQ(chaos_recipe_check({}, "NOPE", 0).message, "Drag or right-click Inventory items into the grid.");
    EXPECT_EQ(chaos_recipe_check(jewels({stack(2001, 1)}), "NOPE", 0).message,
              "Select a recipe above and place required ingredients.");
    for (auto unusable : {stack(2011, 1, 3), stack(2012, 1, 4), stack(2019, 1, 2), stack(2022, 1, 2)})
        EXPECT_TRUE(chaos_recipe_check(jewels({unusable}), "FRUIT", 0).message) << unusable.type_id;
}

TEST(ChaosRecipes, TallyCountsStacksAndBundleUnitsWithoutWrapping) {
    std::vector<ItemRecord> grid(10'000, stack(2011, 65535, 2));
    grid.push_back(stack(2019, 0, 1));
    grid.push_back(gear(101, 1, 4, 1));
    const ChaosTally t = chaos_count_ingredients(grid);
    EXPECT_EQ(t.bless_bundle_units, 10'000ull * 65535 * 3);
    EXPECT_EQ(t.monarch_crests, 1u);
    ASSERT_EQ(t.other_items.size(), 1u);
    EXPECT_EQ(t.other_items[0]->type_id, 101);
}

TEST(ChaosRecipes, ItemUpgrade) {
    const ItemRecord target = gear(1304, 13, 12, 0, true);
    std::vector<ItemRecord> grid{target, stack(2001, 1), stack(2002, 4), stack(2003, 4)};
    auto p = chaos_recipe_check(grid, "ITEM_UPGRADE", 0);
    ASSERT_TRUE(p.ready());
    EXPECT_EQ(p.rate, 75);
    EXPECT_EQ(p.fee, 8'000'000u);
    EXPECT_FALSE(p.excess);
    EXPECT_EQ(p.name, "Item Upgrade (+12 -> +13)");
    EXPECT_EQ(p.description, "Blade +13");
    p = chaos_recipe_check(grid, "ITEM_UPGRADE", 5);
    EXPECT_EQ(p.rate, 80);
    EXPECT_EQ(p.vip_part, 5);
    grid[2].count = 3;
    EXPECT_EQ(chaos_recipe_check(grid, "ITEM_UPGRADE", 0).message, "+12 -> +13 needs 1x Chaos, 4x Bless, and 4x Soul.");
    grid[2].count = 5;
    EXPECT_TRUE(chaos_recipe_check(grid, "ITEM_UPGRADE", 0).excess);
    grid[0].level = 15;
    EXPECT_EQ(chaos_recipe_check(grid, "ITEM_UPGRADE", 0).message,
              "Place 1x Gear (+9..+14), 1x Chaos, and 1..6x Bless + Soul.");
}

TEST(ChaosRecipes, BoostedChaosWeapon) {
    std::vector<ItemRecord> grid{gear(101, 1, 4, 1), stack(2001, 1)};
    auto p = chaos_recipe_check(grid, "CHAOS_WEAPON", 0);
    ASSERT_TRUE(p.ready());
    EXPECT_EQ(p.rate, 26);
    EXPECT_EQ(p.fee, 260'000u);
    EXPECT_FALSE(p.excess);

    grid.push_back(stack(2002, 8));
    p = chaos_recipe_check(grid, "CHAOS_WEAPON", 5);
    EXPECT_EQ(p.rate, 100);
    EXPECT_EQ(p.vip_part, 0);
    EXPECT_EQ(p.fee, 1'000'000u);
    EXPECT_FALSE(p.excess);
    grid.back().count = 9;
    EXPECT_TRUE(chaos_recipe_check(grid, "CHAOS_WEAPON", 0).excess);

    // A bless bundle fills to 100 and uses no Soul: any Soul is then excess.
    std::vector<ItemRecord> bundle{gear(101, 1, 4, 1), stack(2001, 1), stack(2011, 1)};
    p = chaos_recipe_check(bundle, "CHAOS_WEAPON", 0);
    EXPECT_EQ(p.rate, 100);
    EXPECT_FALSE(p.excess);
    bundle.push_back(stack(2003, 1));
    EXPECT_TRUE(chaos_recipe_check(bundle, "CHAOS_WEAPON", 0).excess);

    // A chaos weapon or a +3 item is not plain gear.
    EXPECT_FALSE(chaos_recipe_check(jewels({gear(208, 2, 4, 1), stack(2001, 1)}), "CHAOS_WEAPON", 0).ready());
    EXPECT_EQ(chaos_recipe_check(jewels({gear(101, 1, 3, 1), stack(2001, 1)}), "CHAOS_WEAPON", 0).message,
              "Chaos Weapon needs 1+ Non-Chaos Gear (+4 min & +4 Opt) + 1x Chaos.");
}

TEST(ChaosRecipes, FixedRatesAndVipCaps) {
    struct Case {
        const char* recipe;
        std::vector<ItemRecord> grid;
        bool ready;
        uint8_t rate_with_vip;
    };
    const Case cases[] = {
        {"FRUIT", {stack(2001, 1), stack(2005, 1), stack(2006, 3)}, true, 95},
        {"FRUIT", {stack(2001, 1), stack(2005, 1), stack(2002, 1)}, false, 0},
        {"PELLOX", {stack(1803, 10), stack(2001, 1)}, true, 75},
        {"PELLOX", {stack(1803, 9), stack(2001, 1)}, false, 0},
        {"DARK_HORSE", {stack(2022, 1, 0), stack(2001, 1), stack(2005, 1), stack(2002, 5), stack(2003, 5)}, true, 65},
        {"DARK_RAVEN", {stack(2022, 1, 0), stack(2001, 1), stack(2005, 1), stack(2002, 5), stack(2003, 5)}, false, 0},
        {"REDIRO_3", {stack(2027, 1), stack(2004, 3), stack(2001, 1)}, true, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        const auto p = chaos_recipe_check(c.grid, c.recipe, 5);
        EXPECT_EQ(p.ready(), c.ready);
        if (c.ready) {
            EXPECT_EQ(p.rate, c.rate_with_vip);
        }
    }
    EXPECT_EQ(chaos_recipe_check(jewels({stack(2001, 1)}), "FRUIT", 0).message,
              "Stat Fruit needs 1x Jewel of Chaos + 1x Jewel of Creation.");
}

TEST(ChaosRecipes, SiegePotions) {
    auto p = chaos_recipe_check(jewels({stack(2003, 60)}), "POTION_SOUL", 5);
    ASSERT_TRUE(p.ready());
    EXPECT_EQ(p.description, "Potion of Soul (x255)");
    EXPECT_EQ(p.fee, 2'550'000u);
    EXPECT_TRUE(p.excess);
    EXPECT_EQ(p.rate, 100);
    EXPECT_EQ(p.vip_part, 0);
    p = chaos_recipe_check(jewels({stack(2002, 2)}), "POTION_BLESS", 0);
    EXPECT_EQ(p.description, "Potion of Bless (x10)");
    EXPECT_EQ(p.fee, 200'000u);
    EXPECT_FALSE(p.excess);
    EXPECT_EQ(chaos_recipe_check(jewels({stack(2002, 2), stack(2003, 1)}), "POTION_BLESS", 0).message,
              "Potion of Bless needs only Jewel(s) of Bless.");
}

TEST(ChaosRecipes, RediroUpgradeCappedAndRefusesAColouredHorn) {
    ItemRecord horn = gear(1807, 18, 0, 0);
    std::vector<ItemRecord> grid{horn, stack(2004, 5), stack(2001, 1)};
    for (int i = 0; i < 6; ++i) {
        ItemRecord g = gear(1300 + i, 13, 15, 7, true, 0x3F);
        g.ancient_set = 1;
        g.uid = "s" + std::to_string(i);
        grid.push_back(g);
    }
    auto p = chaos_recipe_check(grid, "REDIRO_UPGRADE", 5);
    ASSERT_TRUE(p.ready());
    EXPECT_EQ(p.rate, 79);
    EXPECT_EQ(p.vip_part, 0);
    EXPECT_EQ(p.fee, 10'000'000u);
    grid[0].excellent_flags = 0x02;
    EXPECT_EQ(chaos_recipe_check(grid, "REDIRO_UPGRADE", 0).message,
              "Rediro IV needs 1x Red Rediro, 5x Life, 1x Chaos, and +4+Opt Gear.");
}

TEST(ChaosRecipes, WingRecipes) {
    // WING_1: chaos weapon +4 opt 1: 5*0 + 4 + 0 + 0 + 24 = 28.
    auto p = chaos_recipe_check(jewels({gear(208, 2, 4, 1), stack(2001, 1)}), "WING_1", 0);
    ASSERT_TRUE(p.ready());
    EXPECT_EQ(p.rate, 28);
    EXPECT_EQ(p.fee, 280'000u);

    // WING_2: wing +2 opt 1 no luck: 25 + 8 + 3 = 36; 2 Bless +10; Soul +3.
    std::vector<ItemRecord> w2{gear(1701, 17, 2, 1), stack(2019, 1, 0), stack(2001, 1), stack(2002, 2), stack(2003, 1)};
    p = chaos_recipe_check(w2, "WING_2", 0);
    ASSERT_TRUE(p.ready());
    EXPECT_EQ(p.rate, 49);
    EXPECT_EQ(p.fee, 5'000'000u);
    EXPECT_FALSE(p.excess);
    EXPECT_FALSE(chaos_recipe_check(w2, "CAPE_LORD", 0).ready());
    w2[1].level = 1;  // a crest of monarch instead
    EXPECT_TRUE(chaos_recipe_check(w2, "CAPE_LORD", 0).ready());

    // CONDOR_FEATHER: second wing +9 opt 1 + one ancient +7 opt 1: 15 + 0 + 2 + 0 + 15 = 32.
    ItemRecord wing = gear(1705, 17, 9, 1);
    ItemRecord ancient = gear(1304, 13, 7, 1);
    ancient.ancient_set = 7;
    std::vector<ItemRecord> condor{wing, ancient, stack(2001, 1), stack(2005, 1), stack(2003, 10)};
    p = chaos_recipe_check(condor, "CONDOR_FEATHER", 5);
    ASSERT_TRUE(p.ready());
    EXPECT_EQ(p.rate, 37);
    EXPECT_EQ(p.fee, 32u * 200'000);
    condor.push_back(stack(2002, 1));
    EXPECT_FALSE(chaos_recipe_check(condor, "CONDOR_FEATHER", 0).ready());

    // WING_3: one exc +9 opt 1 item (1 bit): 10 + 2 = 12, + 10 = 22.
    std::vector<ItemRecord> w3{gear(1304, 13, 9, 1, false, 1), stack(2020, 1), stack(2021, 1), stack(2001, 1),
                               stack(2005, 1), stack(2012, 1), stack(2002, 10)};
    p = chaos_recipe_check(w3, "WING_3", 0);
    ASSERT_TRUE(p.ready());
    EXPECT_EQ(p.rate, 22);
    EXPECT_FALSE(p.excess);
}

}  // namespace
}  // namespace zo
