#version 450
#extension GL_GOOGLE_include_directive : require
// Blizzard: drift billows and snow flakes.
#include "atmos_vertex.glsl"

vec3 atmos_velocity(vec4 params) { return params.x < 0.5 ? vec3(cos(params.y), 0.0, sin(params.y)) * mix(0.42, 0.85, params.w) : (params.x < 1.5 ? vec3(-0.22, -0.82, 0.0) : vec3(0.45 * sin(params.y), -0.96, 0.14 * cos(params.y))); }
