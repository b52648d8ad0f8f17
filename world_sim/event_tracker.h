// The timed world events as display rows: the server's list counted down since it arrived, or the
// built-in schedule of invasions and mini-bosses when none came; and the rotating world event.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "net_protocol/wire/event_tracker_records.h"
#include "platform/clock.h"

namespace zo {

struct WorldState;

// Row fields under this simulation's names: the map key for the panel's teleport travels as
// `event_text_b`, the level text of a boss as `level_text`, "text A" as `event_text_a`.
std::vector<EventTrackerEntry> ws_event_tracker_rows(const WorldState& world,
                                                     const Clock& clock = system_clock_source());
// The built-in schedule at a time in seconds since 1970 (UTC): four invasions, then 24 mini-bosses.
std::vector<EventTrackerEntry> ws_builtin_event_rows(int64_t unix_seconds);

struct RotatingEvent {
    std::string_view name;
    int32_t map_id = 0;
    uint16_t seconds_left = 0;  // 1..1200
};
RotatingEvent ws_rotating_event_now(const Clock& clock = system_clock_source());
RotatingEvent ws_rotating_event_at(int64_t unix_seconds);

// Whole seconds of a clock reading in milliseconds since 1970; before 1970 counts as 0.
int64_t ws_unix_seconds(const Clock& clock);

}  // namespace zo
