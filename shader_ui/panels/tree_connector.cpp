#include "shader_ui/panels/tree_connector.h"

#include <algorithm>

#include "shader_ui/ui_state.h"

namespace zo {

void ui_draw_tree_connector(const UiState& ui, std::vector<UiQuad>& quads, float x, float top, float bottom,
                            glm::vec4 color) {
    const glm::vec4 none(0.0f);
    ui_push_solid_quad_params(ui, quads, UiRect{x - 1.0f, top, 2.0f, std::max(bottom - top - 2.5f, 2.0f)}, color, none,
                              0.0f);
    ui_push_solid_quad_params(ui, quads, UiRect{x - 3.0f, bottom - 3.5f, 6.0f, 2.0f}, color, none, 0.0f);
    ui_push_solid_quad_params(ui, quads, UiRect{x - 1.5f, bottom - 1.5f, 3.0f, 2.0f}, color, none, 0.0f);
}

}  // namespace zo
