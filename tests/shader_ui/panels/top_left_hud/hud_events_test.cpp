#include "shader_ui/panels/top_left_hud/hud_events.h"

#include <gtest/gtest.h>

#include <limits>

#include "top_left_hud_support.h"

namespace zo {
namespace {

TEST(HudCountdown, HoursWidenPastTwoDigits) {
    struct Case { uint32_t seconds; const char* text; };
    const Case cases[] = {
        {0, "00:00:00"}, {3725, "01:02:05"}, {360000, "100:00:00"},
        {std::numeric_limits<uint32_t>::max(), "1193046:28:15"},
    };
    for (const auto& c : cases) EXPECT_EQ(hud_countdown_text(c.seconds), c.text) << c.seconds;
}

TEST(HudLiveInvasions, SkipsBossesAndWaitingEvents) {
    const std::vector<EventTrackerEntry> events = {
        test::invasion("a", "A", false, 30), test::boss("miniboss_medusa", "Medusa", true),
        test::invasion("b", "B", true), test::boss("MINIBOSS_X", "X", false), test::invasion("c", "C", true)};
    EXPECT_EQ(hud_live_invasions(events), (std::vector<uint32_t>{2, 4}));
}

struct InvasionAnnouncement : test::TopLeftHudFixture {
    std::vector<EventTrackerEntry> events;
    void announce() { hud_announce_invasion(ui, events, *world); }
    void expect_notice(const char* title) {
        ASSERT_TRUE(ui.notice_visible);
        EXPECT_EQ(ui.notice_title, title);
        EXPECT_EQ(ui.notice_body, "WORLD INVASION UNDERWAY");
        ui.notice_visible = false;
        ui.notice_title.clear();
    }
};

TEST_F(InvasionAnnouncement, OncePerNewlyLiveInvasionAndAgainAfterTheFirstEnds) {
    events = {test::invasion("golden", "Golden invasion", true), test::invasion("red", "Red Dragon", true)};
    announce();
    expect_notice("GOLDEN INVASION");
    EXPECT_EQ(ui.announced_invasion_id, "golden");
    EXPECT_EQ(ui.actions.invasion_page, 0u);

    announce();  // the same invasion the next frame
    EXPECT_FALSE(ui.notice_visible);

    events[0].active = false;  // the first ends while the second runs
    announce();
    expect_notice("RED DRAGON");
    EXPECT_EQ(ui.actions.invasion_page, 1u);

    events[1].active = false;  // none live: forgotten, so a restart is announced again
    announce();
    EXPECT_TRUE(ui.announced_invasion_id.empty());
    events[1].active = true;
    announce();
    expect_notice("RED DRAGON");
}

TEST_F(InvasionAnnouncement, QuietPlacesStoreTheIdWithoutANoticeAndNeverRepeatIt) {
    struct Case { const char* name; uint32_t map; uint32_t instance; bool alert; };
    const Case cases[] = {
        {"map 9", 9, 0, true}, {"map 196", 196, 0, true}, {"instance", 3, 1, true}, {"alert off", 3, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.announced_invasion_id.clear();
        world->hero.map_id = c.map;
        world->map_instance = c.instance;
        ui.settings_block.settings.invasion_banner_alert = c.alert;
        events = {test::invasion("boss_rush", "Boss Rush", true)};
        announce();
        EXPECT_FALSE(ui.notice_visible);
        EXPECT_EQ(ui.announced_invasion_id, "boss_rush");

        world->hero.map_id = 0;  // back on a plain map
        world->map_instance = 0;
        ui.settings_block.settings.invasion_banner_alert = true;
        announce();
        EXPECT_FALSE(ui.notice_visible);
    }
}

TEST_F(InvasionAnnouncement, ThousandsOfEventsAnnounceOnlyTheFirstLive) {
    for (int i = 0; i < 5000; ++i) events.push_back(test::invasion(std::to_string(i), "E", i >= 4000));
    announce();
    EXPECT_EQ(ui.announced_invasion_id, "4000");
    EXPECT_EQ(ui.actions.invasion_page, 4000u);
}

}  // namespace
}  // namespace zo
