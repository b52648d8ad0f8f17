#version 450
#extension GL_GOOGLE_include_directive : require
// One triangle covering the target; uv runs 0..1 across the screen with v downwards.
#define ZO_VERTEX_STAGE
#include "hud_minimap_io.glsl"

const vec2 kCorners[3] = vec2[](vec2(-1.0, -3.0), vec2(3.0, 1.0), vec2(-1.0, 1.0));

void main() {
    vec2 p = kCorners[gl_VertexIndex % 3];
    gl_Position = vec4(p, 0.0, 1.0);
    v_uv = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
}
