#include "shader_ui/panels/action_dispatcher/auth_actions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include "net_protocol/request_actions.h"
#include "net_protocol/request_builders_support.h"
#include "platform/clock.h"
#include "render_engine/app/settings/settings_sanitize.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/panels/settings_rows.h"
#include "shader_ui/panels/auth_realm/session_events.h"
#include "shader_ui/ui_state.h"
#include "support/temp_dir.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct Fixture {
    std::unique_ptr<UiState> ui = std::make_unique<UiState>(ui_state_new());
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock time{10'000'000'000, 1'700'000'000'000, {}};
    Receiver<ClientPacket> sent;
    explicit Fixture(bool online = false) {
        world->clock = manual_clock(time);
        if (online) {
            auto c = test::make_online_client();
            world->net = std::move(c.net);
            world->net.cached_online = 1;
            sent = std::move(c.sent);
        } else {
            world->net = test::make_offline_client();
        }
    }
    void act(UiActionKind kind, UiActionArgs args = {}, float cx = 0.0f) {
        dispatch_ui_action(*ui, make_ui_action(kind, std::move(args)), cx, 0.0f, *world);
    }
    PlayerRecord character(uint8_t slot) {
        PlayerRecord c;
        c.slot = slot;
        c.name = "Hero" + std::to_string(slot);
        return c;
    }
};

