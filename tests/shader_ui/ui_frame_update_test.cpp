#include "shader_ui/ui_frame_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "net_protocol/request_builders_support.h"
#include "platform/clock.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/npc_dialog_router.h"
#include "shader_ui/panels/reliquary_ui.h"
#include "shader_ui/support/ui_world_fixture.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct Fixture {
    std::unique_ptr<UiState> ui = std::make_unique<UiState>(ui_state_new());
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock time{5'000'000'000, 1'700'000'000'000, {}};
    Fixture() {
        ui->auth.on_account_screens = false;
        world->clock = manual_clock(time);
    }
    std::vector<uint8_t> events() {
        std::vector<uint8_t> out;
        while (!world->ui_events.empty()) {
            out.push_back(world->ui_events.front().kind);
            world->ui_events.pop_front();
        }
        return out;
    }
};

TEST(UiFrameUpdate, FastSpinRevealTicksThenPlaysTheRaritySounds) {
    Fixture f;
    f.ui->reliquary_open = true;
    f.ui->reliquary_fast_spin = true;
    S6UnboxResult result;
    result.unbox_id = 7;
    result.unbox_byte_b = 3;
    result.unbox_byte_c = 3;
    f.world->s6.reliquary.last_unbox = result;
    int frames = 0;
    uint32_t last_ticks = 0;
    ui_update_frame(*f.ui, 0.0f, *f.world);
    EXPECT_TRUE(f.ui->reliquary_revealing);
    EXPECT_FLOAT_EQ(f.ui->reliquary_duration, 0.95f);
    EXPECT_EQ(f.ui->reliquary_result_slot, 3);
    while (f.ui->reliquary_revealing && frames < 1000) {
        const auto before = f.events();
        // At most one tick sound a frame.
        EXPECT_LE(before.size(), 1u);
        last_ticks = f.ui->reliquary_ticks;
        ui_update_frame(*f.ui, 1.0f / 60.0f, *f.world);
        ++frames;
    }
    // 0.95 s of 60 Hz frames, give or take the float sum of the steps.
    EXPECT_NEAR(frames * (1.0f / 60.0f), 0.95f, 1.5f / 60.0f);
    EXPECT_EQ(f.ui->reliquary_ticks, 38u);
    EXPECT_LE(last_ticks, 38u);
    const auto end = f.events();
    ASSERT_GE(end.size(), 2u);
    EXPECT_EQ(end[end.size() - 2], 21);
    EXPECT_EQ(end.back(), 11);
}

TEST(UiFrameUpdate, RevealSurvivesAbsurdJitter) {
    Fixture f;
    f.ui->reliquary_open = true;
    S6UnboxResult result;
    result.unbox_id = 9;
    result.reveal_seconds = 1e30f;
    f.world->s6.reliquary.last_unbox = result;
    for (int i = 0; i < 400; ++i) ui_update_frame(*f.ui, 0.1f, *f.world);
    EXPECT_FALSE(f.ui->reliquary_revealing);
    EXPECT_EQ(f.ui->reliquary_ticks, 38u);  // floor(35.88 + 2.5)
}

TEST(UiFrameUpdate, ShopClosesWhenTheHeroWalksAwayFromItsNpc) {
    Fixture f;
    f.ui->left_window = WindowKind::NpcShop;
    f.ui->right_window = WindowKind::Inventory;
    f.ui->npc_anchor = NpcAnchor{1, {100.0f, 0.0f, 100.0f}};
    WorldEntity npc;
    npc.position = {101.0f, 0.0f, 100.0f};
    f.world->entities.entities = {npc};
    f.world->hero.position = {103.0f, 0.0f, 101.0f};  // 3.16 tiles: stays
    ui_update_frame(*f.ui, 0.016f, *f.world);
    EXPECT_EQ(f.ui->left_window, WindowKind::NpcShop);
    // Another creature walks beside the hero, but the anchor is now 3.7 tiles away.
    WorldEntity near;
    near.position = {103.5f, 0.0f, 101.0f};
    f.world->entities.entities.push_back(near);
    f.world->hero.position = {103.7f, 0.0f, 100.0f};
    ui_update_frame(*f.ui, 0.016f, *f.world);
    EXPECT_EQ(f.ui->left_window, WindowKind::Empty);
    EXPECT_EQ(f.ui->right_window, WindowKind::Empty);
    EXPECT_EQ(f.ui->npc_anchor.flags, 0u);
}

