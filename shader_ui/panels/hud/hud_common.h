// What the HUD panels share: the hover card candidate, the hero's stats as the cards read them,
// and the small quad and text pushes of the bar, the buff bar and the tooltips.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// The action bar's tooltip candidate of one frame; the last offer wins.
struct HudHoverCard {
    std::string title;
    std::string first_line;
    std::vector<std::string> extra_lines;
    glm::vec3 accent{1.0f};
};

// The action bar's frame geometry that its slot rows share.
struct HudBarFrame {
    float screen_w = 0.0f;
    float screen_h = 0.0f;
    float bar_x = 0.0f;
    float bar_y = 0.0f;
    float row_y = 0.0f;    // slot row centre
    float label_y = 0.0f;  // key-label line centre
    float mx = 0.0f;
    float my = 0.0f;
    bool row_hovered = false;  // row_y - 20 <= my <= row_y + 20
};

// The slot whose skill tooltip the bar shows this frame.
struct HudHoveredSkill {
    uint16_t skill_id = 0;
    std::string key;
};

// The hero's figures the skill tooltip and the buff bar compute with. Stats are never negative;
// the level is the larger of the hero's and the character record's, at least 1.
struct HudStats {
    int32_t strength = 0;
    int32_t agility = 0;
    int32_t vitality = 0;
    int32_t energy = 0;
    int32_t command = 0;
    int32_t level = 1;
    int32_t physical_min = 0;
    int32_t physical_max = 0;
    int32_t wizardry_min = 0;
    int32_t wizardry_max = 0;
    int32_t skill_damage_percent = 100;  // at least 100
};
HudStats hud_stats(const WorldState& world);

// 1068 / 1364: the console art's width over its design width.
inline constexpr float kHudBarScale = 0.78299123f;
inline constexpr glm::vec4 kHudGold{0.945f, 0.825f, 0.565f, 1.0f};
inline constexpr glm::vec4 kHudCream{0.955f, 0.93f, 0.89f, 1.0f};
inline constexpr glm::vec4 kHudCopper{0.855f, 0.73f, 0.525f, 1.0f};
inline constexpr glm::vec4 kHudMuted{0.715f, 0.685f, 0.645f, 1.0f};
inline constexpr glm::vec4 kHudRed{0.95f, 0.28f, 0.3f, 1.0f};
inline constexpr glm::vec4 kHudCardBorder{0.863f, 0.694f, 0.361f, 1.0f};
inline constexpr glm::vec4 kHudCardFill{1.0f, 1.0f, 1.0f, 0.985f};
inline constexpr float kHudModeSolid = 0.0f;
inline constexpr float kHudModeWidget = 18.0f;
inline constexpr float kHudWidgetCard = 23.0f;
inline constexpr float kHudWidgetDivider = 26.0f;
inline constexpr float kHudWidgetSlotWell = 28.0f;

// A finite value, or the fallback for NaN and infinities.
inline float hud_finite(float v, float fallback = 0.0f) { return v - v == 0.0f ? v : fallback; }
// Halves away from zero; NaN and infinities give 0 so no rect goes non-finite.
float hud_round(float v);

// A quad over the atlas's white texel with the given geometry (x, y, z) and shader mode.
UiQuad hud_quad(const UiState& ui, UiRect rect, glm::vec4 color, glm::vec4 border, glm::vec3 geom, float mode,
                glm::vec4 params);
// An outline only: no fill, the border colour at one pixel.
void hud_outline(const UiState& ui, std::vector<UiQuad>& quads, UiRect rect, glm::vec4 border);

enum class HudAlign : uint8_t { Left, Centre, Right };
// A text vertically centred on centre_y and placed at x by the alignment; shadowed or plain.
void hud_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y, uint8_t style,
              float size, glm::vec4 color, HudAlign align, bool shadow);

// ASCII letters upper-cased, every other byte as it is.
std::string hud_ascii_upper(std::string_view text);
std::string hud_ascii_lower(std::string_view text);

}  // namespace zo
