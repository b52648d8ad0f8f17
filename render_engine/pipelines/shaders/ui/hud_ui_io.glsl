// What the UI quad's vertex stage hands its fragment stage (VsOut).
#include "stage.glsl"
layout(location = 0) VARYING vec2 v_local_px;     // position inside the (unrotated) quad, pixels
layout(location = 1) VARYING vec2 v_box_size;     // quad size, pixels
layout(location = 2) VARYING vec2 v_uv;           // atlas coordinates
layout(location = 3) VARYING vec2 v_local_uv;     // 0..1 over the quad
layout(location = 4) VARYING vec2 v_screen_uv;    // 0.001..0.999 over the viewport
layout(location = 5) VARYING vec4 v_color;
layout(location = 6) VARYING vec4 v_border_color;
layout(location = 7) VARYING vec4 v_geom_params;
layout(location = 8) VARYING vec4 v_shader_params;
// The two colours in linear light, converted once a quad rather than at every pixel.
layout(location = 9) flat VARYING vec3 v_color_linear;
layout(location = 10) flat VARYING vec3 v_border_linear;
