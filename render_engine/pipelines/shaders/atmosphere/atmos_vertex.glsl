// The atmosphere shaders' shared vertex stage: an AtmosInstance as a camera-facing quad, moved by
// the shader's wind so the previous position gives a motion vector.
#define ZO_VERTEX_STAGE
#define ZO_FRAME_UNIFORMS_ONLY
#include "frame.glsl"
#include "particle.glsl"
#include "atmos_io.glsl"

layout(location = 0) in vec4 pos_size;
layout(location = 1) in vec4 color;
layout(location = 2) in vec4 params;

vec3 atmos_velocity(vec4 params);

void main() {
    vec2 q = kQuadCorners[gl_VertexIndex % 6];
    vec3 right, up;
    billboard_axes(pos_size.xyz, right, up);
    vec3 world = pos_size.xyz + (right * q.x + up * q.y) * pos_size.w;
    float dt = clamp(frame_time() - frame.render_params.z, 0.0, 0.05);
    vec3 prev = world - atmos_velocity(params) * dt;
    gl_Position = frame.view_proj * vec4(world, 1.0);
    v_uv = q;
    v_color = color;
    v_params = params;
    v_world = world;
    v_center_rad = pos_size;
    v_cur_clip = frame.unjittered_vp * vec4(world, 1.0);
    v_prev_clip = frame.prev_unjittered_vp * vec4(prev, 1.0);
}
