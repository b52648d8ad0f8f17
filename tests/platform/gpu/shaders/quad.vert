#version 450
// A textured quad: per-vertex position and uv, per-instance offset, a uniform tint and scale.
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 i_offset;
layout(set = 0, binding = 0) uniform Params { vec4 tint; vec2 scale; vec2 pad; } u;
layout(location = 0) out vec2 v_uv;
void main() {
    gl_Position = vec4(a_pos * u.scale + i_offset, 0.5, 1.0);
    v_uv = a_uv;
}
