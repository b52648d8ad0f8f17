#include "shader_ui/ui_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/clock.h"
#include "platform/utf8.h"
#include "shader_ui/panels/abyss_ui/rift_draft.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/auth_realm/ban_modal.h"
#include "shader_ui/panels/chat/chat_panel.h"
#include "shader_ui/panels/chat/chat_view.h"
#include "shader_ui/panels/hud/action_bar.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/panels/inventory/inventory_window.h"
#include "shader_ui/panels/premium_shop_ui/premium_shop_window.h"
#include "shader_ui/panels/top_left_hud/top_left_hud.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/support/ui_fixture.h"
#include "net_protocol/request_builders_support.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"
#include "net_protocol/wire/wire_samples.h"
#include "shader_ui/ui_frame_update.h"
#include "shader_ui/world_nameplates.h"
#include "tests/shader_ui/panels/emotes_ui/emote_test_support.h"
#include "tests/support/allocation_counter.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/world_tick.h"

namespace zo {
namespace {

using test::UiFixture;

struct RootTest : UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock time{1'000'000'000, 1'700'000'000'000, {}};
    std::vector<std::string_view> trace;
    void SetUp() override {
        UiFixture::SetUp();
        world->clock = manual_clock(time);
        ui.auth.enforcement.reset();
        ui.auth.on_account_screens = false;
        ui.left_window = ui.right_window = WindowKind::Empty;
        ui.estate_open = ui.world_content_open = ui.premium_shop_open = ui.game_menu_open = false;
        ui.held_item.reset();
        ui.top_layer_quads.clear();
        ui.panel_trace = &trace;
    }
    void TearDown() override { ui.panel_trace = nullptr; }
    void frame() {
        trace.clear();
        quads.clear();
        draw_ui_frame(ui, quads, 1920.0f, 1080.0f, *world);
    }
    bool called(std::string_view name) const { return std::find(trace.begin(), trace.end(), name) != trace.end(); }
    // The last frame's regions of one action.
    std::vector<const ClickRegion*> regions_of(UiActionKind kind) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : ui.click_regions)
            if (r.action.kind == kind) out.push_back(&r);
        return out;
    }
    // The allocations of one more frame, 16 ms after the last.
    size_t allocations_of_next_frame() {
        quads.clear();
        time.now_ns += 16'000'000;
        test::g_allocations = 0;
        test::g_count_allocations = true;
        draw_ui_frame(ui, quads, 1920.0f, 1080.0f, *world);
        test::g_count_allocations = false;
        return test::g_allocations.load();
    }
};

TEST_F(RootTest, GameScreenCallsThePanelsInStackingOrder) {
    ui.right_window = WindowKind::Inventory;
    ui.left_window = WindowKind::Character;
    ui.game_menu_open = true;
    world->local_player.map_id = 0;
    ui.reliquary_open = true;  // a real panel that draws before the top layer
    frame();
    const std::vector<std::string_view> expected = {
        "ui_auth_fade", "hud_game_panel", "ui_panel_battle_pass_bar", "ui_panel_quest_tracker",
        "ui_panel_helper_telemetry", "hud_buff_bar", "hud_action_bar", "guild_logo_animate", "ui_panel_character",
        "ui_panel_inventory", "ui_panel_jewel_drop_hint", "ui_panel_party_matching", "ui_panel_market",
        "ui_panel_battle_pass", "ui_panel_game_panel", "ui_panel_world_content", "ui_panel_estate",
        "ui_panel_hall_of_fame", "ui_panel_emote_configurator", "ui_panel_friends_mail", "ui_panel_master_tree",
        "ui_panel_faction", "ui_panel_refinery", "ui_panel_reliquary", "ui_panel_loot_results",
        "ui_panel_pvp_match_hud", "ui_panel_server_rates", "top_layer", "ui_panel_chat", "ui_panel_social",
        "ui_panel_friend_notices", "hud_server_update_banner", "hud_connection_notice", "ui_panel_emote_wheel",
        "ui_panel_stack_bundle_modal", "ui_panel_incinerate_modal", "ui_panel_confirm_sale_modal",
        "ui_panel_confirm_purchase_modal", "ui_panel_offline_helper", "ui_panel_hotkeys", "ui_panel_settings",
        "ui_main_menu_bar"};
    EXPECT_EQ(trace, expected);
    // The game-system menu draws after the split point, above the top layer.
    EXPECT_GT(quads.size(), 0u);
    EXPECT_LT(ui.tooltip_start, quads.size());
    EXPECT_TRUE(ui.top_layer_quads.empty());
    ui.reliquary_open = false;
}

TEST_F(RootTest, PremiumShopTakesTheFrameAndItsBagButtonSendsThePurchase) {
    world->local_player.map_id = 0;
    ui.premium_shop_open = true;
    ui.premium_shop_tab = 1;
    frame();
    EXPECT_TRUE(called("ui_panel_premium_shop"));
    EXPECT_TRUE(called("ui_panel_confirm_purchase_modal"));
    EXPECT_FALSE(called("hud_action_bar")) << "nothing of the HUD under the shop";
    EXPECT_EQ(regions_of(UiActionKind::PremiumShopClose).size(), 1u);
    EXPECT_EQ(regions_of(UiActionKind::PremiumShopSelectTab).size(), 6u);
    EXPECT_EQ(ui.premium_preview.rect.x, 26.0f + 1018.0f + 22.0f);  // 1920 wide: margin 26, left column 1018
    // The window lies below the tooltip layer, so the 3D hero drawn between the two shows over the
    // window and under the preview's nameplate and caption, which start the layer.
    EXPECT_GT(ui.tooltip_start, 1000u);
    EXPECT_LT(ui.tooltip_start, quads.size());

    // A steady frame of the open shop allocates nothing, on the storage and the VIP page alike.
    ui.panel_trace = nullptr;
    for (uint8_t tab : {1, 0, 1}) {
        ui.premium_shop_tab = tab;
        frame();
        EXPECT_EQ(allocations_of_next_frame(), 0u) << int(tab);
    }
    // The cosmetic pages, with part of each catalog owned so both of their lists draw, after one
    // frame that caches the glyphs they use.
    world->owned_nick_styles = world->owned_nameplate_frames = 0x3Fu;
    world->owned_gear_shaders = 0x3F;
    world->hero.gear_shaders = {1, 0, 0, 0, 0, 0, 0, 2};
    for (uint8_t tab : {2, 3, 4}) {
        ui.premium_shop_tab = tab;
        frame();
        EXPECT_EQ(allocations_of_next_frame(), 0u) << int(tab);
    }
    ui.premium_shop_tab = 1;
    ui.panel_trace = &trace;
    frame();

    auto client = test::make_online_client();
    world->net = std::move(client.net);
    world->net.cached_online = 1;
    world->local_player.vcoin = 5000;
    world->bag_page_price = 0;
    const auto buy = regions_of(UiActionKind::BagBuy);
    ASSERT_EQ(buy.size(), 1u);
    dispatch_ui_action(ui, buy[0]->action, buy[0]->x + 1.0f, buy[0]->y + 1.0f, *world);
    ASSERT_TRUE(ui.purchase_confirm_modal);
    EXPECT_EQ(ui.purchase_confirm_modal->price, 250);
    frame();
    const auto confirm = regions_of(UiActionKind::PurchaseConfirm);
    ASSERT_FALSE(confirm.empty());
    dispatch_ui_action(ui, confirm[0]->action, confirm[0]->x + 1.0f, confirm[0]->y + 1.0f, *world);
    const auto sent = test::drain(client.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "CHAR_UNLOCK_INV_TAB");
    EXPECT_EQ(world->local_player.vcoin, 5000) << "online the server charges";
    ui.premium_shop_open = false;
}

// The shop's EMOTES tab draws the dance catalog into the page under the showcase: the header card
// with its unlock button, the catalog cards with their price buttons and the vault's PLAY buttons,
// and the card under the pointer becomes the preview.
TEST_F(RootTest, PremiumShopEmotesTabDrawsTheDanceCatalog) {
    world->local_player.map_id = 0;
    ui.actions.dance_unlock_mask = (uint64_t{1} << 18) | (uint64_t{1} << 43);
    ui.premium_shop_open = true;
    ui.premium_shop_tab = 5;
    ui.shop_dance = 21;
    ui.cursor_pos = {960.0f, 20.0f};  // over the tab bar, on no dance
    frame();
    EXPECT_TRUE(called("ui_panel_premium_shop"));
    const UiRect page = shop_layout(1920.0f, 1080.0f).page;
    const auto inside_page = [&](const ClickRegion* r) {
        return r->x >= page.x && r->y >= page.y && r->x + r->w <= page.x + page.w + 0.5f &&
               r->y + r->h <= page.y + page.h + 0.5f;
    };
    // The header's unlock button for the default dance, at the page's top right.
    const auto buy = regions_of(UiActionKind::DanceCatalogSelect);
    const auto header = std::find_if(buy.begin(), buy.end(), [](const ClickRegion* r) { return r->w == 212.0f; });
    ASSERT_NE(header, buy.end());
    EXPECT_EQ(glm::vec2((*header)->x, (*header)->y), glm::vec2(page.x + page.w - 228.0f, page.y + 22.0f));
    EXPECT_EQ(std::get<UiArgU8>((*header)->action.args).value, 21);
    EXPECT_NE(test::find_text(ui, quads, "#22  The Floss", 1, 16.2f), nullptr);
    // Catalog cards, each with its price button, and one PLAY button per owned dance, all in the page.
    const auto cards = regions_of(UiActionKind::DanceSelect);
    EXPECT_GE(cards.size(), 6u);
    EXPECT_EQ(buy.size(), 1u + cards.size() - 2u) << "a price button on every catalog card";
    const auto play = regions_of(UiActionKind::EmotePlay);
    ASSERT_EQ(play.size(), 2u);
    EXPECT_EQ(std::get<UiArgU8>(play[0]->action.args).value, 18 + 7) << "Moonwalk before Take The L";
    EXPECT_EQ(std::get<UiArgU8>(play[1]->action.args).value, 43 + 7);
    for (const auto* r : cards) EXPECT_TRUE(inside_page(r));
    for (const auto* r : buy) EXPECT_TRUE(inside_page(r));
    for (const auto* r : play) EXPECT_TRUE(inside_page(r));
    EXPECT_FALSE(ui.shop_hover_dance.has_value());

    // The pointer on the first catalog card (below the first section's header) makes it the preview.
    const ClickRegion* first = cards.front();
    ui.cursor_pos = {first->x + 10.0f, first->y + 10.0f};
    const uint8_t hovered = std::get<UiArgU8>(first->action.args).value;
    frame();
    ASSERT_TRUE(ui.shop_hover_dance.has_value());
    EXPECT_EQ(*ui.shop_hover_dance, hovered);

    // Steady frames of the tab, hovered or not, allocate nothing.
    ui.panel_trace = nullptr;
    for (const glm::vec2 cursor : {ui.cursor_pos, glm::vec2(960.0f, 20.0f)}) {
        ui.cursor_pos = cursor;
        frame();
        EXPECT_EQ(allocations_of_next_frame(), 0u);
    }
    // Another tab draws none of it.
    ui.premium_shop_tab = 4;
    frame();
    EXPECT_TRUE(regions_of(UiActionKind::DanceSelect).empty());
    EXPECT_FALSE(ui.shop_hover_dance.has_value());
    ui.panel_trace = &trace;
    ui.premium_shop_open = false;
    ui.actions.dance_unlock_mask = 0;
}

TEST_F(RootTest, RiftRunDrawsItsHudDraftOverlayAndPage) {
    const auto content_subs = [&](std::string_view sub) {
        size_t n = 0;
        for (const ClickRegion* r : regions_of(UiActionKind::ContentAction))
            n += std::get<UiArgContent>(r->action.args).sub_command == sub ? 1 : 0;
        return n;
    };
    world->local_player.map_id = 18;
    RiftRun& run = world->content.rift_run;
    run.active = true;
    run.depth = 3;
    run.pairs = {{4, 2}, {31, 1}, {35, 1}};
    run.damage_dealt = 12'345;
    run.hero_skill_damage = 2'000;
    frame();
    EXPECT_TRUE(called("ui_panel_rift_hud"));
    EXPECT_FALSE(called("ui_panel_quest_tracker"));
    const auto before = [&](std::string_view a, std::string_view b) {
        return std::find(trace.begin(), trace.end(), a) < std::find(trace.begin(), trace.end(), b);
    };
    EXPECT_TRUE(before("ui_panel_battle_pass_bar", "ui_panel_rift_hud"));  // the map HUD's place
    EXPECT_TRUE(before("ui_panel_rift_hud", "ui_panel_helper_telemetry"));
    EXPECT_EQ(content_subs("LEAVE"), 1u);
    EXPECT_EQ(ui.map_hud_rect.y, 250.0f);
    // RETREAT reaches the dispatcher: offline it raises the notice.
    for (const ClickRegion* r : regions_of(UiActionKind::ContentAction)) {
        ASSERT_TRUE(ui_on_left_click(ui, r->x + r->w / 2.0f, r->y + r->h / 2.0f, 1920.0f, *world));
        ASSERT_FALSE(world->notices.empty());
        EXPECT_EQ(world->notices.back().text, "[ABYSS] LEAVE requires live server connection.");
    }
    ui.panel_trace = nullptr;
    frame();
    EXPECT_EQ(allocations_of_next_frame(), 0u);  // a steady frame of the HUD with a build

    RiftCard offer;
    offer.card_id = 7;
    offer.card_text_0 = "Storm";
    offer.card_text_2 = "Calls lightning on nearby foes.";
    offer.max_level = 3;
    run.card_draft.emplace();
    run.card_draft->draft_byte = 3;
    run.card_draft->draft_flag_byte = 1;
    run.card_draft->offered_cards.assign(3, offer);
    ui.panel_trace = &trace;
    frame();
    ui.panel_trace = nullptr;
    EXPECT_EQ(content_subs("PICK_CARD"), 6u);  // each card and its SELECT button
    EXPECT_TRUE(called("ui_panel_rift_draft"));
    EXPECT_TRUE(before("ui_panel_reliquary", "ui_panel_rift_draft"));  // over the windows, under the results
    EXPECT_TRUE(before("ui_panel_rift_draft", "ui_panel_loot_results"));
    // A steady frame of the overlay, a build tile hovered for its summary, allocates nothing.
    run.owned_cards = {offer};
    run.owned_cards[0].level = 1;
    frame();
    const size_t unhovered = quads.size();
    const RiftDraftLayout l = rift_draft_layout(3, 1920.0f, 1080.0f);
    ui.cursor_pos = {l.panel.x + 40.0f, l.row_top + 318.0f};
    frame();
    EXPECT_GT(quads.size(), unhovered + 10);  // the summary popup
    EXPECT_EQ(allocations_of_next_frame(), 0u);
    ui.cursor_pos = {-1.0f, -1.0f};

    // A rift result over the run: its combat report rows, steady frames allocation-free.
    RunReport result;
    result.report_id = 11;
    result.kind = "ABYSS";
    result.report_text_1 = "Abyssal Rift";
    result.extra.emplace();
    result.extra->extra_total_0 = 9'000;
    result.extra->extra_total_1 = 1'000;
    for (uint16_t op = 1; op <= 12; ++op)
        result.extra->rows.push_back(ExtraRow{op, 0, "ORBIT", "Orbit Card", 1, 5, op * 100u, 0, 0, 0});
    world->content.run_report = result;
    frame();
    EXPECT_EQ(regions_of(UiActionKind::LootResultsClose).size(), 2u);
    EXPECT_EQ(allocations_of_next_frame(), 0u);
    world->content.run_report.reset();

    run.card_draft.reset();
    run.active = false;
    ui.world_content_open = true;
    ui.actions.content_overview = false;
    ui.actions.content_page = 0;
    ui.actions.content_tab = 4;
    frame();
    EXPECT_EQ(regions_of(UiActionKind::RiftSelect).size(), 15u);
    const ClickRegion* depth_five = regions_of(UiActionKind::RiftSelect)[4];
    ASSERT_TRUE(ui_on_left_click(ui, depth_five->x + 20.0f, depth_five->y + 20.0f, 1920.0f, *world));
    EXPECT_EQ(ui.actions.rift_selection, 5);
    // Steady frames of both tabs of the rift page allocate nothing.
    for (const uint8_t tab : {0, 1}) {
        ui.actions.rift_tab = tab;
        frame();
        EXPECT_EQ(allocations_of_next_frame(), 0u) << int(tab);
    }
    ui.actions.rift_tab = 0;
    ui.world_content_open = false;
}

TEST_F(RootTest, GamePanelDrawsThroughTheFrame) {
    world->local_player.map_id = 0;
    frame();
    const size_t plain = quads.size();
    EXPECT_EQ(regions_of(UiActionKind::ShortcutTogglePin).size(), 0u);
    ui.game_panel_open = true;
    frame();
    EXPECT_GT(quads.size(), plain + 30);
    EXPECT_EQ(regions_of(UiActionKind::ShortcutTogglePin).size(), 6u);
    EXPECT_EQ(regions_of(UiActionKind::OpenWorldContent).size(), 1u);
    EXPECT_EQ(regions_of(UiActionKind::GamePanelClose).size(), 1u);

    // A steady frame of the open panel, with a live guild name and pins, allocates nothing.
    world->net.cached_online = 1;
    world->local_player.guild_name = "  Wolves of the North  ";
    ui.settings_block.settings.pinned_hud_shortcuts = {"market", "guild"};
    ui.panel_trace = nullptr;
    frame();
    EXPECT_EQ(allocations_of_next_frame(), 0u);
    ui.game_panel_open = false;
}

