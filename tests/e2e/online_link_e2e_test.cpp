// The client against the scripted realm through a relay that plays a bad link: the staged client
// started with --server naming the relay.
// - A realm that keeps the connection and answers nothing (its direction held in the relay) while
//   the hero's strike waits: the world is held under the connection notice after a few seconds,
//   and after 30 s the client gives the connection up and gets back in by itself.
// - A slow uplink: one spider takes at most two blows behind a 300 B/s cap; behind a hop slower
//   than the client's reports that acknowledges at once, the notice says the connection is slow
//   soon after a strike.
// - A pick-up the realm leaves unanswered is told and the screen reads the realm's; a chat line cut
//   by a drop before its echo is shown as not sent; a warp cut by two drops is told.
// - A sign-in whose answer is lost with the connection: sent again on the next one without a click,
//   and the login form stays meanwhile (no standby card).
// - A SIGN IN click on the standby that a drop put over the login form a moment before: taken, and
//   the character list comes once the client has connected again.
// - An automatic re-entry whose enter-world answer is lost with the connection: on the next one the
//   client signs in and enters once.
// The pictures go to test_tmp/e2e_shots/online_link/.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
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
#include "shader_ui/panels/text_formatters.h"

namespace zo::e2e {
namespace {

// Where the connection notice stands at 1280 x 720, and the warm red of its border and heading.
constexpr Box kLinkNotice{440, 110, 840, 170};
bool link_notice_red(Rgb p) { return p.r >= 170 && p.g >= 70 && p.g <= 170 && p.b <= 140 && p.r - p.b >= 60; }
constexpr size_t kLinkNoticeInk = 300;
size_t link_notice_pixels(const Rgb8Image& s) { return count_pixels(s, kLinkNotice, link_notice_red); }
// The chat's last rows: a line told after a drop may be followed by the realm's own line of the
// next entry.
constexpr Box kChatLastRows{at720::kChatLastRow.x0, at720::kChatLastRow.y0 - 100, at720::kChatLastRow.x1,
                            at720::kChatLastRow.y1};
// The world map at 1280 x 720: Varneth's marker, and the WARP button of the panel it opens.
constexpr Box kVarnethMarker{540, 306, 574, 340};
constexpr Box kWarpButton{563, 407, 655, 434};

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
    auto seen = enter_by_the_spiders();
    ASSERT_TRUE(seen) << server_log();
    ASSERT_TRUE(wait_no_link_notice("no_notice_yet"));

