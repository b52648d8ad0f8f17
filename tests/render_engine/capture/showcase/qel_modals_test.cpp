// The account-screen series without a GPU: the suspension end, the state each shot stages (read back
// through the UI's own notice and standby rules), the pixel size checks and the image writer.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

#include "platform/file_io.h"
#include "render_engine/capture/showcase/qel_modals.h"
#include "render_engine/engine/engine_state.h"
#include "shader_ui/panels/auth_realm/auth_screens.h"
#include "shader_ui/panels/auth_realm/ban_modal.h"
#include "shader_ui/panels/battle_pass_ui/battle_pass_window.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "support/temp_dir.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint64_t kTop = std::numeric_limits<uint64_t>::max();

TEST(SuspensionExpiry, AddsTheSpanToWholeMillisecondsAndSaturates) {
    struct Case {
        std::optional<SinceEpoch> now;
        uint64_t expected;
    };
    const Case cases[] = {
        {SinceEpoch{1'700'000'000, 0}, 1'700'225'128'000},
        {SinceEpoch{1'700'000'000, 999'999}, 1'700'225'128'000},      // under a millisecond: dropped
        {SinceEpoch{1'700'000'000, 123'456'789}, 1'700'225'128'123},  // whole milliseconds only
        {std::nullopt, 225'128'000},                                   // before 1970
        {SinceEpoch{0, 0}, 225'128'000},
        {SinceEpoch{kTop / 1000, 999'999'999}, kTop},                  // the sum passes the top
        {SinceEpoch{kTop, 0}, kTop},                                   // the product passes the top
        {SinceEpoch{(kTop - 225'128'000) / 1000, 0}, (kTop - 225'128'000) / 1000 * 1000 + 225'128'000},
    };
    for (const Case& c : cases) EXPECT_EQ(suspension_expiry_ms(c.now), c.expected) << c.expected;
}

TEST(SuspensionExpiry, WallClockReadingsBeforeTheEpochCountAsNone) {
    EXPECT_FALSE(since_epoch_of_unix_ms(-1));
    EXPECT_EQ(suspension_expiry_ms(since_epoch_of_unix_ms(-1)), 225'128'000u);
    EXPECT_EQ(suspension_expiry_ms(since_epoch_of_unix_ms(std::numeric_limits<int64_t>::min())), 225'128'000u);
    EXPECT_EQ(suspension_expiry_ms(since_epoch_of_unix_ms(0)), 225'128'000u);
    EXPECT_EQ(suspension_expiry_ms(since_epoch_of_unix_ms(1'700'000'000'123)), 1'700'225'128'123u);
}

struct AccountStaging : ::testing::Test {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    EngineState& e = *engine;
};

TEST_F(AccountStaging, WorldIsNoonLockedWithTheHeroFramedAndThePointerInTheCorner) {
    e.world.day_phase = 3;
    e.world.day_phase_override = 255;
    e.ui.cursor_pos = {900.0f, 500.0f};
    stage_account_series_world(e);
    const HeroState& hero = e.world.hero;
    EXPECT_EQ(e.world.day_phase, 1);
    EXPECT_EQ(e.world.day_phase_override, 1);
    EXPECT_FLOAT_EQ(hero.position.x, 131.5f);
    EXPECT_FLOAT_EQ(hero.position.z, 126.5f);
    EXPECT_FLOAT_EQ(hero.yaw, 2.55f);
    EXPECT_EQ(hero.evolution_tier, 3);
    EXPECT_EQ(hero.level, 400);
    EXPECT_EQ(hero.gear_level, 15u);
    EXPECT_EQ(hero.gear_tier, 1);
    EXPECT_EQ(hero.has_wings, 1);
    EXPECT_FLOAT_EQ(e.world.world_clock, 14.2f);
    const CameraState& cam = e.world.camera;
    EXPECT_EQ(cam.target, cam.desired_target);
    EXPECT_FLOAT_EQ(cam.target.x, 129.7f);
    EXPECT_FLOAT_EQ(cam.target.y, hero.position.y + 1.35f);
    EXPECT_FLOAT_EQ(cam.target.z, 127.9f);
    EXPECT_FLOAT_EQ(cam.distance, 12.8f);
    EXPECT_FLOAT_EQ(cam.target_pitch, 34.0f);
    EXPECT_FLOAT_EQ(cam.target_yaw, -38.0f);
    EXPECT_EQ(e.ui.cursor_pos, glm::vec2(60.0f, 60.0f));
}

// Shots accumulate: each is staged on top of the one before, as the script runs them.
TEST_F(AccountStaging, BanShotsStageTheNoticesTheUiShowsAsMaintenanceSuspensionAndRemoval) {
    const uint64_t expiry = 1'700'225'128'000;
    AuthScreenState& auth = e.ui.auth;
    BanModalTexts texts;
    const int64_t now = 1'700'000'000'000;

    stage_ban_modal_shot(e, 1, expiry);
    ASSERT_TRUE(auth.enforcement);
    EXPECT_FALSE(auth.on_account_screens);
    EXPECT_EQ(ban_modal_kind(*auth.enforcement), BanModalKind::Maintenance);
    ban_modal_texts(*auth.enforcement, now, texts);
    EXPECT_EQ(auth.enforcement->title, "Server Maintenance");
    EXPECT_EQ(auth.enforcement->until_ms, 0);

    stage_ban_modal_shot(e, 2, expiry);
    EXPECT_EQ(ban_modal_kind(*auth.enforcement), BanModalKind::Suspension);
    EXPECT_EQ(auth.enforcement->title, "Account Suspended");
    EXPECT_EQ(auth.enforcement->body, "Exploit abuse / unauthorized third-party software");
    EXPECT_EQ(auth.enforcement->until_ms, 1'700'225'128'000);

    stage_ban_modal_shot(e, 3, expiry);
    EXPECT_EQ(ban_modal_kind(*auth.enforcement), BanModalKind::Termination);
    EXPECT_EQ(auth.enforcement->title, "Account Removed");
    EXPECT_EQ(auth.enforcement->until_ms, 0);

    stage_ban_modal_shot(e, 4, expiry);
    EXPECT_FALSE(auth.enforcement);
    EXPECT_TRUE(auth.on_account_screens);
    EXPECT_FALSE(auth.logged_in);
    EXPECT_FALSE(auth.register_mode);
    EXPECT_FALSE(auth.realm_standby);
    EXPECT_EQ(auth.login, "PlayerOne");
    EXPECT_EQ(auth.password.size(), 14u);
    ASSERT_TRUE(auth.login_ban);
    EXPECT_EQ(auth.login_ban->text, "Exploit abuse / unauthorized third-party software");
    EXPECT_EQ(auth.login_ban->until_ms, 1'700'225'128'000);
    EXPECT_EQ(e.ui.focused_field, -1);

    // The standby screen over the form, the form still holding what shot 4 typed.
    e.ui.focused_field = 7;
    stage_ban_modal_shot(e, 5, expiry);
    EXPECT_FALSE(auth.login_ban);
    EXPECT_TRUE(auth.realm_standby);
    EXPECT_EQ(standby_dot_count(auth.clock), 3u);
    EXPECT_EQ(auth.login, "PlayerOne");
    EXPECT_EQ(auth.password.size(), 14u);
    EXPECT_EQ(e.ui.focused_field, -1);

    auth.delete_account_text = "DEL";
    stage_ban_modal_shot(e, 6, expiry);
    EXPECT_FALSE(auth.enforcement);
    EXPECT_TRUE(auth.on_account_screens);
    EXPECT_TRUE(auth.logged_in);
    EXPECT_FALSE(auth.realm_standby);
    EXPECT_TRUE(auth.delete_account_open);
    EXPECT_TRUE(auth.delete_account_text.empty());
}

TEST_F(AccountStaging, AnEndPastTheSignedRangeIsKeptAsTheLatestTheNoticeHolds) {
    stage_ban_modal_shot(e, 2, kTop);
    EXPECT_EQ(e.ui.auth.enforcement->until_ms, std::numeric_limits<int64_t>::max());
    stage_ban_modal_shot(e, 4, kTop);
    EXPECT_EQ(e.ui.auth.login_ban->until_ms, std::numeric_limits<int64_t>::max());
}

TEST_F(AccountStaging, WindowShotsOpenOnlyTheirOwnWindow) {
    stage_battle_pass_progress(e.world);
    const BattlePassFigures figures = battle_pass_figures(e.world);
    EXPECT_EQ(figures.shown_tier, 4);
    EXPECT_EQ(figures.xp_need, 700u);
    EXPECT_FLOAT_EQ(figures.progress, 560.0f / 700.0f);
    EXPECT_EQ(figures.max_tier, 30);
    EXPECT_EQ(e.world.battle_pass.quests_completed, 5u);
    EXPECT_EQ(e.world.battle_pass.days_left, 30);

    // Whatever was open before the series.
    UiState& ui = e.ui;
    ui.right_window = WindowKind{3};
    ui.left_window = WindowKind{4};
    ui.game_panel_open = ui.market_open = ui.estate_open = true;
    ui.auth.on_account_screens = true;
    ui.focused_field = 26;
    ui.settings_block.selected_section = 5;
    ui.settings_block.scroll_position = 480.0f;
    ui.scroll.offset[static_cast<size_t>(ScrollRegion::SettingsBody)] = 480;

    struct Expect {
        bool pass, settings, menu;
    };
    const Expect open[] = {{true, false, false}, {false, true, false}, {false, false, true}};
    for (uint32_t shot = 1; shot <= 3; ++shot) {
        stage_qel_modal_shot(e, shot);
        SCOPED_TRACE(shot);
        EXPECT_EQ(ui.battle_pass_open, open[shot - 1].pass);
        EXPECT_EQ(ui.settings_open, open[shot - 1].settings);
        EXPECT_EQ(ui.game_menu_open, open[shot - 1].menu);
        EXPECT_EQ(ui.right_window, WindowKind::Empty);
        EXPECT_EQ(ui.left_window, WindowKind::Empty);
        EXPECT_FALSE(ui.game_panel_open || ui.market_open || ui.estate_open || ui.auth.on_account_screens);
        EXPECT_EQ(ui.focused_field, -1);
        if (shot == 1) {
            EXPECT_EQ(ui.scroll.offset[static_cast<size_t>(ScrollRegion::BattlePass)], 2u);
        }
        if (shot == 2) {
            EXPECT_EQ(ui.settings_block.selected_section, 0u);
            EXPECT_EQ(ui.settings_block.scroll_position, 0.0f);
            EXPECT_EQ(ui.scroll.offset[static_cast<size_t>(ScrollRegion::SettingsBody)], 0u);
            EXPECT_FLOAT_EQ(ui.settings_block.frame_rate_display, 240.0f);
        }
    }

    stage_qel_modal_shot(e, 4);
    EXPECT_FALSE(ui.battle_pass_open || ui.settings_open || ui.game_menu_open);
    EXPECT_TRUE(ui.auth.on_account_screens);
    EXPECT_FALSE(ui.auth.logged_in);
    EXPECT_FALSE(ui.auth.register_mode);
    EXPECT_EQ(ui.auth.login, "Quennel");
    EXPECT_EQ(ui.auth.password.size(), 14u);
    EXPECT_EQ(ui.focused_field, 18);
}

TEST(ModalPixels, AShortOrOverflowingBufferIsTheCallersMessage) {
    struct Case {
        size_t gathered;
        uint32_t w, h;
        bool ok;
    };
    const Case cases[] = {
        {1920u * 1080 * 4, 1920, 1080, true},
        {1920u * 1080 * 4 + 1, 1920, 1080, true},
        {1920u * 1080 * 4 - 1, 1920, 1080, false},
        {0, 1920, 1080, false},
        {std::numeric_limits<size_t>::max(), 0xFFFFFFFFu, 0xFFFFFFFFu, false},  // needs more than any buffer
    };
    for (const Case& c : cases) {
        const Status s = check_modal_pixels(c.gathered, c.w, c.h, kInvalidLoginModalPixels);
        EXPECT_EQ(s.has_value(), c.ok) << c.gathered;
        if (!s) {
            EXPECT_EQ(error_text(s.error()), kInvalidLoginModalPixels);
        }
    }
}

TEST(ModalImageWriter, PngByExtensionInAnyCaseAndNothingWrittenForAnother) {
    test::TempDir dir;
    const std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 128};
    for (const char* name : {"a.png", "b.PNG", "c.Png"}) {
        const auto path = dir / name;
        ASSERT_TRUE(write_image_by_extension(path, px, 2, 1)) << name;
        auto bytes = read_file_bytes(path);
        ASSERT_TRUE(bytes);
        ASSERT_GE(bytes->size(), 24u);
        EXPECT_EQ(std::memcmp(bytes->data(), "\x89PNG\r\n\x1a\n", 8), 0);
        EXPECT_EQ((*bytes)[19], 2);  // IHDR width 2
        EXPECT_EQ((*bytes)[23], 1);  // height 1
    }
    for (const char* name : {"d.bmp", "e", "f.png.tmp", "g.jpg"}) {
        const Status s = write_image_by_extension(dir / name, px, 2, 1);
        ASSERT_FALSE(s) << name;
        EXPECT_NE(error_text(s.error()).find((dir / name).string()), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(dir / name));
    }
}

}  // namespace
}  // namespace zo
