// The minimap's uniforms (80 bytes; several fields carry values their names do not suggest, read
// here by meaning) and its varyings.
#include "stage.glsl"
layout(set = 0, binding = 0, std140) uniform MinimapUniforms {
    vec2 viewport_size;       // surface size in pixels
    float time_sec;           // animation clock
    float tab_map_open;       // full-screen map fade 0..1
    vec2 hero_tile;           // hero tile (x, z)
    float hero_yaw;           // not read
    float day_phase;          // not read
    vec2 local_time_hm;       // centre of the radar box (pixels)
    float auto_nav_active;    // not read
    float camera_yaw;         // radians; both layers rotate with it
    vec2 auto_nav_dest_tile;  // x half height of the radar box, y blood-moon flag
    float minimap_zoom;
    float tab_map_zoom;
    vec4 compass_center_rad;  // xy hero's point on screen, z half width of the box, w map tilt
} u_mini;
layout(location = 0) VARYING vec2 v_uv;
// The TAB map's cells: a rectangle of the blueprint (u0, v0, u1, v1) and its safe tint; the pixels
// whose blueprint point lies in it (upper ends open, but for the map's edge) are the cell's to draw.
layout(location = 1) flat VARYING vec4 v_cell;
layout(location = 2) flat VARYING float v_cell_safe;
layout(location = 3) flat VARYING vec3 v_cell_hatch;  // the hatching's colour at that tint
// The TAB map's turn and scale, alike for every pixel: cos and sin of the camera's yaw, and the
// pixels a tile across (sx) and down (sy).
layout(location = 4) flat VARYING vec4 v_turn;
// What the TAB map's pixels divide by, alike for every pixel, as factors (a software GPU's division
// costs about ten multiplications): 1 / the oval's half width and half height, and the line width's
// 1.35 / zoom.
layout(location = 5) flat VARYING vec3 v_scale;
// The uniforms every pixel reads, copied by the vertex stage: a software GPU's fragment stage loads
// a uniform lane by lane, a flat input once. The radar box's centre (xy) and half width and height
// (zw); the surface size (xy) and the hero's tile (zw); the TAB map's fade.
layout(location = 6) flat VARYING vec4 v_box;
layout(location = 7) flat VARYING vec4 v_view;
layout(location = 8) flat VARYING float v_tab_map_open;

// The hatching's colour at a safe tint of 0..0.22, srgb3((0.76, 0.59, 0.30) + tint x (0.16, 0.14,
// 0.10)), which lies above the linear toe: a cubic in the tint, within 6e-8 of the power curve over
// that range (a software GPU would pay three powers a pixel).
vec3 hatch_colour(float safe) {
    const vec3 k0 = vec3(0.538235545, 0.306999326, 0.0732389539), k1 = vec3(0.253598005, 0.159925163, 0.0495136194);
    const vec3 k2 = vec3(0.0348518752, 0.0243000649, 0.00976416189), k3 = vec3(0.000900636485, 0.000693351263, 0.000360057864);
    return ((k3 * safe + k2) * safe + k1) * safe + k0;
}
