// The quest log: the QUESTS tab of the quests window, with the quest order the tracker shares, the
// map names the cards show and the daily reset line.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "net_protocol/wire/quest_records.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// 0 claimable, 1 started, 2 not started, 3 claimed.
uint8_t quest_order_group(const QuestRecord& quest);
// The quest order: group, per-mille progress descending, quests on another map last, sort priority,
// then id.
bool quest_order_less(const QuestRecord& a, const QuestRecord& b, int32_t current_map);
// Fills `rows` (its storage reused) with the indices of the quests the filter keeps, in quest order.
// tab 0..3 filters by category; kAllQuests keeps every quest.
inline constexpr uint8_t kAllQuests = 255;
// A quest's battle-pass points, as the log's pill and the tracker's summary both show them.
inline constexpr std::string_view kQuestPassRewardFormat = "+{} BP";
void quest_sorted_rows(const std::vector<QuestRecord>& quests, uint8_t tab, int32_t current_map,
                       std::vector<uint32_t>& rows);
// The map key as the cards show it ("LostTower" gives "Lost Tower").
std::string_view quest_map_display_name(std::string_view map_key);
// "Resets {h}h {mm}m" for the seconds until the daily reset (0 counts as 1).
std::string_view quest_reset_text(std::array<char, 32>& buf, uint32_t seconds);

void ui_draw_quest_log(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                       const WorldState& world, glm::vec2 cursor);

}  // namespace zo
