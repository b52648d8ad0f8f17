#version 450
#extension GL_GOOGLE_include_directive : require
// River water (fs_main) and swim wakes (fs_swim_wake): blended over the scene, never writing the
// G-buffer depth.
#include "frame.glsl"
#include "water_common.glsl"
#include "water_river_io.glsl"
#include "main_pass_outputs.glsl"

void main() {
#if defined(ENTRY_FS_SWIM_WAKE)
    float r = length(v_corner);
    if (r >= 1.0) discard;
    vec2 ripple_uv = v_corner * 0.5 + 0.5;
    float foam = texture(sampler2D(foam_tex, clamp_sampler), ripple_uv).r;
    float a = (1.0 - r) * v_color.a * clamp(v_color.r, 0.25, 1.5) * (1.0 - v_params.x) * 0.5;
    out_hdr = vec4(vec3(0.88, 0.94, 0.91) * foam, a);
    out_gbuf = vec4(0.0, 1.0, 0.0, kNoDepth);
    out_vel_mat = vec4(screen_motion(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0, a);
#else
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 scene = texelFetch(sampler2D(refraction_tex, clamp_sampler), pixel, 0);
    vec2 screen = gl_FragCoord.xy / max(vec2(frame.fog_color_viewport_w.w, frame.viewport_h_pad.x), vec2(1.0));
    vec3 refl = texture(sampler2D(reflection_tex, clamp_sampler), screen).rgb;
    vec3 nmap = texture(sampler2D(water_normal_tex, aniso_sampler), v_world.xz * 1.65 * 0.62).xyz * 2.0 - 1.0;
    vec3 caustic = texture(sampler2D(caustics_tex, aniso_sampler), v_world.xz * 1.95).rgb;
    float rest_y = v_world.y - v_bed_disp_crest_shore.y;
    float depth = rest_y - v_bed_disp_crest_shore.x;
    if (scene.a < 500.0) depth = min(depth, rest_y - scene.a);
    if (depth <= 0.001) discard;
    vec3 n = normalize(v_normal + vec3(nmap.x, 0.0, nmap.y) * 0.88);
    float absorb = exp(-depth * 1.65);
    vec3 water = mix(vec3(0.0012, 0.0095, 0.0042), scene.rgb + caustic * 0.05, absorb);
    vec3 color = mix(water, refl, 0.2) * map_rim_visibility(v_world);
    float alpha = smoothstep(0.0, 0.38, depth);
    out_hdr = vec4(color, alpha);
    out_gbuf = vec4(n, kNoDepth);
    out_vel_mat = vec4(screen_motion(v_cur_clip, v_prev_clip, vec2(0.0)), 0.6, alpha);
#endif
}
