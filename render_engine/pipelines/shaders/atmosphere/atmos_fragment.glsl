// The atmosphere shaders' shared fragment frame: the soft depth test against the scene's G-buffer
// depth, the motion vector and the two outputs (AtmosMrts). Each file supplies atmos_density().
#define ZO_FRAME_UNIFORMS_ONLY
#include "frame.glsl"
#include "atmos_io.glsl"
#include "post_uniforms.glsl"

layout(set = 1, binding = 0) uniform texture2D t_scene_gbuf;
layout(set = 1, binding = 1, std140) uniform AtmosDepthUniforms { ZO_POST_UNIFORM_FIELDS } atmos;

layout(location = 0) out vec4 out_hdr;
layout(location = 1) out vec4 out_vel_mat;

float atmos_density(float r2);
const vec2 kVelMatScale = ATMOS_VEL_MAT_SCALE;  // (k, cap) of the coverage weight

// Scene view depth at this pixel: 240 on sky pixels.
float scene_view_depth() {
    ivec2 size = textureSize(t_scene_gbuf, 0);
    ivec2 p = clamp(ivec2(gl_FragCoord.xy), ivec2(0), size - 1);
    float a = texelFetch(t_scene_gbuf, p, 0).a;
    return a > 500.0 ? 240.0 : a + atmos.cam_fwd_and_focus.w;
}

void main() {
    float r2 = dot(v_uv, v_uv);
    if (r2 >= 1.0) discard;
    float frag_z = dot(v_world - atmos.cam_pos_and_reset.xyz, atmos.cam_fwd_and_focus.xyz);
    float gap = scene_view_depth() - frag_z;
    if (gap <= 0.02) discard;
    float soft = smoothstep(0.02, 0.42, gap);
    float alpha = clamp(atmos_density(r2) * v_color.a * soft, 0.0, 0.9);
    if (alpha < 0.004) discard;
    vec3 lit = frame.sky_ambient_point_count.rgb * 1.12 + frame.sun_color_clip_sign.rgb * (0.36 + 0.44 * frame.fish_count_daylight.y);
    out_hdr = vec4(v_color.rgb * clamp(lit, vec3(0.3), vec3(1.5)), alpha);
    out_vel_mat = vec4(screen_motion(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0,
                       clamp(alpha * kVelMatScale.x, 0.0, kVelMatScale.y));
}
