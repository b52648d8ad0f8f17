#include "world_sim/chat_and_events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net_protocol/request_builders_support.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> keys_of(const std::vector<EventTrackerEntry>& rows, size_t count) {
    std::vector<std::string> keys;
    for (size_t i = 0; i < count && i < rows.size(); ++i) keys.push_back(rows[i].event_key);
    return keys;
}

// A day in 2024 plus a time of day: the schedule depends only on the time of day.
constexpr int64_t kSomeMidnight = 1'717'200'000;  // 2024-06-01 00:00:00 UTC (a multiple of 86400)
static_assert(kSomeMidnight % 86'400 == 0);

TEST(EventTracker, BuiltInInvasionsFollowTheFourHourBlock) {
    struct Case {
        const char* when;
        int64_t seconds_into_day;
        std::vector<std::string> order;
        bool first_active;
        uint32_t first_seconds;
    };
    const Case cases[] = {
        {"00:00:00", 0, {"skeleton", "reddragon", "golden", "wizard"}, false, 300},
        {"00:05:00", 300, {"skeleton", "reddragon", "golden", "wizard"}, true, 600},
        {"00:14:59", 899, {"skeleton", "reddragon", "golden", "wizard"}, true, 1},
        {"00:15:00", 900, {"reddragon", "golden", "wizard", "skeleton"}, true, 600},
        {"04:15:00", 4 * 3600 + 900, {"reddragon", "golden", "wizard", "skeleton"}, true, 600},
        {"03:59:59", 4 * 3600 - 1, {"skeleton", "reddragon", "golden", "wizard"}, false, 301},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        const auto rows = ws_builtin_event_rows(kSomeMidnight + c.seconds_into_day);
        ASSERT_EQ(rows.size(), 28u);
        EXPECT_EQ(keys_of(rows, 4), c.order);
        EXPECT_EQ(rows[0].active, c.first_active);
        EXPECT_EQ(rows[0].seconds_to_change, c.first_seconds);
    }
    const auto at_15 = ws_builtin_event_rows(kSomeMidnight + 900);
    EXPECT_FALSE(at_15[3].active);
    EXPECT_EQ(at_15[3].seconds_to_change, 13'800u) << "skeleton's next start";
    EXPECT_EQ(at_15[0].spawn_lines[0].alive_count, 1) << "a running invasion's monsters are alive";
    EXPECT_EQ(at_15[3].spawn_lines[1].alive_count, 0);
    EXPECT_EQ(at_15[3].spawn_lines[1].spawn_count, 10);
    EXPECT_EQ(at_15[1].spawn_lines.size(), 24u) << "the golden invasion's monsters";
    EXPECT_EQ(ws_builtin_event_rows(-5)[0].seconds_to_change, 300u) << "before 1970 counts as 0";
}

TEST(EventTracker, MiniBossRowsFollowTheInvasions) {
    const auto rows = ws_builtin_event_rows(kSomeMidnight);
    const EventTrackerEntry& hydra = rows[4 + 5];
    EXPECT_EQ(hydra.event_key, "miniboss_hydra");
    EXPECT_EQ(hydra.event_category, "MINIBOSS");
    EXPECT_TRUE(hydra.active);
    EXPECT_EQ(hydra.seconds_to_change, 0u);
    EXPECT_EQ(hydra.map_name, "");
    EXPECT_EQ(hydra.location_text, "Quorral (2 Spawns)");
    EXPECT_EQ(hydra.level_text, "Lv.76");
    EXPECT_EQ(hydra.event_text_b, "Quorral3") << "the map key";
    EXPECT_EQ(hydra.schedule_text, "6h from kill");
    ASSERT_EQ(hydra.spawn_lines.size(), 1u);
    EXPECT_EQ(hydra.spawn_lines[0], (EventTrackerLine{"Hydra", 2, 2, "Quorral"}));
    EXPECT_EQ(rows.back().event_key, "miniboss_lord_morghast");
    EXPECT_EQ(rows[0].location_text, "Varneth (132, 196)  •  Ithmar (196, 81)");
}

TEST(EventTracker, ServerRowsCountDownFromTheirReceipt) {
    WorldState w;
    EventTrackerEntry row;
    row.event_key = "skeleton";
    row.seconds_to_change = 30;
    EventTrackerEntry later = row;
    later.event_key = "golden";
    later.seconds_to_change = 100;
    w.event_tracker = {row, later};
    w.event_tracker_stamp = 10.0f;
    w.world_clock = 55.9f;  // 45.9 s later: 45 whole seconds
    const auto rows = ws_event_tracker_rows(w);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].seconds_to_change, 0u);
    EXPECT_EQ(rows[1].seconds_to_change, 55u);
    EXPECT_EQ(w.event_tracker[1].seconds_to_change, 100u) << "the stored rows stay";

    w.world_clock = 5.0f;  // before the receipt
    EXPECT_EQ(ws_event_tracker_rows(w)[1].seconds_to_change, 100u);

    WorldState none;
    ManualClock time;
    time.unix_ms_now = (kSomeMidnight + 300) * 1000;
    none.clock = manual_clock(time);
    const auto builtin = ws_event_tracker_rows(none);
    ASSERT_EQ(builtin.size(), 28u) << "no server rows: the built-in list";
    EXPECT_TRUE(builtin[0].active) << "the clock's time: skeleton runs";
}

