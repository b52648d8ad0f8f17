// Pieces the widget sources share: the widget shader's quad, click regions and pixel snapping.
#pragma once

#include <cmath>
#include <vector>

#include <glm/vec4.hpp>

#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/ui_draw_list.h"
#include "shader_ui/ui_state.h"

namespace zo {

inline constexpr float kWidgetShader = static_cast<float>(UiShader::Widget);
inline constexpr glm::vec4 kNoBorder{0.0f};

// A quad drawn by the widget shader, which reads its shape from `params`.
inline UiQuad widget_quad(const UiState& ui, UiRect r, glm::vec4 params, glm::vec4 color = glm::vec4(1.0f),
                          glm::vec4 border = glm::vec4(0.0f)) {
    UiQuad q;
    q.rect = glm::vec4(r.x, r.y, r.w, r.h);
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = color;
    q.border_color = border;
    q.geom_params = glm::vec4(0.0f, 0.0f, 0.0f, kWidgetShader);
    q.shader_params = params;
    return q;
}

inline void add_region(std::vector<ClickRegion>& regions, const UiAction& action, UiRect r) {
    regions.push_back(ClickRegion{action, r.x, r.y, r.w, r.h});
}

inline UiRect rounded(UiRect r) { return {std::round(r.x), std::round(r.y), std::round(r.w), std::round(r.h)}; }

}  // namespace zo
