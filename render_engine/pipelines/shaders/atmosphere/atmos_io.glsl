#include "stage.glsl"
// The instance's colour, params and centre are the same at every corner and reach the fragments
// unblended: the shaders hash the seed in params, and a seed the rasteriser interpolated to within
// a rounding error hashes to unrelated values from one pixel row to the next.
layout(location = 0) VARYING vec2 v_uv;
layout(location = 1) flat VARYING vec4 v_color;
layout(location = 2) flat VARYING vec4 v_params;
layout(location = 3) VARYING vec3 v_world;
layout(location = 4) flat VARYING vec4 v_center_rad;
layout(location = 5) VARYING vec4 v_cur_clip;
layout(location = 6) VARYING vec4 v_prev_clip;
