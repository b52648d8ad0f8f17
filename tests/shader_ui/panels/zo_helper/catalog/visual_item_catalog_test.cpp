#include "shader_ui/panels/zo_helper/catalog/visual_item_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/panels/helper_queries.h"
#include "shader_ui/panels/inventory/item_queries.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

std::vector<uint32_t> ids_of(const std::vector<CatalogEntry>& list) {
    std::vector<uint32_t> ids;
    for (const auto& e : list) ids.push_back(e.type_id);
    return ids;
}

bool has(const std::vector<CatalogEntry>& list, uint32_t id) {
    return std::any_of(list.begin(), list.end(), [&](const CatalogEntry& e) { return e.type_id == id; });
}

TEST(VisualItemCatalog, EmbeddedCatalogExpandsSortsAndDropsBlankAndZen) {
    const auto& list = visual_item_catalog();
    // 649 rows, one blank, zen gone, and 1 + 2 + 2 + 5 + 8 sub-ids.
    EXPECT_EQ(list.size(), 649u - 1 - 1 + 18);
    EXPECT_FALSE(has(list, 2219));
    EXPECT_FALSE(has(list, 2327));  // the row whose name is only spaces
    for (uint32_t id : {20191u, 20220u, 20221u, 22110u, 22111u, 22180u, 22181u, 22182u, 22183u, 22184u})
        EXPECT_TRUE(has(list, id)) << id;
    const auto ids = ids_of(list);
    EXPECT_EQ(std::set<uint32_t>(ids.begin(), ids.end()).size(), ids.size());

    const auto orb = std::find(ids.begin(), ids.end(), 2409u);
    ASSERT_NE(orb, ids.end());
    ASSERT_GE(ids.end() - orb, 9);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(orb[1 + i], 24090 + i);
    const size_t at = static_cast<size_t>(orb - ids.begin());
    EXPECT_EQ(list[at].name, "Orb of Summoning (All)");
    EXPECT_EQ(list[at + 1].name, "Orb of Summoning (Goblin)");
    EXPECT_EQ(list[at + 8].name, "Orb of Summoning (Kephran)");
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const CatalogEntry& a, const CatalogEntry& b) {
        return item_sort_less({a.type_id, a.name}, {b.type_id, b.name});
    }));
    EXPECT_EQ(&visual_item_catalog(), &list);  // built once
}

TEST(VisualItemCatalog, BuildTrimsKeepsFirstOfDuplicateIdsAndFailsEmpty) {
    const auto list = visual_item_catalog_build(
        "  {\"entries\": [{\"id\": 5, \"displayName\": \"  Beta  \", \"meshPath\": \"x\"},"
        " {\"id\": 5, \"displayName\": \"Alpha\"}, {\"id\": 7, \"displayName\": \"\\t \"}], \"other\": {\"a\": [1]}}\n");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], (CatalogEntry{5, "Alpha"}));  // sorted first, so the first of the run

    const char* broken[] = {
        "",
        "{\"entries\": []} x",                                              // trailing characters
        "{\"entries\": [{\"id\": 1, \"id\": 2, \"displayName\": \"A\"}]}",  // duplicate field
        "{\"entries\": [], \"entries\": []}",
        "{\"entries\": [{\"id\": -1, \"displayName\": \"A\"}]}",
        "{\"entries\": [{\"displayName\": \"A\"}]}",
        "[1, 2]",
    };
    for (const char* doc : broken) EXPECT_TRUE(visual_item_catalog_build(doc).empty()) << doc;
}

std::vector<uint32_t> search(std::string_view text, std::vector<uint32_t> skip = {}, size_t limit = 50) {
    ItemSearchContext ctx = item_search_context(text, std::move(skip));
    for (const CatalogEntry& e : visual_item_catalog()) item_name_alias_groups(ctx, e.type_id, e.name);
    std::vector<uint32_t> ids;
    for (const auto& hit : item_search_results(std::move(ctx), limit)) ids.push_back(hit.type_id);
    return ids;
}

bool contains(const std::vector<uint32_t>& ids, uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

TEST(VisualItemCatalog, AliasSearch) {
    struct Case {
        const char* text;
        uint32_t expect;
        bool found;
    };
    const Case cases[] = {
        {"lochs", 2019, true},       {"loch's", 2019, true},      {"  LOCH'S   Feather ", 2019, true},
        {"blue feather", 2019, true}, {"monarchs", 20191, true},  {"crest", 20191, true},
        {"condor's flame", 2020, true}, {"feather of condor", 2021, true},
        {"loch zzzq", 2019, false},  {"", 2019, false},          {"   ", 2019, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(contains(search(c.text), c.expect), c.found);
    }
    EXPECT_TRUE(search("loch zzzq").empty());
    EXPECT_FALSE(contains(search("lochs", {2019}), 2019));
    EXPECT_EQ(search("orb", {}, 3).size(), 3u);
}

TEST(VisualItemCatalog, SearchRanksNameStartThenWordStartThenAnywhere) {
    ItemSearchContext ctx = item_search_context("sword", {});
    item_name_alias_groups(ctx, 1, "Broadsword");   // anywhere
    item_name_alias_groups(ctx, 2, "Short Sword");  // a word starts with it
    item_name_alias_groups(ctx, 3, "Sword Kit");    // the name starts with it
    const auto hits = item_search_results(std::move(ctx), 10);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].type_id, 3u);
    EXPECT_EQ(hits[1].type_id, 2u);
    EXPECT_EQ(hits[2].type_id, 1u);
    EXPECT_EQ(hits[1].name, "Short Sword");
}

