#version 450
#extension GL_GOOGLE_include_directive : require
// One full-screen triangle from the vertex index (vs_fullscreen).
#define ZO_VERTEX_STAGE
#include "stage.glsl"
layout(location = 0) VARYING vec2 v_uv;

void main() {
    uint x = (uint(gl_VertexIndex) << 1) & 2u;
    uint y = uint(gl_VertexIndex) & 2u;
    gl_Position = vec4(2.0 * float(x) - 1.0, 1.0 - 2.0 * float(y), 0.0, 1.0);
    v_uv = vec2(float(x), float(y));
}
