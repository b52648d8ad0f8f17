#include "stage.glsl"
#include "model_draw.glsl"
#include "model_material.glsl"
#if defined(ENTRY_VS_SHADOW_CUTOUT) || defined(ENTRY_FS_SHADOW) || defined(ENTRY_VS_SHADOW_OPAQUE)
// The shadow pass passes only what the cutout test needs.
layout(location = 0) VARYING vec2 v_uv;
layout(location = 1) flat VARYING uint v_slot;
#else
layout(location = 0) VARYING vec3 v_world;
layout(location = 1) VARYING vec3 v_normal;
layout(location = 2) VARYING vec4 v_tangent;
layout(location = 3) VARYING vec2 v_uv;
layout(location = 4) VARYING vec3 v_local;
layout(location = 5) VARYING vec3 v_bind_pos;
layout(location = 6) VARYING vec4 v_cur_clip;
layout(location = 7) VARYING vec4 v_prev_clip;
layout(location = 8) flat VARYING uint v_slot;
#endif
