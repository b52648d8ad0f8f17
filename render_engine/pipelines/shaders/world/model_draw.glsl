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

#ifdef ZO_VERTEX_STAGE
// The slots as RGBA32F texels, 16 a slot (its fields in order), 256 slots a row: a software
// rasteriser fetches texels for the whole vertex batch where it reads a storage buffer lane by lane.
layout(set = 2, binding = 0) uniform texture2D draw_slot_texels;

// The slot at `index`, kept inside the bound texture whatever the index (a texture narrower than a
// full row holds its first row alone).
ModelDrawSlot model_draw_slot(uint index, out uint kept) {
    uvec2 size = uvec2(textureSize(draw_slot_texels, 0));
    uint per_row = min(size.x / 16u, 256u);
    uint count = max(per_row == 256u ? per_row * size.y : per_row, 1u);
    kept = min(index, count - 1u);
    ivec2 at = ivec2(int((kept & 255u) * 16u), int(kept >> 8));
#define ZO_SLOT_TEXEL(k) texelFetch(draw_slot_texels, at + ivec2(k, 0), 0)
    ModelDrawSlot s;
    s.model_mat = mat4(ZO_SLOT_TEXEL(0), ZO_SLOT_TEXEL(1), ZO_SLOT_TEXEL(2), ZO_SLOT_TEXEL(3));
    s.glow_upgrade = ZO_SLOT_TEXEL(4);
    s.extra_flags = ZO_SLOT_TEXEL(5);
    s.part_color1 = ZO_SLOT_TEXEL(6);
    s.part_color2 = ZO_SLOT_TEXEL(7);
    s.ancient_color = ZO_SLOT_TEXEL(8);
    s.prev_model_mat = mat4(ZO_SLOT_TEXEL(9), ZO_SLOT_TEXEL(10), ZO_SLOT_TEXEL(11), ZO_SLOT_TEXEL(12));
    s.motion_params = ZO_SLOT_TEXEL(13);
    s.cosmetic_fx = ZO_SLOT_TEXEL(14);
    s._pad1 = ZO_SLOT_TEXEL(15);
#undef ZO_SLOT_TEXEL
    return s;
}
#endif
#endif
