#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
// Desert sandstorm: raymarched dust billows and glinting sand motes, lit by forward scattering.
#define ATMOS_VEL_MAT_SCALE vec2(0.42, 0.32)
#include "atmos_fragment.glsl"

float tier() { return clamp(v_params.w, 0.0, 1.0); }
vec3 wind() { return vec3(cos(v_params.y), 0.0, sin(v_params.y)); }

float puff_density(vec3 p) {
    float t = frame.camera_pos_time.w;
    float speed = mix(0.36, 0.68, tier()), f = mix(0.56, 0.38, tier());
    vec3 q = (p - wind() * t * speed) * vec3(f, 1.30 * f, f);
    vec3 warp = vec3(vnoise3(q * 0.72 + vec3(t * 0.15, 0.0, 0.0)), vnoise3(q * 0.72 + vec3(5.2, t * 0.15, 1.3)),
                     vnoise3(q * 0.72 + vec3(2.7, 8.1, t * 0.15)));
    q += (warp - 0.5) * vec3(1.0, 0.60, 1.0) * 1.38;
    float n = fbm3(q, vec3(7.3, 3.1, -5.9), vec2(1.62, 1.18), 2.02);
    return smoothstep(0.25, 0.73, n);
}

vec4 atmos_shade() {
    float t = frame.camera_pos_time.w;
    float seed = v_params.z;
    float g = 0.46, ct = sun_cos();
    float hg = (1.0 - g * g) / max(4.0 * kPi * pow(max(1.0 + g * g - 2.0 * g * ct, 0.08), 1.5), 0.10);
    vec3 sun = frame.sun_color_clip_sign.rgb * (0.48 + clamp(hg * 0.45, 0.0, 0.72));
    vec3 ambient = mix(frame.ground_ambient_torch.rgb, frame.sky_ambient_point_count.rgb, 0.58) * 1.12;
    vec3 lit = ambient + sun * (0.36 + 0.64 * frame.fish_count_daylight.y);
    float r2 = dot(v_uv, v_uv);
    if (round(v_params.x) == 1.0) {
        if (r2 >= 1.0) discard;
        float gap = scene_view_depth() - view_depth_of(v_world);
        if (gap <= 0.02) discard;
        float soft = smoothstep(0.02, 0.42, gap);
        float core = exp(-4.8 * r2);
        float glint = 0.62 + 0.38 * sin(11.5 * t + 23.1 * seed);
        vec3 col = v_color.rgb * clamp(lit, 0.28, 1.45) * glint;
        float alpha = clamp(core * v_color.a * soft, 0.0, 0.55);
        if (alpha < 0.006) discard;
        return vec4(col, alpha);
    }
    PuffMarch m;
    float radius = v_center_rad.w;
    if (!puff_march(radius, 1.45, 1.40, 1.15, 13.7, 0.18, 1.10, 0.22, 0.44, 1.15, 0.28, m)) discard;
    float total = clamp(m.sum * pow(1.0 - r2, 1.5), 0.0, 1.0);
    if (total < 0.006) discard;
    float lit_ratio = clamp(m.sun_sum / max(m.sum, 0.001), 0.22, 1.0);
    vec3 col = mix(v_color.rgb * vec3(0.78, 0.67, 0.52), v_color.rgb * vec3(1.14, 1.04, 0.88), lit_ratio) * clamp(lit, 0.30, 1.50);
    float alpha = clamp(total * v_color.a * distance_fade(1.8, 5.0, 30.0, 52.0) * m.soft, 0.0, 0.46);
    if (alpha < 0.004) discard;
    return vec4(col, alpha);
}
