// The Blood Moon badge above a world-map marker: the live banner with its countdown, or the smaller
// banner over the map where the event runs next.
#pragma once

#include <string_view>
#include <vector>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

// Pushes the badge quad (badge shader, hexagonal sub-mode) and its texts; registers nothing.
void ui_draw_event_banner(UiState& ui, std::vector<UiQuad>& quads, float cx, float cy, bool active, bool show_next,
                          std::string_view text, float alpha);

}  // namespace zo
