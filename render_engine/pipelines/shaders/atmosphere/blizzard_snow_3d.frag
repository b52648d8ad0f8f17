#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
// Blizzard: raymarched drift billows and six-fold snow flakes.
#define ATMOS_VEL_MAT_SCALE vec2(0.40, 0.30)
#include "atmos_fragment.glsl"

int mode() { return int(clamp(round(isnan(v_params.x) ? 0.0 : v_params.x), 0.0, 2.0)); }
float tier() { return clamp(v_params.w, 0.0, 1.0); }

float puff_density(vec3 p) {
    float t = frame.camera_pos_time.w;
    vec3 wind = vec3(cos(v_params.y), 0.0, sin(v_params.y));
    float speed = mix(0.24, 0.48, tier()), f = mix(0.54, 0.36, tier());
    vec3 q = (p - wind * t * speed + vec3(0.0, 0.08 * t, 0.0)) * vec3(f, 1.25 * f, f);
    vec3 warp = vec3(vnoise3(q * 0.68 + vec3(t * 0.14, 0.0, 0.0)), vnoise3(q * 0.68 + vec3(4.2, t * 0.14, 2.3)),
                     vnoise3(q * 0.68 + vec3(1.7, 6.1, t * 0.14)));
    q += (warp - 0.5) * vec3(1.0, 0.55, 1.0) * 1.30;
    return smoothstep(0.27, 0.75, fbm3(q, vec3(5.7, -2.9, 8.3), vec2(1.60, 1.20), 2.04));
}

vec4 atmos_shade() {
    float t = frame.camera_pos_time.w;
    float seed = v_params.z;
    vec3 lit = frame.sky_ambient_point_count.rgb * 1.12 + frame.sun_color_clip_sign.rgb * (0.36 + 0.44 * frame.fish_count_daylight.y);
    float r2 = dot(v_uv, v_uv);
    if (mode() != 0) {
        if (r2 >= 1.0) discard;
        float gap = scene_view_depth() - view_depth_of(v_world);
        if (gap <= 0.02) discard;
        float soft = smoothstep(0.02, 0.36, gap);
        float r = sqrt(r2);
        float angle = atan(v_uv.y, v_uv.x);
        if (mode() == 2) angle += seed * 6.283 + t * (0.8 + fract(seed * 3.7) * 0.9);
        float rays = pow(abs(cos(3.0 * angle)), 8.0) * smoothstep(0.95, 0.14, r) * 0.42;
        float core = exp(-5.2 * r2) * 0.94 + pow(1.0 - r, 1.95) * 0.28;
        float glint = 0.88 + 0.18 * sin(4.2 * t + 13.7 * seed);
        float alpha = clamp((core + rays * 0.48) * v_color.a * soft, 0.0, 0.90);
        if (alpha < 0.005) discard;
        return vec4(v_color.rgb * clamp(max(lit, vec3(0.64, 0.70, 0.80)), 0.58, 1.60) * glint, alpha);
    }
    PuffMarch m;
    if (!puff_march(v_center_rad.w, 1.45, 1.40, 1.10, 11.3, 0.18, 1.10, 0.22, 0.42, 1.00, 0.26, m)) discard;
    float total = clamp(m.sum * pow(1.0 - r2, 1.55), 0.0, 1.0);
    if (total < 0.006) discard;
    float lit_ratio = clamp(m.sun_sum / max(m.sum, 0.001), 0.32, 1.0);
    vec3 col = mix(v_color.rgb * vec3(0.78, 0.88, 0.98), v_color.rgb * vec3(1.08, 1.10, 1.14), lit_ratio) * clamp(lit, 0.36, 1.55);
    float alpha = clamp(total * v_color.a * distance_fade(1.8, 5.0, 30.0, 52.0) * m.soft, 0.0, 0.38);
    if (alpha < 0.004) discard;
    return vec4(col, alpha);
}
