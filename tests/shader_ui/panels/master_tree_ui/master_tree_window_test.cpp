#include "shader_ui/panels/master_tree_ui/master_tree_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kQuestLock = "Locked — Complete 3rd Class Quest (Darida Vozad)";

struct TreeFixture : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    MasterSkillTreeCatalog catalog;
    MasterTreeFrame frame;

    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.master_tree_open = true;
        world->local_player.class_code = 0;
        catalog.classTreeHeaders = {{"ONE", "TWO", "THREE"}};
        // Branch 0: two tier-1 nodes and a tier-2 node under the first; one node in each other branch.
        add(300, 1, 1, 1, 1, 20, 3);
        add(301, 1, 1, 2, 10, 20);
        add(302, 1, 2, 5, 1, 20, 0, 300);
        add(303, 2, 1, 37, 1, 0);  // maxLevel 0
        add(304, 3, 1, 73, 1, 5);
        catalog.skills[1].values = {12.0f, 7.5f, 0.125f};
        catalog.skills[4].values.clear();
    }
    void add(uint16_t id, uint8_t group, uint8_t rank, uint8_t slot, uint8_t min_points, uint8_t max_level,
             uint8_t arrow = 0, uint16_t req = 0) {
        CanonicalMasterSkillDef d;
        d.skillId = id;
        d.name = "Skill " + std::to_string(id);
        d.group = group;
        d.rank = rank;
        d.minPoints = min_points;
        d.maxLevel = max_level;
        d.reqSkill1 = req;
        d.classSlots[0] = slot;
        d.classArrows[0] = arrow;
        d.tooltip = "Adds {val} power";
        for (int i = 1; i <= 20; ++i) d.values.push_back(static_cast<float>(i));
        catalog.skills.push_back(d);
    }
    void awaken(int32_t points) {
        world->s6.master_awakened = true;
        world->s6.master_cache.master_points = points;
        world->s6.available_points = points;
    }
    void update() { master_tree_frame_update(frame, catalog, *world, ui.actions.master_node); }
    const MasterTreeNodeState& node(uint16_t id) const {
        for (const MasterTreeNodeState& n : frame.nodes)
            if (n.skill->skillId == id) return n;
        throw std::runtime_error("no node");
    }
    void draw(glm::vec2 cursor = {0.0f, 0.0f}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.top_layer_quads.clear();
        ui_draw_master_tree(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, cursor, catalog, frame);
    }
    std::vector<std::pair<UiActionKind, uint16_t>> node_actions() const {
        std::vector<std::pair<UiActionKind, uint16_t>> out;
        for (const ClickRegion& r : regions) {
            if (r.action.kind == UiActionKind::MasterTreeSelect)
                out.push_back({r.action.kind, std::get<UiArgU16>(r.action.args).value});
            if (r.action.kind == UiActionKind::MasterTreeCommand &&
                std::get<UiArgNodeCommand>(r.action.args).sub_command == "INVEST")
                out.push_back({r.action.kind, std::get<UiArgNodeCommand>(r.action.args).node});
        }
        return out;
    }
};

TEST_F(TreeFixture, BeforeTheAwakeningEverythingIsLocked) {
    world->local_player.evolution_stage = 1;
    world->s6.master_cache.master_points = 50;
    update();
    EXPECT_FALSE(frame.awakened);
    std::array<char, 128> buf{};
    for (const MasterTreeNodeState& n : frame.nodes) {
        EXPECT_FALSE(n.can_invest);
        EXPECT_EQ(master_tree_status_text(buf, n, frame.required_rank), kQuestLock);
    }
    for (const auto& branch : frame.tier_open)
        for (const bool open : branch) EXPECT_FALSE(open);
    draw();
    // No "+" and no investing node: every node only selects.
    for (const auto& [kind, id] : node_actions()) EXPECT_EQ(kind, UiActionKind::MasterTreeSelect) << id;
    EXPECT_EQ(node_actions().size(), 5u);
    EXPECT_EQ(blockers.size(), 1u);

    // The evolution stage alone awakens the tree.
    world->local_player.evolution_stage = 2;
    update();
    EXPECT_TRUE(frame.awakened);
}

