#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
// Ground fog, smoke puffs and ink-smoke slabs.
#define ATMOS_VEL_MAT_SCALE vec2(1.45, 0.85)
#include "atmos_fragment.glsl"

float atmos_density(float r2) { return pow(1.0 - r2, 1.65); }
