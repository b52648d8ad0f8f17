#version 450
// Each target texel takes the texel at the same place in level 0 of the source, unfiltered.
layout(set = 0, binding = 0) uniform texture2D t_src;
layout(set = 0, binding = 1) uniform sampler s_point;
layout(location = 0) out vec4 o_color;
void main() { o_color = texelFetch(sampler2D(t_src, s_point), ivec2(gl_FragCoord.xy), 0); }
