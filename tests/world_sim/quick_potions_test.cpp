#include "world_sim/inventory_and_items.h"

#include <gtest/gtest.h>

#include "net_protocol/request_builders_support.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

ItemRecord bag(std::string uid, std::string code, int32_t type, uint16_t count, int32_t restore = 0) {
    ItemRecord i;
    i.uid = std::move(uid);
    i.code_name = std::move(code);
    i.type_id = type;
    i.count = count;
    i.location = kItemBag;
    i.kind = 22;
    i.effect_value = restore;
    return i;
}

TEST(QuickPotions, ChoosesTheBestRankAndCountsTheKind) {
    WorldState w;
    w.inventory = {bag("s", "SmallHealingPotion", 2202, 5), bag("l", "LargeHealingPotion", 2204, 2),
                   bag("m", "SmallManaPotion", 2205, 0)};
    const QuickPotionChoice heal = ws_find_quick_potion_item(w, kQuickHealing);
    ASSERT_NE(heal.item, nullptr);
    EXPECT_EQ(heal.item->uid, "l");
    EXPECT_EQ(heal.count, 7u);
    EXPECT_EQ(ws_find_quick_potion_item(w, kQuickMana).count, 1u) << "a count of 0 counts as 1";
    EXPECT_EQ(ws_find_quick_potion_item(w, kQuickShield).item, nullptr);
    EXPECT_EQ(ws_find_quick_potion_item(w, 9).item, nullptr);
}

TEST(QuickPotions, PinnedTypesFallBackWithinTheirFamily) {
    WorldState w;
    w.inventory = {bag("small", "SmallHealingPotion", 2201, 1), bag("large", "LargeHealingPotion", 2204, 4)};
    w.quick_slots[kQuickHealing] = {kQuickSlotPinned, 2203};
    const QuickPotionChoice c = ws_find_quick_potion_item(w, kQuickHealing);
    ASSERT_NE(c.item, nullptr);
    EXPECT_EQ(c.item->uid, "large") << "2203 missing: 2204 is tried first";
    EXPECT_EQ(c.count, 4u);

    w.quick_slots[kQuickHealing] = {kQuickSlotPinned, 2201};
    EXPECT_EQ(ws_find_quick_potion_item(w, kQuickHealing).item->uid, "small");
}

TEST(QuickPotions, TheUtilitySlotSkipsTheComplexSlotsElixir) {
    WorldState w;
    w.inventory = {bag("e1", "ElixirA", 2220, 2), bag("e2", "ElixirB", 2221, 3), bag("e3", "ElixirA", 2220, 1)};
    const QuickPotionChoice complex = ws_find_quick_potion_item(w, kQuickComplex);
    ASSERT_NE(complex.item, nullptr);
    EXPECT_EQ(complex.item->uid, "e1") << "2220 ranks 18 for the complex slot";
    EXPECT_EQ(complex.count, 3u) << "only the items of the winning elixir type count";
    const QuickPotionChoice utility = ws_find_quick_potion_item(w, kQuickUtility);
    ASSERT_NE(utility.item, nullptr);
    EXPECT_EQ(utility.item->uid, "e2");
}

