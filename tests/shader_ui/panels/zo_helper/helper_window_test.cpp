#include "shader_ui/panels/zo_helper/helper_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "net_protocol/request_actions.h"
#include "net_protocol/request_builders_support.h"
#include "platform/clock.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using test::UiFixture;

constexpr float kWx = 1584.0f;
constexpr float kWy = 100.0f;

struct HelperWindowTest : UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock time{10'000'000'000, 1'700'000'000'000, {}};
    Receiver<ClientPacket> sent;
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        world->clock = manual_clock(time);
        world->net = test::make_offline_client();
        world->local_player.map_id = 0;
        world->local_player.class_name = "DarkWizard";
    }
    void go_online() {
        auto c = test::make_online_client();
        world->net = std::move(c.net);
        world->net.cached_online = 1;
        sent = std::move(c.sent);
    }
    void draw(uint8_t tab, glm::vec2 cursor = {-5, -5}) {
        ui.helper_tab = tab;
        quads.clear();
        regions.clear();
        blockers.clear();
        ui.top_layer_quads.clear();
        ui_panel_helper_window(ui, quads, regions, blockers, kWx, kWy, 1920.0f, *world, cursor);
    }
    std::vector<const ClickRegion*> of(UiActionKind kind) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(&r);
        return out;
    }
    const ClickRegion* toggle_region(uint8_t id) const {
        for (const ClickRegion* r : of(UiActionKind::HelperToggleOption))
            if (std::get<UiArgU8>(r->action.args).value == id) return r;
        return nullptr;
    }
    const ClickRegion* stepper(uint8_t field, int32_t delta) const {
        for (const ClickRegion* r : of(UiActionKind::HelperAdjustNumber)) {
            const auto& a = std::get<UiArgDeltaIndex>(r->action.args);
            if (a.index == field && a.delta == delta) return r;
        }
        return nullptr;
    }
    // Clicks a drawn control the way the frame does: its own action through the dispatcher.
    void click(const ClickRegion* r) {
        ASSERT_NE(r, nullptr);
        dispatch_ui_action(ui, r->action, r->x + 1.0f, r->y + 1.0f, *world);
    }
    std::string last_notice() const { return world->notices.empty() ? "" : world->notices.back().text; }
};

// ---- layout rules --------------------------------------------------------------------------------

