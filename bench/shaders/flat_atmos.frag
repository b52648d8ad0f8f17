#version 450
// The effect benchmark's baseline: the atmosphere's quads in a flat colour, same outputs.
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_color;
layout(location = 0) out vec4 out_hdr;
layout(location = 1) out vec4 out_vel_mat;

void main() {
    if (dot(v_uv, v_uv) >= 1.0) discard;
    out_hdr = vec4(v_color.rgb, 0.3 * v_color.a);
    out_vel_mat = vec4(0.0);
}
