#version 450
#extension GL_GOOGLE_include_directive : require
// Ground fog, smoke puffs and ink-smoke slabs.
#include "atmos_vertex.glsl"

vec3 atmos_velocity(vec4 params) { return vec3(cos(params.y), 0.0, sin(params.y)) * max(params.x, 0.25); }
