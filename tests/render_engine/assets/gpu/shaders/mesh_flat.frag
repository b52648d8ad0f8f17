#version 450
// The material's base colour, from the uniform block of the model material bind group.
layout(set = 0, binding = 3) uniform Material { vec4 base_color; } u_mat;
layout(location = 0) out vec4 o_color;
void main() { o_color = u_mat.base_color; }
