#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
// Clouds: raymarched cloud puffs with silver linings and lightning, and cloud-sea slabs marched
// between two planes through a curl-warped storm field.
#define ATMOS_VEL_MAT_SCALE vec2(0.45, 0.32)
#define ATMOS_QUINTIC_FADE
#include "atmos_fragment.glsl"

float puff_density(vec3 p) {
    float t = frame.camera_pos_time.w;
    vec3 q = (p - vec3(0.22 * t, 0.0, -0.14 * t)) * vec3(0.26, 0.42, 0.26);
    float f = fbm3(q, vec3(6.1, -3.7, 4.3), vec2(1.62, 1.18), 2.02);
    float billow = 1.0 - abs(vnoise3(q * 1.85 + f * 0.6) * 2.0 - 1.0);
    return smoothstep(0.22, 0.72, f * 0.68 + billow * 0.36);
}

vec4 cloud_puff() {
    float t = frame.camera_pos_time.w;
    float seed = v_params.z;
    float boost = max(v_params.w - 1.0, 0.0);
    float r2 = dot(v_uv, v_uv);
    float erosion = (1.0 - fbm3(v_world * 0.42 + vec3(1.9 * seed, 0.06 * t, -0.05 * t), vec3(6.1, -3.7, 4.3), vec2(1.62, 1.18), 2.02)) * 0.72;
    float re = r2 + erosion;
    if (re >= 1.0) discard;
    float envelope = pow(1.0 - re, 2.1);
    PuffMarch m;
    float radius = max(v_center_rad.w, 1.0);
    if (!puff_march(radius, 1.40, 1.50, 1.15, 7.1, 0.16, 1.05, 0.24, 0.46, 1.35, 0.32, m)) discard;
    float total = clamp(m.sum * envelope * (0.5 + 0.5 * (1.0 - exp(-2.4 * m.sum))), 0.0, 1.0);
    float ct = sun_cos();
    float lit = clamp(m.sun_sum / max(m.sum, 0.001) + (1.0 - total) * 0.20, 0.22, 1.20);
    float silver = pow(ct * 0.5 + 0.5, 4.0) * (1.0 - total * 0.45) * 0.55;
    vec3 sky = frame.sky_ambient_point_count.rgb, sun = frame.sun_color_clip_sign.rgb;
    vec3 col = v_color.rgb * mix(sky * 0.82 + frame.fog_color_viewport_w.rgb * 0.52, sun * (0.92 + silver) + sky * 0.74, lit) +
               vec3(0.58, 0.88, 1.95) * boost * (0.35 + 0.65 * (1.0 - total * 0.5));
    float alpha = clamp(total * v_color.a * 1.15 * distance_fade(4.2, 11.0, 48.0, 86.0) * m.soft, 0.0, 0.54);
    if (alpha < 0.005) discard;
    return vec4(col, alpha);
}

// A normalised n-octave storm field.
float storm_fbm(vec3 p, int octaves) {
    float sum = 0.0, amp = 0.5, norm = 0.0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * vnoise3(p);
        norm += amp;
        p = vec3(1.91 * p.x - 0.73 * p.z + 4.1, 2.04 * p.y - 2.7, 0.73 * p.x + 1.91 * p.z - 5.7);
        amp *= 0.5;
    }
    return sum / norm;
}

