#include "stage.glsl"
layout(location = 0) flat VARYING uint v_sub_mode;
layout(location = 1) VARYING vec4 v_normal_phase;
layout(location = 2) VARYING vec4 v_uv_params;
layout(location = 3) VARYING vec4 v_color_primary;
layout(location = 4) VARYING vec3 v_world;
layout(location = 5) VARYING vec4 v_cur_clip;
layout(location = 6) VARYING vec4 v_prev_clip;
