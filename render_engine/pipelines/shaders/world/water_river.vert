#version 450
#extension GL_GOOGLE_include_directive : require
// River water surface (vs_main) and swim wakes (vs_swim_wake).
#define ZO_VERTEX_STAGE
#include "frame.glsl"
#include "water_common.glsl"
#include "water_river_io.glsl"

#if defined(ENTRY_VS_SWIM_WAKE)
layout(location = 0) in vec4 pos_size;  // SwimWakeInst
layout(location = 1) in vec4 color;
layout(location = 2) in vec4 params;

const vec2 kCorners[6] = vec2[](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));

void main() {
    vec2 q = kCorners[gl_VertexIndex % 6];
    vec2 dir = normalize(params.zw + vec2(1e-6, 0.0));
    vec2 side = vec2(-dir.y, dir.x);
    vec3 world = pos_size.xyz + vec3(dir * q.y + side * q.x, 0.0).xzy * pos_size.w;
    world.y = pos_size.y;
    gl_Position = frame.view_proj * vec4(world, 1.0);
    v_corner = q;
    v_color = color;
    v_params = params;
    v_world = world;
    v_cur_clip = frame.unjittered_vp * vec4(world, 1.0);
    v_prev_clip = frame.prev_unjittered_vp * vec4(world, 1.0);
}
#else
layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 normal;  // not read
layout(location = 2) in vec4 color;
layout(location = 3) in vec2 uv0;  // not read
layout(location = 4) in vec2 uv1;

void main() {
    float bed = water_bed_height(pos, color, uv1);
    float t = frame_time() * 0.8;
    float amp = 0.025 * smoothstep(0.01, 0.22, max(pos.y - bed, 0.0));
    float wave = amp * cos(dot(pos.xz, vec2(0.92, 0.39)) * 6.2831853 / 7.3 - 1.32 * t);
    vec3 world = pos + vec3(0.0, wave, 0.0);
    vec3 flow = vec3(0.36, 0.0, 0.16) * smoothstep(0.02, 0.20, pos.y - bed);
    vec3 prev = world - flow * clamp(frame_time() - frame.render_params.z, 0.0, 0.05);
    gl_Position = frame.view_proj * vec4(world, 1.0);
    v_world = world;
    v_normal = vec3(0.0, 1.0, 0.0);
    v_bed_disp_crest_shore = vec4(bed, wave, 0.28, uv1.y);
    v_rest_xz = pos.xz;
    v_cur_clip = frame.unjittered_vp * vec4(world, 1.0);
    v_prev_clip = frame.prev_unjittered_vp * vec4(prev, 1.0);
}
#endif
