#version 450
#extension GL_GOOGLE_include_directive : require
// The world-map backdrop: the continent picture (or its video) framed to cover the window, with a
// soft blur and darkening behind the location card under the pointer, a grade and a vignette.
#include "backdrop_common.glsl"

layout(set = 0, binding = 0) uniform WorldMapBackdropUniforms {
    vec4 viewport_time_aspect;  // output width, height, time, art aspect
    vec4 popup_blur;            // card centre x, y (uv), focus blend 0..1, card radius y
} u;
layout(set = 0, binding = 1) uniform texture2D t_map;
layout(set = 0, binding = 2) uniform sampler s_lin;
// The region mask is bound for the map's regions; this shader takes nothing from it.
layout(set = 0, binding = 3) uniform texture2D t_mask;
layout(set = 0, binding = 4) uniform sampler s_near;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

vec3 map_at(vec2 uv, float level) { return textureLod(sampler2D(t_map, s_lin), clamp(uv, 0.001, 0.999), level).rgb; }

void main() {
    vec2 uv = v_uv;
    vec2 res = max(u.viewport_time_aspect.xy, vec2(1.0));
    float aspect = max(u.viewport_time_aspect.w, 0.1);
    float win_aspect = res.x / res.y;
    vec2 map_uv = cover_uv(uv, aspect, win_aspect, vec2(0.5));

    // The card: an ellipse around the hovered region, wider than tall.
    float ry = max(u.popup_blur.w, 0.04);
    float rx = 1.68 * ry / max(win_aspect, 0.5);
    vec2 rel = (uv - u.popup_blur.xy) / vec2(rx, ry);
    float d = length(rel);
    float panel = exp(-2.25 * d * d) * ss(1.26, 0.25, d) * clamp(u.popup_blur.z, 0.0, 1.0);

    // A 25-tap blur whose radius and level grow with the card's weight.
    float radius = mix(2.2, 8.2, panel);
    float level = mix(0.35, 1.35, panel);
    vec2 step_uv = radius / res;
    vec3 sum = 0.140 * map_at(map_uv, level);
    float weight = 0.140;
    for (int i = 0; i < 6; ++i) {
        float a = 6.2831853 * float(i) / 6.0;
        sum += 0.072 * map_at(map_uv + vec2(cos(a), sin(a)) * 0.36 * step_uv, level);
        weight += 0.072;
    }
    for (int i = 0; i < 8; ++i) {
        float a = 6.2831853 * (float(i) + 0.5) / 8.0;
        sum += 0.036 * map_at(map_uv + vec2(cos(a), sin(a)) * 0.68 * step_uv, level);
        weight += 0.036;
    }
    for (int i = 0; i < 10; ++i) {
        float a = 6.2831853 * float(i) / 10.0;
        sum += 0.014 * map_at(map_uv + vec2(cos(a), sin(a)) * step_uv, level);
        weight += 0.014;
    }
    vec3 colour = sum / weight;

    float l = dot(colour, kLuma);
    colour = mix(colour, vec3(l), 0.05 + 0.14 * panel);
    colour *= mix(1.0, 0.56, panel);
    colour *= 0.74 * mix(1.0, 0.76, ss(0.36, 0.92, l));
    colour *= 1.0 - 0.56 * ss(0.42, 1.38, length((uv - 0.5) * vec2(1.65, 1.85)));
    float fx = ss(0.0, 0.08, uv.x) * ss(1.0, 0.92, uv.x);
    float fy = ss(0.0, 0.09, uv.y) * ss(1.0, 0.91, uv.y);
    colour *= (0.76 + 0.24 * fx) * (0.76 + 0.24 * fy);

    vec2 px = uv * res;
    float dither = (hash12(px, vec2(12.9898, 78.233), 43758.5453) + hash12(px, vec2(39.3467, 11.135), 24634.6345) - 1.0) *
                   (0.55 / 255.0);
    o_colour = vec4(max(colour + dither, vec3(0.0)), 1.0);
}
