// The post-processing parameters (512 bytes). The atmosphere shaders read the same record as
// AtmosDepthUniforms.
#ifndef ZO_POST_UNIFORMS_GLSL
#define ZO_POST_UNIFORMS_GLSL
#define ZO_POST_UNIFORM_FIELDS \
    mat4 unjittered_vp;        \
    mat4 inv_unjittered_vp;    \
    mat4 prev_unjittered_vp;   \
    mat4 view_mat;             \
    mat4 light_view_proj;      \
    vec4 texel_and_sharpness;  \
    vec4 blur_params;          \
    vec4 cam_pos_and_reset;    \
    vec4 cam_fwd_and_focus;    \
    vec4 proj_tan_and_flags;   \
    vec4 sun_dir_and_daylight; \
    vec4 fog_and_extra;        \
    vec4 jitter_and_out_inv;   \
    vec4 sun_color_and_water_y;\
    vec4 calibration_params;   \
    vec4 lens_fx_params;       \
    vec4 extra_optics;
#endif
