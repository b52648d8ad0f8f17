// The centred strip of text tabs with a hairline under it that the world content pages share.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

struct ContentTab {
    std::string_view label;
    uint8_t selected = 0;
    UiAction action;
};

inline constexpr glm::vec3 kContentTabGold{0.895f, 0.775f, 0.505f};

void ui_draw_content_tab_strip(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                               float y, float w, float h, std::span<const ContentTab> tabs, glm::vec3 accent,
                               glm::vec2 cursor);

}  // namespace zo
