// Text placement the emote panels share: plain (unshadowed) labels vertically centred on a line,
// anchored left, centred or right, with the shaded colours the panels fade by their alpha.
#pragma once

#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo::emote_text {

inline constexpr uint8_t kRegular = 0;
inline constexpr uint8_t kSemiBold = 1;

inline glm::vec4 rgba(glm::vec3 c, float a) { return {c.x, c.y, c.z, a}; }

inline float width(UiState& ui, uint8_t style, float size, std::string_view text) {
    return ui_measure_text(ui.text_atlas, style, size, text);
}

inline void left(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y,
                 uint8_t style, float size, glm::vec4 colour) {
    ui_draw_text(ui, quads, text, x, ui_text_baseline_for_centre(ui, style, size, centre_y), style, size, colour,
                 kGlyphPlain);
}

inline void centred(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float centre_x, float centre_y,
                    uint8_t style, float size, glm::vec4 colour) {
    left(ui, quads, text, centre_x - width(ui, style, size, text) * 0.5f, centre_y, style, size, colour);
}

inline void right(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float right_x, float centre_y,
                  uint8_t style, float size, glm::vec4 colour) {
    left(ui, quads, text, right_x - width(ui, style, size, text), centre_y, style, size, colour);
}

// Letter-spaced text from x, centred on the line.
inline void spaced(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y,
                   uint8_t style, float size, float spacing, glm::vec4 colour) {
    ui_draw_text_spaced(ui, quads, text, x, ui_text_baseline_for_centre(ui, style, size, centre_y), style, size,
                        spacing, colour, kGlyphPlain);
}

}  // namespace zo::emote_text
