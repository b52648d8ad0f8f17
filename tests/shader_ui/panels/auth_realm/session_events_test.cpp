#include "shader_ui/panels/auth_realm/session_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "net_protocol/request_builders.h"
#include "net_protocol/request_builders_support.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/ui_frame_update.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct SessionEventsFixture {
    std::unique_ptr<UiState> ui = std::make_unique<UiState>(ui_state_new());
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock time{10'000'000'000, 1'700'000'000'000, {}};
    Receiver<ClientPacket> sent;
    explicit SessionEventsFixture(bool online = false) {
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
    void reply(AuthResult r) {
        world->auth_replies.push_back(std::move(r));
        ui_process_session_events(*ui, *world);
    }
    void act(UiActionKind kind, UiActionArgs args = {}) {
        dispatch_ui_action(*ui, make_ui_action(kind, std::move(args)), 0.0f, 0.0f, *world);
    }
    std::vector<std::string> sent_actions() {
        std::vector<std::string> out;
        for (const ClientPacket& p : test::drain(sent)) out.push_back(p.action);
        return out;
    }
    // In the world, signed in as "player".
    void in_world() {
        ui->auth.on_account_screens = false;
        ui->auth.logged_in = true;
        ui->auth.login = "player";
        ui->auth.password = "secret";
    }
};

PlayerRecord hero_on_map(uint8_t slot, int32_t map = 0, std::string name = "Hero") {
    PlayerRecord c;
    c.slot = slot;
    c.name = std::move(name);
    c.class_name = "DarkKnight";
    c.map_id = map;
    return c;
}

AuthResult result(std::string kind, bool ok, std::string message = "") {
    AuthResult r;
    r.kind = std::move(kind);
    r.ok = ok;
    r.message = std::move(message);
    return r;
}

TEST(SessionEvents, OfflineSignInLandsInTheSameFrame) {
    SessionEventsFixture f;
    f.ui->auth.login = "  player ";
    f.ui->auth.password = "secret";
    f.act(UiActionKind::AuthSignIn);
    const AuthScreenState& a = f.ui->auth;
    EXPECT_TRUE(a.logged_in);
    EXPECT_FALSE(a.busy);
    EXPECT_EQ(a.login, "player");
    EXPECT_TRUE(a.characters.empty());
    // No characters: the hint wins over the server's message.
    EXPECT_EQ(a.status, kNoHeroesYet);
}

TEST(SessionEvents, SignInFillsTheAccountFromTheReply) {
    SessionEventsFixture f;
    f.ui->auth.register_login = " newbie ";
    f.ui->auth.register_password = "pw1234";
    f.ui->auth.register_confirm = "pw1234";
    f.world->zone_kind = 1;
    AuthResult r = result("REGISTER", true, "Welcome");
    r.characters = {hero_on_map(2), hero_on_map(0)};
    r.selected_slot = 7;
    r.realm_value_a = -5;
    r.realm_value_b = 12;
    r.realm_value_c = 0;
    f.reply(r);
    const AuthScreenState& a = f.ui->auth;
    EXPECT_EQ(a.login, "newbie");
    EXPECT_EQ(a.password, "pw1234");
    EXPECT_TRUE(a.register_password.empty());
    EXPECT_TRUE(a.register_confirm.empty());
    EXPECT_EQ(a.selected_slot, 4);  // slot 7 acts as slot 4
    EXPECT_EQ(a.realm_counts, (std::array<int32_t, 2>{0, 12}));
    EXPECT_EQ(a.realm_limit, 1);
    EXPECT_EQ(a.status, "Welcome");
    EXPECT_EQ(f.world->zone_kind, 0);
    // Without a message the default prompt shows.
    AuthResult select = result("SELECT_WORLD", true);
    select.characters = {hero_on_map(0)};
    f.reply(select);
    EXPECT_EQ(f.ui->auth.status, kSelectHero);
}

TEST(SessionEvents, RefusalsAndNoticesByKind) {
    {
        SCOPED_TRACE("login ban: detail when it has text, else message");
        SessionEventsFixture f;
        AuthResult r = result("LOGIN_BANNED", false, "Banned");
        r.reason = "   ";
        r.suspended_until = 5;
        f.reply(r);
        ASSERT_TRUE(f.ui->auth.login_ban);
        EXPECT_EQ(f.ui->auth.login_ban->text, "Banned");
        EXPECT_EQ(f.ui->auth.login_ban->until_ms, 5);
        r.reason = " Botting (2h remaining). ";
        f.reply(r);
        EXPECT_EQ(f.ui->auth.login_ban->text, " Botting (2h remaining). ");
        EXPECT_TRUE(f.ui->auth.status.empty());
        EXPECT_TRUE(f.ui->auth.status_is_error);
    }
    {
        SCOPED_TRACE("suspension notice swallows every click but EXIT GAME");
        SessionEventsFixture f;
        f.in_world();
        f.ui->left_window = WindowKind::Inventory;
        f.ui->game_menu_open = true;
        AuthResult r = result("ACCOUNT_BANNED", false, "Suspended");
        r.suspended_until = 123;
        f.reply(r);
        ASSERT_TRUE(f.ui->auth.enforcement);
        EXPECT_EQ(f.ui->auth.enforcement->title, "Account Suspended");
        EXPECT_EQ(f.ui->auth.enforcement->until_ms, 123);
        EXPECT_EQ(f.ui->left_window, WindowKind::Empty);
        EXPECT_FALSE(f.ui->game_menu_open);
        f.ui->click_regions = {ClickRegion{make_ui_action(UiActionKind::MenuOpenSettings), 0, 0, 100, 100},
                               ClickRegion{make_ui_action(UiActionKind::AuthExitGame), 200, 0, 100, 100}};
        EXPECT_TRUE(ui_on_left_click(*f.ui, 50, 50, 1920, *f.world));
        EXPECT_FALSE(f.ui->settings_open);
        EXPECT_FALSE(f.ui->auth.exit_requested);
        ui_on_left_click(*f.ui, 250, 50, 1920, *f.world);
        EXPECT_TRUE(f.ui->auth.exit_requested);
    }
    {
        SCOPED_TRACE("removal and maintenance carry no end time");
        SessionEventsFixture f;
        AuthResult r = result("SERVER_MAINTENANCE", false, "Down");
        r.suspended_until = 99;
        f.reply(r);
        EXPECT_EQ(f.ui->auth.enforcement->title, "Server Maintenance");
        EXPECT_TRUE(f.ui->auth.enforcement->maintenance);
        EXPECT_EQ(f.ui->auth.enforcement->until_ms, 0);
    }
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "evicted, ok" : "evicted");
        SessionEventsFixture f;
        f.in_world();
        f.ui->auth.delete_account_open = true;
        f.reply(result("SESSION_EVICTED", ok, "Signed in elsewhere"));
        const AuthScreenState& a = f.ui->auth;
        EXPECT_TRUE(a.on_account_screens);
        EXPECT_FALSE(a.logged_in);
        EXPECT_TRUE(a.status_is_error);
        EXPECT_EQ(a.status, "Signed in elsewhere");
        EXPECT_TRUE(a.delete_account_open);  // left as it was
    }
    {
        SCOPED_TRACE("an unknown kind only ends the wait");
        SessionEventsFixture f;
        f.ui->auth.busy = true;
        f.ui->auth.busy_seconds = 3.0f;
        f.ui->auth.status = "Signing in...";
        const AuthScreenState before = f.ui->auth;
        f.reply(result("SOMETHING_NEW", true, "ignored"));
        EXPECT_FALSE(f.ui->auth.busy);
        EXPECT_EQ(f.ui->auth.busy_seconds, 0.0f);
        EXPECT_EQ(f.ui->auth.status, before.status);
        EXPECT_EQ(f.ui->auth.logged_in, before.logged_in);
    }
}

