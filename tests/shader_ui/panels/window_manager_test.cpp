#include "shader_ui/panels/window_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "net_protocol/request_builders_support.h"
#include "shader_ui/ui_input.h"

namespace zo {
namespace {

constexpr WindowKind E = WindowKind::Empty;
constexpr WindowKind Inv = WindowKind::Inventory;

struct WindowManagerFixture {
    std::unique_ptr<UiState> ui = std::make_unique<UiState>(ui_state_new());
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    WindowManagerFixture() { ui->auth.on_account_screens = false; }
};

TEST(WindowManager, ToggleRules) {
    struct Case {
        const char* name;
        WindowKind right, left;
        bool vault_session;
        uint8_t kind;
        WindowKind want_right, want_left;
    };
    const Case cases[] = {
        {"inventory with the shop left closes both", Inv, WindowKind::NpcShop, false, 0, E, E},
        {"inventory with an NPC vault closes both", Inv, WindowKind::AccountVault, true, 0, E, E},
        {"inventory with a remote vault leaves the vault", Inv, WindowKind::AccountVault, false, 0,
         WindowKind::AccountVault, E},
        {"character beside the inventory goes left", Inv, E, false, 1, Inv, WindowKind::Character},
        {"character again closes only it", Inv, WindowKind::Character, false, 1, Inv, E},
        {"a trade in the left slot blocks everything", Inv, WindowKind::Trade, false, 1, Inv, WindowKind::Trade},
        {"a trade blocks the inventory too", Inv, WindowKind::Trade, false, 0, Inv, WindowKind::Trade},
        {"a merchant opens with the inventory", E, E, false, 9, Inv, WindowKind::ChaosMachine},
        {"closing a merchant on the left closes the inventory", Inv, WindowKind::NpcShop, false, 2, E, E},
        {"inventory joins an open window on its right", WindowKind::Guild, E, false, 0, Inv, WindowKind::Guild},
        {"another window replaces a lone window", WindowKind::Guild, E, false, 5, WindowKind::Quests, E},
        {"the world map takes the right slot alone", Inv, WindowKind::Character, false, 7, WindowKind::WorldMap, E},
        {"settings never take a slot", Inv, E, false, 10, Inv, E},
        {"unknown kinds change nothing", Inv, E, false, 42, Inv, E},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowManagerFixture f;
        f.ui->right_window = c.right;
        f.ui->left_window = c.left;
        f.ui->npc_vault_session = c.vault_session;
        f.ui->focused_field = 3;
        f.ui->game_menu_open = true;
        ui_toggle_window(*f.ui, c.kind);
        EXPECT_EQ(f.ui->right_window, c.want_right);
        EXPECT_EQ(f.ui->left_window, c.want_left);
        EXPECT_EQ(f.ui->focused_field, -1);
        EXPECT_FALSE(f.ui->game_menu_open);
    }
}

TEST(WindowManager, SettingsToggleIsAnOverlay) {
    WindowManagerFixture f;
    f.ui->market_open = true;
    ui_toggle_window(*f.ui, 10);
    EXPECT_TRUE(f.ui->settings_open);
    EXPECT_FALSE(f.ui->market_open);
    ui_toggle_window(*f.ui, 10);
    EXPECT_FALSE(f.ui->settings_open);
}

TEST(WindowManager, CloseWindowSideEffects) {
    WindowManagerFixture f;
    f.ui->right_window = Inv;
    f.ui->left_window = WindowKind::NpcShop;
    f.ui->npc_anchor.flags = 1;
    f.ui->held_item = HeldItem{};
    ui_close_window(*f.ui, 2);
    EXPECT_EQ(f.ui->right_window, E);
    EXPECT_EQ(f.ui->left_window, E);
    EXPECT_EQ(f.ui->npc_anchor.flags, 0u);
    EXPECT_FALSE(f.ui->held_item);

    f.ui->right_window = Inv;
    f.ui->left_window = WindowKind::Character;
    ui_close_window(*f.ui, 0);
    EXPECT_EQ(f.ui->right_window, WindowKind::Character) << "the left window moves right";
    EXPECT_EQ(f.ui->left_window, E);
}

TEST(WindowManager, Layout) {
    struct Case {
        float w, h;
        bool two;
        float left_x, right_x, y;
    };
    const Case cases[] = {
        {1920, 1080, false, 0, 1584, 16}, {1920, 1080, true, 1254, 1584, 16}, {600, 1080, true, 8, 264, 16},
        {344, 1080, true, 8, 8, 16},      {1920, 820, false, 0, 1584, 8},     {1920, 90, false, 0, 1584, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.two ? " two" : " one"));
        WindowManagerFixture f;
        f.ui->screen_size = {c.w, c.h};
        f.ui->right_window = Inv;
        f.ui->left_window = c.two ? WindowKind::Character : E;
        const auto places = ui_window_slots_layout(*f.ui, c.w);
        ASSERT_EQ(places.size(), c.two ? 2u : 1u);
        if (c.two) {
            EXPECT_EQ(places[0].kind, WindowKind::Character);
            EXPECT_FLOAT_EQ(places[0].x, c.left_x);
        }
        EXPECT_EQ(places.back().kind, Inv);
        EXPECT_FLOAT_EQ(places.back().x, c.right_x);
        EXPECT_FLOAT_EQ(places.back().y, c.y);
    }
    WindowManagerFixture f;
    f.ui->right_window = Inv;
    f.ui->auth.on_account_screens = true;
    EXPECT_TRUE(ui_window_slots_layout(*f.ui, 1920).empty());
}

TEST(WindowManager, EscapeOrder) {
    WindowManagerFixture f;
    f.ui->held_item = HeldItem{};
    f.ui->right_window = Inv;
    EXPECT_TRUE(ui_close_topmost(*f.ui));
    EXPECT_FALSE(f.ui->held_item);
    EXPECT_EQ(f.ui->right_window, Inv) << "the first Escape only drops the item";
    EXPECT_TRUE(ui_close_topmost(*f.ui));
    EXPECT_EQ(f.ui->right_window, E);
    EXPECT_FALSE(ui_close_topmost(*f.ui)) << "nothing left to close";

    f.ui->world_content_open = true;
    EXPECT_TRUE(ui_close_topmost(*f.ui));
    EXPECT_TRUE(f.ui->world_content_open) << "the first press only arms";
    EXPECT_TRUE(ui_close_topmost(*f.ui));
    EXPECT_FALSE(f.ui->world_content_open);

    f.ui->settings_open = true;
    f.ui->hotkey_capture = 4;
    f.ui->focused_field = kFocusSettingsSearch;
    EXPECT_TRUE(ui_close_topmost(*f.ui));
    EXPECT_TRUE(f.ui->settings_open) << "a hotkey capture is cancelled first";
    EXPECT_FALSE(f.ui->hotkey_capture);
    EXPECT_TRUE(ui_close_topmost(*f.ui));
    EXPECT_TRUE(f.ui->settings_open) << "then the search box loses its focus";
    EXPECT_EQ(f.ui->focused_field, -1);
    EXPECT_TRUE(ui_close_topmost(*f.ui));
    EXPECT_FALSE(f.ui->settings_open);
}

TEST(WindowManager, EscapeOnTheAccountScreens) {
    WindowManagerFixture f;
    f.ui->auth.on_account_screens = true;
    EXPECT_FALSE(ui_close_topmost(*f.ui)) << "the login form stays";
    f.ui->auth.logged_in = true;
    f.ui->auth.delete_armed = true;
    EXPECT_TRUE(ui_close_topmost(*f.ui));
    EXPECT_FALSE(f.ui->auth.delete_armed);
    EXPECT_TRUE(ui_close_topmost(*f.ui));
    EXPECT_FALSE(f.ui->auth.logged_in) << "back to the login form";
}

TEST(WindowManager, CancelPendingInteractionDeclinesAndCancels) {
    WindowManagerFixture f;
    auto client = test::make_online_client();
    f.world->net = std::move(client.net);
    SocialPrompt prompt;
    prompt.prompt_id = 77;
    f.world->social_prompt = prompt;
    EXPECT_TRUE(ui_cancel_pending_interaction(*f.ui, *f.world));
    EXPECT_FALSE(f.world->social_prompt);
    f.world->trade.trade_open = true;
    f.ui->right_window = Inv;
    f.ui->left_window = WindowKind::Trade;
    EXPECT_TRUE(ui_cancel_pending_interaction(*f.ui, *f.world));
    EXPECT_FALSE(f.world->trade.trade_open);
    EXPECT_EQ(f.ui->left_window, E);
    EXPECT_FALSE(ui_cancel_pending_interaction(*f.ui, *f.world));
    const auto sent = test::drain(client.sent);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].action, "SOCIAL_PROMPT_REPLY");
    EXPECT_EQ(sent[1].action, "TRADE_ACTION");
}

