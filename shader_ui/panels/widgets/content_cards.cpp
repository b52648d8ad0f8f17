#include "shader_ui/panels/widgets/content_cards.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {

void ui_draw_star_rating(UiState& ui, std::vector<UiQuad>& quads, float right_x, float centre_y, uint8_t stars,
                         float size) {
    if (!ui_atlas_region(ui.text_atlas, kStarGoldKey) || !ui_atlas_region(ui.text_atlas, kStarEmptyKey)) return;
    const uint8_t lit = std::min<uint8_t>(stars, 3);
    const float step = size + 3.0f;
    const float left = right_x - (2.0f * step + size);
    for (uint8_t i = 0; i < 3; ++i) {
        const UiRect r{left + static_cast<float>(i) * step, centre_y - size / 2.0f, size, size};
        ui_push_atlas_quad(ui, quads, i < lit ? kStarGoldKey : kStarEmptyKey, r, glm::vec4(1.0f));
    }
}

void ui_draw_card_glow(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, float fraction, uint8_t flag_a,
                       uint8_t flag_b, bool hovered) {
    const float f = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.5f;
    // The procedural card with its accent, then the two shares as cool and crimson washes.
    quads.push_back(widget_quad(ui, rect, glm::vec4(hovered ? 1.0f : 0.0f, 29.0f, 1.0f, flag_b != 0 ? 1.0f : 0.0f)));
    const float split = std::round(rect.w * f);
    const float lift = hovered ? 0.04f : 0.0f;
    const float left_a = (flag_a == 1 ? 0.16f : 0.09f) + lift;
    const float right_a = (flag_a == 2 ? 0.16f : 0.09f) + lift;
    if (split >= 1.0f)
        ui_push_solid_quad_params(ui, quads, {rect.x, rect.y, split, rect.h}, glm::vec4(0.42f, 0.62f, 0.95f, left_a),
                                  kNoBorder, 0.0f);
    if (rect.w - split >= 1.0f)
        ui_push_solid_quad_params(ui, quads, {rect.x + split, rect.y, rect.w - split, rect.h},
                                  glm::vec4(0.92f, 0.28f, 0.30f, right_a), kNoBorder, 0.0f);
}

}  // namespace zo
