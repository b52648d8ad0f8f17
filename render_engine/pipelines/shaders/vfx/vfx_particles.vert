#version 450
#extension GL_GOOGLE_include_directive : require
// Particles of the alpha and additive streams (VfxInstance): the kind in params.x picks how the
// quad is placed (decals, horizontal rings, billboards, segments, ribbons, comets) and how it moves
// for the motion vectors.
#define ZO_VERTEX_STAGE
#include "frame.glsl"
#include "particle.glsl"
#include "particles_io.glsl"

layout(location = 0) in vec4 pos_size;
layout(location = 1) in vec4 color;
layout(location = 2) in vec4 params;

vec3 safe_normalize(vec3 v, vec3 fallback, float min_len) {
    float l = length(v);
    return l >= min_len && !isnan(l) ? v / l : fallback;
}
bool in_range(int k, int lo, int hi) { return k >= lo && k <= hi; }

void main() {
    vec2 q = kQuadCorners[gl_VertexIndex % 6];
    int kind = int(clamp(floor(params.x + 0.01), -1.0, 1000.0));
    float size = pos_size.w;
    vec3 c = pos_size.xyz;
    float t = frame_time();
    vec3 to_cam = safe_normalize(frame.camera_pos_time.xyz - c, vec3(0.0, 0.0, 1.0), 1e-5);
    vec3 right = safe_normalize(cross(vec3(0.0, 1.0, 0.0), to_cam), vec3(1.0, 0.0, 0.0), 1e-5);
    vec3 cam_up = safe_normalize(cross(to_cam, right), vec3(0.0, 1.0, 0.0), 1e-5);
    vec3 axis = safe_normalize(params.yzw, vec3(0.0, 1.0, 0.0), 1e-5);
    vec3 world;
    vec3 vel = vec3(0.0);
    float cr = cos(params.z), sr = sin(params.z);
    if (kind == 4 || kind == 60) {
        // A decal on the slope given by the terrain normal's x and z.
        float nx = clamp(params.y, -0.85, 0.85), nz = clamp(params.w, -0.85, 0.85);
        vec3 n = normalize(vec3(nx, sqrt(max(1.0 - nx * nx - nz * nz, 0.08)), nz));
        vec3 tx = safe_normalize(cross(n, vec3(0.0, 0.0, 1.0)), vec3(1.0, 0.0, 0.0), 1e-5);
        vec3 tz = cross(tx, n);
        vec3 rx = tx * cr + tz * sr, rz = -tx * sr + tz * cr;
        world = c + (rx * q.x + rz * q.y) * size + n * (kind == 60 ? 0.024 : 0.014) + to_cam * (kind == 60 ? 0.042 : 0.030);
    } else if (kind == 2 || kind == 3 || kind == 8 || kind == 10 || kind == 14 || kind == 30) {
        vec2 e = vec2(size, kind == 10 ? size * params.w : size);
        vec2 local = vec2(q.x * e.x, q.y * e.y);
        local = vec2(cr * local.x - sr * local.y, sr * local.x + cr * local.y);
        float lift = kind == 10 ? 0.95 : ((kind == 14 || kind == 30) ? 0.032 : 0.04);
        world = c + vec3(local.x, lift, local.y) + ((kind == 14 || kind == 30) ? to_cam * 0.024 : vec3(0.0));
    } else if (kind == 15) {
        world = c + right * q.x * size + vec3(0.0, q.y * size * params.w, 0.0);
    } else if (kind == 9) {
        vec3 flight = safe_normalize(color.xyz, vec3(0.0, -1.0, 0.0), 0.001);
        vec3 ax = -flight;
        vec3 side = safe_normalize(cross(ax, to_cam), right, 1e-5);
        world = c + side * q.x * size + ax * q.y * size * params.w;
        vel = flight * 4.5;
    } else if (kind == 11 || kind == 13) {
        vec3 side = safe_normalize(cross(to_cam, axis), right, 1e-5);
        float thick = kind == 11 ? clamp(0.48 * size, 0.068, 0.205) : clamp(0.095 + 0.115 * color.a, 0.095, 0.205);
        world = c + axis * q.y * size + side * q.x * thick + (kind == 13 ? to_cam * 0.035 : vec3(0.0));
        vel = axis * 5.2;
    } else if (kind == 24) {
        vec3 fwd = safe_normalize(vec3(params.z, 0.0, params.w), vec3(0.0, 0.0, 1.0), 1e-5);
        vec3 side = cross(vec3(0.0, 1.0, 0.0), fwd);
        vec3 lateral = safe_normalize(mix(side, right, 0.42), right, 1e-5);
        world = c + lateral * q.x * size * 1.15 - fwd * (0.5 * q.y + 0.32) * 2.15 * size + to_cam * 0.032;
        vel = fwd * 2.4;
    } else if (kind == 22) {
        vec3 flight = safe_normalize(params.yzw, vec3(0.0, -1.0, 0.0), 0.0005);
        vec3 tail = -flight;
        world = c + right * q.x * size + tail * (0.5 * q.y + 0.36) * 5.6 * size + to_cam * 0.025;
        vel = flight * 7.5;
    } else if (kind == 27 || kind == 28 || in_range(kind, 31, 35) || kind == 46 || kind == 51) {
        vec3 side = safe_normalize(cross(to_cam, axis), right, 1e-5);
        world = c + axis * q.y * size + side * q.x * size * color.a + (kind == 51 ? to_cam * 0.032 : vec3(0.0));
        vel = kind == 28 ? -axis * 11.0 : axis * 5.2;
    } else if (kind == 55 || kind == 56 || kind == 57) {
        float half_w = max(length(params.yzw), kind == 57 ? 0.012 : 0.035);
        vec3 side = safe_normalize(cross(to_cam, axis), right, 1e-5);
        float off = kind == 55 ? -0.022 : (kind == 56 ? 0.008 : 0.022);
        world = c + axis * q.y * size + side * q.x * half_w + to_cam * off;
        vel = kind == 57 ? axis * 3.8 : axis * 5.2;
    } else if (kind == 20 || kind == 21 || kind == 23 || kind == 25 || kind == 26 || kind == 29 || in_range(kind, 36, 45) ||
               in_range(kind, 47, 50) || in_range(kind, 52, 54)) {
        bool tall = in_range(kind, 36, 45) || in_range(kind, 47, 50) || in_range(kind, 52, 54);
        vec2 local = vec2(q.x, q.y * (tall ? max(params.w, 0.35) : 1.0));
        local = vec2(cr * local.x - sr * local.y, sr * local.x + cr * local.y);
        world = c + (right * local.x + cam_up * local.y) * size + to_cam * 0.028;
    } else if (kind == 5 || kind == 6 || kind == 7 || kind == 12 || in_range(kind, 16, 19) || kind == 58 || kind == 59) {
        float angle = kind == 59 ? t * 0.45 + c.x * 0.3 : params.z;
        float vs = kind == 59 ? 1.0 : params.w;
        vec2 local = vec2(q.x, q.y * vs);
        local = vec2(cos(angle) * local.x - sin(angle) * local.y, sin(angle) * local.x + cos(angle) * local.y);
        // Jewels sit in front of their socket; wing auras and the book halo behind.
        float off = kind == 18 ? 0.038 : (kind == 19 ? -0.072 : (kind == 59 ? -0.055 : 0.0));
        world = c + (right * local.x + cam_up * local.y) * size + to_cam * off;
        if (kind == 59) vel = params.yzw;
    } else {
        world = c + right * q.x * size + vec3(0.0, (0.5 * q.y + 0.35) * size * params.w, 0.0);
    }
    if (kind == 20) vel = vec3(0.0, -2.2, 0.0);
    if (kind == 23) vel = vec3(0.0, 1.85, 0.0);
    if (kind == 16 || kind == 17 || kind == 25 || kind == 26 || kind == 29 || in_range(kind, 36, 45) || in_range(kind, 47, 50) ||
        in_range(kind, 52, 54) || kind == 58)
        vel = vec3(0.16 * cos(params.z), 0.52, 0.16 * sin(params.z));
    vec3 prev = world - vel * clamp(t - frame.render_params.z, 0.0, 0.05);
    gl_Position = frame.view_proj * vec4(world, 1.0);
    v_uv = q;
    v_color = color;
    v_params = params;
    v_world = world;
    v_cur_clip = frame.unjittered_vp * vec4(world, 1.0);
    v_prev_clip = frame.prev_unjittered_vp * vec4(prev, 1.0);
}