TEST(SessionEvents, AccountDeletionForgetsTheCredentials) {
    SessionEventsFixture f;
    f.ui->settings_block.settings.remembered_login = "player";
    f.ui->settings_block.settings.remembered_password_obf = "v2:00";
    f.ui->auth.login = "player";
    f.ui->auth.password = "secret";
    f.ui->auth.logged_in = true;
    f.ui->auth.characters = {hero_on_map(0)};
    f.ui->auth.delete_account_text = "DELETE";
    f.act(UiActionKind::AccountDeleteConfirm);
    const AuthScreenState& a = f.ui->auth;
    EXPECT_FALSE(a.logged_in);
    EXPECT_TRUE(a.login.empty());
    EXPECT_TRUE(a.password.empty());
    EXPECT_TRUE(a.characters.empty());
    EXPECT_TRUE(f.ui->settings_block.settings.remembered_login.empty());
    EXPECT_TRUE(f.ui->settings_block.settings.remembered_password_obf.empty());
    EXPECT_TRUE(f.ui->settings_block.save_pending);
}

TEST(SessionEvents, SignInFailureSendsOneSilentReloginThenEntersTheSlot) {
    SessionEventsFixture f(true);
    f.ui->auth.logged_in = true;
    f.ui->auth.login = " player ";
    f.ui->auth.password = "secret";
    f.ui->auth.characters = {hero_on_map(1), hero_on_map(3)};
    f.ui->auth.selected_slot = 3;
    f.ui->auth.enter_requested = true;
    f.ui->auth.shown_screen = 1;  // asked on the character screen
    f.reply(result("CHAR_ENTER_GAME", false, "Please SIGN IN again."));
    auto sent = test::drain(f.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "AUTH_LOGIN");
    EXPECT_EQ(sent[0].login, "player");
    EXPECT_EQ(f.ui->auth.pending_login, 1);
    EXPECT_TRUE(f.ui->auth.busy);
    // The selection moves meanwhile; the world is entered with the slot of the failure.
    f.ui->auth.selected_slot = 1;
    AuthResult login = result("LOGIN", true);
    login.characters = {hero_on_map(1), hero_on_map(3)};
    login.selected_slot = 1;
    f.reply(login);
    sent = test::drain(f.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "CHAR_ENTER_GAME");
    EXPECT_EQ(sent[0].slot, 3);
    EXPECT_EQ(f.ui->auth.status, kEnteringVarneth);
    EXPECT_EQ(f.ui->auth.pending_login, kPendingLoginNone);

    // A second "sign in" failure while one is outstanding ends the session.
    SessionEventsFixture g(true);
    g.ui->auth.logged_in = true;
    g.ui->auth.login = "player";
    g.ui->auth.password = "secret";
    g.reply(result("CHAR_CREATE", false, "sign in first"));
    EXPECT_EQ(g.ui->auth.pending_login, 0);
    g.reply(result("CHAR_DELETE", false, "Sign in first"));
    EXPECT_EQ(g.sent_actions(), std::vector<std::string>{"AUTH_LOGIN"});
    EXPECT_FALSE(g.ui->auth.logged_in);
    EXPECT_TRUE(g.ui->auth.on_account_screens);
    EXPECT_EQ(g.ui->auth.status, "Sign in first");
    EXPECT_EQ(g.ui->auth.pending_login, kPendingLoginNone);

    // Other failures only show their message.
    SessionEventsFixture h(true);
    h.ui->auth.logged_in = true;
    h.ui->auth.login = "player";
    h.ui->auth.password = "secret";
    h.reply(result("CHAR_CREATE", false, "That character name is already taken."));
    EXPECT_TRUE(test::drain(h.sent).empty());
    EXPECT_TRUE(h.ui->auth.logged_in);
    EXPECT_EQ(h.ui->auth.status, "That character name is already taken.");
}

