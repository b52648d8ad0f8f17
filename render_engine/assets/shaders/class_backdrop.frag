#version 450
#extension GL_GOOGLE_include_directive : require
// The class-creation backdrop: the selected class's key art (or video frame) cross-faded from the
// previous class's, slowly drifting, with a glow in the class's accent colour, scrims on the left
// and at the bottom for the panels over it, an edge vignette and drifting sparks.
#include "backdrop_common.glsl"

layout(set = 0, binding = 0) uniform ClassBackdropUniforms {
    vec4 viewport_time_blend;  // width, height, time, blend t
    vec4 art_aspects;          // current, previous, current index, previous index
    vec4 accent_curr;          // sRGB colour, intensity
    vec4 accent_prev;
} u_cb;
layout(set = 0, binding = 1) uniform texture2D t_curr;
layout(set = 0, binding = 2) uniform texture2D t_prev;
layout(set = 0, binding = 3) uniform sampler s_lin;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

vec2 framed(vec2 uv, float art_aspect, float win_aspect, float zoom, vec2 pan) {
    const vec2 pivot = vec2(0.68, 0.36);
    vec2 a = cover_uv(uv, max(art_aspect, 0.1), win_aspect, pivot) - pivot;
    return clamp(a / zoom + pivot + pan, 0.001, 0.999);
}

void main() {
    vec2 uv = v_uv;
    vec2 res = max(u_cb.viewport_time_blend.xy, vec2(1.0));
    float t = u_cb.viewport_time_blend.z;
    float e = ss(0.0, 1.0, clamp(u_cb.viewport_time_blend.w, 0.0, 1.0));
    float win_aspect = res.x / res.y;

    float zoom = 1.030 + 0.010 * sin(0.26 * t);
    vec2 drift = vec2(0.0035 * sin(0.19 * t), 0.0025 * cos(0.15 * t));
    vec3 curr = texture(sampler2D(t_curr, s_lin), framed(uv, u_cb.art_aspects.x, win_aspect, zoom,
                                                         drift + vec2(-0.012 * (1.0 - e), 0.0))).rgb;
    vec3 prev = texture(sampler2D(t_prev, s_lin), framed(uv, u_cb.art_aspects.y, win_aspect, zoom,
                                                         drift + vec2(0.010 * e, 0.0))).rgb;
    vec3 colour = mix(prev, curr, e);

    vec3 accent = srgb_to_linear(mix(u_cb.accent_prev.rgb, u_cb.accent_curr.rgb, e));
    float intensity = mix(u_cb.accent_prev.w, u_cb.accent_curr.w, e);
    vec2 to_glow = (uv - vec2(0.73, 0.62)) * vec2(win_aspect, 1.0);
    colour += accent * exp(-3.6 * dot(to_glow, to_glow)) * 0.11 * intensity * (0.82 + 0.18 * sin(1.15 * t)) *
              (0.65 + 0.35 * e);

    vec3 scrim = srgb3(0.027, 0.031, 0.043);
    colour = mix(colour, scrim, 0.86 * (1.0 - ss(0.10, 0.48, uv.x)));
    colour = mix(colour, scrim, 0.78 * pow(ss(0.72, 1.00, uv.y), 1.35));

    float fx = ss(0.0, 0.06, uv.x) * ss(1.0, 0.94, uv.x);
    float fy = ss(0.0, 0.06, uv.y) * ss(1.0, 0.94, uv.y);
    colour *= (0.80 + 0.20 * fx) * (0.82 + 0.18 * fy);

    vec3 spark_colour = mix(accent, vec3(1.0, 0.92, 0.72), 0.35);
    float sparks = 0.0;
    for (int i = 0; i < 18; ++i) {
        float f = float(i);
        float hx = fract(sin(f * 12.9898 + 4.1) * 43758.5453);
        float hy = fract(sin(f * 78.233 + 1.7) * 24634.6345);
        float speed = 0.010 + 0.012 * fract(hx * 7.13);
        vec2 p = vec2(hx + 0.02 * sin(0.6 * t + f), fract(hy - t * speed));
        vec2 d = (uv - p) * vec2(win_aspect, 1.0);
        float radius = 0.0018 + 0.0012 * mod(f, 3.0);
        float twinkle = 0.5 + 0.5 * sin(t * (1.3 + 0.11 * f) + 2.1 * f);
        sparks += exp(-dot(d, d) / (radius * radius)) * twinkle;
    }
    colour += spark_colour * sparks * 0.22 * intensity;

    vec2 px = uv * res;
    float dither = (hash12(px, vec2(12.9898, 78.233), 43758.5453) + hash12(px, vec2(39.3467, 11.135), 24634.6345) - 1.0) *
                   (0.65 / 255.0);
    o_colour = vec4(max(colour + dither, vec3(0.0)), 1.0);
}
