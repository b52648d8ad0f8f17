#version 450
// value[i] = value[i] * 2 + 1: each dispatch reads what the one before it wrote.
layout(local_size_x = 64) in;
layout(set = 0, binding = 0) buffer Values { uint value[]; } b;
void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i < b.value.length()) b.value[i] = b.value[i] * 2u + 1u;
}
