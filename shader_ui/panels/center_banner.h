// The centre notice banner: a soft-edged dark plate near the top centre with a gold ornament bar,
// a letter-spaced gold title and an optional subtitle, faded by its opacity.
#pragma once

#include <string_view>
#include <vector>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

// Draws nothing at opacity 0.005 or less; an empty subtitle means none. The plate is 480..820 px
// wide (94 high, 126 with a subtitle), its top lower on the account screens.
void ui_draw_center_banner(UiState& ui, std::vector<UiQuad>& quads, float screen_w, float screen_h,
                           std::string_view title, std::string_view subtitle, float alpha);

// The notice's opacity with `remaining` of `duration` seconds left: fades in over the first
// 0.45 s and out over the last 0.75 s (smoothstep), 0 once it has run out.
float ui_notice_opacity(float remaining, float duration);

}  // namespace zo
