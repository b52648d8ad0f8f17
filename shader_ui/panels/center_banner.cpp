#include "shader_ui/panels/center_banner.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/ui_state.h"

namespace zo {

void ui_draw_center_banner(UiState& ui, std::vector<UiQuad>& quads, float screen_w, float screen_h,
                           std::string_view title, std::string_view subtitle, float alpha) {
    if (!(alpha > 0.005f)) return;
    const float a = std::min(alpha, 1.0f);
    const float text_w = std::max(ui_measure_text(ui.text_atlas, 1, 22.0f, title),
                                  ui_measure_text(ui.text_atlas, 0, 12.0f, subtitle));
    const float w = std::ceil(std::clamp(text_w + 64.0f, 360.0f, 680.0f));
    const float h = 78.0f;
    const float x = hud_round((hud_finite(screen_w) - w) * 0.5f);
    const float y = hud_round(hud_finite(screen_h) * 0.26f);
    quads.push_back(hud_quad(ui, {x, y, w, h}, glm::vec4(1.0f, 1.0f, 1.0f, 0.985f * a),
                             glm::vec4(0.863f, 0.694f, 0.361f, a), glm::vec3(0.0f), kHudModeWidget,
                             glm::vec4(44.0f, kHudWidgetCard, 0.0f, 24.0f)));
    hud_text(ui, quads, title, x + w * 0.5f, y + 26.0f, 1, 22.0f, glm::vec4(0.945f, 0.825f, 0.565f, a),
             HudAlign::Centre, true);
    hud_text(ui, quads, subtitle, x + w * 0.5f, y + 56.0f, 0, 12.0f, glm::vec4(0.955f, 0.93f, 0.89f, a),
             HudAlign::Centre, true);
}

}  // namespace zo
