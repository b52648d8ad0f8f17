#version 450
#extension GL_GOOGLE_include_directive : require
// The move-target marker: CPU-built geometry, pulled towards the camera in depth only.
#define ZO_VERTEX_STAGE
#include "frame.glsl"
#include "move_target_io.glsl"

layout(location = 0) in vec3 pos_ws;
layout(location = 1) in uint tex_id;
layout(location = 2) in vec4 normal_osy;
layout(location = 3) in vec4 uv_pull;
layout(location = 4) in vec4 tint_alpha;

void main() {
    vec4 clip = frame.view_proj * vec4(pos_ws, 1.0);
    if (uv_pull.z > 0.0001) {
        // Only the depth moves: ground layers win against the terrain under them while the screen
        // position stays put.
        vec3 to_cam = frame.camera_pos_time.xyz - pos_ws;
        to_cam /= max(length(to_cam), 0.0001);
        vec4 pulled = frame.view_proj * vec4(pos_ws + to_cam * uv_pull.z, 1.0);
        clip.z = pulled.z * (clip.w / max(pulled.w, 0.0001));
    }
    gl_Position = clip;
    v_tex_id = tex_id;
    v_normal_osy = normal_osy;
    v_uv_pull = uv_pull;
    v_tint_alpha = tint_alpha;
    v_world = pos_ws;
    // The marker has no motion of its own: its velocity comes from the camera alone.
    v_cur_clip = frame.unjittered_vp * vec4(pos_ws, 1.0);
    v_prev_clip = frame.prev_unjittered_vp * vec4(pos_ws, 1.0);
}
