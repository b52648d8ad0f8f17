#include "world_sim/inventory_and_items.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net_protocol/request_builders_support.h"
#include "world_sim/support/synthetic_map.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using ::testing::ElementsAre;

ItemRecord bag_item(std::string uid, int32_t type, int32_t kind, uint16_t count, uint16_t slot, uint8_t location = 1) {
    ItemRecord i;
    i.uid = std::move(uid);
    i.type_id = type;
    i.kind = kind;
    i.count = count;
    i.slot = slot;
    i.location = location;
    i.display_name = i.uid;
    return i;
}

std::vector<std::string> uids(const std::vector<ItemRecord>& items) {
    std::vector<std::string> out;
    for (const ItemRecord& i : items) out.push_back(i.uid);
    return out;
}

TEST(SortItems, MergesStacksSortsAndPlaces) {
    WorldState w;
    ItemRecord sword = bag_item("sword", 5, 1, 1, 3);
    sword.width = 1;
    sword.height = 3;
    w.inventory = {bag_item("helm", 300, 12, 1, 0, 0),        bag_item("bless-b", 2002, 20, 100, 40),
                   bag_item("bless-a", 2002, 20, 200, 9),    sword,
                   bag_item("soul", 2003, 20, 0, 60),         bag_item("potion", 2204, 22, 3, 10)};
    const uint64_t version = w.inventory_version;
    ws_sort_items(w, 1);

    // The equipped helm stays first; the 200 stack (lower slot) fills to 255, 45 remain; jewels sort by
    // type id descending within their kind.
    EXPECT_THAT(uids(w.inventory), ElementsAre("helm", "soul", "bless-a", "bless-b", "sword", "potion"));
    EXPECT_EQ(w.inventory[2].count, 255);
    EXPECT_EQ(w.inventory[3].count, 45);
    EXPECT_EQ(w.inventory[1].count, 1) << "a count of 0 counts as 1";
    EXPECT_EQ(w.inventory[0].slot, 0) << "not a bag item";
    // First-fit on 8 x 8 pages in sorted order: soul (0), bless 255 (1), bless 45 (2), sword 1 x 3 (3),
    // potion (4).
    EXPECT_EQ((std::vector<uint16_t>{w.inventory[1].slot, w.inventory[2].slot, w.inventory[3].slot,
                                     w.inventory[4].slot, w.inventory[5].slot}),
              (std::vector<uint16_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(w.inventory_version, version + 1);
    ASSERT_FALSE(w.notices.empty());
    EXPECT_EQ(w.notices.back().text, "Inventory sorted.");
    EXPECT_EQ(w.message_log.back().kind, ChatLineKind::System);
    EXPECT_EQ(w.ui_events.back().kind, 5);
}

TEST(SortItems, StackEqualityAndAmmunition) {
    WorldState w;
    ItemRecord lucky = bag_item("lucky", 2002, 20, 10, 1);
    lucky.has_luck = true;
    ItemRecord arrows_a = bag_item("arrows-a", 2101, 21, 1, 2);
    arrows_a.durability = 200;
    ItemRecord arrows_b = bag_item("arrows-b", 2101, 21, 100, 3);
    arrows_b.durability = 90;
    ItemRecord box = bag_item("box", 2012, 20, 5, 4);  // a box of kind 20: never stacks
    w.inventory = {bag_item("plain", 2002, 20, 10, 0), lucky, arrows_a, arrows_b, box, bag_item("box2", 2012, 20, 5, 5)};
    ws_sort_items(w, 1);
    std::map<std::string, ItemRecord> by_uid;
    for (const ItemRecord& i : w.inventory) by_uid[i.uid] = i;
    EXPECT_EQ(by_uid.count("lucky"), 1u) << "Luck keeps the stacks apart";
    EXPECT_EQ(by_uid["plain"].count, 10);
    ASSERT_EQ(by_uid.count("arrows-b"), 1u) << "200 + 100 arrows: the larger count of each stack moves";
    EXPECT_EQ(by_uid["arrows-a"].count, 255);
    EXPECT_EQ(by_uid["arrows-a"].durability, 255);
    EXPECT_EQ(by_uid["arrows-b"].count, 45);
    EXPECT_EQ(by_uid["arrows-b"].durability, 45);
    EXPECT_EQ(by_uid["box"].count, 5);
    EXPECT_EQ(by_uid["box2"].count, 5);
}

TEST(SortItems, AnItemThatFitsNowhereKeepsItsSlot) {
    WorldState w;
    // Four pages filled by 2 x 8 items, then one more of the same size.
    for (int i = 0; i < 16; ++i) {
        ItemRecord big = bag_item("big" + std::to_string(i), 100 + i, 1, 1, static_cast<uint16_t>(i));
        big.width = 2;
        big.height = 8;
        w.inventory.push_back(big);
    }
    ItemRecord huge = bag_item("huge", 99, 1, 1, 201);
    huge.width = 200;  // too wide: read as 8
    huge.height = 0;   // read as 1
    w.inventory.push_back(huge);
    ws_sort_items(w, 1);
    const auto it = std::find_if(w.inventory.begin(), w.inventory.end(), [](const auto& i) { return i.uid == "huge"; });
    ASSERT_NE(it, w.inventory.end());
    EXPECT_EQ(it->slot, 201) << "no room left on the four pages";
    EXPECT_EQ(it->width, 200) << "the record itself is not changed";
}

TEST(SortItems, EmptyBagVaultAndOnline) {
    WorldState w;
    w.inventory = {bag_item("helm", 300, 12, 1, 0, 0)};
    ws_sort_items(w, 1);
    EXPECT_TRUE(w.notices.empty()) << "no bag item, no message";
    EXPECT_EQ(w.inventory.size(), 1u);

    w.vault_items = {bag_item("v1", 2003, 20, 1, 90, 2), bag_item("v2", 2002, 20, 1, 300, 2)};
    ws_sort_items(w, 2);
    EXPECT_EQ(w.notices.back().text, "Vault items sorted.");
    EXPECT_THAT(uids(w.vault_items), ElementsAre("v1", "v2"));
    EXPECT_EQ(w.vault_items[0].slot, 0);
    EXPECT_EQ(w.vault_items[1].slot, 1);

    WorldState online;
    auto sent = test::go_online(online);
    online.inventory = {bag_item("a", 2002, 20, 1, 9)};
    ws_sort_items(online, 2);
    const auto packets = test::drain(sent);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].action, "VAULT_ITEM_SORT");
    EXPECT_EQ(online.inventory[0].slot, 9) << "the server sorts";
}

