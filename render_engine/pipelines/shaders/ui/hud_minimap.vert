#version 450
#extension GL_GOOGLE_include_directive : require
// Vertices 0..2: one triangle covering the target; uv runs 0..1 across the screen with v downwards.
// Vertices 3 on: a fan of kOvalSides triangles round the screen centre whose polygon encloses the
// TAB map's oval. The map draws nothing outside the oval, so drawing it with the fan spares the
// fragment stage everything else on the screen.
#define ZO_VERTEX_STAGE
#include "hud_minimap_io.glsl"

const vec2 kCorners[3] = vec2[](vec2(-1.0, -3.0), vec2(3.0, 1.0), vec2(-1.0, 1.0));
const int kOvalSides = 16;

void main() {
    vec2 p;
    if (gl_VertexIndex < 3) {
        p = kCorners[gl_VertexIndex];
    } else {
        int i = gl_VertexIndex - 3;
        int corner = i % 3;
        vec2 q = vec2(0.0);
        if (corner != 0) {
            float a = float(i / 3 + corner - 1) * (6.28318531 / float(kOvalSides));
            // The polygon's sides touch a circle a little wider than the oval's rim, against rounding.
            q = vec2(cos(a), sin(a)) * (1.002 / cos(3.14159265 / float(kOvalSides)));
        }
        vec2 size = max(u_mini.viewport_size, vec2(1.0));
        vec2 px = 0.5 * size + q * max(0.375 * size, vec2(1.0));
        p = vec2(px.x / size.x * 2.0 - 1.0, 1.0 - px.y / size.y * 2.0);
    }
    gl_Position = vec4(p, 0.0, 1.0);
    v_uv = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);

    // The TAB map's ground projection at this vertex: sx pixels a tile across and sx x tilt down,
    // turned with the camera about the hero, who stands at the screen centre.
    vec2 size = u_mini.viewport_size;
    vec2 d = v_uv * size - 0.5 * size;
    v_oval = vec2(d.x / max(0.375 * size.x, 1.0), d.y / max(0.375 * size.y, 1.0));
    float c = cos(u_mini.camera_yaw), s = sin(u_mini.camera_yaw);
    float sx = 6.2 * clamp(u_mini.tab_map_zoom, 0.30, 3.50);
    float sy = sx * clamp(u_mini.compass_center_rad.w, 0.46, 0.78);
    float ux = d.x / sx, uy = d.y / sy;
    vec2 tile = u_mini.hero_tile + vec2(ux * c - uy * s, -ux * s - uy * c);
    v_map = vec2(tile.y / 256.0, tile.x / 256.0);
}
