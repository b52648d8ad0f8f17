// One item preview's record, chosen by the dynamic offset (176 bytes used of a 256-byte slot).
layout(set = 2, binding = 0, std140) uniform UiItem3dUniforms {
    mat4 mvp;
    mat4 model_rot;
    vec4 item_params;  // upgrade level, rarity, hover glow, time
    vec4 part_color1;  // rgb set colour, w 1 = no level effects
    vec4 part_color2;
} item_draw;
