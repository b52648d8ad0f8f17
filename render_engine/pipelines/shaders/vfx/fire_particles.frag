#version 450
#extension GL_GOOGLE_include_directive : require
// Procedural fire, premultiplied (fs_world_mrt in the main pass, fs_world in the reflection).
#include "frame.glsl"
#include "particles_io.glsl"
#include "particle_textures.glsl"

#if defined(ENTRY_FS_WORLD_MRT)
#include "main_pass_outputs.glsl"
#else
layout(location = 0) out vec4 out_hdr;
#endif

void main() {
    if (frame_reflection_pass() && v_world.y < frame.sun_dir_water_y.w - 0.04) discard;
    vec2 uv = v_uv * 0.5 + 0.5;
    vec4 noise = texture(sampler2D(fire_packed_tex, aniso_sampler), uv + vec2(0.0, -0.4 * frame_time()));
    vec2 flow = (noise.gb * 2.0 - 1.0) * 0.08;
    float kind = floor(v_params.x + 0.01);
    vec4 strip = texture(sampler2D(fire_strip_tex, vfx_clamp_sampler), clamp(uv + flow, 0.0, 1.0));
    float shape = strip.a * smoothstep(1.0, 0.3, length(v_uv)) * step(noise.a * 0.5, strip.a);
    if (shape <= 0.002) discard;
    vec3 heat = mix(vec3(1.6, 0.35, 0.05), vec3(2.4, 1.4, 0.5), strip.r) * (1.0 + v_color.r);
    float life = clamp(v_color.a, 0.0, 1.0);
    float cover = kind > 0.5 && kind < 1.5 ? shape * life : 0.0;  // smoke covers, flame adds light
    out_hdr = vec4(heat * shape * life, cover);
#if defined(ENTRY_FS_WORLD_MRT)
    out_gbuf = vec4(0.0, 0.0, 0.0, kNoDepth);
    out_vel_mat = vec4(screen_motion(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0, shape * life * 0.4);
#endif
}
