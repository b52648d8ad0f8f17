#version 450
#extension GL_GOOGLE_include_directive : require
// Procedural fire, premultiplied (fs_world_mrt in the main pass, fs_world in the reflection):
// flames, smoke, sparks, ash, coal beds and engulfing sheaths from one tileable noise texture
// (R smooth noise, A cellular field, GB a flow field).
#include "frame.glsl"
#include "particles_io.glsl"
#include "particle_textures.glsl"

#if defined(ENTRY_FS_WORLD_MRT)
#include "main_pass_outputs.glsl"
#else
layout(location = 0) out vec4 out_hdr;
#endif

const float kPi = 3.14159265;

float inv_lerp_safe(float a, float b, float v) { return clamp((v - a) / max(b - a, 0.0001), 0.0, 1.0); }
float srgb1(float c) {
    c = max(c, 0.0);
    return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}
vec3 srgb3(float r, float g, float b) { return vec3(srgb1(r), srgb1(g), srgb1(b)); }
// Cubic smooth step that also runs downhill when e0 > e1.
float ss(float e0, float e1, float x) {
    float k = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return k * k * (3.0 - 2.0 * k);
}
vec4 noise_at(vec2 uv) { return textureLod(sampler2D(fire_packed_tex, aniso_sampler), uv, 0.0); }
vec2 fire_flow_offset(vec2 uv, float k) { return (noise_at(uv).gb * 2.0 - 1.0) * k; }
float fire_dissolve(float value, float progress, float sharpness) {
    float w = mix(0.5, 0.008, clamp(sharpness, 0.0, 1.0));
    float p = mix(-w, 1.0 + w, clamp(progress, 0.0, 1.0));
    return smoothstep(p - w, p + w, value);
}
vec3 fire_pentone_linear(float l) {
    vec3 c = srgb3(0.16, 0.014, 0.008);
    c = mix(c, srgb3(0.85, 0.062, 0.012), inv_lerp_safe(0.04, 0.24, l));
    c = mix(c, srgb3(1.00, 0.355, 0.030), inv_lerp_safe(0.24, 0.50, l));
    c = mix(c, srgb3(1.00, 0.775, 0.205), inv_lerp_safe(0.50, 0.76, l));
    c = mix(c, srgb3(1.00, 0.975, 0.855), inv_lerp_safe(0.76, 0.96, l));
    return c;
}
vec3 world_fire_blackbody(float t) {
    t = clamp(t, 0.0, 1.0);
    vec3 c = vec3(0.90, 0.082, 0.007);
    c = mix(c, vec3(1.00, 0.295, 0.016), inv_lerp_safe(0.0, 0.26, t));
    c = mix(c, vec3(1.00, 0.560, 0.052), inv_lerp_safe(0.26, 0.56, t));
    c = mix(c, vec3(1.00, 0.785, 0.175), inv_lerp_safe(0.56, 0.84, t));
    c = mix(c, vec3(1.00, 0.935, 0.580), inv_lerp_safe(0.84, 1.00, t));  // ivory only above 0.84
    return c * mix(1.14, 2.06, pow(t, 1.45));
}
float rim_band(float a, float k) { return sin(clamp(a / k, 0.0, 1.0) * kPi); }
float max3(vec3 c) { return max(c.r, max(c.g, c.b)); }
float ridge(float v) { return 1.0 - abs(2.0 * v - 1.0); }

// Every evaluator returns premultiplied (colour, alpha); alpha < 0 means "nothing here".
const vec4 kNothing = vec4(0.0, 0.0, 0.0, -1.0);

