#version 450
#extension GL_GOOGLE_include_directive : require
// Blades and relics: arrows, crystals, blades and relic shapes.
#include "skill_vfx_fragment.glsl"

vec4 skill_shade(vec4 tex, float alpha) {
    vec3 n = v_normal_phase.xyz / max(length(v_normal_phase.xyz), 0.0001);
    float facet = 0.55 + 0.45 * abs(dot(n, normalize(frame.sun_dir_water_y.xyz + vec3(0.0, 1e-5, 0.0))));
    float a = tex.a * alpha;
    vec3 rgb = v_color_primary.rgb * tex.rgb * facet;
    return kAdditive ? vec4(rgb * a, 0.0) : vec4(rgb * a, a);
}