TEST_F(RootTest, RiftHudTileUnderTheCursorShowsItsSummaryThroughTheFrame) {
    world->local_player.map_id = 18;
    RiftRun& run = world->content.rift_run;
    run.active = true;
    run.depth = 3;
    run.pairs = {{4, 2}, {31, 1}, {35, 1}};
    run.damage_dealt = 12'345;
    ui.cursor_pos = {-1.0f, -1.0f};
    frame();
    const auto popups = [&] {
        return std::count_if(quads.begin(), quads.end(), [](const UiQuad& q) {
            return q.rect.z == 374.0f && q.shader_params == glm::vec4(48.0f, 23.0f, 0.0f, 24.0f);
        });
    };
    EXPECT_EQ(popups(), 0);
    // The build's card tiles are 37 px squares; the cursor on the first one opens its summary.
    const auto tile = std::find_if(quads.begin(), quads.end(),
                                   [](const UiQuad& q) { return q.rect.z == 37.0f && q.rect.w == 37.0f; });
    ASSERT_NE(tile, quads.end());
    ui.cursor_pos = {tile->rect.x + 18.0f, tile->rect.y + 18.0f};
    frame();
    EXPECT_EQ(popups(), 1);
    ui.panel_trace = nullptr;
    frame();
    EXPECT_EQ(allocations_of_next_frame(), 0u);  // a steady frame with the summary open
    run.active = false;
    ui.cursor_pos = {-1.0f, -1.0f};
}

