#version 450
#extension GL_GOOGLE_include_directive : require
// Particle shading by kind (fs_main: one HDR colour; fs_main_mrt: the main pass's three targets).
#include "frame.glsl"
#include "particles_io.glsl"
#include "particle_textures.glsl"
layout(set = 1, binding = 5) uniform texture2D aurvek_fx_tex;

#if defined(ENTRY_FS_MAIN_MRT)
#include "main_pass_outputs.glsl"
#else
layout(location = 0) out vec4 out_hdr;
#endif

void main() {
    float r2 = dot(v_uv, v_uv);
    if (r2 >= 1.0) discard;
    vec2 tex_uv = v_uv * 0.5 + 0.5;
    vec4 smoke = texture(sampler2D(smoke_puff_tex, vfx_clamp_sampler), tex_uv);
    float glint = texture(sampler2D(shiny_tex, aniso_sampler), tex_uv).r;
    float falloff = (1.0 - r2) * (1.0 - r2);
    float a = clamp(v_color.a * falloff * mix(1.0, smoke.a, step(0.5, v_params.x)), 0.0, 1.0);
    vec3 rgb = v_color.rgb * (1.0 + 0.1 * glint);
    out_hdr = vec4(rgb, a);
#if defined(ENTRY_FS_MAIN_MRT)
    out_gbuf = vec4(0.0, 0.0, 0.0, kNoDepth);
    out_vel_mat = vec4(screen_motion(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0, a * 0.5);
#endif
}