TEST(UiFrameUpdate, SignInWithoutAnswerAsksToTryAgainAfterEightSeconds) {
    Fixture f;
    auto client = test::make_online_client(true);
    f.world->net = std::move(client.net);
    f.ui->auth.on_account_screens = true;
    f.ui->auth.busy = true;
    for (int i = 0; i < 79; ++i) ui_update_frame(*f.ui, 0.1f, *f.world);
    EXPECT_TRUE(f.ui->auth.busy);
    ui_update_frame(*f.ui, 0.1f, *f.world);
    ui_update_frame(*f.ui, 0.1f, *f.world);
    EXPECT_FALSE(f.ui->auth.busy);
    EXPECT_TRUE(f.ui->auth.status_is_error);
    EXPECT_EQ(f.ui->auth.status, kLoginResponseDelayed);
}

TEST(UiFrameUpdate, RealmWaitEndsWithTheOnlineText) {
    Fixture f;
    auto client = test::make_online_client(false);
    f.world->net = std::move(client.net);
    f.ui->auth.on_account_screens = true;
    f.ui->auth.busy = true;
    f.ui->focused_field = 1;
    ui_update_frame(*f.ui, 0.016f, *f.world);
    EXPECT_TRUE(f.ui->auth.realm_standby);
    EXPECT_FALSE(f.ui->auth.busy);
    EXPECT_EQ(f.ui->focused_field, -1);
    f.world->net.connected->store(true);
    ui_update_frame(*f.ui, 0.016f, *f.world);
    EXPECT_FALSE(f.ui->auth.realm_standby);
    EXPECT_EQ(f.ui->auth.status, kLoginServerOnline);
}

TEST(UiFrameUpdate, PreAlertIsShownOncePerEvent) {
    Fixture f;
    EventTrackerEntry row;
    row.event_key = "golden";
    row.event_name = "Golden Invasion";
    row.seconds_to_change = 150;
    f.world->event_tracker = {row};
    ui_update_frame(*f.ui, 0.016f, *f.world);
    ui_update_frame(*f.ui, 0.016f, *f.world);
    ASSERT_EQ(f.world->notices.size(), 1u);
    EXPECT_EQ(f.world->notices.back().text, "[Invasion Alert] Golden Invasion begins in ~2 minute(s)!");
    // Once it runs, the running title is stored and the alert sound plays.
    f.world->event_tracker[0].active = true;
    f.events();
    ui_update_frame(*f.ui, 0.016f, *f.world);
    EXPECT_EQ(f.ui->active_event_title, "Golden Invasion");
    EXPECT_EQ(f.events(), (std::vector<uint8_t>{22}));
}

TEST(UiFrameUpdate, JewelRearmWaitsForTheServerWhileOnline) {
    Fixture f;
    auto client = test::make_online_client(true);
    f.world->net = std::move(client.net);
    f.world->net.cached_online = 1;
    f.world->inventory_version = 4;
    HeldItem held;
    held.item.type_id = 2002;
    f.ui->held_item = held;
    f.ui->jewel_rearm = JewelRearm{"target", 0, 0, 0.01f, 4};
    f.ui->left_button_down = true;
    for (int i = 0; i < 6; ++i) {
        ui_update_frame(*f.ui, 0.016f, *f.world);
        ASSERT_TRUE(f.ui->jewel_rearm);
        // Re-armed in 0.02 s steps.
        EXPECT_GT(f.ui->jewel_rearm->countdown, 0.0f);
        EXPECT_LE(f.ui->jewel_rearm->countdown, 0.02f);
    }
    // The answer came and the target is gone: the re-arm ends, the jewel stays on the cursor.
    f.world->inventory_version = 5;
    ui_update_frame(*f.ui, 0.016f, *f.world);
    ui_update_frame(*f.ui, 0.016f, *f.world);
    EXPECT_FALSE(f.ui->jewel_rearm);
    EXPECT_TRUE(f.ui->held_item);
}