TEST_F(RootTest, HallOfFameDrawsThroughTheFrame) {
    world->local_player.map_id = 0;
    frame();
    const size_t plain = quads.size();
    EXPECT_EQ(regions_of(UiActionKind::HallOfFameClose).size(), 0u);
    ui.hall_of_fame_open = true;
    frame();
    EXPECT_TRUE(called("ui_panel_hall_of_fame"));
    EXPECT_GT(quads.size(), plain + 20);
    EXPECT_EQ(regions_of(UiActionKind::HallOfFameClose).size(), 1u);
    EXPECT_EQ(regions_of(UiActionKind::HallOfFameFilter).size(), 7u + 8u);  // tabs and the class filters

    // A steady frame of a long board scrolled to its middle allocates nothing.
    world->s6.rankings.assign(100'000, S6LegendRow{});
    for (size_t i = 0; i < world->s6.rankings.size(); ++i) {
        S6LegendRow& r = world->s6.rankings[i];
        r.rank = static_cast<uint16_t>(i + 1);
        r.name = "Champion";
        r.bracket_text = "Dawn";
        r.crest = static_cast<uint8_t>(i % 12);
        r.board_value = i * 1'000;
    }
    ui.scroll.offset[static_cast<uint8_t>(ScrollRegion::HallOfFame)] = 50'000;
    ui.panel_trace = nullptr;
    frame();
    EXPECT_EQ(ui.scroll.maximum[static_cast<uint8_t>(ScrollRegion::HallOfFame)], 100'000u - 10u);
    const auto bars = regions_of(UiActionKind::DragScrollbarV);
    EXPECT_EQ(std::count_if(bars.begin(), bars.end(),
                            [](const ClickRegion* r) {
                                return std::get<UiArgScrollbarV>(r->action.args).region ==
                                       static_cast<uint8_t>(ScrollRegion::HallOfFame);
                            }),
              1);
    EXPECT_EQ(allocations_of_next_frame(), 0u);
    ui.hall_of_fame_open = false;
    world->s6.rankings.clear();
}

TEST_F(RootTest, FrameShowsTheHotkeysWindowTheNoticeBannerAndTheDeleteModal) {
    world->local_player.map_id = 0;
    frame();
    const size_t plain = quads.size();
    EXPECT_EQ(regions_of(UiActionKind::HotkeySelect).size(), 0u);

    // The hotkeys window: its quads and one keycap region per visible action.
    ui.hotkeys_window_open = true;
    frame();
    EXPECT_GT(quads.size(), plain + 16);
    EXPECT_EQ(regions_of(UiActionKind::HotkeySelect).size(), 16u);
    EXPECT_EQ(regions_of(UiActionKind::HotkeysResetDefaults).size(), 1u);
    ui.hotkeys_window_open = false;

    // A notice shows once it has faded in a little.
    ui_show_notice(ui, "NOTICE", "Shown through the frame");
    ui.notice_remaining = 3.0f;
    frame();
    EXPECT_GT(quads.size(), plain);
    const bool plate = std::any_of(quads.begin(), quads.end(), [](const UiQuad& q) {
        return q.rect.w == 126.0f && q.shader_params.y == 2.0f && q.shader_params.w == 1.85f;
    });
    EXPECT_TRUE(plate) << "the banner's soft-edged plate";
    ui.notice_remaining = 0.0f;

    // The account screens: the character screen offers action 17, the open modal 18 and 19.
    ui.auth.on_account_screens = true;
    ui.auth.logged_in = true;
    ui.auth.characters = {PlayerRecord{}};
    frame();
    EXPECT_EQ(regions_of(UiActionKind::AccountDeleteOpen).size(), 1u);
    ui.auth.delete_account_open = true;
    ui.auth.delete_account_text = "delete";
    frame();
    EXPECT_EQ(regions_of(UiActionKind::AccountDeleteOpen).size(), 0u) << "the screen behind the modal takes no clicks";
    EXPECT_EQ(regions_of(UiActionKind::AccountDeleteCancel).size(), 2u);
    EXPECT_EQ(regions_of(UiActionKind::AccountDeleteConfirm).size(), 1u);
    EXPECT_EQ(ui.click_regions.front().action.kind, UiActionKind::NoAction);
    ui.auth = AuthScreenState{};
}

TEST_F(RootTest, HudIsSuppressedOnEventMapsAndInInstances) {
    struct Case { int32_t map; uint32_t instance; bool suppressed; };
    const Case cases[] = {{0, 0, false},  {9, 0, true},   {11, 0, true},  {18, 0, true},  {24, 0, true},
                          {90, 0, true},  {91, 0, true},  {192, 0, true}, {200, 0, true}, {201, 0, false},
                          {95, 0, false}, {3, 7, true},   {10, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        world->local_player.map_id = c.map;
        world->local_player.map_instance = c.instance;
        frame();
        EXPECT_EQ(called("ui_auth_fade"), !c.suppressed);
        EXPECT_EQ(called("ui_panel_quest_tracker"), !c.suppressed && c.map != 95);
        // Bastion HUD on its maps; nothing on the estate map.
        EXPECT_EQ(called("ui_panel_bastion_hud"), c.map == 91 || (c.map >= 192 && c.map <= 200));
    }
}

TEST_F(RootTest, BastionMapDrawsTheStatusCardIntoTheMapHudRectangle) {
    world->local_player.map_id = 91;
    world->content.bastion.active = true;
    frame();
    EXPECT_EQ(ui.map_hud_rect.x, 1584.0f);
    EXPECT_EQ(ui.map_hud_rect.y, 250.0f);
    EXPECT_EQ(ui.map_hud_rect.w, 320.0f);
    EXPECT_EQ(ui.map_hud_rect.h, 158.0f);
    world->local_player.map_id = 0;  // leaving the run: the next frame clears the rectangle
    world->content.bastion.active = false;
    frame();
    EXPECT_EQ(ui.map_hud_rect.w, 0.0f);
}

TEST_F(RootTest, TrialsRefineryAndPvpPanelsDrawThroughTheFrame) {
    world->local_player.map_id = 0;
    ui.right_window = WindowKind::Inventory;
    frame();
    EXPECT_EQ(ui.map_hud_rect.w, 0.0f);
    EXPECT_TRUE(regions_of(UiActionKind::ContentAction).empty());

    // An active trial run: the card beside the docked window, with RETREAT.
    world->content.trial_run.active = true;
    world->content.trial_run.title = "Trial of Horde";
    frame();
    EXPECT_EQ(ui.map_hud_rect.x, 1250.0f);
    EXPECT_EQ(ui.map_hud_rect.h, 152.0f);
    EXPECT_EQ(regions_of(UiActionKind::ContentAction).size(), 1u);
    ui.panel_trace = nullptr;
    EXPECT_EQ(allocations_of_next_frame(), 0u);
    world->content.trial_run.active = false;
    ui.right_window = WindowKind::Empty;

    // The refinery window and the ready check over the game view.
    ui.refinery_open = true;
    ItemRecord gear;
    gear.uid = "g1";
    gear.display_name = "Blade";
    gear.type_id = 3;
    gear.location = 1;
    gear.model_path = "items/swords/Kris/kris.oxmesh";  // longer than a string keeps inline
    world->inventory = {gear, gear};
    world->inventory[1].uid = "g2";
    ui.actions.refinery_a = "g1";
    S6MatchPrompt prompt;
    prompt.mode_title = "ARENA";
    world->s6.match_prompt = prompt;
    frame();
    EXPECT_EQ(regions_of(UiActionKind::RefineryClose).size(), 1u);
    EXPECT_EQ(regions_of(UiActionKind::RefinerySelectA).size(), 2u);
    size_t accept = 0;
    for (const ClickRegion* r : regions_of(UiActionKind::ArenaCommand))
        if (std::get<UiArgArenaCommand>(r->action.args).sub_command == "MATCH_ACCEPT") ++accept;
    EXPECT_EQ(accept, 1u);
    ui.panel_trace = nullptr;
    frame();
    EXPECT_EQ(allocations_of_next_frame(), 0u);

    // The instance panel and the guild war board, steady.
    world->s6.match_prompt.reset();
    ui.refinery_open = false;
    world->s6.instance_match.active = true;
    world->s6.instance_match.instance_kind = 3;
    world->s6.guild_war.active = true;
    frame();
    EXPECT_EQ(ui.map_hud_rect.x, 1584.0f);
    EXPECT_EQ(ui.map_hud_rect.h, 158.0f);
    EXPECT_EQ(allocations_of_next_frame(), 0u);
    world->s6.instance_match.active = false;
    world->s6.guild_war.active = false;

    // The royale panel with its gear row, steady.
    world->local_player.map_id = 95;
    world->s6.royale.loot = {gear};
    frame();
    EXPECT_EQ(ui.map_hud_rect.h, 262.0f);
    EXPECT_EQ(allocations_of_next_frame(), 0u);
    world->local_player.map_id = 0;
    world->s6.royale.loot.clear();

    // The trials and expeditions pages in the world content modal.
    ui.world_content_open = true;
    ui.actions.content_overview = false;
    ui.actions.content_page = 0;
    ui.actions.content_tab = 2;
    frame();
    EXPECT_EQ(regions_of(UiActionKind::TrialsSelect).size(), 3u);
    EXPECT_EQ(regions_of(UiActionKind::TrialsTier).size(), 10u);
    EXPECT_EQ(allocations_of_next_frame(), 0u);
    ui.actions.content_tab = 5;
    frame();
    size_t deploy = 0;
    for (const ClickRegion* r : regions_of(UiActionKind::ArenaCommand))
        if (std::get<UiArgArenaCommand>(r->action.args).sub_command == "ENTER_EXPEDITION") ++deploy;
    EXPECT_EQ(deploy, 2u);
    EXPECT_EQ(regions_of(UiActionKind::RefineryCommand).size(), 4u);
    EXPECT_EQ(allocations_of_next_frame(), 0u);
    ui.world_content_open = false;
}

TEST_F(RootTest, FactionWindowFlagDrawsTheFactionPage) {
    world->local_player.map_id = 0;
    frame();
    const size_t closed = quads.size();
    ui.faction_open = true;
    frame();
    EXPECT_TRUE(called("ui_panel_faction"));
    EXPECT_GT(quads.size(), closed + 50);
    EXPECT_TRUE(std::any_of(quads.begin(), quads.end(), [](const UiQuad& q) {
        return q.rect == glm::vec4(0.0f, 0.0f, 1920.0f, 1080.0f) && q.shader_params.x == 64.0f;
    }));
}

TEST_F(RootTest, WorldContentModalTakesTheFrame) {
    world->local_player.map_id = 0;
    ui.world_content_open = true;
    ui.actions.content_overview = true;
    frame();
    EXPECT_TRUE(called("ui_panel_world_content"));
    EXPECT_FALSE(called("hud_action_bar"));
    EXPECT_GT(quads.size(), 60u);
    ASSERT_FALSE(ui.blocker_rects.empty());
    EXPECT_EQ(ui.blocker_rects[0].w, 1920.0f);
    EXPECT_TRUE(std::any_of(ui.click_regions.begin(), ui.click_regions.end(), [](const ClickRegion& r) {
        return r.action.kind == UiActionKind::NoAction && r.w == 1920.0f && r.h == 1080.0f;
    }));
    const auto close = regions_of(UiActionKind::WorldContentClose);
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ((std::array{close[0]->x, close[0]->y, close[0]->w, close[0]->h}),
              (std::array{1860.0f, 14.0f, 36.0f, 36.0f}));

    // Each page's steady frame, with the built-in schedule's rows, allocates nothing.
    ui.panel_trace = nullptr;
    struct Page {
        bool overview;
        uint8_t page, tab, pvp_tab;
    };
    // The overview, the invasion and mini-boss tabs, the bastion realm tab, the three PvP tabs and the
    // faction page.
    for (const Page p : {Page{true, 0, 0, 0}, Page{false, 0, 0, 0}, Page{false, 0, 1, 0}, Page{false, 0, 3, 0},
                         Page{false, 1, 0, 0}, Page{false, 1, 0, 1}, Page{false, 1, 0, 2}, Page{false, 3, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << p.overview << " page " << int(p.page) << " tab " << int(p.tab));
        ui.actions.content_overview = p.overview;
        ui.actions.content_page = p.page;
        ui.actions.content_tab = p.tab;
        ui.actions.covenant_tab = p.pvp_tab;
        quads.clear();
        draw_ui_frame(ui, quads, 1920.0f, 1080.0f, *world);
        EXPECT_EQ(allocations_of_next_frame(), 0u);
    }

    // Each realm tab and the faction page draw their own page below the header, with its verbs.
    struct Body {
        uint8_t page, tab;
        UiActionKind verb;
    };
    ui.actions.content_overview = false;
    for (const Body& b : {Body{3, 0, UiActionKind::FactionTab}, Body{0, 2, UiActionKind::TrialsSelect},
                          Body{0, 3, UiActionKind::BastionSelect}, Body{0, 4, UiActionKind::RiftSelect},
                          Body{0, 5, UiActionKind::ArenaCommand}}) {
        SCOPED_TRACE(testing::Message() << "page " << int(b.page) << " tab " << int(b.tab));
        ui.actions.content_page = b.page;
        ui.actions.content_tab = b.tab;
        frame();
        EXPECT_FALSE(regions_of(b.verb).empty());
    }
    ui.world_content_open = false;
}

TEST_F(RootTest, BastionHudAndFactionWindowFramesAllocateNothingOnceSized) {
    world->local_player.map_id = 91;
    BastionState& b = world->content.bastion;
    b.active = true;
    b.chapter = 3;
    b.title = "Ch.3 - East Gate";
    b.tower_points = {TowerPoint{1, 10.0f, 10.0f, 0, 0, 0}, TowerPoint{2, 12.0f, 12.0f, 2, 4, 4}};
    world->s6.faction.faction = 2;
    world->s6.faction.faction_u32_b = 120;
    world->s6.faction.rank_title = "Blade";
    world->s6.faction.wanted.resize(40);
    ui.faction_open = true;
    ui.panel_trace = nullptr;
    for (uint8_t slot : {uint8_t{1}, uint8_t{2}}) {
        for (uint8_t tab : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
            SCOPED_TRACE(testing::Message() << "plinth " << int(slot) << " tab " << int(tab));
            world->content.selected_tower_slot = slot;
            ui.actions.faction_tab = tab;
            quads.clear();
            draw_ui_frame(ui, quads, 1920.0f, 1080.0f, *world);
            EXPECT_EQ(allocations_of_next_frame(), 0u);
        }
    }
}

TEST_F(RootTest, BattlePassBarAndWindowsDrawThroughTheFrame) {
    world->local_player.map_id = 0;
    frame();
    const size_t closed = quads.size();
    const auto bar = regions_of(UiActionKind::BattlePassToggle);
    ASSERT_EQ(bar.size(), 1u) << "the plate's region is there whatever the state";
    EXPECT_EQ(glm::vec4(bar[0]->x, bar[0]->y, bar[0]->w, bar[0]->h), glm::vec4(874.0f, 23.0f, 172.0f, 46.0f));
    EXPECT_TRUE(regions_of(UiActionKind::BattlePassClose).empty());

    BattlePassState& pass = world->battle_pass;
    pass.current_tier = 4;
    pass.max_tier = 30;
    pass.season_name = std::string(10'000, 'S');  // a hostile season name is fitted, not grown
    for (uint16_t t = 1; t <= 12; ++t) {
        BattlePassTier row;
        row.tier_number = t;
        row.free_reward.kind = "ZEN";
        row.free_reward.display_text = "Zen Pouch";
        row.vip_reward.kind = "VCOIN";
        row.vip_reward.display_text = "A Rather Long Reward Name Here";
        pass.tiers.push_back(row);
    }
    ui.battle_pass_open = true;
    frame();
    EXPECT_GT(quads.size(), closed + 100);
    EXPECT_EQ(regions_of(UiActionKind::BattlePassClose).size(), 1u);
    EXPECT_EQ(regions_of(UiActionKind::BattlePassClaimTier).size(), 4u);  // free tiers 1..4; VIP needs access
    ui.panel_trace = nullptr;
    frame();
    EXPECT_EQ(allocations_of_next_frame(), 0u);
    ui.battle_pass_open = false;

    // The master tree of the built-in catalog, awakened with points in its first tier.
    world->local_player.class_code = 1;
    world->s6.master_awakened = true;
    world->s6.master_cache.master_points = 30;
    world->s6.available_points = 30;
    ui.master_tree_open = true;
    frame();
    EXPECT_GT(quads.size(), closed + 200);
    EXPECT_EQ(regions_of(UiActionKind::MasterTreeClose).size(), 1u);
    EXPECT_GT(regions_of(UiActionKind::MasterTreeSelect).size(), 20u);
    frame();
    EXPECT_EQ(allocations_of_next_frame(), 0u);
    ui.master_tree_open = false;
}

TEST_F(RootTest, RoyaleMapZeroesTheTrackerRectangle) {
    ui.quest_tracker.rect = {10, 20, 300, 200};
    ui.quest_tracker_drag = true;
    world->local_player.map_id = 95;
    frame();
    EXPECT_FALSE(called("ui_panel_quest_tracker"));
    EXPECT_EQ(ui.quest_tracker.rect.w, 0.0f);
    EXPECT_EQ(ui.quest_tracker.rect.h, 0.0f);
    EXPECT_FALSE(ui.quest_tracker_drag);
}

TEST_F(RootTest, ScreenChoiceFirstMatchWins) {
    struct Case { const char* name; void (*set)(UiState&); std::string_view panel; };
    const Case cases[] = {
        {"account screens", [](UiState& u) { u.auth.on_account_screens = true; u.estate_open = true; }, "ui_panel_auth_screens"},
        {"world map", [](UiState& u) { u.right_window = WindowKind::WorldMap; u.estate_open = true; }, "ui_panel_world_map"},
        {"estate", [](UiState& u) { u.estate_open = true; u.premium_shop_open = true; }, "ui_panel_estate"},
        {"premium shop", [](UiState& u) { u.premium_shop_open = true; }, "ui_panel_premium_shop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.set(ui);
        frame();
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.front(), c.panel);
        EXPECT_FALSE(called("hud_action_bar"));
    }
}

TEST_F(RootTest, OnlyAScreenThatAppendsItsDeferredQuadsHasATooltipLayer) {
    ui.premium_shop_open = true;
    frame();
    EXPECT_LT(ui.tooltip_start, quads.size());
    // The next screen has no deferred quads: last frame's split point must not carry over.
    ui.premium_shop_open = false;
    ui.right_window = WindowKind::WorldMap;
    frame();
    EXPECT_GE(ui.tooltip_start, quads.size());
    ui.right_window = WindowKind::Empty;
    ui.auth.on_account_screens = true;
    frame();
    EXPECT_GE(ui.tooltip_start, quads.size());
}

TEST_F(RootTest, EstatePageDrawsItsFrameTabsAndBanner) {
    world->local_player.map_id = 0;
    ui.cursor_pos = {-50.0f, -50.0f};
    trace.clear();
    quads.clear();
    draw_ui_frame(ui, quads, 1280.0f, 720.0f, *world);
    const size_t closed_quads = quads.size();
    EXPECT_TRUE(regions_of(UiActionKind::StrongholdClose).empty());

    ui.estate_open = true;
    trace.clear();
    quads.clear();
    draw_ui_frame(ui, quads, 1280.0f, 720.0f, *world);
    EXPECT_TRUE(called("ui_panel_estate"));
    // The page's backdrop stands in for the HUD.
    EXPECT_NE(closed_quads, 0u);
    EXPECT_TRUE(std::any_of(quads.begin(), quads.end(), [](const UiQuad& q) {
        return q.shader_params == glm::vec4(64.0f, 29.0f, 0.0f, 0.0f) && q.rect == glm::vec4(0.0f, 0.0f, 1280.0f, 720.0f);
    }));
    const auto close = regions_of(UiActionKind::StrongholdClose);
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0]->x, 1226.0f);
    EXPECT_EQ(close[0]->y, 14.0f);
    EXPECT_EQ(close[0]->w, 36.0f);
    EXPECT_EQ(close[0]->h, 36.0f);
    // The five tabs and the manor detail panel's RESEARCH shortcut on tab 0.
    EXPECT_EQ(regions_of(UiActionKind::StrongholdTab).size(), 6u);
    EXPECT_TRUE(regions_of(UiActionKind::StrongholdDismissNotice).empty());

    ui.actions.estate_notice = PendingEstateNotice{"TITLE", "message", time.now_ns + 1'000'000'000ull};
    trace.clear();
    quads.clear();
    draw_ui_frame(ui, quads, 1280.0f, 720.0f, *world);
    EXPECT_EQ(regions_of(UiActionKind::StrongholdDismissNotice).size(), 1u);
    ui.actions.estate_notice.reset();
    ui.estate_open = false;
}

TEST_F(RootTest, ResultsModalDrawsOnTheGameScreenAndTributesToastOnTheEstatePage) {
    world->local_player.map_id = 0;
    ui.cursor_pos = {-50.0f, -50.0f};
    frame();
    const size_t plain = quads.size();
    EXPECT_TRUE(regions_of(UiActionKind::LootResultsClose).empty());

    RunReport run;
    run.report_id = 9;
    run.kind = "TRIALS";
    run.report_text_1 = "Trial of Ash";
    run.report_text_2 = "Tier 3";
    run.report_u32_a = 75;     // elapsed seconds
    run.report_flag_3 = true;  // retry
    run.report_byte_a = 2;     // stars
    run.reward_rows.push_back(RewardRow{0, "Blade", "", 2, 0, false});
    world->content.run_report = run;
    frame();
    EXPECT_TRUE(called("ui_panel_loot_results"));
    EXPECT_GT(quads.size(), plain + 40);
    EXPECT_EQ(regions_of(UiActionKind::LootResultsClose).size(), 2u);  // the close box and COLLECT & CLOSE
    const auto retry = regions_of(UiActionKind::ContentAction);
    ASSERT_EQ(retry.size(), 1u);
    EXPECT_EQ(std::get<UiArgContent>(retry[0]->action.args).sub_command, "RETRY");
    ui.panel_trace = nullptr;
    frame();
    EXPECT_EQ(allocations_of_next_frame(), 0u);
    ui.panel_trace = &trace;

    // On the full-screen estate page a tribute raises the toast and no modal is drawn.
    RunReport tribute;
    tribute.report_id = 10;
    tribute.kind = "ESTATE";
    tribute.report_text_1 = "Vault Tribute";
    tribute.total_1 = 500;
    world->content.run_report = tribute;
    ui.estate_open = true;
    frame();
    EXPECT_TRUE(called("ui_panel_loot_results"));
    EXPECT_TRUE(regions_of(UiActionKind::LootResultsClose).empty());
    ASSERT_TRUE(ui.actions.estate_notice);
    EXPECT_EQ(ui.actions.estate_notice->title, "VAULT TRIBUTE");
    EXPECT_EQ(ui.actions.estate_last_result, 10u);

    // A trials result over the estate page: the backdrop's full-screen close region comes first.
    world->content.run_report = run;
    frame();
    const auto close = regions_of(UiActionKind::LootResultsClose);
    ASSERT_EQ(close.size(), 3u);
    EXPECT_EQ(close[0]->w, 1920.0f);
    EXPECT_EQ(close[0]->h, 1080.0f);
    ui.estate_open = false;
    ui.actions.estate_notice.reset();
}

TEST_F(RootTest, AccountNoticeReplacesEveryPanel) {
    ui.auth.enforcement = EnforcementNotice{"Account Suspended", "Account suspended.", 0, false, false};
    ui.right_window = WindowKind::Inventory;
    frame();
    EXPECT_TRUE(trace.empty());
    ASSERT_EQ(ui.click_regions.size(), 2u);
    EXPECT_EQ(ui.click_regions[0].action.kind, UiActionKind::NoAction);
    EXPECT_EQ(ui.click_regions[0].w, 1920.0f);
    EXPECT_EQ(ui.click_regions[1].action.kind, UiActionKind::AuthExitGame);
    EXPECT_EQ(ui.click_regions[1].x, std::round((1920.0f - 496.0f) / 2.0f) + 124.0f);
    EXPECT_EQ(ui.tooltip_start, quads.size());
    ui.auth.enforcement.reset();
}

TEST(BanModal, TextsByKind) {
    const int64_t now = 1'700'000'000'000;
    struct Case {
        const char* name;
        EnforcementNotice notice;
        std::string_view title, status_label, status_value, button;
    };
    const Case cases[] = {
        {"expired suspension", {"Account Suspended", "Cheating.", now - 5, false, false}, "Account Suspended", "STATUS",
         kBanModalStatusExpired, "EXIT CLIENT"},
        {"running suspension", {"Account Suspended", "", now + 3'723'001, false, false}, "Account Suspended",
         "TIME REMAINING", "01h 02m 04s", "EXIT CLIENT"},
        {"open-ended suspension", {"Account Suspended", "", 0, false, false}, "Account Suspended",
         "SUSPENSION DURATION", "PERMANENT", "EXIT CLIENT"},
        {"update", {"Server Maintenance", "The Update Is Now LIVE!", 0, false, true}, "Client Update Required",
         "NEXT STEP", "Relaunch the client shortly to download the update automatically.", "UPDATE & RELAUNCH"},
        {"maintenance", {"Server Maintenance", "Back soon.", 0, false, true}, "Server Maintenance", "NEXT STEP",
         "Relaunch the client shortly to download the update automatically.", "EXIT CLIENT"},
        {"termination", {"Account Removed", "", 0, true, false}, "Account Removed", "SESSION CLOSED",
         "Restart the client to sign in with another account.", "EXIT CLIENT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BanModalTexts t;
        ban_modal_texts(c.notice, now, t);
        EXPECT_EQ(t.title, c.title);
        EXPECT_EQ(t.status_label, c.status_label);
        EXPECT_EQ(t.status_value, c.status_value);
        EXPECT_EQ(t.button, c.button);
    }
    const auto body = [&](EnforcementNotice n) {
        BanModalTexts t;
        ban_modal_texts(n, now, t);
        return std::string(t.body);
    };
    const auto status = [&](EnforcementNotice n) {
        BanModalTexts t;
        ban_modal_texts(n, now, t);
        return std::pair<std::string, std::string>(t.status_label, t.status_value);
    };
    // Default bodies replace the server's stock texts.
    EXPECT_EQ(body({"", "Account suspended.", 0, false, false}),
              "Administrative suspension applied to this account.");
    EXPECT_EQ(body({"", "Please relaunch the CLIENT", 0, false, true}),
              "Your character progress, items & party state have been safely saved.");
    // An end beyond any clock saturates instead of wrapping.
    EXPECT_EQ(status({"", "", INT64_MAX, false, false}).first, "TIME REMAINING");
    EXPECT_EQ(status({"", "", INT64_MIN, false, false}).second, "PERMANENT");
}

TEST(BanModal, MessageLosesTheServersCountdown) {
    struct Case { std::string_view in, out; };
    const Case cases[] = {
        {"  Botting detected (3h remaining).  ", "Botting detected."},
        {"Botting detected... (3h remaining).", "Botting detected."},
        {"Gold selling (see rules).", "Gold selling (see rules)."},
        {"Spam (x) then (1d remaining)", "Spam."},
        {"\xff\xfe" "Bad \xc3 bytes", "Bad  bytes"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ban_modal_message(c.in), c.out);
    }
}

TEST_F(RootTest, HeldJewelContinuesOnTheNextStack) {
    auto client = test::make_online_client();
    world->net = std::move(client.net);
    world->net.cached_online = 1;
    ItemRecord next;
    next.uid = "jewel-b";
    next.type_id = 2003;
    next.location = kItemBag;
    next.slot = 17;
    world->inventory = {next};
    HeldItem held;
    held.item.uid = "jewel-a";
    held.item.type_id = 2003;
    held.item.location = kItemBag;
    held.source_cell = 3;
    ui.held_item = held;
    ui_recheck_held_item(ui, *world);
    ASSERT_TRUE(ui.held_item);
    EXPECT_EQ(ui.held_item->item.uid, "jewel-b");
    EXPECT_EQ(ui.held_item->source_cell, 17);
    // Anything else that is gone is dropped.
    ui.held_item->item.uid = "sword";
    ui.held_item->item.type_id = 5;
    ui_recheck_held_item(ui, *world);
    EXPECT_FALSE(ui.held_item);
}

// A pending sale draws its dialog through the root, on top of the docked shop and bag, with its
// buttons and the full-screen cancel.
TEST_F(RootTest, PendingSaleDrawsItsDialog) {
    ui.left_window = WindowKind::NpcShop;
    ui.right_window = WindowKind::Inventory;
    frame();
    const size_t without = quads.size();
    ui.sale_confirm_modal = SaleModal{"blade", "Blade of the Long Name", "+6 GEAR", 1234567, 1, 6};
    frame();
    EXPECT_GT(quads.size(), without + 40) << "the title, the texts and two buttons";
    const auto has = [&](UiActionKind kind) {
        return std::any_of(ui.click_regions.begin(), ui.click_regions.end(),
                           [&](const ClickRegion& r) { return r.action.kind == kind; });
    };
    EXPECT_TRUE(has(UiActionKind::SaleConfirm));
    EXPECT_TRUE(has(UiActionKind::SaleCancel));
    ASSERT_FALSE(ui.blocker_rects.empty());
}

TEST_F(RootTest, HeldItemGhostIsQueuedAroundTheCursor) {
    HeldItem held;
    held.item.model_path = "  data/item/sword.oxmesh ";
    held.item.width = 2;
    held.item.height = 0;
    ui.held_item = held;
    ui.cursor_pos = {500.0f, 400.0f};
    frame();
    ASSERT_EQ(ui.item_icon_queue.size(), 1u);
    const ItemIcon3d& icon = ui.item_icon_queue[0];
    EXPECT_EQ(icon.mesh_path, "data/item/sword.oxmesh");
    // The 1 px grown rect goes through the slot's 1 px inner margin: 34 px a cell.
    EXPECT_FLOAT_EQ(icon.x, 500.0f - 34.0f);
    EXPECT_FLOAT_EQ(icon.w, 68.0f);
    EXPECT_FLOAT_EQ(icon.h, 34.0f);
    EXPECT_EQ(icon.cursor, 1);
    EXPECT_EQ(icon.spin, 1);
    ui.held_item.reset();
}

TEST_F(RootTest, HeldJewelStackIsQueuedAsAPileOnTheCursor) {
    HeldItem held;
    held.item.type_id = 2001;
    held.item.kind = 20;
    held.item.count = 12;
    held.item.model_path = "items/jewels/Chaos/chaos.oxmesh";
    ui.held_item = held;
    ui.cursor_pos = {300.0f, 200.0f};
    frame();
    ASSERT_EQ(ui.item_icon_queue.size(), 3u);
    for (const ItemIcon3d& icon : ui.item_icon_queue) {
        EXPECT_EQ(icon.cursor, 1);
        EXPECT_EQ(icon.spin, 1);
    }
    EXPECT_EQ(ui.item_icon_queue[0].pile_index, 1);
    EXPECT_EQ(ui.item_icon_queue[2].pile_index, 4);
    EXPECT_FLOAT_EQ(ui.item_icon_queue[2].spin_phase, 2001 * 0.37f);  // the held item's fixed phase
    // The next frame queues the same pile again, not a second one.
    frame();
    EXPECT_EQ(ui.item_icon_queue.size(), 3u);
    ui.held_item.reset();
}

TEST_F(RootTest, SettingsClipEntriesLastOneFrame) {
    // The settings window clips its scrolled rows; the next frame without it must not inherit
    // those entries, or the renderer cuts away the HUD drawn at the same quad indices.
    world->local_player.map_id = 0;
    frame();
    const size_t hud_quads = quads.size();
    ASSERT_GT(hud_quads, 0u);
    EXPECT_TRUE(ui.clip_entries.empty());
    ui.settings_open = true;
    frame();
    ASSERT_FALSE(ui.clip_entries.empty());
    for (const UiClipEntry& e : ui.clip_entries) EXPECT_LE(e.end, quads.size());
    ui.settings_open = false;
    for (int i = 0; i < 2; ++i) {
        frame();
        EXPECT_TRUE(ui.clip_entries.empty());
        EXPECT_EQ(quads.size(), hud_quads);
    }
}

// The docked character window is drawn by the frame and its +N buttons spend from the UI's stat
// mirror when a click on them is dispatched.
TEST_F(RootTest, DockedCharacterWindowSpendsFromTheStatMirror) {
    ui.right_window = WindowKind::Character;
    ui.actions.character_tab = 0;
    world->local_player.stat_points = 5;
    ui.hero_stats.points = 5;
    ui.hero_stats.stats = {10, 10, 10, 10};
    frame();
    EXPECT_TRUE(called("ui_panel_character"));
    const auto plus = std::find_if(ui.click_regions.begin(), ui.click_regions.end(), [](const ClickRegion& r) {
        const auto* a = std::get_if<UiArgIndexAmount>(&r.action.args);
        return r.action.kind == UiActionKind::StatAllocate && a && a->index == 2 && a->amount == 1;
    });
    ASSERT_NE(plus, ui.click_regions.end());
    EXPECT_EQ(static_cast<uint16_t>(plus->action.kind), 40);
    dispatch_ui_action(ui, plus->action, plus->x + 1.0f, plus->y + 1.0f, *world);
    EXPECT_EQ(ui.hero_stats.stats[2], 11u);
    EXPECT_EQ(ui.hero_stats.points, 4u);
}

// At every size the settings offer (and a 1366 x 768 laptop screen), every control of every docked
// window, alone or beside the inventory, lies on the screen, and none is lost against 1920 x 1080.
// A window's controls are the regions its frame has that the same frame without it lacks.
TEST_F(RootTest, DockedWindowControlsStayOnTheScreenAtEveryOfferedSize) {
    const struct {
        const char* name;
        WindowKind right, left;
    } windows[] = {
        {"inventory", WindowKind::Inventory, WindowKind::Empty},
        {"character", WindowKind::Character, WindowKind::Empty},
        {"quests", WindowKind::Quests, WindowKind::Empty},
        {"guild", WindowKind::Guild, WindowKind::Empty},
        {"jewel bank", WindowKind::JewelBank, WindowKind::Empty},
        {"helper", WindowKind::Helper, WindowKind::Empty},
        {"shop", WindowKind::Inventory, WindowKind::NpcShop},
        {"vault", WindowKind::Inventory, WindowKind::AccountVault},
        {"chaos machine", WindowKind::Inventory, WindowKind::ChaosMachine},
    };
    const glm::vec2 sizes[] = {{1920, 1080}, {1280, 720}, {1366, 768}, {1600, 900}, {2560, 1440}, {3440, 1440}};
    const auto same = [](const ClickRegion& a, const ClickRegion& b) {
        return a.action.kind == b.action.kind && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    ui.cursor_pos = {0.0f, 0.0f};
    for (const auto& win : windows) {
        size_t controls_at_1080 = 0;
        for (const glm::vec2 size : sizes) {
            SCOPED_TRACE(testing::Message() << win.name << " at " << size.x << " x " << size.y);
            ui.left_window = ui.right_window = WindowKind::Empty;
            quads.clear();
            draw_ui_frame(ui, quads, size.x, size.y, *world);
            const std::vector<ClickRegion> without = ui.click_regions;
            ui.right_window = win.right;
            ui.left_window = win.left;
            quads.clear();
            draw_ui_frame(ui, quads, size.x, size.y, *world);
            size_t controls = 0;
            for (const ClickRegion& r : ui.click_regions) {
                if (std::any_of(without.begin(), without.end(), [&](const ClickRegion& o) { return same(o, r); })) {
                    continue;
                }
                ++controls;
                EXPECT_TRUE(r.x >= 0.0f && r.y >= 0.0f && r.x + r.w <= size.x && r.y + r.h <= size.y)
                    << "action " << static_cast<int>(r.action.kind) << " at (" << r.x << ", " << r.y << ") " << r.w
                    << " x " << r.h;
                // A scrollbar's drag follows the pointer along the track as drawn.
                if (const auto* v = std::get_if<UiArgScrollbarV>(&r.action.args)) {
                    EXPECT_NEAR(v->track_top, r.y, 1.0f);
                    EXPECT_NEAR(v->track_top + v->track_height, r.y + r.h, 1.0f);
                }
            }
            if (size.y == 1080.0f) controls_at_1080 = controls;
            EXPECT_GT(controls, 3u);
            EXPECT_EQ(controls, controls_at_1080) << "controls lost against 1920 x 1080";
        }
    }
    ui.left_window = ui.right_window = WindowKind::Empty;
}

// A held bag item let go over a bag cell of the inventory as drawn lands in that cell, at the full
// size and where the window is drawn scaled.
TEST_F(RootTest, HeldItemDropsOnTheBagCellUnderThePointerAtEverySize) {
    ItemRecord item;
    item.uid = "potion";
    item.location = kItemBag;
    item.slot = 0;
    item.width = item.height = 1;
    world->inventory = {item};
    world->bag_pages_unlocked = 1;
    for (const glm::vec2 size : {glm::vec2{1920, 1080}, glm::vec2{1280, 720}, glm::vec2{1366, 768}}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        ui.right_window = WindowKind::Inventory;
        ui.left_window = WindowKind::Empty;
        ui.bag_page = 0;
        ui.actions.last_bag_cell.reset();
        quads.clear();
        draw_ui_frame(ui, quads, size.x, size.y, *world);
        const auto cell = std::find_if(ui.click_regions.begin(), ui.click_regions.end(), [](const ClickRegion& r) {
            const auto* a = std::get_if<UiArgU64>(&r.action.args);
            return r.action.kind == UiActionKind::BagDrop && a && a->value == 19;
        });
        ASSERT_NE(cell, ui.click_regions.end());
        ui.held_item = HeldItem{world->inventory[0], 0.0f, 0.0f, world->inventory[0].slot, HeldItemSource::InventoryBag};
        ui_on_left_click(ui, cell->x + cell->w * 0.5f, cell->y + cell->h * 0.5f, size.x, *world);
        EXPECT_EQ(ui.actions.last_bag_cell, 19u);
        EXPECT_FALSE(ui.held_item);
        world->inventory[0].slot = 0;
    }
    ui.right_window = WindowKind::Empty;
    world->inventory.clear();
}

// The chat, closed or with its input open, as few or as many lines as it shows, never covers a
// control of the action bar at the sizes the settings offer.
TEST_F(RootTest, ChatStaysClearOfTheActionBarControls) {
    const glm::vec2 sizes[] = {{1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}};
    for (const glm::vec2 size : sizes) {
        for (const bool input : {false, true}) {
            for (const uint64_t lines : {uint64_t{1}, uint64_t{60}}) {
                SCOPED_TRACE(testing::Message() << size.x << " x " << size.y << (input ? " input open " : " ")
                                                << lines << " lines");
                ui.chat_view.input_open = input;
                ui.chat_view.visible_lines = lines;
                const ChatGeometry g = chat_geometry(ui, size.x, size.y, false);
                const UiRect chat{16.0f, g.top, std::max(g.panel_w, g.x0 + g.width - 16.0f), g.base - g.top};
                std::vector<ClickRegion> bar;
                std::vector<UiRect> blockers;
                quads.clear();
                hud_action_bar(ui, quads, bar, blockers, size.x, size.y, *world, {-1.0f, -1.0f});
                size_t controls = 0;
                for (const ClickRegion& r : bar) {
                    if (r.action.kind == UiActionKind::NoAction) continue;
                    ++controls;
                    const bool overlap = r.x < chat.x + chat.w && chat.x < r.x + r.w && r.y < chat.y + chat.h &&
                                         chat.y < r.y + r.h;
                    EXPECT_FALSE(overlap) << "action " << static_cast<int>(r.action.kind) << " at (" << r.x << ", "
                                          << r.y << ") under the chat's (" << chat.x << ", " << chat.y << ") "
                                          << chat.w << " x " << chat.h;
                }
                EXPECT_GT(controls, 4u);
                EXPECT_GE(g.top, 0.0f);
            }
        }
    }
    ui.chat_view.input_open = false;
}

// The closed chat, tall as the player may make it, and the top-left column's trackers (the world
// bosses, the invasions when one is live, the pets) lie apart at the sizes the settings offer, at
// every hour of the built-in event schedule; the chat keeps at least its newest row, and at
// 1920x1080 its default of 13 rows stands where it always stood.
TEST_F(RootTest, ChatStaysUnderTheTopLeftColumnsTrackers) {
    const glm::vec2 sizes[] = {{1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}};
    const int64_t start_ms = time.unix_ms_now;
    const uint64_t lines_before = ui.chat_view.visible_lines;
    ui.panel_trace = nullptr;
    for (const uint64_t lines : {uint64_t{13}, uint64_t{40}}) {
        ui.chat_view.visible_lines = lines;
        for (const glm::vec2 size : sizes) {
            size_t trackers_seen = 0;
            for (int64_t minutes = 0; minutes < 24 * 60; minutes += 20) {
                time.unix_ms_now = start_ms + minutes * 60'000;
                quads.clear();
                draw_ui_frame(ui, quads, size.x, size.y, *world);
                const auto [cx, cy, cw, ch] = ui.chat_view.log_rect;
                const UiRect chat{cx, cy, cw, ch};
                SCOPED_TRACE(testing::Message() << size.x << " x " << size.y << ", " << lines << " lines, minute "
                                                << minutes << ": the chat at y " << chat.y << ", " << chat.h << " high");
                ASSERT_GT(chat.h, 0.0f);
                EXPECT_GE(chat.h, kChatRowHeight);
                for (const ClickRegion& r : ui.click_regions) {
                    const UiActionKind k = r.action.kind;
                    if (k != UiActionKind::HudToggleSectionA && k != UiActionKind::HudToggleSectionB &&
                        k != UiActionKind::InvasionOpen && k != UiActionKind::HudTogglePetsPanel)
                        continue;
                    ++trackers_seen;
                    const bool overlap = r.x < chat.x + chat.w && chat.x < r.x + r.w && r.y < chat.y + chat.h &&
                                         chat.y < r.y + r.h;
                    EXPECT_FALSE(overlap) << "action " << static_cast<int>(k) << " at (" << r.x << ", " << r.y
                                          << ") " << r.w << " x " << r.h << " under the chat";
                }
                if (size == glm::vec2(1920, 1080) && lines == 13) {
                    const float column = std::exchange(ui.hud_column_bottom, 0.0f);
                    EXPECT_EQ(chat.y, chat_geometry(ui, size.x, size.y, false).top) << "the column at " << column;
                    ui.hud_column_bottom = column;
                }
            }
            EXPECT_GT(trackers_seen, 0u) << size.x << " x " << size.y;
        }
    }
    time.unix_ms_now = start_ms;
    ui.chat_view.visible_lines = lines_before;
    ui.panel_trace = &trace;
}

// The chat's frame (input open, or pinned) keeps its height: the top-left column folds its lowest
// cards, and leaves out what still reaches under the frame, so that no click of the column (nor of
// the party frames beside it) lies under the frame. The player's own folds are kept.
TEST_F(RootTest, ChatFrameFoldsTheTopLeftColumnAboveIt) {
    const glm::vec2 sizes[] = {{1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}};
    const int64_t start_ms = time.unix_ms_now;
    const uint64_t lines_before = ui.chat_view.visible_lines;
    ui.panel_trace = nullptr;
    // A full column: pinned rows, the worn cape's card, and a party of seven with buffs.
    const std::vector<std::string> pins_before = ui.settings_block.settings.pinned_hud_shortcuts;
    ui.settings_block.settings.pinned_hud_shortcuts = {"settings", "quests", "guild", "battle_pass", "pvp_cape"};
    world->s6.faction.garb_on = true;
    world->party.in_party = true;
    for (int32_t i = 0; i < 7; ++i) {
        PartyMember m;
        m.name = "Member" + std::to_string(i);
        m.member_id = i + 1;
        m.hp = m.max_hp = 100;
        m.effects = {1};
        world->party.members.push_back(m);
    }
    GameActionUiState& a = ui.actions;
    a.hud_sections_collapsed = {false, true};  // the player folded the boss list
    const auto player_folds = [&] {
        return std::array<bool, 4>{a.faction_widget_collapsed, a.hud_sections_collapsed[0],
                                   a.hud_sections_collapsed[1], a.pets_panel_collapsed};
    };
    const std::array<bool, 4> folds_before = player_folds();
    const auto invasion_blocks = [](const std::vector<ClickRegion>& regions) {
        return std::count_if(regions.begin(), regions.end(), [](const ClickRegion& r) {
            const auto* arg = std::get_if<UiArgU64>(&r.action.args);
            return r.action.kind == UiActionKind::InvasionOpen && arg && arg->value < 100;
        });
    };
    const auto has = [](const std::vector<ClickRegion>& regions, UiActionKind kind) {
        return std::any_of(regions.begin(), regions.end(), [&](const ClickRegion& r) { return r.action.kind == kind; });
    };

    // A tracker card drawn as its header alone: the card's swallowing region and its header's, one
    // rectangle (a header the frame folds does not toggle the player's fold, so its action is none).
    const auto header_only_card = [](const std::vector<ClickRegion>& regions) {
        for (size_t i = 0; i + 1 < regions.size(); ++i) {
            const ClickRegion& a = regions[i];
            const ClickRegion& b = regions[i + 1];
            if (a.action.kind == UiActionKind::NoAction && a.x == 16.0f && a.w == 214.0f && a.h == 28.0f &&
                b.x == a.x && b.y == a.y && b.w == a.w && b.h == a.h)
                return true;
        }
        return false;
    };
    struct Mode { const char* name; bool pinned; bool input; };
    size_t folded_invasions = 0;
    for (const Mode mode : {Mode{"input open", false, true}, Mode{"pinned", true, false}}) {
        ui.chat_view.frame_pinned = mode.pinned;
        ui.chat_view.input_open = mode.input;
        for (const uint64_t lines : {uint64_t{13}, uint64_t{40}}) {
            ui.chat_view.visible_lines = lines;
            for (const glm::vec2 size : sizes) {
                for (int64_t minutes = 0; minutes < 24 * 60; minutes += 20) {
                    time.unix_ms_now = start_ms + minutes * 60'000;
                    quads.clear();
                    draw_ui_frame(ui, quads, size.x, size.y, *world);
                    // The frame's reach: every click region of the chat (drag strip, rail, log, tabs, input).
                    float x0 = size.x, y0 = size.y, x1 = 0.0f, y1 = 0.0f;
                    for (const ClickRegion& r : ui.click_regions) {
                        if (r.action.kind != UiActionKind::ChatEvent) continue;
                        x0 = std::min(x0, r.x);
                        y0 = std::min(y0, r.y);
                        x1 = std::max(x1, r.x + r.w);
                        y1 = std::max(y1, r.y + r.h);
                    }
                    SCOPED_TRACE(testing::Message() << mode.name << ", " << size.x << " x " << size.y << ", " << lines
                                                    << " lines, minute " << minutes << ": the frame from y " << y0);
                    ASSERT_LT(y0, y1);
                    // The column alone, drawn again from the same state.
                    std::vector<UiQuad> column_quads;
                    std::vector<ClickRegion> column;
                    std::vector<UiRect> blockers;
                    hud_game_panel(ui, column_quads, column, blockers, size.x, size.y, *world, ui.cursor_pos);
                    for (const ClickRegion& r : column) {
                        const bool overlap = r.x < x1 && x0 < r.x + r.w && r.y < y1 && y0 < r.y + r.h;
                        EXPECT_FALSE(overlap) << "action " << static_cast<int>(r.action.kind) << " at (" << r.x
                                              << ", " << r.y << ") " << r.w << " x " << r.h << " under the chat";
                    }
                    if (!ui.hud_live_invasion_rows.empty() && invasion_blocks(column) == 0 && header_only_card(column))
                        ++folded_invasions;
                    if (size == glm::vec2(1920, 1080) && lines == 13) {
                        // The column fits there: the frame changes nothing of it.
                        ui.chat_view.frame_pinned = ui.chat_view.input_open = false;
                        std::vector<ClickRegion> unframed;
                        column_quads.clear();
                        blockers.clear();
                        hud_game_panel(ui, column_quads, unframed, blockers, size.x, size.y, *world, ui.cursor_pos);
                        ui.chat_view.frame_pinned = mode.pinned;
                        ui.chat_view.input_open = mode.input;
                        ASSERT_EQ(unframed.size(), column.size());
                        for (size_t i = 0; i < column.size(); ++i) {
                            EXPECT_EQ(unframed[i].action.kind, column[i].action.kind) << i;
                            EXPECT_EQ(unframed[i].y, column[i].y) << i;
                            EXPECT_EQ(unframed[i].h, column[i].h) << i;
                        }
                    }
                    EXPECT_EQ(player_folds(), folds_before);
                }
            }
        }
    }
    // A live invasion's card is drawn folded (header only) while the frame is up rather than left out.
    EXPECT_GT(folded_invasions, 0u);
    // Measuring the column before it draws allocates nothing in a steady frame.
    ui.chat_view.input_open = true;
    ui.chat_view.visible_lines = 13;
    for (int64_t minutes = 120; minutes < 180; minutes += 20) {
        time.unix_ms_now = start_ms + minutes * 60'000;
        quads.clear();
        draw_ui_frame(ui, quads, 1920.0f, 1080.0f, *world);
        EXPECT_EQ(allocations_of_next_frame(), 0u) << "minute " << minutes;
    }

    // The frame down, the cards come back as the player left them.
    ui.chat_view.frame_pinned = ui.chat_view.input_open = false;
    ui.chat_view.visible_lines = 13;
    size_t open_invasions = 0;
    for (int64_t minutes = 0; minutes < 24 * 60; minutes += 20) {
        time.unix_ms_now = start_ms + minutes * 60'000;
        quads.clear();
        draw_ui_frame(ui, quads, 1920.0f, 1080.0f, *world);
        if (invasion_blocks(ui.click_regions) > 0) ++open_invasions;
    }
    EXPECT_GT(open_invasions, 0u);
    EXPECT_EQ(player_folds(), folds_before);

    a.hud_sections_collapsed = {false, false};
    world->party = {};
    world->s6.faction.garb_on = false;
    ui.settings_block.settings.pinned_hud_shortcuts = pins_before;
    time.unix_ms_now = start_ms;
    ui.chat_view.visible_lines = lines_before;
    ui.panel_trace = &trace;
}

// A card the chat's frame alone folds keeps the player's fold: a click on its header does nothing,
// and the card comes back open once the chat closes.
TEST_F(RootTest, AClickOnACardFoldedByTheChatsFrameKeepsThePlayersFold) {
    const uint64_t lines_before = ui.chat_view.visible_lines;
    const std::vector<std::string> pins_before = ui.settings_block.settings.pinned_hud_shortcuts;
    ui.panel_trace = nullptr;
    ui.settings_block.settings.pinned_hud_shortcuts = {"settings", "quests", "guild", "battle_pass"};
    world->s6.faction.garb_on = true;  // the worn cape's card, the column's lowest foldable card here
    ui.actions.faction_widget_collapsed = false;
    const auto draw = [&](glm::vec2 size, bool framed) {
        ui.chat_view.input_open = framed;
        quads.clear();
        draw_ui_frame(ui, quads, size.x, size.y, *world);
    };
    // The card's header, found on an unframed frame; the card is open when its swallowing region
    // reaches below the header.
    ClickRegion header;
    const auto open_card = [&] {
        return std::any_of(ui.click_regions.begin(), ui.click_regions.end(), [&](const ClickRegion& r) {
            return r.x == header.x && r.y == header.y && r.w == header.w && r.h > header.h;
        });
    };
    // A screen and chat height at which the frame folds the card and still draws its header.
    bool found = false;
    glm::vec2 size{};
    for (const glm::vec2 s : {glm::vec2(1280, 720), glm::vec2(1366, 768), glm::vec2(1600, 900)}) {
        for (uint64_t lines = 13; lines <= 40 && !found; ++lines) {
            ui.chat_view.visible_lines = lines;
            draw(s, false);
            const std::vector<const ClickRegion*> toggles = regions_of(UiActionKind::FactionWidgetToggle);
            ASSERT_EQ(toggles.size(), 1u);
            header = *toggles[0];
            ASSERT_TRUE(open_card());
            draw(s, true);
            const bool header_drawn = std::any_of(ui.click_regions.begin(), ui.click_regions.end(), [&](const ClickRegion& r) {
                return r.x == header.x && r.y == header.y && r.w == header.w && r.h == header.h;
            });
            if (header_drawn && !open_card()) {
                found = true;
                size = s;
            }
        }
        if (found) break;
    }
    ASSERT_TRUE(found) << "no screen where the chat's frame folds the card";
    EXPECT_FALSE(ui.actions.faction_widget_collapsed);
    ui_on_left_click(ui, header.x + header.w / 2.0f, header.y + header.h / 2.0f, size.x, *world);
    EXPECT_FALSE(ui.actions.faction_widget_collapsed) << "the player's fold";
    draw(size, true);
    EXPECT_FALSE(open_card()) << "folded while the frame is up";
    draw(size, false);
    EXPECT_TRUE(open_card()) << "open again once the chat closes, as the player left it";

    // Unframed, the header's click folds and unfolds the card for good.
    ui_on_left_click(ui, header.x + header.w / 2.0f, header.y + header.h / 2.0f, size.x, *world);
    EXPECT_TRUE(ui.actions.faction_widget_collapsed);
    draw(size, false);
    EXPECT_FALSE(open_card());

    ui.actions.faction_widget_collapsed = false;
    ui.chat_view.input_open = false;
    world->s6.faction.garb_on = false;
    ui.settings_block.settings.pinned_hud_shortcuts = pins_before;
    ui.chat_view.visible_lines = lines_before;
    ui.panel_trace = &trace;
}

// The docked guild window is drawn by the frame; its second tab is reached through its own tab.
TEST_F(RootTest, DockedGuildWindowSwitchesToTheCharterTab) {
    ui.right_window = WindowKind::Guild;
    ui.actions.guild_tab = 0;
    frame();
    EXPECT_TRUE(called("ui_panel_guild"));
    const auto tab = std::find_if(ui.click_regions.begin(), ui.click_regions.end(), [](const ClickRegion& r) {
        const auto* a = std::get_if<UiArgU64>(&r.action.args);
        return r.action.kind == UiActionKind::GuildSetTab && a && a->value == 1;
    });
    ASSERT_NE(tab, ui.click_regions.end());
    dispatch_ui_action(ui, tab->action, tab->x + 1.0f, tab->y + 1.0f, *world);
    EXPECT_EQ(ui.actions.guild_tab, 1u);
    frame();
    EXPECT_EQ(std::count_if(ui.click_regions.begin(), ui.click_regions.end(),
                            [](const ClickRegion& r) { return r.action.kind == UiActionKind::GuildPaintCell; }),
              64);
    ui.right_window = WindowKind::Empty;
    ui.actions.guild_tab = 0;
}

// The roster tab through the frame in each of its modes: the page without guild, a scrolled roster
// of six with a hovered card, and the offline sample roster; steady frames allocate nothing.
TEST_F(RootTest, GuildRosterModesDrawThroughTheFrame) {
    ui.right_window = WindowKind::Guild;
    ui.actions.guild_tab = 0;
    ui.panel_trace = nullptr;
    world->net.cached_online = 1;
    world->local_player.name = "Hero";
    frame();
    EXPECT_EQ(regions_of(UiActionKind::GuildSelectMember).size(), 0u);
    EXPECT_EQ(regions_of(UiActionKind::GuildSetTab).size(), 3u);  // two tabs and CREATE GUILD CHARTER
    EXPECT_EQ(allocations_of_next_frame(), 0u);

    world->guild.has_guild = true;
    world->guild.guild_name = "abc";
    world->guild.master_name = "hero";
    world->guild.notice = "Raid at eight";
    world->guild.members.resize(6);
    for (size_t i = 0; i < 6; ++i) {
        GuildMember& m = world->guild.members[i];
        m.name = "Member" + std::to_string(i);
        m.role = i == 0 ? "Guild Master" : "Guild Member";
        m.online = i % 2 == 0;
        m.offline_seconds = 14400;
        m.location = "Varneth";
    }
    ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::GuildList), 1);
    frame();
    const auto cards = regions_of(UiActionKind::GuildSelectMember);
    ASSERT_EQ(cards.size(), 5u);
    EXPECT_EQ(cards[0]->w, 274.0f);
    EXPECT_EQ(std::get<UiArgU64>(cards[0]->action.args).value, 1u);
    EXPECT_EQ(regions_of(UiActionKind::DragScrollbarV).size(), 1u);
    EXPECT_EQ(regions_of(UiActionKind::GuildPromoteMember).size(), 1u);
    // Clicking a card selects its member (the scrolled roster index, not the card index).
    dispatch_ui_action(ui, cards[2]->action, cards[2]->x + 1.0f, cards[2]->y + 1.0f, *world);
    EXPECT_EQ(ui.actions.guild_selected_row, 3u);
    ui.cursor_pos = {cards[2]->x + 20.0f, cards[2]->y + 20.0f};
    frame();
    // The hover card, merged from the top layer at the end of the frame.
    EXPECT_EQ(std::count_if(quads.begin(), quads.end(),
                            [](const UiQuad& q) { return q.shader_params == glm::vec4(52.0f, 23.0f, 0.0f, 24.0f); }),
              1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(allocations_of_next_frame(), 0u);

    world->net.cached_online = 0;
    world->local_player.name.clear();
    world->guild = GuildState{};
    ui.offline_guild_name = "Wolves";
    frame();
    EXPECT_EQ(regions_of(UiActionKind::GuildSelectMember).size(), 5u);
    EXPECT_EQ(regions_of(UiActionKind::GuildPromoteMember).size(), 0u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(allocations_of_next_frame(), 0u) << i;
    ui.cursor_pos = {960.0f, 540.0f};
    frame();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(allocations_of_next_frame(), 0u) << "no hover " << i;

    ui.cursor_pos = {960.0f, 540.0f};
    ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::GuildList), 0);
    ui.right_window = WindowKind::Empty;
}

TEST_F(RootTest, LaterFramesAllocateNothing) {
    // The game screen and the account-notice screen, each after a first frame has sized the lists.
    for (const bool notice : {false, true}) {
        SCOPED_TRACE(notice);
        if (notice) ui.auth.enforcement = EnforcementNotice{"Account Suspended", "", 0, false, false};
        ui.panel_trace = nullptr;
        quads.clear();
        draw_ui_frame(ui, quads, 1920.0f, 1080.0f, *world);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(allocations_of_next_frame(), 0u);
        }
    }
    ui.auth.enforcement.reset();
}

// The held emote wheel takes the whole screen: one full-screen region that closes it from the dead
// zone and plays the emote of an available sector; the configurator's window is drawn among the
// overlays.
TEST_F(RootTest, EmoteWheelFrameTakesTheScreen) {
    ui.actions.dance_unlock_mask = uint64_t{1} << 21;
    ui.settings_block.settings.emote_wheel_slots = {0, 1, 2, 3, 7 + 21, 7 + 22, 6, 255};
    ui.emote_wheel_open = true;
    ui.emote_wheel.centre = {960.0f, 540.0f};
    struct Case { glm::vec2 cursor; UiActionKind kind; uint8_t id; };
    const Case cases[] = {
        {{960.0f, 540.0f}, UiActionKind::EmoteWheelClose, 0},
        {{960.0f, 440.0f}, UiActionKind::EmotePlay, 0},
        {{1060.0f, 540.0f}, UiActionKind::EmotePlay, 2},
        {{960.0f, 640.0f}, UiActionKind::EmotePlay, 7 + 21},
        {{890.0f, 610.0f}, UiActionKind::EmoteWheelClose, 0},  // a dance not owned
        {{890.0f, 470.0f}, UiActionKind::EmoteWheelClose, 0},  // the empty slot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor.x << "," << c.cursor.y);
        ui.cursor_pos = c.cursor;
        frame();
        EXPECT_TRUE(called("ui_panel_emote_wheel"));
        ASSERT_FALSE(ui.click_regions.empty());
        const ClickRegion& top = ui.click_regions.back();
        EXPECT_EQ(glm::vec4(top.x, top.y, top.w, top.h), glm::vec4(0.0f, 0.0f, 1920.0f, 1080.0f));
        ASSERT_EQ(top.action.kind, c.kind);
        if (c.kind == UiActionKind::EmotePlay) {
            EXPECT_EQ(std::get<UiArgU8>(top.action.args).value, c.id);
        }
        EXPECT_TRUE(std::any_of(ui.blocker_rects.begin(), ui.blocker_rects.end(),
                                [](const UiRect& r) { return r.w == 1920.0f && r.h == 1080.0f; }));
    }
    ui.emote_wheel_open = false;
    ui.emote_configurator_open = true;
    frame();
    EXPECT_TRUE(std::any_of(ui.click_regions.begin(), ui.click_regions.end(),
                            [](const ClickRegion& r) { return r.action.kind == UiActionKind::EmoteConfiguratorClose; }));
}

// A line the world logs reaches the chat view in the frame's update and is drawn in the log box.
TEST_F(RootTest, NewWorldLineIsDrawnInTheChatLog) {
    const auto glyphs_in_log = [&] {
        const auto& r = ui.chat_view.log_rect;
        return std::count_if(quads.begin(), quads.end(), [&](const UiQuad& q) {
            return q.geom_params.w == static_cast<float>(UiShader::Glyph) && q.rect.x >= r[0] &&
                   q.rect.x < r[0] + r[2] && q.rect.y >= r[1] && q.rect.y < r[1] + r[3];
        });
    };
    ui_update_frame(ui, 0.016f, *world);
    frame();
    ASSERT_GT(ui.chat_view.log_rect[2], 1.0f) << "the log box is laid out";
    const auto before = glyphs_in_log();
    ws_log_line(*world, ChatLineKind::System, "Hello from the world", 0, {});
    time.now_ns += 16'000'000;
    ui_update_frame(ui, 0.016f, *world);
    frame();
    ASSERT_FALSE(ui.chat_view.lines.empty());
    EXPECT_EQ(ui.chat_view.lines.back().text, "Hello from the world");
    EXPECT_GE(glyphs_in_log() - before, 17) << "the line's letters are drawn inside the log box";
}

// An offline world as the client boots it: the start map, the default hero and its population.
WorldState booted_offline_world() {
    OxMap map;
    map.map_name = "Varneth";
    map.water_level_y = -100.0f;  // no water
    map.heights.assign(kOxMapCells, 1.0f);
    map.attributes.assign(kOxMapCells, 0);
    map.base_tile_layers.assign(kOxMapCells, 0);
    std::vector<EntitySpawn> spawns;
    for (uint32_t i = 0; i < 5; ++i) spawns.push_back(test::sample_spawn(i));
    return ws_world_state_new(map, OxCharacterCatalog{}, OxSkillsCatalog{}, test::make_offline_client(),
                              std::move(spawns));
}

// The 3D previews a frame asks for (the pets card's here) are that frame's alone: a list kept from
// frame to frame would grow without end and draw every old preview again.
TEST_F(RootTest, EachFrameAsksForItsOwnItemPreviews) {
    *world = booted_offline_world();
    world->clock = manual_clock(time);
    world->hero.pet_item_1 = 1801;
    world->hero.pet_item_2 = kItemDiruVodev;
    frame();
    const size_t first = ui.item_preview_requests.size();
    ASSERT_EQ(first, 2u);
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_EQ(ui.item_preview_requests.size(), first);
    }
    EXPECT_EQ(ui.item_preview_requests[0].mesh_name, "items/pets/DarkHorse/darkhorse.oxmesh");
    EXPECT_EQ(ui.item_preview_requests[1].mesh_name, "items/pets/GuardianAngel/guardianangel.oxmesh");
}

TEST_F(RootTest, SteadyUiFramesOfABootedOfflineWorldAllocateNothing) {
    *world = booted_offline_world();
    world->clock = manual_clock(time);
    ui.panel_trace = nullptr;
    struct Screen {
        const char* name;
        void (*open)(UiState&, WorldState&);
        void (*close)(UiState&, WorldState&);
        bool (*shown)(const UiState&) = [](const UiState&) { return true; };
    };
    const Screen screens[] = {
        {"game screen", [](UiState&, WorldState&) {}, [](UiState&, WorldState&) {}},
        {"world map", [](UiState& u, WorldState&) { u.right_window = WindowKind::WorldMap; },
         [](UiState& u, WorldState&) { u.right_window = WindowKind::Empty; }},
        {"settings window", [](UiState& u, WorldState&) { u.settings_open = true; },
         [](UiState& u, WorldState&) { u.settings_open = false; }},
        {"reliquary", [](UiState& u, WorldState&) { u.reliquary_open = true; },
         [](UiState& u, WorldState&) { u.reliquary_open = false; }},
        // The friends and mail window on its friends, inbox and compose tabs, over a prompt card and a notice.
        {"friends and mail",
         [](UiState& u, WorldState& w) {
             u.friends_mail_open = true;
             u.actions.friends_tab = 0;
             S6Friend f;
             f.friend_id = 3;
             f.name = "Ann";
             f.online = true;
             w.s6.social.friends = {f};
             S6MailMessage m;
             m.mail_id = 4;
             m.sender = "Ann";
             m.subject = "Supplies";
             m.body = "A parcel of potions for the road ahead, with some words that wrap onto a second line.";
             m.zen = 5000;
             w.s6.social.inbox = {m};
             w.social_prompt = SocialPrompt{1, "TRADE_REQUEST", 0, "Bob", "", ""};
         },
         [](UiState& u, WorldState& w) {
             u.friends_mail_open = false;
             w.social_prompt.reset();
         }},
        {"inbox", [](UiState& u, WorldState&) { u.friends_mail_open = true; u.actions.friends_tab = 1; },
         [](UiState& u, WorldState&) { u.friends_mail_open = false; }},
        {"compose", [](UiState& u, WorldState&) { u.friends_mail_open = true; u.actions.friends_tab = 3; },
         [](UiState& u, WorldState&) { u.friends_mail_open = false; u.actions.friends_tab = 0; }},
        // The character window on each of its tabs.
        {"character stats", [](UiState& u, WorldState&) { u.right_window = WindowKind::Character; u.actions.character_tab = 0; },
         [](UiState& u, WorldState&) { u.right_window = WindowKind::Empty; }},
        {"character auto & reset", [](UiState& u, WorldState&) { u.right_window = WindowKind::Character; u.actions.character_tab = 1; },
         [](UiState& u, WorldState&) { u.right_window = WindowKind::Empty; }},
        {"character titles", [](UiState& u, WorldState&) { u.right_window = WindowKind::Character; u.actions.character_tab = 2; },
         [](UiState& u, WorldState&) { u.right_window = WindowKind::Empty; u.actions.character_tab = 0; }},
        // The guild window on each of its tabs.
        {"guild roster", [](UiState& u, WorldState&) { u.right_window = WindowKind::Guild; u.actions.guild_tab = 0; },
         [](UiState& u, WorldState&) { u.right_window = WindowKind::Empty; }},
        {"guild charter", [](UiState& u, WorldState&) { u.right_window = WindowKind::Guild; u.actions.guild_tab = 1; },
         [](UiState& u, WorldState&) { u.right_window = WindowKind::Empty; u.actions.guild_tab = 0; }},
        // The GAME PANEL row of the top-left column, hovered: its tooltip card is drawn.
        {"hovered tooltip", [](UiState& u, WorldState&) { u.cursor_pos = {100.0f, 30.0f}; },
         [](UiState& u, WorldState&) { u.cursor_pos = {960.0f, 540.0f}; },
         [](const UiState& u) { return u.hud_tooltip.filled; }},
        // The four item dialogs at once, over the docked bag, with names past any short-string buffer.
        {"item dialogs",
         [](UiState& u, WorldState&) {
             u.right_window = WindowKind::Inventory;
             const std::string name = "Excellent Blade of the Very Long Name";
             u.split_modal = SplitModal{"stack-uid-long-enough-to-allocate", name, 2003, 12, 6, 1, 0};
             u.incinerate_modal = IncinerateModal{"burn-uid-long-enough-to-allocate", name, 3, 1, 9};
             u.sale_confirm_modal = SaleModal{"sale-uid-long-enough-to-allocate", name, "ANCIENT \u00b7 +9 GEAR",
                                              1234567, 2, 9};
             u.purchase_confirm_modal = PremiumPurchase{name, name, {}, 250};
         },
         [](UiState& u, WorldState&) {
             u.right_window = WindowKind::Empty;
             u.split_modal.reset();
             u.incinerate_modal.reset();
             u.sale_confirm_modal.reset();
             u.purchase_confirm_modal.reset();
         },
         [](const UiState& u) {
             int seen = 0;
             for (const ClickRegion& r : u.click_regions)
                 seen |= r.action.kind == UiActionKind::SplitClose          ? 1
                         : r.action.kind == UiActionKind::IncinerateConfirm ? 2
                         : r.action.kind == UiActionKind::SaleConfirm       ? 4
                         : r.action.kind == UiActionKind::PurchaseConfirm   ? 8
                                                                            : 0;
             return seen == 15;
         }},
        // The emote wheel held open over an owned dance, and the configurator with every dance owned.
        {"emote wheel",
         [](UiState& u, WorldState& w) {
             u.actions.dance_unlock_mask = (uint64_t{1} << 44) - 1;
             u.settings_block.settings.emote_wheel_slots[7] = 7 + 21;
             u.emote_wheel_open = true;
             u.emote_wheel.centre = {960.0f, 540.0f};
             u.emote_wheel.open_stamp = static_cast<uint32_t>(w.world_clock * 1000.0f);
             u.cursor_pos = {900.0f, 480.0f};
         },
         [](UiState& u, WorldState&) {
             u.emote_wheel_open = false;
             u.cursor_pos = {960.0f, 540.0f};
         },
         [](const UiState& u) {
             return std::any_of(u.click_regions.begin(), u.click_regions.end(), [](const ClickRegion& r) {
                 return r.action.kind == UiActionKind::EmotePlay && r.w == 1920.0f;
             });
         }},
        {"emote configurator",
         [](UiState& u, WorldState&) {
             u.emote_configurator_open = true;
             u.cursor_pos = {900.0f, 300.0f};
         },
         [](UiState& u, WorldState&) {
             u.emote_configurator_open = false;
             u.actions.dance_unlock_mask = 0;
             u.cursor_pos = {960.0f, 540.0f};
         },
         [](const UiState& u) {
             return std::any_of(u.click_regions.begin(), u.click_regions.end(), [](const ClickRegion& r) {
                 return r.action.kind == UiActionKind::EmoteWheelBind;
             });
         }},
        // The chat input open over a line whose sender is past any short-string buffer: the sender's
        // whisper click is registered each frame.
        {"chat input with a long sender",
         [](UiState& u, WorldState& w) {
             ChatLine line;
             line.sender = "Sender_With_A_Thirty_Byte_Name";
             line.text = "selling a blade, whisper me";
             line.seq = w.next_chat_seq++;
             ws_message_log_append(w, std::move(line));
             u.chat_view.input_open = true;
         },
         [](UiState& u, WorldState&) { u.chat_view.input_open = false; },
         [](const UiState& u) {
             return std::any_of(u.click_regions.begin(), u.click_regions.end(), [](const ClickRegion& r) {
                 const auto* e = std::get_if<ChatEvent>(&r.action.args);
                 return e && e->kind == ChatEventKind::WhisperTo &&
                        chat_event_name(*e) == "Sender_With_A_Thirty_Byte_Name";
             });
         }},
        // A pet, the Dark Lord's horse (with its EXP row) and the raven (with its pill) in the pets card.
        {"pets card",
         [](UiState&, WorldState& w) {
             w.hero.pet_item_1 = 1801;
             w.hero.pet_item_2 = kItemDiruVodev;
             w.hero.pet_item_3 = kItemVivoDozev;
         },
         [](UiState&, WorldState& w) { w.hero.pet_item_1 = w.hero.pet_item_2 = w.hero.pet_item_3 = 0; },
         [](const UiState& u) {
             return std::any_of(u.click_regions.begin(), u.click_regions.end(), [](const ClickRegion& r) {
                 return r.action.kind == UiActionKind::HudCycleRavenMode;
             });
         }},
    };
    struct Counts {
        size_t tick = 0;
        size_t ui = 0;
    };
    // The world moves on between frames; the world's tick and the UI's update and draw of each frame
    // are counted, on this thread only: the moves catalog's fetch thread may still be starting up.
    const auto frame_counted = [&](bool count) {
        Counts n;
        time.now_ns += 16'000'000;
        test::g_allocations = 0;
        test::t_count_allocations = count;
        ws_world_tick(*world, 0.016f, true);
        test::t_count_allocations = false;
        n.tick = test::g_allocations.load();
        quads.clear();
        test::g_allocations = 0;
        test::t_count_allocations = count;
        ui_update_frame(ui, 0.016f, *world);
        draw_ui_frame(ui, quads, 1920.0f, 1080.0f, *world);
        test::t_count_allocations = false;
        n.ui = test::g_allocations.load();
        return n;
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        s.open(ui, *world);
        for (int i = 0; i < 3; ++i) frame_counted(false);  // the first frames size the lists
        ASSERT_FALSE(quads.empty());
        ASSERT_TRUE(s.shown(ui));
        for (int i = 0; i < 3; ++i) {
            const Counts n = frame_counted(true);
            EXPECT_EQ(n.tick, 0u) << "world tick, frame " << i;
            EXPECT_EQ(n.ui, 0u) << "UI, frame " << i;
        }
        s.close(ui, *world);
    }
}

TEST_F(RootTest, QuestsWindowAndTrackerDrawThroughTheFrame) {
    world->local_player.map_id = 0;
    for (uint32_t id = 1; id <= 5; ++id) {
        QuestRecord q;
        q.quest_id = id;
        q.title = "Slay the wolves";
        q.category = "DAILY";
        q.target_count = 10;
        q.progress = id;
        q.target_x = static_cast<uint8_t>(100 + id);
        q.target_y = 40;
        world->quests.push_back(q);
    }
    ui.quest_tracker.visible_cards = 5;
    ui.panel_trace = nullptr;
    frame();
    // No saved list: the first frame tracks every unclaimed quest in quest order and saves it.
    const std::vector<uint32_t> order{5, 4, 3, 2, 1};
    EXPECT_EQ(ui.tracked_quest_ids, order);
    ASSERT_TRUE(ui.settings_block.settings.tracked_quest_ids);
    EXPECT_EQ(*ui.settings_block.settings.tracked_quest_ids, order);
    EXPECT_EQ(regions_of(UiActionKind::QuestTrace).size(), 5u) << "one card each";
    EXPECT_EQ(regions_of(UiActionKind::QuestTrackerDrag).size(), 1u);
    EXPECT_EQ(allocations_of_next_frame(), 0u);
    const size_t hud_only = quads.size();

    ui.right_window = WindowKind::Quests;
    frame();
    EXPECT_EQ(regions_of(UiActionKind::QuestTab).size(), 4u);
    EXPECT_EQ(regions_of(UiActionKind::QuestTrack).size(), 3u) << "three log cards; the tracker hides";
    EXPECT_TRUE(regions_of(UiActionKind::QuestTrackerDrag).empty());
    EXPECT_NE(quads.size(), hud_only);
    EXPECT_TRUE(std::any_of(quads.begin(), quads.end(), [](const UiQuad& q) {
        return q.rect.z == 274.0f && q.rect.w == 174.0f && q.shader_params.y == 17.0f;
    })) << "a quest card of the log";
    EXPECT_EQ(allocations_of_next_frame(), 0u);
    ui.actions.evolution_stage = 3;
    frame();
    // Five tabs and the stage's "COMPLETE ORLAITH 2ND CLASS FIRST".
    EXPECT_EQ(regions_of(UiActionKind::EvolutionSelectStage).size(), 6u);
    EXPECT_EQ(allocations_of_next_frame(), 0u);

    // After a restart the saved list, not a new fill, is what the tracker shows.
    const std::vector<uint32_t> saved{2, 4};
    SetUp();
    ui.panel_trace = nullptr;
    ui.quest_tracker.visible_cards = 5;
    ui.settings_block.settings.tracked_quest_ids = saved;
    frame();
    EXPECT_EQ(ui.tracked_quest_ids, saved);
    EXPECT_EQ(regions_of(UiActionKind::QuestTrace).size(), 2u);
}

TEST_F(RootTest, HelperWindowTelemetryCardAndStopThroughTheFrame) {
    world->local_player.map_id = 0;
    world->local_player.class_name = "DarkWizard";
    ui.right_window = WindowKind::Helper;
    ui.panel_trace = nullptr;
    frame();
    EXPECT_EQ(regions_of(UiActionKind::HelperSelectTab).size(), 3u);
    EXPECT_EQ(regions_of(UiActionKind::HelperToggleSkillPicker).size(), 5u);
    ASSERT_EQ(regions_of(UiActionKind::HelperStartStop).size(), 1u);
    EXPECT_TRUE(regions_of(UiActionKind::HelperStatsReset).empty());
    EXPECT_EQ(allocations_of_next_frame(), 0u);
    ui.helper_tab = 2;
    frame();
    EXPECT_EQ(regions_of(UiActionKind::HelperReset).size(), 1u);
    EXPECT_EQ(allocations_of_next_frame(), 0u);

    // A running helper shows its telemetry card in the corner.
    world->local_player.helper_running = true;
    ui_update_frame(ui, 0.016f, *world);
    frame();
    ASSERT_EQ(regions_of(UiActionKind::HelperStatsReset).size(), 1u);
    EXPECT_EQ(regions_of(UiActionKind::HelperStatsReset)[0]->y, 848.0f + 5.0f);
    EXPECT_EQ(allocations_of_next_frame(), 0u);

    // STOP HUNTING stops it for good: the next update and frame do not bring the run flag back.
    const ClickRegion stop = *regions_of(UiActionKind::HelperStartStop)[0];
    dispatch_ui_action(ui, stop.action, stop.x + 1.0f, stop.y + 1.0f, *world);
    EXPECT_FALSE(world->local_player.helper_running);
    ui_update_frame(ui, 0.016f, *world);
    frame();
    EXPECT_FALSE(ui.helper_running);
    EXPECT_TRUE(regions_of(UiActionKind::HelperStatsReset).empty());
}

// Steady frames of the helper window allocate nothing in its busier states too: a skill picker
// over long skill names, a wishlist of long item names and an open item search.
TEST_F(RootTest, HelperWindowPickerWishlistAndSearchFramesAllocateNothing) {
    world->local_player.map_id = 0;
    world->local_player.class_name = "DarkWizard";
    HeroSkillState& skills = world->hero.skills;
    for (uint16_t id = 11; id <= 19; ++id) {
        OxSkillDef d;
        d.skillId = id;
        d.skillKind = "MeleeStrike";
        d.codeName = "LongNamedStrikeNumber" + std::to_string(id);
        d.displayName = "Long Named Strike Number " + std::to_string(id);
        skills.catalog.skillIndexById[id] = skills.catalog.skills.size();
        skills.catalog.skills.push_back(std::move(d));
        skills.known_skills.push_back(id);
    }
    for (int32_t id = 1; id <= 9; ++id) world->item_defs.push_back({9000 + id, "Sealed Jewel of Long Names " + std::to_string(id), 0});
    ui.right_window = WindowKind::Helper;
    ui.panel_trace = nullptr;

    ui.helper_config.skill_1 = 12;
    ui.helper_picker_open = true;
    ui.helper_picker_slot = 0;
    frame();
    ASSERT_EQ(regions_of(UiActionKind::HelperAssignAttackSlot).size(), 6u) << "six of ten candidates in view";
    EXPECT_EQ(allocations_of_next_frame(), 0u);

    ui.helper_picker_open = false;
    ui.helper_tab = 1;
    for (int32_t id = 1; id <= 8; ++id) ui.helper_config.wishlist.push_back(9000 + id);
    frame();
    ASSERT_EQ(regions_of(UiActionKind::HelperWishlistRemove).size(), 6u);
    EXPECT_EQ(allocations_of_next_frame(), 0u);

    ui.text_inputs.helper_wishlist_search = "sealed jewel";
    frame();
    ASSERT_EQ(regions_of(UiActionKind::HelperWishlistAdd).size(), 1u) << "the ninth, the only one not listed";
    EXPECT_EQ(allocations_of_next_frame(), 0u);
}

TEST_F(RootTest, SocialOverlaysAndFriendsWindowDrawInTheFrame) {
    world->social_prompt = SocialPrompt{77, "GUILD_INVITE", 0, "Cid", "", ""};
    frame();
    frame();  // the regions of a frame are the ones the next click is tested against
    const auto replies = regions_of(UiActionKind::SocialPromptReply);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(std::get<UiArgPrompt>(replies[1]->action.args).accept, 1);
    EXPECT_EQ(std::get<UiArgPrompt>(replies[1]->action.args).prompt_id, 77u);
    world->social_prompt.reset();

    ui.player_context_menu = PlayerContextMenu{"Bob", 5, 300.0f, 200.0f};
    frame();
    frame();
    EXPECT_EQ(regions_of(UiActionKind::SocialMenuAction).size(), 9u);
    EXPECT_EQ(regions_of(UiActionKind::SocialMenuClose).size(), 1u);
    ui.player_context_menu.reset();

    ui.friends_mail_open = true;
    frame();
    frame();
    EXPECT_EQ(regions_of(UiActionKind::FriendsMailTab).size(), 4u);
    EXPECT_EQ(regions_of(UiActionKind::FriendsMailClose).size(), 1u);
    ui.friends_mail_open = false;
}

TEST_F(RootTest, PartyMatchingWindowAndPartyFramesDrawThroughTheFrame) {
    world->local_player.map_id = 0;
    world->local_player.name = "Hero";
    world->party.in_party = true;
    for (int32_t id : {11, 12, 13}) {
        PartyMember m;
        m.member_id = id;
        m.name = id == 11 ? "Hero" : "Mate";
        m.max_hp = m.hp = 100;
        m.highlight_flag = id == 11;  // the hero leads: an X on every frame
        if (id == 12) m.effects = {1, 55};
        world->party.members.push_back(m);
    }
    frame();
    EXPECT_TRUE(called("hud_game_panel"));
    EXPECT_EQ(regions_of(UiActionKind::PartyFrameTarget).size(), 3u);
    EXPECT_EQ(regions_of(UiActionKind::PartyFrameLeaveOrKick).size(), 3u);
    EXPECT_EQ(regions_of(UiActionKind::PartyMatchingClose).size(), 0u);

    const size_t closed = quads.size();
    ui.party_matching_open = true;
    frame();
    EXPECT_GT(quads.size(), closed + 40);
    EXPECT_EQ(regions_of(UiActionKind::PartyMatchingClose).size(), 1u);
    EXPECT_EQ(regions_of(UiActionKind::PartySaveSettings).size(), 1u);

    // Steady frames of both tabs, with a list to filter and sort, allocate nothing.
    for (uint32_t i = 0; i < 12; ++i) {
        PartyListing l;
        l.party_id = i + 1;
        l.party_name = "Party number " + std::to_string(12 - i);
        l.leader_name = "Leader";
        world->party_listings.push_back(l);
    }
    ui.panel_trace = nullptr;
    for (uint64_t tab : {0u, 1u}) {
        SCOPED_TRACE(tab);
        ui.actions.party_tab = tab;
        frame();
        EXPECT_EQ(allocations_of_next_frame(), 0u);
    }
    EXPECT_EQ(regions_of(UiActionKind::PartySelect).size(), 5u);
    ui.party_matching_open = false;
}

// The estate window's facilities tab is drawn by the frame: eight cards, each selecting its facility;
// a card click selects it and the next frame's detail panel shows that facility's own section.
TEST_F(RootTest, EstateFacilitiesTabDrawsThroughTheFrame) {
    world->local_player.map_id = 0;
    ui.estate_open = true;
    ui.actions.estate_tab = 0;
    ui.actions.facility_page = 0;
    auto& estate = world->content.estate;
    for (uint8_t k = 0; k < 8; ++k) {
        EstateBuilding row;
        row.building_id = k;
        row.tier = 2;
        estate.buildings.push_back(row);
    }
    frame();
    EXPECT_TRUE(called("ui_panel_estate"));
    const auto is_card = [](const ClickRegion* r) { return r->w > 200.0f && r->h > 200.0f; };
    auto facility = regions_of(UiActionKind::StrongholdFacility);
    EXPECT_EQ(std::count_if(facility.begin(), facility.end(), is_card), 8);
    // The manor's detail panel adds its RESEARCH shortcut to the five tabs.
    EXPECT_EQ(regions_of(UiActionKind::StrongholdTab).size(), 6u);
    const auto foundry = std::find_if(facility.begin(), facility.end(), [&](const ClickRegion* r) {
        return is_card(r) && std::get<UiArgU8>(r->action.args).value == 3;
    });
    ASSERT_NE(foundry, facility.end());
    dispatch_ui_action(ui, (*foundry)->action, (*foundry)->x + 1.0f, (*foundry)->y + 1.0f, *world);
    EXPECT_EQ(ui.actions.facility_page, 3u);
    frame();
    // The foundry's panel: its shortcut and its forge button both lead to tab 3.
    const auto tabs = regions_of(UiActionKind::StrongholdTab);
    EXPECT_EQ(std::count_if(tabs.begin(), tabs.end(),
                            [](const ClickRegion* r) { return std::get<UiArgU8>(r->action.args).value == 3; }),
              3);
    // Steady frames allocate nothing: the foundry's panel, the manor's, and a page without rows, with
    // workers on the cards and in the roster (one stationed, one idle, one in an exam).
    for (const auto& [id, station, busy] : {std::tuple{7u, uint8_t{3}, 0u}, {8u, uint8_t{255}, 0u}, {9u, uint8_t{0}, 90u}}) {
        EstateWorker w;
        w.worker_id = id;
        w.name = "Goblin foreman of the east wing";
        w.building_index = station;
        w.countdown_seconds = busy;
        w.worker_u16 = 12;
        estate.workers.push_back(w);
    }
    ui.panel_trace = nullptr;  // the trace itself would grow
    for (const int step : {0, 1, 2}) {
        SCOPED_TRACE(step);
        if (step == 1) ui.actions.facility_page = 0;
        if (step == 2) estate.buildings.clear();
        frame();
        frame();
        EXPECT_EQ(allocations_of_next_frame(), 0u);
    }
    ui.estate_open = false;
    ui.actions.facility_page = 0;
    estate = EstateState{};
}

// The estate window's other tabs are drawn by the frame: each tab shows its own quads and verbs, and
// two clicks on FIRE through the dispatcher send one dismissal. Steady frames allocate nothing.
TEST_F(RootTest, EstateCrewExpeditionsWorkshopAndResearchTabsDrawThroughTheFrame) {
    auto client = test::make_online_client();
    world->net = std::move(client.net);
    world->net.cached_online = 1;
    world->local_player.map_id = 0;
    world->local_player.zen = 100'000'000;
    ui.estate_open = true;
    auto& estate = world->content.estate;
    estate.stone = estate.timber = estate.iron = estate.herbs_0 = estate.herbs_1 = estate.herbs_2 = 50'000;
    for (uint8_t k = 0; k < 8; ++k) {
        EstateBuilding row;
        row.building_id = k;
        row.tier = 12;
        estate.buildings.push_back(row);
    }
    for (uint32_t id : {41u, 42u}) {
        EstateWorker w;
        w.worker_id = id;
        w.name = "Gobbo the long-winded tunneller";  // past the small-string buffer
        w.level = 12;
        w.building_index = 255;
        w.worker_byte_d = w.worker_byte_e = 30;
        estate.workers.push_back(w);
    }
    struct Tab {
        uint8_t tab;
        std::string_view sub;
        size_t count;
    };
    size_t quads_before = 0;
    frame();
    quads_before = quads.size();  // the facilities tab
    for (const Tab t : {Tab{1, "REROLL_TAVERN", 1}, Tab{2, "START_EXPEDITION", 4}, Tab{3, "CRAFT_ELIXIR", 8},
                        Tab{4, "UPGRADE_RESEARCH", 10}}) {
        SCOPED_TRACE(int(t.tab));
        ui.actions.estate_tab = t.tab;
        frame();
        EXPECT_TRUE(called("ui_panel_estate"));
        EXPECT_NE(quads.size(), quads_before);
        const auto content = regions_of(UiActionKind::ContentAction);
        EXPECT_EQ(std::count_if(content.begin(), content.end(),
                                [&](const ClickRegion* r) {
                                    return std::get<UiArgContent>(r->action.args).sub_command == t.sub;
                                }),
                  static_cast<long>(t.count));
        ui.panel_trace = nullptr;
        frame();
        EXPECT_EQ(allocations_of_next_frame(), 0u);
        ui.panel_trace = &trace;
    }
    // Two clicks on FIRE send one DISMISS_GOBLIN.
    ui.actions.estate_tab = 1;
    frame();
    auto fire = regions_of(UiActionKind::StrongholdDismissGoblin);
    ASSERT_EQ(fire.size(), 2u);
    dispatch_ui_action(ui, fire[1]->action, fire[1]->x + 1.0f, fire[1]->y + 1.0f, *world);
    EXPECT_EQ(ui.actions.goblin_armed, 42);
    frame();
    fire = regions_of(UiActionKind::StrongholdDismissGoblin);
    ASSERT_EQ(fire.size(), 2u);
    EXPECT_EQ(fire[1]->w, 84.0f) << "CONFIRM?";
    dispatch_ui_action(ui, fire[1]->action, fire[1]->x + 1.0f, fire[1]->y + 1.0f, *world);
    std::vector<ClientPacket> sent;
    for (ClientPacket& p : test::drain(client.sent))
        if (p.content_args && p.content_args->sub == "DISMISS_GOBLIN") sent.push_back(std::move(p));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].content_args->value, 42u);
    EXPECT_FALSE(ui.actions.goblin_armed);
    ui.estate_open = false;
    ui.actions.estate_tab = 0;
    estate = EstateState{};
}

