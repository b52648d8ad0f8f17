#version 450
#extension GL_GOOGLE_include_directive : require
// The post-processing chain: one fragment entry per full-screen pass.
#include "stage.glsl"
#include "post_uniforms.glsl"
layout(location = 0) VARYING vec2 v_uv;
layout(location = 0) out vec4 out_color;

layout(set = 0, binding = 0) uniform texture2D t_in0;
layout(set = 0, binding = 1) uniform texture2D t_in1;
layout(set = 0, binding = 2) uniform texture2D t_in2;
layout(set = 0, binding = 3) uniform texture2D t_in3;
layout(set = 0, binding = 4) uniform texture2D t_in4;
layout(set = 0, binding = 5) uniform sampler s_lin;
layout(set = 0, binding = 6, std140) uniform PostUniforms { ZO_POST_UNIFORM_FIELDS } post;
layout(set = 0, binding = 7) uniform texture2D t_in5;
layout(set = 0, binding = 8) uniform texture2D t_shadow_depth;
layout(set = 0, binding = 9) uniform texture2D t_in6;

vec4 tap(texture2D t, vec2 uv) { return texture(sampler2D(t, s_lin), uv); }
float luma(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }

// ACES fitted curve (mode 1 of the tone mapping).
vec3 aces_fit(vec3 hdr) {
    const mat3 in_m = mat3(0.59719, 0.35458, 0.04823, 0.07600, 0.90834, 0.01566, 0.02840, 0.13383, 0.83777);
    const mat3 out_m = mat3(1.60475, -0.53108, -0.07367, -0.10208, 1.10813, -0.00605, -0.00327, -0.07276, 1.07602);
    vec3 v = max(hdr * 0.96, 0.0) * in_m;
    vec3 a = v * (v + 0.0245786) - 0.000090537;
    vec3 b = v * (0.983729 * v + 0.4329510) + 0.238081;
    return clamp((a / b) * out_m, 0.0, 1.0);
}

void main() {
    vec2 uv = v_uv;
    vec2 texel = post.texel_and_sharpness.xy;
#if defined(ENTRY_FS_GTAO_SSRTGI)
    vec4 g = tap(t_in0, uv);
    float depth = g.a > 500.0 ? 240.0 : clamp(g.a + post.cam_fwd_and_focus.w, 0.05, 240.0);
    // x ambient occlusion, yzw one bounce of indirect light when it is switched on.
    vec3 gi = tap(t_in1, uv).rgb * (0.02 * post.proj_tan_and_flags.z) / (1.0 + 0.01 * depth);
    out_color = vec4(1.0, gi);
#elif defined(ENTRY_FS_AO_GI_TEMPORAL)
    vec4 cur = tap(t_in0, uv);
    vec4 hist = tap(t_in1, uv - tap(t_in2, uv).xy);
    out_color = post.cam_pos_and_reset.w > 0.5 ? cur : mix(hist, cur, 0.1);
#elif defined(ENTRY_FS_BILATERAL_DENOISE)
    // Neighbours weighted by how close their depth is to this pixel's.
    float d0 = tap(t_in1, uv).a;
    vec4 sum = vec4(0.0);
    float weight = 0.0;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            vec2 o = uv + vec2(i, j) * texel;
            float w = exp(-abs(tap(t_in1, o).a - d0));
            sum += tap(t_in0, o) * w;
            weight += w;
        }
    out_color = sum / max(weight, 1e-4);
#elif defined(ENTRY_FS_BLOOM_DOWNSAMPLE_KARIS)
    vec3 c = tap(t_in0, uv).rgb;
    out_color = vec4(c / (1.0 + luma(c)), 1.0);
#elif defined(ENTRY_FS_BLOOM_DOWNSAMPLE)
    out_color = 0.25 * (tap(t_in0, uv + texel * vec2(-1, -1)) + tap(t_in0, uv + texel * vec2(1, -1)) +
                        tap(t_in0, uv + texel * vec2(-1, 1)) + tap(t_in0, uv + texel * vec2(1, 1)));
#elif defined(ENTRY_FS_BLOOM_UPSAMPLE_TENT)
    out_color = tap(t_in0, uv) * 0.5 + tap(t_in1, uv) * 0.5;
#elif defined(ENTRY_FS_TSR_RESOLVE)
    vec4 cur = tap(t_in0, uv);
    vec2 motion = tap(t_in2, uv).xy;
    vec4 hist = tap(t_in1, uv + motion);
    vec4 resolved = mix(hist, cur, post.cam_pos_and_reset.w > 0.5 ? 1.0 : 0.1);
    vec3 ao_gi = tap(t_in3, uv).rgb;
    out_color = vec4(resolved.rgb * ao_gi.r, resolved.a);
#elif defined(ENTRY_FS_UI_BACKDROP_BLUR) || defined(ENTRY_FS_UI_TOOLTIP_BACKDROP_BLUR)
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 4; ++i) sum += tap(t_in0, uv + texel * (vec2(i & 1, i >> 1) * 2.0 - 1.0) * 1.5);
    out_color = vec4(sum.rgb * 0.25, 1.0);
#elif defined(ENTRY_FS_UI_COMPOSITE_BLIT)
    out_color = tap(t_in0, uv);
#elif defined(ENTRY_FS_WARDROBE_STUDIO_BLIT)
    vec4 c = tap(t_in0, uv);
    out_color = vec4(aces_fit(c.rgb), c.a);
#elif defined(ENTRY_FS_FINAL_MASTERING)
    vec3 hdr = tap(t_in0, uv).rgb + tap(t_in1, uv).rgb * post.texel_and_sharpness.w;
    out_color = vec4(aces_fit(hdr * exp2(post.calibration_params.x)), 1.0);
#elif defined(ENTRY_FS_MB_TILE_MAX_H) || defined(ENTRY_FS_MB_TILE_MAX_V) || defined(ENTRY_FS_MB_NEIGHBOR_MAX)
#if defined(ENTRY_FS_MB_TILE_MAX_H)
    vec2 step_ = vec2(texel.x, 0.0);
#elif defined(ENTRY_FS_MB_TILE_MAX_V)
    vec2 step_ = vec2(0.0, texel.y);
#else
    vec2 step_ = texel;
#endif
    vec2 best = vec2(0.0);
    for (int i = -2; i <= 2; ++i) {
        vec2 m = tap(t_in0, uv + step_ * float(i)).xy;
        if (dot(m, m) > dot(best, best)) best = m;
    }
    out_color = vec4(best, 0.0, 1.0);
#endif
}
