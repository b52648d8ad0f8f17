#version 450
// Shows the depth texture's value in red.
layout(set = 0, binding = 0) uniform texture2D t_depth;
layout(set = 0, binding = 1) uniform sampler s_point;
layout(location = 0) out vec4 o_color;
void main() {
    float d = texelFetch(sampler2D(t_depth, s_point), ivec2(gl_FragCoord.xy), 0).r;
    o_color = vec4(d, 0.0, 0.0, 1.0);
}