// The docked item windows draw steady frames without allocating: the inventory beside the vault
// and beside the shop, with worn and bag items, an unlocked and a locked bag tab, a hint box under
// the cursor and a flashing item. The uids and the shop key are short: a click region carries them.
TEST_F(RootTest, ItemWindowsDrawSteadyFramesWithoutAllocating) {
    world->local_player.map_id = 0;
    world->local_player.class_name = "DarkKnight";
    ui.panel_trace = nullptr;
    const auto item = [](std::string uid, std::string name, uint8_t location, uint16_t slot, int16_t equip_slot) {
        ItemRecord r;
        r.uid = std::move(uid);
        r.display_name = std::move(name);
        r.type_id = 1;
        r.kind = 1;
        r.location = location;
        r.slot = slot;
        r.equip_slot = equip_slot;
        r.level = 7;
        r.width = 1;
        r.height = 2;
        r.count = 1;
        return r;
    };
    world->inventory = {item("armour", "Dragon Scale Armor", kItemEquipped, 3, 3),
                        item("blade", "Legendary Long Sword", kItemEquipped, 0, 0),
                        item("bagged", "Legendary Short Sword", kItemBag, 9, 0)};
    world->vault_items = {item("stored", "Legendary Kite Shield", kItemVault, 3, 1)};
    world->buyback_items = {item("sold", "Legendary Great Sword", 4, 0, 0)};
    world->bag_pages_unlocked = 1;
    ui.shop_npc_key = "Bettra";
    world->item_flashes = {ItemFlash{"bagged", "+7 SUCCESS!", 0.0f, 100.0f, 1}};
    world->world_clock = 1.0f;
    const struct {
        const char* name;
        WindowKind beside;
        uint8_t shop_tab;
    } cases[] = {{"vault", WindowKind::AccountVault, 0}, {"shop", WindowKind::NpcShop, 0},
                 {"buyback", WindowKind::NpcShop, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.right_window = WindowKind::Inventory;
        ui.left_window = c.beside;
        ui.actions.shop_tab = c.shop_tab;
        ui.cursor_pos = {0.0f, 0.0f};
        frame();
        frame();
        const size_t unhovered = quads.size();
        EXPECT_EQ(allocations_of_next_frame(), 0u);
        // A hint box: the cursor on every footer button of the inventory in turn.
        for (const DockedWindowPlace& p : ui_window_slots_layout(ui, 1920.0f)) {
            if (p.kind != WindowKind::Inventory) continue;
            for (int i = 0; i < 5; ++i) {
                ui.cursor_pos = {p.x + 16.0f + 58.0f * static_cast<float>(i) + 26.0f, p.y + 763.0f};
                frame();
                EXPECT_EQ(allocations_of_next_frame(), 0u) << "footer button " << i;
            }
            ui.cursor_pos = {p.x + 152.0f + 39.0f * 2.0f + 10.0f, p.y + 267.0f};  // the locked third tab
            frame();
            EXPECT_EQ(allocations_of_next_frame(), 0u) << "locked tab";
            // The bag sword's tooltip beside the worn sword's.
            const UiRect bag = inventory_bag_item_rect(p.x, p.y, world->inventory[2]);
            ui.cursor_pos = {bag.x + bag.w / 2.0f, bag.y + bag.h / 2.0f};
            frame();
            EXPECT_GT(quads.size(), unhovered + 20) << "the two tooltips";
            EXPECT_EQ(allocations_of_next_frame(), 0u) << "hovered bag item";
        }
    }
    ui.left_window = ui.right_window = WindowKind::Empty;
    ui.actions.shop_tab = 0;
}

// Bag items for the trade, market and chaos windows: names past the short-string size, so a frame
// that copied or rebuilt a title would allocate. (The uids stay short: a click region's action
// holds its own copy of an item's uid.)
ItemRecord window_test_item(std::string uid, uint16_t slot, int32_t type_id, int32_t kind, std::string name) {
    ItemRecord it;
    it.uid = std::move(uid);
    it.location = kItemBag;
    it.slot = slot;
    it.type_id = type_id;
    it.kind = kind;
    it.display_name = std::move(name);
    it.width = 1;
    it.height = 2;
    it.level = 9;
    it.option_level = 2;
    it.excellent_flags = 0x05;
    it.has_luck = true;
    it.damage_min = 40;
    it.damage_max = 60;
    it.durability = 30;
    it.max_durability = 40;
    it.req_level = 50;
    it.req_strength = 120;
    it.equip_slot = 0;
    it.equip_slot_name = "RightHand";
    it.classes = {"Dark Knight", "Blade Knight"};
    it.sell_value = 125'000;
    return it;
}

TEST_F(RootTest, SteadyFramesOfTheTradeMarketAndChaosWindowsAllocateNothing) {
    ui.panel_trace = nullptr;
    world->local_player.map_id = 0;
    world->local_player.name = "Hero Of The Steady Frame";
    world->local_player.class_name = "Dark Knight";
    world->inventory = {window_test_item("bag-sword", 0, 1001, 1, "Sword of the Steady Frame"),
                        window_test_item("bag-blade", 2, 1002, 1, "Blade of the Steady Frame"),
                        window_test_item("bag-axe", 4, 1201, 2, "Axe of the Steady Frame")};
    // Steady frames with the pointer on each place, after one frame that settles the storage.
    const auto steady = [&](const char* what, const std::vector<glm::vec2>& cursors) {
        for (const glm::vec2 cursor : cursors) {
            ui.cursor_pos = cursor;
            frame();
            frame();
            EXPECT_EQ(allocations_of_next_frame(), 0u) << what << " at " << cursor.x << ", " << cursor.y;
        }
    };
    const auto centre = [](const ClickRegion* r) { return glm::vec2(r->x + r->w / 2.0f, r->y + r->h / 2.0f); };

    // Trade (with the bag beside it): the partner label, both offers, the pointer on the own item, the partner's item
    // (241 px above, on the same cell of the partner grid) and nowhere.
    world->trade.trade_open = true;  // the frame docks the trade window on the left while it is
    world->trade.partner_name = "Partner";  // "[Guild] Partner (Lv.80)" fits the label
    world->trade.partner_text = "Guild";
    world->trade.partner_level = 80;
    world->trade.own_items = {world->inventory[0]};
    world->trade.partner_items = {world->inventory[1], world->inventory[2]};
    ui.cursor_pos = {5.0f, 5.0f};
    frame();
    // The offered item's cell (1 x 2 cells, 1 px inside them) among the window's regions.
    auto own = regions_of(UiActionKind::TradeRemoveItem);
    std::erase_if(own, [](const ClickRegion* r) { return r->w != 34.0f || r->h != 70.0f; });
    ASSERT_FALSE(own.empty());
    const size_t plain_quads = quads.size();
    ui.cursor_pos = centre(own[0]);
    frame();
    EXPECT_GT(quads.size(), plain_quads) << "the hovered offer shows its tooltip";
    steady("trade", {centre(own[0]), centre(own[0]) - glm::vec2(0.0f, 241.0f), glm::vec2(5.0f, 5.0f)});
    world->trade.trade_open = false;
    frame();

    // Chaos machine: two placed items, the pointer on one and nowhere.
    ui.right_window = WindowKind::ChaosMachine;
    ui.chaos_grid_entries = {ChaosGridEntry{world->inventory[0].uid, 0, 0}, ChaosGridEntry{world->inventory[1].uid, 2, 0}};
    ui.cursor_pos = {5.0f, 5.0f};
    frame();
    const auto placed = regions_of(UiActionKind::ChaosRemove);
    ASSERT_EQ(placed.size(), 2u);
    steady("chaos", {centre(placed[1]), glm::vec2(5.0f, 5.0f)});
    // A mix's result flashes over the grid while it lasts, and is gone after it.
    const auto flashes = [&] {
        return std::count_if(quads.begin(), quads.end(), [](const UiQuad& q) {
            return q.geom_params.w == static_cast<float>(UiShader::UpgradeBurst);
        });
    };
    world->chaos_mix_result = ChaosMixResult{std::string("+11 SUCCESS!"), std::string("new"), world->world_clock, 1.75f, 1};
    frame();
    EXPECT_EQ(flashes(), 1);
    world->chaos_mix_result->started_at = world->world_clock - 2.0f;
    frame();
    EXPECT_EQ(flashes(), 0);
    world->chaos_mix_result.reset();
    ui.right_window = WindowKind::Empty;

    // Market, offline: 13 listings with long seller names, a password one among them; each tab with
    // the pointer on a card or row and nowhere.
    world->market_listings.clear();
    for (uint64_t i = 0; i < 13; ++i) {
        MarketListing l;
        l.listing_id = 100 + i;
        l.seller_name = i == 3 ? world->local_player.name : "A Seller With A Long Name";
        l.item = world->inventory[i % 3];
        l.category = 1;
        l.currency = static_cast<uint8_t>(i % 2);
        l.price = static_cast<int64_t>(1'000'000 + 7 * i);
        l.has_password = i == 5;
        l.seconds_left = 90'000;
        world->market_listings.push_back(std::move(l));
    }
    world->local_player.vcoin = 1'234'567;
    ui.market_open = true;
    ui.text_inputs.market_search = "a seller with a long";
    ui.text_inputs.market_price = "1250000";
    for (const uint8_t tab : {0, 1, 2}) {
        ui.actions.market_tab = tab;
        ui.cursor_pos = {5.0f, 5.0f};
        frame();
        const UiActionKind row = tab == 0 ? UiActionKind::MarketBuy : tab == 1 ? UiActionKind::MarketSelectSale
                                                                               : UiActionKind::MarketTake;
        const auto rows = regions_of(row);
        ASSERT_FALSE(rows.empty()) << int(tab);
        // A card's button sits at its bottom right; the card's text lies left of it.
        const glm::vec2 on = tab == 1 ? centre(rows[0]) : glm::vec2(rows[0]->x - 80.0f, rows[0]->y);
        steady(tab == 0 ? "market buy" : tab == 1 ? "market sell" : "market sales", {on, glm::vec2(5.0f, 5.0f)});
    }
    ui.market_open = false;
    ui.text_inputs.market_search.clear();
    ui.text_inputs.market_price.clear();
    world->market_listings.clear();
    world->trade = {};
    ui.chaos_grid_entries.clear();
    world->inventory.clear();
}

// Each docked window, the game menu, the settings and the Reliquary window at the sizes the
// settings offer, over a HUD (with the centre notice) and name plates placed under them: nothing of
// the HUD is drawn where a window lies (the windows are frosted glass over what is beneath them),
// nothing of the world's UI lies under a window or the HUD's console, and a pointer over a window
// raises no hover card of the HUD under it.
struct RootCoverTest : RootTest {
    std::vector<UiState::PanelMark> marks;
    OverlayServices services = default_overlay_services();
    std::vector<glm::vec2> plate_points;  // where each plate's anchor lands, by entity (0 the hero)

    void SetUp() override {
        RootTest::SetUp();
        ui.panel_marks = &marks;
        world->hero.name = "Dorvin";
        world->hero.position = {100.0f, 0.0f, 100.0f};
        world->entities.entities.clear();
        for (int i = 1; i <= 3; ++i) {
            WorldEntity e;
            e.id = i;
            e.type_id = 3;
            e.is_monster = 1;
            e.display_name = "Spider";
            e.level = 2;
            e.hp = 40;
            e.max_hp = 100;
            e.position = {100.0f + 0.1f * static_cast<float>(i), 0.0f, 100.0f};
            world->entities.entities.push_back(e);
        }
        services.project = [this](const CameraState&, glm::vec3 p, glm::vec2) {
            const size_t i = static_cast<size_t>(std::lround((p.x - 100.0f) * 10.0f));
            return ScreenProjection{i < plate_points.size(), i < plate_points.size() ? plate_points[i] : glm::vec2{}};
        };
    }
    void TearDown() override {
        ui.panel_marks = nullptr;
        world->entities.entities.clear();
        ui.left_window = ui.right_window = WindowKind::Empty;
        ui.settings_open = ui.game_menu_open = ui.reliquary_open = false;
        ui.cursor_pos = {0.0f, 0.0f};
        RootTest::TearDown();
    }
    // Two frames, so that what the last one drew over the HUD is known to the next.
    void frames(glm::vec2 size) {
        for (int i = 0; i < 2; ++i) {
            marks.clear();
            trace.clear();
            quads.clear();
            draw_ui_frame(ui, quads, size.x, size.y, *world);
        }
    }
    size_t mark_index(std::string_view name) const {
        for (size_t i = 0; i < marks.size(); ++i)
            if (marks[i].name == name) return i;
        return marks.size();
    }
    // The HUD's quads, and what it added to the top layer: from the top-left hub to the bar's end.
    // From the centre notice (drawn before the HUD) to the bar's end.
    std::pair<size_t, size_t> hud_range() const {
        const size_t bar = mark_index("hud_action_bar");
        return {marks[mark_index("ui_auth_fade")].quads, bar + 1 < marks.size() ? marks[bar + 1].quads : quads.size()};
    }
    size_t hud_top_layer() const {
        const size_t bar = mark_index("hud_action_bar");
        return marks[bar + 1].top_layer - marks[mark_index("hud_game_panel")].top_layer;
    }
    // The window bodies a panel drew this frame.
    std::vector<UiRect> bodies(std::string_view panel) const {
        std::vector<UiRect> out;
        const size_t at = mark_index(panel);
        if (at == marks.size()) return out;
        const size_t end = at + 1 < marks.size() ? marks[at + 1].quads : quads.size();
        for (size_t i = marks[at].quads; i < end; ++i) {
            const UiQuad& q = quads[i];
            if (q.geom_params.w == 18.0f && q.shader_params.y == 16.0f) out.push_back({q.rect.x, q.rect.y, q.rect.z, q.rect.w});
        }
        return out;
    }
    // A quad as it is drawn: its rectangle within every clip that holds it.
    UiRect drawn(size_t i) const {
        const glm::vec4 r = quads[i].rect;
        float x0 = r.x, y0 = r.y, x1 = r.x + r.z, y1 = r.y + r.w;
        for (const UiClipEntry& c : ui.clip_entries) {
            if (c.start > i || i >= c.end) continue;
            x0 = std::max(x0, c.x), y0 = std::max(y0, c.y);
            x1 = std::min(x1, c.x + c.w), y1 = std::min(y1, c.y + c.h);
        }
        return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
    }
    static bool overlap(const UiRect& a, const UiRect& b) {
        return a.w > 0.0f && a.h > 0.0f && b.w > 0.0f && b.h > 0.0f && a.x < b.x + b.w && b.x < a.x + a.w &&
               a.y < b.y + b.h && b.y < a.y + a.h;
    }
    std::vector<UiQuad> plates(glm::vec2 size) {
        std::vector<UiQuad> out;
        ui_draw_world_nameplates(ui, out, *world, size.x, size.y, services);
        ui_hide_world_ui_under_interface(ui, out, 0, out.size());
        return out;
    }
    static size_t shown(const std::vector<UiQuad>& list) {
        return static_cast<size_t>(
            std::count_if(list.begin(), list.end(), [](const UiQuad& q) { return q.rect.z > 0.0f && q.rect.w > 0.0f; }));
    }
};

TEST_F(RootCoverTest, NothingOfTheHudOrTheWorldShowsThroughAWindowOrAnswersUnderIt) {
    struct Config {
        const char* name;
        WindowKind right, left;
        bool settings, menu, reliquary;
        std::vector<std::string_view> panels;
    };
    const Config configs[] = {
        {"inventory", WindowKind::Inventory, WindowKind::Empty, false, false, false, {"ui_panel_inventory"}},
        {"character", WindowKind::Inventory, WindowKind::Character, false, false, false,
         {"ui_panel_inventory", "ui_panel_character"}},
        {"quests", WindowKind::Quests, WindowKind::Empty, false, false, false, {"ui_panel_quests"}},
        {"guild", WindowKind::Guild, WindowKind::Empty, false, false, false, {"ui_panel_guild"}},
        {"jewel bank", WindowKind::JewelBank, WindowKind::Empty, false, false, false, {"ui_panel_jewel_bank"}},
        {"helper", WindowKind::Helper, WindowKind::Empty, false, false, false, {"ui_panel_helper"}},
        {"shop", WindowKind::Inventory, WindowKind::NpcShop, false, false, false,
         {"ui_panel_inventory", "ui_panel_npc_shop"}},
        {"vault", WindowKind::Inventory, WindowKind::AccountVault, false, false, false,
         {"ui_panel_inventory", "ui_panel_account_vault"}},
        {"chaos machine", WindowKind::Inventory, WindowKind::ChaosMachine, false, false, false,
         {"ui_panel_inventory", "ui_panel_chaos_machine"}},
        {"game menu", WindowKind::Empty, WindowKind::Empty, false, true, false, {"ui_main_menu_bar"}},
        {"settings", WindowKind::Empty, WindowKind::Empty, true, false, false, {"ui_panel_settings"}},
        {"reliquary", WindowKind::Empty, WindowKind::Empty, false, false, true, {"ui_panel_reliquary"}},
    };
    const glm::vec2 sizes[] = {{1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}};
    const auto open = [&](const Config* c) {
        ui.right_window = c ? c->right : WindowKind::Empty;
        ui.left_window = c ? c->left : WindowKind::Empty;
        ui.settings_open = c && c->settings;
        ui.game_menu_open = c && c->menu;
        ui.reliquary_open = c && c->reliquary;
    };
    size_t hud_points = 0, hud_cards_without_window = 0;
    for (const Config& c : configs) {
        for (const glm::vec2 size : sizes) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << size.x << " x " << size.y);
            // What the HUD offers the pointer with nothing open; the zone's name in the centre.
            ui_show_notice(ui, "VARNETH", "Continent of ZO");
            open(nullptr);
            ui.cursor_pos = {-5000.0f, -5000.0f};
            frames(size);
            const std::vector<ClickRegion> hud_regions = ui.click_regions;
            const UiRect console = ui.hud_console_rect;
            ASSERT_GT(console.w, 0.0f);

            open(&c);
            frames(size);
            std::vector<UiRect> windows;
            for (const std::string_view p : c.panels)
                for (const UiRect& r : bodies(p)) windows.push_back(r);
            ASSERT_EQ(windows.size(), c.panels.size());

            // Drawn: no quad of the HUD where a window lies.
            const auto [first, end] = hud_range();
            ASSERT_LT(first, end);
            for (size_t i = first; i < end; ++i) {
                const UiRect d = drawn(i);
                for (const UiRect& win : windows) {
                    EXPECT_FALSE(overlap(d, win)) << "HUD quad " << i - first << " at (" << d.x << ", " << d.y
                                                  << ") " << d.w << " x " << d.h << " under the window at ("
                                                  << win.x << ", " << win.y << ") " << win.w << " x " << win.h;
                }
            }

            // Name plates under the window's middle and across its left edge, and one under the
            // console's top edge: none shows there.
            const UiRect& win = windows.back();
            plate_points = {{win.x + win.w * 0.5f, win.y + win.h * 0.5f},
                            {win.x, win.y + win.h * 0.4f},
                            {win.x + win.w * 0.5f, win.y + win.h * 0.6f},
                            {console.x + 230.0f, console.y + 14.0f}};
            const std::vector<UiQuad> world_ui = plates(size);
            {
                // With the window closed, the plate at its middle (open ground then) shows whole.
                open(nullptr);
                frames(size);
                const std::vector<glm::vec2> under_window = plate_points;
                plate_points = {under_window[0]};
                const std::vector<UiQuad> open_ground = plates(size);
                EXPECT_GT(shown(open_ground), 0u);
                EXPECT_EQ(shown(open_ground), open_ground.size()) << "a plate in the open lost a piece";
                plate_points = under_window;
                open(&c);
                frames(size);
            }
            for (const UiQuad& q : world_ui) {
                const UiRect r{q.rect.x, q.rect.y, q.rect.z, q.rect.w};
                for (const UiRect& cover : windows) EXPECT_FALSE(overlap(r, cover)) << "a plate quad under a window";
                EXPECT_FALSE(overlap(r, console)) << "a plate quad under the console";
            }

            // A pointer over the window where the HUD has something to hover answers nothing of it.
            std::vector<glm::vec2> points;
            for (const ClickRegion& r : hud_regions) {
                const glm::vec2 p{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
                if (std::any_of(windows.begin(), windows.end(), [&](const UiRect& w) {
                        return p.x > w.x && p.x < w.x + w.w && p.y > w.y && p.y < w.y + w.h;
                    }))
                    points.push_back(p);
            }
            const HudBarGeometry g = hud_bar_geometry(size.x, size.y, 0);
            for (const float x : {g.hp_x, g.mp_x}) {
                const glm::vec2 p{x, g.vessel_y};
                if (std::any_of(windows.begin(), windows.end(),
                                [&](const UiRect& w) { return p.x > w.x && p.x < w.x + w.w && p.y > w.y && p.y < w.y + w.h; }))
                    points.push_back(p);
            }
            ui.cursor_pos = {-5000.0f, -5000.0f};
            frames(size);
            const auto [still_first, still_end] = hud_range();
            const std::vector<UiQuad> still(quads.begin() + static_cast<std::ptrdiff_t>(still_first),
                                            quads.begin() + static_cast<std::ptrdiff_t>(still_end));
            for (const glm::vec2 p : points) {
                ++hud_points;
                ui.cursor_pos = p;
                frames(size);
                const auto [f0, f1] = hud_range();
                const std::vector<UiQuad> hud(quads.begin() + static_cast<std::ptrdiff_t>(f0),
                                              quads.begin() + static_cast<std::ptrdiff_t>(f1));
                EXPECT_EQ(hud_top_layer(), 0u) << "a HUD card for the pointer at (" << p.x << ", " << p.y << ")";
                EXPECT_TRUE(test::same_quads(hud, still)) << "the HUD hovered at (" << p.x << ", " << p.y << ")";
                // Without the window the same point does raise something of the HUD (the case is real).
                open(nullptr);
                frames(size);
                if (hud_top_layer() > 0) ++hud_cards_without_window;
                open(&c);
            }
        }
    }
    EXPECT_GT(hud_points, 0u);
    EXPECT_GT(hud_cards_without_window, 0u);
}

