#include "shader_ui/panels/action_dispatcher/helper_actions.h"

#include <gtest/gtest.h>

#include <memory>

#include "net_protocol/request_builders_support.h"
#include "shader_ui/panels/action_dispatcher/action_routes.h"
#include "shader_ui/panels/action_dispatcher/auth_actions.h"
#include "shader_ui/panels/action_dispatcher/inventory_and_craft_actions.h"
#include "shader_ui/panels/action_dispatcher/social_and_world_actions.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct DispatcherFixture {
    std::unique_ptr<UiState> ui = std::make_unique<UiState>(ui_state_new());
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    DispatcherFixture() { ui->auth.on_account_screens = false; }
};

TEST(ActionDispatcher, EveryNumberHasExactlyOneHandler) {
    for (uint16_t n = 0; n < kUiActionCount; ++n) {
        SCOPED_TRACE(n);
        const auto kind = static_cast<UiActionKind>(n);
        const bool core = n <= 3 || (n >= 342 && n <= 344);
        const int owners = int{core} + int{handles_auth_and_system_action(kind)} +
                           int{handles_inventory_and_craft_action(kind)} + int{handles_social_and_world_action(kind)} +
                           int{handles_helper_action(kind)};
        EXPECT_EQ(owners, 1);
        const UiActionRoute route = ui_action_route(kind);
        EXPECT_EQ(route == UiActionRoute::AuthAndSystem, handles_auth_and_system_action(kind));
        EXPECT_EQ(route == UiActionRoute::InventoryAndCraft, handles_inventory_and_craft_action(kind));
        EXPECT_EQ(route == UiActionRoute::SocialAndWorld, handles_social_and_world_action(kind));
        EXPECT_EQ(route == UiActionRoute::Helper, handles_helper_action(kind));
    }
    // The routers' sizes as their action tables count them.
    int social = 0, items = 0;
    for (uint16_t n = 0; n < kUiActionCount; ++n) {
        social += handles_social_and_world_action(static_cast<UiActionKind>(n));
        items += handles_inventory_and_craft_action(static_cast<UiActionKind>(n));
    }
    EXPECT_EQ(social, 161);  // with the scout selection (345)
    EXPECT_EQ(items, 92);
}

TEST(ActionDispatcher, RouterActionsReachTheirRouter) {
    // A misrouted action would end the program in the router's unreachable check.
    DispatcherFixture f;
    for (uint16_t n = 4; n < 342; ++n) {
        const auto kind = static_cast<UiActionKind>(n);
        if (ui_action_shape(kind) != UiActionShape::None) continue;
        dispatch_ui_action(*f.ui, make_ui_action(kind), 0, 0, *f.world);
    }
    // The routers ran their rows: those that end with the click sound queued it.
    EXPECT_FALSE(f.world->ui_events.empty());
}

TEST(ActionDispatcher, CloseWindowDuringATradeCancelsIt) {
    struct Case {
        uint8_t kind;
        bool cancels;
    };
    for (const Case c : {Case{0, true}, Case{8, true}, Case{1, false}}) {
        SCOPED_TRACE(int{c.kind});
        DispatcherFixture f;
        auto client = test::make_online_client();
        f.world->net = std::move(client.net);
        f.world->trade.trade_open = true;
        f.ui->right_window = WindowKind::Inventory;
        f.ui->left_window = c.kind == 1 ? WindowKind::Character : WindowKind::Trade;
        dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::CloseWindow, UiArgU8{c.kind}), 0, 0, *f.world);
        const auto sent = test::drain(client.sent);
        if (c.cancels) {
            EXPECT_FALSE(f.world->trade.trade_open);
            EXPECT_EQ(f.ui->right_window, WindowKind::Empty);
            EXPECT_EQ(f.ui->left_window, WindowKind::Empty);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].action, "TRADE_ACTION");
            EXPECT_EQ(sent[0].subcommand, "CANCEL");
        } else {
            EXPECT_TRUE(f.world->trade.trade_open);
            EXPECT_EQ(f.ui->right_window, WindowKind::Inventory);
            EXPECT_EQ(f.ui->left_window, WindowKind::Empty);
            EXPECT_TRUE(sent.empty());
        }
    }
    // Offline nothing is sent, and the slots still empty.
    DispatcherFixture f;
    f.world->net = test::make_offline_client();
    f.world->trade.trade_open = true;
    f.ui->right_window = WindowKind::Inventory;
    dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::CloseWindow, UiArgU8{0}), 0, 0, *f.world);
    EXPECT_EQ(f.ui->right_window, WindowKind::Empty);
}

