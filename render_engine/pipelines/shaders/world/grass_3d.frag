#version 450
#extension GL_GOOGLE_include_directive : require
// Grass blades blending into the ground texture under them.
#include "frame.glsl"
#include "grass_3d_io.glsl"
#include "main_pass_outputs.glsl"

layout(set = 1, binding = 0) uniform texture2D leaf_tex;
layout(set = 1, binding = 1) uniform texture2D ground_meadow_tex;
layout(set = 1, binding = 2) uniform texture2D ground_flower_tex;

void main() {
    vec4 leaf = texture(sampler2D(leaf_tex, aniso_sampler), v_uv);
    vec3 ground = texture(sampler2D(ground_meadow_tex, aniso_sampler), v_world.xz * 0.25).rgb;
    vec3 flower = texture(sampler2D(ground_flower_tex, aniso_sampler), v_world.xz * 0.25).rgb;
    if (leaf.a < 0.36) discard;
    vec3 base = mix(leaf.rgb, mix(ground, flower, 0.0), 0.62 * (1.0 - v_height));
    vec3 tint = mix(vec3(0.72, 0.75, 0.64), vec3(1.08, 1.12, 0.88), v_height) * v_tint;
    vec3 color = simple_sun_and_sky(base * tint, v_normal) * map_rim_visibility(v_world);
    out_hdr = vec4(color, 1.0);
    out_gbuf = gbuf_value(v_normal, 0.62, v_world);
    out_vel_mat = vec4(screen_motion(v_cur_clip, v_prev_clip, vec2(2.0)), 0.0, 0.04);
}
