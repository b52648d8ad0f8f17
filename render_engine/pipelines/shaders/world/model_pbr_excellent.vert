#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
// Models: every mesh of the world, static or skinned, many instances a draw (entries vs_main,
// vs_shadow_opaque, vs_shadow_cutout). Skinning, plant wind and trample, and the aura-shell and
// spectral-wraith offsets; the previous position carries every offset so still things do not move.
#define ZO_VERTEX_STAGE
#include "frame.glsl"
#include "model_pbr_excellent_io.glsl"
#include "world_shading.glsl"

// This pose's and the last frame's palettes: a bone is four RGBA32F texels (its columns), 1,024
// bones a row. A software rasteriser fetches texels for the whole batch where it would read a
// storage buffer one lane at a time.
layout(set = 2, binding = 1) uniform texture2D skin_palette;
layout(set = 2, binding = 2) uniform texture2D prev_skin_palette;

mat4 palette_bone(texture2D palette, uint bone) {
    ivec2 at = ivec2(int((bone & 1023u) * 4u), int(bone >> 10));
    return mat4(texelFetch(palette, at, 0), texelFetch(palette, at + ivec2(1, 0), 0),
                texelFetch(palette, at + ivec2(2, 0), 0), texelFetch(palette, at + ivec2(3, 0), 0));
}

mat4 blended_bone(texture2D palette, uvec4 j, vec4 w) {
    return w.x * palette_bone(palette, j.x) + w.y * palette_bone(palette, j.y) + w.z * palette_bone(palette, j.z) +
           w.w * palette_bone(palette, j.w);
}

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
    if (!(sum > 0.001)) return false;
    vec4 w = weights / sum;
    // Palette indices stay inside the bound palette whatever the vertex says (a palette narrower
    // than a full row holds its first row alone).
    uvec2 size = uvec2(previous ? textureSize(prev_skin_palette, 0) : textureSize(skin_palette, 0));
    uint per_row = min(size.x / 4u, 1024u);
    uint last = max(per_row == 1024u ? per_row * size.y : per_row, 1u) - 1u;
    uvec4 j = min(uvec4(first) + joints, uvec4(last));
    m = previous ? blended_bone(prev_skin_palette, j, w) : blended_bone(skin_palette, j, w);
    return true;
}

// Frond weight of a grass-frond vertex from its local position (hanging vines below −0.025).
float frond_weight(vec3 local) {
    if (local.y < -0.025) return smoothstep(0.04, 0.85, -local.y);
    return smoothstep(0.03, 0.62, local.y) * (0.58 + 0.42 * clamp(0.95 * length(local.xz), 0.0, 1.0));
}

// Wind offset at time t for a world point with weights from the local position.
vec3 wind_offset(vec3 world, vec3 local, float sway, float t) {
    if (sway < 0.01) return vec3(0.0);
    float phi = 0.37 * world.x + 0.29 * world.z;
    if (sway >= 1.2) {
        float w = frond_weight(local);
        float gust = 0.88 + 0.28 * sin(0.74 * t + 0.09 * (world.x + world.z));
        float main_wave = 0.092 * sin(2.40 * t + phi) + 0.034 * cos(3.85 * t + 1.37 * phi);
        float side = 0.042 * cos(1.95 * t + 1.15 * phi);
        vec2 dir = vec2(0.82, 0.57);
        vec2 xz = (dir * main_wave + vec2(-dir.y, dir.x) * side) * gust * w;
        return vec3(xz.x, -0.16 * abs(main_wave) * gust * w, xz.y);
    }
    float radial = length(local.xz);
    float trunk_lock = smoothstep(0.16, 0.72, radial);
    float hw = clamp((local.y - 0.35) * 0.42, 0.0, 1.0) * trunk_lock;
    float s = 0.045 * sin(1.72 * t + phi) + 0.016 * cos(2.80 * t + 1.31 * phi);
    float flutter = 0.016 * cos(2.15 * t + 0.92 * phi);
    float bob = 0.012 * sin(2.05 * t + 0.85 * phi);
    return vec3(s, bob * trunk_lock, flutter) * hw * sway;
}

