#version 450
#extension GL_GOOGLE_include_directive : require
// Clouds: cloud puffs and cloud-sea slabs.
#include "atmos_vertex.glsl"

vec3 atmos_velocity(vec4 params) { return params.x >= 0.0 ? vec3(0.24, 0.0, -0.15) : vec3(1.0, 0.0, -0.62) * mix(0.24, 0.14, params.w); }
