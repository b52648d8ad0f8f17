#version 450
#extension GL_GOOGLE_include_directive : require
// Grass: one blade-tuft template drawn many times, each instance set on the terrain slope, swayed
// by wind, pushed apart by contacts (with recovery wakes) and lit by point lights once per vertex.
#define ZO_VERTEX_STAGE
#include "frame.glsl"
#include "grass_3d_io.glsl"
#include "world_shading.glsl"

layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 blade;  // height above the root, normalised height, root xz
layout(location = 3) in vec2 uv;
layout(location = 4) in uvec4 joints;  // in the mesh layout, not read
layout(location = 5) in vec4 weights;  // in the mesh layout, not read
layout(location = 6) in vec4 inst_pos_scale;
layout(location = 7) in vec4 inst_rot_tint;
layout(location = 8) in vec4 inst_extra;
layout(location = 9) in vec4 inst_slope;

// The point-light counts 0..64, the loop bound read through them as data: a bound computed from the
// frame block alone would make the software driver rebuild this stage at every bind of the block,
// as it specialises a stage on the block values its branches and loop bounds read.
const int kLightCounts[65] = int[](
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
    64);

// Wind sway (x, z) and its time derivative at wind time T.
vec2 sway_at(float T, float phi, float cx, float cz, float h2, float trample, float wake, float hash, out vec2 d_dt) {
    float gust = 0.42 * sin(0.52 * T + 0.08 * (cx + cz)) + 0.58;
    float dgust = 0.42 * 0.52 * cos(0.52 * T + 0.08 * (cx + cz));
    float k = 0.085 * h2 * (1.0 - 0.82 * trample);
    float amp = k * gust, damp = k * dgust;
    float fk = 0.052 * wake * (1.0 - 0.65 * trample) * h2;
    float flutter = fk * sin(4.8 * T + kTau * hash), dflutter = fk * 4.8 * cos(4.8 * T + kTau * hash);
    float sx = 0.72 * sin(T + phi) + 0.28 * cos(1.62 * T + 1.32 * phi);
    float dsx = 0.72 * cos(T + phi) - 0.28 * 1.62 * sin(1.62 * T + 1.32 * phi);
    float sz = (0.65 * cos(0.86 * T + 0.92 * phi) + 0.35 * sin(1.40 * T + phi)) * 0.80;
    float dsz = (-0.65 * 0.86 * sin(0.86 * T + 0.92 * phi) + 0.35 * 1.40 * cos(1.40 * T + phi)) * 0.80;
    d_dt = vec2(dsx * amp + sx * damp + dflutter, dsz * amp + sz * damp - 0.7 * dflutter);
    return vec2(sx * amp + flutter, sz * amp - 0.7 * flutter);
}

