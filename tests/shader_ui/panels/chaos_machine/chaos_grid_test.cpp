#include "shader_ui/panels/chaos_machine/chaos_grid.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct ChaosGridEnv {
    std::unique_ptr<UiState> ui = std::make_unique<UiState>(ui_state_new());
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::string last_notice() const { return world->notices.empty() ? std::string() : world->notices.back().text; }
    void add(ItemRecord item) { world->inventory.push_back(std::move(item)); }
    std::vector<std::pair<int, int>> cells() const {
        std::vector<std::pair<int, int>> out;
        for (const ChaosGridEntry& e : ui->chaos_grid_entries) out.emplace_back(e.column, e.row);
        return out;
    }
    std::pair<int, int> selection() const {
        return {ui->actions.chaos_recipe, static_cast<int>(ui->actions.chaos_list_value)};
    }
};

ItemRecord bag_item(std::string uid, int32_t type, uint8_t w = 1, uint8_t h = 1, uint16_t count = 1) {
    ItemRecord r;
    r.uid = std::move(uid);
    r.display_name = "Item " + r.uid;
    r.type_id = type;
    r.kind = 1;
    r.location = kItemBag;
    r.width = w;
    r.height = h;
    r.count = count;
    return r;
}

ItemRecord gear(std::string uid, int32_t type, int32_t kind, uint8_t level, uint8_t option) {
    ItemRecord r = bag_item(std::move(uid), type, 1, 2);
    r.kind = kind;
    r.level = level;
    r.option_level = option;
    return r;
}