TEST(SessionEvents, LostConnectionIsAnnouncedOnceAndRepairedSilently) {
    SessionEventsFixture f(true);
    f.in_world();
    f.ui->auth.selected_slot = 9;
    auto system_lines = [&] {
        std::vector<std::string> out;
        for (const ChatLine& l : f.world->message_log) out.push_back(l.text);
        return out;
    };
    ui_process_session_events(*f.ui, *f.world);
    f.world->net.connected->store(false);
    for (int i = 0; i < 3; ++i) ui_process_session_events(*f.ui, *f.world);
    EXPECT_EQ(system_lines(), std::vector<std::string>{std::string(kConnectionInterrupted)});
    EXPECT_TRUE(f.ui->auth.connection_interrupted);
    // Five requests went to the queue before; one may be held, an earlier re-entry cut by a drop.
    f.world->net.queued->store(5);
    f.world->net.connected->store(true);
    ui_process_session_events(*f.ui, *f.world);
    EXPECT_EQ(f.sent_actions(), std::vector<std::string>{"AUTH_LOGIN"});
    // The re-entry after this sign-in is the one: what is held is forgotten, the new sign-in not.
    EXPECT_EQ(f.world->net.forget_upto->load(), 5u);
    EXPECT_EQ(f.world->net.queued->load(), 6u);
    EXPECT_EQ(f.ui->auth.pending_login, 1);
    EXPECT_EQ(f.ui->auth.pending_slot, 4);
    // Restored once the realm has taken the sign-in and the re-entry, not before.
    EXPECT_EQ(system_lines().size(), 1u);
    AuthResult signed_in = result("LOGIN", true);
    signed_in.characters = {hero_on_map(4)};
    signed_in.selected_slot = 4;
    f.reply(signed_in);
    EXPECT_EQ(f.sent_actions(), std::vector<std::string>{"CHAR_ENTER_GAME"});
    EXPECT_EQ(system_lines().size(), 1u) << "signed in, not yet back in the world";
    AuthResult entered = result("CHAR_ENTER_GAME", true);
    entered.characters = {hero_on_map(4)};
    entered.selected_slot = 4;
    f.reply(entered);
    EXPECT_EQ(system_lines().back(), kConnectionRestored);
    EXPECT_FALSE(f.ui->auth.restoring);
    EXPECT_FALSE(f.ui->auth.on_account_screens);

    // A drop and its reconnect within one slow frame: the flag reads connected both times, but the
    // session is new and must be signed in again.
    SessionEventsFixture s(true);
    s.in_world();
    s.world->net.sessions->store(1);
    ui_process_session_events(*s.ui, *s.world);
    ui_process_session_events(*s.ui, *s.world);
    EXPECT_TRUE(s.sent_actions().empty());
    s.world->net.sessions->store(2);
    ui_process_session_events(*s.ui, *s.world);
    ui_process_session_events(*s.ui, *s.world);
    EXPECT_EQ(s.sent_actions(), std::vector<std::string>{"AUTH_LOGIN"});
    std::vector<std::string> lines;
    for (const ChatLine& l : s.world->message_log) lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{std::string(kConnectionInterrupted)}));
    EXPECT_TRUE(s.ui->auth.restoring);

    // Nothing is announced on the account screens.
    SessionEventsFixture g(true);
    g.ui->auth.on_account_screens = true;
    ui_process_session_events(*g.ui, *g.world);
    g.world->net.connected->store(false);
    ui_process_session_events(*g.ui, *g.world);
    EXPECT_TRUE(g.world->message_log.empty());
}

