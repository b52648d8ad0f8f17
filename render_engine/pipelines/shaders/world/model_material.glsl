// A model material's uniform record (group 1, binding 3), shared by the model and item-preview
// shaders.
#ifndef ZO_MODEL_MATERIAL_GLSL
#define ZO_MODEL_MATERIAL_GLSL
layout(set = 1, binding = 3, std140) uniform ModelMaterialUniforms {
    vec4 base_color;
    vec4 params0;  // alpha cutoff, metallic, smoothness, bump scale
    vec4 params1;  // AO strength, wind sway, UV scroll
    uvec4 flags;   // render mode, wing kind, chasm exemption, unused
    vec4 body_light_blend;
    vec4 uv_frames;
    vec4 special_chrome_col;
    vec4 extra_mat;
} mat;
#endif
