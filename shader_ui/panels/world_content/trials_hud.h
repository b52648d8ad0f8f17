// The trial run's card at the right edge: title and run timer, stage and score, the objective, the
// trial's progress bar, the three-star pace and RETREAT.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;
struct TrialRun;

// The run record's positional fields under the HUD's names.
struct TrialHudView {
    std::string_view title;
    std::string_view objective;
    uint32_t score = 0;
    uint16_t run_seconds = 0;
    bool run_active = false;
    bool shield_up = false;
    uint8_t trial_kind = 0;
    uint8_t run_byte = 0;
    uint8_t stage = 0;
    uint8_t stage_count = 0;
    uint8_t gate_percent = 0;
    uint8_t relic_percent = 0;
};
TrialHudView trial_hud_view(const TrialRun& run);

struct TrialHudBar {
    float fraction = 0.0f;
    glm::vec3 colour{0.0f};
    std::string_view label;
};
// The bar by kind: the shield, the gate or relic, else the wave bar (any unknown kind too).
TrialHudBar trials_hud_bar(std::array<char, 48>& buf, const TrialHudView& v);
// "STAGE {} / {}" with both raised to at least 1.
std::string_view trials_hud_stage(std::array<char, 32>& buf, const TrialHudView& v);
// Minutes and seconds, unwrapped minutes ("62:05").
std::string_view trials_hud_timer(std::array<char, 16>& buf, uint16_t seconds);
// Amber below 46 s, light from 46 s.
glm::vec4 trials_hud_timer_colour(uint16_t seconds);

void ui_draw_trials_hud(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                        std::vector<UiRect>& blockers, float screen_w, const WorldState& world, glm::vec2 cursor);

}  // namespace zo
