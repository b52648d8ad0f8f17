// Timed open-world event rows and how the client counts them down, announces the running invasion,
// raises the invasion alert and finds the next event.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/wire_codec.h"

namespace zo {

struct EventTrackerLine {
    std::string monster_name;
    uint16_t alive_count = 0;
    uint16_t spawn_count = 0;
    std::string map_name;

    bool operator==(const EventTrackerLine&) const = default;
};
template <typename V>
void visit_fields(EventTrackerLine& r, V& v) {
    v(r.monster_name);
    v(r.alive_count);
    v(r.spawn_count);
    v(r.map_name);
}

struct EventTrackerEntry {
    std::string event_key;
    std::string event_name;
    bool active = false;
    uint32_t seconds_to_change = 0;
    std::vector<EventTrackerLine> spawn_lines;
    std::string event_category;
    int32_t event_number = 0;
    std::string event_text_a;
    std::string map_name;
    std::string location_text;
    std::string event_text_b;
    std::string level_text;
    std::string schedule_text;
    std::string reward_text;

    bool operator==(const EventTrackerEntry&) const = default;
};
template <typename V>
void visit_fields(EventTrackerEntry& r, V& v) {
    v(r.event_key);
    v(r.event_name);
    v(r.active);
    v(r.seconds_to_change);
    v(r.spawn_lines);
    v(r.event_category);
    v(r.event_number);
    v(r.event_text_a);
    v(r.map_name);
    v(r.location_text);
    v(r.event_text_b);
    v(r.level_text);
    v(r.schedule_text);
    v(r.reward_text);
}

WireResult<std::vector<EventTrackerEntry>> wire_read_event_tracker_list(WireReader& in);

inline constexpr std::string_view kEventCategoryMiniboss = "MINIBOSS";
inline constexpr std::string_view kInvasionUnderwayText = "WORLD INVASION UNDERWAY";
inline constexpr std::string_view kEventNextInText = "NEXT IN";
// Alerts are raised for events starting within this many seconds.
inline constexpr uint32_t kInvasionAlertWindowSeconds = 300;

// `seconds_to_change` less the whole seconds elapsed since the rows arrived, never below 0.
uint32_t event_seconds_left(const EventTrackerEntry& row, uint64_t elapsed_seconds);
// A "MINIBOSS" row (ASCII case-insensitive): no part in the invasion banner and alert.
bool event_is_boss(const EventTrackerEntry& row);
// The running invasion: the first active row that is not a boss row.
const EventTrackerEntry* event_running_invasion(const std::vector<EventTrackerEntry>& rows);

struct EventAlert {
    std::string event_key;  // remember it: the next alert for the same key is not raised
    std::string text;
};
// The invasion alert to raise now, if any: the first non-boss, inactive row starting within
// 1..300 s, unless the previous alert named the same event key.
std::optional<EventAlert> event_invasion_alert(const std::vector<EventTrackerEntry>& rows, uint64_t elapsed_seconds,
                                               bool alerts_enabled, std::string_view previous_alert_key);
// The panel's "NEXT IN" seconds: the least counted-down time among inactive rows.
std::optional<uint32_t> event_next_in_seconds(const std::vector<EventTrackerEntry>& rows, uint64_t elapsed_seconds);

}  // namespace zo
