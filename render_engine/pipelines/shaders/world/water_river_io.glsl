#include "stage.glsl"
#if defined(ENTRY_VS_SWIM_WAKE) || defined(ENTRY_FS_SWIM_WAKE)
layout(location = 0) VARYING vec2 v_corner;
layout(location = 1) VARYING vec4 v_color;
layout(location = 2) VARYING vec4 v_params;
layout(location = 3) VARYING vec3 v_world;
layout(location = 4) VARYING vec4 v_cur_clip;
layout(location = 5) VARYING vec4 v_prev_clip;
#else
layout(location = 0) VARYING vec3 v_world;
layout(location = 1) VARYING vec3 v_normal;
layout(location = 2) VARYING vec4 v_bed_disp_crest_shore;
layout(location = 3) VARYING vec2 v_rest_xz;
layout(location = 4) VARYING vec4 v_cur_clip;
layout(location = 5) VARYING vec4 v_prev_clip;
// The frame's switches, flat from the vertex stage: the packed word, the point-light count and
// limit, the shadow quality. The fragment stage's branches and loop bounds read them here, not from
// the frame block: the software driver specialises a stage on the block values its branches read
// and rebuilds it at every bind of the block.
layout(location = 6) flat VARYING vec4 v_switches;
#endif
