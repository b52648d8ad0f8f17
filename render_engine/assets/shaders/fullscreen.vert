#version 450
#extension GL_GOOGLE_include_directive : require
// One triangle over the whole target: (-1, -3), (3, 1), (-1, 1) in y-up clip space, with uv (0, 0)
// at the top-left of the window. The stage backdrop sits at the far depth (DEPTH) so that it only
// fills what nothing else covered.
#ifndef DEPTH
#define DEPTH 0.0
#endif
layout(location = 0) out vec2 v_uv;

#ifdef BOOT_MOTES
// The loading screen's drifting dust motes, worked out on the CPU (boot_motes in boot_splash.cpp,
// which also bounds the boxes redrawn round them) and handed on flat: the fragment stage reads
// them from here rather than the uniform block, as it reads the progress below.
#include "boot_uniforms.glsl"
layout(location = 1) flat out vec4 v_motes[8];
// The progress and the account-screen transition, which the fragment stages branch on. Read from
// the uniform block there, the software device rebuilds a stage for every new value (it folds
// uniform branch conditions into the machine code): each frame of a moving bar was a compile.
layout(location = 9) flat out vec2 v_progress_transition;

void boot_motes() {
    for (int k = 0; k < 8; ++k) v_motes[k] = u_boot.motes[k];
}
#endif

void main() {
    const vec2 corners[3] = vec2[](vec2(-1.0, -3.0), vec2(3.0, 1.0), vec2(-1.0, 1.0));
    vec2 p = corners[gl_VertexIndex];
    gl_Position = vec4(p, DEPTH, 1.0);
    v_uv = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
#ifdef BOOT_MOTES
    boot_motes();
    v_progress_transition = vec2(u_boot.viewport_time_prog.w, u_boot.auth_params.x);
#endif
}
