// Text and sprite pushes: the glyph run every panel draws text with, its variants (aligned,
// centred, letter-spaced, rotated, player names with their effects, combat numbers) and the named
// atlas sprites (plain, rotated, outlined icons, five-slice bars). Everything appends UiQuads to
// the caller's list and draws nothing itself.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

// Glyph shader_params presets.
inline constexpr glm::vec4 kGlyphPlain{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr glm::vec4 kHaloStandard{1.0f, 0.78f, 0.0f, 0.0f};
inline constexpr glm::vec4 kHaloChat{1.0f, 0.74f, 0.0f, 0.0f};
inline constexpr glm::vec4 kHaloTitle{1.0f, 0.72f, 0.0f, 0.0f};
inline constexpr glm::vec4 kSpriteParams{1.0f, 0.0f, 0.0f, 0.0f};

// Player-name effects: 1..30; 26..30 add the particle overlay quad.
inline constexpr uint8_t kNickEffectFirst = 1;
inline constexpr uint8_t kNickEffectLast = 30;
inline constexpr uint8_t kNickOverlayFirst = 26;

void ui_draw_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float baseline_y,
                  uint8_t style, float size, glm::vec4 color, glm::vec4 shader_params);
void ui_draw_text_spaced(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float baseline_y,
                         uint8_t style, float size, float spacing, glm::vec4 color, glm::vec4 shader_params);
float ui_measure_text_spaced(UiState& ui, uint8_t style, float size, std::string_view text, float spacing);
// alignment 0 left, 1 centred, anything else right.
void ui_draw_text_in_rect(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, UiRect rect, uint8_t style,
                          float size, glm::vec4 color, uint8_t alignment, bool halo);
void ui_draw_text_centered(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float centre_x,
                           float baseline_y, uint8_t style, float size, glm::vec4 color);
void ui_draw_text_rotated(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float centre_x,
                          float centre_y, uint8_t style, float size, glm::vec4 color, float angle);
void ui_draw_nick_styled_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x,
                              float baseline_y, uint8_t style, float size, glm::vec4 color, uint8_t effect);
// Floating damage, heal and experience numbers, always in the combat style (3).
void ui_draw_combat_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float centre_x,
                         float centre_y, float size, float scale, glm::vec3 face, glm::vec3 lower, float alpha,
                         float sheen, float flash);

// FNV-1a 32-bit hash of the name's bytes (offset basis 0x811C9DC5, prime 0x01000193).
uint32_t ui_fnv1a32(std::string_view bytes);
// The particle phase of a name's effect overlay: (hash mod 1000) x 0.13.
float ui_nick_overlay_phase(std::string_view name);

// Sprite pushes: false (and nothing pushed) for a key the atlas does not hold.
bool ui_push_atlas_quad(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, UiRect rect, glm::vec4 color);
bool ui_push_atlas_quad_rotated(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, float centre_x,
                                float centre_y, float w, float h, float angle, glm::vec4 color);
// Four dark contour copies, a drop shadow, then the sprite.
bool ui_draw_icon_outlined(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, UiRect rect,
                           glm::vec4 color);
// A horizontal bar stretched to a width with its end caps and centre ornament at their own aspect;
// feathered = 1 fades the middle of the bar in the shader.
bool ui_draw_five_slice_sprite(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, float centre_x,
                               float top, float width, float height, float cap_fraction, float centre_half_fraction,
                               glm::vec4 color, uint32_t feathered, float contour_power);
// The feathered bar with a dark contour and a drop shadow.
bool ui_draw_sprite_outlined(UiState& ui, std::vector<UiQuad>& quads, std::string_view key, float centre_x, float top,
                             float width, float height, float cap_fraction, float centre_half_fraction,
                             glm::vec4 color);

}  // namespace zo
