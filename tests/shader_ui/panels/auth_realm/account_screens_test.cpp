// The account screens driven through their own actions, keys and the click regions they draw.
#include <gtest/gtest.h>

#include <memory>

#include "net_protocol/request_builders_support.h"
#include "platform/clock.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/auth_realm/auth_keys.h"
#include "shader_ui/panels/auth_realm/auth_screens.h"
#include "shader_ui/panels/auth_realm/character_screen.h"
#include "shader_ui/panels/auth_realm/login_form.h"
#include "shader_ui/panels/input_and_scroll/keyboard_input.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/ui_frame_update.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct AccountScreensFixture {
    std::unique_ptr<UiState> ui = std::make_unique<UiState>(ui_state_new());
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock time{10'000'000'000, 1'700'000'000'000, {}};
    Receiver<ClientPacket> sent;
    explicit AccountScreensFixture(bool online = false) {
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
    void act(UiActionKind kind, UiActionArgs args = {}) {
        dispatch_ui_action(*ui, make_ui_action(kind, std::move(args)), 0.0f, 0.0f, *world);
    }
    void type(int64_t field, std::string_view text) {
        ui->focused_field = field;
        for (const char c : text) ui_submit_text_field(*ui, static_cast<unsigned char>(c), false, false, *world);
    }
    // Draws the account screens and returns the action of the region under (x, y), last first.
    std::optional<UiAction> hit(float x, float y) {
        std::vector<UiQuad> quads;
        std::vector<ClickRegion> regions;
        std::vector<UiRect> blockers;
        ui_panel_auth_screens(*ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, {0.0f, 0.0f});
        for (auto it = regions.rbegin(); it != regions.rend(); ++it)
            if (x >= it->x && x < it->x + it->w && y >= it->y && y < it->y + it->h) return it->action;
        return std::nullopt;
    }
};

PlayerRecord hero(uint8_t slot) {
    PlayerRecord c;
    c.slot = slot;
    c.name = "Hero" + std::to_string(slot);
    c.class_name = "DarkKnight";
    return c;
}

TEST(AccountScreens, RegistrationReportsOnlyTheFirstFailure) {
    struct Case {
        const char* login;
        const char* email;
        const char* password;
        const char* confirm;
        const char* status;
    };
    const Case cases[] = {
        {"ab", "bad", "x", "y", "Login requires 3-16 characters."},
        {" ab ", "a@b.c", "pass", "pass", "Login requires 3-16 characters."},
        {"abc", "no-at.example", "pass", "pass", "Enter a valid email address."},
        {"abc", "no@dot", "pass", "pass", "Enter a valid email address."},
        {"abc", "x.y@", "abc", "abc", "Password requires at least 4 characters."},
        {"abc", "x.y@", "pass", "Pass", "Passwords do not match."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        AccountScreensFixture f(true);
        AuthScreenState& a = f.ui->auth;
        a.register_mode = true;
        a.register_login = c.login;
        a.register_email = c.email;
        a.register_password = c.password;
        a.register_confirm = c.confirm;
        f.act(UiActionKind::AuthCreateAccount);
        EXPECT_EQ(a.status, c.status);
        EXPECT_TRUE(a.status_is_error);
        EXPECT_TRUE(test::drain(f.sent).empty());
    }
    // "x.y@" has both marks, in any order: accepted.
    AccountScreensFixture f(true);
    f.ui->auth.register_login = "abc";
    f.ui->auth.register_email = "x.y@";
    f.ui->auth.register_password = f.ui->auth.register_confirm = "pass";
    f.act(UiActionKind::AuthCreateAccount);
    EXPECT_EQ(f.ui->auth.status, "Creating account...");
    EXPECT_EQ(test::drain(f.sent).size(), 1u);
}

TEST(AccountScreens, TypingRulesPerField) {
    struct Case {
        int64_t field;
        std::string typed;
        std::string stored;
    };
    const Case cases[] = {
        {18, "abcdefghijklmnopQ", "abcdefghijklmnop"},  // 17th ignored
        {18, "a b\xC3\xA9-_", "ab-_"},                 // space and the bytes of é ignored
        {19, std::string(25, 'x'), std::string(24, 'x')},
        {19, "p w!~", "pw!~"},
        {21, "A.B@C", "a.b@c"},
        {24, "Ab-c_1 d", "Abc_1d"},
        {24, "abcdefghijklm", "abcdefghijkl"},
        {25, "delete1", "DELETE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        AccountScreensFixture f;
        f.type(c.field, c.typed);
        EXPECT_EQ(*ui_text_field_buffer(*f.ui, c.field, 0), c.stored);
    }
}

TEST(AccountScreens, TabAndEnterFollowTheScreen) {
    AccountScreensFixture f;
    AuthScreenState& a = f.ui->auth;
    a.on_account_screens = true;
    EXPECT_TRUE(auth_screen_key_input(*f.ui, true, false, *f.world));
    EXPECT_EQ(f.ui->focused_field, 18);
    auth_screen_key_input(*f.ui, true, false, *f.world);
    EXPECT_EQ(f.ui->focused_field, 19);
    auth_screen_key_input(*f.ui, true, false, *f.world);
    EXPECT_EQ(f.ui->focused_field, 18);
    a.register_mode = true;
    for (const int64_t want : {20, 21, 22, 23, 20}) {
        auth_screen_key_input(*f.ui, true, false, *f.world);
        EXPECT_EQ(f.ui->focused_field, want);
    }
    EXPECT_FALSE(auth_screen_key_input(*f.ui, false, false, *f.world));
    // Enter in register mode sends UiAction 8 (its validation speaks).
    auth_screen_key_input(*f.ui, false, true, *f.world);
    EXPECT_EQ(f.ui->focused_field, -1);
    EXPECT_EQ(a.status, "Login requires 3-16 characters.");
    // The standby screen swallows the keys.
    a.realm_standby = true;
    a.status.clear();
    EXPECT_TRUE(auth_screen_key_input(*f.ui, false, true, *f.world));
    EXPECT_TRUE(a.status.empty());
    // On the character screen Tab walks the slots and disarms a delete.
    a.realm_standby = false;
    a.logged_in = true;
    a.selected_slot = 4;
    a.delete_armed = true;
    auth_screen_key_input(*f.ui, true, false, *f.world);
    EXPECT_EQ(a.selected_slot, 0);
    EXPECT_FALSE(a.delete_armed);
    a.delete_account_open = true;
    auth_screen_key_input(*f.ui, true, false, *f.world);
    EXPECT_EQ(f.ui->focused_field, 25);
    // Off the account screens nothing is used.
    a.on_account_screens = false;
    EXPECT_FALSE(auth_screen_key_input(*f.ui, true, false, *f.world));
}

TEST(AccountScreens, FourEscapesUnwindTheCharacterScreen) {
    AccountScreensFixture f;
    AuthScreenState& a = f.ui->auth;
    a.on_account_screens = true;
    a.logged_in = true;
    a.characters = {hero(0)};
    f.act(UiActionKind::CharOpenCreate, UiArgU32{1});
    ASSERT_EQ(f.ui->focused_field, 24);
    EXPECT_TRUE(ui_close_topmost(*f.ui));
    EXPECT_EQ(f.ui->focused_field, -1);
    EXPECT_TRUE(a.create_form_open);
    EXPECT_TRUE(ui_close_topmost(*f.ui));
    EXPECT_FALSE(a.create_form_open);
    EXPECT_TRUE(ui_close_topmost(*f.ui));
    EXPECT_FALSE(a.logged_in);
    EXPECT_EQ(a.characters.size(), 1u);  // kept until the next sign-in
    // On the login form nothing is left to close: the shell ends the program.
    EXPECT_FALSE(ui_close_topmost(*f.ui));
}

TEST(AccountScreens, CharacterScreenClicks) {
    AccountScreensFixture f(true);
    AuthScreenState& a = f.ui->auth;
    a.on_account_screens = true;
    a.logged_in = true;
    a.characters = {hero(0), hero(1)};
    // Slot cards sit at (xr, 64 + 66 i) with xr = W - 328.
    const float xr = 1920.0f - 328.0f;
    auto click = [&](float x, float y) {
        const auto action = f.hit(x, y);
        ASSERT_TRUE(action);
        dispatch_ui_action(*f.ui, *action, x, y, *f.world);
    };
    click(xr + 10, 64 + 66 * 3 + 10);  // empty slot 3
    EXPECT_TRUE(a.create_form_open);
    EXPECT_EQ(a.create_slot, 3);
    EXPECT_EQ(f.ui->focused_field, 24);
    f.act(UiActionKind::CharCancelCreate);
    // A click on an occupied slot selects it; a second one within 0.48 s enters.
    click(xr + 10, 64 + 66 + 10);
    EXPECT_EQ(a.selected_slot, 1);
    f.time.now_ns += 470'000'000;
    click(xr + 10, 64 + 66 + 10);
    const auto sent = test::drain(f.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "CHAR_ENTER_GAME");
    EXPECT_EQ(sent[0].slot, 1);
}

// With the realm away the character screen says so, and each of its requests that only the realm
// can answer says so instead of waiting for nothing; LOG OUT still works, and once the realm is back
// the screen is as before.
TEST(AccountScreens, ARealmThatIsAwayIsNamedOnTheCharacterScreenAndItsButtons) {
    AccountScreensFixture f(true);
    AuthScreenState& a = f.ui->auth;
    a.on_account_screens = true;
    a.logged_in = true;
    a.characters = {hero(0), hero(1)};
    EXPECT_EQ(character_screen_enter_label(a), "ENTER WORLD");
    f.world->net.connected->store(false);
    ui_update_frame(*f.ui, 0.016f, *f.world);
    ASSERT_TRUE(a.realm_standby);
    EXPECT_EQ(character_screen_status(a, true), kRealmNotAnswering);
    EXPECT_EQ(character_screen_enter_label(a), kRealmDownButton);

    a.create_name = "Newcomer";
    a.create_slot = 2;
    a.delete_account_text = "DELETE";
    for (UiActionKind kind : {UiActionKind::CharEnterWorld, UiActionKind::CharConfirmCreate, UiActionKind::CharDelete,
                              UiActionKind::CharDelete, UiActionKind::AccountDeleteConfirm}) {
        SCOPED_TRACE(static_cast<int>(kind));
        a.status.clear();
        f.act(kind);
        EXPECT_EQ(a.status, kRealmNotAnswering);
        EXPECT_TRUE(a.status_is_error);
        EXPECT_FALSE(a.busy);
        EXPECT_FALSE(a.delete_armed);
    }
    EXPECT_TRUE(test::drain(f.sent).empty()) << "no request waits on a connection that is down";

    // The realm answers again: the screen is as it was and ENTER WORLD goes out.
    f.world->net.connected->store(true);
    ui_update_frame(*f.ui, 0.016f, *f.world);
    EXPECT_FALSE(a.realm_standby);
    EXPECT_EQ(character_screen_enter_label(a), "ENTER WORLD");
    f.act(UiActionKind::CharEnterWorld);
    const auto sent = test::drain(f.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "CHAR_ENTER_GAME");

    // A realm that holds the connection and answers nothing is named too, after the wait.
    for (int i = 0; i < 85; ++i) ui_update_frame(*f.ui, 0.1f, *f.world);
    EXPECT_FALSE(a.busy);
    EXPECT_EQ(character_screen_status(a, true), kRealmNoReply);

    // LOG OUT needs no realm.
    f.world->net.connected->store(false);
    ui_update_frame(*f.ui, 0.016f, *f.world);
    f.act(UiActionKind::AuthLogOut);
    EXPECT_FALSE(a.logged_in);
}

TEST(AccountScreens, TwoStepDeleteAndLogOut) {
    AccountScreensFixture f(true);
    AuthScreenState& a = f.ui->auth;
    a.logged_in = true;
    a.characters = {hero(0), hero(2)};
    a.selected_slot = 2;
    f.act(UiActionKind::CharDelete);
    EXPECT_TRUE(a.delete_armed);
    EXPECT_EQ(a.status, "Click DELETE again to permanently remove character.");
    f.act(UiActionKind::CharSelectSlot, UiArgU32{0});
    EXPECT_FALSE(a.delete_armed);
    f.act(UiActionKind::CharDelete);
    f.act(UiActionKind::CharDelete);
    const auto sent = test::drain(f.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "CHAR_DELETE");
    EXPECT_EQ(sent[0].slot, 0);
    // LOG OUT keeps a remembered password and drops one that is not remembered.
    a.password = "secret";
    a.remember_login = true;
    f.act(UiActionKind::AuthLogOut);
    EXPECT_FALSE(a.logged_in);
    EXPECT_EQ(a.password, "secret");
    EXPECT_EQ(a.status, "Enter your login and password.");
    a.logged_in = true;
    a.remember_login = false;
    f.act(UiActionKind::AuthLogOut);
    EXPECT_TRUE(a.password.empty());
}

TEST(AccountScreens, CreateSendsTheClassCodeOfTheFormRow) {
    AccountScreensFixture f(true);
    AuthScreenState& a = f.ui->auth;
    a.logged_in = true;
    f.act(UiActionKind::CharOpenCreate, UiArgU32{2});
    f.act(UiActionKind::CharSelectClass, UiArgU64{9});
    EXPECT_EQ(a.create_class, 6u);
    f.act(UiActionKind::CharSelectClass, UiArgU64{0});
    a.create_name = " Knight ";
    f.act(UiActionKind::CharConfirmCreate);
    EXPECT_EQ(a.status, "Creating Knight...");
    const auto sent = test::drain(f.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "CHAR_CREATE");
    EXPECT_EQ(sent[0].slot, 2);
    // The form's first row is the dark knight, not wire class 0.
    EXPECT_EQ(sent[0].class_name, "DarkKnight");
}

TEST(AccountScreens, SuspensionCardTexts) {
    const int64_t now = 1'700'000'000'000;
    struct Case {
        std::string_view text;
        int64_t until;
        std::string_view chip;
        std::string_view reason;
    };
    const Case cases[] = {
        {"Botting (2h 03m remaining).", 0, kBanChipPermanent, "Reason: Botting."},
        {"  ", now - 1, kBanChipExpired, kBanReasonNone},
        {"Spam... (x) (1d remaining)...", now + 1, "01s", "Reason: Spam... (x)."},
        {"Abuse (no end)", -7, kBanChipPermanent, "Reason: Abuse (no end)"},
        {"\xC3\xA9t\xC3\xA9 (5m remaining)", now + 86'400'000, "1d 00h 00m 00s", "Reason: \xC3\xA9t\xC3\xA9."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BanCardTexts t = auth_ban_card_texts(c.text, c.until, now);
        EXPECT_EQ(t.chip, c.chip);
        EXPECT_EQ(t.reason, c.reason);
    }
    EXPECT_EQ(auth_ban_card_texts("x", now - 5, now).countdown_line, kBanLineExpired);
    EXPECT_EQ(auth_ban_card_texts("x", now + 5, now).countdown_line, kBanLineTimed);
}

TEST(AccountScreens, EveryScreenDrawsWithHostileTexts) {
    // Long, control-laden and invalid texts are fitted, never a crash; extra and duplicate records
    // get no more than the five slot cards.
    const std::string hostile = std::string(4000, 'W') + "\x01\x7f\xff\xfe" + "\xC3";
    for (int screen = 0; screen < 6; ++screen) {
        SCOPED_TRACE(screen);
        AccountScreensFixture f;
        AuthScreenState& a = f.ui->auth;
        a.on_account_screens = true;
        a.status = hostile;
        a.status_is_error = true;
        a.login = hostile;
        if (screen == 1) a.login_ban = LoginBanNotice{hostile + " (" + hostile + " remaining)", -1};
        if (screen == 2) a.realm_standby = true;
        if (screen >= 3) {
            a.logged_in = true;
            for (int i = 0; i < 300; ++i) {
                PlayerRecord c = hero(static_cast<uint8_t>(i % 9));
                c.name = hostile;
                c.class_name = hostile;
                c.level = -5;
                c.resets = -1;
                c.grand_resets = INT32_MIN;
                c.map_id = INT32_MIN;
                c.name_style = static_cast<uint8_t>(i % 40);
                a.characters.push_back(c);
            }
            a.create_form_open = screen == 4;
            a.delete_account_open = screen == 3;
        }
        std::vector<UiQuad> quads;
        std::vector<ClickRegion> regions;
        std::vector<UiRect> blockers;
        ui_panel_auth_screens(*f.ui, quads, regions, blockers, 1280.0f, 720.0f, *f.world, {640.0f, 360.0f});
        EXPECT_FALSE(quads.empty());
        int slot_cards = 0;
        for (const ClickRegion& r : regions) slot_cards += r.action.kind == UiActionKind::CharSelectSlot;
        // Behind the delete modal the character screen takes no clicks.
        if (screen == 3) {
            EXPECT_EQ(slot_cards, 0);
        }
        if (screen == 5) {
            EXPECT_EQ(slot_cards, 5);
        }
    }
}

TEST(AccountScreens, DetailsLineShowsResets) {
    PlayerRecord c = hero(0);
    c.level = 42;
    c.evolution_stage = 2;
    EXPECT_EQ(character_details_line(c), "LV. 42  \u00b7  BLADE KNIGHT");
    c.resets = 3;
    EXPECT_EQ(character_details_line(c), "LV. 42  \u00b7  BLADE KNIGHT  \u00b7  3 RESETS");
    c.grand_resets = 1;
    EXPECT_EQ(character_details_line(c), "LV. 42  \u00b7  BLADE KNIGHT  \u00b7  1 GR \u00b7 3 R");
}

}  // namespace
}  // namespace zo