ItemRecord catalog_item(int32_t type_id, int32_t kind, std::string name, uint8_t level = 0, uint16_t count = 1) {
    ItemRecord i;
    i.type_id = type_id;
    i.kind = kind;
    i.display_name = std::move(name);
    i.level = level;
    i.count = count;
    return i;
}

TEST(VisualItemCatalog, TooltipTitles) {
    auto exc = [](ItemRecord i, uint8_t bits) { i.excellent_flags = bits; return i; };
    auto anc = [](ItemRecord i) { i.ancient_set = 3; return i; };
    struct Case {
        ItemRecord item;
        const char* title;
    };
    const Case cases[] = {
        {catalog_item(1805, 18, "x", 0), "Diru Vodev (Lv. 1)"},
        {catalog_item(1805, 18, "x", 80), "Diru Vodev (Lv. 50)"},
        {catalog_item(1806, 18, "x", 7, 5), "Vivo Dozev (Lv. 7)"},
        {exc(catalog_item(1807, 18, "x"), 0x07), "Horn of Rediro (Golden)"},
        {exc(catalog_item(1807, 18, "x"), 0x03), "Horn of Rediro (Blue)"},
        {exc(catalog_item(1807, 18, "x"), 0x01), "Horn of Rediro (Black)"},
        {catalog_item(1807, 18, "x", 0, 4), "Horn of Rediro"},
        {exc(catalog_item(102, 1, "Short Sword", 11), 0x01), "Excellent Short Sword +11"},
        {catalog_item(2211, 22, "Siege Potion", 1, 20), "Potion of Soul (x20)"},
        {catalog_item(2211, 22, "Siege Potion", 0, 1), "Potion of Bless"},
        {catalog_item(2019, 20, "x", 1, 0), "Crest of Monarch"},
        {catalog_item(2022, 20, "x", 0, 3), "Spirit of Diru Vodev (x3)"},
        {catalog_item(2218, 22, "x", 9, 1), "Fruit of Command"},
        {catalog_item(2409, 24, "x", 3, 9), "Orb of Summoning"},
        {catalog_item(1802, 18, "Imp", 5, 3), "Imp"},
        // 1204 belongs only to its second set, 8 ("Cloud"); 1299 belongs to no set.
        {anc(catalog_item(1204, 12, "Helm", 9)), "Cloud's Helm +9"},
        {exc(anc(catalog_item(1204, 12, "Helm", 0, 2)), 1), "Excellent Cloud's Helm (x2)"},
        {anc(catalog_item(1299, 12, "Helm", 9)), "Ancient Helm +9"},
        {anc(catalog_item(1001, 10, "Sacred Glove")), "Vega's Sacred Glove"},
        {exc(anc(catalog_item(1299, 12, "Helm", 0, 2)), 1), "Excellent Ancient Helm (x2)"},
        {catalog_item(2002, 20, "Jewel of Bless", 2, 3), "Jewel of Bless +2 (x3)"},
    };
    for (const auto& c : cases) EXPECT_EQ(item_tooltip_title(c.item), c.title);
}

TEST(VisualItemCatalog, ShortNames) {
    ItemRecord kris = catalog_item(101, 1, "", 0, 3);
    kris.code_name = " Kris ";
    EXPECT_EQ(item_name_with_suffix(kris), "Kris x3");
    EXPECT_EQ(item_name_with_suffix(catalog_item(1, 1, " Axe ", 4, 9)), "Axe +4");
    EXPECT_EQ(item_name_with_suffix(catalog_item(1, 1, "Axe", 0, 0)), "Axe");
}

TEST(VisualItemCatalog, AncientSetPieces) {
    std::vector<std::pair<uint32_t, std::string_view>> pieces;
    AncientPieceCursor cursor;
    while (auto p = catalog_ancient_set_piece_next(cursor, 8)) pieces.emplace_back(p->code, p->name);
    std::sort(pieces.begin(), pieces.end());  // as the tooltip's lookup does
    EXPECT_EQ(pieces, (std::vector<std::pair<uint32_t, std::string_view>>{{1204, "Helm"}, {1404, "Pants"}}));

    size_t total = 0;
    for (uint8_t set = 1; set <= 38; ++set) {
        AncientPieceCursor c;
        while (catalog_ancient_set_piece_next(c, set)) ++total;
    }
    EXPECT_EQ(total, 157u);  // every piece of every set, rows shared by two sets counted twice
    AncientPieceCursor c13;
    EXPECT_EQ(catalog_ancient_set_piece_next(c13, 13)->name, "Skull Staff");
    AncientPieceCursor none;
    EXPECT_FALSE(catalog_ancient_set_piece_next(none, 0));
    EXPECT_FALSE(catalog_ancient_set_piece_next(none, 39));
}

TEST(VisualItemCatalog, ServerDefinitionsComeBeforeTheCatalog) {
    WorldState world;
    EXPECT_EQ(item_name_by_type(101, world), "Kris");
    EXPECT_EQ(item_name_by_type(24095, world), "Orb of Summoning (Riri)");
    EXPECT_EQ(item_name_by_type(2219, world), "Catalog Item #2219");
    EXPECT_EQ(helper_wishlist_search(world, "lochs", {}, 5).at(0).type_id, 2019u);
    world.item_defs = {ItemDef{101, "Server Kris", 0}, ItemDef{2019, "Feather", 0}};
    EXPECT_EQ(item_name_by_type(101, world), "Server Kris");
    EXPECT_EQ(item_name_by_type(102, world), "Short Sword");
    const auto hits = helper_wishlist_search(world, "lochs", {}, 5);  // aliases still apply
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].name, "Feather");
    EXPECT_TRUE(helper_wishlist_search(world, " ", {}, 5).empty());
}

}  // namespace
}  // namespace zo
