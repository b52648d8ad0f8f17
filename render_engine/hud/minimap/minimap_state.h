// The minimap's state. Only the fields the application shell reads or writes are declared so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/gpu/gpu.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

// The destination marker: a tile the hero walks to, or the last waypoint of its route.
struct MinimapMarker {
    uint32_t active = 0;
    int64_t x = 0;
    int64_t y = 0;
};

// The uniform record of the minimap shader (80 bytes, all f32, binding 0 "u_mini"). Several fields
// carry values their names do not suggest; the shader reads them by the meaning noted here.
struct MinimapUniforms {
    glm::vec2 viewport_size{0.0f};       // surface width, height (px)
    float time_sec = 0.0f;               // blood-moon pulse clock
    float tab_map_open = 0.0f;           // full-screen map fade 0..1
    glm::vec2 hero_tile{0.0f};           // hero tile (x, z): centre of both views
    float hero_yaw = 0.0f;               // not read
    float day_phase = 0.0f;              // not read
    glm::vec2 local_time_hm{0.0f};       // centre of the corner box (px)
    float auto_nav_active = 0.0f;        // not read
    float camera_yaw = 0.0f;             // radians: both views rotate with it
    glm::vec2 auto_nav_dest_tile{0.0f};  // x half height of the corner box, y blood-moon flag
    float minimap_zoom = 1.0f;
    float tab_map_zoom = 1.0f;
    glm::vec4 compass_center_rad{0.0f};  // xy hero's point (px), z half width of the box, w map tilt
};
static_assert(sizeof(MinimapUniforms) == 80 && offsetof(MinimapUniforms, local_time_hm) == 32 &&
              offsetof(MinimapUniforms, auto_nav_dest_tile) == 48 && offsetof(MinimapUniforms, compass_center_rad) == 64);

struct MinimapState {
    // The full-screen TAB map over the world: opened by its hotkey; the fade eases toward it and
    // dims and blurs the world frame behind it, so both start closed.
    bool tab_open = false;
    float tab_fade = 0.0f;        // 0..1
    float minimap_zoom = 1.0f;    // the corner panel, 0.5 .. 2.6
    float tab_zoom = 1.0f;        // the TAB map, 0.35 .. 3.2
    MinimapMarker marker;
    std::vector<glm::vec2> route;  // waypoints (x, y) in tiles; the frame setup hands the hero's path over
    uint32_t map_id = 0;
    std::vector<size_t> selected_markers;  // indices of the current map's markers
};

// Appends the minimap panel's quads. For now it appends none.
void minimap_draw_overlay(const MinimapState& minimap, std::vector<UiQuad>& quads, float surface_width,
                          float surface_height);
// Records the minimap's pipeline, bind groups and full-screen draw into an open pass. For now the
// minimap has no GPU objects, so nothing is drawn.
void minimap_draw_hud(const MinimapState& minimap, gpu::RenderPass& pass);
// Whether minimap_draw_hud would record a draw: a pass with nothing in it is not begun, as loading
// and storing the whole surface for nothing costs a software device a frame's worth of time.
// False for now, as nothing is drawn yet.
bool minimap_hud_has_draws(const MinimapState& minimap);
// Eases tab_fade toward tab_open; the map's other uniforms are not kept yet.
void minimap_update_uniforms(MinimapState& minimap, float dt);

}  // namespace zo
