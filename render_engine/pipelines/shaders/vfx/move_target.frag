#version 450
#extension GL_GOOGLE_include_directive : require
// Marker layers: additive runes, ring, star, ribbons and sparkles (fs_additive) and the hovering
// crystal (fs_crystal).
#include "frame.glsl"
#include "move_target_io.glsl"
#include "main_pass_outputs.glsl"

layout(set = 1, binding = 0) uniform texture2D rune_circle_tex;
layout(set = 1, binding = 1) uniform texture2D compass_ring_tex;
layout(set = 1, binding = 2) uniform texture2D star_cross_tex;
layout(set = 1, binding = 3) uniform texture2D crystal_grad_tex;
layout(set = 1, binding = 4) uniform texture2D sparkle_tex;
layout(set = 1, binding = 5) uniform sampler move_clamp_sampler;

void main() {
    vec2 uv = v_uv_pull.xy;
    vec2 motion = screen_motion(v_cur_clip, v_prev_clip, vec2(0.0));
#if defined(ENTRY_FS_CRYSTAL)
    vec3 n = normalize(v_normal_osy.xyz + vec3(0.0, 1e-6, 0.0));
    vec3 gold = texture(sampler2D(crystal_grad_tex, move_clamp_sampler), vec2(clamp(v_normal_osy.w, 0.0, 1.0), 0.5)).rgb;
    vec3 color = simple_sun_and_sky(gold * v_tint_alpha.rgb, n);
    float a = clamp(v_tint_alpha.a, 0.0, 1.0);
    out_hdr = vec4(color, a);
    out_gbuf = gbuf_value(n, 0.88, v_world);
    out_vel_mat = vec4(motion, 0.0, a);
#else
    // Every layer is sampled before the selection: derivatives stay in uniform control flow.
    vec4 layers[5] = vec4[](texture(sampler2D(rune_circle_tex, move_clamp_sampler), uv),
                            texture(sampler2D(compass_ring_tex, move_clamp_sampler), uv),
                            texture(sampler2D(star_cross_tex, move_clamp_sampler), uv),
                            texture(sampler2D(crystal_grad_tex, move_clamp_sampler), uv),
                            texture(sampler2D(sparkle_tex, move_clamp_sampler), uv));
    vec4 layer = layers[min(v_tex_id, 4u)];
    float a = layer.a * clamp(v_tint_alpha.a, 0.0, 1.0);
    if (a <= 0.001) discard;
    out_hdr = vec4(v_tint_alpha.rgb * layer.rgb * a, a);
    out_gbuf = vec4(0.0, 0.0, 0.0, kNoDepth);
    out_vel_mat = vec4(motion, 0.0, a * 0.5);
#endif
}
