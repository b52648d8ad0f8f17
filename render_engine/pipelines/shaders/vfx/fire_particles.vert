#version 450
#extension GL_GOOGLE_include_directive : require
// World fire particles (WorldFireIn): torches, braziers, bonfires, as camera-facing quads.
#define ZO_VERTEX_STAGE
#include "frame.glsl"
#include "particle.glsl"
#include "particles_io.glsl"

layout(location = 0) in vec4 pos_size;
layout(location = 1) in vec4 color;
layout(location = 2) in vec4 params;  // kind + 0.5 seed, age, rotation, height / width

void main() {
    vec2 q = kQuadCorners[gl_VertexIndex % 6];
    float kind = floor(params.x + 0.01);
    float seed = fract(params.x) * 2.0;
    float size = pos_size.w;
    vec3 c = pos_size.xyz;
    vec3 to_cam = frame.camera_pos_time.xyz - c;
    to_cam = dot(to_cam, to_cam) < 1e-10 ? vec3(0.0, 0.0, 1.0) : normalize(to_cam);
    vec3 right, cam_up;
    billboard_axes(c, right, cam_up);
    vec3 world;
    if (kind == 4.0) {
        // Coal bed: a foreshortened ellipse pulled toward the camera so the logs do not cut it.
        float spread = max(color.r, 0.35);
        float f = clamp(0.62 * abs(to_cam.y) + 0.34, 0.38, 0.72);
        float rx = 0.46 * spread * size;
        float ry = f * rx;
        vec3 bed = c + vec3(0.0, 0.045 * size, 0.0) + 0.14 * size * to_cam;
        world = bed + right * q.x * rx + cam_up * q.y * ry;
    } else {
        vec3 up_axis = kind == 0.0 ? normalize(mix(vec3(0.0, 1.0, 0.0), cam_up, 0.28)) : cam_up;
        float ly = kind == 0.0 ? q.y + 0.74 : q.y;  // a tongue stands on its base
        vec2 local = vec2(q.x, ly * params.w);
        float cr = cos(params.z), sr = sin(params.z);
        local = vec2(cr * local.x - sr * local.y, sr * local.x + cr * local.y);
        float nudge = kind == 5.0 ? (color.g - 1.0) * size : (kind == 0.0 ? 0.14 * size : 0.04 * size);
        world = c + nudge * to_cam + (right * local.x + up_axis * local.y) * size;
    }
    float t = frame_time();
    vec3 vel = vec3(0.0);
    if (kind == 0.0) vel = vec3(0.45 * sin(7.0 * t + 6.283 * seed), 2.35, 0.45 * cos(6.3 * t + 5.1 * seed));
    else if (kind == 5.0) vel = vec3(0.65 * sin(9.0 * t + 6.283 * seed), 3.10, 0.65 * cos(8.2 * t + 5.1 * seed));
    else if (kind == 1.0) vel = vec3(0.25, 1.35, 0.15);
    else if (kind == 2.0) vel = vec3(0.85 * sin(8.0 * t + 11.0 * seed), 2.95, 0.85 * cos(7.5 * t + 9.0 * seed));
    else if (kind == 3.0) vel = vec3(0.45, 1.65, 0.30);
    vec3 prev = world - vel * clamp(t - frame.render_params.z, 0.0, 0.05);
    gl_Position = frame.view_proj * vec4(world, 1.0);
    v_uv = q;
    v_color = color;
    v_params = params;
    v_world = world;
    v_cur_clip = frame.unjittered_vp * vec4(world, 1.0);
    v_prev_clip = frame.prev_unjittered_vp * vec4(prev, 1.0);
}
