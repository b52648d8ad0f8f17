#version 450
// The screens benchmark's floor: constant colours into one to three targets (the main pass writes
// three), or 1 or 12 reads of a smaller image (what an upscale into the surface reads at least).
layout(constant_id = 0) const uint kTaps = 0u;
layout(set = 0, binding = 0) uniform texture2D t_src;
layout(set = 0, binding = 1) uniform sampler s_lin;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_color;
layout(location = 1) out vec4 o_second;
layout(location = 2) out vec4 o_third;

void main() {
    if (kTaps == 0u) {
        o_color = vec4(0.2, 0.3, 0.4, 0.5);
    } else if (kTaps == 1u) {
        o_color = textureLod(sampler2D(t_src, s_lin), v_uv, 0.0);
    } else {
        ivec2 size = textureSize(sampler2D(t_src, s_lin), 0);
        ivec2 base = ivec2(floor(v_uv * vec2(size) - 0.5));
        vec4 sum = vec4(0.0);
        const ivec2 taps[12] = ivec2[12](ivec2(0, -1), ivec2(1, -1), ivec2(-1, 0), ivec2(0, 0), ivec2(1, 0), ivec2(2, 0),
                                         ivec2(-1, 1), ivec2(0, 1), ivec2(1, 1), ivec2(2, 1), ivec2(0, 2), ivec2(1, 2));
        for (int i = 0; i < 12; ++i)
            sum += texelFetch(sampler2D(t_src, s_lin), clamp(base + taps[i], ivec2(0), size - 1), 0);
        o_color = sum / 12.0;
    }
    o_second = vec4(0.5, 0.25, 0.125, 1.0);
    o_third = vec4(0.0, 0.0, 0.0, 1.0);
}