// Online the built-in schedule would show bosses alive and invasions running that the realm never
// named: until its list comes there are no rows, and then its rows.
TEST(EventTracker, OnlineOnlyTheRealmsListIsShown) {
    WorldState w;
    w.net = test::make_online_client().net;
    ManualClock time;
    time.unix_ms_now = (kSomeMidnight + 300) * 1000;
    w.clock = manual_clock(time);
    std::vector<EventTrackerEntry> reused(3);
    ws_event_tracker_rows(w, reused);
    EXPECT_TRUE(reused.empty());
    EXPECT_TRUE(ws_event_tracker_rows(w).empty());

    EventTrackerEntry row;
    row.event_key = "miniboss_hydra";
    row.seconds_to_change = 30;
    w.event_tracker = {row};
    const auto rows = ws_event_tracker_rows(w);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].event_key, "miniboss_hydra");
}

TEST(EventTracker, RowsWrittenOverAReusedListMatchAFreshOne) {
    WorldState w;
    EventTrackerEntry row;
    row.event_key = "skeleton";
    row.seconds_to_change = 30;
    row.spawn_lines.resize(3);
    w.event_tracker = {row, row, row};
    w.world_clock = 12.5f;

    std::vector<EventTrackerEntry> reused(5);  // longer than the rows, with stale content
    reused[4].event_key = "stale";
    ws_event_tracker_rows(w, reused);
    EXPECT_EQ(reused, ws_event_tracker_rows(w));
    EXPECT_EQ(reused[0].seconds_to_change, 18u);

    w.event_tracker.pop_back();
    ws_event_tracker_rows(w, reused);
    EXPECT_EQ(reused, ws_event_tracker_rows(w));

    WorldState none;
    ManualClock time;
    time.unix_ms_now = (kSomeMidnight + 300) * 1000;
    none.clock = manual_clock(time);
    ws_event_tracker_rows(none, reused);
    EXPECT_EQ(reused.size(), 28u) << "no server rows: the built-in list";
}

TEST(EventTracker, TheRotatingEventMovesEveryTwentyMinutes) {
    struct Case {
        int64_t t;
        std::string_view name;
        int32_t map;
        uint16_t left;
    };
    const Case cases[] = {
        {1200 * 6, "Gorvath", 63, 1200}, {1200 * 6 - 1, "Okhar", 33, 1}, {1200 * 2 + 5, "Bresmor Relics", 38, 1195},
        {-100, "Gorvath", 63, 1200},     {1200 * 4, "Swamp of Calmness", 56, 1200},
    };
    for (const auto& c : cases) {
        const RotatingEvent e = ws_rotating_event_at(c.t);
        EXPECT_EQ(e.name, c.name) << c.t;
        EXPECT_EQ(e.map_id, c.map) << c.t;
        EXPECT_EQ(e.seconds_left, c.left) << c.t;
    }
    ManualClock time;
    time.unix_ms_now = 1200 * 6 * 1000 + 999;
    EXPECT_EQ(ws_rotating_event_now(manual_clock(time)).seconds_left, 1200);
}

}  // namespace
}  // namespace zo
