#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
// Ground fog: raymarched ambient fog lit by the point lights, dark smoke puffs, and the ink-smoke
// slabs of skills marched through a horizontal volume.
#define ATMOS_VEL_MAT_SCALE vec2(1.45, 0.85)
#define ATMOS_QUINTIC_FADE
#include "atmos_fragment.glsl"

float puff_density(vec3 p) {
    float t = frame.camera_pos_time.w;
    vec3 drift = vec3(cos(v_params.y), 0.0, sin(v_params.y));
    float speed = max(v_params.x, 0.08);
    vec3 q = (p - drift * t * speed) * vec3(0.42, 0.68, 0.42);
    vec3 warp = vec3(vnoise3(q * 0.70 + vec3(t * 0.16, 0.0, 0.0)), vnoise3(q * 0.70 + vec3(3.3, t * 0.16, 1.1)),
                     vnoise3(q * 0.70 + vec3(7.7, 2.2, t * 0.16)));
    q += (warp - 0.5) * vec3(1.0, 0.45, 1.0) * 1.25;
    return smoothstep(0.24, 0.74, fbm3(q, vec3(4.9, 2.3, -6.1), vec2(1.58, 1.22), 1.96));
}

// Point lights reaching a fog sample (count clamped to 0..64).
vec3 point_light_sum(vec3 p) {
    vec3 sum = vec3(0.0);
    int count = frame_point_light_count();
    for (int i = 0; i < count; ++i) {
        PointLightGpu l = frame.point_lights[i];
        float range = abs(l.pos_range.w);
        if (range <= 0.05) continue;
        vec3 d3 = l.pos_range.xyz - p;
        float d = sqrt(max(dot(d3, d3), 0.16));
        float reach = 1.32 * range;
        if (d >= reach) continue;
        float torch = l.pos_range.w < 0.0 ? max(frame.ground_ambient_torch.w, 0.95) : frame.ground_ambient_torch.w;
        float att = pow(1.0 - d / reach, 1.85) / (1.0 + 0.18 * d * d);
        sum += att * l.color_intensity.rgb * l.color_intensity.w * torch;
    }
    return sum;
}

vec4 ambient_fog() {
    float r2 = dot(v_uv, v_uv);
    PuffMarch m;
    if (!puff_march(v_center_rad.w, 1.10, 0.80, 1.10, 9.7, 0.18, 1.10, 0.22, 0.36, 1.0, 0.28, m)) discard;
    float total = clamp(m.sum * pow(1.0 - r2, 1.65), 0.0, 1.0);
    if (total < 0.006) discard;
    vec3 light = frame.sky_ambient_point_count.rgb * 0.78 + frame.ground_ambient_torch.rgb * 0.34 +
                 frame.sun_color_clip_sign.rgb * (0.24 + 0.38 * frame.fish_count_daylight.y) + point_light_sum(v_world) * 0.40;
    vec3 col = v_color.rgb * clamp(light, 0.22, 1.55);
    float alpha = clamp(total * v_color.a * distance_fade(2.0, 5.2, 28.0, 54.0) * m.soft, 0.0, 0.28);
    if (alpha < 0.004) discard;
    return vec4(col, alpha);
}

vec4 smoke_puff() {
    float t = frame.camera_pos_time.w;
    float r2 = dot(v_uv, v_uv);
    if (r2 >= 1.0) discard;
    float envelope = pow(1.0 - r2, 1.6);
    float radius = max(v_center_rad.w, 0.45);
    float gap = scene_view_depth() - (view_depth_of(v_world) - radius * 0.72 * sqrt(1.0 - r2));
    if (gap <= 0.01) discard;
    float soft = smoothstep(0.0, max(radius * 0.85, 0.55), gap);
    vec3 q = v_world * 0.9 - vec3(0.0, 0.45 * t, 0.0) + v_params.z;
    float n = 0.6 * fbm3(q, vec3(4.9, 2.3, -6.1), vec2(1.58, 1.22), 1.96) + 0.4 * fbm3(q * 2.1 + 3.7, vec3(1.3, -2.2, 3.1), vec2(1.6, 1.2), 2.0);
    float density = envelope * smoothstep(0.2, 0.7, n);
    float rim = smoothstep(0.3, 1.0, sqrt(r2));
    vec3 col = mix(vec3(0.012, 0.016, 0.044) + v_color.rgb * 0.16, v_color.rgb * 0.6, rim);
    float alpha = clamp(density * v_color.a * soft * 0.56, 0.0, 0.46);
    if (alpha < 0.004) discard;
    return vec4(col, alpha);
}

