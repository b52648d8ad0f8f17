// Small pieces the world content pages share: the three-star rating row and the glowing card
// background the faction page and the rankings draw behind a realm-share card.
#pragma once

#include <cstdint>
#include <vector>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

inline constexpr std::string_view kStarGoldKey = "ui:picon_star_gold";
inline constexpr std::string_view kStarEmptyKey = "ui:picon_star_empty";

// Three stars of `size`, round(size + 3) apart, the third ending at right_x, centred on centre_y;
// star i is gold when stars > i. Always three quads: squares stand in when either icon is missing.
void ui_draw_star_rating(UiState& ui, std::vector<UiQuad>& quads, float right_x, float centre_y, uint8_t stars,
                         float size);

// The card background whose split follows `fraction` (0..1, the left side's share); flag_a is the
// viewer's side (0 none, 1 left, 2 right), flag_b a second accent, hovered the pointer state.
void ui_draw_card_glow(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float fraction, uint8_t flag_a,
                       uint8_t flag_b, bool hovered);

}  // namespace zo
