// The centred notice banner: a frosted card with a title and a subtitle, fading with its alpha.
#pragma once

#include <string_view>
#include <vector>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

// 360..680 px wide, centred a little above the middle of the screen; nothing at alpha 0.005 or less.
void ui_draw_center_banner(UiState& ui, std::vector<UiQuad>& quads, float screen_w, float screen_h,
                           std::string_view title, std::string_view subtitle, float alpha);

}  // namespace zo