TEST(ChaosGrid, PlacementFitsOrRefuses) {
    struct Case {
        const char* name;
        std::vector<ItemRecord> placed_first;     // put at the first free place, in order
        ItemRecord item;
        bool has_cell;
        uint8_t col, row;
        std::vector<std::pair<int, int>> cells;  // every placement afterwards
        const char* notice;
    };
    const Case cases[] = {
        {"a 2x4 dropped at column 7, row 2 is pulled inside", {}, bag_item("t", 1, 2, 4), true, 7, 2, {{6, 0}}, ""},
        {"a taken target falls back to the scan", {bag_item("a", 1, 2, 4)}, bag_item("t", 1, 2, 4), true, 0, 0,
         {{0, 0}, {2, 0}}, ""},
        {"8x4 fits an empty grid", {}, bag_item("t", 1, 8, 4), false, 0, 0, {{0, 0}}, ""},
        {"8x4 has no room beside anything", {bag_item("a", 1)}, bag_item("t", 1, 8, 4), false, 0, 0, {{0, 0}},
         "The Chaos Machine grid has no room for this item."},
        {"9 wide is too large even when empty", {}, bag_item("t", 1, 9, 1), true, 0, 0, {},
         "This item is too large for the Chaos Machine grid."},
        {"5 high is too large", {}, bag_item("t", 1, 1, 5), false, 0, 0, {},
         "This item is too large for the Chaos Machine grid."},
        {"three 2x2 fill row 0 first", {bag_item("a", 1, 2, 2), bag_item("b", 1, 2, 2)}, bag_item("t", 1, 2, 2),
         false, 0, 0, {{0, 0}, {2, 0}, {4, 0}}, ""},
        {"size 0 counts as 1", {}, bag_item("t", 1, 0, 0), true, 7, 3, {{7, 3}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChaosGridEnv e;
        for (const ItemRecord& i : c.placed_first) {
            e.add(i);
            chaos_grid_place_item(*e.ui, *e.world, i.uid, false, 0, false, 0);
        }
        e.add(c.item);
        e.ui->actions.chaos_hint = 99;
        chaos_grid_place_item(*e.ui, *e.world, c.item.uid, c.has_cell, c.col, c.has_cell, c.row);
        EXPECT_EQ(e.cells(), c.cells);
        EXPECT_EQ(e.last_notice(), c.notice);
        const bool placed = e.cells().size() > c.placed_first.size();
        EXPECT_EQ(e.ui->actions.chaos_hint, placed ? 0u : 99u);
    }
}

TEST(ChaosGrid, IgnoresDuplicatesAndItemsOutsideTheBag) {
    ChaosGridEnv e;
    e.add(bag_item("a", 1));
    ItemRecord vault = bag_item("v", 1);
    vault.location = kItemVault;
    e.add(vault);
    chaos_grid_place_item(*e.ui, *e.world, "a", true, 3, true, 1);
    chaos_grid_place_item(*e.ui, *e.world, "a", true, 0, true, 0);
    chaos_grid_place_item(*e.ui, *e.world, "v", true, 0, true, 0);
    chaos_grid_place_item(*e.ui, *e.world, "gone", true, 0, true, 0);
    EXPECT_EQ(e.cells(), (std::vector<std::pair<int, int>>{{3, 1}}));
    EXPECT_TRUE(e.world->notices.empty());

    // A right click takes it out; another puts it back at the first free place, not its old cell.
    chaos_grid_toggle_item(*e.ui, *e.world, "a");
    EXPECT_TRUE(e.cells().empty());
    chaos_grid_toggle_item(*e.ui, *e.world, "a");
    EXPECT_EQ(e.cells(), (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST(ChaosGrid, AutoSelectRules) {
    struct Case {
        const char* name;
        std::vector<ItemRecord> items;
        std::pair<int, int> before;
        std::pair<int, int> after;
    };
    const auto bless = [](uint16_t n) { return bag_item("bless", 2002, 1, 1, n); };
    const auto soul = [](uint16_t n) { return bag_item("soul", 2003, 1, 1, n); };
    const ItemRecord chaos = bag_item("chaos", 2001);
    const ItemRecord sword = gear("sword", 5, 1, 11, 4);
    const Case cases[] = {
        {"10 Brannoch horns and Chaos, WINGS shown", {bag_item("horn", 1803, 1, 1, 10), chaos}, {2, 3}, {3, 0}},
        {"harmony and guardian beat everything", {bag_item("h", 2008), bag_item("g", 2006), bag_item("horn", 1803)},
         {0, 0}, {4, 3}},
        {"+11 sword with 3 Bless and 3 Soul", {sword, bless(3), soul(3)}, {4, 1}, {0, 0}},
        {"+11 sword short of Bless", {sword, bless(2), soul(3)}, {4, 1}, {0, 0}},
        {"+11 sword short, CHAOS already chosen", {sword, bless(2), soul(3)}, {1, 0}, {1, 0}},
        {"+11 sword short without option", {gear("sword", 5, 1, 11, 0), bless(2)}, {1, 0}, {0, 0}},
        {"+5 gear with option", {gear("g", 5, 1, 5, 4)}, {4, 0}, {1, 0}},
        {"+2 gear keeps", {gear("g", 5, 1, 2, 4)}, {2, 1}, {2, 1}},
        {"two +4 opt gear", {gear("a", 5, 1, 4, 1), gear("b", 6, 13, 7, 2)}, {0, 0}, {1, 0}},
        {"two gear, one without option, keeps", {gear("a", 5, 1, 4, 1), gear("b", 6, 13, 7, 0)}, {2, 2}, {2, 2}},
        {"Bless alone", {bless(4)}, {0, 0}, {4, 1}},
        {"Soul alone", {soul(1)}, {0, 0}, {4, 2}},
        {"Bless and Soul keep", {bless(1), soul(1)}, {3, 2}, {3, 2}},
        {"Creation alone is fruit", {bag_item("cr", 2005), chaos}, {0, 0}, {4, 0}},
        {"1st wing +9 not short", {gear("w", 1702, 17, 9, 0), bless(1), soul(1)}, {4, 0}, {0, 0}},
        {"1st wing low keeps CAPE", {gear("w", 1702, 17, 2, 0)}, {2, 2}, {2, 2}},
        {"1st wing low gives WING_2", {gear("w", 1702, 17, 2, 0)}, {0, 0}, {2, 1}},
        {"chaos weapon +10 short", {gear("cw", 208, 1, 10, 1), bless(1), soul(2)}, {0, 0}, {2, 0}},
        {"chaos weapon +4", {gear("cw", 604, 1, 4, 1)}, {0, 0}, {2, 0}},
        {"2nd wing +10 with 10 Soul", {gear("w2", 1706, 17, 10, 1), soul(10)}, {0, 0}, {2, 3}},
        {"2nd wing +10 not short", {gear("w2", 1706, 17, 10, 1), bless(2), soul(2)}, {4, 0}, {0, 0}},
        {"2nd wing +10 short in WINGS", {gear("w2", 1706, 17, 10, 1)}, {2, 0}, {2, 3}},
        {"2nd wing +10 short elsewhere", {gear("w2", 1706, 17, 10, 1)}, {1, 0}, {0, 0}},
        {"condor flame", {bag_item("f", 2020), gear("w2", 1706, 17, 10, 1)}, {0, 0}, {2, 4}},
        {"ancient +7 with Creation", {gear("an", 9, 1, 7, 0), bag_item("cr", 2005)}, {0, 0}, {2, 3}},
        {"red horn", {gear("rh", 1807, 18, 0, 0)}, {0, 0}, {3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChaosGridEnv e;
        for (const ItemRecord& i : c.items) e.add(i);
        if (std::string(c.name).starts_with("ancient")) e.world->inventory[0].ancient_set = 1;
        e.ui->actions.chaos_recipe = static_cast<uint8_t>(c.before.first);
        e.ui->actions.chaos_list_value = static_cast<uint64_t>(c.before.second);
        for (const ItemRecord& i : c.items) e.ui->chaos_grid_entries.push_back({i.uid, 0, 0});
        chaos_auto_select_recipe(*e.ui, *e.world);
        EXPECT_EQ(e.selection(), c.after);
    }

    // Placements whose items left the bag keep the selection.
    ChaosGridEnv e;
    e.ui->chaos_grid_entries.push_back({"gone", 0, 0});
    e.ui->actions.chaos_recipe = 2;
    e.ui->actions.chaos_list_value = 4;
    chaos_auto_select_recipe(*e.ui, *e.world);
    EXPECT_EQ(e.selection(), (std::pair<int, int>{2, 4}));
}

TEST(ChaosGrid, PreviewHashKnownAnswers) {
    ItemRecord sword = gear("sw1", 5, 1, 11, 4);
    sword.has_luck = true;
    ItemRecord chaos = bag_item("chaos", 2001);
    ItemRecord horn = bag_item("b", 1803, 1, 1, 10);
    horn.excellent_flags = 63;
    horn.option_level = 7;
    horn.level = 15;
    horn.has_luck = true;
    horn.ancient_set = 5;
    // Values computed with a separate script of the FNV-1a rule.
    EXPECT_EQ(chaos_preview_hash(std::vector{sword, chaos}, "ITEM_UPGRADE", false), 3901039683u);
    EXPECT_EQ(chaos_preview_hash(std::vector{sword, chaos}, "ITEM_UPGRADE", true), 3742268594u);
    EXPECT_EQ(chaos_preview_hash(std::vector{chaos, sword}, "ITEM_UPGRADE", false), 1378921991u);
    EXPECT_EQ(chaos_preview_hash(std::vector{horn}, "PELLOX", false), 4065635961u);
    EXPECT_EQ(chaos_preview_hash({}, "PELLOX", true), 0u);
}

TEST(ChaosGrid, RequirementLines) {
    struct Case {
        const char* name;
        std::vector<ItemRecord> items;
        const char* key;
        std::vector<std::pair<bool, std::string>> lines;
    };
    ItemRecord sword = gear("sw", 5, 1, 11, 4);
    sword.display_name = "Sword";
    const Case cases[] = {
        {"upgrade target", {sword, bag_item("c", 2001), bag_item("b", 2002, 1, 1, 3), bag_item("s", 2003, 1, 1, 2)},
         "ITEM_UPGRADE",
         {{true, "Target Item: Sword +11 -> +12"}, {true, "Jewel of Chaos (1/1)"}, {true, "Jewel of Bless (3/3)"},
          {false, "Jewel of Soul (2/3)"}}},
        {"upgrade without target", {}, "ITEM_UPGRADE",
         {{false, "1x Gear / Weapon / Wing at +9 .. +14"}, {false, "Jewel of Chaos (0/1)"},
          {false, "Jewel of Bless (0/1)"}, {false, "Jewel of Soul (0/1)"}}},
        {"pellox", {bag_item("h", 1803, 1, 1, 10), bag_item("c", 2001)}, "PELLOX",
         {{true, "Horn of Brannoch (10/10)"}, {true, "Jewel of Chaos (1/1)"}, {true, "No extra non-catalyst gear placed"}}},
        {"chaos weapon bonus", {bag_item("b", 2002, 1, 1, 2), bag_item("sb", 2012)}, "CHAOS_WEAPON",
         {{false, "Gear Item(s) +4 min & +4 Opt (0/1+)"}, {false, "Jewel of Chaos (0/1)"},
          {false, "Optional: 2 Bless (+10%), 10 Soul (+5%)"}}},
        {"dark raven", {bag_item("sp", 2022)}, "DARK_RAVEN",
         {{false, "Spirit of Vivo Dozev (0/1)"}, {false, "2x Bless (0/2) + 2x Soul (0/2)"},
          {false, "Creation (0/1) + Chaos (0/1)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChaosRequirementLines got = chaos_requirement_lines(c.items, c.key);
        std::vector<std::pair<bool, std::string>> lines;
        for (uint8_t i = 0; i < got.count; ++i) lines.emplace_back(got.lines[i].ready, std::string(got.lines[i].text()));
        EXPECT_EQ(lines, c.lines);
    }
    // Every recipe has at least two lines, at most four.
    for (const char* key : {"ITEM_UPGRADE", "CHAOS_WEAPON", "WING_1", "WING_2", "CAPE_LORD", "CONDOR_FEATHER", "WING_3",
                            "PELLOX", "DARK_HORSE", "DARK_RAVEN", "REDIRO_1", "REDIRO_2", "REDIRO_3", "REDIRO_UPGRADE",
                            "FRUIT", "POTION_BLESS", "POTION_SOUL", "PVP_380"}) {
        SCOPED_TRACE(key);
        const uint8_t n = chaos_requirement_lines({}, key).count;
        EXPECT_GE(n, 2);
        EXPECT_LE(n, 4);
    }
}

}  // namespace
}  // namespace zo
