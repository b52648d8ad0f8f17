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
// The loading screen's drifting dust motes depend only on the time: worked out once a vertex, not
// on every pixel, which a software rasteriser would otherwise pay eight times over.
#include "boot_uniforms.glsl"
layout(location = 1) flat out vec4 v_motes[8];
// The progress and the account-screen transition, which the fragment stages branch on. Read from
// the uniform block there, the software device rebuilds a stage for every new value (it folds
// uniform branch conditions into the machine code): each frame of a moving bar was a compile.
layout(location = 9) flat out vec2 v_progress_transition;

// The rows the motes can reach (centres 0.16 to 0.82 of the height, radii at most 0.0052) bound
// where the loading screen draws its backdrop without them, and boot_mote_boxes repeats these
// formulas on the CPU for the boxes it redraws over the kept backdrop (boot_splash.cpp): keep
// them in step.
void boot_motes() {
    float t = u_boot.viewport_time_prog.z;
    for (int k = 0; k < 8; ++k) {
        float f = float(k);
        float seed_x = fract(sin(71.13 * f + 0.37) * 43758.5453);
        float seed_y = fract(sin(119.71 * f + 0.83) * 24634.6345);
        float x = fract(seed_x + t * (0.007 + 0.003 * mod(f, 3.0)) + 0.014 * sin(0.45 * t + 1.9 * f));
        float y = 0.16 + 0.66 * fract(seed_y - t * (0.005 + 0.002 * mod(f, 2.0)) + 0.010 * cos(0.38 * t + f));
        float radius = 0.0024 + 0.0014 * mod(f, 3.0);
        float twinkle = 0.55 + 0.45 * sin(t * (1.2 + 0.19 * f) + 2.4 * f);
        v_motes[k] = vec4(x, y, radius, twinkle);
    }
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