vec4 eval_world_flame_tongue(vec2 q, float s, float t, float age, float boost, float life, vec4 strip_in) {
    vec2 uv = clamp(q * 0.5 + 0.5, 0.005, 0.995);
    float fy = uv.y;
    float k = (0.16 + 0.32 * fy) * (0.85 + 0.35 * age);
    vec2 offset = fire_flow_offset(vec2(0.62 * uv.x + 1.73 * s, 0.68 * fy - 1.05 * t - 0.32 * age), k) +
                  fire_flow_offset(vec2(1.18 * uv.x - 2.17 * s, 1.12 * fy - 1.62 * t), 0.48 * k);
    float whip = (0.19 * sin(5.2 * fy - 7.8 * t + 2.0 * kPi * s) + 0.075 * cos(9.1 * fy - 11.4 * t - 4.12 * s)) *
                 pow(fy, 1.08);
    vec2 warped = uv + vec2(offset.x * (0.32 + 0.95 * fy) + whip, 0.46 * offset.y);
    float taper = mix(0.62, 0.055, pow(fy, 0.84));
    float dx = 2.0 * (warped.x - 0.5) / max(taper, 0.055);
    float dy = 1.86 * (warped.y - 0.42);
    float silhouette = ss(1.04, 0.18, sqrt(dx * dx + 0.66 * dy * dy)) * ss(0.0, 0.11, fy) * ss(1.0, 0.46, fy);
    if (silhouette < 0.008) return kNothing;
    vec4 n1 = noise_at(vec2(0.78 * uv.x + 3.13 * s, 0.72 * fy - 1.16 * t) + 0.82 * offset);
    vec4 n2 = noise_at(vec2(1.42 * uv.x - 2.87 * s, 1.15 * fy - 1.68 * t) + 0.62 * offset);
    float filaments = 0.58 * pow(ridge(n1.r), 1.25) + 0.42 * ridge(n2.r);
    float cells = min(n1.a, mix(0.35, 1.0, n2.a));
    // A central guard so the lower core never erodes into a ring.
    float spine = exp(-3.6 * dx * dx) * ss(0.62, 0.05, fy);
    float map = clamp(0.52 * cells + 0.48 * filaments + 0.42 * spine, 0.0, 1.0);
    float progress = clamp(0.10 + 0.64 * pow(fy, 1.22) + 0.30 * age + 0.24 * abs(dx) - 0.34 * spine, 0.0, 0.96);
    float a = fire_dissolve(map, progress, 0.72);
    float mask = clamp(silhouette * a * mix(0.68, 1.18, max3(strip_in.rgb)) * life, 0.0, 1.0);
    if (mask < 0.012) return kNothing;
    float wick = exp(-4.8 * dx * dx) * ss(0.34, 0.03, fy) * max(boost, 0.0);
    float temp = clamp(0.06 + 0.42 * filaments + 0.24 * mask + 0.56 * wick - 0.26 * fy - 0.16 * age, 0.0, 1.0);
    vec3 hdr = world_fire_blackbody(temp) + srgb3(1.00, 0.32, 0.025) * rim_band(a, 0.68) * 0.38;
    // Self-limiting: overlapping tongues saturate toward the flame colour, not white.
    float alpha = clamp(mask * mix(0.70, 0.54, temp), 0.0, 0.76);
    return vec4(hdr * 0.80 * mask, alpha);
}

vec4 eval_world_engulfing_fire(vec2 q, float s, float t, float age, float boost, float life) {
    vec2 uv = clamp(q * 0.5 + 0.5, 0.005, 0.995);
    float fy = uv.y;
    vec2 offset = fire_flow_offset(vec2(0.82 * uv.x + 1.91 * s, 0.72 * fy - 1.65 * t - 0.35 * age), 0.26) +
                  fire_flow_offset(vec2(1.52 * uv.x - 2.43 * s, 1.34 * fy - 2.35 * t), 0.14);
    float swirl = 0.18 * sin(6.4 * fy - 10.2 * t + 2.0 * kPi * s);
    float wx = q.x + 0.82 * offset.x + swirl * (0.35 + 0.65 * fy);
    float wy = q.y + 0.68 * offset.y;
    float width = mix(0.82, 0.36, pow(fy, 1.10));
    float rho = sqrt(pow(wx / max(width, 0.20), 2.0) + 0.88 * wy * wy);
    float silhouette = ss(1.02, 0.22, rho);
    if (silhouette < 0.008) return kNothing;
    vec4 n1 = noise_at(vec2(0.96 * uv.x + 2.77 * s, 0.84 * fy - 1.68 * t) + 0.84 * offset);
    vec4 n2 = noise_at(vec2(1.72 * uv.x - 3.19 * s, 1.42 * fy - 2.40 * t) + 0.64 * offset);
    float filaments = 0.58 * pow(ridge(n1.r), 1.45) + 0.42 * pow(ridge(n2.r), 1.20);
    float cells = min(n1.a, mix(0.32, 1.0, n2.a));
    float hug = exp(-(3.2 * wx * wx + 2.4 * wy * wy));
    float map = clamp(0.46 * cells + 0.54 * filaments + 0.28 * hug, 0.0, 1.0);
    float progress = clamp(0.18 + 0.58 * rho + 0.24 * age - 0.20 * hug, 0.0, 0.96);
    float a = fire_dissolve(map, progress, 0.78);
    float mask = clamp(silhouette * a * life, 0.0, 1.0);
    if (mask < 0.012) return kNothing;
    // Capped below the pale stops: a sheath never turns ivory.
    float temp = clamp(0.06 + 0.34 * filaments + 0.22 * hug * clamp(boost, 0.25, 1.15) + 0.14 * mask - 0.24 * rho -
                           0.14 * age, 0.0, 0.70);
    vec3 hdr = 0.92 * world_fire_blackbody(temp) + srgb3(0.96, 0.24, 0.014) * rim_band(a, 0.68) * 0.34;
    return vec4(hdr * 0.62 * mask, clamp(0.74 * mask, 0.0, 0.78));
}