vec4 cloud_sea() {
    float t = frame.camera_pos_time.w;
    float height = max(-v_params.x, 0.8);
    float floor_y = v_params.y;
    float flash = clamp(v_params.z, 0.0, 2.5);
    float layer = clamp(v_params.w, 0.0, 1.0);
    bool fast = frame_fast_low();
    vec3 ro = camera_pos();
    vec3 rd = view_ray();
    if (!(rd.y < -0.025)) discard;  // only a ray pointing down sees the sea
    float t_top = (floor_y + height - ro.y) / rd.y, t_bottom = (floor_y - ro.y) / rd.y;
    float near_t = max(min(t_top, t_bottom), 0.35);
    float scene_z = scene_view_depth();
    float scene_dist = scene_z / max(dot(rd, atmos.cam_fwd_and_focus.xyz), 0.25);
    float far_t = min(max(t_top, t_bottom), scene_dist + 0.45);
    if (far_t <= near_t) discard;
    int steps = fast ? 6 : 8;
    float step_len = (far_t - near_t) / float(steps);
    float pos = near_t + step_len * pixel_jitter();
    float drift = mix(0.24, 0.14, layer), fxz = mix(0.105, 0.072, layer), fy = mix(0.32, 0.22, layer);
    float lo = mix(0.45, 0.37, layer), hi = mix(0.76, 0.72, layer);
    float radius = max(v_center_rad.w, 12.0);
    vec3 light = normalize(vec3(-0.42, 0.78, 0.46));
    float ct = dot(rd, light);
    float transmittance = 1.0;
    vec3 accum = vec3(0.0);
    bool sky = scene_z >= 240.0;
    for (int i = 0; i < 8; ++i) {
        if (i >= steps || transmittance < 0.04) break;
        vec3 sp = ro + rd * pos;
        pos += step_len;
        float h = clamp((sp.y - floor_y) / height, 0.0, 1.0);
        vec3 pp = (sp - vec3(t * drift, 0.0, -0.62 * t * drift)) * vec3(fxz, fy, fxz) + vec3(17.3 * layer, 0.0, -11.7 * layer);
        float qx = storm_fbm(pp * 0.72 + vec3(t * 0.024, 0.0, 0.0), 2), qz = storm_fbm(pp * 0.72 + vec3(3.1, 1.7, t * 0.024), 2);
        vec3 q = vec3(qx, (qx - qz) * 0.24, qz) * 1.95;
        float body, nf;
        vec3 point;
        if (fast) {
            point = pp + 1.12 * q;
            body = storm_fbm(point, 3);
            nf = storm_fbm(point * 1.75 + vec3(2.4, 0.0, -1.9), 2);
        } else {
            vec3 rr = vec3(storm_fbm((pp + q) * 1.28, 2), 0.0, storm_fbm((pp + q) * 1.28 + vec3(5.2, 1.3, 2.8), 2)) * 1.65;
            point = pp + 1.15 * rr + 0.58 * q;
            body = 0.84 * storm_fbm(point, 3) + 0.16 * vnoise3(point * 2.55);
            nf = storm_fbm(point * 1.72 + 0.65 * rr + vec3(2.4, 0.0, -1.9), 2);
        }
        float ridge = pow(clamp(1.0 - abs(2.0 * nf - 1.0) * 1.85, 0.0, 1.0), 1.8);
        float value = body * 0.88 + ridge * 0.24;
        float profile = smoothstep(0.0, 0.18, h) * (1.0 - smoothstep(0.78, 1.0, h));
        float radial = 1.0 - smoothstep(0.68 * radius, 0.98 * radius, length(sp.xz - v_center_rad.xz));
        float density = smoothstep(lo, hi, value * profile * radial);
        if (layer > 0.5) density *= mix(0.42, 1.0, smoothstep(2.2, 7.5, length(sp.xz - v_center_rad.xz)));
        if (density <= 0.0) continue;
        float soft = sky ? 1.0 : smoothstep(0.0, 1.35, scene_z - view_depth_of(sp));
        float extinction = 1.0 - exp(-density * mix(0.46, 0.74, layer) * step_len * soft);
        float tap = storm_fbm(point + light * 1.85 * fxz + q * 0.1, 2);
        float beer = exp(-2.15 * smoothstep(lo, hi, tap + 0.06));
        float powder = 1.0 - exp(-2.6 * density);
        float lit = clamp(beer * (0.48 + 0.52 * powder) * (0.55 + 0.45 * h) + pow(ct * 0.5 + 0.5, 3.2) * 0.42 * (1.0 - 0.55 * density), 0.08, 1.15);
        vec3 col = mix(vec3(0.022, 0.058, 0.115), vec3(0.088, 0.175, 0.285), smoothstep(0.0, 0.5, lit));
        col = mix(col, vec3(0.340, 0.485, 0.675), smoothstep(0.5, 1.15, lit)) * v_color.rgb;
        // Lightning: five pocket flashes in 16 m cells around the centre, plus the global flash.
        float bolt = 0.0;
        vec2 cell = floor((sp.xz - v_center_rad.xz) / 16.0);
        for (int k = 0; k < 5; ++k) {
            float period = 3.8 + 1.17 * float(k);
            float ph = fract(t / period + hash31(vec3(cell, float(k))));
            bolt += step(0.97, ph) * step(hash31(vec3(cell, 9.0 + float(k))), 0.3);
        }
        col += vec3(0.7, 0.8, 1.2) * (bolt + flash) * density * 0.5;
        accum += transmittance * extinction * col;
        transmittance *= 1.0 - extinction;
    }
    float coverage = 1.0 - transmittance;
    float alpha = clamp(coverage * v_color.a, 0.0, layer > 0.5 ? 0.78 : 0.58);
    if (alpha < 0.004) discard;
    return vec4(accum / max(coverage, 0.02), alpha);
}

vec4 atmos_shade() { return v_params.x < 0.0 ? cloud_sea() : cloud_puff(); }
