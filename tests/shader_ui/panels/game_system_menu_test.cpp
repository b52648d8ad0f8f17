#include "shader_ui/panels/game_system_menu.h"

#include <gtest/gtest.h>

#include <memory>

#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

TEST(GameSystemMenu, OfflineHelperLabel) {
    struct Case {
        bool online;
        int64_t allowance;
        bool unlimited;
        bool vip;
        std::string_view label;
        uint8_t look;
        bool enabled;
    };
    const Case cases[] = {
        {false, 0, false, false, "OFFLINE HELPER (6h 00m)", 1, true},
        {false, 0, false, true, "OFFLINE HELPER (10h 00m)", 1, true},
        {true, 59, false, false, "OFFLINE HELPER (1m)", 1, true},
        {true, 3599, false, false, "OFFLINE HELPER (59m)", 1, true},
        {true, 3600, false, false, "OFFLINE HELPER (1h 00m)", 1, true},
        {true, 0, false, true, "OFFLINE HELPER (0h 00m)", 7, false},
        {true, -5, false, false, "OFFLINE HELPER (0h 00m)", 7, false},
        {true, -1, false, false, "OFFLINE HELPER (INF)", 1, true},
        {false, 0, true, false, "OFFLINE HELPER (INF)", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const OfflineHelperButton b = menu_offline_helper_button(c.online, c.allowance, c.unlimited, c.vip);
        EXPECT_EQ(b.label, c.label);
        EXPECT_EQ(b.look, c.look);
        EXPECT_EQ(b.enabled, c.enabled);
    }
}

TEST(GameSystemMenu, DrawsItsButtonsAndSwallowsClicksOnItself) {
    auto ui = std::make_unique<UiState>(ui_state_new());
    auto world = std::make_unique<WorldState>();
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    ui_main_menu_bar(*ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, {0.0f, 0.0f});
    ASSERT_EQ(blockers.size(), 1u);
    EXPECT_EQ(blockers[0].x, 800.0f);
    EXPECT_EQ(blockers[0].y, 307.0f);
    std::vector<UiActionKind> kinds;
    for (const ClickRegion& r : regions) kinds.push_back(r.action.kind);
    EXPECT_EQ(kinds.front(), UiActionKind::NoAction);
    for (const UiActionKind k : {UiActionKind::MenuClose, UiActionKind::PremiumShopOpenTab,
                                 UiActionKind::MenuOpenGamePanel, UiActionKind::MenuOpenWorldContent,
                                 UiActionKind::MenuOpenRankings, UiActionKind::MenuOpenSettings,
                                 UiActionKind::MenuSwitchCharacter, UiActionKind::HelperStartOffline,
                                 UiActionKind::MenuExitGame})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << static_cast<int>(k);
}

// The menu is drawn over everything else: a button that opens a page closes it, or it would stay
// over that page until CANCEL.
TEST(GameSystemMenu, APageOpenedFromTheMenuIsNotCoveredByIt) {
    struct Case {
        UiActionKind button;
        bool UiState::*page;
        UiActionArgs args;
    };
    const Case cases[] = {
        {UiActionKind::MenuOpenGamePanel, &UiState::game_panel_open, {}},
        {UiActionKind::MenuOpenWorldContent, &UiState::world_content_open, {}},
        {UiActionKind::MenuOpenRankings, &UiState::hall_of_fame_open, {}},
        {UiActionKind::MenuOpenSettings, &UiState::settings_open, {}},
        {UiActionKind::PremiumShopOpenTab, &UiState::premium_shop_open, UiArgU32{0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        auto ui = std::make_unique<UiState>(ui_state_new());
        auto world = std::make_unique<WorldState>();
        ui->auth.on_account_screens = false;
        ui->game_menu_open = true;
        dispatch_ui_action(*ui, make_ui_action(c.button, c.args), 0.0f, 0.0f, *world);
        EXPECT_TRUE((*ui).*c.page);
        EXPECT_FALSE(ui->game_menu_open);
    }
}

}  // namespace
}  // namespace zo