vec4 eval_ember_coal_bed(vec2 q, float s, float t, float gain, float char_opacity) {
    float r = length(q);
    if (r > 1.04) return kNothing;
    vec2 uv = q * 0.5 + 0.5;
    vec4 e = noise_at(uv * 0.64 + vec2(2.13 * s, 3.71 * s));
    float bed = ss(0.03, 0.28, (1.0 - r) + 0.34 * (e.a - 0.46) + 0.22 * (e.r - 0.50));
    if (bed < 0.006) return kNothing;
    vec4 c1 = noise_at(uv * 1.38 + vec2(4.71 * s, -1.93 * s));
    vec4 c2 = noise_at(uv * 2.55 + vec2(-3.17 * s, 2.83 * s));
    float fissure = pow(ss(0.32, 0.88, clamp(0.60 * c1.a + 0.40 * c2.a, 0.0, 1.0)), 1.45);
    float micro = 0.42 * pow(clamp(1.0 - c2.r, 0.0, 1.0), 2.3);
    float breathing = 0.72 + 0.28 * sin(3.6 * t + 2.8 * q.x + 2.0 * kPi * s) * cos(2.3 * t - 2.4 * q.y + 3.14 * s);
    float radial = ss(0.98, 0.10, r);
    float heat = clamp((1.15 * fissure + micro) * radial * breathing + 0.14 * radial * breathing, 0.0, 1.0);
    vec3 c = srgb3(0.018, 0.011, 0.010);
    c = mix(c, 1.32 * vec3(0.84, 0.068, 0.007), inv_lerp_safe(0.08, 0.38, heat));
    c = mix(c, 2.10 * vec3(1.00, 0.345, 0.018), inv_lerp_safe(0.38, 0.72, heat));
    c = mix(c, 2.80 * vec3(1.00, 0.840, 0.320), inv_lerp_safe(0.72, 0.98, heat));
    c *= gain;
    float o = clamp(char_opacity, 0.35, 0.92);
    return vec4(c * bed * mix(o, 0.95, heat), clamp(bed * mix(o, 0.82 * o, heat), 0.0, 0.90));
}

vec4 eval_world_smoke_plume(vec2 q, float s, float t, float age, float puff, float alpha_in) {
    float r = length(q);
    if (r > 1.0) return kNothing;
    vec2 uv = q * 0.5 + 0.5;
    vec2 offset = fire_flow_offset(vec2(0.68 * uv.x + 2.1 * s, 0.68 * uv.y - 0.32 * t - 0.20 * age), 0.17) +
                  fire_flow_offset(vec2(1.38 * uv.x - 1.4 * s, 1.38 * uv.y - 0.54 * t), 0.09);
    float w = noise_at(uv * 0.80 + vec2(3.7 * s, -0.26 * t) + offset).a;
    float p = noise_at(uv * 1.28 + vec2(-2.3 * s, -0.38 * t) + 0.7 * offset).r;
    float d = fire_dissolve(0.60 * w + 0.40 * p, 0.06 + 0.36 * age, 0.52);
    float alpha = clamp(ss(1.0, 0.22, r) * d * puff * alpha_in, 0.0, 0.82);
    if (alpha < 0.003) return kNothing;
    float b = ss(0.72, 0.02, uv.y) * pow(clamp(1.0 - 0.86 * age, 0.0, 1.0), 1.35);  // lit from below
    float rim = (1.0 - d) * b * 0.58;
    float crest = ss(0.42, 0.88, w) * ss(0.24, 0.90, uv.y) * (0.35 + 0.65 * age);
    vec3 soot = mix(srgb3(0.016, 0.015, 0.018), srgb3(0.052, 0.048, 0.054), p * (1.0 - 0.28 * age));
    soot = mix(soot, srgb3(0.135, 0.128, 0.142), 0.68 * crest);
    vec3 light = 1.32 * srgb3(1.00, 0.34, 0.045);
    vec3 final_color = mix(soot, light, clamp(0.56 * b + rim, 0.0, 0.78));
    return vec4(final_color * alpha, alpha);
}

vec4 eval_pinpoint_spark(vec2 q, float heat, float alpha, float gain) {
    float r2 = dot(q, q);
    if (r2 > 1.0) return kNothing;
    vec2 hp = vec2(4.8 * q.x, 3.4 * (q.y - 0.28));
    float pinpoint = 1.0 / (1.0 + 4.5 * dot(hp, hp));
    float w = clamp((0.32 - q.y) / 1.28, 0.0, 1.0);
    float wx = q.x * mix(6.5, 11.5, w);
    float wake = (q.y >= -0.98 && q.y <= 0.38) ? exp(-wx * wx) * (1.0 - w) * (1.0 - w) : 0.0;
    float halo = 0.16 * exp(-6.5 * r2);
    float intensity = (1.45 * pinpoint + 0.72 * wake + halo) * ss(1.0, 0.55, r2) * alpha;
    if (intensity < 0.002) return kNothing;
    float temp = clamp(heat * (0.28 + 0.72 * pinpoint) - 0.26 * w, 0.04, 1.0);
    // Alpha 0: under premultiplied blending a spark only adds light.
    return vec4(fire_pentone_linear(0.14 + 0.84 * temp) * intensity * gain, 0.0);
}

