// The expeditions page of the world content modal: two instanced expeditions and four world-boss
// sanctuaries as art cards, each with its requirement line and DEPLOY.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// What the page reads of the world.
struct ExpeditionInputs {
    uint32_t pass_bag = 0, pass_vault = 0;
    uint32_t mirror_bag = 0, mirror_vault = 0;
    uint8_t pendant = 0;  // 1 equipped, 2 bag, 3 vault, 0 none
    int64_t zen = 0;
    bool game_master = false;
    std::string_view sanctuary_text, hatchery_text, siege_text;
    bool medusa_awake = false;
};
ExpeditionInputs expedition_inputs(const WorldState& world);

std::string_view expedition_location_word(uint8_t location);

inline constexpr size_t kExpeditionCount = 6;
struct ExpeditionCard {
    bool available = true;
    std::string_view requirement;
    std::string_view button;
    UiAction action;
};
// Entry i's availability, requirement line (into `buf`), button label and action; an unavailable
// card keeps its action, so the click still asks the server.
ExpeditionCard expedition_card(std::array<char, 192>& buf, const ExpeditionInputs& in, size_t i);
std::string_view expedition_summary(std::array<char, 192>& buf, const ExpeditionInputs& in);

void ui_draw_expeditions_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                              float y, float w, float h, const WorldState& world, glm::vec2 cursor);

}  // namespace zo
