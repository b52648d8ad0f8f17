// The model shader's per-instance records (group 2).
#ifndef ZO_MODEL_DRAW_GLSL
#define ZO_MODEL_DRAW_GLSL

// 256 bytes a slot; the first 224 bytes are what the shader calls ModelDrawUniforms.
struct ModelDrawSlot {
    mat4 model_mat;
    vec4 glow_upgrade;
    vec4 extra_flags;
    vec4 part_color1;
    vec4 part_color2;
    vec4 ancient_color;
    mat4 prev_model_mat;
    vec4 motion_params;
    vec4 cosmetic_fx;
    vec4 _pad1;
};


layout(set = 2, binding = 0, std430) readonly buffer ModelDrawSlots { ModelDrawSlot draw_slots[]; };
#endif
