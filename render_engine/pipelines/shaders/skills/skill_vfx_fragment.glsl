// The fragment entries all three skill files share: veil and additive, in the main pass (the three
// SkillMrts targets) and in the planar reflection (one colour). Each file supplies skill_shade().
#include "frame.glsl"
#include "skill_vfx_io.glsl"

layout(set = 1, binding = 0) uniform texture2DArray elf_tex_array;  // 28 layers
layout(set = 1, binding = 1) uniform sampler elf_sampler;

#if defined(ENTRY_FS_SKILL_VEIL_MRT) || defined(ENTRY_FS_SKILL_ADDITIVE_MRT)
#include "main_pass_outputs.glsl"
#else
layout(location = 0) out vec4 out_hdr;
#endif

#if defined(ENTRY_FS_SKILL_ADDITIVE_MRT) || defined(ENTRY_FS_SKILL_ADDITIVE)
const bool kAdditive = true;
#else
const bool kAdditive = false;
#endif

vec4 skill_shade(vec4 tex, float alpha);

vec3 soft_hdr(vec3 c) { return c / (1.0 + 0.2 * c); }

void main() {
    if (frame_reflection_pass() && v_world.y < frame.sun_dir_water_y.w - 0.04) discard;
    float layer = clamp(round(v_uv_params.w), 0.0, 27.0);
    vec4 tex = texture(sampler2DArray(elf_tex_array, elf_sampler), vec3(v_uv_params.xy, layer));
    float alpha = clamp(v_color_primary.a, 0.0, kAdditive ? 1.6 : 1.25);
    vec4 c = skill_shade(tex, alpha);
    if (c.a <= 0.0005 && max(max(c.r, c.g), c.b) <= 0.0005) discard;
    out_hdr = vec4(soft_hdr(c.rgb), c.a);
#if defined(ENTRY_FS_SKILL_VEIL_MRT) || defined(ENTRY_FS_SKILL_ADDITIVE_MRT)
    out_gbuf = vec4(0.0, 0.0, 0.0, kNoDepth);
    out_vel_mat = vec4(screen_motion(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0, clamp(c.a, 0.0, 1.0) * 0.5);
#endif
}
