// Group 1 of the particle and fire shaders (vfx_tex_bgl).
layout(set = 1, binding = 0) uniform texture2D fire_strip_tex;
layout(set = 1, binding = 1) uniform texture2D smoke_puff_tex;
layout(set = 1, binding = 2) uniform texture2D ember_spark_tex;
layout(set = 1, binding = 3) uniform sampler vfx_clamp_sampler;
layout(set = 1, binding = 4) uniform texture2D fire_packed_tex;
