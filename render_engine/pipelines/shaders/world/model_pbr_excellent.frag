#version 450
#extension GL_GOOGLE_include_directive : require
// Model shading: one core with a render-mode override per entry point (fs_main, fs_single,
// fs_additive, fs_premult, fs_alphablend, the _mrt forms, fs_trans_depth_gbuf, fs_shadow).
#include "frame.glsl"
#include "model_pbr_excellent_io.glsl"

layout(set = 0, binding = 7) uniform texture2D nebula_cosmos_tex;
layout(set = 1, binding = 0) uniform texture2D albedo_tex;
layout(set = 1, binding = 1) uniform texture2D normal_tex;
layout(set = 1, binding = 2) uniform texture2D mask_tex;

#if defined(ENTRY_FS_ADDITIVE) || defined(ENTRY_FS_ADDITIVE_MRT)
#define MODE_OVERRIDE 3u
#elif defined(ENTRY_FS_ALPHABLEND) || defined(ENTRY_FS_ALPHABLEND_MRT)
#define MODE_OVERRIDE 4u
#elif defined(ENTRY_FS_PREMULT) || defined(ENTRY_FS_PREMULT_MRT)
#define MODE_OVERRIDE 5u
#endif

#if defined(ENTRY_FS_SHADOW)
// Depth only: cutout and black-key materials drop their holes.
void main() {
    vec4 albedo = texture(sampler2D(albedo_tex, aniso_sampler), v_uv) * mat.base_color;
    uint mode = mat.flags.x;
    float cutoff = mat.params0.x;
    if (mode == 1u && albedo.a < (mat.params1.y > 0.0 ? max(cutoff, 0.42) : cutoff)) discard;
    if (mode == 2u) {
        float peak = pow(max(max(albedo.r, albedo.g), albedo.b), 1.0 / 2.2);
        if (albedo.a < max(cutoff, 0.12) || peak < max(mat.special_chrome_col.w, 0.030)) discard;
    }
}
#else

#if defined(ENTRY_FS_SINGLE) || defined(ENTRY_FS_ADDITIVE) || defined(ENTRY_FS_ALPHABLEND) || defined(ENTRY_FS_PREMULT)
layout(location = 0) out vec4 out_hdr;
#else
#include "main_pass_outputs.glsl"
#endif

void main() {
    ModelDrawSlot slot = draw_slots[v_slot];
    vec2 uv = v_uv + mat.params1.zw * frame_time();
    vec4 albedo = texture(sampler2D(albedo_tex, aniso_sampler), uv) * mat.base_color;
    vec4 mask = texture(sampler2D(mask_tex, aniso_sampler), uv);
    vec2 nxy = texture(sampler2D(normal_tex, aniso_sampler), uv).xy * 2.0 - 1.0;
    if (frame_reflection_pass() && v_world.y < frame.sun_dir_water_y.w - 0.04) discard;
#ifdef MODE_OVERRIDE
    uint mode = MODE_OVERRIDE;
#else
    uint mode = mat.flags.x;
#endif
    float cutoff = mat.params0.x;
    if (mode == 1u && albedo.a < cutoff) discard;
    if (mode == 4u && albedo.a < 0.018) discard;
    vec2 motion = screen_motion(v_cur_clip, v_prev_clip, vec2(2.0));

#if defined(ENTRY_FS_TRANS_DEPTH_GBUF)
    if (albedo.a < 0.32) discard;
    out_hdr = vec4(0.0);
    out_gbuf = vec4(0.0, 0.0, 0.0, gbuf_view_depth(v_world));
    out_vel_mat = vec4(screen_motion(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0, 0.0);
#else
    vec3 n = normalize(v_normal + v_tangent.xyz * nxy.x * mat.params0.w);
    float ao = mix(1.0, mask.g, mat.params1.x);
    vec3 color = simple_sun_and_sky(albedo.rgb * mat.body_light_blend.rgb, n) * ao;
    if (mode == 3u) color = albedo.rgb * albedo.a * max(mat.body_light_blend.w, 0.0);
    float vis = frame_preview_render() ? 1.0 : map_rim_visibility(v_world);
    color = clamp(apply_distance_fog(color, v_world, 58.0, 88.0, 0.42) * vis, 0.0, 32.0);
    float alpha = (mode >= 3u) ? albedo.a : v_world.y;
    if (mode < 3u && (frame_reflection_pass() || frame_preview_render())) alpha = 1.0;
    if (mode == 5u) color *= albedo.a;
    out_hdr = vec4(color, alpha);
#if !defined(ENTRY_FS_SINGLE) && !defined(ENTRY_FS_ADDITIVE) && !defined(ENTRY_FS_ALPHABLEND) && !defined(ENTRY_FS_PREMULT)
    float reactive = slot.extra_flags.x > 0.5 ? 0.88 : 0.0;
    out_gbuf = gbuf_value(n, reactive, v_world);
    if (mode == 3u || (mode >= 4u && albedo.a <= 0.68)) out_gbuf = vec4(0.0, 0.0, 0.0, kNoDepth);
    float smooth_ = clamp(max(mask.a, mat.params0.z), 0.08, 0.96);
    out_vel_mat = vec4(motion, min(smooth_ * smoothstep(0.36, 0.74, smooth_), 0.95),
                       mode >= 3u ? smoothstep(0.24, 0.65, albedo.a) : 0.04);
#endif
#endif
}
#endif
