#version 450
#extension GL_GOOGLE_include_directive : require
// Draws the frame interface's shared conventions into a 64 x 16 strip: rows 0-7 the map rim fade
// along a line into the map (x = column / 4 at z = 118), rows 8-15 the packed word's fields.
#define ZO_FRAME_UNIFORMS_ONLY
#include "frame.glsl"
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_color;

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    if (p.y < 8) {
        float vis = map_rim_visibility(vec3(float(p.x) * 0.25, 0.0, 118.0));
        o_color = vec4(vis, vis, vis, 1.0);
    } else {
        o_color = vec4(float(frame_fish_count()) / 16.0, float(frame_water_quality()) / 3.0,
                       float(frame_map_id()) / 255.0, frame_fast_low() ? 1.0 : 0.0);
    }
}
