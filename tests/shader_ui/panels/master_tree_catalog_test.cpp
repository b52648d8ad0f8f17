#include "shader_ui/panels/master_tree_catalog.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "world_sim/world_state.h"

namespace zo {
namespace {

std::span<const uint8_t> bytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

const CanonicalMasterSkillDef* find(const MasterSkillTreeCatalog& c, uint16_t id) {
    for (const auto& s : c.skills)
        if (s.skillId == id) return &s;
    return nullptr;
}

void expect_fallback(const MasterSkillTreeCatalog& c) {
    ASSERT_EQ(c.classTreeHeaders.size(), 1u);
    EXPECT_EQ(c.classTreeHeaders[0][0], "PROTECTION");
    EXPECT_EQ(c.classTreeHeaders[0][1], "COMBAT MASTERY");
    EXPECT_EQ(c.classTreeHeaders[0][2], "ASCENSION");
    EXPECT_TRUE(c.skills.empty());
    EXPECT_EQ(c.resetCostZen, 25'000'000u);
    EXPECT_EQ(c.resetCostQesh, 1'500u);
    EXPECT_EQ(c.maxMasterLevel, 400);
    EXPECT_EQ(c.minRequireRankLevel, 10);
}

TEST(MasterTreeCatalog, BuiltInDocumentReadsTheReferenceRowsInFull) {
    const MasterSkillTreeCatalog& c = master_tree_catalog();
    EXPECT_EQ(&c, &master_tree_catalog());  // built once
    ASSERT_EQ(c.skills.size(), 282u);
    ASSERT_EQ(c.classTreeHeaders.size(), 7u);
    EXPECT_EQ(c.classTreeHeaders[4][1], "DODIDUZER");
    EXPECT_EQ(c.resetCostZen, 25'000'000u);

    const CanonicalMasterSkillDef* a = find(c, 300);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "Durability Reduction (1)");
    EXPECT_EQ(a->group, 1);
    EXPECT_EQ(a->rank, 1);
    EXPECT_EQ(a->minPoints, 1);
    EXPECT_EQ(a->maxLevel, 20);
    EXPECT_EQ(a->magicIcon, 0);
    EXPECT_EQ(a->reqSkill1, 0);
    EXPECT_EQ(a->reqSkill2, 0);
    EXPECT_EQ(a->classSlots, (std::array<uint8_t, 7>{1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(a->classArrows, (std::array<uint8_t, 7>{4, 4, 4, 4, 4, 4, 0}));
    EXPECT_EQ(a->tooltip, "Durability reduction speed of the weapons and armor equipped decreases by {val}%.");
    ASSERT_EQ(a->values.size(), 20u);
    EXPECT_FLOAT_EQ(a->values[0], 18.06f);
    EXPECT_FLOAT_EQ(a->values[1], 30.27f);
    EXPECT_FLOAT_EQ(a->values[19], 135.24f);

    const CanonicalMasterSkillDef* b = find(c, 301);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, "PvP Defence Rate Increase");
    EXPECT_EQ(b->magicIcon, 1);
    EXPECT_EQ(b->classSlots, (std::array<uint8_t, 7>{4, 4, 4, 4, 4, 4, 0}));
    EXPECT_EQ(b->tooltip, "PvP defense rate increases by {val}.");
    EXPECT_FLOAT_EQ(b->values.front(), 614.08f);
    EXPECT_FLOAT_EQ(b->values.back(), 4598.18f);

    // One node per cell in every class tree.
    for (uint8_t cls = 0; cls < 7; ++cls) {
        std::array<int, 109> used{};
        for (const auto* s : master_tree_class_list(c, cls)) EXPECT_EQ(++used[s->classSlots[cls]], 1) << s->skillId;
    }
}

TEST(MasterTreeCatalog, BadDocumentsFallBack) {
    const std::string good_node =
        R"({"skillId":300,"name":"A","group":1,"rank":1,"minPoints":1,"maxLevel":20,"magicIcon":0,"reqSkill1":0,)"
        R"("reqSkill2":0,"classSlots":[1,1,1,1,1,1,0],"classArrows":[0,0,0,0,0,0,0],"tooltip":"{val}","values":[1]})";
    const auto doc = [&](std::string_view node, std::string_view tail = "") {
        return std::string(R"({"classTreeHeaders":[["A","B","C"]],"skills":[)") + std::string(node) + "]}" + std::string(tail);
    };
    // The good form parses (defaults for the missing numbers; unknown keys skipped).
    const MasterSkillTreeCatalog ok = master_tree_catalog_parse(bytes(doc(good_node, "\r\n \t")));
    ASSERT_EQ(ok.skills.size(), 1u);
    EXPECT_EQ(ok.maxMasterLevel, 400);

    std::string six_slots = good_node;
    six_slots.replace(six_slots.find("[1,1,1,1,1,1,0]"), 15, "[1,1,1,1,1,1]");
    std::string wrong_type = good_node;
    wrong_type.replace(wrong_type.find(R"("name":"A")"), 10, R"("name":7)");
    std::string out_of_range = good_node;
    out_of_range.replace(out_of_range.find(R"("group":1)"), 9, R"("group":256)");
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"six class slots", doc(six_slots)},
        {"wrong type", doc(wrong_type)},
        {"out of range", doc(out_of_range)},
        {"trailing text", doc(good_node, " x")},
        {"duplicate field", R"({"skills":[],"skills":[],"classTreeHeaders":[]})"},
        {"header row of two", R"({"classTreeHeaders":[["A","B"]],"skills":[]})"},
        {"missing skills", R"({"classTreeHeaders":[]})"},
        {"negative number", R"({"classTreeHeaders":[],"skills":[],"maxMasterLevel":-1})"},
        {"not an object", "[]"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_fallback(master_tree_catalog_parse(bytes(c.text)));
    }
}

struct LockFixture : ::testing::Test {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    MasterSkillTreeCatalog catalog;
    std::vector<const CanonicalMasterSkillDef*> list;

    CanonicalMasterSkillDef node(uint16_t id, uint8_t group, uint8_t rank, std::string name, uint16_t r1 = 0,
                                 uint16_t r2 = 0) {
        CanonicalMasterSkillDef d;
        d.skillId = id;
        d.group = group;
        d.rank = rank;
        d.name = std::move(name);
        d.reqSkill1 = r1;
        d.reqSkill2 = r2;
        d.classSlots[0] = static_cast<uint8_t>(1 + catalog.skills.size());
        return d;
    }
    void build() {
        list = master_tree_class_list(catalog, 0);
    }
    void set_level(uint16_t id, uint8_t level) { world->s6.invested_nodes.push_back({id, level}); }
    std::optional<std::string> reason(const CanonicalMasterSkillDef& n, bool quest = true) {
        return mastertree_lock_reason({quest, list, *world, 10, catalog}, n);
    }
};

TEST_F(LockFixture, ReasonsFollowQuestTierAndPrerequisites) {
    catalog.skills = {node(300, 1, 1, "Root", 305), node(310, 1, 2, "Tier Two"), node(320, 1, 3, "Tier Three"),
                      node(330, 1, 3, "Needs Root", 300), node(340, 1, 3, "Second Prereq", 0, 300),
                      node(350, 1, 3, "Missing Prereq", 999), node(360, 1, 3, "Low Id Prereq", 299)};
    build();
    const auto& s = catalog.skills;
    EXPECT_EQ(reason(s[0], false), "Locked — Complete 3rd Class Quest (Darida Vozad)");
    EXPECT_EQ(reason(s[0]), std::nullopt);  // tier 1 ignores its prerequisite fields

    set_level(310, 9);
    EXPECT_EQ(reason(s[2]), "Requires Rank 10 in a Tier 2 skill of this branch");
    world->s6.invested_nodes.clear();
    set_level(310, 10);
    EXPECT_EQ(reason(s[2]), std::nullopt);
    EXPECT_EQ(reason(s[3]), "Requires Rank 10 in Root");
    EXPECT_EQ(reason(s[4]), "Requires Rank 10 in Root");
    EXPECT_EQ(reason(s[5]), "Requires Rank 10 in prerequisite skill");
    EXPECT_EQ(reason(s[6]), std::nullopt);
    set_level(300, 12);
    EXPECT_EQ(reason(s[3]), std::nullopt);

    // The first entry for a node counts; an empty class list closes every tier above 1.
    world->s6.invested_nodes = {{310, 2}, {310, 20}};
    EXPECT_EQ(reason(s[2]), "Requires Rank 10 in a Tier 2 skill of this branch");
    list.clear();
    world->s6.invested_nodes = {{310, 20}};
    EXPECT_EQ(reason(s[2]), "Requires Rank 10 in a Tier 2 skill of this branch");

    // The frame's form gives the same texts from a stack buffer.
    build();
    world->s6.invested_nodes = {{310, 10}};
    std::array<char, 128> buf{};
    for (size_t i = 0; i < s.size(); ++i) {
        for (const bool quest : {false, true}) {
            const MasterTreeLockContext context{quest, list, *world, 10, catalog};
            const std::optional<std::string> text = reason(s[i], quest);
            EXPECT_EQ(mastertree_lock_text_into(buf, mastertree_lock(context, s[i]), 10), text.value_or(""))
                << i << quest;
        }
    }
}

TEST(MasterTreeValues, NumbersAndRanks) {
    struct Case {
        float v;
        const char* text;
    };
    for (const Case c : {Case{12.0f, "12"}, Case{7.5f, "7.5"}, Case{0.125f, "0.13"}, Case{2.0f, "2"}, Case{18.06f, "18.06"}, Case{86.9f, "86.9"}, Case{3.999f, "4"},
                         Case{30.27f, "30.27"}, Case{-1.5f, "-1.5"}, Case{std::nanf(""), "0"},
                         Case{1e30f, "9223372036854775807"}})
        EXPECT_EQ(mastertree_value_number(c.v), c.text) << c.v;

    CanonicalMasterSkillDef n;
    n.tooltip = "+{val} now, {val} later";
    for (int i = 0; i < 20; ++i) n.values.push_back(static_cast<float>(i + 1));
    EXPECT_EQ(mastertree_value_text(n, 0), "+1 now, 1 later");
    EXPECT_EQ(mastertree_value_text(n, 1), "+1 now, 1 later");
    EXPECT_EQ(mastertree_value_text(n, 25), "+20 now, 20 later");
    std::array<char, 256> buf{};
    EXPECT_EQ(mastertree_value_text_into(buf, n, 25), "+20 now, 20 later");
    n.values.clear();
    EXPECT_EQ(mastertree_value_text(n, 5), "+0 now, 0 later");
    EXPECT_EQ(mastertree_value_text_into(buf, n, 5), "+0 now, 0 later");
    n.tooltip = "no placeholder";
    EXPECT_EQ(mastertree_value_text(n, 5), "no placeholder");
    // A long template is cut at the buffer, never past it.
    n.tooltip = std::string(300, 'x') + "{val}";
    EXPECT_EQ(mastertree_value_text_into(buf, n, 1).size(), 256u);
}

TEST(MasterTreeCells, SlotToBranchRowColumn) {
    EXPECT_EQ(master_tree_cell(1).branch, 0);
    const MasterTreeCell c = master_tree_cell(108);
    EXPECT_EQ(c.branch, 2);
    EXPECT_EQ(c.row, 8);
    EXPECT_EQ(c.column, 3);
    const MasterTreeCell d = master_tree_cell(42);  // c = 41: branch 1, row 1, column 1
    EXPECT_EQ(d.branch, 1);
    EXPECT_EQ(d.row, 1);
    EXPECT_EQ(d.column, 1);
    const MasterTreeCell e = master_tree_cell(50);  // c = 49: branch 1, row 3, column 1
    EXPECT_EQ(e.branch, 1);
    EXPECT_EQ(e.row, 3);
    EXPECT_EQ(e.column, 1);
}

TEST(MasterTreeCells, ClassListTakesValidSlotsBySlotAndReadsHighClassesAsSix) {
    MasterSkillTreeCatalog c;
    const auto add = [&](uint16_t id, uint8_t slot_of_class_6) {
        CanonicalMasterSkillDef d;
        d.skillId = id;
        d.classSlots[6] = slot_of_class_6;
        c.skills.push_back(d);
    };
    add(300, 50);
    add(301, 0);    // not in the tree
    add(302, 109);  // beyond the last cell
    add(303, 3);
    add(304, 50);   // same slot: document order
    add(305, 108);
    for (const uint8_t cls : {uint8_t{6}, uint8_t{9}, uint8_t{255}}) {
        std::vector<uint16_t> ids;
        for (const CanonicalMasterSkillDef* s : master_tree_class_list(c, cls)) ids.push_back(s->skillId);
        EXPECT_EQ(ids, (std::vector<uint16_t>{303, 300, 304, 305})) << int(cls);
    }
    EXPECT_TRUE(master_tree_class_list(c, 0).empty());
}

}  // namespace
}  // namespace zo
