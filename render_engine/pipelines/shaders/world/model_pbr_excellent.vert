#version 450
#extension GL_GOOGLE_include_directive : require
// Models: every mesh of the world, static or skinned, many instances a draw (entries vs_main,
// vs_shadow_opaque, vs_shadow_cutout).
#define ZO_VERTEX_STAGE
#include "frame.glsl"
#include "model_pbr_excellent_io.glsl"

layout(set = 2, binding = 1, std430) readonly buffer SkinBones { mat4 skin_bones[]; };
layout(set = 2, binding = 2, std430) readonly buffer PrevSkinBones { mat4 prev_skin_bones[]; };

layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 tangent;
layout(location = 3) in vec2 uv;
layout(location = 4) in uvec4 joints;
layout(location = 5) in vec4 weights;
layout(location = 6) in uvec4 inst_slots;  // draw slot, first bone, first previous bone, unused

// Blended bone matrix, or none when the weights are all (near) zero: the bind pose stays.
bool skin_matrix(uint first, bool previous, out mat4 m) {
    float sum = weights.x + weights.y + weights.z + weights.w;
    m = mat4(1.0);
    if (sum <= 0.001) return false;
    vec4 w = weights / sum;
    if (previous) {
        m = w.x * prev_skin_bones[first + joints.x] + w.y * prev_skin_bones[first + joints.y] +
            w.z * prev_skin_bones[first + joints.z] + w.w * prev_skin_bones[first + joints.w];
    } else {
        m = w.x * skin_bones[first + joints.x] + w.y * skin_bones[first + joints.y] +
            w.z * skin_bones[first + joints.z] + w.w * skin_bones[first + joints.w];
    }
    return true;
}

void main() {
    ModelDrawSlot slot = draw_slots[inst_slots.x];
    bool skinned = slot.extra_flags.x > 0.5;
    mat4 skin = mat4(1.0);
    if (skinned) skin_matrix(inst_slots.y, false, skin);
    vec4 local = skin * vec4(pos, 1.0);
    vec4 world = slot.model_mat * local;
#if defined(ENTRY_VS_SHADOW_OPAQUE) || defined(ENTRY_VS_SHADOW_CUTOUT)
    gl_Position = frame.view_proj * world;  // the shadow pass's block holds the light's matrix
    v_uv = uv;
    v_slot = inst_slots.x;
#else
    mat4 prev_skin = skin;
    if (skinned && slot.motion_params.x > 0.5) skin_matrix(inst_slots.z, true, prev_skin);
    vec4 prev_local = prev_skin * vec4(pos, 1.0);
    vec4 prev_world = slot.motion_params.y > 0.5 ? slot.prev_model_mat * prev_local : world;
    mat3 basis = mat3(slot.model_mat) * mat3(skin);
    gl_Position = frame.view_proj * world;
    v_world = world.xyz;
    v_normal = normalize(basis * normal + vec3(0.0, 1e-6, 0.0));
    v_tangent = vec4(normalize(basis * tangent.xyz + vec3(1e-6, 0.0, 0.0)), tangent.w);
    v_uv = uv;
    v_local = local.xyz;
    v_bind_pos = pos;
    v_cur_clip = frame.unjittered_vp * world;
    v_prev_clip = frame.prev_unjittered_vp * prev_world;
    v_slot = inst_slots.x;
#endif
}
