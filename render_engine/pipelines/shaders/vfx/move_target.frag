#version 450
#extension GL_GOOGLE_include_directive : require
// Marker layers: additive runes, ring, star, ribbons and sparkles (fs_additive) and the hovering
// golden crystal (fs_crystal).
#include "frame.glsl"
#include "move_target_io.glsl"
#include "main_pass_outputs.glsl"

layout(set = 1, binding = 0) uniform texture2D rune_circle_tex;
layout(set = 1, binding = 1) uniform texture2D compass_ring_tex;
layout(set = 1, binding = 2) uniform texture2D star_cross_tex;
layout(set = 1, binding = 3) uniform texture2D crystal_grad_tex;
layout(set = 1, binding = 4) uniform texture2D sparkle_tex;
layout(set = 1, binding = 5) uniform sampler move_clamp_sampler;

void pack_marker(vec4 color, float weight) {
    out_hdr = color;
    out_gbuf = vec4(0.0, 0.0, 0.0, kNoDepth);  // the marker never stands for opaque geometry
    out_vel_mat = vec4(screen_motion(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0, weight);
}

vec3 safe_normalize(vec3 v, vec3 fallback) {
    float l = length(v);
    return l > 1e-5 ? v / l : fallback;
}

void main() {
#if defined(ENTRY_FS_CRYSTAL)
    float nl = length(v_normal_osy.xyz);
    vec3 n = nl > 0.0001 ? v_normal_osy.xyz / nl : vec3(0.0, 1.0, 0.0);
    vec3 v = safe_normalize(frame.camera_pos_time.xyz - v_world, vec3(0.0, 0.0, 1.0));
    vec3 right = safe_normalize(cross(vec3(0.0, 1.0, 0.0), -v), vec3(1.0, 0.0, 0.0));
    vec3 up = safe_normalize(cross(-v, right), vec3(0.0, 1.0, 0.0));
    // The lights follow the camera so the facets always read as light and dark.
    vec3 key_dir = normalize(0.58 * v - 0.68 * right + 0.44 * up);
    vec3 fill_dir = normalize(0.45 * v + 0.52 * right - 0.25 * up);
    float key = clamp(dot(n, key_dir), 0.0, 1.0);
    float fill = clamp(dot(n, fill_dir), 0.0, 1.0);
    float t = clamp(0.92 * key + 0.22 * fill, 0.0, 1.0);
    vec3 color = mix(vec3(0.42, 0.145, 0.012), vec3(0.92, 0.48, 0.045), smoothstep(0.05, 0.55, t));
    color = mix(color, vec3(1.28, 0.88, 0.12), smoothstep(0.48, 0.92, t));
    vec3 h = normalize(key_dir + v);
    color += vec3(1.0, 0.86, 0.36) * 0.35 * pow(clamp(dot(n, h), 0.0, 1.0), 18.0);
    float band = (v_normal_osy.w + 0.22) * 3.8;
    color = mix(color, vec3(1.38, 1.14, 0.46), 0.46 * exp(-band * band));
    // x of the texture coordinate carries the crystal's height fade; the tint's rgb is not used.
    float alpha = clamp(v_tint_alpha.a * mix(0.42, 1.0, clamp(v_uv_pull.x, 0.0, 1.0)), 0.0, 1.0);
    pack_marker(vec4(color * v_uv_pull.w, alpha), smoothstep(0.08, 0.40, alpha));
#else
    vec2 uv = v_uv_pull.xy;
    vec2 cuv = clamp(uv, 0.0, 1.0);
    // Every layer is sampled before the selection: derivatives stay in uniform control flow.
    vec4 rune = texture(sampler2D(rune_circle_tex, move_clamp_sampler), cuv);
    vec4 compass = texture(sampler2D(compass_ring_tex, move_clamp_sampler), cuv);
    vec4 star = texture(sampler2D(star_cross_tex, move_clamp_sampler), cuv);
    vec4 grad = texture(sampler2D(crystal_grad_tex, move_clamp_sampler), cuv);
    vec4 sparkle = texture(sampler2D(sparkle_tex, move_clamp_sampler), cuv);
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))) || any(isnan(uv))) {
        pack_marker(vec4(0.0), 0.0);
        return;
    }
    vec3 layer = rune.rgb;
    if (v_tex_id == 1u) layer = compass.rgb;
    else if (v_tex_id == 2u) layer = star.rgb;
    else if (v_tex_id == 3u) {
        float edge = sin(cuv.y * 3.14159265);  // fades a ribbon's long edges to zero
        layer = grad.rgb * edge * edge;
    } else if (v_tex_id == 4u) layer = sparkle.rgb;
    vec3 glow = layer * v_tint_alpha.rgb * v_tint_alpha.a;
    pack_marker(vec4(glow, 1.0), smoothstep(0.05, 0.30, max(glow.r, max(glow.g, glow.b))));
#endif
}
