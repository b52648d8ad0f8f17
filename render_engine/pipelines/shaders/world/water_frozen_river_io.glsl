#include "stage.glsl"
layout(location = 0) VARYING vec3 v_world;
layout(location = 1) VARYING float v_bed;
layout(location = 2) VARYING vec4 v_cur_clip;
layout(location = 3) VARYING vec4 v_prev_clip;
layout(location = 4) VARYING float v_shore;