struct JewelWorld {
    WorldState w;
    JewelWorld(uint32_t seed, int32_t jewel_type, uint8_t level, bool luck = false) {
        w.entity_rng = seed;
        ItemRecord target = bag_item("blade", 7, 1, 1, 0, 0);
        target.display_name = "Kris";
        target.level = level;
        target.has_luck = luck;
        w.inventory = {bag_item("jewel", jewel_type, 20, 2, 5), target};
    }
    const ItemRecord& target() const { return w.inventory.back(); }
};

// Seeds and their first roll (the world's LCG, x * 1664525 + 1013904223, taken mod 100; computed
// outside with Python): 0 gives 23, 2 gives 73, 3 gives 98.
TEST(ApplyJewel, OutcomesByJewelAndRoll) {
    struct Case {
        const char* name;
        uint32_t seed;
        int32_t jewel;
        uint8_t level;
        bool luck;
        uint8_t level_after;
        const char* notice;
        const char* float_text;
    };
    const Case cases[] = {
        {"Bless +5", 3, 2002, 5, false, 6, "Upgrade succeeded! Kris is now +6.", "+6!"},
        {"Soul succeeds", 0, 2003, 4, false, 5, "Upgrade succeeded! Kris is now +5.", "+5!"},
        {"Soul fails on +7", 2, 2003, 7, false, 0, "Jewel of Soul failed! Kris dropped to +0.", "FAILED -> +0"},
        {"Soul fails on +1", 3, 2003, 1, false, 0, "Jewel of Soul failed! Kris dropped to +0.", "FAILED -> +0"},
        {"Soul fails on +0", 3, 2003, 0, false, 0, "Jewel of Soul failed! Kris dropped to +0.", "FAILED -> +0"},
        {"Soul fails on +5", 3, 2003, 5, false, 4, "Jewel of Soul failed! Kris dropped to +4.", "FAILED -> +4"},
        {"Soul with Luck at 73", 2, 2003, 7, true, 8, "Upgrade succeeded! Kris is now +8.", "+8!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JewelWorld j(c.seed, c.jewel, c.level, c.luck);
        ws_apply_jewel(j.w, "jewel", "blade");
        EXPECT_EQ(j.target().level, c.level_after);
        EXPECT_EQ(j.w.notices.back().text, c.notice);
        ASSERT_EQ(j.w.item_flashes.size(), 1u);
        EXPECT_EQ(j.w.item_flashes[0].key, "blade");
        EXPECT_EQ(j.w.item_flashes[0].text, c.float_text);
        EXPECT_EQ(j.w.inventory[0].count, 1) << "one jewel of the stack is used";
        EXPECT_EQ(j.w.pending_upgrade_key, "blade");
    }
}

TEST(ApplyJewel, LifeAndLuck) {
    JewelWorld life(0, 2004, 0);
    life.w.inventory.back().kind = 11;  // a shield
    life.w.inventory.back().option_level = 2;
    ws_apply_jewel(life.w, "jewel", "blade");
    EXPECT_EQ(life.target().option_level, 3);
    EXPECT_EQ(life.w.item_flashes[0].text, "DEF +15!");
    EXPECT_EQ(life.w.notices.back().text, "Jewel of Life succeeded! Kris gained +15 Additional Defense Rate.");

    JewelWorld ring(0, 2004, 0);
    ring.w.inventory.back().kind = 19;
    ws_apply_jewel(ring.w, "jewel", "blade");
    EXPECT_EQ(ring.w.item_flashes[0].text, "REC +1%!");

    JewelWorld lost(2, 2004, 0);
    lost.w.inventory.back().option_level = 5;
    ws_apply_jewel(lost.w, "jewel", "blade");
    EXPECT_EQ(lost.target().option_level, 0);
    EXPECT_EQ(lost.w.item_flashes[0].text, "OPT FAILED!");
    EXPECT_EQ(lost.w.notices.back().text, "Jewel of Life failed! Kris Additional Option reset to +0.");
    EXPECT_EQ(lost.w.center_banner->text, lost.w.notices.back().text) << "a failure has a banner";

    JewelWorld luck(0, 2039, 0);
    ws_apply_jewel(luck.w, "jewel", "blade");
    EXPECT_TRUE(luck.target().has_luck);
    EXPECT_EQ(luck.w.notices.back().text, "Jewel of Luck succeeded! Kris gained +Luck.");
    EXPECT_TRUE(luck.w.item_flashes.empty());
}

TEST(ApplyJewel, RefusalsAndNoOpsKeepTheJewel) {
    struct Case {
        const char* name;
        int32_t jewel;
        uint8_t level;
        uint8_t life;
        bool luck;
        const char* refusal;
    };
    const Case cases[] = {
        {"Bless on +6", 2002, 6, 0, false, "Jewel of Bless can only upgrade items from +0 to +6."},
        {"Soul on +9", 2003, 9, 0, false,
         "Jewel of Soul can only upgrade items up to +9 (Chaos Machine required for +10..+15)."},
        {"Life at +7", 2004, 0, 7, false, "Item already has maximum Jewel of Life option (+28 / +35 / +7%)."},
        {"Luck twice", 2039, 0, 0, true, "This item already has +Luck!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JewelWorld j(0, c.jewel, c.level, c.luck);
        j.w.inventory.back().option_level = c.life;
        const uint64_t version = j.w.inventory_version;
        ws_apply_jewel(j.w, "jewel", "blade");
        EXPECT_EQ(j.w.inventory[0].count, 2) << "the jewel stays";
        EXPECT_EQ(j.target().level, c.level);
        EXPECT_EQ(j.w.notices.back().text, c.refusal);
        EXPECT_EQ(j.w.message_log.back().kind, ChatLineKind::Alert);
        EXPECT_EQ(j.w.ui_events.back().kind, 1);
        EXPECT_EQ(j.w.inventory_version, version);
        EXPECT_EQ(j.w.entity_rng, 1013904223u) << "one roll was drawn";
    }

    JewelWorld self(0, 2002, 0);
    ws_apply_jewel(self.w, "jewel", "jewel");
    ws_apply_jewel(self.w, "", "blade");
    EXPECT_FALSE(self.w.pending_upgrade_key) << "not even the target is remembered";
    EXPECT_EQ(self.w.inventory[0].count, 2);
    EXPECT_EQ(self.w.entity_rng, 0u);

    JewelWorld single(3, 2002, 1);
    single.w.inventory[0].count = 0;  // the last jewel
    ws_apply_jewel(single.w, "jewel", "blade");
    ASSERT_EQ(single.w.inventory.size(), 1u);
    EXPECT_EQ(single.w.inventory[0].level, 2) << "the target is found again after the jewel is removed";
}

TEST(Inventory, DestroyAndFloatTexts) {
    WorldState w;
    ItemRecord a = bag_item("a", 5, 1, 3, 0);
    a.display_name = "Kris";
    a.level = 7;
    w.inventory = {a, bag_item("b", 6, 1, 1, 1)};
    ws_destroy_item(w, "a");
    ws_destroy_item(w, "missing");
    EXPECT_EQ(w.notices.back().text, "Permanently incinerated Kris +7 (x3).");
    ws_destroy_item(w, "b");
    EXPECT_EQ(w.notices.back().text, "Permanently incinerated b.");
    EXPECT_TRUE(w.inventory.empty());
    EXPECT_EQ(w.ui_events.back().kind, 7);

    w.world_clock = 10.0f;
    ws_push_item_float_text(w, "x", true, "one", 1.0f);
    ws_push_item_float_text(w, "y", true, "two", 5.0f);
    ws_push_item_float_text(w, "x", false, "three", 1.0f);
    ASSERT_EQ(w.item_flashes.size(), 2u);
    EXPECT_EQ(w.item_flashes[1].text, "three");
    w.world_clock = 11.0f;
    ws_push_item_float_text(w, "z", true, "four", 1.0f);
    EXPECT_EQ(w.item_flashes.size(), 2u) << "x's text expired exactly at its end";
}

GroundLoot loot(uint64_t id, int32_t x, int32_t y, std::string code, int32_t type, int32_t kind = 0) {
    GroundLoot l;
    l.loot_id = id;
    l.tile_x = x;
    l.tile_y = y;
    ItemRecord i;
    i.code_name = std::move(code);
    i.type_id = type;
    i.kind = kind;
    l.item = i;
    return l;
}

TEST(GroundLoot, AnnouncesNewJewelsNearbyOnce) {
    WorldState w;
    w.hero.position = {100.5f, 0.0f, 100.5f};
    GroundLoot named = loot(1, 105, 100, "JewelOfBless", 2002);
    named.item->display_name = "Jewel of Bless";
    GroundLoot far = loot(2, 116, 100, "JewelOfSoul", 2003);  // 15.5 tiles + 0.5: too far
    GroundLoot zen = loot(3, 100, 100, "JewelOfLife", 2004);
    zen.is_zen = true;
    w.ground_loot = {named, far, zen, loot(4, 101, 100, "JewelOfChaos", 0), loot(5, 101, 101, "Apple", 2201, 22),
                     loot(6, 100, 101, "BoxOfKundun", 2710)};
    ws_apply_ground_loot(w, false);
    std::vector<std::string> lines;
    for (const ChatLine& l : w.message_log) lines.push_back(l.text);
    EXPECT_THAT(lines, ElementsAre("[Jewel Drop] Jewel of Bless dropped nearby!",
                                   "[Jewel Drop] JewelOfChaos dropped nearby!",
                                   "[Jewel Drop] BoxOfKundun dropped nearby!"));
    EXPECT_EQ(w.message_log.back().kind, ChatLineKind::Loot);
    EXPECT_EQ(w.message_log.back().quiet, 1);
    EXPECT_EQ(w.ui_events.size(), 3u);

    // Seen ids are never announced again, even when the hero walks up to them.
    w.hero.position = {116.5f, 0.0f, 100.5f};
    ws_apply_ground_loot(w, false);
    EXPECT_EQ(w.message_log.size(), 3u);

    // Silent refreshes only remember.
    w.ground_loot.push_back(loot(7, 116, 100, "JewelOfBless", 2002));
    ws_apply_ground_loot(w, true);
    ws_apply_ground_loot(w, false);
    EXPECT_EQ(w.message_log.size(), 3u);
}

TEST(GroundLoot, PickupWithinReachOrWalkFirst) {
    struct Case {
        float distance;
        bool sent;
    };
    for (const Case c : {Case{2.5f, true}, Case{2.7f, false}}) {
        SCOPED_TRACE(c.distance);
        WorldState w;
        w.map = test::flat_map(1.0f);
        auto sent = test::go_online(w);
        w.hero.position = {50.5f - c.distance, 1.0f, 60.5f};
        w.ground_loot = {loot(77, 50, 60, "Apple", 2201)};
        w.pending_loot_pickup = 12;
        ws_pickup_ground_item(w, 77);
        const auto packets = test::drain(sent);
        EXPECT_EQ(packets.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(packets[0].loot_id, 77u);
            EXPECT_FALSE(w.pending_loot_pickup);
        } else {
            EXPECT_EQ(w.pending_loot_pickup, 77u);
            EXPECT_EQ(w.hero.move_target.moving, 1u);
            EXPECT_EQ(w.hero.move_target.point, glm::vec3(50.5f, 1.0f, 60.5f));
        }
    }
}

TEST(Inventory, SaveQuickbarChoosesTheSet) {
    WorldState w;
    w.hero.skills.quickbar = {201, 204, 0, 0, 0, 0, 0, 0, 0, 0};
    w.hero.skills.active_skill = 204;
    ws_save_quickbar(w);
    EXPECT_EQ(w.stored_quickbars[kNormalQuickbar].stored, 1);
    EXPECT_EQ(w.stored_quickbars[kNormalQuickbar].selected, 1);
    EXPECT_EQ(w.stored_quickbars[kNormalQuickbar].skills[0], 201);
    EXPECT_EQ(w.stored_quickbars[kRoyaleQuickbar].stored, 0);

    auto sent = test::go_online(w);
    w.hero.skills.loadout_active = true;
    w.hero.skills.active_skill = 0;
    ws_save_quickbar(w);
    EXPECT_EQ(w.stored_quickbars[kRoyaleQuickbar].selected, -1);
    const auto packets = test::drain(sent);
    ASSERT_EQ(packets.size(), 1u);
    ASSERT_TRUE(packets[0].s6_payload && packets[0].s6_payload->group_4);
    EXPECT_EQ(packets[0].s6_payload->group_4->command, "SAVE_QUICKBAR");
    EXPECT_EQ(packets[0].s6_payload->group_4->ids.size(), 10u);
    EXPECT_EQ(packets[0].s6_payload->group_4->byte_a, 1) << "the royale set was written";
}

}  // namespace
}  // namespace zo
