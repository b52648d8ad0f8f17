// The UI's reports to the player: a line in the message history, a notice card and the centre
// banner. All three live in the world state and share the world simulation's rules (trimming,
// the 600-line log with its eviction order, six notices, the error banner's hold).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "world_sim/world_state.h"

namespace zo {

inline constexpr uint8_t kNoticeKindInfo = 12;
inline constexpr uint8_t kNoticeKindError = 13;
inline constexpr std::string_view kSystemSender = "System";

// A history line of that kind; a blank text adds nothing and uses no sequence number.
void ui_log_line(WorldState& world, uint8_t kind, std::string text, std::vector<ItemRecord> items);
// A "System" line of kind 12.
void ui_log_system_line(WorldState& world, std::string_view text, std::vector<ItemRecord> items);

// Notice + history line + banner. Callers pass kind 12 with is_error false, or 13 with true.
void ui_notice_push_copy(WorldState& world, std::string_view text, uint8_t kind, bool is_error);
void ui_notice_push(WorldState& world, std::string text, uint8_t kind, bool is_error);
void ui_notice_push_info(WorldState& world, std::string_view text);
// The error form every refusal uses (kind 13, error flag).
inline void ui_notice_push_error(WorldState& world, std::string_view text) {
    ui_notice_push_copy(world, text, kNoticeKindError, true);
}

}  // namespace zo
