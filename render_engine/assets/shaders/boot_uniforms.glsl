// The loading screen's uniform block (group 0, binding 0), read by its vertex and fragment stages.
layout(set = 0, binding = 0) uniform BootUniforms {
    vec4 viewport_time_prog;  // width, height, seconds, progress
    vec4 state_params;        // master alpha, art aspect, bracket x (label-local), logo aspect
    vec4 auth_params;         // transition, mode selector (0), unused, unused
    vec4 motes[8];            // the dust motes: x, y, radius, twinkle (boot_motes in boot_splash.cpp)
} u_boot;
