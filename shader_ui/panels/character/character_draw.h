// Drawing helpers the character window's tabs share: flat panels with an edge, rules, and text
// centred vertically on a line, left, right or centred.
#pragma once

#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

inline constexpr glm::vec4 kCharRule{0.245f, 0.225f, 0.2f, 0.88f};
inline constexpr glm::vec4 kCharHairline{0.235f, 0.22f, 0.204f, 1.0f};
inline constexpr glm::vec4 kCharPanelFill{0.085f, 0.08f, 0.075f, 0.92f};
inline constexpr glm::vec4 kCharPanelEdge{0.235f, 0.22f, 0.204f, 1.0f};

inline void char_panel(UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 fill = kCharPanelFill,
                       glm::vec4 edge = kCharPanelEdge) {
    ui_push_solid_quad_params(ui, quads, r, fill, edge, edge.a > 0.0f ? 1.0f : 0.0f);
}

inline void char_rule(UiState& ui, std::vector<UiQuad>& quads, float x, float y, float w, glm::vec4 color) {
    ui_push_solid_quad_params(ui, quads, {x, y, w, 1.0f}, color, kNoBorder, 0.0f);
}

// Left-aligned at x, centred on cy.
inline void char_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float cy,
                      uint8_t style, float size, glm::vec4 color) {
    ui_draw_text(ui, quads, text, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, color,
                 kHaloStandard);
}

}  // namespace zo