TEST_F(TreeFixture, UnlockCostRankAndMaxed) {
    awaken(9);
    update();
    const MasterTreeNodeState& b = node(301);
    std::array<char, 128> status{};
    std::array<char, 64> label{};
    EXPECT_EQ(b.cost, 10);
    EXPECT_FALSE(b.can_invest) << "swallow only until P >= 10";
    EXPECT_EQ(master_tree_status_text(status, b, frame.required_rank), "Unlock Cost: 10 Pts");
    EXPECT_EQ(master_tree_invest_label(label, b), "INVEST +10 PTS");
    awaken(10);
    update();
    EXPECT_TRUE(node(301).can_invest);

    // maxLevel 0 counts as maxed; a plain node reads its tier.
    const MasterTreeNodeState& d = node(303);
    EXPECT_TRUE(d.maxed);
    EXPECT_FALSE(d.can_invest);
    EXPECT_EQ(master_tree_status_text(status, d, frame.required_rank), "MAX RANK");
    EXPECT_EQ(master_tree_invest_label(label, d), "MAXED");
    EXPECT_EQ(master_tree_status_text(status, node(300), frame.required_rank), "Tier 1 Ready");
    EXPECT_EQ(master_tree_invest_label(label, node(300)), "INVEST +1 POINT");
    // The tier-2 node waits for rank 10 in a tier-1 node of its branch.
    EXPECT_EQ(master_tree_status_text(status, node(302), frame.required_rank),
              "Requires Rank 10 in a Tier 1 skill of this branch");

    world->s6.invested_nodes = {{300, 10}, {301, 3}};
    update();
    EXPECT_EQ(node(301).cost, 1);  // later ranks cost one point
    EXPECT_TRUE(node(302).can_invest);
    EXPECT_TRUE(frame.tier_open[0][2]);
    EXPECT_FALSE(frame.tier_open[1][2]) << "other branches are unaffected";
    EXPECT_TRUE(frame.tier_open[1][1]);
}

TEST_F(TreeFixture, SelectThenInvestClicks) {
    awaken(20);
    ui.actions.master_node = 999;  // not in the list: the first node shows as selected
    draw();
    ASSERT_TRUE(frame.selected);
    EXPECT_EQ(frame.nodes[*frame.selected].skill->skillId, 300);
    EXPECT_EQ(ui.actions.master_node, 999) << "the stored id is not rewritten";
    const auto actions = node_actions();
    const auto has = [&](UiActionKind k, uint16_t id) {
        return std::find(actions.begin(), actions.end(), std::pair{k, id}) != actions.end();
    };
    EXPECT_TRUE(has(UiActionKind::MasterTreeSelect, 301)) << "an unselected investable node selects";
    EXPECT_FALSE(has(UiActionKind::MasterTreeSelect, 300)) << "the selected investable node invests";
    // 300: "+" , node and the card's INVEST; 301: "+" only.
    EXPECT_EQ(std::count(actions.begin(), actions.end(), std::pair{UiActionKind::MasterTreeCommand, uint16_t{300}}), 3);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), std::pair{UiActionKind::MasterTreeCommand, uint16_t{301}}), 1);
    size_t resets = 0, closes = 0;
    for (const ClickRegion& r : regions) {
        if (r.action.kind == UiActionKind::MasterTreeCommand &&
            std::get<UiArgNodeCommand>(r.action.args).sub_command == "RESET")
            ++resets;
        closes += r.action.kind == UiActionKind::MasterTreeClose;
    }
    EXPECT_EQ(resets, 1u) << "RESET TREE is live even with nothing spent";
    EXPECT_EQ(closes, 1u);

    ui.actions.master_node = 301;
    draw();
    EXPECT_EQ(frame.nodes[*frame.selected].skill->skillId, 301);
}

