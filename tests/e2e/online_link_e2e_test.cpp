// The client against the scripted realm through a relay that plays a bad link: the staged client
// started with --server naming the relay.
// - A realm that keeps the connection and answers nothing (its direction held in the relay) while
//   the hero's strike waits: the world is held under the connection notice after a few seconds,
//   and after 30 s the client gives the connection up and gets back in by itself.
// - A slow uplink (the client's direction capped far below what its state reports take): the
//   notice says the connection is slow, and a typed line still reaches the realm soon.
// - A sign-in whose answer is lost with the connection: sent again on the next one without a click,
//   and the login form stays meanwhile (no standby card).
// - A SIGN IN click on the standby that a drop put over the login form a moment before: taken, and
//   the character list comes once the client has connected again.
// - An automatic re-entry whose enter-world answer is lost with the connection: on the next one the
//   client signs in and enters once.
// The pictures go to test_tmp/e2e_shots/online_link/.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "e2e/online_fixture.h"
#include "net_protocol/support/relay.h"

namespace zo::e2e {
namespace {

// Where the connection notice stands at 1280 x 720, and the warm red of its border and heading.
constexpr Box kLinkNotice{440, 110, 840, 170};
bool link_notice_red(Rgb p) { return p.r >= 170 && p.g >= 70 && p.g <= 170 && p.b <= 140 && p.r - p.b >= 60; }
constexpr size_t kLinkNoticeInk = 300;
size_t link_notice_pixels(const Rgb8Image& s) { return count_pixels(s, kLinkNotice, link_notice_red); }

struct ClientOnlineLink : ClientOnline {
    std::unique_ptr<test::Relay> relay;

    std::string_view shots_folder() const override { return "online_link"; }
    std::string client_server_address() const override { return relay->address(); }

    void SetUp() override {
        ClientOnline::SetUp();
        if (HasFatalFailure()) return;
        auto started = test::start_relay(realm->address());
        ASSERT_TRUE(started) << error_text(started.error());
        relay = std::move(*started);
    }

    std::optional<Rgb8Image> wait_link_notice(const std::string& name) {
        return wait_for_screen(
            name, [](const Rgb8Image& s) { return link_notice_pixels(s) >= kLinkNoticeInk; }, kReactBound,
            [](const Rgb8Image& s) { return fmt::format("{} notice pixels ({} wanted)", link_notice_pixels(s), kLinkNoticeInk); });
    }

    // No notice: once the map's name, whose gold reads as the notice's red, has faded.
    std::optional<Rgb8Image> wait_no_link_notice(const std::string& name) {
        return wait_for_screen(
            name, [](const Rgb8Image& s) { return hud_drawn(s) && link_notice_pixels(s) < kLinkNoticeInk / 4; },
            kReactBound, [](const Rgb8Image& s) { return fmt::format("{} notice pixels", link_notice_pixels(s)); });
    }

    // A request of the given connection (1 for the first) or a later one, as the realm has it now.
    std::optional<test::RealmRequest> heard_now(std::string_view action, int from_session) {
        for (auto& r : test::realm_requests(*realm, action))
            if (r.session >= from_session) return r;
        return std::nullopt;
    }

    std::optional<test::RealmRequest> heard_from(std::string_view action, int from_session, Clock::duration timeout) {
        std::optional<test::RealmRequest> found;
        wait_until([&] { return (found = heard_now(action, from_session)).has_value(); }, timeout);
        return found;
    }

