// The minimap's state. Only the fields the application shell reads or writes are declared so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct MinimapState {
    bool enlarged = false;
    uint32_t map_id = 0;
    std::vector<size_t> selected_markers;  // indices of the current map's markers
    // Open state and the route the frame setup hands over each frame.
    bool open = true;
    float open_fade = 1.0f;  // 0..1
    bool route_active = false;
    glm::ivec2 route_target{0};
    std::vector<glm::vec2> route_points;
};

// Appends the minimap panel's quads. Least form: the minimap issue draws the panel.
void minimap_draw_overlay(const MinimapState& minimap, std::vector<UiQuad>& quads, float surface_width,
                          float surface_height);
// Advances the minimap's fade and writes its uniforms. Least form: the minimap issue builds it.
void minimap_update_uniforms(MinimapState& minimap, float dt);

}  // namespace zo