vec4 eval_world_ash_cinder(vec2 q, float s, float t, float heat, float alpha_in) {
    float r = length(q);
    if (r > 1.0) return kNothing;
    vec2 uv = q * 0.5 + 0.5;
    vec2 shard_uv = uv * 0.36 + vec2(3.17 * s, 1.91 * s);
    float field = (0.64 * noise_at(shard_uv).a + 0.36 * noise_at(1.48 * shard_uv + vec2(0.37, -0.23)).r) *
                  ss(1.0, 0.28, r);
    float shard = fire_dissolve(field, 0.42, 0.88);
    float a = shard * alpha_in;
    if (a < 0.005) return kNothing;
    float smoulder = rim_band(shard, 0.74) * clamp(0.42 + 0.58 * (-0.78 * q.y + q.x * sin(6.283 * s + 2.2 * t)), 0.0, 1.0) *
                     heat;
    float o = clamp(0.90 * a, 0.0, 0.90);
    vec3 ember = world_fire_blackbody(0.16 + 0.58 * heat) * smoulder * 2.35;
    return vec4(srgb3(0.012, 0.010, 0.012) * o + ember * a, o);
}

void main() {
    if (frame_reflection_pass() && v_world.y < frame.sun_dir_water_y.w - 0.02) discard;
    vec2 q = v_uv;
    float t = frame_time();
    float kind = floor(v_params.x + 0.01);
    float seed = fract(v_params.x) * 2.0;
    // Textures the branches need are read here, in uniform control flow.
    vec2 uv = clamp(q * 0.5 + 0.5, 0.005, 0.995);
    vec2 strip_uv = clamp(vec2(uv.x + 0.11 * uv.y * sin(5.4 * uv.y - 8.4 * t + 6.283 * seed), 1.0 - uv.y), 0.02, 0.98);
    vec4 strip = texture(sampler2D(fire_strip_tex, vfx_clamp_sampler), strip_uv);
    vec2 puff_uv = clamp(q * 0.5 + 0.5, 0.02, 0.98);
    float puff = mix(0.62, 1.0, max3(texture(sampler2D(smoke_puff_tex, vfx_clamp_sampler), vec2(puff_uv.x, 1.0 - puff_uv.y)).rgb));

    float border = min(min(v_world.x, 255.0 - v_world.x), min(v_world.z, 255.0 - v_world.z));
    float fade = smoothstep(0.90, 6.85, border) *
                 (1.0 - smoothstep(82.0, 130.0, distance(v_world, frame.camera_pos_time.xyz)));
    if (!(fade >= 0.01)) discard;

    vec4 c;
    if (kind == 4.0) {
        c = eval_ember_coal_bed(q, seed, t, max(v_color.g, 0.5), v_color.b);
        if (c.a < 0.005 && c.r + c.g + c.b < 0.008) discard;
    } else if (kind == 5.0) {
        c = eval_world_engulfing_fire(q, seed, t, clamp(v_params.y, 0.0, 1.0), max(v_color.r, 0.0), v_color.a);
        if (c.a < 0.008 && c.r + c.g + c.b < 0.008) discard;
    } else if (kind == 0.0) {
        c = eval_world_flame_tongue(q, seed, t, fract(v_params.y * 0.5) * 2.0, max(v_color.r, 0.0), v_color.a, strip);
        if (c.a < 0.008 && c.r + c.g + c.b < 0.008) discard;
    } else if (kind == 1.0) {
        c = eval_world_smoke_plume(q, seed, t, v_params.y, puff, v_color.a);
        if (c.a < 0.003) discard;
    } else if (kind == 3.0) {
        c = eval_world_ash_cinder(q, seed, t, v_color.r, v_color.a);
        if (c.a < 0.004) discard;
    } else {
        c = eval_pinpoint_spark(q, v_color.r, v_color.a, 2.65);
        if (c.a < 0.0 || c.r + c.g + c.b < 0.003) discard;
    }
    c *= fade;
    // NaN inputs must not reach the targets.
    if (any(isnan(c))) discard;
    out_hdr = c;
#if defined(ENTRY_FS_WORLD_MRT)
    out_gbuf = vec4(0.0, 0.0, 0.0, kNoDepth);  // flames never replace the opaque depth
    float weight = smoothstep(0.22, 0.85, max(0.85 * c.a, 0.55 * max3(c.rgb)));
    out_vel_mat = vec4(screen_motion(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0, weight);
#endif
}