TEST(QuickPotions, OfflineUseRestoresAndConsumes) {
    struct Case {
        const char* name;
        uint8_t kind;
        ItemRecord item;
        float hp, mp, sd;
    };
    const Case cases[] = {
        {"healing with restore 20 gives 35", kQuickHealing, bag("p", "SmallHealingPotion", 2201, 2, 20), 135, 0, 0},
        {"mana", kQuickMana, bag("p", "LargeManaPotion", 2207, 2, 500), 100, 150, 0},
        {"complex 100", kQuickComplex, bag("p", "ComplexPotion", 2215, 2, 100), 180, 0, 60},
        {"shield capped", kQuickShield, bag("p", "LargeSdPotion", 2212, 2, 900), 100, 0, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState w;
        HeroState& h = w.hero;
        h.hp = 100;
        h.max_hp = 180;
        h.mp = 0;
        h.max_mp = 150;
        h.sd = 0;
        h.max_sd = 200;
        w.inventory = {c.item};
        ws_use_quick_potion(w, c.kind);
        EXPECT_FLOAT_EQ(h.hp, c.hp);
        EXPECT_FLOAT_EQ(h.mp, c.mp);
        EXPECT_FLOAT_EQ(h.sd, c.sd);
        ASSERT_EQ(w.inventory.size(), 1u);
        EXPECT_EQ(w.inventory[0].count, 1);
        EXPECT_GT(h.heal_effect_time + h.mana_effect_time, 0.0f);
    }
}

TEST(QuickPotions, OnlineSendsTheItemAndOfflineFallsBackOnCounts) {
    WorldState online;
    auto sent = test::go_online(online);
    online.inventory = {bag("key-1", "Apple", 2200, 1, 10)};
    const float hp = online.hero.hp;
    ws_use_quick_potion(online, kQuickHealing);
    const auto packets = test::drain(sent);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].item_uid, "key-1");
    EXPECT_EQ(online.hero.hp, hp) << "the server applies the effect";
    EXPECT_FLOAT_EQ(online.hero.heal_effect_time, 4.2f);

    WorldState offline;
    offline.hero.potion_counts = {1, 1, 1, 1};
    offline.hero.hp = 10;
    offline.hero.max_hp = 2000;
    offline.hero.mp = 5;
    offline.hero.max_mp = 50;
    ws_use_quick_potion(offline, kQuickHealing);
    EXPECT_EQ(offline.hero.hp, 960.0f);
    ws_use_quick_potion(offline, kQuickHealing);
    EXPECT_EQ(offline.hero.hp, 960.0f) << "no potion left";
    ws_use_quick_potion(offline, kQuickShield);
    EXPECT_EQ(offline.hero.hp, 2000.0f) << "the shield fallback fills life and mana";
    EXPECT_EQ(offline.hero.mp, 50.0f);
    ws_use_quick_potion(offline, kQuickUtility);
    EXPECT_EQ(offline.hero.potion_counts[3], 1u) << "the utility slot has no fallback";
}

TEST(QuickPotions, RoyaleFlasksHaveCooldowns) {
    WorldState w;
    auto sent = test::go_online(w);
    w.s6.royale_mode = 1;
    w.s6.royale.flask_q = 2;
    w.inventory = {bag("p", "LargeHealingPotion", 2204, 5)};
    const QuickPotionChoice c = ws_find_quick_potion_item(w, kQuickHealing);
    ASSERT_NE(c.item, nullptr);
    EXPECT_EQ(c.item->display_name, "Royale Healing Flask (+45% HP)");
    EXPECT_EQ(c.count, 2u);
    EXPECT_EQ(ws_find_quick_potion_item(w, kQuickMana).item, nullptr) << "no mana flask";

    ws_use_quick_potion(w, kQuickHealing);
    EXPECT_FLOAT_EQ(w.potion_cooldowns[0], 2.35f);
    w.potion_cooldowns[0] = 0.02f;  // most of the cooldown has passed
    ws_use_quick_potion(w, kQuickHealing);
    w.potion_cooldowns[0] = 0.01f;
    ws_use_quick_potion(w, kQuickHealing);
    const auto packets = test::drain(sent);
    ASSERT_EQ(packets.size(), 2u) << "the second use fell inside the cooldown";
    ASSERT_TRUE(packets[0].s6_payload && packets[0].s6_payload->group_4);
    EXPECT_EQ(packets[0].s6_payload->group_4->command, "ROYALE_USE_POTION");
    EXPECT_EQ(w.ui_events.back().kind, 8);
    ws_use_quick_potion(w, kQuickComplex);
    EXPECT_TRUE(test::drain(sent).empty()) << "no flask beyond the third slot";
}

}  // namespace
}  // namespace zo
