// The quest tracker HUD at the right edge of the game view: the tracked quests as compact cards with
// hover buttons, a collapsible header, a CLAIM ALL row and a grip that sets how many cards show.
// Also the pruning of the tracked list, which the quest log runs too.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct QuestRecord;
struct UiState;
struct WorldState;

inline constexpr std::string_view kQuestTrackerEmpty = "No quests tracked  \u00b7  Click LOG to Track";

// A card's reward summary ("+150 BP · +12K Zen · +300 Qesh"), written into the buffer.
std::string_view quest_tracker_reward_summary(std::array<char, 96>& buf, const QuestRecord& q);

// Fills the tracked list once per run (from the settings, else with every unclaimed quest) and then
// drops the ids of claimed quests; every change goes to the settings with a save request.
void quest_tracker_prune(UiState& ui, const WorldState& world);

// The tracker's size for one frame.
struct QuestTrackerLayout {
    float height = 0.0f;    // panel height without the grip
    uint64_t fit = 0;       // cards that fit on the screen (0 while collapsed or empty)
    uint64_t shown = 0;     // cards drawn
    uint64_t scroll_max = 0;
    bool paging = false;
    float card_w = 288.0f;
    float claim_row = 0.0f;  // 32 with claimable quests
};
QuestTrackerLayout quest_tracker_layout(float screen_w, float screen_h, bool helper_running, bool collapsed,
                                        uint64_t tracked, uint64_t claimable, uint64_t visible_setting);

void ui_panel_quest_tracker_hud(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                std::vector<UiRect>& blockers, float screen_w, float screen_h, const WorldState& world,
                                glm::vec2 cursor);

}  // namespace zo
