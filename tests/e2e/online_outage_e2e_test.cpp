// A realm that goes away while the player is in its world, and one that goes away after the player
// has left it: the staged client started with --server against the scripted realm.
// - In the world: a spider is struck down; then the realm stops answering new connections and
//   drops the one it has. While it is away the world stands as the realm last showed it (the dead
//   spider stays dead, the living ones stay where they stood), a notice stays up at the top of the
//   screen and a typed chat line is shown as not sent and never reaches the realm; when the realm
//   answers again the client signs in by itself and the notice goes.
// - Logged out: the realm goes down while the player is in the world, the player logs out, and when
//   the realm is back the client stays on the login form.
// The pictures go to test_tmp/e2e_shots/online_outage/.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "e2e/online_fixture.h"

namespace zo::e2e {
namespace {

// Where the connection notice stands at 1280 x 720: centred, from y 108, 64 px high.
constexpr Box kConnectionNotice{440, 110, 840, 170};
// Its border and heading are a warm red no other part of the top of the view shows.
bool notice_red(Rgb p) { return p.r >= 170 && p.g >= 70 && p.g <= 170 && p.b <= 140 && p.r - p.b >= 60; }
constexpr size_t kNoticeInk = 300;
// The notice's heading is as red as a monster's plate: plates are counted around it.
constexpr Box kNoticeArea{430, 100, 850, 180};
size_t plates_beside_the_notice(const Rgb8Image& s) {
    return world_blob(s, monster_plate).pixels - count_pixels(s, kNoticeArea, monster_plate);
}
std::vector<Box> bars_beside_the_notice(const Rgb8Image& s) {
    std::vector<Box> bars = monster_bars(s);
    std::erase_if(bars, [](const Box& b) {
        return b.x1 > kNoticeArea.x0 && b.x0 < kNoticeArea.x1 && b.y1 > kNoticeArea.y0 && b.y0 < kNoticeArea.y1;
    });
    return bars;
}
// The game menu's SWITCH CHARACTER at 1280 x 720.
constexpr Box kMenuSwitchCharacter{498, 405, 782, 439};

struct ClientOnlineOutage : ClientOnline {
    std::string_view shots_folder() const override { return "online_outage"; }
    // A third spider, one cell from where the hero stands to strike: after the blow it stands in
    // view clear of the panels, so that "the living ones stay where they stood" has one to watch.
    test::RealmScript realm_script() const override {
        test::RealmScript script = test::sample_realm_script();
        EntitySpawn bystander = script.spawns[1];
        bystander.entity_id = bystander.spawn_id = 5003;
        bystander.tile_x = bystander.origin_x = bystander.area_begin_x = bystander.area_end_x = 155;
        bystander.tile_y = bystander.origin_y = bystander.area_begin_y = bystander.area_end_y = 167;
        script.spawns.push_back(bystander);
        return script;
    }

    // A request of the given connection (1 for the first) or a later one.
    bool realm_heard(std::string_view action, int from_session, Clock::duration timeout) {
        return wait_until(
            [&] {
                for (const auto& r : test::realm_requests(*realm, action))
                    if (r.session >= from_session) return true;
                close_message_boxes();
                return false;
            },
            timeout);
    }

    std::optional<Rgb8Image> wait_notice() {
        return wait_for_screen(
            "connection_notice",
            [](const Rgb8Image& s) { return count_pixels(s, kConnectionNotice, notice_red) >= kNoticeInk; },
            kReactBound, [](const Rgb8Image& s) {
                return fmt::format("{} notice pixels ({} wanted)", count_pixels(s, kConnectionNotice, notice_red),
                                   kNoticeInk);
            });
    }