TEST(HelperWindowLayout, OtherTabRowsShareTheSpaceByClass) {
    struct Case { const char* code; bool heal, drain; int n; float h, gap; };
    const Case cases[] = {
        {"MagicGladiator", false, false, 7, 36, 10},  // no class-buff slots
        {"DarkWizard", false, false, 8, 36, 10},
        {"FairyElf", false, false, 9, 36, 10},
        {"fairyelf", true, false, 10, 36, 8},         // the heal skill adds a row
        {"Summoner", false, true, 10, 36, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const int n = helper_other_layout_count(c.code, c.heal, c.drain);
        EXPECT_EQ(n, c.n);
        const HelperRowSpacing s = helper_other_row_spacing(kWy, n);
        EXPECT_EQ(s.height, c.h);
        EXPECT_EQ(s.gap, c.gap);
    }
}

TEST(HelperWindowLayout, WishlistPickerAndDropdownGeometry) {
    const HelperWishlistLayout w = helper_wishlist_layout(kWy, 8);
    EXPECT_EQ(w.top, kWy + 512.0f);
    EXPECT_EQ(w.height, 218.0f);
    EXPECT_EQ(w.row_height, 33.0f);
    EXPECT_EQ(w.row_pitch, 37.0f);
    EXPECT_EQ(w.row_width, 276.0f) << "more than six entries leave room for the bar";
    EXPECT_EQ(helper_wishlist_first(5, 8), 2u);
    EXPECT_EQ(helper_wishlist_first(5, 3), 0u);

    const HelperDropdownLayout nine = helper_dropdown_layout(9, 30.0f);
    EXPECT_EQ(nine.visible, 6u);
    EXPECT_EQ(nine.row_width, 272.0f);
    EXPECT_EQ(nine.scroll_max, 3u);
    const HelperDropdownLayout none = helper_dropdown_layout(0, 28.0f);
    EXPECT_EQ(none.visible, 1u);
    EXPECT_EQ(none.height, 34.0f);
    EXPECT_EQ(none.row_width, 282.0f);

    // Six rows on the lowest slot still fit below it (540..726 < 730); slot 4 of a taller list opens above.
    EXPECT_EQ(helper_picker_top(kWy, 4, nine.height), kWy + 540.0f);
    EXPECT_EQ(helper_picker_top(kWy, 4, nine.height) + nine.height, kWy + 726.0f);
    EXPECT_EQ(helper_picker_top(kWy, 4, 196.0f), kWy + 497.0f - 1.0f - 196.0f);
}

// ---- the window through its own regions ------------------------------------------------------------

TEST_F(HelperWindowTest, FrameTabsAndStartButton) {
    draw(0);
    EXPECT_EQ(ui.helper_window_rect.x, kWx);
    EXPECT_EQ(ui.helper_window_rect.h, 800.0f);
    ASSERT_FALSE(blockers.empty());
    EXPECT_EQ(of(UiActionKind::HelperSelectTab).size(), 3u);
    EXPECT_EQ(of(UiActionKind::HelperStartStop).size(), 1u);
    EXPECT_EQ(of(UiActionKind::HelperToggleSkillPicker).size(), 5u);
    EXPECT_EQ(of(UiActionKind::HelperCycleBuffSlot).size(), 2u) << "a dark wizard has two buff slots";
    ASSERT_EQ(of(UiActionKind::CloseWindow).size(), 1u);
    EXPECT_EQ(regions.front().action.kind, UiActionKind::NoAction) << "the window swallows clicks first";
    // Every toggle and stepper id the window registers exists.
    for (uint8_t tab = 0; tab < 3; ++tab) {
        draw(tab);
        for (const ClickRegion* r : of(UiActionKind::HelperToggleOption)) EXPECT_LT(std::get<UiArgU8>(r->action.args).value, 30);
        for (const ClickRegion* r : of(UiActionKind::HelperAdjustNumber))
            EXPECT_LT(std::get<UiArgDeltaIndex>(r->action.args).index, 7);
    }
    draw(1);
    EXPECT_EQ(of(UiActionKind::HelperToggleSkillPicker).size(), 0u);
    EXPECT_EQ(of(UiActionKind::HelperWishlistClear).size(), 1u);
}

TEST_F(HelperWindowTest, SteppersClampFromAnOutOfRangeServerValue) {
    ui.helper_config.hunting_range = 0;  // as a server might send it
    draw(0);
    click(stepper(0, 1));
    EXPECT_EQ(ui.helper_config.hunting_range, 1);
    draw(0);
    click(stepper(0, 1));
    EXPECT_EQ(ui.helper_config.hunting_range, 2);

    ui.helper_config.heal_hp_percent = 10;
    world->local_player.class_name = "FairyElf";
    world->hero.skills.known_skills = {401};
    draw(2);
    click(stepper(3, -1));
    EXPECT_EQ(ui.helper_config.heal_hp_percent, 10);
    ui.helper_config.heal_hp_percent = 60;
    draw(2);
    click(stepper(3, 1));
    EXPECT_EQ(ui.helper_config.heal_hp_percent, 65);
    EXPECT_EQ(ui.helper_config.drain_life_hp_percent, 65);
}

TEST_F(HelperWindowTest, OtherTabRowsFollowClassAndVip) {
    // Offline the return-on-death toggle flips; online without VIP the row refuses.
    draw(2);
    click(toggle_region(4));
    EXPECT_TRUE(ui.helper_config.return_on_death);
    go_online();
    draw(2);
    click(toggle_region(4));
    EXPECT_TRUE(ui.helper_config.return_on_death) << "unchanged by the refusal";
    EXPECT_EQ(last_notice(), "Return to Spot on Death requires active VIP Status.");

    // Support rows: a fairy elf has the party heal, a magic gladiator none.
    world->local_player.class_name = "FairyElf";
    draw(2);
    EXPECT_NE(toggle_region(8), nullptr);
    EXPECT_EQ(toggle_region(1), nullptr) << "no heal skill: a NO SPELL row without an action";
    world->local_player.class_name = "MagicGladiator";
    draw(2);
    EXPECT_EQ(toggle_region(8), nullptr);
    EXPECT_EQ(of(UiActionKind::HelperReset).size(), 1u);
}

TEST_F(HelperWindowTest, ObtainingTabVipRowsAndLootButtons) {
    draw(1);
    EXPECT_EQ(toggle_region(9), nullptr) << "without VIP the repair row only refuses";
    EXPECT_EQ(of(UiActionKind::RemoteRepairDenied).size(), 1u);
    EXPECT_EQ(of(UiActionKind::RemoteVaultDenied).size(), 1u);
    for (uint8_t id : {13, 14, 15, 16, 21, 17, 18, 19, 20, 11, 22, 23}) EXPECT_NE(toggle_region(id), nullptr) << int(id);
    // The remote-repair grant alone shows the toggle, and its click is not refused.
    world->local_player.remote_repair = true;
    draw(1);
    click(toggle_region(9));
    EXPECT_FALSE(ui.helper_config.auto_repair);
    EXPECT_TRUE(world->notices.empty());
    world->local_player.vip = true;
    draw(1);
    EXPECT_NE(toggle_region(9), nullptr);
    EXPECT_TRUE(of(UiActionKind::RemoteVaultDenied).empty()) << "VIP ACTIVE has no action";
}

TEST_F(HelperWindowTest, ComboRowOnArenaMapsAndWhenLocked) {
    world->local_player.map_id = 95;
    draw(0);
    ASSERT_EQ(of(UiActionKind::HelperComboLocked).size(), 1u);
    click(of(UiActionKind::HelperComboLocked)[0]);
    EXPECT_EQ(last_notice(), "Combo Mode is disabled in instanced PvP Arenas for fair PvP balance.");
    EXPECT_EQ(ui.left_window, WindowKind::Empty);
    EXPECT_EQ(ui.right_window, WindowKind::Empty);

    // Locked (no VIP, stage 0): the guide opens the quests window beside the helper.
    world->local_player.map_id = 0;
    ui.left_window = WindowKind::Helper;
    draw(0);
    ASSERT_EQ(of(UiActionKind::HelperComboLocked).size(), 1u);
    click(of(UiActionKind::HelperComboLocked)[0]);
    EXPECT_EQ(ui.right_window, WindowKind::Quests);
    EXPECT_EQ(ui.quest_page, 2u);
    EXPECT_EQ(last_notice(), "Combo Mode unlocks via Ruvodu's Dark Stone Quest (Lv. 220) \u2014 Opened Ruvodu Quest Guide.");

    // Unlocked by the class's progress: the row is the toggle, and a click flips it.
    world->local_player.evolution_stage = 2;
    draw(0);
    EXPECT_TRUE(of(UiActionKind::HelperComboLocked).empty());
    click(toggle_region(6));
    EXPECT_TRUE(ui.helper_config.combo_mode);
}

TEST_F(HelperWindowTest, PickerOpensOnTheSlotAndAssigns) {
    draw(0);
    click(of(UiActionKind::HelperToggleSkillPicker)[4]);
    ASSERT_TRUE(ui.helper_picker_open);
    draw(0);
    EXPECT_EQ(ui.helper_picker_rect.y, kWy + 540.0f);
    EXPECT_EQ(ui.helper_picker_rect.h, 36.0f) << "one row: the empty entry";
    EXPECT_FALSE(ui.top_layer_quads.empty()) << "the picker draws on the top layer";
    ASSERT_EQ(of(UiActionKind::HelperAssignAttackSlot).size(), 1u);
    EXPECT_EQ(of(UiActionKind::HelperCloseSkillPicker).size(), 1u);
    ui.helper_config.skill_5 = 77;
    click(of(UiActionKind::HelperAssignAttackSlot)[0]);
    EXPECT_EQ(ui.helper_config.skill_5, 0);
    EXPECT_FALSE(ui.helper_picker_open);
    draw(0);
    EXPECT_EQ(ui.helper_picker_rect.h, 0.0f);
}

TEST_F(HelperWindowTest, WishlistRowsSearchAndClear) {
    ui.helper_config.wishlist = {-4, 0, 11, 12, 13, 14, 15, 16};  // bad ids from a server are only shown
    ui.scroll.offset[static_cast<uint8_t>(ScrollRegion::HelperWishlist)] = 5;
    draw(1);
    const auto removes = of(UiActionKind::HelperWishlistRemove);
    ASSERT_EQ(removes.size(), 6u);
    EXPECT_EQ(std::get<UiArgU64>(removes[0]->action.args).value, 2u);
    EXPECT_EQ(removes[0]->w, 24.0f);

    ui.text_inputs.helper_wishlist_search = "zzqqxx-no-such-item";
    draw(1);
    EXPECT_EQ(ui.helper_search_rect.h, 34.0f) << "one row saying nothing matched";
    EXPECT_TRUE(of(UiActionKind::HelperWishlistAdd).empty());
    click(of(UiActionKind::HelperWishlistClear)[0]);
    EXPECT_TRUE(ui.text_inputs.helper_wishlist_search.empty());
    EXPECT_EQ(ui.helper_config.wishlist.size(), 8u) << "the first CLR clears only the text";
    draw(1);
    EXPECT_EQ(ui.helper_search_rect.h, 0.0f);
    click(of(UiActionKind::HelperWishlistClear)[0]);
    EXPECT_TRUE(ui.helper_config.wishlist.empty());
}

TEST_F(HelperWindowTest, StartButtonReadsTheOfflineHelper) {
    world->offline_helper_active = 1;
    draw(2);
    ASSERT_EQ(of(UiActionKind::HelperStartStop).size(), 1u);
    const ClickRegion* r = of(UiActionKind::HelperStartStop)[0];
    EXPECT_EQ(r->y, kWy + 742.0f);
    EXPECT_EQ(r->h, 42.0f);
}

}  // namespace
}  // namespace zo