// The silent sign-in or re-entry after a connection lost in the world is refused (the password
// changed between the two sessions, or the realm will not take the hero): the player leaves the
// world for the login form with the realm's message, as an eviction does, and is never told the
// connection was restored. The message stays through the realm-offline standby and its end.
TEST(SessionEvents, ARefusedAutomaticReloginLeavesTheWorldForTheLoginForm) {
    struct Case {
        const char* name;
        bool login_refused;  // else the sign-in is taken and the re-entry refused
        const char* message;
    };
    const Case cases[] = {
        {"sign-in refused", true, "Invalid login or password."},
        {"re-entry refused", false, "The realm cannot take your hero in right now."},
        {"re-entry refused asking to sign in", false, "Please sign in first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionEventsFixture f(true);
        f.in_world();
        f.world->hero.name = "Aldric";
        f.ui->left_window = WindowKind::Inventory;
        ui_process_session_events(*f.ui, *f.world);
        f.world->net.connected->store(false);
        ui_process_session_events(*f.ui, *f.world);
        f.world->net.connected->store(true);
        ui_process_session_events(*f.ui, *f.world);
        ASSERT_EQ(f.sent_actions(), std::vector<std::string>{"AUTH_LOGIN"});
        if (c.login_refused) {
            f.reply(result("LOGIN", false, c.message));
        } else {
            AuthResult signed_in = result("LOGIN", true);
            signed_in.characters = {hero_on_map(0)};
            f.reply(signed_in);
            ASSERT_EQ(f.sent_actions(), std::vector<std::string>{"CHAR_ENTER_GAME"});
            f.reply(result("CHAR_ENTER_GAME", false, c.message));
        }
        const AuthScreenState& a = f.ui->auth;
        EXPECT_TRUE(a.on_account_screens);
        EXPECT_FALSE(a.logged_in) << "the login form";
        EXPECT_EQ(a.status, c.message);
        EXPECT_TRUE(a.status_is_error);
        EXPECT_FALSE(a.restoring);
        EXPECT_FALSE(a.enter_requested);
        EXPECT_EQ(a.pending_login, kPendingLoginNone);
        EXPECT_EQ(f.ui->left_window, WindowKind::Empty);
        EXPECT_FALSE(net_world_open(f.world->net)) << "no world request goes out";
        EXPECT_TRUE(f.sent_actions().empty()) << "nothing more is sent by itself";
        for (const ChatLine& l : f.world->message_log) EXPECT_NE(l.text, kConnectionRestored);

        // The realm's connection goes and comes back while the form shows the message: it stays.
        f.world->net.connected->store(false);
        ui_update_frame(*f.ui, 0.016f, *f.world);
        EXPECT_TRUE(f.ui->auth.realm_standby);
        f.world->net.connected->store(true);
        ui_update_frame(*f.ui, 0.016f, *f.world);
        EXPECT_FALSE(f.ui->auth.realm_standby);
        EXPECT_EQ(f.ui->auth.status, c.message);
        // The player's next step on the form replaces it, and a later standby says the realm is back.
        f.act(UiActionKind::AuthSetRegisterMode, UiArgU64{0});
        f.world->net.connected->store(false);
        ui_update_frame(*f.ui, 0.016f, *f.world);
        f.world->net.connected->store(true);
        ui_update_frame(*f.ui, 0.016f, *f.world);
        EXPECT_NE(f.ui->auth.status, c.message);
    }
}

TEST(SessionEvents, EnteringTheWorldSyncsSnapsTheCameraAndShowsTheZone) {
    SessionEventsFixture f(true);
    f.ui->auth.logged_in = true;
    f.ui->left_window = WindowKind::Inventory;
    f.ui->settings_open = true;
    f.world->camera.distance = 30.0f;
    f.world->camera.yaw = 10.0f;
    f.world->camera.shake_amplitude = 0.3f;
    f.ui->auth.enter_requested = true;
    f.ui->auth.shown_screen = 1;
    AuthResult r = result("CHAR_ENTER_GAME", true);
    r.characters = {hero_on_map(0, 9), hero_on_map(2, 2, "Frost")};
    r.selected_slot = 2;
    f.reply(r);
    EXPECT_FALSE(f.ui->auth.on_account_screens);
    EXPECT_EQ(f.world->local_player.name, "Frost");
    EXPECT_EQ(f.ui->left_window, WindowKind::Empty);
    EXPECT_FALSE(f.ui->settings_open);
    EXPECT_EQ(f.ui->notice_title, "ITHMAR");
    EXPECT_EQ(f.ui->notice_body, "Land of Glacial Ice");
    EXPECT_FLOAT_EQ(f.ui->notice_remaining, 4.2f);
    const CameraState& cam = f.world->camera;
    EXPECT_FLOAT_EQ(cam.distance, 15.6f);
    EXPECT_FLOAT_EQ(cam.target_distance, 15.6f);
    EXPECT_FLOAT_EQ(cam.pitch, 46.0f);
    EXPECT_FLOAT_EQ(cam.yaw, -45.0f);
    EXPECT_FLOAT_EQ(cam.target_yaw, -45.0f);
    EXPECT_FLOAT_EQ(cam.shake_amplitude, 0.0f);
    EXPECT_FLOAT_EQ(cam.target.y, f.world->hero.position.y + 1.05f);
    const auto sent = test::drain(f.sent);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].action, "PLAYER_SYNC_REQUEST");
    ASSERT_TRUE(sent[1].content_args && sent[2].content_args);
    EXPECT_EQ(sent[1].content_args->kind, "ESTATE");
    EXPECT_EQ(sent[1].content_args->sub, "SYNC");
    EXPECT_EQ(sent[2].content_args->kind, "TRIALS");
    ASSERT_TRUE(sent[3].s6_payload && sent[3].s6_payload->title_badge);
    EXPECT_EQ(sent[3].s6_payload->title_badge->command, "QUERY");
    EXPECT_EQ(sent[3].s6_payload->faction->command, "QUERY");
    EXPECT_FALSE(sent[3].s6_payload->case_open);

    // Map 9 shows no banner and clears a notice that was showing.
    SessionEventsFixture g;
    g.ui->notice_title = "OLD";
    g.ui->notice_remaining = 2.0f;
    g.ui->auth.enter_requested = true;
    g.ui->auth.shown_screen = 0;  // the login form of a fresh state
    AuthResult e = result("CHAR_ENTER_GAME", true);
    e.characters = {hero_on_map(0, 9)};
    g.reply(e);
    EXPECT_TRUE(g.ui->notice_title.empty());
    EXPECT_EQ(g.ui->notice_remaining, 0.0f);
    // Offline nothing goes out but the (queue-less) sync.
    EXPECT_FALSE(g.ui->auth.on_account_screens);
}

