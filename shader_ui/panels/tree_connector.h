// The link the master skill tree draws from a node down to the node that depends on it: a stem,
// a bar and a small tip.
#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

// Appends three solid quads, stem, bar, tip; the stem is at least 2 px high.
void ui_draw_tree_connector(const UiState& ui, std::vector<UiQuad>& quads, float x, float top, float bottom,
                            glm::vec4 color);

}  // namespace zo