TEST(WindowManager, RemoteVault) {
    WindowManagerFixture f;
    f.ui->right_window = WindowKind::Character;
    ui_toggle_remote_vault(*f.ui, *f.world);
    EXPECT_EQ(f.ui->right_window, WindowKind::Character) << "slots unchanged without VIP";
    EXPECT_EQ(f.ui->left_window, E);
    ASSERT_EQ(f.world->notices.size(), 1u);
    EXPECT_EQ(f.world->notices.back().text, kRemoteVaultNeedsVip);
    EXPECT_EQ(f.world->notices.back().is_error, 1);
    EXPECT_EQ(f.world->message_log.back().kind, ChatLineKind::Alert);

    f.world->local_player.vip = true;
    ui_toggle_remote_vault(*f.ui, *f.world);
    EXPECT_EQ(f.ui->right_window, Inv);
    EXPECT_EQ(f.ui->left_window, WindowKind::AccountVault);
    EXPECT_FALSE(f.ui->npc_vault_session);
    ui_toggle_remote_vault(*f.ui, *f.world);
    EXPECT_EQ(f.ui->right_window, Inv) << "a remote vault closes alone";
    EXPECT_EQ(f.ui->left_window, E);
}

TEST(WindowManager, CapturesPoint) {
    WindowManagerFixture f;
    f.ui->screen_size = {1920, 1080};
    EXPECT_FALSE(ui_captures_point(*f.ui, 1700, 500, 1920));
    f.ui->right_window = Inv;
    EXPECT_TRUE(ui_captures_point(*f.ui, 1584, 16, 1920)) << "docked window edge";
    EXPECT_TRUE(ui_captures_point(*f.ui, 1904, 816, 1920));
    EXPECT_FALSE(ui_captures_point(*f.ui, 1583, 500, 1920));
    f.ui->chat_view.log_rect = {10, 700, 400, 250};
    EXPECT_TRUE(ui_captures_point(*f.ui, 410, 950, 1920));
    f.ui->chat_view.log_visible = false;
    EXPECT_FALSE(ui_captures_point(*f.ui, 410, 950, 1920));
    f.ui->quest_tracker.rect = {20, 200, 300, 200};
    EXPECT_TRUE(ui_captures_point(*f.ui, 20, 200, 1920));
    f.ui->quest_tracker_hidden = true;
    EXPECT_FALSE(ui_captures_point(*f.ui, 20, 200, 1920));
    f.ui->market_open = true;
    EXPECT_TRUE(ui_captures_point(*f.ui, 0, 0, 1920)) << "an overlay takes the whole screen";
}

TEST(WindowManager, ShowNoticeAndResetInteraction) {
    WindowManagerFixture f;
    ui_show_notice(*f.ui, "T", "B");
    EXPECT_TRUE(f.ui->notice_visible);
    EXPECT_FLOAT_EQ(f.ui->notice_remaining, 4.2f);
    f.ui->battle_pass_open = true;
    f.ui->settings_block.search_query = "abc";
    ui_reset_interaction_state(*f.ui, *f.world);
    EXPECT_TRUE(f.ui->settings_open);
    EXPECT_FALSE(f.ui->battle_pass_open);
    EXPECT_EQ(f.ui->settings_block.selected_tab, 2u);
    EXPECT_EQ(f.ui->settings_block.selected_section, 4u);
    EXPECT_TRUE(f.ui->settings_block.search_query.empty());
    EXPECT_EQ(f.world->ui_events.size(), 1u);
}

}  // namespace
}  // namespace zo
