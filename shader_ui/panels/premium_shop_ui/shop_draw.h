// Drawing pieces the premium shop's window, pages and preview panel share: the shop's colours, text
// placed on a centre line, card faces, pills, status squares and the VIP reading of the world.
#pragma once

#include <cmath>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

namespace shop {

inline constexpr glm::vec4 kBright{0.955f, 0.958f, 0.968f, 1.0f};
inline constexpr glm::vec4 kLight{0.875f, 0.886f, 0.908f, 1.0f};
inline constexpr glm::vec4 kMid{0.64f, 0.665f, 0.715f, 1.0f};
inline constexpr glm::vec4 kDim{0.46f, 0.485f, 0.538f, 1.0f};
inline constexpr glm::vec4 kGold{0.895f, 0.775f, 0.505f, 1.0f};
inline constexpr glm::vec4 kVipGreen{0.54f, 0.94f, 0.68f, 1.0f};
inline constexpr glm::vec4 kHairline{0.84f, 0.865f, 0.925f, 0.085f};
inline constexpr glm::vec3 kAccentGold{0.886f, 0.753f, 0.455f};
inline constexpr glm::vec3 kAccentGreen{0.46f, 0.9f, 0.62f};
inline constexpr glm::vec3 kAccentGrey{0.52f, 0.5f, 0.47f};
inline constexpr float kHeaderHeight = 64.0f;

float text_width(UiState& ui, uint8_t style, float size, std::string_view text, float spacing = 0.0f);
// Text with its vertical centre on cy, starting at x (spacing 0: plain text).
void text_at(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float cy, uint8_t style,
             float size, glm::vec4 color, float spacing = 0.0f);
// Right-aligned to right_x; returns the text's left edge.
float text_right(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float right_x, float cy,
                 uint8_t style, float size, glm::vec4 color);
// The fit rule (0.5 px steps down to 6.8 px, then cut with "...") drawn left-aligned at x, centred
// on x, or right-aligned to x, centred on cy, without building the cut text: a steady frame whose
// names do not fit allocates nothing.
enum class FitAlign : uint8_t { Left, Centre, Right };
void fit_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float cy, float width,
              uint8_t style, float size, glm::vec4 color, FitAlign align = FitAlign::Left);
// The same cut at one size, no shrinking.
void cut_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float cy, float width,
              uint8_t style, float size, glm::vec4 color);
void flat(UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 color);
// A card face of the widget shader: (hover, 29, variant, selected), the accent as border colour.
void card(UiState& ui, std::vector<UiQuad>& quads, UiRect r, float variant, bool hover, bool selected,
          glm::vec4 accent = glm::vec4(0.0f));
// A tinted pill of height h whose width is the text's rounded up plus 20, at least 58. With
// right-aligned set, x is the right edge. Returns the pill's left edge.
float pill(UiState& ui, std::vector<UiQuad>& quads, float x, float y, float h, std::string_view text, float size,
           glm::vec3 accent, glm::vec4 text_color, bool right_aligned);
// A 7 x 7 status square (widget 26).
void status_square(UiState& ui, std::vector<UiQuad>& quads, float x, float y, glm::vec4 color, bool lit);

// VIP as the shop reads it: the account flag, a VIP level or the battle pass's VIP track.
bool vip_active(const WorldState& world);
// The VIP label with surrounding white space removed, or "VIP ACTIVE" when nothing remains.
std::string_view vip_label(const WorldState& world);

}  // namespace shop
}  // namespace zo
