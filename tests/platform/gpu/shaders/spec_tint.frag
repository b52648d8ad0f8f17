#version 450
// A colour fixed per pipeline: constant 3 picks the channel, constant 5 is its level.
layout(constant_id = 3) const uint kChannel = 0u;
layout(constant_id = 5) const float kLevel = 1.0;
layout(location = 0) out vec4 o_color;
void main() {
    vec4 c = vec4(0.0, 0.0, 0.0, 1.0);
    c[kChannel] = kLevel;
    o_color = c;
}
