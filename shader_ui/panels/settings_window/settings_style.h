// Text styles, colours and drawing helpers the settings window and its rows share.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/settings_window/settings_row_widgets.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {

inline constexpr uint8_t kRegular = kTextStyleRegular;
inline constexpr uint8_t kSemi = kTextStyleSemiBold;
inline constexpr uint8_t kLookHighlighted = 0;
inline constexpr uint8_t kLookNormal = 6;
// The hover wash among the UI shader's procedural widget variants.
inline constexpr float kVariantHoverWash = 27.0f;

inline constexpr glm::vec4 kTitleColor{0.955f, 0.93f, 0.89f, 1.0f};
inline constexpr glm::vec4 kBodyColor{0.72f, 0.69f, 0.64f, 1.0f};
inline constexpr glm::vec4 kAccent{0.945f, 0.825f, 0.565f, 1.0f};

inline void solid(UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 color) {
    ui_push_solid_quad_params(ui, quads, r, color, kNoBorder, 0.0f);
}

// Text left at x, vertically centred on centre_y, cut to the width by ui_ellipsize_to_width.
inline void text_fitted(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y,
                        float width, uint8_t style, float size, glm::vec4 color) {
    UiEllipsisBuffer buffer;
    const std::string_view fitted = ui_ellipsize_to_width_in(ui, text, width, style, size, buffer);
    ui_draw_text(ui, quads, fitted, x, ui_text_baseline_for_centre(ui, style, size, centre_y), style, size, color,
                 kGlyphPlain);
}

}  // namespace zo
