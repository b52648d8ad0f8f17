#version 450
// Fills a storage image with the colour of a (dynamically offset) uniform block.
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 0, rgba8) uniform writeonly image2D img;
layout(set = 0, binding = 1) uniform Paint { vec4 color; } u;
void main() { imageStore(img, ivec2(gl_GlobalInvocationID.xy), u.color); }
