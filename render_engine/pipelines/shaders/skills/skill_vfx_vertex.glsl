// The vertex stage all three skill files share (vs_skill_vfx): the effect batch's vertex and
// velocity streams, a depth pull towards the camera for the sub-modes that take one.
#define ZO_VERTEX_STAGE
#include "frame.glsl"
#include "skill_vfx_io.glsl"

layout(location = 0) in vec3 pos_ws;
layout(location = 1) in uint sub_mode;
layout(location = 2) in vec4 normal_phase;
layout(location = 3) in vec4 uv_params;
layout(location = 4) in vec4 color_primary;
layout(location = 5) in vec3 vel_ws;

// Sub-modes whose uv_params.z is not a depth pull.
bool takes_depth_pull(uint m) {
    return !(m == 2u || m == 4u || m == 5u || m == 7u || m == 8u || m == 13u || m == 14u || m == 16u || m == 19u ||
             m == 20u || m == 21u || m == 22u || m == 30u);
}

void main() {
    vec4 clip = frame.view_proj * vec4(pos_ws, 1.0);
    if (takes_depth_pull(sub_mode) && uv_params.z > 0.0001) {
        vec3 to_cam = frame.camera_pos_time.xyz - pos_ws;
        to_cam /= max(length(to_cam), 0.0001);
        vec4 pulled = frame.view_proj * vec4(pos_ws + to_cam * uv_params.z, 1.0);
        clip.z = pulled.z * clip.w / max(pulled.w, 0.0001);
    }
    float dt = clamp(frame_time() - frame.render_params.z, 0.0, 0.05);
    gl_Position = clip;
    v_sub_mode = sub_mode;
    v_normal_phase = normal_phase;
    v_uv_params = uv_params;
    v_color_primary = color_primary;
    v_world = pos_ws;
    v_cur_clip = frame.unjittered_vp * vec4(pos_ws, 1.0);
    v_prev_clip = frame.prev_unjittered_vp * vec4(pos_ws - vel_ws * dt, 1.0);
}