TEST(ActionDispatcher, ToggleAndOpenBesideAreIgnoredDuringATrade) {
    DispatcherFixture f;
    f.world->trade.trade_open = true;
    dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::ToggleWindow, UiArgU8{1}), 0, 0, *f.world);
    dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::OpenBesideInventory, UiArgU8{2}), 0, 0, *f.world);
    EXPECT_EQ(f.ui->right_window, WindowKind::Empty);
    f.world->trade.trade_open = false;
    f.ui->held_item = HeldItem{};
    f.ui->market_open = true;
    dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::OpenBesideInventory, UiArgU8{2}), 0, 0, *f.world);
    EXPECT_EQ(f.ui->right_window, WindowKind::Inventory);
    EXPECT_EQ(f.ui->left_window, WindowKind::NpcShop);
    EXPECT_FALSE(f.ui->held_item);
    EXPECT_FALSE(f.ui->market_open);
}

TEST(ActionDispatcher, ScrollListUsesTheRegionMaximum) {
    DispatcherFixture f;
    f.ui->helper_config.wishlist = {1, 2, 3};
    dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::ScrollList, UiArgDeltaIndex{5, 10}), 0, 0, *f.world);
    EXPECT_EQ(ui_scroll_offset(*f.ui, 10), 0u) << "a 3-item wishlist has the maximum 0";
    dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::ScrollList, UiArgDeltaIndex{9, 1}), 0, 0, *f.world);
    EXPECT_EQ(ui_scroll_offset(*f.ui, 1), 3u);
    dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::ScrollList, UiArgDeltaIndex{-1, 6}), 0, 0, *f.world);
    EXPECT_EQ(ui_scroll_offset(*f.ui, 6), 0u);
}

TEST(ActionDispatcher, ScrollbarThumbs) {
    EXPECT_FLOAT_EQ(ui_scrollbar_v_thumb(9, 200), 26);
    EXPECT_FLOAT_EQ(ui_scrollbar_v_thumb(9, 20), 20);
    EXPECT_FLOAT_EQ(ui_scrollbar_v_thumb(1, 40), 21);
    EXPECT_FLOAT_EQ(ui_scrollbar_v_thumb(1, 200), 52);
    EXPECT_FLOAT_EQ(ui_scrollbar_v_thumb(1, 20), 14);
    EXPECT_FLOAT_EQ(ui_scrollbar_v_thumb(1, 10), 10) << "a track under 14 px is all thumb";
}

TEST(ActionDispatcher, ScrollbarPressPutsTheListWhereThePointerIs) {
    struct Case {
        const char* name;
        float cursor;
        uint64_t want;
    };
    const Case cases[] = {{"track start", 100, 0}, {"track end", 300, 40}, {"above the track", 0, 0},
                          {"middle", 200, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DispatcherFixture f;
        dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::DragScrollbarV, UiArgScrollbarV{40, 100, 200, 3}), 0,
                           c.cursor, *f.world);
        EXPECT_EQ(ui_scroll_offset(*f.ui, 3), c.want);
        EXPECT_EQ(f.ui->scrollbar_drag.axis, ScrollAxis::Vertical);
        EXPECT_FLOAT_EQ(f.ui->scrollbar_drag.thumb_length, 52);
    }
    DispatcherFixture f;
    // A thumb as long as the track divides by 1.
    dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::DragScrollbarH, UiArgScrollbarH{7, 0, 30, 30, 2}), 30, 0,
                       *f.world);
    EXPECT_EQ(ui_scroll_offset(*f.ui, 2), 7u);
    EXPECT_FLOAT_EQ(f.ui->scrollbar_drag.thumb_length, 30);
    dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::DragScrollbarH, UiArgScrollbarH{~0ull, 0, 100, 24, 2}), 1e9f,
                       0, *f.world);
    EXPECT_EQ(ui_scroll_offset(*f.ui, 2), ~0ull) << "saturates at the top of the range";
}

TEST(ActionDispatcherDeathTest, NegativeScrollMaximumAsserts) {
#ifndef NDEBUG
    DispatcherFixture f;
    EXPECT_DEATH(ui_scroll_by(*f.ui, 1, 1, -1), "never negative");
#else
    GTEST_SKIP() << "asserts are off in this build";
#endif
}

}  // namespace
}  // namespace zo