    // Waits until the plates beside the notice have read the same for `quiet`: the blow's damage
    // figure, which drifts and fades, has gone, and so has the dead spider's plate. A living
    // spider's plate shifts by a pixel as the view follows the hero's idle sway, so the bars are
    // compared as the later checks compare them (the same bars, each within 2 px) and the plate
    // pixels to within 3%. A screen that stands still says nothing of the plates: a software device
    // holds a frame for seconds while it compiles, and the figure of the frame before stays up
    // meanwhile. So the reading must also hold on three new pictures after `quiet` has passed, the
    // third of a frame begun after it, which has moved the world on by `quiet` (or by the second
    // the world's clock takes at most of one long frame).
    std::optional<Rgb8Image> wait_plates_settled(const std::string& name, Clock::duration quiet) {
        std::optional<std::pair<size_t, std::vector<Box>>> held;
        Clock::time_point since{};
        std::vector<uint8_t> last_pixels;
        int new_pictures = 0;  // that kept the reading once `quiet` had passed
        return wait_for_screen(
            name,
            [&](const Rgb8Image& s) {
                const bool new_picture = s.pixels != last_pixels;
                if (new_picture) last_pixels = s.pixels;
                const size_t plates = plates_beside_the_notice(s);
                std::vector<Box> bars = bars_beside_the_notice(s);
                const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
                const bool same = held && plates * 100 <= held->first * 103 && held->first * 100 <= plates * 103 &&
                                  bars.size() == held->second.size() &&
                                  std::equal(bars.begin(), bars.end(), held->second.begin(), [&](const Box& a, const Box& b) {
                                      return near(a.x0, b.x0) && near(a.y0, b.y0) && near(a.x1, b.x1) && near(a.y1, b.y1);
                                  });
                if (!same) {
                    held.emplace(plates, std::move(bars));
                    since = Clock::now();
                    new_pictures = 0;
                    return false;
                }
                if (new_picture && Clock::now() - since >= quiet) ++new_pictures;
                return new_pictures >= 3;
            },
            kReactBound, [&](const Rgb8Image& s) {
                return fmt::format("{} plate pixels beside the notice, bars{}; {} new pictures since they held {} ms",
                                   plates_beside_the_notice(s), describe_bars(bars_beside_the_notice(s)), new_pictures,
                                   std::chrono::duration_cast<std::chrono::milliseconds>(quiet).count());
            });
    }

