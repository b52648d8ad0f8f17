#version 450
#extension GL_GOOGLE_include_directive : require
#include "skill_vfx_vertex.glsl"