TEST(UiFrameUpdate, JewelRepeatsOnlyWhileTheButtonIsHeld) {
    const struct {
        const char* name;
        bool held_through;  // the button stays down until the timer runs out
        bool released_early;  // released while the timer still runs
        bool applied;
    } cases[] = {
        {"held", true, false, true},
        {"never held", false, false, false},
        {"released before the timer ran out", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        ItemRecord jewel;
        jewel.uid = "jewel";
        jewel.type_id = 2002;
        jewel.location = kItemBag;
        ItemRecord target;
        target.uid = "sword";
        target.kind = 1;
        target.location = kItemEquipped;
        f.world->inventory = {jewel, target};
        HeldItem held;
        held.item = jewel;
        f.ui->held_item = held;
        f.ui->jewel_rearm = JewelRearm{"sword", 0, 0, 0.1f, f.world->inventory_version};
        f.ui->left_button_down = c.held_through;
        ui_update_frame(*f.ui, 0.016f, *f.world);
        if (c.released_early) f.ui->left_button_down = false;
        for (int i = 0; i < 10; ++i) ui_update_frame(*f.ui, 0.016f, *f.world);
        EXPECT_EQ(f.world->pending_upgrade_key.has_value(), c.applied);
        if (!c.applied) {
            EXPECT_FALSE(f.ui->jewel_rearm);
            EXPECT_TRUE(f.ui->held_item);
        }
    }
}

TEST(UiSyncWithWorld, MapChangeClosesTheWorldMapAndShowsTheTitle) {
    Fixture f;
    ui_sync_with_world(*f.ui, *f.world);
    f.ui->left_window = WindowKind::Inventory;
    f.ui->right_window = WindowKind::WorldMap;
    f.ui->warp_destination = 4;
    f.world->local_player.map_id = 3;
    f.world->map_title = MapTitle{"NORIA", "Forest of the Elves"};
    ui_sync_with_world(*f.ui, *f.world);
    EXPECT_EQ(f.ui->right_window, WindowKind::Inventory);
    EXPECT_EQ(f.ui->left_window, WindowKind::Empty);
    EXPECT_EQ(f.ui->warp_destination, -1);
    EXPECT_EQ(f.ui->notice_title, "NORIA");
    EXPECT_GT(f.ui->notice_remaining, 0.0f);
    // On an event map the title is not shown.
    f.ui->notice_remaining = 0.0f;
    f.world->local_player.map_id = 18;
    ui_sync_with_world(*f.ui, *f.world);
    EXPECT_EQ(f.ui->notice_remaining, 0.0f);
}

// A guild sync with a new notice refreshes the editor's text once; while the notice is being
// edited the refresh waits, so the player's typing is not overwritten, and lands when editing ends.
TEST(UiSyncWithWorld, GuildSyncRefreshesTheNoticeUnlessItIsBeingEdited) {
    Fixture f;
    ui_sync_with_world(*f.ui, *f.world);
    EXPECT_EQ(f.ui->guild_notice_input, "");  // no guild yet
    f.world->guild.notice = "Raid at eight";
    ui_sync_with_world(*f.ui, *f.world);
    EXPECT_EQ(f.ui->guild_notice_input, "Raid at eight");
    f.ui->guild_notice_input = "typed";
    ui_sync_with_world(*f.ui, *f.world);
    EXPECT_EQ(f.ui->guild_notice_input, "typed");  // the same notice is not copied again

    f.ui->focused_field = 4;
    f.world->guild.notice = "Raid at nine";
    ui_sync_with_world(*f.ui, *f.world);
    EXPECT_EQ(f.ui->guild_notice_input, "typed");
    f.ui->focused_field = 5;  // another field: the waiting copy lands
    ui_sync_with_world(*f.ui, *f.world);
    EXPECT_EQ(f.ui->guild_notice_input, "Raid at nine");
    f.world->guild.notice.clear();  // a guild left or a notice cleared empties the editor too
    ui_sync_with_world(*f.ui, *f.world);
    EXPECT_EQ(f.ui->guild_notice_input, "");
}

TEST(UiSyncWithWorld, ActiveOfflineHelperClosesTheClient) {
    Fixture f;
    f.world->offline_helper_active = 1;
    f.ui->game_menu_open = true;
    f.ui->offline_helper_prompt_open = true;
    // A fresh stop holds the exit back.
    f.ui->helper_restart_guard = f.time.now_ns + 1'000'000'000;
    ui_sync_with_world(*f.ui, *f.world);
    EXPECT_FALSE(f.ui->auth.exit_requested);
    EXPECT_FALSE(f.ui->offline_helper_prompt_open);
    f.time.now_ns += 2'000'000'000;
    ui_sync_with_world(*f.ui, *f.world);
    EXPECT_TRUE(f.ui->auth.exit_requested);
    EXPECT_TRUE(f.ui->settings_block.quit_requested);
    EXPECT_FALSE(f.ui->game_menu_open);
}

TEST(UiSyncWithWorld, HelperEditSurvivesUntilItsDeadline) {
    Fixture f;
    f.ui->helper_config.hunting_range = 3;
    f.ui->helper_edit_deadline = f.time.now_ns + 1'200'000'000;
    f.world->inventory_version = 1;
    ui_sync_with_world(*f.ui, *f.world);
    EXPECT_EQ(f.ui->helper_config.hunting_range, 3);
    f.time.now_ns += 1'300'000'000;
    f.world->inventory_version = 2;
    ui_sync_with_world(*f.ui, *f.world);
    EXPECT_EQ(f.ui->helper_config.hunting_range, 6);
    EXPECT_FALSE(f.ui->helper_edit_deadline);
}

TEST(UiSyncWithWorld, ServerRatesFollowThePlayerSync) {
    Fixture f;
    // A rate of 0 is no rate: the copy keeps what it had; the base is at least 1.
    f.world->inventory_version = 1;
    ui_sync_with_world(*f.ui, *f.world);
    EXPECT_EQ(f.ui->server_rates, (std::array<uint32_t, 2>{1500, 1}));
    f.world->exp_rate = 25;
    f.world->exp_base_rate = 10;
    ui_sync_with_world(*f.ui, *f.world);  // same revision: nothing copied
    EXPECT_EQ(f.ui->server_rates[0], 1500u);
    f.world->inventory_version = 2;
    ui_sync_with_world(*f.ui, *f.world);
    EXPECT_EQ(f.ui->server_rates, (std::array<uint32_t, 2>{25, 10}));
}

// The offline market lends its demonstration balances to its own window only: however the window
// closes, the Inventory shows the hero's own balances again, keeping a jewel stored meanwhile, and a
// market opened again lends them anew.
TEST(UiFrameUpdate, TheMarketsDemoBalancesGoBackWhenItCloses) {
    using Close = void (*)(UiState&, WorldState&);
    struct Case {
        const char* name;
        Close close;
    };
    const Case cases[] = {
        {"its toggle",
         [](UiState& ui, WorldState& w) { dispatch_ui_action(ui, make_ui_action(UiActionKind::MarketToggle), 0, 0, w); }},
        {"its close",
         [](UiState& ui, WorldState& w) { dispatch_ui_action(ui, make_ui_action(UiActionKind::MarketClose), 0, 0, w); }},
        {"a merchant's window",
         [](UiState& ui, WorldState& w) { route_npc_dialog(ui, "Torbik the Blacksmith", w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::UiWorldFixture f(false);
        PlayerRecord& p = f.world->local_player;
        p.vcoin = 0;
        p.qesh = 100;
        p.jewel_bank = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::MarketToggle), 0, 0, *f.world);
        ui_update_frame(*f.ui, 0.016f, *f.world);
        ASSERT_TRUE(f.ui->market_open);
        EXPECT_EQ(p.vcoin, 2450);
        EXPECT_EQ(p.qesh, 18500);
        EXPECT_EQ(p.jewel_bank[0], 45u);

        // Dragon Gloves for 1,800 Qesh of the loan, and a jewel stored in the bank.
        dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::MarketBuy, UiArgU64{104}), 0, 0, *f.world);
        EXPECT_EQ(p.qesh, 16700);
        ++p.jewel_bank[0];

        c.close(*f.ui, *f.world);
        ui_update_frame(*f.ui, 0.016f, *f.world);
        EXPECT_FALSE(f.ui->market_open);
        EXPECT_EQ(p.vcoin, 0);
        EXPECT_EQ(p.qesh, 100) << "what the loan paid is not taken from the hero's own";
        EXPECT_EQ(p.jewel_bank, (std::array<uint32_t, 11>{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
        EXPECT_TRUE(std::any_of(f.world->inventory.begin(), f.world->inventory.end(),
                                [](const ItemRecord& i) { return i.uid == "mkt_demo_104"; }))
            << "the bought gloves stay in the bag";

        dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::MarketToggle), 0, 0, *f.world);
        ui_update_frame(*f.ui, 0.016f, *f.world);
        EXPECT_TRUE(f.ui->market_open);
        EXPECT_EQ(p.vcoin, 2450) << "lent again";
        EXPECT_EQ(p.jewel_bank[0], 45u);
    }
}

// A hero with premium coins of its own is lent nothing, so nothing changes on closing.
TEST(UiFrameUpdate, AHeroWithPremiumCoinsKeepsItsBalancesInTheMarket) {
    test::UiWorldFixture f(false);
    PlayerRecord& p = f.world->local_player;
    p.vcoin = 7;
    p.qesh = 100;
    dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::MarketToggle), 0, 0, *f.world);
    ui_update_frame(*f.ui, 0.016f, *f.world);
    EXPECT_EQ(p.qesh, 100);
    dispatch_ui_action(*f.ui, make_ui_action(UiActionKind::MarketToggle), 0, 0, *f.world);
    ui_update_frame(*f.ui, 0.016f, *f.world);
    EXPECT_EQ(p.vcoin, 7);
    EXPECT_EQ(p.qesh, 100);
}

}  // namespace
}  // namespace zo
