#include "stage.glsl"
layout(location = 0) VARYING vec3 v_world;
layout(location = 1) VARYING vec3 v_normal;
layout(location = 2) VARYING vec4 v_tangent;
layout(location = 3) VARYING vec4 v_color;
layout(location = 4) VARYING vec2 v_uv;
layout(location = 5) VARYING vec4 v_cur_clip;
layout(location = 6) VARYING vec4 v_prev_clip;
