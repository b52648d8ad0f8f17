#version 450
#extension GL_GOOGLE_include_directive : require
// Desert sandstorm: dust billows and sand motes.
#include "atmos_vertex.glsl"

vec3 atmos_velocity(vec4 params) { return vec3(cos(params.y), 0.0, sin(params.y)) * (params.x > 0.5 ? 1.75 : mix(0.72, 1.24, params.w)); }
