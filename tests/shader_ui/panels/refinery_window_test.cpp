#include "shader_ui/panels/refinery_window.h"

#include <gtest/gtest.h>

#include <memory>

#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

ItemRecord refinery_item(std::string uid, uint8_t location, uint8_t level = 0) {
    ItemRecord r;
    r.uid = std::move(uid);
    r.display_name = "Gear " + r.uid;
    r.type_id = 3;
    r.location = location;
    r.level = level;
    return r;
}

TEST(RefineryRules, WindowAndListGeometry) {
    const UiRect big = refinery_window_rect(1920.0f, 1080.0f);
    EXPECT_EQ(big.x, 520.0f);
    EXPECT_EQ(big.y, 234.0f);
    EXPECT_EQ(big.w, 880.0f);
    EXPECT_EQ(big.h, 612.0f);
    const UiRect small = refinery_window_rect(640.0f, 480.0f);
    EXPECT_EQ(small.x, 12.0f);
    EXPECT_EQ(small.y, 12.0f);
    EXPECT_EQ(small.w, 700.0f);
    EXPECT_EQ(small.h, 540.0f);

    // Room for nine rows (pane 472 high) and twenty items.
    RefineryListLayout l = refinery_list_layout(472.0f, 20, 99);
    EXPECT_EQ(l.visible, 9u);
    EXPECT_EQ(l.max_offset, 11u);
    EXPECT_EQ(l.offset, 11u);  // a stored offset past the end is read as the largest
    EXPECT_EQ(l.row_w, 292.0f);
    EXPECT_TRUE(l.scrolls);
    EXPECT_NEAR(refinery_spin_phase(11), 7.81f, 1e-5f);
    l = refinery_list_layout(472.0f, 9, 3);
    EXPECT_EQ(l.max_offset, 0u);
    EXPECT_EQ(l.offset, 0u);
    EXPECT_EQ(l.row_w, 304.0f);
    EXPECT_EQ(refinery_list_layout(10.0f, 0, 0).visible, 1u);  // never below one row

    std::array<char, 96> buf{};
    EXPECT_EQ(refinery_item_name(buf, refinery_item("a", 1, 7)), "Gear a +7");
    ItemRecord long_name = refinery_item("b", 1);
    long_name.display_name = std::string(10'000, 'x');
    EXPECT_EQ(refinery_item_name(buf, long_name).size(), 96u);  // cut to the buffer, no overrun
}

TEST(RefineryRules, SelectionsResolveOnlyToBagItems) {
    auto world = std::make_unique<WorldState>();
    world->inventory = {refinery_item("worn", 0), refinery_item("bag", 1)};
    EXPECT_EQ(refinery_bag_item(*world, ""), nullptr);
    EXPECT_EQ(refinery_bag_item(*world, "worn"), nullptr);  // equipped, not in the bag
    ASSERT_NE(refinery_bag_item(*world, "bag"), nullptr);
    GameActionUiState a;
    a.refinery_a = "worn";
    a.refinery_b = "bag";
    refinery_drop_stale_keys(a, *world);
    EXPECT_EQ(a.refinery_a, "");
    EXPECT_EQ(a.refinery_b, "bag");
    EXPECT_TRUE(refinery_recipe_needs_target("SMELT_REFINING_STONE"));
    EXPECT_TRUE(refinery_recipe_needs_target("REMOVE_SOCKET"));
    EXPECT_FALSE(refinery_recipe_needs_target("SMELT_GEMSTONE"));
    EXPECT_FALSE(refinery_is_recipe("QUERY"));
    EXPECT_TRUE(refinery_is_recipe("MOUNT_SOCKET"));
    EXPECT_TRUE(refinery_is_recipe("MIX_380_PVP"));
    EXPECT_FALSE(refinery_is_recipe("HOLLIN_CONTRACT"));
}

TEST(RefineryRules, SelectionBoxesShowOnlyResolvedItems) {
    auto world = std::make_unique<WorldState>();
    world->inventory = {refinery_item("worn", 0), refinery_item("bag", 1, 7)};
    struct Case { const char* key; bool target; const char* text; };
    const Case cases[] = {
        {"", true, "Select Target Gear (TGT)"},
        {"moved-away", true, "Select Target Gear (TGT)"},  // a stale key shows nothing selected
        {"worn", true, "Select Target Gear (TGT)"},        // equipped since: not a bag item
        {"bag", true, "Gear bag +7"},
        {"moved-away", false, "Auto-Select from Bag"},
        {"bag", false, "Gear bag +7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::array<char, 96> buf{};
        EXPECT_EQ(refinery_selection_text(buf, refinery_bag_item(*world, c.key), c.target), c.text);
    }
}

struct RefineryDraw : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.refinery_open = true;
    }
    void draw(float w = 1920.0f, float h = 1080.0f) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_draw_refinery(ui, quads, regions, blockers, w, h, *world, {-1.0f, -1.0f});
    }
    size_t count(UiActionKind kind) const {
        return static_cast<size_t>(
            std::count_if(regions.begin(), regions.end(), [&](const ClickRegion& r) { return r.action.kind == kind; }));
    }
    size_t recipes(std::string_view sub) const {
        size_t n = 0;
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::RefineryCommand &&
                std::get<UiArgRefineryCommand>(r.action.args).sub_command == sub)
                ++n;
        return n;
    }
};

