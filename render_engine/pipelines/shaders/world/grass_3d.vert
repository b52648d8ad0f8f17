#version 450
#extension GL_GOOGLE_include_directive : require
// Grass: one blade-tuft template drawn many times, each instance set on the terrain slope.
#define ZO_VERTEX_STAGE
#include "frame.glsl"
#include "grass_3d_io.glsl"

layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 blade;  // height above the root, normalised height, root xz
layout(location = 3) in vec2 uv;
layout(location = 4) in uvec4 joints;  // in the mesh layout, not read
layout(location = 5) in vec4 weights;  // in the mesh layout, not read
layout(location = 6) in vec4 inst_pos_scale;
layout(location = 7) in vec4 inst_rot_tint;
layout(location = 8) in vec4 inst_extra;
layout(location = 9) in vec4 inst_slope;

vec3 place(vec3 p, float time) {
    float c = cos(inst_rot_tint.x), s = sin(inst_rot_tint.x);
    vec3 scaled = vec3(p.x * inst_extra.x, p.y * inst_pos_scale.w, p.z * inst_extra.x);
    vec3 turned = vec3(c * scaled.x + s * scaled.z, scaled.y, -s * scaled.x + c * scaled.z);
    vec3 world = inst_pos_scale.xyz + turned;
    world.y += dot(inst_slope.xy, turned.xz);
    float sway = 0.085 * sin(time * 1.35 + dot(world.xz, vec2(0.36))) * blade.y * blade.y;
    world.xz += vec2(0.82, 0.57) * sway;
    return world;
}

void main() {
    vec3 world = place(pos, frame_time());
    vec3 prev = place(pos, frame.render_params.z);
    gl_Position = frame.view_proj * vec4(world, 1.0);
    v_world = world;
    v_normal = normalize(normal + vec3(0.0, 1e-6, 0.0));
    v_uv = uv;
    v_tint = inst_rot_tint.yzw;
    v_height = blade.y;
    v_cur_clip = frame.unjittered_vp * vec4(world, 1.0);
    v_prev_clip = frame.prev_unjittered_vp * vec4(prev, 1.0);
}
