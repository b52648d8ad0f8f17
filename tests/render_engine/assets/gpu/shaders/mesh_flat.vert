#version 450
// The mesh vertex's position (offset 0 of 72 bytes) straight to clip space.
layout(location = 0) in vec3 a_position;
void main() { gl_Position = vec4(a_position.xy, 0.0, 1.0); }
