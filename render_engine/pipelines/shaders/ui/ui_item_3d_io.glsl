#include "stage.glsl"
layout(location = 0) VARYING vec3 v_view_pos;
layout(location = 1) VARYING vec3 v_view_normal;
layout(location = 2) VARYING vec4 v_view_tangent;
layout(location = 3) VARYING vec2 v_uv;
layout(location = 4) VARYING vec3 v_model_pos;
