#version 450
#extension GL_GOOGLE_include_directive : require
// Seals and ribbons: ground seals, ribbons, domes and their kin.
#include "skill_vfx_fragment.glsl"

vec4 skill_shade(vec4 tex, float alpha) {
    // Ribbons taper at head and tail unless the phase marks a closed ring.
    float taper = v_normal_phase.w < 0.0 ? 1.0 : smoothstep(0.0, 0.12, v_uv_params.x) * smoothstep(1.0, 0.88, v_uv_params.x);
    float a = tex.a * alpha * (v_sub_mode == 0u ? taper : 1.0);
    vec3 rgb = v_color_primary.rgb * tex.rgb;
    return kAdditive ? vec4(rgb * a, 0.0) : vec4(rgb * a, a);
}
