// The main HUD console at the bottom of the screen: the four vitals, the experience strips, the
// skill and potion slots, the helper tab, SHOP and SETTINGS, the level line, the level-up banner,
// the hover cards and the experience box. The frame root calls it after the buff bar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/panels/hud/buff_bar.h"
#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// The bar's geometry for a screen and class stage.
struct HudBarGeometry {
    float strip_h = 6.0f;
    float strip_y = 0.0f;
    float bar_x = 0.0f;
    float bar_y = 0.0f;
    float row_y = 0.0f;
    float label_y = 0.0f;
    float gauge_y = 0.0f;
    float vessel_y = 0.0f;
    float sd_x = 0.0f;
    float ag_x = 0.0f;
    float hp_x = 0.0f;
    float mp_x = 0.0f;
    float centre_x = 0.0f;
};
HudBarGeometry hud_bar_geometry(float screen_w, float screen_h, uint8_t class_stage);

// What the bar reads of the world, with its fallbacks applied.
struct HudBarValues {
    float hp = 0.0f, hp_max = 1.0f, hp_ghost_ratio = 0.0f;
    float mp = 0.0f, mp_max = 1.0f;
    float sd = 0.0f, sd_max = 1.0f;
    float ag = 0.0f, ag_max = 1.0f;
    std::array<float, 2> vessel_slosh{};
    float exp_ratio = 0.0f;
    float exp_gain_flash = 0.0f;
    float master_exp_gain_flash = 0.0f;
    float level_up_timer = 0.0f;
    float master_level_up_timer = 0.0f;
    int32_t hero_level = 1;
    int32_t record_level = 1;
    int64_t exp = 0, exp_floor = 0, exp_next = 0;
    int64_t master_exp = 0, master_exp_next = 0;
    int16_t master_level = 0;
    int32_t master_points = 0;
    int32_t stat_points = 0;
    uint8_t class_stage = 0;
    uint8_t helper_active = 0;
    uint8_t helper_range = 0;
    uint8_t helper_potion_pct = 0;
    int64_t premium_coins = 0;
    int64_t qesh_balance = 0;
};
HudBarValues hud_bar_values(const UiState& ui, const WorldState& world);

// The texts the level-up banner and the experience box show.
struct HudLevelBanner {
    std::string title;
    std::string subtitle;
};
HudLevelBanner hud_level_banner_texts(const HudBarValues& v, std::string_view master_tree_key);
// The level-up banner's alpha for the timer's seconds left (0 outside the 3.6 s).
float hud_level_banner_alpha(float timer);
std::vector<std::string> hud_experience_lines(const HudBarValues& v, std::string_view master_tree_key);

// Draws the bar from the values (the world is still read for the slots and the tooltips).
void hud_action_bar_draw(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                         std::vector<UiRect>& blockers, float screen_w, float screen_h, const HudBarValues& values,
                         const WorldState& world, glm::vec2 cursor);
void hud_action_bar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                    std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world, glm::vec2 cursor);

// The hover card into the top layer, above the bar.
void hud_draw_hover_card(UiState& ui, const HudHoverCard& card, float screen_w, float bar_y, float mx);

}  // namespace zo
