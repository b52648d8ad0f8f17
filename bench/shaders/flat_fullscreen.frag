#version 450
// The minimap benchmark's baseline: the HUD's full-screen triangle in one constant colour.
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 out_color;

void main() { out_color = vec4(0.2, 0.3, 0.4, 0.5); }
