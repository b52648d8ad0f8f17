#include "shader_ui/panels/zo_helper/helper_hud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "net_protocol/request_builders_support.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/support/ui_fixture.h"
#include "tests/shader_ui/panels/emotes_ui/emote_test_support.h"
#include "world_sim/helper_meter.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using test::UiFixture;

struct HelperHudTest : UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock time{10'000'000'000, 1'700'000'000'000, {}};
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        world->clock = manual_clock(time);
        world->net = test::make_offline_client();
    }
    void overlay(float w, float h) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_offline_helper_overlay(ui, quads, regions, blockers, w, h, *world, {-5, -5});
    }
    void card(float w, float h) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_helper_telemetry_card(ui, quads, regions, blockers, w, h, *world, {-5, -5});
    }
    const ClickRegion* first(UiActionKind kind) const {
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) return &r;
        return nullptr;
    }
};

TEST(HelperHudPlacement, OverlayAndCardCorners) {
    struct Case { float w, h; glm::vec2 overlay, card; };
    const Case cases[] = {
        {800, 400, {182, 82}, {464, 260}},
        {400, 200, {12, 12}, {64, 260}},
        {1920, 1080, {742, 422}, {1584, 848}},
        {1280, 720, {422, 242}, {944, 300}},  // the card moves up beside the HUD's centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        EXPECT_EQ(helper_overlay_origin(c.w, c.h), c.overlay);
        EXPECT_EQ(helper_telemetry_origin(c.w, c.h), c.card);
    }
}

TEST(HelperHudText, AnchorTilesAndMapName) {
    struct Case { int32_t anchor; float hero; int32_t tile; };
    const Case tiles[] = {
        {0, 130.9f, 130}, {-1, 77.2f, 77}, {42, 130.9f, 42}, {0, -3.0f, 0}, {0, 300.7f, 255},
        {0, std::numeric_limits<float>::quiet_NaN(), 0}, {0, std::numeric_limits<float>::infinity(), 255},
    };
    for (const Case& c : tiles) EXPECT_EQ(helper_overlay_tile(c.anchor, c.hero), c.tile) << c.hero;
    std::array<char, 160> buf{};
    EXPECT_EQ(helper_overlay_anchor_text(buf, "  \t ", 130, 77), "OPEN WORLD  \u2022  ANCHOR (130, 77)");
    EXPECT_EQ(helper_overlay_anchor_text(buf, " Lorencia Fields ", 1, 2), "LORENCIA FIELDS  \u2022  ANCHOR (1, 2)");
}

