#version 450
#extension GL_GOOGLE_include_directive : require
// Clouds: camera-facing cloud puffs (params.x >= 0) and horizontal cloud-sea slabs (params.x < 0).
#include "atmos_vertex.glsl"

vec3 atmos_place(vec2 q, vec3 to_cam, vec3 right, vec3 up) {
    if (params.x < 0.0) return flat_square(q, pos_size.w, pos_size.y);
    float aspect = clamp(params.x, 1.10, 2.55);
    float yaw = params.y * 0.25;
    vec2 r = vec2(cos(yaw) * q.x - sin(yaw) * q.y, sin(yaw) * q.x + cos(yaw) * q.y);
    return facing_quad(r, to_cam, right, up, aspect, 0.56, 0.0);
}
vec3 atmos_velocity(vec3 world) {
    if (params.x >= 0.0) return vec3(0.24, 0.0, -0.15);
    float drift = mix(0.24, 0.14, clamp(params.w, 0.0, 1.0));
    return vec3(drift, 0.0, -0.62 * drift);
}