TEST_F(RefineryDraw, ClosedDrawsNothing) {
    ui.refinery_open = false;
    draw();
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
}

TEST_F(RefineryDraw, RowsScrollAndTheLargestOffsetIsWritten) {
    for (int i = 0; i < 10'000; ++i) world->inventory.push_back(refinery_item("i" + std::to_string(i), i % 2 ? 1 : 0));
    draw();
    // 612 - 154 = 458 px of pane: eight rows, two buttons each, over 5,000 bag items.
    EXPECT_EQ(count(UiActionKind::RefinerySelectA), 8u);
    EXPECT_EQ(count(UiActionKind::RefinerySelectB), 8u);
    EXPECT_EQ(ui.scroll.maximum[static_cast<uint8_t>(ScrollRegion::Refinery)], 5'000u - 8u);
    EXPECT_EQ(count(UiActionKind::RefineryClose), 1u);
    EXPECT_EQ(count(UiActionKind::RefineryTab), 3u);
}

TEST_F(RefineryDraw, StaleTargetDisablesTheTargetRecipes) {
    world->inventory = {refinery_item("bag", 1)};
    ui.actions.refinery_a = "moved-away";
    ui.actions.refinery_tab = 1;
    draw();
    EXPECT_EQ(recipes("MIX_380_PVP"), 0u);
    ui.actions.refinery_a = "bag";
    draw();
    EXPECT_EQ(recipes("MIX_380_PVP"), 1u);

    ui.actions.refinery_tab = 0;
    ui.actions.refinery_a = "moved-away";
    draw();
    EXPECT_EQ(recipes("SMELT_GEMSTONE"), 1u);
    EXPECT_EQ(recipes("SMELT_REFINING_STONE"), 0u);
    ui.actions.refinery_tab = 7;  // read as the third tab
    draw();
    EXPECT_EQ(count(UiActionKind::RefineryOption), 5u);
    EXPECT_EQ(recipes("REMOVE_SOCKET"), 0u);
    EXPECT_EQ(recipes("EXTRACT_SEED"), 1u);
}

TEST_F(RefineryDraw, ResultTextHidesTheCounters) {
    world->s6.refinery.gemstones = 4;
    draw();
    const size_t with_counters = quads.size();
    world->s6.refinery.refinery_text = "Success";
    draw();
    EXPECT_LT(quads.size(), with_counters);
    // The strip at (538, 322) holds one card across the window instead of five counter boxes.
    const auto strip_boxes = [&] {
        std::vector<glm::vec4> out;
        for (const UiQuad& q : quads)
            if (q.rect.y == 322.0f && q.rect.z > 100.0f && q.rect.w == 42.0f) out.push_back(q.rect);
        return out;
    };
    EXPECT_EQ(strip_boxes(), std::vector<glm::vec4>{glm::vec4(538.0f, 322.0f, 844.0f, 42.0f)});
    world->s6.refinery.refinery_text.clear();
    draw();
    const std::vector<glm::vec4> boxes = strip_boxes();
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0], glm::vec4(538.0f, 322.0f, 164.0f, 42.0f));
    EXPECT_EQ(boxes[4].x + boxes[4].z, 1382.0f);  // the fifth reaches the strip's right end
}

TEST_F(RefineryDraw, IconsQueuedForVisibleRowsWithTheirSpinPhase) {
    for (int i = 0; i < 20; ++i) {
        ItemRecord it = refinery_item("i" + std::to_string(i), 1);
        it.model_path = "items/sword/blade.oxmesh";
        world->inventory.push_back(std::move(it));
    }
    ui.scroll.offset[static_cast<uint8_t>(ScrollRegion::Refinery)] = 11;
    draw();
    // 612-px window: eight rows of twenty (largest offset 12), shown from item 11.
    ASSERT_EQ(ui.item_icon_queue.size(), 8u);
    EXPECT_NEAR(ui.item_icon_queue[0].spin_phase, 0.71f * 11.0f, 1e-4f);
    EXPECT_NEAR(ui.item_icon_queue[7].spin_phase, 0.71f * 18.0f, 1e-4f);
}

}  // namespace
}  // namespace zo
