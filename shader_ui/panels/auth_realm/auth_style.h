// Colours and the widget quad the sign-in and character screens share.
#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/ui_draw_list.h"
#include "shader_ui/ui_state.h"

namespace zo {

inline constexpr glm::vec4 kAuthAccent{0.645f, 0.525f, 0.335f, 0.9f};
inline constexpr glm::vec4 kButtonLabel{0.99f, 0.98f, 0.95f, 1.0f};

// A white quad for the widget shader, its shape in `params`.
inline void widget(UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 params) {
    UiQuad q;
    q.rect = {r.x, r.y, r.w, r.h};
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = glm::vec4(1.0f);
    q.geom_params = {0.0f, 0.0f, 0.0f, kWidgetShader};
    q.shader_params = params;
    quads.push_back(q);
}

}  // namespace zo