TEST(AuthActions, ValidationTextsKeepTheInputsAndSendNothing) {
    struct Case {
        const char* name;
        void (*fill)(AuthScreenState&);
        UiActionKind action;
        std::string_view status;
    };
    const Case cases[] = {
        {"short login", [](AuthScreenState& a) { a.login = "ab"; a.password = "secret"; }, UiActionKind::AuthSignIn,
         "Login requires at least 3 characters."},
        {"short password", [](AuthScreenState& a) { a.login = "abc"; a.password = "abc"; }, UiActionKind::AuthSignIn,
         "Password requires at least 4 characters."},
        {"register login", [](AuthScreenState& a) { a.register_login = "ab"; }, UiActionKind::AuthCreateAccount,
         "Login requires 3-16 characters."},
        {"email", [](AuthScreenState& a) { a.register_login = "abc"; a.register_email = "a@b"; },
         UiActionKind::AuthCreateAccount, "Enter a valid email address."},
        {"mismatch",
         [](AuthScreenState& a) {
             a.register_login = "abc";
             a.register_email = "a@b.c";
             a.register_password = "secret";
             a.register_confirm = "Secret";
         },
         UiActionKind::AuthCreateAccount, "Passwords do not match."},
        {"character name", [](AuthScreenState& a) { a.create_name = "Ab"; }, UiActionKind::CharConfirmCreate,
         "Character name must be 3-12 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(true);
        c.fill(f.ui->auth);
        const AuthScreenState before = f.ui->auth;
        f.act(c.action);
        EXPECT_EQ(f.ui->auth.status, c.status);
        EXPECT_TRUE(f.ui->auth.status_is_error);
        EXPECT_FALSE(f.ui->auth.busy);
        EXPECT_EQ(f.ui->auth.login, before.login);
        EXPECT_TRUE(test::drain(f.sent).empty());
    }
}

TEST(AuthActions, CreateInAFullRosterSaysSo) {
    Fixture f;
    for (uint8_t s = 0; s < 5; ++s) f.ui->auth.characters.push_back(f.character(s));
    f.act(UiActionKind::CharOpenCreate, UiArgU32{2});
    EXPECT_EQ(f.ui->auth.status, "All 5 character slots are full.");
    EXPECT_TRUE(f.ui->auth.status_is_error);
    EXPECT_FALSE(f.ui->auth.create_form_open);
    // With a free slot the create panel moves to it.
    f.ui->auth.characters.erase(f.ui->auth.characters.begin() + 3);
    f.act(UiActionKind::CharOpenCreate, UiArgU32{9});
    EXPECT_TRUE(f.ui->auth.create_form_open);
    EXPECT_EQ(f.ui->auth.create_slot, 3);
    EXPECT_TRUE(f.ui->auth.status.empty());
    EXPECT_EQ(f.ui->focused_field, 24);
    // A free slot above 4 is read as slot 4.
    Fixture g;
    for (uint8_t s = 0; s < 4; ++s) g.ui->auth.characters.push_back(g.character(s));
    g.act(UiActionKind::CharOpenCreate, UiArgU32{7});
    EXPECT_TRUE(g.ui->auth.create_form_open);
    EXPECT_EQ(g.ui->auth.create_slot, 4);
}

TEST(AuthActions, DoubleClickOnACharacterEntersTheWorld) {
    Fixture f(true);
    f.ui->auth.characters = {f.character(1)};
    f.act(UiActionKind::CharSelectSlot, UiArgU32{1});
    f.time.now_ns += 470'000'000;
    f.act(UiActionKind::CharSelectSlot, UiArgU32{1});
    auto sent = test::drain(f.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "CHAR_ENTER_GAME");
    EXPECT_EQ(f.ui->auth.status, "Entering Varneth...");

    // Too slow: two single clicks.
    Fixture g(true);
    g.ui->auth.characters = {g.character(1)};
    g.act(UiActionKind::CharSelectSlot, UiArgU32{1});
    g.time.now_ns += 490'000'000;
    g.act(UiActionKind::CharSelectSlot, UiArgU32{1});
    EXPECT_TRUE(test::drain(g.sent).empty());
    // An empty slot opens the create panel instead.
    g.act(UiActionKind::CharSelectSlot, UiArgU32{4});
    EXPECT_TRUE(g.ui->auth.create_form_open);
    EXPECT_EQ(g.ui->focused_field, 24);
}

TEST(AuthActions, AccountDeletionNeedsTheWordDelete) {
    struct Case { std::string_view text; bool accepted; };
    // The typed word is trimmed before the check.
    const Case cases[] = {{"DELETE", true}, {"delete", true}, {"Delete", true}, {" delete", true},
                          {"delete ", true}, {"", false}, {"deleted", false}, {"de lete", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Fixture f(true);
        f.ui->auth.delete_account_text = std::string(c.text);
        f.act(UiActionKind::AccountDeleteConfirm);
        EXPECT_EQ(f.ui->auth.busy, c.accepted);
        EXPECT_EQ(test::drain(f.sent).size(), c.accepted ? 1u : 0u);
        if (!c.accepted) {
            EXPECT_EQ(f.ui->auth.status, "Type DELETE in the box above before confirming.");
            EXPECT_EQ(f.ui->focused_field, 25);
        }
    }
}

TEST(AuthActions, SettingsResetsAndPresetsSaveWithTheirOwnStatus) {
    struct Case { UiActionKind kind; UiActionArgs args; std::string_view status; };
    const Case cases[] = {
        {UiActionKind::SettingsResetSection, {}, "SECTION DEFAULTS RESTORED"},
        {UiActionKind::SettingsResetAll, {}, "ALL DEFAULTS RESTORED"},
        {UiActionKind::SettingsApplyPreset, UiArgU8{2}, "PRESET APPLIED & SAVED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        Fixture f;
        f.ui->hotkey_capture = 3;
        f.act(c.kind, c.args);
        EXPECT_EQ(f.ui->settings_block.status_text, c.status);
        EXPECT_TRUE(f.ui->settings_block.apply_pending);
        EXPECT_TRUE(f.ui->settings_block.save_pending);
        if (c.kind != UiActionKind::SettingsApplyPreset) {
            EXPECT_FALSE(f.ui->hotkey_capture);
        }
    }
}

TEST(AuthActions, SliderPressSnapsToTheStep) {
    struct Case { float x; int32_t min, max, step; int32_t value; };
    const Case cases[] = {
        {100.0f, 0, 100, 5, 0},    {200.0f, 0, 100, 5, 100}, {151.0f, 0, 100, 5, 50},  {163.0f, 0, 100, 5, 65},
        {50.0f, 10, 90, 5, 10},    {400.0f, 10, 90, 5, 90},  {130.0f, 0, 10, 0, 3},    {199.0f, 0, 7, 4, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(settings_slider_value(c.x, UiArgSliderPress{100.0f, 100.0f, c.min, c.max, c.step, 0}), c.value);
    }
    // A zero-width track does not divide by zero.
    EXPECT_EQ(settings_slider_value(150.0f, UiArgSliderPress{100.0f, 0.0f, 0, 10, 1, 0}), 10);
}

TEST(AuthActions, SliderDragKeepsThePressRule) {
    // Row 32 (sharpness, 0..100) and row 16 (gamma, 180..260): a drag to x sets what a press at x
    // would, whatever the track, step or a bound given the wrong way round.
    struct Case { uint8_t row; int32_t min, max, step; float drag_x; };
    const Case cases[] = {
        {32, 0, 100, 5, 163.0f},  {32, 0, 100, 5, 420.0f}, {32, 0, 100, 0, 137.4f}, {32, 100, 0, 5, 190.0f},
        {32, 10, 90, 7, 151.0f},  {16, 180, 260, 5, 133.0f}, {16, 180, 260, 20, 171.0f}, {16, 180, 260, 1, 12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.row) << " x " << c.drag_x);
        Fixture f;
        const UiArgSliderPress press{100.0f, 100.0f, c.min, c.max, c.step, c.row};
        f.act(UiActionKind::SettingsSliderPress, press, 100.0f);
        ui_on_mouse_move(*f.ui, c.drag_x, 0.0f);
        EXPECT_EQ(settings_row_value(*f.ui, c.row), settings_slider_value(c.drag_x, press));
    }
}

TEST(AuthActions, CalibrationResetSavesItsDefaults) {
    Fixture f;
    auto& s = f.ui->settings_block.settings;
    s.hdr_peak_nits_idx = 4;
    s.brightness_ev_steps = -3;
    s.contrast_pct = 140;
    s.gamma_x100 = 180;
    f.act(UiActionKind::SettingsResetCalibration);
    EXPECT_EQ(s.hdr_peak_nits_idx, 1);
    EXPECT_EQ(s.brightness_ev_steps, 0);
    EXPECT_EQ(s.contrast_pct, 100);
    EXPECT_EQ(s.gamma_x100, 220);
    EXPECT_EQ(f.ui->settings_block.status_text, "CALIBRATION RESET");
    EXPECT_TRUE(f.ui->settings_block.save_pending);
    EXPECT_TRUE(f.ui->settings_block.apply_pending);
}

TEST(AuthActions, SaveAndCloseClosesInOneClick) {
    Fixture f;
    f.ui->settings_open = true;
    f.ui->right_window = WindowKind::Settings;
    f.ui->left_window = WindowKind::Inventory;
    f.act(UiActionKind::SettingsSaveAndClose);
    EXPECT_FALSE(f.ui->settings_open);
    EXPECT_EQ(f.ui->right_window, WindowKind::Inventory);
    EXPECT_EQ(f.ui->left_window, WindowKind::Empty);
    EXPECT_EQ(f.ui->settings_block.status_text, "ALL CHANGES SAVED AUTOMATICALLY");
    EXPECT_TRUE(f.ui->settings_block.save_pending);
}

TEST(AuthActions, GearSlotToggleAndPreviewZoom) {
    // The toggle works on the effective mask (0 and 255 are every slot) and never empties it.
    struct Case {
        uint8_t mask;
        uint8_t tile;
        uint8_t want;
    };
    for (const Case& c : {Case{255, 3, 0xF7}, Case{0, 0, 0xFE}, Case{0x08, 3, 0x08}, Case{0x08, 0, 0x09},
                          Case{0x09, 0, 0x08}, Case{0x7F, 7, 255}, Case{0x20, 9, 0x20}}) {
        Fixture f;
        f.ui->shop_gear_mask = c.mask;
        f.act(UiActionKind::GearSlotToggle, UiArgU8{c.tile});
        EXPECT_EQ(f.ui->shop_gear_mask, c.want) << int(c.mask) << " tile " << int(c.tile);
    }
    Fixture f;
    f.act(UiActionKind::GearSlotMaskSet, UiArgU8{0});
    EXPECT_EQ(f.ui->shop_gear_mask, 255);
    // ZOOM + from the reset distance steps by 0.75 down to 4.2 and stays; ZOOM - stops at 10.6.
    for (float want : {7.1f, 6.35f, 5.6f, 4.85f, 4.2f, 4.2f}) {
        f.act(UiActionKind::ShopPreviewZoom, UiArgI8{1});
        EXPECT_NEAR(f.ui->premium_preview.distance, want, 1e-4f);
    }
    for (int i = 0; i < 10; ++i) f.act(UiActionKind::ShopPreviewZoom, UiArgI8{-1});
    EXPECT_FLOAT_EQ(f.ui->premium_preview.distance, 10.6f);
    f.act(UiActionKind::ShopPreviewRotate, UiArgI8{-1});
    EXPECT_EQ(f.ui->shop_preview_angle, 3);
    f.act(UiActionKind::PremiumShopOpenTab, UiArgU32{9});
    EXPECT_EQ(f.ui->premium_shop_tab, 5);
    EXPECT_TRUE(f.ui->premium_shop_open);
}

TEST(AuthActions, PreviewButtonsDriveTheOneCameraTheSceneAndThePointerUse) {
    Fixture f;
    PremiumPreview& p = f.ui->premium_preview;
    EXPECT_FLOAT_EQ(p.yaw, 0.22f);
    EXPECT_FLOAT_EQ(p.distance, 7.85f);
    EXPECT_FLOAT_EQ(p.pitch, 1.04f);
    EXPECT_TRUE(p.auto_turn);
    f.act(UiActionKind::ShopPreviewToggleSpin);
    EXPECT_FALSE(p.auto_turn);
    f.act(UiActionKind::ShopPreviewToggleSpin);
    EXPECT_TRUE(p.auto_turn);

    // Dragged, zoomed and turned, then RESET: the camera returns and the spin stops; the viewport the
    // last frame published stays.
    p = PremiumPreview{UiRect{718, 82, 544, 550}, 5.0f, 0.5f, 9.1f, true};
    f.act(UiActionKind::ShopPreviewResetView);
    EXPECT_FLOAT_EQ(p.yaw, 0.22f);
    EXPECT_FLOAT_EQ(p.distance, 7.85f);
    EXPECT_FLOAT_EQ(p.pitch, 1.04f);
    EXPECT_FALSE(p.auto_turn);
    EXPECT_EQ(p.rect.x, 718.0f);
    EXPECT_EQ(p.rect.h, 550.0f);

    // Changing the tab keeps the camera: it lasts across pages and openings.
    p.yaw = 2.0f;
    p.distance = 5.6f;
    f.act(UiActionKind::PremiumShopSelectTab, UiArgU32{3});
    f.act(UiActionKind::PremiumShopOpenTab, UiArgU32{4});
    EXPECT_FLOAT_EQ(p.yaw, 2.0f);
    EXPECT_FLOAT_EQ(p.distance, 5.6f);

    // A distance that is not a number comes back to the reset distance before the step.
    p.distance = std::numeric_limits<float>::quiet_NaN();
    f.act(UiActionKind::ShopPreviewZoom, UiArgI8{1});
    EXPECT_FLOAT_EQ(p.distance, 7.1f);
}

TEST(AuthActions, VipPurchaseRaisesThePendingPurchaseOfItsPackage) {
    Fixture f;
    f.act(UiActionKind::VipPurchase, UiArgI32{10});
    EXPECT_FALSE(f.ui->purchase_confirm_modal) << "10 days is no package";
    f.act(UiActionKind::VipPurchase, UiArgI32{-7});
    EXPECT_FALSE(f.ui->purchase_confirm_modal);
    f.world->battle_pass.vip_unlocked = true;  // the battle-pass track alone does not count as VIP here
    f.act(UiActionKind::VipPurchase, UiArgI32{90});
    ASSERT_TRUE(f.ui->purchase_confirm_modal);
    EXPECT_EQ(f.ui->purchase_confirm_modal->title, "VIP Membership (90 Days)");
    EXPECT_EQ(f.ui->purchase_confirm_modal->price, 3000);
    EXPECT_EQ(f.ui->purchase_confirm_modal->kind.kind, kPurchaseKindVipDays);
    EXPECT_EQ(f.ui->purchase_confirm_modal->kind.days, 90);
    EXPECT_EQ(f.ui->purchase_confirm_modal->description,
              "Activate Dodiduzer VIP across all characters on your account (+90 days).");
    f.world->local_player.vip = true;
    f.act(UiActionKind::VipPurchase, UiArgI32{7});
    EXPECT_EQ(f.ui->purchase_confirm_modal->price, 360);
    EXPECT_EQ(f.ui->purchase_confirm_modal->description,
              "Extend Dodiduzer VIP across all characters on your account (+7 days).");
}

TEST(AuthActions, CosmeticEquipClicksOfflineAndOnline) {
    Fixture f;
    f.world->hero_frame_style = 5;
    f.act(UiActionKind::NameplateEquip, UiArgU8{0});
    EXPECT_EQ(f.world->hero_frame_style, 0);
    ASSERT_FALSE(f.world->notices.empty());
    EXPECT_EQ(f.world->notices.back().text, "Removed active nameplate frame (Classic Frameless).");
    const size_t notices = f.world->notices.size();
    for (uint8_t id : {7, 21, 255}) f.act(UiActionKind::NameplateEquip, UiArgU8{id});  // not owned or out of range
    EXPECT_EQ(f.world->hero_frame_style, 0);
    EXPECT_EQ(f.world->notices.size(), notices);
    f.world->owned_nameplate_frames = 1u << 11;
    f.ui->shop_preview_equipped = true;
    f.act(UiActionKind::NameplateEquip, UiArgU8{12});
    EXPECT_EQ(f.world->hero_frame_style, 12);
    EXPECT_FALSE(f.ui->shop_preview_equipped);
    EXPECT_EQ(f.world->notices.back().text, "Equipped sculpted nameplate frame: Princess Crystal Tiara!");
    f.world->owned_nick_styles = 1u << 20;
    f.act(UiActionKind::NickFxEquip, UiArgU8{21});
    EXPECT_EQ(f.world->local_player.name_style, 21);
    EXPECT_EQ(f.world->notices.back().text, "Equipped animated nickname effect: Cyber Glitch!");
    f.act(UiActionKind::NickFxEquip, UiArgU8{0});
    EXPECT_EQ(f.world->notices.back().text, "Restored classic nickname style.");

    // A gear shader goes onto the slots of the mask; 0 clears them and shows the equipped look.
    f.world->owned_gear_shaders = 1u << 11;
    f.act(UiActionKind::GearShaderEquip, UiArgBytePair{17, 0});
    f.act(UiActionKind::GearShaderEquip, UiArgBytePair{3, 0});  // not owned
    EXPECT_EQ(f.world->hero.gear_shaders, (std::array<uint8_t, 8>{}));
    f.act(UiActionKind::GearShaderEquip, UiArgBytePair{12, 0x81});
    EXPECT_EQ(f.world->hero.gear_shaders, (std::array<uint8_t, 8>{12, 0, 0, 0, 0, 0, 0, 12}));
    EXPECT_EQ(f.ui->shop_gear_shader, 12);
    EXPECT_EQ(f.world->notices.back().text, "Infused selected gear slots with 'Starlight Dreamwings'!");
    f.act(UiActionKind::GearShaderEquip, UiArgBytePair{0, 0});
    EXPECT_EQ(f.world->hero.gear_shaders, (std::array<uint8_t, 8>{}));
    EXPECT_TRUE(f.ui->shop_preview_equipped);
    EXPECT_EQ(f.world->notices.back().text, "Cleared Mythic Gear Shader from selected slots.");

    Fixture on(true);
    on.world->owned_gear_shaders = 1u << 11;
    on.act(UiActionKind::GearShaderEquip, UiArgBytePair{12, 0});
    on.act(UiActionKind::NameplateEquip, UiArgU8{0});
    EXPECT_EQ(on.world->hero.gear_shaders, (std::array<uint8_t, 8>{})) << "online the server's answer changes the slots";
    const auto sent = test::drain(on.sent);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].action, "CHAR_EQUIP_GEAR_SHADER");
    EXPECT_EQ(sent[1].action, "CHAR_EQUIP_NAMEPLATE_FRAME");
}

AuthResult login_accepted(std::string account) {
    AuthResult r;
    r.ok = true;
    r.kind = "LOGIN";
    r.account = std::move(account);
    return r;
}

TEST(AuthActions, RememberedLoginIsSealedAndNeverInTheClear) {
    test::TempDir dir;
    const std::string password = "hunter2-very-secret";
    {
        Fixture f(true);
        f.ui->settings_block.secret_dir = dir.path;
        f.ui->auth.login = "player";
        f.ui->auth.password = password;
        f.ui->auth.remember_login = true;
        f.act(UiActionKind::AuthSignIn);
        // Remembered once the server accepts the sign-in.
        EXPECT_TRUE(f.ui->settings_block.settings.remembered_password_obf.empty());
        f.world->auth_replies.push_back(login_accepted("player"));
        ui_process_session_events(*f.ui, *f.world);
        const auto& s = f.ui->settings_block.settings;
        EXPECT_EQ(s.remembered_login, "player");
        EXPECT_TRUE(s.remembered_password_obf.starts_with("v2:"));
        EXPECT_EQ(s.remembered_password_obf.find(password), std::string::npos);
        EXPECT_EQ(settings_remembered_password(s, dir.path), password);
        EXPECT_TRUE(f.ui->settings_block.save_pending);
        // The request carries the password, and nothing else does.
        const auto sent = test::drain(f.sent);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].action, kActionAuthLogin);
    }
    {
        Fixture f(true);
        f.ui->settings_block.secret_dir = dir.path;
        f.ui->settings_block.settings.remembered_login = "player";
        f.ui->settings_block.settings.remembered_password_obf = "v2:00";
        f.ui->auth.login = "player";
        f.ui->auth.password = password;
        f.ui->auth.remember_login = false;
        f.act(UiActionKind::AuthSignIn);
        f.world->auth_replies.push_back(login_accepted("player"));
        ui_process_session_events(*f.ui, *f.world);
        EXPECT_TRUE(f.ui->settings_block.settings.remembered_login.empty());
        EXPECT_TRUE(f.ui->settings_block.settings.remembered_password_obf.empty());
    }
}

TEST(AuthActions, MenuExitStopsTheHelperAndLeaves) {
    Fixture f(true);
    f.world->local_player.helper_running = true;
    f.world->hero.position = {300.7f, 0.0f, -4.0f};
    f.act(UiActionKind::MenuExitGame);
    const auto sent = test::drain(f.sent);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].helper_command, "STOP");
    EXPECT_FALSE(sent[0].helper_config);
    EXPECT_EQ(sent[0].tile_x, 255);
    EXPECT_EQ(sent[0].tile_y, 0);
    EXPECT_TRUE(f.ui->auth.exit_requested);
    EXPECT_TRUE(f.ui->settings_block.quit_requested);
}

}  // namespace
}  // namespace zo
