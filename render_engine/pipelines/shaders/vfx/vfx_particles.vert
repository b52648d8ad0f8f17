#version 450
#extension GL_GOOGLE_include_directive : require
// Particles of the alpha and additive streams: one camera-facing quad per VfxInstance.
#define ZO_VERTEX_STAGE
#include "frame.glsl"
#include "particle.glsl"
#include "particles_io.glsl"

layout(location = 0) in vec4 pos_size;
layout(location = 1) in vec4 color;
layout(location = 2) in vec4 params;

void main() {
    vec2 q = kQuadCorners[gl_VertexIndex % 6];
    vec3 right, up;
    billboard_axes(pos_size.xyz, right, up);
    vec3 world = pos_size.xyz + (right * q.x + up * q.y) * pos_size.w;
    gl_Position = frame.view_proj * vec4(world, 1.0);
    v_uv = q;
    v_color = color;
    v_params = params;
    v_world = world;
    v_cur_clip = frame.unjittered_vp * vec4(world, 1.0);
    v_prev_clip = frame.prev_unjittered_vp * vec4(world, 1.0);
}
