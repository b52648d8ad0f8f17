#version 450
#extension GL_GOOGLE_include_directive : require
// The character-select stage behind the hero: the stage picture (or its video) framed to cover
// the render target, soft shadows under the hero's feet and a darker top-left corner. It writes
// the main pass's three targets: colour, a G-buffer texel that reads as sky, and no motion.
#include "backdrop_common.glsl"

layout(set = 0, binding = 0) uniform SanctumBackdropUniforms {
    vec4 viewport_time_aspect;  // render width, height, time, art aspect
    vec4 stage_params;          // hero screen x, hero feet y (uv), spare, spare
} u;
layout(set = 0, binding = 1) uniform texture2D t_backdrop;
layout(set = 0, binding = 2) uniform sampler s_lin;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_hdr;
layout(location = 1) out vec4 o_gbuf;
layout(location = 2) out vec4 o_vel;

float blob(vec2 uv, vec2 centre, vec2 scale) {
    vec2 d = (uv - centre) * scale;
    return exp(-dot(d, d));
}

void main() {
    vec2 uv = v_uv;
    vec2 res = max(u.viewport_time_aspect.xy, vec2(1.0));
    float win_aspect = res.x / res.y;
    vec2 art_uv = clamp(cover_uv(uv, max(u.viewport_time_aspect.w, 0.1), win_aspect, vec2(0.5)), 0.001, 0.999);
    vec3 colour = texture(sampler2D(t_backdrop, s_lin), art_uv).rgb;

    vec2 feet = u.stage_params.xy;
    float boots = max(blob(uv, feet + vec2(-0.018, 0.002), vec2(18.0 * win_aspect, 44.0)),
                      blob(uv, feet + vec2(0.018, 0.002), vec2(18.0 * win_aspect, 44.0))) * 0.88;
    float core = blob(uv, feet + vec2(0.0, 0.005), vec2(8.5 * win_aspect, 29.0)) * 0.72;
    float cast_shadow = blob(uv, feet + vec2(-0.030, 0.014), vec2(4.8 * win_aspect, 19.0)) * 0.58;
    float contact = max(boots, core);
    float total = clamp(contact + cast_shadow * (1.0 - 0.60 * contact), 0.0, 0.90);
    colour *= mix(vec3(1.0), vec3(0.80, 0.88, 1.00), 0.45 * total) * (1.0 - total);

    vec2 corner = uv * vec2(1.5, 2.3);
    colour *= 1.0 - exp(-2.5 * dot(corner, corner)) * 0.22;

    o_hdr = vec4(colour, 1.0);
    o_gbuf = vec4(0.0, 0.0, 0.0, 9999.0);
    o_vel = vec4(0.0);
}
