#version 450
#extension GL_GOOGLE_include_directive : require
// Ground fog by tag (params.w): ambient fog (<= 1.5), smoke puffs (1.5 .. 3.5), ink-smoke slabs.
#include "atmos_vertex.glsl"

vec3 atmos_place(vec2 q, vec3 to_cam, vec3 right, vec3 up) {
    float tag = params.w;
    if (tag >= 3.5) return flat_square(q, pos_size.w, pos_size.y);
    if (tag > 1.5) return facing_quad(q, to_cam, right, up, 1.0, 1.0, 0.0);
    return facing_quad(q, to_cam, right, up, 1.24, 0.88, 0.30);
}
vec3 atmos_velocity(vec3 world) {
    float tag = params.w;
    if (tag >= 3.5) {
        vec3 rel = world - pos_size.xyz;
        return vec3(-0.45 * rel.z, 0.85, 0.45 * rel.x);
    }
    if (tag > 1.5) return vec3(0.0, 0.45, 0.0);
    return vec3(cos(params.y), 0.0, sin(params.y)) * max(params.x, 0.25);
}