// The hover cards of the HUD elements a window leaves uncovered (the AG gauge, the potion slots,
// every control of the bar) show no pixel over a docked window, as the windows' own tooltips do not.
TEST_F(RootCoverTest, HudCardsStayOutsideTheDockedWindows) {
    struct Config {
        const char* name;
        WindowKind right, left;
        std::vector<std::string_view> panels;
    };
    const Config configs[] = {
        {"inventory", WindowKind::Inventory, WindowKind::Empty, {"ui_panel_inventory"}},
        {"character", WindowKind::Inventory, WindowKind::Character, {"ui_panel_inventory", "ui_panel_character"}},
        {"quests", WindowKind::Quests, WindowKind::Empty, {"ui_panel_quests"}},
        {"guild", WindowKind::Guild, WindowKind::Empty, {"ui_panel_guild"}},
        {"jewel bank", WindowKind::JewelBank, WindowKind::Empty, {"ui_panel_jewel_bank"}},
        {"helper", WindowKind::Helper, WindowKind::Empty, {"ui_panel_helper"}},
        {"shop", WindowKind::Inventory, WindowKind::NpcShop, {"ui_panel_inventory", "ui_panel_npc_shop"}},
        {"vault", WindowKind::Inventory, WindowKind::AccountVault, {"ui_panel_inventory", "ui_panel_account_vault"}},
        {"chaos machine", WindowKind::Inventory, WindowKind::ChaosMachine,
         {"ui_panel_inventory", "ui_panel_chaos_machine"}},
    };
    const glm::vec2 sizes[] = {{1280, 720}, {1920, 1080}};
    size_t cards = 0, cards_beside_a_window = 0;
    for (const glm::vec2 size : sizes) {
        // What the HUD offers the pointer with nothing open.
        ui.right_window = ui.left_window = WindowKind::Empty;
        ui.cursor_pos = {-5000.0f, -5000.0f};
        frames(size);
        std::vector<glm::vec2> points;
        for (const ClickRegion& r : ui.click_regions) points.push_back({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
        const HudBarGeometry g = hud_bar_geometry(size.x, size.y, 0);
        points.push_back({g.ag_x + 120.0f, g.gauge_y + 8.0f});
        for (const Config& c : configs) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << size.x << " x " << size.y);
            ui.right_window = c.right;
            ui.left_window = c.left;
            frames(size);
            std::vector<UiRect> windows;
            for (const std::string_view p : c.panels)
                for (const UiRect& r : bodies(p)) windows.push_back(r);
            ASSERT_EQ(windows.size(), c.panels.size());
            for (const glm::vec2 p : points) {
                if (std::any_of(windows.begin(), windows.end(), [&](const UiRect& w) {
                        return p.x >= w.x && p.x <= w.x + w.w && p.y >= w.y && p.y <= w.y + w.h;
                    }))
                    continue;
                ui.cursor_pos = p;
                frames(size);
                const size_t bar = mark_index("hud_action_bar");
                const size_t first = ui.tooltip_start + marks[mark_index("ui_auth_fade")].top_layer;
                const size_t end = ui.tooltip_start + marks[bar + 1].top_layer;
                if (first == end) continue;
                ++cards;
                bool beside = false;
                for (size_t i = first; i < end; ++i) {
                    const UiRect q{quads[i].rect.x, quads[i].rect.y, quads[i].rect.z, quads[i].rect.w};
                    const UiRect d = drawn(i);
                    for (const UiRect& win : windows) {
                        beside = beside || overlap(q, win);
                        EXPECT_FALSE(overlap(d, win)) << "a card quad at (" << d.x << ", " << d.y << ") " << d.w << " x "
                                                      << d.h << " for the pointer at (" << p.x << ", " << p.y << ")";
                    }
                }
                if (beside) ++cards_beside_a_window;
            }
        }
    }
    // The case is real: cards were raised, and some would reach into a window.
    EXPECT_GT(cards, 0u);
    EXPECT_GT(cards_beside_a_window, 0u);
}

