#version 450
// Writes value[i] = i * i + bias into a storage buffer.
layout(local_size_x = 64) in;
layout(set = 0, binding = 0) buffer Values { uint value[]; } b;
layout(set = 0, binding = 1) uniform Params { uint count; uint bias; } p;
void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i < p.count) b.value[i] = i * i + p.bias;
}
