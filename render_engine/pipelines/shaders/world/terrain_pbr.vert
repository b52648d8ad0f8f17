#version 450
#extension GL_GOOGLE_include_directive : require
// Terrain: the map's ground, one draw per material layer (entries vs_main and vs_shadow).
#define ZO_VERTEX_STAGE
#define ZO_FRAME_ROYALE_ZONE
#include "frame.glsl"
#include "terrain_pbr_io.glsl"

layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 tangent;
layout(location = 3) in vec4 color;
layout(location = 4) in vec2 uv;

void main() {
#if defined(ENTRY_VS_SHADOW)
    gl_Position = frame.light_view_proj * vec4(pos, 1.0);
#else
    gl_Position = frame.view_proj * vec4(pos, 1.0);
#endif
    v_world = pos;
    v_normal = normalize(normal);
    v_tangent = vec4(normalize(tangent.xyz + vec3(1e-6, 0.0, 0.0)), tangent.w);
    v_color = color;
    v_uv = uv;
    v_cur_clip = frame.unjittered_vp * vec4(pos, 1.0);
    v_prev_clip = frame.prev_unjittered_vp * vec4(pos, 1.0);  // terrain never moves
}
