#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
// Clouds: cloud puffs and cloud-sea slabs.
#define ATMOS_VEL_MAT_SCALE vec2(0.45, 0.32)
#include "atmos_fragment.glsl"

float atmos_density(float r2) { return pow(1.0 - r2, 2.1); }