    // The way out of the world to the login form: the game menu's SWITCH CHARACTER, then Escape on
    // the character screen.
    bool log_out_through_game_menu() {
        using namespace at720;
        key("Escape");
        if (!wait_for_screen("game_menu", [](const Rgb8Image& s) { return count_pixels(s, kMenuShop, gold) >= 8500; },
                             kReactBound))
            return false;
        click(kMenuSwitchCharacter);
        if (!wait_for_screen(
                "character_screen", [](const Rgb8Image& s) { return !hud_drawn(s) && count_pixels(s, kListButton, gold) >= 5000; },
                kReactBound))
            return false;
        key("Escape");
        return true;
    }
};

TEST_F(ClientOnlineOutage, WhileTheRealmIsAwayItsWorldStandsStillUnderANoticeUntilItAnswersAgain) {
    using namespace at720;
    launch_online();
    ASSERT_TRUE(sign_in_and_enter()) << server_log();
    walk_to_the_spiders();
    if (HasFatalFailure()) return;

    // A spider struck down: its plate goes.
    auto seen = wait_spider_in_view();
    ASSERT_TRUE(seen) << server_log();
    const size_t seen_plates = world_blob(*seen, monster_plate).pixels;
    click_spider(*seen);
    ASSERT_TRUE(wait_request(kActionPlayerAttack, kReactBound));
    auto dead = wait_for_screen(
        "spider_dead", [&](const Rgb8Image& s) { return world_blob(s, monster_plate).pixels < seen_plates; }, kReactBound,
        [&](const Rgb8Image& s) {
            return fmt::format("{} monster plate pixels ({} before)", world_blob(s, monster_plate).pixels, seen_plates);
        });
    ASSERT_TRUE(dead) << server_log();
    // The picture to hold is taken once the plates have settled.
    const auto settled = wait_plates_settled("spider_dead_settled", 1500ms);
    ASSERT_TRUE(settled) << server_log();
    const size_t plates_left = plates_beside_the_notice(*settled);
    const std::vector<Box> standing = bars_beside_the_notice(*settled);
    ASSERT_FALSE(standing.empty()) << "no living spider stands in view to watch through the outage";
    // Only a living spider's whole bar is watched: anything else red there (a figure still up) would
    // read as a spider that moved.
    ASSERT_TRUE(std::all_of(standing.begin(), standing.end(), one_full_bar))
        << "not only whole bars beside the notice once the plates settled:" << describe_bars(standing);
    // No notice before the outage, once the map's name, whose gold reads as the notice's red, has
    // faded (a slower driver is still showing it here).
    EXPECT_TRUE(wait_for_screen(
        "no_notice_yet", [](const Rgb8Image& s) { return count_pixels(s, kConnectionNotice, notice_red) < kNoticeInk / 4; },
        kReactBound, [](const Rgb8Image& s) { return fmt::format("{} notice pixels", count_pixels(s, kConnectionNotice, notice_red)); }))
        << "a notice before the outage";

    // The realm goes away: it takes no new session and drops the one it has.
    const int sessions = realm->sessions.load();
    realm->faults.silent_hello = true;
    realm->faults.drop_session = true;
    const auto outage_began = Clock::now();
    ASSERT_TRUE(wait_notice());

    // A line typed while the realm is away is shown as not sent, and the log says so.
    key("Return");
    type("hello realm");
    key("Return");
    EXPECT_TRUE(wait_until([&] { return log_has("[Chat] a line of 11 bytes was not sent"); }, kReactBound)) << log();

    // Twenty seconds into the outage, far beyond the three seconds after which an offline creature
    // rises and the few in which one wanders: the dead spider still gone, the others where they
    // stood, and the notice still up. The world's clock is the wall clock (up to a second a frame,
    // and even the checked build draws this world several times a second), so the wait is not
    // scaled for the build.
    std::this_thread::sleep_until(outage_began + 20s);
    const auto later = capture();
    ASSERT_TRUE(later);
    save("outage_20s", *later);
    EXPECT_GE(count_pixels(*later, kConnectionNotice, notice_red), kNoticeInk) << "the notice went";
    const std::vector<Box> held = bars_beside_the_notice(*later);
    EXPECT_LE(plates_beside_the_notice(*later), plates_left + plates_left / 10)
        << "the dead spider rose: " << describe_bars(held);
    EXPECT_EQ(standing_bars(standing, held).size(), standing.size())
        << "a living spider moved: " << describe_bars(standing) << " then " << describe_bars(held);

    // The realm answers again: the client signs in by itself, enters, and the notice goes. The
    // line typed in the outage never reaches it.
    realm->faults.silent_hello = false;
    ASSERT_TRUE(realm_heard(kActionAuthLogin, sessions + 1, kReactBound)) << server_log();
    ASSERT_TRUE(realm_heard(kActionCharEnterGame, sessions + 1, kReactBound)) << server_log();
    EXPECT_TRUE(wait_for_screen(
        "notice_gone",
        [](const Rgb8Image& s) { return hud_drawn(s) && count_pixels(s, kConnectionNotice, notice_red) < kNoticeInk / 4; },
        kReactBound));
    for (const auto& r : test::realm_requests(*realm, kActionChatSend))
        EXPECT_NE(r.packet.chat_text, "hello realm") << "a line typed in the outage was sent later";

    const auto status = quit_through_game_menu();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << log();
    std::printf("%s", server_log().c_str());
    expect_nothing_before_sign_in();
    expect_no_validation_message();
}

// The realm goes down while the hero is in its world; the player logs out from the game menu. When
// the realm returns, the client does not sign in or enter by itself: it stays on the login form.
TEST_F(ClientOnlineOutage, ALogOutWhileTheRealmIsDownStaysLoggedOutWhenItReturns) {
    using namespace at720;
    launch_online();
    ASSERT_TRUE(sign_in_and_enter()) << server_log();
    realm->faults.down = true;
    ASSERT_TRUE(wait_notice()) << server_log();
    const int sessions = realm->sessions.load();
    ASSERT_TRUE(log_out_through_game_menu());
    // The login screen, under its standby while the realm is down.
    ASSERT_TRUE(wait_for_screen(
        "logged_out",
        [](const Rgb8Image& s) { return !hud_drawn(s) && count_pixels(s, kListButton, gold) < 5000; }, kReactBound));
    realm->faults.down = false;
    // The standby asks for the realm's status on its own and gives the login form back once it
    // answers; that session must sign nothing in and enter nothing.
    ASSERT_TRUE(wait_for_screen(
        "login_form", [](const Rgb8Image& s) { return count_pixels(s, kSignIn, gold) >= 11000 && !hud_drawn(s); },
        kReactBound));
    // A session that signs in by itself does so as soon as the realm answers; five seconds are
    // many frames of the login screen even in the checked build.
    std::this_thread::sleep_for(5s);
    for (const auto& r : test::realm_log(*realm)) {
        if (r.session > sessions) {
            EXPECT_EQ(r.packet.action, kActionQueryWorldStatus) << "after the log out, session " << r.session;
        }
    }
    const auto shot = capture();
    ASSERT_TRUE(shot);
    save("logged_out_after_return", *shot);
    EXPECT_FALSE(hud_drawn(*shot)) << "the client went back into the world by itself";
    EXPECT_GE(count_pixels(*shot, kSignIn, gold), 11000u) << "the login form went";
    expect_nothing_before_sign_in();
    std::printf("%s", server_log().c_str());
}

}  // namespace
}  // namespace zo::e2e
