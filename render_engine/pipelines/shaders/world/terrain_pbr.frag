#version 450
#extension GL_GOOGLE_include_directive : require
// Terrain shading of one material layer (entries fs_main and fs_single).
#define ZO_FRAME_ROYALE_ZONE
#include "frame.glsl"
#include "terrain_pbr_io.glsl"

layout(set = 1, binding = 0) uniform texture2D albedo_tex;
layout(set = 1, binding = 1) uniform texture2D normal_tex;
layout(set = 1, binding = 2) uniform texture2D mask_tex;
layout(set = 1, binding = 3, std140) uniform TerrainLayerUniforms {
    vec4 pbr_params;   // parallax strength, bump scale, smoothness multiplier, AO strength
    vec4 layer_flags;  // blend layer, break-up flag, metallic multiplier, surface kind
} layer;

#if defined(ENTRY_FS_MAIN)
#include "main_pass_outputs.glsl"
#else
layout(location = 0) out vec4 out_hdr;
#endif

void main() {
    vec2 uv = v_uv;
    vec4 albedo = texture(sampler2D(albedo_tex, aniso_sampler), uv);
    vec4 mask = texture(sampler2D(mask_tex, aniso_sampler), uv);
    vec2 nxy = texture(sampler2D(normal_tex, aniso_sampler), uv).xy * 2.0 - 1.0;
    bool blend_layer = layer.layer_flags.x > 0.5;
    if (frame_reflection_pass() && v_world.y < frame.sun_dir_water_y.w - 0.04) discard;
    if (blend_layer && (v_color.a < 0.008 || frame_map_id() == 254u)) discard;

    vec3 n = normalize(v_normal + (v_tangent.xyz * nxy.x) * layer.pbr_params.y);
    float ao = mix(1.0, mask.g, layer.pbr_params.w);
    vec3 color = simple_sun_and_sky(albedo.rgb, n) * ao * max(v_color.rgb, vec3(0.0));
    float vis = frame_preview_render() ? 1.0 : map_rim_visibility(v_world);
    color = apply_distance_fog(color, v_world, 58.0, 88.0, 0.42) * vis;
    float alpha = blend_layer ? v_color.a : v_world.y;
    if (frame_reflection_pass() || frame_preview_render()) alpha = 1.0;
    out_hdr = vec4(color, alpha);
#if defined(ENTRY_FS_MAIN)
    out_gbuf = gbuf_value(n, 0.0, v_world);
    float smooth_ = clamp(mask.a * layer.pbr_params.z + 0.14, 0.06, 0.92);
    out_vel_mat = vec4(screen_motion(v_cur_clip, v_prev_clip, vec2(2.0)), smooth_ * 0.5, 0.04);
#endif
}