    // The realm hears the strike and answers, but nothing it sends gets through.
    const int sessions = realm->sessions.load();
    relay->down.hold = true;
    click_spider(*seen);
    ASSERT_TRUE(wait_request(kActionPlayerAttack, kReactBound)) << server_log();
    const auto struck = Clock::now();
    // On a busy machine the hero's requests can wait behind a slow relay long enough for the slow
    // mark, whose notice looks the same: the silent realm's line is waited for first, then its notice.
    ASSERT_TRUE(wait_until(
        [&] { return log_has("The realm has sent nothing for 4000 ms while a request waits for its answer"); },
        kReactBound))
        << log();
    std::printf("[online link] the realm read as silent %.1f s after the strike reached the realm\n",
                std::chrono::duration<double>(Clock::now() - struck).count());
    ASSERT_TRUE(wait_link_notice("silent_realm_notice")) << log();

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

// One spider behind a 300 B/s uplink (the cap at the relay's reading end, so the backlog stays in
// the client's socket): the hero's blow waits for the realm's answer before the next, so the realm
// hears at most two blows, and with no backlog of them the realm is never taken for silent.
TEST_F(ClientOnlineLink, OneSpiderKilledBehindASlowUplinkTakesAtMostTwoBlowsAndNoInterruptionOnline) {
    using namespace at720;
    launch_online();
    auto seen = enter_by_the_spiders();
    ASSERT_TRUE(seen) << server_log();
    const size_t seen_plates = world_blob(*seen, monster_plate).pixels;
    relay->up.bytes_per_second = 300;
    click_spider(*seen);
    const auto first = wait_request(kActionPlayerAttack, kReactBound);
    ASSERT_TRUE(first) << server_log();
    EXPECT_TRUE(wait_for_screen(
        "spider_dead", [&](const Rgb8Image& s) { return world_blob(s, monster_plate).pixels < seen_plates; },
        kReactBound));
    // Long enough for a backlog of blows to drain through the cap.
    std::this_thread::sleep_for(15s);
    const size_t blows = test::realm_requests(*realm, kActionPlayerAttack).size();
    std::printf("[online link] %zu blows reached the realm for one spider behind a 300 B/s uplink\n", blows);
    EXPECT_LE(blows, 2u) << server_log();
    EXPECT_FALSE(log_has("The realm has sent nothing")) << log();
    EXPECT_FALSE(log_has("connecting again")) << log();
    relay->up.bytes_per_second = 0;
    expect_nothing_before_sign_in();
}

// An uplink slower than what the client sends, behind a hop that acknowledges at once (the
// client's socket stays empty while the hero's reports pile up beyond it): the blow's answer is
// late, and the notice says the connection is slow within 8 s of the strike. With the cap gone it
// goes.
TEST_F(ClientOnlineLink, AnEarlyAcknowledgingSlowUplinkShowsSlowConnectionSoonAfterAStrikeOnline) {
    using namespace at720;
    launch_online();
    auto seen = enter_by_the_spiders();
    ASSERT_TRUE(seen) << server_log();
    ASSERT_TRUE(wait_no_link_notice("no_notice_yet"));
    // The hero reports every 0.12 s (about 1.1 KB/s) or once a frame when its frames are slower: the
    // cap is the lower of 700 B/s and 60 % of what this client sends, so the reports build a backlog
    // of 4 KB beyond the hop before the strike, whatever the frame rate.
    const uint64_t sent_before = relay->up.forwarded.load();
    std::this_thread::sleep_for(5s);
    const double sent_per_second = static_cast<double>(relay->up.forwarded.load() - sent_before) / 5.0;
    ASSERT_GT(sent_per_second, 50.0) << "the hero reports nothing\n" << log();
    const int cap = std::min(700, static_cast<int>(sent_per_second * 0.6));
    relay->up.forward_bytes_per_second = cap;
    const auto backlog = [&] {
        const uint64_t out = relay->up.forwarded.load();  // first: what was read by then holds it
        return relay->up.received.load() - out;
    };
    ASSERT_TRUE(wait_until([&] { return backlog() >= 4096; }, kReactBound)) << backlog() << " bytes beyond the hop";
    std::printf("[online link] the client sent %.0f B/s; capped at %d B/s, 4 KB beyond the hop\n", sent_per_second, cap);
    click_spider(*seen);
    ASSERT_TRUE(wait_until([&] { return log_has("[Hero] strike at monster"); }, kReactBound)) << log();
    const auto struck = Clock::now();
    ASSERT_TRUE(wait_until([&] { return log_has("Answers come late"); }, kReactBound)) << log();
    const double took = std::chrono::duration<double>(Clock::now() - struck).count();
    std::printf("[online link] the connection read as slow %.1f s after the strike, behind a %d B/s hop\n", took, cap);
    EXPECT_LE(took, 8.0);
    EXPECT_TRUE(wait_link_notice("slow_notice")) << log();
    relay->up.forward_bytes_per_second = 0;
    EXPECT_TRUE(wait_no_link_notice("notice_gone"));
    EXPECT_FALSE(log_has("connecting again")) << log();
    expect_nothing_before_sign_in();
}

// A pick-up the realm never answers while it sends other records: given up after 10 s and told in
// the chat, the realm asked for the hero again, and the coin and the purse read what the realm
// holds (the coin on the ground, 5,000 zen).
TEST_F(ClientOnlineLink, AnUnansweredPickUpIsToldAndTheCoinAndZenReadTheRealmsOnline) {
    using namespace at720;
    const test::RealmScript& script = realm->script;
    launch_online();
    auto seen = enter_by_the_spiders();
    ASSERT_TRUE(seen) << server_log();
    click_spider(*seen);
    ASSERT_TRUE(wait_request(kActionPlayerAttack, kReactBound)) << server_log();

    test::realm_withhold(*realm, kActionLootPickup);
    const std::string label = fmt::format("{} Zen", ui_format_thousands_signed(int32_t(script.loot_zen)));
    const Box near_drop{kScreenCentreX - 320, 180, kScreenCentreX + 320, 520};
    key("Alt_L");
    ASSERT_TRUE(click_loot_label(label, near_drop)) << server_log();
    const auto pickup = wait_request(kActionLootPickup, kReactBound);
    ASSERT_TRUE(pickup) << server_log();
    const auto asked = Clock::now();

    // The give-up is timed by the connection's own line: the chat line after it comes with the next
    // frame, which a checked client on a busy machine may take seconds to draw.
    const std::string given_up = fmt::format("({}) unanswered for", kActionLootPickup);
    ASSERT_TRUE(wait_until([&] { return log_has(given_up); }, kReactBound)) << log();
    const double took = std::chrono::duration<double>(Clock::now() - asked).count();
    ASSERT_TRUE(wait_until([&] { return log_has("The realm did not answer the pick-up"); }, kReactBound)) << log();
    const double told = std::chrono::duration<double>(Clock::now() - asked).count();
    std::printf("[online link] the unanswered pick-up was given up %.1f s and told %.1f s after the realm had it\n",
                took, told);
    EXPECT_LE(took, 11.0);
    EXPECT_GE(took, 9.0) << "given up before its time";
    EXPECT_TRUE(wait_for_text("pickup_told", kChatLastRow, "The realm did not answer the pick-up", kChatText,
                              kReactBound));
    EXPECT_TRUE(wait_request(kActionPlayerSyncRequest, kReactBound, {}, pickup)) << server_log();
    EXPECT_TRUE(wait_for_text("coin_still_there", near_drop, label, kLootLabelText, kReactBound));
    key("Alt_L");

    const std::string figure = ui_format_thousands_signed(int32_t(script.hero.zen));
    key("i");
    EXPECT_TRUE(wait_for_text("inventory_zen", kInventoryZenFigure, figure, inventory_zen_text(kDockedScale),
                              kReactBound, 3));
    key("i");
    EXPECT_EQ(test::realm_requests(*realm, kActionLootPickup).size(), 1u) << "the pick-up was sent again";
    expect_nothing_before_sign_in();
}

// A typed line the realm had (it was written) but whose echo had not come when the connection
// dropped: shown as not sent, and not sent again on the next connection.
TEST_F(ClientOnlineLink, AChatLineCutByADropBeforeItsEchoIsShownAsNotSentOnline) {
    using namespace at720;
    launch_online();
    ASSERT_TRUE(sign_in_and_enter()) << server_log();
    ASSERT_TRUE(wait_standing()) << server_log();
    const int sessions = realm->sessions.load();
    test::realm_withhold(*realm, kActionChatSend);
    key("Return");
    type("lost in the drop");
    key("Return");
    ASSERT_TRUE(wait_request(kActionChatSend, kReactBound,
                             [](const ClientPacket& p) { return p.chat_text == "lost in the drop"; }))
        << server_log();
    EXPECT_EQ(test::realm_command(*realm, "drop").rfind("ok", 0), 0u);
    EXPECT_TRUE(wait_for_text("not_sent", kChatLastRows, "Not sent", kChatText, kReactBound)) << log();
    EXPECT_TRUE(wait_until([&] { return log_has("[Chat] a line of 16 bytes was not sent"); }, kReactBound)) << log();
    ASSERT_TRUE(heard_from(kActionCharEnterGame, sessions + 1, kReactBound)) << server_log();
    EXPECT_EQ(test::realm_requests(*realm, kActionChatSend).size(), 1u) << server_log();
    expect_nothing_before_sign_in();
}

// A warp the realm had (it was written) and never answered, cut by two quick drops: told as not
// done, and not sent again on the connections after.
TEST_F(ClientOnlineLink, AWarpCutByTwoDropsIsToldOnline) {
    using namespace at720;
    launch_online();
    ASSERT_TRUE(sign_in_and_enter()) << server_log();
    ASSERT_TRUE(wait_standing()) << server_log();
    const int sessions = realm->sessions.load();
    test::realm_withhold(*realm, kActionPlayerWarp);
    key("m");
    ASSERT_TRUE(wait_for_screen(
        "world_map", [](const Rgb8Image& s) { return count_pixels(s, kMapClose, gold) >= 2000 && !hud_drawn(s); },
        kReactBound));
    hover_then_click(kVarnethMarker.cx(), kVarnethMarker.cy());
    ASSERT_TRUE(wait_for_screen(
        "warp_panel", [](const Rgb8Image& s) { return count_pixels(s, kWarpButton, gold) >= 1000; }, kReactBound));
    click(kWarpButton);
    const auto warp = wait_request(kActionPlayerWarp, kReactBound);
    ASSERT_TRUE(warp) << server_log();

    EXPECT_EQ(test::realm_command(*realm, "drop").rfind("ok", 0), 0u);
    ASSERT_TRUE(heard_from(kActionAuthLogin, sessions + 1, kReactBound)) << server_log();
    EXPECT_EQ(test::realm_command(*realm, "drop").rfind("ok", 0), 0u);
    ASSERT_TRUE(wait_until([&] { return log_has("The warp did not happen: the connection dropped"); }, kReactBound))
        << log();
    EXPECT_TRUE(wait_for_text("warp_told", kChatLastRows, "The warp did not happen", kChatText, kReactBound));
    ASSERT_TRUE(heard_from(kActionCharEnterGame, sessions + 2, kReactBound)) << server_log();
    EXPECT_EQ(test::realm_requests(*realm, kActionPlayerWarp).size(), 1u) << server_log();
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
