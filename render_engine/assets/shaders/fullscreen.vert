#version 450
// One triangle over the whole target: (-1, -3), (3, 1), (-1, 1) in y-up clip space, with uv (0, 0)
// at the top-left of the window. The stage backdrop sits at the far depth (DEPTH) so that it only
// fills what nothing else covered.
#ifndef DEPTH
#define DEPTH 0.0
#endif
layout(location = 0) out vec2 v_uv;

void main() {
    const vec2 corners[3] = vec2[](vec2(-1.0, -3.0), vec2(3.0, 1.0), vec2(-1.0, 1.0));
    vec2 p = corners[gl_VertexIndex];
    gl_Position = vec4(p, DEPTH, 1.0);
    v_uv = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
}