// An enter answer is taken only while the request that asked for it stands: not with none sent,
// not after the player went back to the login form; and one that was asked for enters the world
// in the session it was sent in.
TEST(SessionEvents, AnEnterAnswerNobodyAwaitsIsIgnoredWithOneLogLine) {
    std::vector<std::string> lines;
    set_log_sink([&](std::string_view line) { lines.emplace_back(line); });
    SessionEventsFixture f(true);
    AuthScreenState& a = f.ui->auth;
    a.on_account_screens = true;
    a.logged_in = true;
    a.characters = {hero_on_map(0)};
    ui_process_session_events(*f.ui, *f.world);
    AuthResult entered = result("CHAR_ENTER_GAME", true);
    entered.characters = {hero_on_map(0)};

    f.reply(entered);  // nothing asked
    EXPECT_TRUE(a.on_account_screens);
    EXPECT_EQ(lines.size(), 1u);

    f.act(UiActionKind::CharEnterWorld);
    EXPECT_TRUE(a.enter_requested);
    a.logged_in = false;  // Escape: back to the login form
    a.busy = false;
    ui_process_session_events(*f.ui, *f.world);
    EXPECT_FALSE(a.enter_requested);
    f.reply(entered);
    EXPECT_TRUE(a.on_account_screens) << "a logged-out client stays logged out";
    EXPECT_EQ(lines.size(), 2u);
    set_log_sink({});
    for (const std::string& l : lines) EXPECT_EQ(l, "[Auth] Ignored an enter-world answer that no pending request asked for");

    a.logged_in = true;
    ui_process_session_events(*f.ui, *f.world);
    f.world->net.sessions->store(3);
    f.act(UiActionKind::CharEnterWorld);
    f.reply(entered);
    EXPECT_FALSE(a.on_account_screens);
    EXPECT_EQ(f.world->net.world_session, 3u);
    EXPECT_TRUE(net_world_open(f.world->net));
    f.world->net.sessions->store(4);
    EXPECT_FALSE(net_world_open(f.world->net)) << "a new session has not entered";
}

