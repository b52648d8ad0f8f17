#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
#ifdef ZO_HALF_SCALE_UPSCALE
#extension GL_KHR_shader_subgroup_quad : require
#endif
// The post-processing chain: one fragment entry per full-screen pass, chosen by ENTRY_<NAME>.
#include "stage.glsl"
#include "post_uniforms.glsl"
#include "post_common.glsl"
layout(location = 0) VARYING vec2 v_uv;
layout(location = 0) out vec4 out_color;

#include "post_lighting.glsl"
#include "post_mastering.glsl"

void main() {
#if defined(ENTRY_FS_GTAO_SSRTGI)
    out_color = gtao_ssrtgi(v_uv);
#elif defined(ENTRY_FS_AO_GI_TEMPORAL)
    out_color = ao_gi_temporal(v_uv);
#elif defined(ENTRY_FS_BILATERAL_DENOISE)
    out_color = bilateral_denoise(v_uv);
#elif defined(ENTRY_FS_BLOOM_DOWNSAMPLE_KARIS)
    out_color = vec4(bloom_downsample(v_uv, true), 1.0);
#elif defined(ENTRY_FS_BLOOM_DOWNSAMPLE)
    out_color = vec4(bloom_downsample(v_uv, false), 1.0);
#elif defined(ENTRY_FS_BLOOM_UPSAMPLE_TENT)
    out_color = vec4(bloom_upsample(v_uv), 1.0);
#elif defined(ENTRY_FS_TSR_RESOLVE)
    out_color = tsr_resolve(v_uv);
#elif defined(ENTRY_FS_UI_BACKDROP_BLUR)
    out_color = ui_backdrop_blur(v_uv);
#elif defined(ENTRY_FS_UI_TOOLTIP_BACKDROP_BLUR)
    out_color = vec4(max(nine_tap_blur(t_in0, v_uv, 2.65), vec3(0.0)), 1.0);
#elif defined(ENTRY_FS_UI_COMPOSITE_BLIT)
    out_color = vec4(TAP(t_in0, v_uv).rgb, 1.0);
#elif defined(ENTRY_FS_WARDROBE_STUDIO_BLIT)
    vec4 c = wardrobe_studio_blit(v_uv);
    if (c.a < 0.002) discard;
    out_color = c;
#elif defined(ENTRY_FS_MB_TILE_MAX_H)
    out_color = mb_tile_max_h(ivec2(gl_FragCoord.xy));
#elif defined(ENTRY_FS_MB_TILE_MAX_V)
    out_color = mb_tile_max_v(ivec2(gl_FragCoord.xy));
#elif defined(ENTRY_FS_MB_NEIGHBOR_MAX)
    out_color = mb_neighbor_max(ivec2(gl_FragCoord.xy));
#elif defined(ENTRY_FS_FINAL_MASTERING)
    out_color = final_mastering(v_uv, gl_FragCoord.xy);
#endif
}
