#version 450
#extension GL_GOOGLE_include_directive : require
// The UI: one instanced quad per UiInstance, in window pixels with the origin top left.
#define ZO_VERTEX_STAGE
#include "ui_uniforms.glsl"
#include "hud_ui_io.glsl"
#include "ui_srgb.glsl"

layout(location = 0) in vec4 rect;
layout(location = 1) in vec4 uv_rect;
layout(location = 2) in vec4 color;
layout(location = 3) in vec4 border_color;
layout(location = 4) in vec4 geom_params;
layout(location = 5) in vec4 shader_params;

const vec2 kCorners[6] = vec2[](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));

float hash12(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

void main() {
    vec2 q = kCorners[gl_VertexIndex % 6];
    vec2 pixel = rect.xy + q * rect.zw;
    int id = int(round(geom_params.w));
    float t = ui.screen_time.z;

    // Rotation about the quad's centre; the special sprites use z as a fragment parameter.
    bool special_sprite = id == 0 && (shader_params.x > 1.5 || (shader_params.x > 0.5 && shader_params.y > 0.001));
    if ((id == 0 || id == 11 || id == 12) && abs(shader_params.z) > 0.0001 && !special_sprite) {
        vec2 c = rect.xy + 0.5 * rect.zw, d = pixel - c;
        float cs = cos(shader_params.z), sn = sin(shader_params.z);
        pixel = c + vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
    }

    // Nickname motion: glitch bursts (21, 22) and bobbing waves (23..30).
    int fx = int(round(shader_params.w));
    if (id == 11 && shader_params.x > 0.5 && shader_params.x <= 1.5 && fx >= 21 && fx <= 30) {
        float glyph_scale = clamp(rect.w / 16.0, 0.72, 1.45);
        float u = 0.5 * (geom_params.x + geom_params.y);
        if (fx <= 22) {
            float slot = floor(t * 18.0);
            float burst = fract(0.58 * t + (fx == 22 ? 0.37 : 0.0)) >= 0.84 ? 1.0 : 0.0;
            float h = hash12(vec2(u * 97.0, slot));
            if (burst > 0.5 && h >= 0.46) {
                float amp = fx == 21 ? 2.6 : 3.1;
                pixel += vec2((hash12(vec2(slot, u * 31.0)) * 2.0 - 1.0) * amp,
                              (hash12(vec2(u * 53.0, slot + 7.0)) * 2.0 - 1.0) * 0.95) * glyph_scale;
            }
        } else {
            const vec3 kWave[8] = vec3[](vec3(2.05, 7.4, 4.1), vec3(1.55, 5.8, 3.0), vec3(1.35, 5.0, 2.5),
                                         vec3(2.00, 7.2, 3.8), vec3(1.55, 6.4, 3.4), vec3(1.45, 6.0, 3.2),
                                         vec3(2.10, 7.8, 4.2), vec3(1.60, 6.2, 3.3));
            vec3 w = kWave[fx - 23];
            pixel.y += sin(u * w.y - t * w.z) * w.x * glyph_scale;
        }
    }

    vec2 screen = max(ui.screen_time.xy, vec2(1.0));
    gl_Position = vec4(2.0 * pixel.x / screen.x - 1.0, 1.0 - 2.0 * pixel.y / screen.y, 0.0, 1.0);
    v_local_px = q * rect.zw;
    v_box_size = rect.zw;
    v_uv = mix(uv_rect.xy, uv_rect.zw, q);
    v_local_uv = q;
    v_screen_uv = clamp(pixel / screen, vec2(0.001), vec2(0.999));
    v_color = color;
    v_border_color = border_color;
    v_color_linear = srgb_to_linear(color.rgb);
    v_border_linear = srgb_to_linear(border_color.rgb);
    v_geom_params = geom_params;
    v_shader_params = shader_params;
}