void main() {
    vec3 centre = clamp(finite_or(inst_pos_scale.xyz, vec3(0.0)), vec3(-1e5), vec3(1e5));
    float vscale = clamp(finite_or(inst_pos_scale.w, 1.0), 0.0, 16.0);
    float hscale = clamp(finite_or(inst_extra.x, 1.0), 0.0, 16.0);
    float tuft = clamp(finite_or(inst_extra.y, 0.0), 0.0, 1.0);
    float yaw = finite_or(inst_rot_tint.x, 0.0);
    vec2 slope = clamp(finite_or(inst_slope.xy, vec2(0.0)), vec2(-16.0), vec2(16.0));
    vec3 cam = fs_camera();
    float t = fs_time();

    // 1-3. Distance fade, widening and placement on the slope.
    float d = distance(cam, centre);
    float fade = clamp((52.0 - d) / 10.0, 0.0, 1.0);
    float widen = 1.0 + 0.34 * smoothstep(16.0, 30.0, d);
    vec2 root = blade.zw;
    vec2 off = root + (pos.xz - root) * widen;
    float c = cos(yaw), s = sin(yaw);
    mat2 rot = mat2(c, -s, s, c);
    vec2 r_off = rot * off * hscale;
    vec2 r_root = rot * root * hscale;
    float root_y = centre.y + dot(slope, r_root) - 0.014;
    float stem_h = max(blade.x, 0.0) * vscale;
    vec3 world = vec3(centre.x + r_off.x, root_y + stem_h - (1.0 - fade) * 0.55, centre.z + r_off.y);
    vec3 n = normal;
    n.xz = rot * n.xz;
    n = safe_normalize(n, vec3(0.0, 1.0, 0.0));
    n.y = max(n.y, 0.45);
    n = normalize(n);

    // 4. Blade values.
    float h = clamp(blade.y, 0.0, 1.0);
    float h2 = h * h;
    vec2 root_world = centre.xz + r_root;
    float hash = hash12(root_world * 7.13 + tuft * 13.7);
    float stiffness = mix(0.62, 1.38, fract(3.71 * tuft + 0.53 * hash));

    // 5. Trample over up to 32 entries.
    vec2 push = vec2(0.0);
    float max_push = 0.0, wake = 0.0;
    if (d < 30.0 && h > 0.01) {
        for (int i = 0; i < 32; ++i) {
            vec4 e = fs_trample(i);
            if (trample_end(e)) break;
            if (e.y > 5000.0) continue;  // water footsteps
            vec3 centre_e = e.xyz;
            float radius, strength = 1.0;
            bool is_wake = e.y > 3000.0;
            if (is_wake) {
                centre_e.y = e.y - 4000.0;
                radius = floor(e.w) / 10.0;
                strength = fract(e.w) * 1.5;
            } else {
                if (!(e.y > -100.0 && e.y < 1000.0) || e.w >= 999.0) continue;
                radius = e.w;
            }
            if (radius <= 0.05 || abs(centre.y - centre_e.y) > 2.4) continue;
            vec2 dv = root_world - centre_e.xz;
            float dist = length(dv);
            if (dist >= radius) continue;
            float sm = smoothstep(0.0, 1.0, 1.0 - dist / radius);
            float local = sm * 1.08 * 0.92 * strength;
            push += (dist > 1e-4 ? dv / dist : vec2(0.0)) * local;
            max_push = max(max_push, local);
            if (is_wake) wake = max(wake, local);
        }
    }
    float trample = clamp(max_push / stiffness, 0.0, 1.0) * fade;

    // 6. Wind.
    float phi = kTau * tuft + 0.36 * centre.x + 0.2952 * centre.z;
    vec2 dsway;
    vec2 sway = sway_at(1.35 * t, phi, centre.x, centre.z, h2, trample, wake, hash, dsway);
    world.xz += sway * fade;
    world.y -= (abs(sway.x) + abs(sway.y)) * 0.20 * h * fade;
    vec3 prev = world;
    prev.xz -= dsway * fade * clamp(1.35 * (t - fs_prev_time()), 0.0, 0.12);

    // 7. Trample bending.
    if (trample > 0.001) {
        float ang = (hash - 0.5) * 0.88;
        vec2 pd = length(push) > 1e-5 ? normalize(push) : vec2(1.0, 0.0);
        pd = mat2(cos(ang), -sin(ang), sin(ang), cos(ang)) * pd;
        float theta = clamp(length(push) / stiffness * 1.06, 0.0, 1.22) * pow(h, 1.28) * fade;
        float stem = max(stem_h, 0.045);
        vec3 bend = vec3(pd.x * sin(theta) * stem * 0.84, -(1.0 - cos(theta)) * stem * 0.88, pd.y * sin(theta) * stem * 0.84);
        world += bend;
        prev += bend;
        n = safe_normalize(n + vec3(pd.x, 0.0, pd.y) * sin(theta), n);
    }

    // 8. Normal and motion.
    vec3 wn = safe_normalize(n + vec3(sway.x, 0.0, sway.y) * 1.4, vec3(0.0, 1.0, 0.0));
    vec4 cur_clip = frame.unjittered_vp * vec4(world, 1.0);
    vec4 prev_clip = frame.prev_unjittered_vp * vec4(prev, 1.0);
    vec2 motion = motion_of(cur_clip, prev_clip, vec2(2.0));

    // 9. Point lights once per vertex.
    vec3 sn = safe_normalize(mix(vec3(0.0, 1.0, 0.0), wn, 0.35 * h + 0.10), vec3(0.0, 1.0, 0.0));
    vec3 view = safe_normalize(cam - world, vec3(0.0, 1.0, 0.0));
    vec3 diffuse = vec3(0.0), sheen = vec3(0.0);
    int count = kLightCounts[fs_point_light_count()];
    for (int i = 0; i < count; ++i) {
        vec3 lp, lc;
        float lr;
        fs_point_light(i, lp, lr, lc);
        float r = abs(lr);
        if (r <= 0.05 || distance(lp.xz, centre.xz) > r + 0.85) continue;
        float dl = distance(lp, world);
        float att = light_falloff(dl, r, 1.85, 0.22);
        if (att <= 0.0) continue;
        bool torch = lr > 0.0;
        float k = torch ? fs_torch_boost() * (0.88 + 0.12 * sin(11.2 * t + 2.7 * lp.x + 1.9 * lp.z)) : 0.55;
        vec3 col = torch ? lc : min(lc, vec3(1.65));
        vec3 l = safe_normalize(lp - world, sn);
        float wrap = clamp(dot(sn, l) * 0.55 + 0.45, 0.0, 1.0);
        vec3 hv = safe_normalize(l + view, sn);
        diffuse += col * att * k * wrap * (torch ? 0.30 : 0.28) * (0.42 + 0.58 * h);
        sheen += col * att * k * (pow(max(dot(sn, hv), 0.0), 14.0) * (torch ? 0.18 : 0.24) * (0.28 + 0.72 * h) +
                                  (1.0 - abs(dot(sn, view))) * wrap * (torch ? 0.08 : 0.14) * (0.30 + 0.70 * h) +
                                  pow(max(dot(view, -l), 0.0), 2.0) * (torch ? 0.12 : 0.16) * h);
    }
    diffuse = diffuse / (1.0 + 1.10 * diffuse);
    sheen = sheen / (1.0 + 0.95 * sheen);

    gl_Position = frame.view_proj * vec4(world, 1.0);
    v_world_h = vec4(world, h);
    v_normal_tuft = vec4(wn, tuft);
    v_uv_motion = vec4(uv, motion);
    v_baked_flower = vec4(clamp(finite_or(inst_rot_tint.yzw, vec3(1.0)), vec3(0.0), vec3(4.0)),
                          clamp(finite_or(inst_extra.z, 0.0), 0.0, 1.0));
    v_diffuse_trample = vec4(diffuse, trample);
    v_sheen = vec4(sheen, 0.0);
}