TEST(HelperHudText, KillsRateAndExperienceToGo) {
    std::array<char, 64> buf{};
    EXPECT_EQ(helper_kills_text(buf, 7512, 3600.0), "7,512  \u00b7  125.2/m");
    EXPECT_EQ(helper_kills_text(buf, 9, 0.5), "9  \u00b7  0.0/m") << "no rate under a second";
    // e(400) = 10·400²·409 + 145²·154000 = 3,892,250,000 (worked by hand).
    const HelperExpToGo mid = helper_exp_to_go(100, 1'000, 5'000);
    EXPECT_EQ(mid.next, 4'000);
    EXPECT_EQ(mid.to_400, 3'892'250'000 - 10 * 100 * 100 * 109);
    const HelperExpToGo capped = helper_exp_to_go(400, 5, 10);
    EXPECT_EQ(capped.next, 0);
    EXPECT_EQ(capped.to_400, 0);
}

TEST(HelperHudMeter, LiveDpsOverTheLastEightSeconds) {
    HelperSessionStats s;
    ws_helper_stats_tick(s, 0.0f, 0.0, true);
    s.damage_samples.push_back({3.0, 400});
    ws_helper_stats_tick(s, 4.0f, 4.0, true);
    EXPECT_EQ(s.dps, 100u);
    HelperSessionStats late;
    ws_helper_stats_tick(late, 0.0f, 0.0, true);
    late.damage_samples.push_back({18.0, 400});
    ws_helper_stats_tick(late, 20.0f, 20.0, true);
    EXPECT_EQ(late.dps, 50u);
}

TEST_F(HelperHudTest, OverlayDrawsOnlyWhileOpenAndItsButtonsAct) {
    overlay(800, 400);
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
    ui.offline_helper_prompt_open = true;
    overlay(800, 400);
    ASSERT_FALSE(blockers.empty());
    EXPECT_EQ(blockers[0].w, 800.0f) << "the whole screen is blocked";
    ASSERT_GE(regions.size(), 2u);
    EXPECT_EQ(regions[0].action.kind, UiActionKind::NoAction);
    EXPECT_EQ(regions[1].x, 182.0f);
    const ClickRegion* exit = first(UiActionKind::OfflineHelperExitGame);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->x, 198.0f);
    EXPECT_EQ(exit->y, 266.0f);
    size_t cancels = 0;
    for (const ClickRegion& r : regions) cancels += r.action.kind == UiActionKind::OfflineHelperCancel ? 1 : 0;
    EXPECT_EQ(cancels, 2u) << "the close button and CANCEL [ESC]";

    const ClickRegion* cancel = first(UiActionKind::OfflineHelperCancel);
    world->offline_helper_active = 1;
    dispatch_ui_action(ui, cancel->action, cancel->x, cancel->y, *world);
    EXPECT_FALSE(ui.offline_helper_prompt_open);
    EXPECT_EQ(world->offline_helper_active, 0);
    overlay(800, 400);
    EXPECT_TRUE(regions.empty());
}

TEST_F(HelperHudTest, TelemetryCardWhileRunningAndItsReset) {
    card(1920, 1080);
    EXPECT_TRUE(regions.empty()) << "not while the helper is stopped";
    ui.helper_running = true;
    world->helper_stats.kills = 12;
    world->helper_stats.session_seconds = 30.0;
    card(1920, 1080);
    ASSERT_FALSE(blockers.empty());
    EXPECT_EQ(blockers[0].x, 1584.0f);
    EXPECT_EQ(blockers[0].y, 848.0f);
    const ClickRegion* reset = first(UiActionKind::HelperStatsReset);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->y, 853.0f);
    EXPECT_EQ(reset->x + reset->w, 1584.0f + 308.0f);
    dispatch_ui_action(ui, reset->action, reset->x, reset->y, *world);
    EXPECT_EQ(world->helper_stats.kills, 0u);
    ui.auth.on_account_screens = true;
    card(1920, 1080);
    EXPECT_TRUE(regions.empty());
}

// The ETA row: "DONE" for what is already reached (level 400 and above), "--" while under a second has run.
TEST_F(HelperHudTest, EtaRowReadsDoneAtTheCapAndDashesBeforeARate) {
    struct Case {
        const char* name;
        int32_t level;
        double elapsed;
        int64_t exp_gained;
        const char* shown;
    };
    const Case cases[] = {
        {"level 400", 400, 30.0, 5000, "DONE  \u00b7  DONE"},
        {"past the cap", 812, 0.5, 0, "DONE  \u00b7  DONE"},
        {"no rate yet", 120, 0.5, 0, "--  \u00b7  --"},
    };
    ui.helper_running = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->local_player.level = c.level;
        world->local_player.exp = 1000;
        world->local_player.exp_next_level = 9000;
        world->helper_stats.session_seconds = c.elapsed;
        world->helper_stats.exp_gained = c.exp_gained;
        card(1920, 1080);
        EXPECT_NE(test::find_text(ui, quads, c.shown, kTextStyleSemiBold, 11.0f), nullptr);
    }
}

// Escape while the overlay shows stops the helper before anything else Escape would close.
TEST_F(HelperHudTest, EscapeOnTheOverlayStopsTheHelperFirst) {
    world->local_player.helper_running = true;
    ui.helper_running = true;
    ui.offline_helper_prompt_open = true;
    ui.text_prompt = "pending";
    EXPECT_TRUE(ui_cancel_pending_interaction(ui, *world));
    EXPECT_FALSE(ui.offline_helper_prompt_open);
    EXPECT_FALSE(world->local_player.helper_running);
    EXPECT_TRUE(ui.helper_restart_guard);
    ASSERT_EQ(world->ui_events.size(), 1u);
    EXPECT_EQ(world->ui_events.back().kind, 0);
    EXPECT_TRUE(ui.text_prompt) << "that Escape went to the overlay";
    overlay(800, 400);
    EXPECT_TRUE(regions.empty());
}

}  // namespace
}  // namespace zo