// Signed in on the character screen when the connection comes back as a new session: the client
// signs in again silently, so that the realm knows the account before anything else is asked.
TEST(SessionEvents, ANewSessionOnTheCharacterScreenSignsInAgain) {
    SessionEventsFixture f(true);
    AuthScreenState& a = f.ui->auth;
    a.on_account_screens = true;
    a.logged_in = true;
    a.login = "player";
    a.password = "secret";
    f.world->net.sessions->store(1);
    ui_process_session_events(*f.ui, *f.world);
    EXPECT_TRUE(f.sent_actions().empty());
    f.world->net.queued->store(5);
    f.world->net.sessions->store(2);
    ui_process_session_events(*f.ui, *f.world);
    EXPECT_EQ(f.sent_actions(), std::vector<std::string>{"AUTH_LOGIN"});
    EXPECT_EQ(a.pending_login, 0);
    // The screens enter nothing of their own here: an enter-world held through the drop follows.
    EXPECT_EQ(f.world->net.forget_upto->load(), 0u);
    // On the login form nothing is sent.
    a.logged_in = false;
    a.pending_login = kPendingLoginNone;
    f.world->net.sessions->store(3);
    ui_process_session_events(*f.ui, *f.world);
    EXPECT_TRUE(f.sent_actions().empty());
}