// The HUD's panels lie over the world's plates as the windows do: a plate across a top-left card's
// edge or the corner panel's keeps, as drawn through its clips, only what lies outside them; a
// plate in the open keeps all of itself.
TEST_F(RootCoverTest, WorldPlatesPassUnderTheHudPanels) {
    const glm::vec2 sizes[] = {{1280, 720}, {1600, 900}, {1920, 1080}};
    for (const glm::vec2 size : sizes) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        ui.cursor_pos = {-5000.0f, -5000.0f};
        frames(size);
        const std::vector<UiRect> panels = ui.hud_panel_rects;
        const auto card = std::find_if(panels.begin(), panels.end(),
                                       [&](const UiRect& r) { return r.x == 16.0f && r.y < size.y * 0.5f; });
        ASSERT_NE(card, panels.end()) << "no top-left card";
        const UiRect corner{size.x - 336.0f, 16.0f, 320.0f, 218.0f};
        // The hero in the open, a spider across the card's right edge, one across the corner
        // panel's left edge, one in the open.
        plate_points = {{size.x * 0.5f, size.y * 0.45f},
                        {card->x + card->w, card->y + card->h * 0.5f},
                        {corner.x, corner.y + corner.h * 0.6f},
                        {size.x * 0.5f, size.y * 0.3f}};
        quads.clear();
        ui_draw_world_nameplates(ui, quads, *world, size.x, size.y, services);
        const size_t a = quads.size();
        ASSERT_GT(a, 0u);
        draw_ui_frame(ui, quads, size.x, size.y, *world);
        ui_hide_world_ui_under_interface(ui, quads, 0, a, corner);

        std::array<size_t, 4> drawn_quads{}, whole_quads{}, all_quads{};
        for (size_t i = 0; i < a; ++i) {
            const glm::vec4 q = quads[i].rect;
            const UiRect r = drawn(i);
            const glm::vec2 centre{q.x + q.z * 0.5f, q.y + q.w * 0.5f};
            size_t plate = 0;
            for (size_t k = 1; k < plate_points.size(); ++k)
                if (glm::length(centre - plate_points[k]) < glm::length(centre - plate_points[plate])) plate = k;
            ++all_quads[plate];
            if (r.w > 0.0f && r.h > 0.0f) ++drawn_quads[plate];
            if (r.w == q.z && r.h == q.w) ++whole_quads[plate];
            EXPECT_FALSE(overlap(r, corner)) << "a plate quad over the corner panel at (" << r.x << ", " << r.y << ")";
            for (const UiRect& p : panels)
                EXPECT_FALSE(overlap(r, p)) << "a plate quad over the HUD panel at (" << p.x << ", " << p.y << ") "
                                            << p.w << " x " << p.h;
        }
        for (const size_t open : {size_t{0}, size_t{3}}) {
            EXPECT_GT(all_quads[open], 0u);
            EXPECT_EQ(whole_quads[open], all_quads[open]) << "a plate in the open lost a piece";
        }
        for (const size_t edge : {size_t{1}, size_t{2}}) {
            EXPECT_GT(drawn_quads[edge], 0u) << "the plate at a panel's edge is gone whole";
            EXPECT_LT(whole_quads[edge], all_quads[edge]) << "nothing of the plate at a panel's edge was cut";
        }
    }
}

