#include "stage.glsl"
layout(location = 0) VARYING vec2 v_local;  // 0..1 across the quad
layout(location = 1) VARYING vec2 v_atlas_uv;
layout(location = 2) VARYING vec4 v_color;
layout(location = 3) VARYING vec4 v_border_color;
layout(location = 4) VARYING vec4 v_geom_params;
layout(location = 5) VARYING vec4 v_shader_params;
layout(location = 6) VARYING vec2 v_size;
