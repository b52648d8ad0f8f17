// A realm that goes away while the player is in its world: the staged client started with --server
// against the scripted realm. A spider is struck down; then the realm stops answering new
// connections and drops the one it has. While it is away the world stands as the realm last
// showed it (the dead spider stays dead, the living one stays where it stood) and a notice stays
// up at the top of the screen; when the realm answers again the client signs in by itself and the
// notice goes. The pictures go to test_tmp/e2e_shots/online_outage/.
#include <gtest/gtest.h>

#include <cstdio>

#include <fmt/format.h>

#include "e2e/play_fixture.h"
#include "net_protocol/request_actions.h"
#include "net_protocol/support/realm_server.h"

namespace zo::e2e {
namespace {

// Where the connection notice stands at 1280 x 720: centred, from y 108, 64 px high.
constexpr Box kConnectionNotice{440, 110, 840, 170};
// Its border and heading are a warm red no other part of the top of the view shows.
bool notice_red(Rgb p) { return p.r >= 170 && p.g >= 70 && p.g <= 170 && p.b <= 140 && p.r - p.b >= 60; }
constexpr size_t kNoticeInk = 300;

struct ClientOnlineOutage : ClientPlay {
    std::unique_ptr<test::RealmServer> realm;

    void SetUp() override {
        ClientPlay::SetUp();
        shots = dir.path.parent_path() / "e2e_shots" / "online_outage";
        std::error_code ec;
        std::filesystem::remove_all(shots, ec);
        realm = test::start_realm_server();
    }

    std::string server_log() { return "the realm logged:\n" + test::realm_log_text(*realm); }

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
};

// Off until it finds the realm's spiders as the online play case does: at the entry spot one
// spider's plate is under the quest tracker and the other's under the battle-pass strip, so the
// two-plate wait never ends. The hold itself is covered by the world tick's unit case.
TEST_F(ClientOnlineOutage, DISABLED_WhileTheRealmIsAwayItsWorldStandsStillUnderANoticeUntilItAnswersAgain) {
    using namespace at720;
    auto staged = stage_client(run_dir, std::nullopt, true);
    ASSERT_TRUE(staged) << error_text(staged.error());
    std::ofstream(run_dir / "settings.json") << kUserSettings;
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    launch({{"ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "detect_leaks=0"}}, {"--server", realm->address()});

    ASSERT_TRUE(sign_in("player1", "secret1"));
    ASSERT_TRUE(realm_heard(kActionAuthLogin, 1, kReactBound)) << server_log();
    ASSERT_TRUE(wait_for_screen(
        "character_list", [](const Rgb8Image& s) { return count_pixels(s, kListButton, gold) >= 10500; }, kReactBound));
    const size_t entries = world_entries();
    click(kListButton);  // ENTER WORLD
    ASSERT_TRUE(wait_for_world("world", entries)) << server_log();

    // A spider struck down: its plate goes.
    auto seen = wait_for_screen(
        "spiders_in_view", [](const Rgb8Image& s) { return monster_bars(s).size() >= 2; }, kReactBound,
        [](const Rgb8Image& s) { return describe_bars(monster_bars(s)); });
    ASSERT_TRUE(seen) << server_log();
    const Box bar = first_plate(*seen, monster_plate);
    hover_then_click(bar.cx(), bar.y1 + 80);
    ASSERT_TRUE(realm_heard(kActionPlayerAttack, 1, kReactBound)) << server_log();
    auto one_left = wait_for_screen(
        "one_spider_left", [](const Rgb8Image& s) { return monster_bars(s).size() == 1; }, kReactBound,
        [](const Rgb8Image& s) { return describe_bars(monster_bars(s)); });
    ASSERT_TRUE(one_left) << server_log();
    const std::vector<Box> standing = monster_bars(*one_left);
    EXPECT_LT(count_pixels(*one_left, kConnectionNotice, notice_red), kNoticeInk / 4) << "a notice before the outage";

    // The realm goes away: it takes no new session and drops the one it has.
    const int sessions = realm->sessions.load();
    realm->faults.silent_hello = true;
    realm->faults.drop_session = true;
    const auto notice = wait_for_screen(
        "connection_notice", [](const Rgb8Image& s) { return count_pixels(s, kConnectionNotice, notice_red) >= kNoticeInk; },
        kReactBound, [](const Rgb8Image& s) {
            return fmt::format("{} notice pixels ({} wanted)", count_pixels(s, kConnectionNotice, notice_red), kNoticeInk);
        });
    ASSERT_TRUE(notice);

    // Twenty seconds later, far beyond the three seconds after which an offline creature rises and
    // the few in which one wanders: one spider, where it stood, and the notice still up.
    std::this_thread::sleep_for(20s * kTimeScale);
    const auto later = capture();
    ASSERT_TRUE(later);
    save("outage_20s", *later);
    EXPECT_GE(count_pixels(*later, kConnectionNotice, notice_red), kNoticeInk) << "the notice went";
    const std::vector<Box> held = monster_bars(*later);
    EXPECT_EQ(held.size(), 1u) << "the dead spider rose: " << describe_bars(held);
    EXPECT_EQ(standing_bars(standing, held).size(), standing.size())
        << "the living spider moved: " << describe_bars(standing) << " then " << describe_bars(held);

    // The realm answers again: the client signs in by itself, enters, and the notice goes.
    realm->faults.silent_hello = false;
    ASSERT_TRUE(realm_heard(kActionAuthLogin, sessions + 1, kReactBound)) << server_log();
    ASSERT_TRUE(realm_heard(kActionCharEnterGame, sessions + 1, kReactBound)) << server_log();
    EXPECT_TRUE(wait_for_screen(
        "notice_gone",
        [](const Rgb8Image& s) { return hud_drawn(s) && count_pixels(s, kConnectionNotice, notice_red) < kNoticeInk / 4; },
        kReactBound));

    const auto status = quit_through_game_menu();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << log();
    std::printf("%s", server_log().c_str());
    expect_no_validation_message();
}

}  // namespace
}  // namespace zo::e2e
