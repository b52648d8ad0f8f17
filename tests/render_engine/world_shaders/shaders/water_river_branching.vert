#version 450
#extension GL_GOOGLE_include_directive : require
// The river's stages as they were when their branches read the frame block's map word, light
// count and shadow switch directly (the software driver then rebuilt both stages at every bind of
// the block). Kept unchanged as the reference today's stages must match byte for byte.
// River water surface (vs_main): eight two-phase Gerstner waves over a warped domain, damped at the
// shore and in shallows, with the current's motion; and swim wakes (vs_swim_wake): a quad trailing
// each swimmer on the water.
#define ZO_VERTEX_STAGE
#include "frame.glsl"
#include "water_common.glsl"
#include "water_river_io.glsl"
#include "world_shading.glsl"

#if defined(ENTRY_VS_SWIM_WAKE)
layout(location = 0) in vec4 pos_size;  // SwimWakeInst
layout(location = 1) in vec4 color;
layout(location = 2) in vec4 params;

const vec2 kCorners[6] = vec2[](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));

void main() {
    vec2 q = kCorners[gl_VertexIndex % 6];
    vec3 centre = clamp(finite_or(pos_size.xyz, vec3(0.0)), vec3(-1e5), vec3(1e5));
    float size = clamp(finite_or(pos_size.w, 0.0), 0.0, 64.0);
    vec2 dir2 = finite_or(params.zw, vec2(0.0));
    vec3 forward = safe_normalize(vec3(dir2.x, 0.0, dir2.y), vec3(0.0, 0.0, 1.0));
    vec3 to_cam = safe_normalize(fs_camera() - centre, vec3(0.0, 1.0, 0.0));
    vec3 side = vec3(forward.z, 0.0, -forward.x);
    vec3 lateral = safe_normalize(mix(side, safe_normalize(cross(forward, to_cam), side), 0.24), side);
    vec3 trail = -forward;
    vec3 world = centre + lateral * q.x * size * 1.18 + trail * (0.5 * q.y + 0.34) * size * 2.10 + 0.045 * to_cam;
    vec3 prev = world - forward * 2.6 * fs_elapsed();
    gl_Position = frame.view_proj * vec4(world, 1.0);
    v_corner = q;
    v_color = color;
    v_params = params;
    v_world = world;
    v_cur_clip = frame.unjittered_vp * vec4(world, 1.0);
    v_prev_clip = frame.prev_unjittered_vp * vec4(prev, 1.0);
}
#else
layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 normal;  // not read
layout(location = 2) in vec4 color;
layout(location = 3) in vec2 uv0;  // not read
layout(location = 4) in vec2 uv1;

const float kWaveLen[8] = float[](7.3, 4.9, 3.3, 2.15, 1.57, 1.13, 0.81, 0.59);
const float kA1[8] = float[](0.38, 0.29, 0.21, 0.15, 0.12, 0.08, 0.05, 0.03);
const float kA2[8] = float[](0.25, 0.19, 0.14, 0.09, 0.08, 0.05, 0.03, 0.02);
const vec2 kDir[8] = vec2[](vec2(0.92, 0.39), vec2(0.37, -0.93), vec2(-0.71, 0.70), vec2(0.84, -0.54), vec2(-0.45, 0.89),
                            vec2(0.81, 0.58), vec2(-0.89, -0.45), vec2(0.19, 0.98));
const float kOmega[8] = float[](1.32, 1.69, 2.07, 2.51, 2.83, 3.37, 3.97, 4.63);
const float kPhi1[8] = float[](0.3, 1.7, 3.1, 4.8, 1.1, 2.9, 0.5, 3.7);
const float kPhi2[8] = float[](2.1, 0.8, 4.4, 1.2, 3.8, 5.1, 2.2, 0.9);

struct Waves {
    vec3 offset;   // horizontal xz and vertical y displacement (undamped)
    vec2 slope;
    float pinch;
};

Waves gerstner(vec2 xz, float seconds, float amplitude) {
    Waves w;
    w.offset = vec3(0.0);
    w.slope = vec2(0.0);
    w.pinch = 0.0;
    if (amplitude <= 0.0) return w;
    float t = 0.80 * seconds;
    vec3 nz = value_noise_d(0.14 * xz + vec2(0.05 * t, -0.04 * t));
    vec2 p = xz + (nz.yz - 0.1) * 1.85;
    float gust = 0.58 + 0.72 * value_noise(0.09 * xz - vec2(0.08 * t, 0.06 * t));
    for (int i = 0; i < 8; ++i) {
        vec2 d = normalize(kDir[i]);
        float k = kTau / kWaveLen[i];
        float x = k * dot(d, p);
        float a1 = kA1[i] * amplitude * gust, a2 = kA2[i] * amplitude * gust;
        float ph1 = x + kPhi1[i] - kOmega[i] * t, ph2 = 1.13 * x + kPhi2[i] + 0.83 * kOmega[i] * t;
        float s = a1 * sin(ph1) + a2 * sin(ph2);
        float c = a1 * cos(ph1) + a2 * cos(ph2);
        w.offset.xz += d * 0.46 * s;
        w.offset.y += c;
        w.slope += -s * k * d;
        w.pinch += max(c * k * 0.46, 0.0);
    }
    return w;
}

void main() {
    uint map_id = frame_map_id();
    bool still = is_frozen_map(map_id) || is_lava_map(map_id);
    float bed = water_bed_height(pos, color, uv1);
    float shore = uv1.y;
    float static_depth = max(0.0, pos.y - bed);
    float amplitude = still ? 0.0 : 0.025 * (pos.y >= 0.95 ? 0.18 : 1.0);
    float seconds = still ? 0.0 : fs_time();
    Waves w = gerstner(pos.xz, seconds, amplitude);
    float shore_t = smoothstep(0.01, 0.22, shore);
    float h_damp = smoothstep(0.02, 0.20, static_depth) * shore_t;
    float v_damp = smoothstep(0.01, 0.22, static_depth) * shore_t;
    vec3 disp = vec3(w.offset.x * h_damp, w.offset.y * v_damp, w.offset.z * h_damp);
    float crest = clamp(0.28 + 0.40 * (disp.y / max(amplitude, 0.005)) + 1.4 * w.pinch, 0.0, 1.25);
    vec3 world = pos + disp;
    vec3 flow = still ? vec3(0.0) : vec3(0.36, 0.0, 0.16) * h_damp;
    vec3 prev = world - flow * fs_elapsed();
    gl_Position = frame.view_proj * vec4(world, 1.0);
    v_world = world;
    v_normal = safe_normalize(vec3(-0.92 * w.slope.x * h_damp, 1.0, -0.92 * w.slope.y * h_damp), vec3(0.0, 1.0, 0.0));
    v_bed_disp_crest_shore = vec4(bed, disp.y, crest, shore);
    v_rest_xz = pos.xz;
    v_cur_clip = frame.unjittered_vp * vec4(world, 1.0);
    v_prev_clip = frame.prev_unjittered_vp * vec4(prev, 1.0);
}
#endif
