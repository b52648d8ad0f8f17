#version 450
#extension GL_GOOGLE_include_directive : require
// UI looks chosen by the shader id in geom_params.w; output premultiplied.
#include "ui_uniforms.glsl"
#include "hud_ui_io.glsl"

layout(set = 0, binding = 1) uniform texture2D atlas_tex;
layout(set = 0, binding = 2) uniform texture2D backdrop_blur_tex;
layout(set = 0, binding = 3) uniform sampler ui_sampler;
layout(location = 0) out vec4 out_color;

vec3 srgb_to_linear(vec3 c) { return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c)); }

// Signed distance to a rounded box of half size `half_size` and corner radius `r`.
float rounded_box(vec2 p, vec2 half_size, float r) {
    vec2 q = abs(p) - half_size + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    vec4 atlas = texture(sampler2D(atlas_tex, ui_sampler), v_atlas_uv);
    vec2 screen_uv = gl_FragCoord.xy / max(ui.screen_time.xy, vec2(1.0));
    vec3 backdrop = texture(sampler2D(backdrop_blur_tex, ui_sampler), screen_uv).rgb;
    int id = int(round(v_geom_params.w));
    vec2 p = (v_local - 0.5) * v_size;
    float radius = min(v_geom_params.x, 0.5 * min(v_size.x, v_size.y));
    float d = rounded_box(p, 0.5 * v_size, radius);
    float inside = clamp(0.5 - d, 0.0, 1.0);
    float border = clamp(0.5 - abs(d + 0.5 * v_geom_params.y) + 0.5 * v_geom_params.y, 0.0, 1.0);
    vec4 fill = vec4(srgb_to_linear(v_color.rgb), v_color.a);
    vec4 edge = vec4(srgb_to_linear(v_border_color.rgb), v_border_color.a);
    vec4 c;
    if (id == 0 && v_shader_params.x > 0.5) {
        c = vec4(srgb_to_linear(atlas.rgb) * fill.rgb, atlas.a * fill.a);
    } else if (id == 1 || id == 4) {
        c = vec4(mix(backdrop, fill.rgb, fill.a), 1.0);
        c = mix(c, edge, border * edge.a);
        c.a *= inside;
    } else if (id == 11) {
        float coverage = max(max(atlas.r, atlas.g), atlas.b);
        c = vec4(fill.rgb, coverage * fill.a);
    } else {
        c = mix(fill, edge, v_geom_params.y > 0.0 ? border : 0.0);
        c.a *= inside;
    }
    out_color = vec4(c.rgb * c.a, c.a);
}
