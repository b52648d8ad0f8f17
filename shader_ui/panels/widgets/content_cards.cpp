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
    const float step = std::round(size + 3.0f);
    const float x0 = std::round(right_x - (size + 2.0f * step));
    const float top = std::round(centre_y - size / 2.0f);
    const auto gold = ui_atlas_region(ui.text_atlas, kStarGoldKey);
    const auto empty = ui_atlas_region(ui.text_atlas, kStarEmptyKey);
    for (uint8_t i = 0; i < 3; ++i) {
        const bool earned = stars > i;
        const float x = x0 + static_cast<float>(i) * step;
        UiQuad q;
        if (gold && empty) {
            const auto& r = earned ? *gold : *empty;
            q.rect = glm::vec4(x, top, size, size);
            q.uv_rect = glm::vec4(r.u0, r.v0, r.u1, r.v1);
            q.color = earned ? glm::vec4(1.06f, 1.02f, 0.96f, 1.0f) : glm::vec4(0.92f, 0.95f, 1.0f, 0.88f);
            q.shader_params = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
        } else {
            // Without the icons a two-colour square stands in; it never shrinks below 4 px.
            const float side = std::max(size - 4.0f, 4.0f);
            q.rect = glm::vec4(x + 2.0f, top + 2.0f, side, side);
            q.uv_rect = ui_atlas_white(ui.text_atlas);
            q.color = earned ? glm::vec4(0.96f, 0.79f, 0.32f, 1.0f) : glm::vec4(0.16f, 0.19f, 0.24f, 0.92f);
            q.border_color = earned ? glm::vec4(1.0f, 0.93f, 0.62f, 1.0f) : glm::vec4(0.34f, 0.38f, 0.46f, 0.85f);
            q.geom_params = glm::vec4(0.0f, 1.0f, 0.0f, 0.0f);
        }
        quads.push_back(q);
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
