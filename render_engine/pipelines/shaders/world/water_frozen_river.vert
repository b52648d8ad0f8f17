#version 450
#extension GL_GOOGLE_include_directive : require
// Ice sheets over frozen rivers: no displacement, the normal straight up, no motion of their own.
#define ZO_VERTEX_STAGE
#include "frame.glsl"
#include "water_common.glsl"
#include "water_frozen_river_io.glsl"

layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 normal;  // not read
layout(location = 2) in vec4 color;
layout(location = 3) in vec2 uv0;  // not read
layout(location = 4) in vec2 uv1;

void main() {
    gl_Position = frame.view_proj * vec4(pos, 1.0);
    v_world = pos;
    v_bed = water_bed_height(pos, color, uv1);
    v_shore = uv1.y;
    v_cur_clip = frame.unjittered_vp * vec4(pos, 1.0);
    v_prev_clip = frame.prev_unjittered_vp * vec4(pos, 1.0);
}
