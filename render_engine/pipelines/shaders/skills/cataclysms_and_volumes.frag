#version 450
#extension GL_GOOGLE_include_directive : require
// Cataclysms and volumes: rocks, ice, eruptions, plumes and light curtains.
#include "skill_vfx_fragment.glsl"

vec4 skill_shade(vec4 tex, float alpha) {
    float heat = clamp(v_uv_params.z, 0.35, 1.25);
    float a = tex.a * alpha;
    vec3 rgb = v_color_primary.rgb * mix(tex.rgb, tex.rgb * heat, v_sub_mode == 21u ? 1.0 : 0.0);
    return kAdditive ? vec4(rgb * a, 0.0) : vec4(rgb * a, a);
}
