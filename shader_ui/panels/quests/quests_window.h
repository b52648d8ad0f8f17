// The quests and class evolution window (docked window kind 5): the QUESTS tab hands over to the
// quest log; every other tab shows one stage of the class evolution path with its relic cards, the
// stage's action button, a TRACE button to the trial NPC and the four-step path.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// A short text kept inside the record, so a frame builds its cards without allocating.
struct QuestFixedText {
    std::array<char, 80> bytes{};
    uint8_t size = 0;
    void set(std::string_view text);
    std::string_view view() const { return {bytes.data(), size}; }
};

struct RelicCard {
    std::string_view name;
    std::string_view where_found;
    QuestFixedText status;  // "DONE", "READY", "LOCKED" or present/needed
    QuestFixedText reward;
    std::string_view icon;
    glm::vec4 status_colour{1.0f};
};

struct QuestStageView {
    std::string_view npc, title, location, level, description;
    uint8_t tile_y = 0;
    std::array<RelicCard, 2> cards{};
    uint8_t card_count = 0;
    std::string_view button;
    bool button_inert = false;  // the stage (or part) is completed
    UiAction action;            // what the button sends when not inert
};

// The class index the window works with: the trimmed class code (else the fallback code) matched
// case-insensitively against the seven class codes, else the class index capped at 6.
uint8_t quests_class_index_of(std::string_view class_code, std::string_view fallback_code, uint8_t class_index);
uint8_t quests_class_index(const WorldState& world);
// The stage view of stage 1..4 for the class index.
void quests_stage_view(const UiState& ui, const WorldState& world, uint8_t stage, uint8_t class_index,
                       QuestStageView& out);

void ui_panel_quests_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                            const WorldState& world, glm::vec2 cursor);

}  // namespace zo
