#version 450
// The UI look benchmark's floor: a quad in one constant colour, blended as the looks are.
layout(location = 0) out vec4 out_color;

void main() { out_color = vec4(0.8, 0.6, 0.3, 0.75); }
