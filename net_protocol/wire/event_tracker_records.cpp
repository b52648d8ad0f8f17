// Event tracker rows: reader, countdown, alert and next-event rules.
#include "net_protocol/wire/event_tracker_records.h"

#include <algorithm>

#include <fmt/format.h>

#include "net_protocol/wire/wire_text.h"

namespace zo {

namespace {
constexpr std::string_view kInvasionAlertText = "[Invasion Alert] {} begins in ~{} minute(s)!";
}  // namespace

WireResult<std::vector<EventTrackerEntry>> wire_read_event_tracker_list(WireReader& in) {
    return wire_read<std::vector<EventTrackerEntry>>(in);
}

uint32_t event_seconds_left(const EventTrackerEntry& row, uint64_t elapsed_seconds) {
    if (elapsed_seconds >= row.seconds_to_change) return 0;
    return static_cast<uint32_t>(row.seconds_to_change - elapsed_seconds);
}

bool event_is_boss(const EventTrackerEntry& row) { return ascii_iequals(row.event_category, kEventCategoryMiniboss); }

const EventTrackerEntry* event_running_invasion(const std::vector<EventTrackerEntry>& rows) {
    for (const auto& row : rows)
        if (row.active && !event_is_boss(row)) return &row;
    return nullptr;
}

std::optional<EventAlert> event_invasion_alert(const std::vector<EventTrackerEntry>& rows, uint64_t elapsed_seconds,
                                               bool alerts_enabled, std::string_view previous_alert_key) {
    if (!alerts_enabled) return std::nullopt;
    for (const auto& row : rows) {
        if (row.active || event_is_boss(row)) continue;
        const uint32_t left = event_seconds_left(row, elapsed_seconds);
        if (left < 1 || left > kInvasionAlertWindowSeconds) continue;
        if (row.event_key == previous_alert_key) return std::nullopt;
        return EventAlert{row.event_key, fmt::format(kInvasionAlertText, row.event_name,
                                                     std::max<uint32_t>(left / 60, 1))};
    }
    return std::nullopt;
}

std::optional<uint32_t> event_next_in_seconds(const std::vector<EventTrackerEntry>& rows, uint64_t elapsed_seconds) {
    std::optional<uint32_t> best;
    for (const auto& row : rows) {
        if (row.active) continue;
        const uint32_t left = event_seconds_left(row, elapsed_seconds);
        if (!best || left < *best) best = left;
    }
    return best;
}

}  // namespace zo
