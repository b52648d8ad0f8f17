// The premium shop's GEAR SHADERS page: a header previewing one shader with the slot groups, the
// eight slot tiles and the apply / unlock / clear panel; the catalog of the shaders not owned; and
// the vault of the owned ones, whose cards apply a shader to the selected slots in one click.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// The slot mask the page and its actions act on: the stored mask, 0 read as every slot.
uint8_t shop_effective_gear_mask(uint8_t mask);

struct GearShaderLayout {
    float header_left_w = 0.0f;  // D
    float group_w = 0.0f;        // b
    bool catalog = false;        // false when every shader is owned
    UiRect catalog_column;
    UiRect vault_column;
    uint8_t vault_columns = 1;
    float vault_card_h = 0.0f;   // E
};
GearShaderLayout shop_gear_shader_layout(UiRect page, uint16_t owned);

void ui_draw_gear_shader_catalog(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                 UiRect page, const WorldState& world, glm::vec2 cursor, uint8_t hover);

}  // namespace zo
