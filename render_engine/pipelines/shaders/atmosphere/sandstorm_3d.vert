#version 450
#extension GL_GOOGLE_include_directive : require
// Desert sandstorm: dust billows (mode 0) and wind-aligned sand motes (mode 1).
#include "atmos_vertex.glsl"

vec3 wind() { return vec3(cos(params.y), 0.0, sin(params.y)); }

vec3 atmos_place(vec2 q, vec3 to_cam, vec3 right, vec3 up) {
    if (round(params.x) == 1.0) {
        vec3 w = normalize(wind() + vec3(0.0, -0.09, 0.0));
        vec3 pp = cross(to_cam, w);
        pp = dot(pp, pp) < 1e-10 ? up : normalize(pp);
        return pos_size.xyz + w * q.x * pos_size.w * 1.45 + pp * q.y * pos_size.w * 0.72;
    }
    return facing_quad(q, to_cam, right, up, 1.18, 0.96, 0.18);
}
vec3 atmos_velocity(vec3 world) { return wind() * (round(params.x) == 1.0 ? 1.75 : mix(0.72, 1.24, params.w)); }
