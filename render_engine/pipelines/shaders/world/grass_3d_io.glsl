#include "stage.glsl"
// Six locations, 24 floats: what the per-vertex lighting and placement hand the fragment stage.
layout(location = 0) VARYING vec4 v_world_h;        // world position, normalised blade height
layout(location = 1) VARYING vec4 v_normal_tuft;    // world normal, tuft random value
layout(location = 2) VARYING vec4 v_uv_motion;      // leaf uv, screen motion
layout(location = 3) VARYING vec4 v_baked_flower;   // baked light, flower mix
layout(location = 4) VARYING vec4 v_diffuse_trample;  // point-light diffuse, trample
layout(location = 5) VARYING vec4 v_sheen;          // point-light sheen, unused
