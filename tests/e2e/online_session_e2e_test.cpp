// How an online session ends when the realm says no or the game files cannot follow it, and how
// quickly the client quits online: the staged client started with --server against the scripted
// realm, driven through the realm's commands.
// - The account's password changes while the player is in the world and the connection drops: the
//   client's automatic sign-in with the old one is refused, and the player is on the login form
//   with the realm's message, readable, not in a world that looks restored.
// - The realm moves the hero to a map the game files lack: the player is on the character screen
//   with a line naming the map, and the realm was told the hero left.
// - EXIT GAME from the game menu ends the run within a second with the realm up, down or hung.
// The pictures go to test_tmp/e2e_shots/online_session/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "e2e/online_fixture.h"
#include "e2e/quit_checks.h"

namespace zo::e2e {
namespace {

using ::testing::StartsWith;

// The login form's status line at 1280 x 720: centred on x 640, y 515 (a 362-px form from y 179).
constexpr Box kLoginStatusLine{440, 502, 840, 528};
constexpr TextLook kLoginStatusText{0, 11.0f};
// The character screen's status line above ENTER WORLD: centred on x 1104, y 542.
constexpr Box kCharacterStatusLine{940, 529, 1270, 555};
constexpr TextLook kCharacterStatusText{0, 11.2f};

struct ClientOnlineSession : ClientOnline {
    std::string_view shots_folder() const override { return "online_session"; }

