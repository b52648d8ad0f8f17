// What the river and frozen-river shaders share: the water vertex and group 1.
#ifndef ZO_WATER_COMMON_GLSL
#define ZO_WATER_COMMON_GLSL
#ifndef ZO_VERTEX_STAGE
layout(set = 1, binding = 0) uniform texture2D reflection_tex;
layout(set = 1, binding = 1) uniform texture2D refraction_tex;  // alpha: scene height, >= 500 none
layout(set = 1, binding = 2) uniform texture2D caustics_tex;
layout(set = 1, binding = 3) uniform texture2D foam_tex;
layout(set = 1, binding = 4) uniform texture2D water_normal_tex;
layout(set = 1, binding = 5) uniform sampler clamp_sampler;
#endif

// Bed height: uv1.x when uv1 is non-zero, else from the colour's red channel.
float water_bed_height(vec3 pos, vec4 color, vec2 uv1) {
    return (uv1.x != 0.0 || uv1.y != 0.0) ? uv1.x : pos.y - (color.r - 0.25) * 2.0;
}
#endif
