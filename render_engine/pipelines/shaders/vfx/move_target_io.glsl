#include "stage.glsl"
layout(location = 0) flat VARYING uint v_tex_id;
layout(location = 1) VARYING vec4 v_normal_osy;
layout(location = 2) VARYING vec4 v_uv_pull;
layout(location = 3) VARYING vec4 v_tint_alpha;
layout(location = 4) VARYING vec3 v_world;
layout(location = 5) VARYING vec4 v_cur_clip;
layout(location = 6) VARYING vec4 v_prev_clip;
