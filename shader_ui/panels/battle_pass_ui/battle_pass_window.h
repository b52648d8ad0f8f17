// The season battle pass: the figures its window and its HUD bar share, the centred window with its
// five tier columns, and the plate at the top centre of the game screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;
struct BattlePassState;

// Derived once per frame from the pass, the balance and the staff flags.
struct BattlePassFigures {
    uint16_t max_tier = 30;   // M: the stored maximum, at least 30
    uint16_t shown_tier = 0;  // S = min(current, M)
    uint32_t xp_need = 1;     // N = max(XP per tier, 1)
    float progress = 0.0f;    // P
    bool vip_access = false;
    uint32_t claimable = 0;   // C
    bool at_max = false;      // current tier >= M
};
BattlePassFigures battle_pass_figures(const WorldState& world);

// The bar's fill for a progress: 0 at or below 0.001, 1 at or above 0.999, else 0.972 P + 0.014.
float battle_pass_bar_fill_for(float progress);
// The plate's left edge L for a screen width.
float battle_pass_bar_left(float screen_w);
// The trapezoid hover of the plate with left edge L.
bool battle_pass_bar_hovered(float left, glm::vec2 mouse);
// The space a two-line card label splits at: the one that makes the longer half (in characters)
// shortest, the first on ties; none without a space.
std::optional<size_t> battle_pass_label_split(std::string_view label);

// The first text semi-bold and the second regular after it, one line centred on centre_x, shrunk in
// 0.5 steps while wider than 106 px and the size stays above 8.5.
void ui_draw_battle_pass_bar_label(UiState& ui, std::vector<UiQuad>& quads, std::string_view first,
                                   std::string_view second, float centre_x, float size, glm::vec4 first_color,
                                   glm::vec4 second_color);

void ui_panel_battle_pass_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                 std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                                 glm::vec2 cursor);
void ui_panel_battle_pass_hud_bar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                  std::vector<UiRect>& blockers, float screen_w, WorldState& world, glm::vec2 cursor);

}  // namespace zo
