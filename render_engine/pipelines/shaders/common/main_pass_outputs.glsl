// The main pass's three colour outputs (FsMrts): linear HDR colour, the G-buffer (normal with its
// reactive length, view depth or 9999), and screen motion with material values.
#ifndef ZO_MAIN_PASS_OUTPUTS_GLSL
#define ZO_MAIN_PASS_OUTPUTS_GLSL
layout(location = 0) out vec4 out_hdr;
layout(location = 1) out vec4 out_gbuf;
layout(location = 2) out vec4 out_vel_mat;
#endif