void main() {
    uint slot_index;
    ModelDrawSlot slot = model_draw_slot(inst_slots.x, slot_index);
    bool skinned = slot.extra_flags.x > 0.5;
    mat4 skin = mat4(1.0);
    if (skinned) skin_matrix(inst_slots.y, false, skin);
    vec4 local = skin * vec4(pos, 1.0);
    vec4 world = slot.model_mat * local;
    float sway = clamp(finite_or(mat.params1.y, 0.0), 0.0, 4.0);
    float t = fs_time();
    vec3 wind_now = wind_offset(world.xyz, pos, sway, t);
    // Trample: grass fronds (not hanging parts) bend away from the first 16 contacts near them.
    vec3 trample = vec3(0.0);
    if (sway >= 1.2 && pos.y >= -0.025) {
        vec2 push = vec2(0.0);
        float smax = 0.0;
        for (int i = 0; i < 16; ++i) {
            vec4 e = fs_trample(i);
            if (trample_end(e)) break;
            if (e.w < 0.05 || e.w > 999.0 || abs(e.y - world.y) > 2.0) continue;
            vec2 d = world.xz - e.xz;
            float dist = length(d);
            float s = smoothstep(0.0, 1.0, 1.0 - dist / e.w);
            if (s <= 0.0) continue;
            push += (dist > 1e-4 ? d / dist : vec2(0.0)) * s;
            smax = max(smax, s);
        }
        float pl = length(push);
        if (pl > 1.2) push *= 1.2 / pl;
        trample = vec3(0.30 * push.x, -0.14 * smax, 0.30 * push.y) * frond_weight(pos);
    }

#if defined(ENTRY_VS_SHADOW_OPAQUE) || defined(ENTRY_VS_SHADOW_CUTOUT)
    gl_Position = frame.view_proj * vec4(world.xyz + wind_now + trample, 1.0);  // the shadow pass's block holds the light's matrix
    v_uv = uv;
    v_slot = slot_index;
#else
    mat4 prev_skin = skin;
    if (skinned && slot.motion_params.x > 0.5) skin_matrix(inst_slots.z, true, prev_skin);
    vec4 prev_local = prev_skin * vec4(pos, 1.0);
    vec4 prev_world = slot.motion_params.y > 0.5 ? slot.prev_model_mat * prev_local : world;
    mat3 basis = mat3(slot.model_mat) * mat3(skin);
    vec3 n_world = safe_normalize(basis * normal, vec3(0.0, 1.0, 0.0));
    vec3 wind_prev = wind_offset(prev_world.xyz, pos, sway, fs_prev_time());
    vec3 w = world.xyz + wind_now + trample;
    vec3 pw = prev_world.xyz + wind_prev + trample;

    // Aura shells and spectral wraiths move the surface; the previous position keeps the offset.
    float draw_mode = slot.motion_params.z;
    if (draw_mode > 1.5 && draw_mode <= 2.5) {
        float dist = clamp(slot.extra_flags.w, 0.003, 0.145);
        float fx = floor(slot.cosmetic_fx.x + 0.5);
        float lick = 0.5 + 0.5 * sin(7.0 * pos.y - 5.2 * t + 3.0 * pos.x);
        float pattern = 0.85 + 0.15 * sin(2.2 * t + 4.0 * pos.y);  // breathing silk
        vec3 extra = vec3(0.0);
        if (fx < 0.5) {
            pattern = 0.74 + 0.56 * lick;
            extra = vec3(0.0, 0.70 * lick * dist, 0.0);
        } else if (abs(fx - 8.0) < 0.5) {
            pattern = 1.0 + 0.25 * step(0.5, fract(13.0 * pos.y + 9.0 * t));
        } else if (abs(fx - 4.0) < 0.5 || abs(fx - 6.0) < 0.5) {
            pattern = 0.9;
        } else if (abs(fx - 2.0) < 0.5) {
            pattern = 1.0 + 0.3 * sin(atan(pos.z, pos.x + 1e-5) * 3.0 - 2.0 * t);
        } else if (abs(fx - 14.0) < 0.5 || abs(fx - 18.0) < 0.5) {
            pattern = 1.1 + 0.4 * value_noise(pos.xy * 5.0 + vec2(0.0, -0.6 * t));
            extra = clamp(finite_or(slot._pad1.xyz, vec3(0.0)), vec3(-1.0), vec3(1.0)) * dist * 0.8 * max(pos.y, 0.0);
        } else if (abs(fx - 3.0) < 0.5 || abs(fx - 7.0) < 0.5) {
            pattern = 0.9 + 0.9 * lick;
            extra = vec3(0.0, 1.2 * lick * dist, 0.0);
        }
        vec3 off = n_world * dist * pattern + extra;
        w += off;
        pw += off;
    } else if (draw_mode > 2.5 && pos.y < 0.14 && pos.z < -0.02) {
        float seed = slot.ancient_color.w;
        float hem = clamp((0.14 - pos.y) * 3.0, 0.0, 1.0);
        vec3 flutter_l = vec3(0.044 * sin(7.6 * t + seed + 3.0 * pos.y) + 0.018 * cos(11.4 * t + 2.0 * seed),
                              0.0, 0.044 * cos(7.6 * t + 1.3 * seed) + 0.018 * sin(11.4 * t + seed + 5.0 * pos.x)) * hem;
        vec3 off = mat3(slot.model_mat) * flutter_l;
        w += off;
        pw += off;
    }

    gl_Position = frame.view_proj * vec4(w, 1.0);
    v_world = w;
    v_normal = n_world;
    v_tangent = vec4(safe_normalize(basis * tangent.xyz, vec3(1.0, 0.0, 0.0)), tangent.w);
    v_uv = uv;
    v_local = local.xyz;
    v_bind_pos = pos;
    v_cur_clip = frame.unjittered_vp * vec4(w, 1.0);
    v_prev_clip = frame.prev_unjittered_vp * vec4(pw, 1.0);
    v_slot_m0 = vec4(slot.model_mat[0].xyz, slot.model_mat[3].y);
    v_slot_m1 = vec4(slot.model_mat[1].xyz, slot.ancient_color.w);
    v_slot_m2 = vec4(slot.model_mat[2].xyz, slot.extra_flags.x);
    v_slot_glow_upgrade = slot.glow_upgrade;
    v_slot_part_color1 = slot.part_color1;
    v_slot_part_color2 = slot.part_color2;
    v_slot_motion = vec4(slot.motion_params.yzw, slot.extra_flags.y);
    v_slot_fx = vec4(slot.cosmetic_fx.xy, slot.extra_flags.z, 0.0);
#endif
}