    // The session whose enter-world answer the relay keeps (0: none), and whether it came: the
    // realm's hook holds the direction to the client before the realm answers.
    std::atomic<int> hold_enter_answer_of{0};
    std::atomic<bool> enter_answer_held{false};
    std::function<void(const test::RealmRequest&)> realm_on_request() override {
        return [this](const test::RealmRequest& r) {
            if (r.packet.action != kActionCharEnterGame || r.session != hold_enter_answer_of.load()) return;
            relay->down.hold = true;
            enter_answer_held = true;
        };
    }
};

TEST_F(ClientOnlineLink, ASilentRealmIsHeldAsAnOutageAndGivenUpAfterThirtySecondsOnline) {
    using namespace at720;
    launch_online();
    ASSERT_TRUE(sign_in_and_enter()) << server_log();
    walk_to_the_spiders();
    if (HasFatalFailure()) return;
    auto seen = wait_spider_in_view();
    ASSERT_TRUE(seen) << server_log();
    ASSERT_TRUE(wait_no_link_notice("no_notice_yet"));

    // The realm hears the strike and answers, but nothing it sends gets through.
    const int sessions = realm->sessions.load();
    relay->down.hold = true;
    const Box bar = first_plate(*seen, monster_plate);
    hover_then_click(bar.cx(), bar.y1 + 80);
    ASSERT_TRUE(wait_request(kActionPlayerAttack, kReactBound)) << server_log();
    const auto struck = Clock::now();
    ASSERT_TRUE(wait_link_notice("silent_realm_notice")) << log();
    EXPECT_TRUE(log_has("The realm has sent nothing for 4000 ms while a request waits for its answer")) << log();
    std::printf("[online link] the notice showed %.1f s after the strike reached the realm\n",
                std::chrono::duration<double>(Clock::now() - struck).count());

    // Held as in an outage: the hero's reports stop (one may have been on its way).
    const size_t reports = test::realm_requests(*realm, kActionPlayerState).size();
    std::this_thread::sleep_for(2s);
    EXPECT_LE(test::realm_requests(*realm, kActionPlayerState).size(), reports + 1) << "the world still reports";

    // Silent for 30 s: the connection is given up and the reconnect path taken.
    ASSERT_TRUE(wait_until([&] { return log_has("The realm sent nothing for 30000 ms"); }, 60s)) << log();
    const double gave_up = std::chrono::duration<double>(Clock::now() - struck).count();
    std::printf("[online link] the connection was given up %.1f s after the strike reached the realm\n", gave_up);
    EXPECT_GE(gave_up, 29.0);
    relay->down.hold = false;
    ASSERT_TRUE(heard_from(kActionAuthLogin, sessions + 1, kReactBound)) << server_log();
    ASSERT_TRUE(heard_from(kActionCharEnterGame, sessions + 1, kReactBound)) << server_log();
    EXPECT_TRUE(wait_no_link_notice("notice_gone"));

    const auto status = quit_through_game_menu();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << log();
    expect_nothing_before_sign_in();
}

TEST_F(ClientOnlineLink, ASlowUplinkSaysSoAndATypedLineStillArrivesOnline) {
    using namespace at720;
    launch_online();
    ASSERT_TRUE(sign_in_and_enter()) << server_log();
    ASSERT_TRUE(wait_standing()) << server_log();
    ASSERT_TRUE(wait_no_link_notice("no_notice_yet"));

    // Far below what the hero's state reports alone take while it stands (some 5 a second of 110
    // bytes each here). The line is typed once the cap holds the client back: over three seconds
    // the realm hears fewer than half the reports the hero makes.
    relay->up.bytes_per_second = 150;
    size_t before = test::realm_requests(*realm, kActionPlayerState).size();
    auto window = Clock::now();
    ASSERT_TRUE(wait_until(
        [&] {
            if (Clock::now() - window < 3s) return false;
            const size_t now = test::realm_requests(*realm, kActionPlayerState).size();
            const bool held_back = now - before <= 6;
            before = now;
            window = Clock::now();
            return held_back;
        },
        kReactBound));
    key("Return");
    type("slow but sure");
    key("Return");
    const auto typed = Clock::now();
    // The client says so, and the notice stands while it does (the map's name, whose gold reads as
    // the notice's red, may show again as the chat opens: the log is waited for first).
    ASSERT_TRUE(wait_until([&] { return log_has("Requests have waited over 5000 ms behind a slow connection"); },
                           kReactBound))
        << log();
    std::printf("[online link] the connection read as slow %.1f s after the line was typed\n",
                std::chrono::duration<double>(Clock::now() - typed).count());
    ASSERT_TRUE(wait_link_notice("slow_notice")) << log();

    // Behind the cap the line waits only for what the socket already holds: no backlog of state
    // reports grows in front of it.
    const auto line = wait_request(kActionChatSend, kReactBound,
                                   [](const ClientPacket& p) { return p.chat_text == "slow but sure"; });
    ASSERT_TRUE(line) << server_log();
    const double took = std::chrono::duration<double>(Clock::now() - typed).count();
    std::printf("[online link] the line reached the realm %.1f s after it was typed, behind a 150 B/s uplink\n", took);
    EXPECT_LT(took, 45.0) << "the line waited behind a backlog";
    EXPECT_EQ(test::realm_requests(*realm, kActionChatSend).size(), 1u);

    relay->up.bytes_per_second = 0;
    EXPECT_TRUE(wait_no_link_notice("notice_gone"));
    expect_nothing_before_sign_in();
}

TEST_F(ClientOnlineLink, ASignInCutByADropIsSentAgainOnTheNextConnectionOnline) {
    using namespace at720;
    launch_online();
    ASSERT_TRUE(wait_until([&] { return log_has("engine state installed"); }, kBootBound)) << log();
    ASSERT_TRUE(wait_for_screen("login_form_up", [](const Rgb8Image& s) { return count_pixels(s, kSignIn, gold) >= 11000; },
                                kReactBound));
    // The realm's answer to the sign-in stays in the relay, and goes with the connection.
    relay->down.hold = true;
    ASSERT_TRUE(sign_in("player1", "secret1"));
    const auto first = wait_request(kActionAuthLogin, kReactBound);
    ASSERT_TRUE(first) << server_log();
    test::relay_reset(*relay);
    relay->down.hold = false;

    // Until the realm has the sign-in again, every picture is the login form as typed: the standby
    // card never stands in for it.
    size_t pictures = 0, standby = 0;
    auto list = wait_for_screen(
        "character_list",
        [&](const Rgb8Image& s) {
            const bool listed = count_pixels(s, kSignIn, gold) < 500 && count_pixels(s, kListButton, gold) >= 10500;
            if (!listed && !heard_now(kActionAuthLogin, first->session + 1)) {
                ++pictures;
                if (count_pixels(s, kLoginFieldText, typed_text) < 20) ++standby;
            }
            return listed;
        },
        kReactBound);
    std::printf("[online link] %zu pictures of the login screen before the sign-in went again, %zu of them standby\n",
                pictures, standby);
    EXPECT_EQ(standby, 0u) << "of " << pictures << " pictures before the sign-in went again";
    ASSERT_TRUE(list) << server_log() << log();
    const auto again = heard_now(kActionAuthLogin, first->session + 1);
    ASSERT_TRUE(again) << "the sign-in was not sent again\n" << server_log();
    EXPECT_EQ(again->packet.login, "player1");
    EXPECT_EQ(test::realm_requests(*realm, kActionAuthLogin).size(), 2u) << server_log();
    expect_nothing_before_sign_in();
}

TEST_F(ClientOnlineLink, ASignInClickedJustAfterADropIsTakenOnline) {
    using namespace at720;
    launch_online();
    ASSERT_TRUE(type_sign_in("player1", "secret1"));
    const int first = realm->sessions.load();
    // The drop, and a realm that takes the next connections without a word for now, so that the
    // standby stays over the form (SIGN IN dimmed under its panel) until SIGN IN is clicked where
    // it stood.
    realm->faults.silent_hello = true;
    test::relay_reset(*relay);
    const auto drop = Clock::now();
    ASSERT_TRUE(wait_for_screen(
        "standby_after_drop", [](const Rgb8Image& s) { return count_pixels(s, kSignIn, gold) < 5000; }, kReactBound));
    const auto seen = Clock::now();
    click(kSignIn);
    const double clicked = std::chrono::duration<double>(Clock::now() - seen).count();
    std::printf("[online link] SIGN IN clicked %.2f s after the drop, %.2f s after the standby was seen\n",
                std::chrono::duration<double>(Clock::now() - drop).count(), clicked);
    realm->faults.silent_hello = false;
    // The click counts in the standby's first 2 s (of the client's clock, at most 0.1 s a frame);
    // one that came later, the test held up meanwhile, is not this case's.
    if (clicked >= 1.5) GTEST_SKIP() << "SIGN IN was clicked " << clicked << " s after the standby was seen, too late";
    const auto login = heard_from(kActionAuthLogin, first + 1, kReactBound);
    ASSERT_TRUE(login) << "the click was lost\n" << server_log() << log();
    EXPECT_EQ(login->packet.login, "player1");
    EXPECT_TRUE(wait_for_screen(
        "character_list",
        [](const Rgb8Image& s) { return count_pixels(s, kSignIn, gold) < 500 && count_pixels(s, kListButton, gold) >= 10500; },
        kReactBound))
        << server_log();
    EXPECT_EQ(test::realm_requests(*realm, kActionAuthLogin).size(), 1u) << server_log();
    expect_nothing_before_sign_in();
}

TEST_F(ClientOnlineLink, ACutReEntryEntersOncePerSignInOnline) {
    using namespace at720;
    launch_online();
    ASSERT_TRUE(sign_in_and_enter()) << server_log();
    ASSERT_TRUE(wait_no_link_notice("no_notice_yet"));

    // A drop in the world: the client signs in again by itself and enters, and that enter-world's
    // answer goes with the next drop.
    const int first = realm->sessions.load();
    hold_enter_answer_of = first + 1;
    test::relay_reset(*relay);
    ASSERT_TRUE(wait_until([&] { return enter_answer_held.load(); }, kReactBound)) << server_log() << log();
    test::relay_reset(*relay);
    relay->down.hold = false;

    // The connection after: one sign-in, one enter-world, and the world back.
    ASSERT_TRUE(heard_from(kActionCharEnterGame, first + 2, kReactBound)) << server_log();
    ASSERT_TRUE(wait_no_link_notice("world_restored")) << server_log() << log();
    // A second enter-world follows the first within a frame or two of the sign-in's answer.
    std::this_thread::sleep_for(3s);
    const std::vector<test::RealmRequest> requests = test::realm_log(*realm);
    std::map<int, std::pair<int, int>> per_session;  // sign-ins, enter-worlds
    for (const test::RealmRequest& r : requests) {
        if (r.packet.action == kActionAuthLogin) ++per_session[r.session].first;
        if (r.packet.action == kActionCharEnterGame) ++per_session[r.session].second;
    }
    for (const auto& [session, counts] : per_session) {
        EXPECT_LE(counts.second, counts.first) << "enter-worlds of session " << session << "\n" << server_log();
    }
    EXPECT_EQ(per_session[first + 2], std::make_pair(1, 1)) << server_log();
    EXPECT_FALSE(log_has("Ignored an enter-world answer")) << log();

    const auto status = quit_through_game_menu();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << log();
    expect_nothing_before_sign_in();
}

}  // namespace
}  // namespace zo::e2e
