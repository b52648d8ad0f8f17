#version 450
#extension GL_GOOGLE_include_directive : require
// One source, several modules: TINT comes from the build rule, scaled by the included helper.
#include "tint_common.glsl"
layout(location = 0) out vec4 o_color;
void main() { o_color = scaled_tint(TINT); }