// The settings window is drawn after the chat, over it: nothing of the chat, closed or open, shows
// through its frosted body, at the sizes the settings offer.
TEST_F(RootCoverTest, NothingOfTheChatShowsThroughTheSettingsWindow) {
    const auto lines_before = ui.chat_view.lines;
    std::string text;
    for (int i = 0; i < 14; ++i) text += "Invasion & HUD Alerts ";
    for (uint64_t i = 0; i < 20; ++i) {
        ChatLine line;
        line.text = text;
        line.seq = 100 + i;
        ui.chat_view.lines.push_back(line);
    }
    ui.settings_open = true;
    size_t chat_under_window = 0;
    for (const bool input_open : {false, true}) {
        ui.chat_view.input_open = input_open;
        for (const glm::vec2 size : {glm::vec2(1280, 720), glm::vec2(1366, 768), glm::vec2(1600, 900), glm::vec2(1920, 1080)}) {
            SCOPED_TRACE(testing::Message() << size.x << " x " << size.y << (input_open ? ", chat open" : ", chat closed"));
            frames(size);
            const std::vector<UiRect> windows = bodies("ui_panel_settings");
            ASSERT_EQ(windows.size(), 1u);
            const UiRect& win = windows[0];
            const auto [lx, ly, lw, lh] = ui.chat_view.log_rect;
            chat_under_window += overlap({lx, ly, lw, lh}, win) ? 1 : 0;
            const size_t first = marks[mark_index("ui_panel_chat")].quads;
            const size_t end = marks[mark_index("ui_panel_social")].quads;
            ASSERT_LT(first, end);
            for (size_t i = first; i < end; ++i) {
                const UiRect d = drawn(i);
                EXPECT_FALSE(overlap(d, win)) << "chat quad " << i - first << " at (" << d.x << ", " << d.y << ") "
                                              << d.w << " x " << d.h << " under the window at (" << win.x << ", "
                                              << win.y << ") " << win.w << " x " << win.h;
            }
        }
    }
    EXPECT_GT(chat_under_window, 0u) << "the chat lies where the window is drawn after it";
    ui.chat_view.input_open = false;
    ui.chat_view.lines = lines_before;
}

// The cuts of the HUD under two docked windows at 1280 x 720 reuse the last frame's storage.
TEST_F(RootCoverTest, SteadyFramesWithTheHudCutUnderWindowsAllocateNothing) {
    ui.panel_marks = nullptr;
    ui.panel_trace = nullptr;
    world->local_player.map_id = 0;
    world->local_player.class_name = "DarkKnight";
    world->bag_pages_unlocked = 1;
    world->world_clock = 1.0f;
    ui.shop_npc_key = "Bettra";
    ui.right_window = WindowKind::Inventory;
    ui.left_window = WindowKind::NpcShop;
    ui.cursor_pos = {-5000.0f, -5000.0f};
    for (int i = 0; i < 3; ++i) {
        quads.clear();
        draw_ui_frame(ui, quads, 1280.0f, 720.0f, *world);
    }
    ASSERT_FALSE(ui.hud_clip_scratch.empty()) << "nothing of the HUD was cut";
    quads.clear();
    test::g_allocations = 0;
    test::g_count_allocations = true;
    draw_ui_frame(ui, quads, 1280.0f, 720.0f, *world);
    test::g_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 0u);
    ui.panel_trace = &trace;
}

}  // namespace
}  // namespace zo
