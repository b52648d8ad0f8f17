#version 450
// One triangle from the vertex index: bottom-left red, bottom-right green, top blue (y up).
layout(location = 0) out vec3 v_color;
void main() {
    const vec2 pos[3] = vec2[](vec2(-0.8, -0.8), vec2(0.8, -0.8), vec2(0.0, 0.8));
    const vec3 col[3] = vec3[](vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1));
    gl_Position = vec4(pos[gl_VertexIndex], 0.0, 1.0);
    v_color = col[gl_VertexIndex];
}