    bool on_character_screen(const Rgb8Image& s) const {
        return !hud_drawn(s) && count_pixels(s, at720::kListButton, gold) >= 10500;
    }
};

TEST_F(ClientOnlineSession, ARefusedAutomaticSignInAfterADropEndsOnTheLoginFormWithTheRealmsMessageOnline) {
    using namespace at720;
    launch_online();
    ASSERT_TRUE(sign_in_and_enter()) << server_log();

    // The password changes between the two sessions: the realm takes only the new one.
    EXPECT_THAT(test::realm_command(*realm, "password changed-meanwhile"), StartsWith("ok: "));
    EXPECT_THAT(test::realm_command(*realm, "drop"), StartsWith("ok: "));
    const auto relogin = realm_session_request(kActionAuthLogin, 2);
    ASSERT_TRUE(relogin) << server_log();
    EXPECT_EQ(relogin->packet.password, "secret1") << "the automatic sign-in uses the password typed";

    // Out of the world, on the login form, with the realm's answer readable under SIGN IN.
    const auto form = wait_for_text("login_form_message", kLoginStatusLine, test::kRealmBadLogin, kLoginStatusText,
                                    kReactBound);
    ASSERT_TRUE(form) << server_log();
    EXPECT_FALSE(hud_drawn(*form)) << "still in the world";
    EXPECT_GE(count_pixels(*form, kSignIn, gold), 11000u) << "the login form";
    // The refused session asks nothing more of the realm: no enter, no world request.
    for (const test::RealmRequest& r : test::realm_log(*realm))
        if (r.session >= 2) {
            EXPECT_TRUE(r.packet.action == kActionAuthLogin || r.packet.action == kActionQueryWorldStatus)
                << "session " << r.session << " sent " << r.packet.action << "\n"
                << server_log();
        }
    EXPECT_EQ(realm->violations.load(), 0) << server_log();

    key("Escape");  // the login form's Escape ends the client
    const auto status = wait_exit(kReactBound);
    ASSERT_TRUE(status) << log();
    EXPECT_EQ(*status, 0) << log();
    std::printf("%s", server_log().c_str());
}

// The world lets the loading screen go once it is shown whole; the character screen and the login
// form the player comes back to draw it again, the login form's backdrop as before the world.
TEST_F(ClientOnlineSession, AWarpToAMapTheGameFilesLackEndsOnTheCharacterScreenNamingTheMapOnline) {
    using namespace at720;
    launch_online();
    // A strip of the backdrop beside the login window, taken once the form is drawn whole and the
    // strip has settled: while the form comes in, the backdrop is still sharp and brighter than
    // the blurred one behind the whole form (by up to half, in a slow build).
    constexpr Box kBackdropStrip{40, 160, 300, 560};
    ASSERT_TRUE(wait_until([&] { return log_has("login form drawn whole"); }, kBootBound)) << log();
    double settling = -100.0;
    auto settling_since = Clock::now();
    const auto signed_out = wait_for_screen(
        "login_form_before",
        [&](const Rgb8Image& s) {
            const double strip = mean_brightness(s, kBackdropStrip);
            if (std::abs(strip - settling) > 0.5) {
                settling = strip;
                settling_since = Clock::now();
            }
            return count_pixels(s, kSignIn, gold) >= 11000 && Clock::now() - settling_since >= std::chrono::seconds(2);
        },
        kBootBound);
    ASSERT_TRUE(signed_out) << log();
    ASSERT_TRUE(sign_in_and_enter()) << server_log();
    ASSERT_TRUE(wait_standing()) << server_log();
    EXPECT_TRUE(wait_until([&] { return log_has("loading screen released in the world"); }, kReactBound)) << log();

    EXPECT_THAT(test::realm_command(*realm, "warp-missing"), StartsWith("ok: "));
    // The realm is told the hero left the world it could not follow.
    const auto left = wait_request(kActionCharLeaveWorld, kWorldBound);
    ASSERT_TRUE(left) << server_log();
    const auto screen = wait_for_text("character_screen_message", kCharacterStatusLine,
                                      "Selvak (map 3) is not in the game files.", kCharacterStatusText, kWorldBound);
    ASSERT_TRUE(screen) << server_log();
    EXPECT_TRUE(on_character_screen(*screen)) << "not the character screen";
    EXPECT_TRUE(log_has("Could not load map 3")) << log();
    // No position of the map the hero was taken from is reported after the leave.
    for (const test::RealmRequest& r : test::realm_requests(*realm, kActionPlayerState))
        EXPECT_FALSE(r.session == left->session && r.sequence > left->sequence)
            << "a state report after leaving: " << test::realm_request_line(r);
    EXPECT_EQ(realm->violations.load(), 0) << server_log();

    key("Escape");  // back to the login form
    // The strip again: the key art as before the world, not what the world left.
    const double before = mean_brightness(*signed_out, kBackdropStrip);
    EXPECT_GT(before, 1.0) << "the first login form shows no backdrop";
    std::printf("[play] the backdrop strip's brightness before the world: %.2f\n", before);
    const auto backdrop_again = [&](const Rgb8Image& s) {
        return std::abs(mean_brightness(s, kBackdropStrip) - before) <= before * 0.2 + 1.0;
    };
    const auto login = wait_for_screen(
        "login_form", [&](const Rgb8Image& s) { return count_pixels(s, kSignIn, gold) >= 11000 && backdrop_again(s); },
        kReactBound, [&](const Rgb8Image& s) {
            return "a backdrop strip of brightness " + std::to_string(mean_brightness(s, kBackdropStrip)) +
                   ", SIGN IN's gold pixels " + std::to_string(count_pixels(s, kSignIn, gold));
        });
    ASSERT_TRUE(login) << "the login form's backdrop after the world, against " << before << " before";
    key("Escape");  // ends the client
    const auto status = wait_exit(kReactBound);
    ASSERT_TRUE(status) << log();
    EXPECT_EQ(*status, 0) << log();
    std::printf("%s", server_log().c_str());
}

// EXIT GAME in the world's game menu, as the offline menu quit is checked, with the realm
// answering, gone (its connection closed and no new one taken) and hung (the connection kept,
// nothing read or sent).
struct QuitCase {
    const char* name;
    const char* realm_command;  // none: the realm answers
    bool settled = true;        // else at once on entering, the world's pipelines maybe still building
};
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

struct ClientOnlineQuit : ClientOnlineSession, ::testing::WithParamInterface<QuitCase> {};

TEST_P(ClientOnlineQuit, ExitGameEndsTheRunWithinASecondOnline) {
    using namespace at720;
    const QuitCase& c = GetParam();
    launch_online();
    ASSERT_TRUE(sign_in_and_enter()) << server_log();
    if (c.settled) {
        ASSERT_TRUE(wait_standing()) << server_log();
    }
    if (c.realm_command) {
        const int ended = realm->ended.load();
        EXPECT_THAT(test::realm_command(*realm, c.realm_command), StartsWith("ok: "));
        // Down: the client has seen its connection close.
        if (std::string_view(c.realm_command).starts_with("down")) {
            ASSERT_TRUE(wait_until([&] { return realm->ended.load() > ended; }, kReactBound));
        }
    }
    key("Escape");
    ASSERT_TRUE(wait_for_screen("game_menu", [](const Rgb8Image& s) { return count_pixels(s, kMenuShop, gold) >= 8500; },
                                kReactBound));
    expect_quick_clean_quit(*this, [&] { click(kMenuExit); }, c.name);
}

INSTANTIATE_TEST_SUITE_P(Realm, ClientOnlineQuit,
                         ::testing::Values(QuitCase{"RealmUp", nullptr}, QuitCase{"RealmUpOnEntering", nullptr, false},
                                           QuitCase{"RealmDown", "down 60"}, QuitCase{"RealmHung", "silent 60"}),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zo::e2e
