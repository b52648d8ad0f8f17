#version 450
#extension GL_GOOGLE_include_directive : require
// vs_main: one triangle covering the target; uv runs 0..1 across the screen with v downwards.
// vs_map_cells: one quad per instance over a rectangle of the blueprint, placed where the TAB map
// shows that rectangle, a little larger so that the quads cover every pixel of it (the fragment
// stage keeps each pixel for the one cell its own blueprint point lies in).
#define ZO_VERTEX_STAGE
#include "hud_minimap_io.glsl"

// What every TAB-map pixel shares: the stage computes it once a vertex, not once a pixel.
vec4 tab_map_turn() {
    float sx = 6.2 * clamp(u_mini.tab_map_zoom, 0.30, 3.50);
    return vec4(cos(u_mini.camera_yaw), sin(u_mini.camera_yaw), sx, sx * clamp(u_mini.compass_center_rad.w, 0.46, 0.78));
}
vec3 tab_map_scale() {
    vec2 size = u_mini.viewport_size;
    return vec3(1.0 / max(0.375 * size.x, 1.0), 1.0 / max(0.375 * size.y, 1.0), 1.35 / clamp(u_mini.tab_map_zoom, 0.45, 3.0));
}

void copy_pixel_uniforms() {
    v_box = vec4(u_mini.local_time_hm, max(u_mini.compass_center_rad.z, 64.0), max(u_mini.auto_nav_dest_tile.x, 64.0));
    v_view = vec4(u_mini.viewport_size, u_mini.hero_tile);
    v_tab_map_open = u_mini.tab_map_open;
}

#ifdef ENTRY_VS_MAP_CELLS
layout(location = 0) in vec4 a_cell;
layout(location = 1) in float a_cell_safe;

const vec2 kQuad[6] = vec2[](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));

void main() {
    // A quarter texel of a 1024 image: far beyond the rasteriser's rounding at every zoom.
    const float grow = 0.25 / 1024.0;
    vec2 b = mix(a_cell.xy - grow, a_cell.zw + grow, kQuad[gl_VertexIndex]);
    // The TAB map's ground projection inverted: sx pixels a tile across and sx x tilt down, turned
    // with the camera about the hero at the screen centre (the turn is its own inverse).
    vec2 size = max(u_mini.viewport_size, vec2(1.0));
    vec4 turn = tab_map_turn();
    float c = turn.x, s = turn.y;
    vec2 t = vec2(b.y, b.x) * 256.0 - u_mini.hero_tile;
    vec2 px = 0.5 * size + vec2((t.x * c - t.y * s) * turn.z, (-t.x * s - t.y * c) * turn.w);
    gl_Position = vec4(px.x / size.x * 2.0 - 1.0, 1.0 - px.y / size.y * 2.0, 0.0, 1.0);
    v_uv = px / size;
    v_cell = a_cell;
    v_cell_safe = a_cell_safe;
    v_cell_hatch = hatch_colour(a_cell_safe);
    v_turn = turn;
    v_scale = tab_map_scale();
    copy_pixel_uniforms();
}
#else
const vec2 kCorners[3] = vec2[](vec2(-1.0, -3.0), vec2(3.0, 1.0), vec2(-1.0, 1.0));

void main() {
    vec2 p = kCorners[gl_VertexIndex];
    gl_Position = vec4(p, 0.0, 1.0);
    v_uv = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
    v_cell = vec4(0.0);
    v_cell_safe = 0.0;
    v_cell_hatch = vec3(0.0);
    v_turn = tab_map_turn();
    v_scale = tab_map_scale();
    copy_pixel_uniforms();
}
#endif
