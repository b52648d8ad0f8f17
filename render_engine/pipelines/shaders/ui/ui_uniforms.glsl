layout(set = 0, binding = 0, std140) uniform UiUniforms {
    vec4 screen_time;  // viewport width and height in pixels, time in seconds, 8192 / atlas texture rows
} ui;