TEST_F(TreeFixture, ResetLabelHeaderFiguresAndHostileValues) {
    std::array<char, 64> label{};
    EXPECT_EQ(master_tree_reset_label(label, 0, 25'000'000), "RESET TREE (25M ZEN)");
    EXPECT_EQ(master_tree_reset_label(label, -7, 25'000'000), "RESET TREE (25M ZEN)");
    EXPECT_EQ(master_tree_reset_label(label, 30'999'999, 25'000'000), "RESET TREE (30M ZEN)");

    struct Case {
        const char* name;
        int16_t hero_level;
        uint16_t tree_level;
        int32_t hero_points, tree_points;
        int64_t exp, need, tree_exp, tree_need;
        int16_t ml;
        int32_t points;
        float percent;
    };
    const Case cases[] = {
        {"plain", 10, 10, 5, 5, 50, 200, 0, 0, 10, 5, 25.0f},
        {"tree level 65535 reads as -1", 3, 65535, 4, 4, 1, 4, 0, 0, 3, 4, 25.0f},
        {"negative points shown as 0 when they differ", 3, 3, -4, 2, 0, 10, 0, 0, 3, 0, 0.0f},
        {"hero's need 0: the tree's pair", 3, 3, 1, 1, 99, 0, 30, 60, 3, 1, 50.0f},
        {"no need anywhere", 3, 3, 1, 1, 99, 0, 30, -5, 3, 1, 0.0f},
        {"experience capped at 100", 3, 3, 1, 1, 500, 100, 0, 0, 3, 1, 100.0f},
        {"at the top level", 400, 0, 1, 1, 0, 0, 0, 0, 400, 1, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->s6.master_cache.master_level = c.hero_level;
        world->s6.master_value = c.tree_level;
        world->s6.master_cache.master_points = c.hero_points;
        world->s6.available_points = c.tree_points;
        world->s6.master_cache.master_exp = c.exp;
        world->s6.master_cache.master_exp_next = c.need;
        world->s6.master_value_a = static_cast<uint64_t>(c.tree_exp);
        world->s6.master_value_b = static_cast<uint64_t>(c.tree_need);
        update();
        EXPECT_EQ(frame.master_level, c.ml);
        EXPECT_EQ(frame.points, c.points);
        EXPECT_FLOAT_EQ(frame.exp_percent, c.percent);
    }

    // A class index above 6 reads as 6; a class without nodes draws empty branches and no selection.
    world->local_player.class_code = 9;
    catalog.classTreeHeaders.clear();
    draw();
    EXPECT_EQ(frame.class_index, 6);
    EXPECT_TRUE(frame.nodes.empty());
    EXPECT_FALSE(frame.selected);
    EXPECT_TRUE(node_actions().empty());
    EXPECT_FALSE(quads.empty());
}

TEST_F(TreeFixture, TooltipPlacementAndTopLayer) {
    const UiRect panel{470.0f, 215.0f, 980.0f, 650.0f};
    struct Case {
        const char* name;
        UiRect node;
        float height;
        glm::vec2 origin;
    };
    const Case cases[] = {
        {"above when it clears y + 44", {700.0f, 500.0f, 62.0f, 40.0f}, 112.0f, {545.0f, 382.0f}},
        {"below when it would cross y + 44", {700.0f, 351.0f, 62.0f, 40.0f}, 112.0f, {545.0f, 397.0f}},
        {"exactly at y + 44 stays above", {700.0f, 377.0f, 62.0f, 40.0f}, 112.0f, {545.0f, 259.0f}},
        {"two lines need more room", {700.0f, 377.0f, 62.0f, 40.0f}, 132.0f, {545.0f, 423.0f}},
        {"left edge", {480.0f, 500.0f, 62.0f, 40.0f}, 112.0f, {482.0f, 382.0f}},
        {"right edge", {1400.0f, 500.0f, 62.0f, 40.0f}, 112.0f, {1066.0f, 382.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec2 o = master_tree_tooltip_origin(panel, c.node, c.height);
        EXPECT_EQ(o.x, c.origin.x);
        EXPECT_EQ(o.y, c.origin.y);
    }

    // Hovering a node puts the tooltip into the deferred top layer; off the nodes nothing goes there.
    awaken(5);
    draw();
    EXPECT_TRUE(ui.top_layer_quads.empty());
    const UiRect r = frame.nodes[0].rect;
    draw({r.x + 2.0f, r.y + 2.0f});
    EXPECT_FALSE(ui.top_layer_quads.empty());
}

}  // namespace
}  // namespace zo
