#include "shader_ui/panels/inventory/item_set_texts.h"

#include <gtest/gtest.h>

#include "world_sim/world_state.h"

namespace zo {
namespace {

TEST(ItemSetInfo, TableEntriesCodeFamiliesAndBonus) {
    struct Case {
        const char* name;
        uint32_t type_id;
        const char* code;
        uint8_t ancient;
        uint8_t set;  // 0: none
        const char* set_name;
        uint8_t stat_kind;
        uint8_t bonus;
    };
    const Case cases[] = {
        {"first set", 1001, "", 1, 37, "Vega", 0, 5},
        {"byte 2 takes the second", 1001, "", 2, 38, "Ystrade", 0, 5},
        {"byte 3: first, bonus 10", 1001, "", 3, 37, "Vega", 0, 10},
        {"byte 4: second, bonus 10", 1001, "", 4, 38, "Ystrade", 0, 10},
        {"no first set: the second", 1101, "", 1, 2, "Anonymous", 3, 5},
        {"no second set: the first", 1109, "", 2, 17, "Ulvine", 3, 5},
        {"family by code", 1290, "DarkSoulHelm", 4, 20, "Valdris", 3, 10},
        {"family, first set", 1290, "darksoul_helm", 1, 19, "Anubis", 3, 5},
        {"families in order", 1290, "ancientdarkmaster", 1, 33, "Rovenna", 3, 5},
        {"unknown code", 1290, "leather", 1, 0, "", 0, 0},
        {"no ancient byte", 1001, "darksoul", 0, 0, "", 0, 0},
        {"non-ASCII code", 1290, "\xC3\x84" "darksoul", 1, 19, "Anubis", 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto info = item_set_info(c.type_id, c.code, c.ancient);
        if (c.set == 0) {
            EXPECT_FALSE(info);
            continue;
        }
        ASSERT_TRUE(info);
        EXPECT_EQ(info->set, c.set);
        EXPECT_EQ(info->name, c.set_name);
        EXPECT_EQ(info->possessive, std::string(c.set_name) + "'s");
        EXPECT_EQ(info->stat_kind, c.stat_kind);
        EXPECT_EQ(info->bonus, c.bonus);
        ASSERT_NE(info->record, nullptr);
        EXPECT_EQ(info->record->index, c.set);
    }
}

TEST(ItemSetInfo, SetRecordsAndOptionTexts) {
    const AncientSetRecord* warrior = ancient_set_record(1);
    ASSERT_NE(warrior, nullptr);
    EXPECT_EQ(ancient_set_piece_total(*warrior), 7u);
    EXPECT_EQ(ancient_set_full_options(*warrior).size(), 3u);
    EXPECT_EQ(ancient_set_full_options(*warrior)[2].value, 25);
    const AncientSetRecord* ystrade = ancient_set_record(38);
    ASSERT_NE(ystrade, nullptr);
    EXPECT_EQ(ystrade->name, "Ystrade");
    EXPECT_EQ(ancient_set_partial_options(*ystrade)[1].kind, 20);
    EXPECT_EQ(ancient_set_record(0), nullptr);
    EXPECT_EQ(ancient_set_record(39), nullptr);
    for (uint32_t s = 1; s <= kAncientSetCount; ++s) EXPECT_EQ(ancient_set_record(s)->index, s);

    EXPECT_EQ(set_option_text(0, 10), "Increase Strength +10");
    EXPECT_EQ(set_option_text(7, 5), "Increase Wizardry Damage +5%");
    EXPECT_EQ(set_option_text(23, 30), "Increase Two-Handed Weapon Damage +30%");
    EXPECT_EQ(set_option_text(24, 3), "Ancient Bonus +3");
    EXPECT_EQ(set_option_text(255, -1), "Ancient Bonus +-1");
    EXPECT_EQ(ancient_stat_name(2), "Energy");
    EXPECT_EQ(ancient_stat_name(9), "Stamina");
}

TEST(ItemSetInfo, PiecesComeGroupedByPart) {
    // Set 3 lists 1301 (armour), 1401 (pants), 1601 (boots) in the table.
    const auto pieces = ancient_set_pieces(3);
    ASSERT_FALSE(pieces.empty());
    for (size_t i = 1; i < pieces.size(); ++i) {
        const auto group = [](uint32_t t) { return t >= 1200 && t < 1700 ? (t - 1200) / 100 : t < 1200 ? 5u : 6u; };
        EXPECT_LE(group(pieces[i - 1].first), group(pieces[i].first));
    }
    EXPECT_TRUE(ancient_set_pieces(0).empty());
}

ItemRecord worn(uint16_t slot, int32_t type_id, uint8_t ancient, std::string code = "") {
    ItemRecord i;
    i.uid = "w" + std::to_string(slot);
    i.location = kItemEquipped;
    i.slot = slot;
    i.type_id = type_id;
    i.ancient_set = ancient;
    i.code_name = std::move(code);
    return i;
}

TEST(ItemSetInfo, WornPiecesCountOncePerPair) {
    struct Case {
        const char* name;
        std::vector<ItemRecord> items;
        uint8_t set;
        uint8_t count;
    };
    const Case cases[] = {
        {"same ring twice", {worn(10, 1906, 1), worn(11, 1906, 1)}, 13, 1},
        {"two rings of one set", {worn(10, 1906, 1), worn(11, 1909, 1)}, 13, 2},
        {"same weapon in both hands", {worn(0, 1001, 1), worn(1, 1001, 1)}, 37, 1},
        {"same type, other set", {worn(0, 1001, 1), worn(1, 1001, 2)}, 38, 1},
        {"armour and helm", {worn(2, 1248, 1), worn(3, 1355, 1), worn(4, 1355, 0)}, 37, 2},
        {"slot 12 is not counted", {worn(12, 1001, 1)}, 37, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState world;
        world.net.cached_online = 1;  // no showcase gear
        world.inventory = c.items;
        EXPECT_EQ(ancient_set_worn_counts(world)[c.set], c.count);
    }
}

TEST(SocketAndHarmonyTexts, Codes) {
    struct Case {
        uint8_t code;
        const char* tag;  // null: none
        const char* text;
    };
    const Case cases[] = {
        {1, "FIRE", "Fire Lv.1: Attack/Wizardry Power +23"},
        {5, "FIRE", "Fire Lv.5: Attack/Wizardry Power +55"},
        {30, "FIRE", "Fire Lv.5: Min Attack/Wizardry +49"},
        {49, "WATER", "Water Lv.4: Damage Reduction +7%"},
        {56, "WATER", "Water Lv.1: Damage Reflections +5%"},
        {73, "ICE", "Ice Lv.3: Skill Attack Power +52"},
        {100, "WIND", "Wind Lv.5: Max Life +8%"},
        {150, "LIGHTNING", "Lightning Lv.5: Critical Damage Rate +16%"},
        {180, "EARTH", "Earth Lv.5: Health (Vitality) +70"},
        {254, "EMPTY", "Empty Socket (Mount Seed Sphere)"},
        {0, nullptr, nullptr},
        {181, nullptr, nullptr},
        {253, nullptr, nullptr},
        {255, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        const auto s = socket_option_text(c.code);
        if (!c.tag) {
            EXPECT_FALSE(s);
            continue;
        }
        ASSERT_TRUE(s);
        EXPECT_EQ(s->tag, c.tag);
        EXPECT_EQ(s->text, c.text);
    }
}

TEST(SocketAndHarmonyTexts, HarmonyByKind) {
    struct Case {
        int32_t kind;
        uint8_t harmony;
        const char* text;  // null: none
    };
    const Case cases[] = {
        {1, 0x35, "Require Strength -35"},  // a sword: type 3, rank 5
        {12, 0x30, "Max HP +18"},           // a helm: rank 0 counts as 1
        {8, 0x12, "Wizardry Damage +12%"},
        {26, 0x00, nullptr},
        {10, 0x95, "Min Attack Power +19"},  // types 8..15: as type 1
        {9, 0xF1, "SD Decrement Rate +6%"},  // types 8..15 of wizardry weapons: as type 0
        {40, 0x8F, "Defense Power +65"},
        {0, 0x0F, "SD Ratio +5%"},
        {11, 0x7F, "Damage Decrement +7%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.harmony);
        const auto t = harmony_option_text(c.kind, c.harmony);
        if (!c.text) {
            EXPECT_FALSE(t);
            continue;
        }
        ASSERT_TRUE(t);
        EXPECT_EQ(*t, c.text);
    }
}

}  // namespace
}  // namespace zo
