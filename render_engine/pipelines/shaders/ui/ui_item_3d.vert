#version 450
#extension GL_GOOGLE_include_directive : require
// 3D item previews in the UI.
#define ZO_VERTEX_STAGE
#include "ui_item_3d_uniforms.glsl"
#include "ui_item_3d_io.glsl"

layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 tangent;
layout(location = 3) in vec2 uv;
layout(location = 4) in uvec4 joints;  // shared mesh layout, not read
layout(location = 5) in vec4 weights;  // shared mesh layout, not read

void main() {
    gl_Position = item_draw.mvp * vec4(pos, 1.0);
    mat3 rot = mat3(item_draw.model_rot);
    v_view_pos = (item_draw.model_rot * vec4(pos, 1.0)).xyz;
    v_view_normal = rot * normal;
    v_view_tangent = vec4(rot * tangent.xyz, tangent.w);
    v_uv = uv;
    v_model_pos = pos;
}
