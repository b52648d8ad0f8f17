// The atmosphere shaders' shared vertex stage: an AtmosInstance as a quad placed by the file
// (atmos_place), moved by the file's wind (atmos_velocity) so the previous position gives a motion
// vector.
#define ZO_VERTEX_STAGE
#define ZO_FRAME_UNIFORMS_ONLY
#include "frame.glsl"
#include "particle.glsl"
#include "atmos_io.glsl"

layout(location = 0) in vec4 pos_size;
layout(location = 1) in vec4 color;
layout(location = 2) in vec4 params;

vec3 atmos_place(vec2 q, vec3 to_cam, vec3 right, vec3 up);
vec3 atmos_velocity(vec3 world);

// A camera-facing quad w x h times the size, pushed toward the camera by `push` times the size.
vec3 facing_quad(vec2 q, vec3 to_cam, vec3 right, vec3 up, float w, float h, float push) {
    return pos_size.xyz + (right * q.x * w + up * q.y * h + to_cam * push) * pos_size.w;
}
// A horizontal square of half side `half_side` at height y.
vec3 flat_square(vec2 q, float half_side, float y) {
    return vec3(pos_size.x + q.x * half_side, y, pos_size.z + q.y * half_side);
}

void main() {
    vec2 q = kQuadCorners[gl_VertexIndex % 6];
    vec3 to_cam = frame.camera_pos_time.xyz - pos_size.xyz;
    to_cam = dot(to_cam, to_cam) < 1e-10 ? vec3(0.0, 0.0, 1.0) : normalize(to_cam);
    vec3 right, up;
    billboard_axes(pos_size.xyz, right, up);
    vec3 world = atmos_place(q, to_cam, right, up);
    float dt = clamp(frame_time() - frame.render_params.z, 0.0, 0.05);
    vec3 prev = world - atmos_velocity(world) * dt;
    gl_Position = frame.view_proj * vec4(world, 1.0);
    v_uv = q;
    v_color = color;
    v_params = params;
    v_world = world;
    v_center_rad = pos_size;
    v_cur_clip = frame.unjittered_vp * vec4(world, 1.0);
    v_prev_clip = frame.prev_unjittered_vp * vec4(prev, 1.0);
}
