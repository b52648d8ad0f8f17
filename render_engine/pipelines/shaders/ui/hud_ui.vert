#version 450
#extension GL_GOOGLE_include_directive : require
// The UI: one instanced quad per UiInstance, in window pixels with the origin top left.
#define ZO_VERTEX_STAGE
#include "ui_uniforms.glsl"
#include "hud_ui_io.glsl"

layout(location = 0) in vec4 rect;
layout(location = 1) in vec4 uv_rect;
layout(location = 2) in vec4 color;
layout(location = 3) in vec4 border_color;
layout(location = 4) in vec4 geom_params;
layout(location = 5) in vec4 shader_params;

const vec2 kCorners[6] = vec2[](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));

void main() {
    vec2 c = kCorners[gl_VertexIndex % 6];
    vec2 pixel = rect.xy + c * rect.zw;
    vec2 screen = max(ui.screen_time.xy, vec2(1.0));
    gl_Position = vec4(pixel / screen * 2.0 - 1.0, 0.0, 1.0);
    v_local = c;
    v_atlas_uv = mix(uv_rect.xy, uv_rect.zw, c);
    v_color = color;
    v_border_color = border_color;
    v_geom_params = geom_params;
    v_shader_params = shader_params;
    v_size = rect.zw;
}
