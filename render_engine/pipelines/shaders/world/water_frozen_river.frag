#version 450
#extension GL_GOOGLE_include_directive : require
// Ice: a cold, mostly opaque sheet over the scene below.
#include "frame.glsl"
#include "water_common.glsl"
#include "water_frozen_river_io.glsl"
#include "main_pass_outputs.glsl"

void main() {
    vec4 scene = texelFetch(sampler2D(refraction_tex, clamp_sampler), ivec2(gl_FragCoord.xy), 0);
    vec2 screen = gl_FragCoord.xy / max(vec2(frame.fog_color_viewport_w.w, frame.viewport_h_pad.x), vec2(1.0));
    vec3 refl = texture(sampler2D(reflection_tex, clamp_sampler), screen).rgb;
    vec3 frost = texture(sampler2D(foam_tex, aniso_sampler), v_world.xz * 0.5).rgb;
    vec3 cracks = texture(sampler2D(caustics_tex, aniso_sampler), v_world.xz * 0.8).rgb;
    vec3 n = texture(sampler2D(water_normal_tex, aniso_sampler), v_world.xz).xyz * 2.0 - 1.0;
    float depth = v_world.y - v_bed;
    if (scene.a < 500.0) depth = min(depth, v_world.y - scene.a);
    if (depth <= 0.001) discard;
    vec3 ice = mix(vec3(0.62, 0.74, 0.86), frost, 0.4) + cracks * 0.05 + refl * 0.1;
    vec3 color = simple_sun_and_sky(ice, vec3(n.x * 0.14, 1.0, n.y * 0.14)) * map_rim_visibility(v_world);
    float alpha = smoothstep(0.0, 0.24, depth) * 0.92;
    out_hdr = vec4(color, alpha);
    out_gbuf = vec4(0.0, 1.0, 0.0, kNoDepth);
    out_vel_mat = vec4(screen_motion(v_cur_clip, v_prev_clip, vec2(0.0)), 0.5, alpha);
}
