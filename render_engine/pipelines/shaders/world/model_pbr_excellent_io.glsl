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
// The draw slot's fields the fragment stage reads, packed: a software rasteriser reads a storage
// buffer lane by lane with a branch each, which cost more than the shading itself on every
// model pixel, where a flat input is one value a triangle. 16 locations in all, the least a
// device may offer.
layout(location = 8) flat VARYING vec4 v_slot_m0;  // model_mat[0].xyz, model_mat[3].y
layout(location = 9) flat VARYING vec4 v_slot_m1;  // model_mat[1].xyz, ancient_color.w
layout(location = 10) flat VARYING vec4 v_slot_m2;  // model_mat[2].xyz, extra_flags.x
layout(location = 11) flat VARYING vec4 v_slot_glow_upgrade;
layout(location = 12) flat VARYING vec4 v_slot_part_color1;
layout(location = 13) flat VARYING vec4 v_slot_part_color2;
layout(location = 14) flat VARYING vec4 v_slot_motion;  // motion_params.yzw, extra_flags.y
layout(location = 15) flat VARYING vec4 v_slot_fx;  // cosmetic_fx.xy, extra_flags.z, unused
#endif