// Offline nothing bought in a run is lost in it: the bag goes with the session at a switch of
// character, and so does what the market sold into it, whether the item lay in the bag or was
// held on the pointer; each character finds the market whole again.
TEST(SessionEvents, OfflineAMarketPurchaseGoesBackToTheMarketAtASwitchOfCharacter) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held on the pointer" : "left in the bag");
        SessionEventsFixture f;
        AuthScreenState& a = f.ui->auth;
        a.on_account_screens = true;
        a.login = "player";
        a.password = "secret";
        f.act(UiActionKind::AuthSignIn);
        net_send_char_create(f.world->net, 0, "Aldo", "DarkKnight");
        net_send_char_create(f.world->net, 1, "Bera", "FairyElf");
        ui_process_session_events(*f.ui, *f.world);
        ASSERT_EQ(a.characters.size(), 2u);

        const auto enter = [&](uint8_t slot) {
            a.selected_slot = slot;
            f.act(UiActionKind::CharEnterWorld);
            ASSERT_FALSE(a.on_account_screens);
            f.act(UiActionKind::OpenMarket);
        };
        const auto holds_sword = [&] {
            return std::any_of(f.world->inventory.begin(), f.world->inventory.end(),
                               [](const ItemRecord& i) { return i.uid == "mkt_demo_107"; });
        };
        const auto sword_listed = [&] {
            return std::any_of(f.world->market_listings.begin(), f.world->market_listings.end(),
                               [](const MarketListing& l) { return l.listing_id == 107; });
        };

        enter(0);
        ASSERT_EQ(f.world->market_listings.size(), 8u);
        f.act(UiActionKind::MarketBuy, UiArgU64{107});
        f.act(UiActionKind::PurchaseConfirm);
        ASSERT_TRUE(holds_sword());
        ASSERT_FALSE(sword_listed());
        if (held) {
            auto it = std::find_if(f.world->inventory.begin(), f.world->inventory.end(),
                                   [](const ItemRecord& i) { return i.uid == "mkt_demo_107"; });
            f.ui->held_item = HeldItem{*it};
            f.world->inventory.erase(it);
        }

        for (const uint8_t slot : {uint8_t{1}, uint8_t{0}}) {
            SCOPED_TRACE(slot);
            f.act(UiActionKind::MenuSwitchCharacter);
            ASSERT_TRUE(a.on_account_screens);
            ui_process_session_events(*f.ui, *f.world);  // a frame of the character screen
            enter(slot);
            EXPECT_FALSE(f.ui->held_item);
            EXPECT_FALSE(holds_sword());
            EXPECT_EQ(f.world->market_listings.size(), 8u);
            EXPECT_TRUE(sword_listed()) << "the sword can be bought again";
        }
    }
}

TEST(SessionEvents, ZoneBannerTable) {
    struct Case {
        int32_t map;
        uint32_t flag;
        const char* title;  // null: none
    };
    const Case cases[] = {{2, 0, "ITHMAR"},  {2, 1, nullptr},     {9, 0, nullptr},  {11, 0, nullptr},
                          {24, 0, nullptr},  {192, 0, nullptr},   {200, 0, nullptr}, {201, 0, "VARNETH"},
                          {0, 0, "VARNETH"}, {81, 0, "DUNMERE 2"}, {-3, 0, "VARNETH"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        const auto banner = auth_zone_banner(c.map, c.flag);
        ASSERT_EQ(banner.has_value(), c.title != nullptr);
        if (c.title) {
            EXPECT_EQ(banner->title, c.title);
        }
    }
}

TEST(SessionEvents, DoubleClickWindow) {
    const std::optional<std::pair<uint8_t, uint64_t>> last{{2, 1'000'000'000}};
    EXPECT_TRUE(ui_is_double_click(2, last, 1'470'000'000));
    EXPECT_TRUE(ui_is_double_click(2, last, 1'480'000'000));
    EXPECT_FALSE(ui_is_double_click(2, last, 1'490'000'000));
    EXPECT_FALSE(ui_is_double_click(3, last, 1'100'000'000));
    EXPECT_FALSE(ui_is_double_click(2, std::nullopt, 1'100'000'000));
    // A clock that went backwards is no double click.
    EXPECT_FALSE(ui_is_double_click(2, last, 900'000'000));
}

}  // namespace
}  // namespace zo
