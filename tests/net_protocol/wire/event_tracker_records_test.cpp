#include "net_protocol/wire/event_tracker_records.h"

#include <gtest/gtest.h>

#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

EventTrackerEntry row(const char* key, const char* category, bool active, uint32_t seconds) {
    EventTrackerEntry e;
    e.event_key = key;
    e.event_name = std::string(key) + " Invasion";
    e.event_category = category;
    e.active = active;
    e.seconds_to_change = seconds;
    return e;
}

TEST(EventTracker, RoundTrip) {
    EXPECT_EQ(wire_field_count<EventTrackerEntry>(), 14u);
    EXPECT_EQ(wire_field_count<EventTrackerLine>(), 4u);
    auto e = row("skeleton", "INVASION", true, 600);
    e.spawn_lines = {{"Skeleton King", 1, 1, "Varneth"}, {"Death Bone", 40, 300, "Ithmar"}};
    e.schedule_text = "Every 4h at :05 UTC  \u2022  00 / 04 / 08 / 12 / 16 / 20h";
    const std::vector<EventTrackerEntry> rows = {e, EventTrackerEntry{}};
    const auto bytes = wire_encode(rows);
    WireReader in = wire_reader(bytes);
    EXPECT_EQ(wire_read_event_tracker_list(in).value(), rows);
    test::expect_every_truncation_fails<std::vector<EventTrackerEntry>>(bytes);
}

TEST(EventTracker, CountdownAndBossRows) {
    const auto r = row("skeleton", "INVASION", false, 100);
    EXPECT_EQ(event_seconds_left(r, 30), 70u);
    EXPECT_EQ(event_seconds_left(r, 130), 0u);
    EXPECT_TRUE(event_is_boss(row("miniboss_death_king", "miniboss", false, 0)));
    EXPECT_FALSE(event_is_boss(r));

    const std::vector<EventTrackerEntry> rows = {row("king", "MINIBOSS", true, 50), row("golden", "INVASION", true, 50),
                                                 row("wizard", "INVASION", true, 50)};
    ASSERT_NE(event_running_invasion(rows), nullptr);
    EXPECT_EQ(event_running_invasion(rows)->event_key, "golden");
    EXPECT_EQ(event_running_invasion({row("king", "MINIBOSS", true, 50)}), nullptr);
}

TEST(EventTracker, InvasionAlert) {
    struct Case {
        const char* name;
        std::vector<EventTrackerEntry> rows;
        uint64_t elapsed;
        bool enabled;
        const char* previous;
        const char* text;  // nullptr: no alert
    };
    const Case cases[] = {
        {"five minutes ahead", {row("golden", "INVASION", false, 300)}, 0, true, "", "[Invasion Alert] golden Invasion begins in ~5 minute(s)!"},
        {"under a minute", {row("golden", "INVASION", false, 100)}, 59, true, "", "[Invasion Alert] golden Invasion begins in ~1 minute(s)!"},
        {"alerts off", {row("golden", "INVASION", false, 300)}, 0, false, "", nullptr},
        {"starts now", {row("golden", "INVASION", false, 0)}, 0, true, "", nullptr},
        {"counted down to 0", {row("golden", "INVASION", false, 100)}, 130, true, "", nullptr},
        {"too far ahead", {row("golden", "INVASION", false, 301)}, 0, true, "", nullptr},
        {"same key as before", {row("golden", "INVASION", false, 300)}, 0, true, "golden", nullptr},
        {"boss rows skipped", {row("king", "miniboss", false, 200), row("red", "INVASION", false, 120)}, 0, true, "",
         "[Invasion Alert] red Invasion begins in ~2 minute(s)!"},
        {"running rows skipped", {row("golden", "INVASION", true, 200)}, 0, true, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto alert = event_invasion_alert(c.rows, c.elapsed, c.enabled, c.previous);
        if (!c.text) {
            EXPECT_FALSE(alert.has_value());
            continue;
        }
        ASSERT_TRUE(alert.has_value());
        EXPECT_EQ(alert->text, c.text);
    }
}

TEST(EventTracker, NextIn) {
    EXPECT_FALSE(event_next_in_seconds({}, 0).has_value());
    const std::vector<EventTrackerEntry> rows = {row("a", "INVASION", true, 5), row("b", "INVASION", false, 900),
                                                 row("c", "MINIBOSS", false, 400)};
    EXPECT_EQ(event_next_in_seconds(rows, 0), 400u);
    EXPECT_EQ(event_next_in_seconds(rows, 1000), 0u);
}

}  // namespace
}  // namespace zo