// The skills' ink smoke: a horizontal slab marched along the camera ray.
vec4 ink_slab() {
    float t = frame.camera_pos_time.w;
    float tag = v_params.w;
    bool vortex = tag >= 5.95;
    bool ground = vortex ? tag < 6.95 : tag < 4.95;
    bool fast = frame_fast_low();
    int steps = ground ? (fast ? 6 : 7) : (fast ? 8 : 10);
    float base = v_params.x, height = max(v_params.y, 0.1);
    float seed = v_params.z;
    float area = max(v_center_rad.w - 3.0, 0.5);
    vec3 ro = camera_pos();
    vec3 rd = view_ray();
    if (abs(rd.y) < 1e-4) discard;
    float ta = (base - ro.y) / rd.y, tb = (base + height - ro.y) / rd.y;
    float enter = max(min(ta, tb), 0.0);
    float scene_z = scene_view_depth();
    float leave = min(max(ta, tb), scene_z / max(dot(rd, atmos.cam_fwd_and_focus.xyz), 0.25));
    if (leave <= enter) discard;
    float step_len = (leave - enter) / float(steps);
    float pos = enter + step_len * pixel_jitter();
    float rot = hash11(seed * 17.0) * 6.2831853;
    vec2 offset = vec2(hash11(seed * 3.1), hash11(seed * 7.7)) * 40.0;
    vec2 centre_shift = vortex ? vec2(0.0) : (vec2(hash11(seed + 1.3), hash11(seed + 2.9)) - 0.5) * area * 0.2;
    float aniso = vortex ? 1.0 : 0.8 + 0.4 * hash11(seed + 5.1);
    float rise = ground ? 0.02 : 0.11;
    float ext = vortex ? (ground ? 1.82 : 2.25) : (ground ? 1.12 : 1.46);
    float cap = vortex ? (ground ? 0.88 : 0.95) : (ground ? 0.72 : 0.86);
    uint map_id = frame_map_id();
    float adapt = (map_id == 2u || map_id == 57u || map_id == 58u) ? 1.0 :
                  ((map_id == 3u || map_id == 8u || map_id == 10u || map_id == 51u || map_id == 80u || map_id == 81u) ? 0.55 : 0.0);
    adapt *= frame.fish_count_daylight.y;
    float transmittance = 1.0;
    vec3 accum = vec3(0.0);
    for (int i = 0; i < 10; ++i) {
        if (i >= steps || transmittance < 0.04) break;
        vec3 sp = ro + rd * pos;
        pos += step_len;
        float h = clamp((sp.y - base) / height, 0.0, 1.0);
        vec2 rel = sp.xz - v_center_rad.xz - centre_shift;
        rel = vec2(cos(rot) * rel.x - sin(rot) * rel.y, sin(rot) * rel.x + cos(rot) * rel.y) * vec2(1.0, aniso);
        float foot_r = vortex ? area * 1.12 : area;
        float foot = 1.0 - smoothstep(0.7 * foot_r, foot_r, length(rel));
        if (foot <= 0.0) continue;
        vec3 q = vec3(rel.x, sp.y - rise * t, rel.y) * 0.35 + vec3(offset.x, 0.0, offset.y);
        vec3 curl = vec3(vnoise3(q * 0.6), 0.0, vnoise3(q * 0.6 + 5.3)) - 0.5;
        float n = fbm3(q + curl * 1.6, vec3(4.1, -2.7, -5.7), vec2(1.91, 0.73), 2.04);
        float lo = ground ? mix(0.37, 0.56, h) : mix(0.40, 0.68, h);
        float density = smoothstep(lo, lo + 0.22, n) * foot * (1.0 - smoothstep(0.8, 1.0, h));
        if (density <= 0.0) continue;
        float extinction = 1.0 - exp(-density * ext * step_len);
        vec3 col = mix(vec3(0.010, 0.008, 0.030), vec3(0.09, 0.07, 0.20), h) * (1.0 + adapt);
        col += point_light_sum(sp) * 0.05;
        float bolt = 0.0;
        for (int k = 0; k < 6; ++k) {
            float period = 2.35 + 0.43 * float(k);
            bolt += step(0.96, fract(t / period + hash11(seed + float(k)))) * exp(-length(rel) * 0.3);
        }
        col += v_color.rgb * bolt * density;
        accum += transmittance * extinction * col;
        transmittance *= 1.0 - extinction;
    }
    float coverage = 1.0 - transmittance;
    float alpha = clamp(coverage * v_color.a, 0.0, cap);
    if (alpha < 0.004) discard;
    return vec4(accum / max(coverage, 0.02), alpha);
}

vec4 atmos_shade() {
    float tag = v_params.w;
    if (tag >= 3.5) return ink_slab();
    if (tag > 1.5) return smoke_puff();
    return ambient_fog();  // also NaN and garbage below 1.5
}
