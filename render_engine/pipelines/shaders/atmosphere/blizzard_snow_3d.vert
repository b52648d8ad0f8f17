#version 450
#extension GL_GOOGLE_include_directive : require
// Blizzard: drift billows (mode 0), crystalline flakes (1) and falling flakes (2).
#include "atmos_vertex.glsl"

int mode() { return int(clamp(round(params.x), 0.0, 2.0)); }

vec3 atmos_place(vec2 q, vec3 to_cam, vec3 right, vec3 up) {
    float y = params.y;
    if (mode() == 1) {
        vec2 r = vec2(cos(y) * q.x - sin(y) * q.y, sin(y) * q.x + cos(y) * q.y);
        return pos_size.xyz + (right * r.x + up * r.y) * pos_size.w;
    }
    if (mode() == 2) {
        vec3 fall = normalize(-up * cos(y) + right * sin(y) + vec3(0.0, 1e-6, 0.0));
        vec3 side = normalize(cross(fall, to_cam) + vec3(1e-6, 0.0, 0.0));
        float stretch = clamp(params.w, 1.0, 2.8);
        return pos_size.xyz + (side * q.x - fall * q.y * stretch) * pos_size.w;
    }
    return facing_quad(q, to_cam, right, up, 1.15, 0.96, 0.18);
}
vec3 atmos_velocity(vec3 world) {
    float y = params.y;
    if (mode() == 1) return vec3(-0.22, -0.82, 0.0);
    if (mode() == 2) return vec3(0.45 * sin(y), -0.96, 0.14 * cos(y));
    return vec3(cos(y), 0.0, sin(y)) * mix(0.42, 0.85, clamp(params.w, 0.0, 1.0));
}
