#version 450
// A flat colour into the three main-pass targets: the world shader and world look benchmarks' floor.
layout(location = 0) out vec4 out_hdr;
layout(location = 1) out vec4 out_gbuf;
layout(location = 2) out vec4 out_vel_mat;
void main() {
    out_hdr = vec4(0.4, 0.35, 0.3, 1.0);
    out_gbuf = vec4(0.0, 1.0, 0.0, 10.0);
    out_vel_mat = vec4(0.0, 0.0, 0.2, 0.04);
}
