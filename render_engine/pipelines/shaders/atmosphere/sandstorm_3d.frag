#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
// Desert sandstorm: dust billows and sand motes.
#define ATMOS_VEL_MAT_SCALE vec2(0.42, 0.32)
#include "atmos_fragment.glsl"

float atmos_density(float r2) { return pow(1.0 - r2, 2.1); }
