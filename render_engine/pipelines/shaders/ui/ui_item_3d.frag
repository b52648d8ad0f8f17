#version 450
#extension GL_GOOGLE_include_directive : require
// Item preview shading under fixed studio lights, tone-mapped for the UI.
#include "ui_item_3d_uniforms.glsl"
#include "ui_item_3d_io.glsl"
#include "model_material.glsl"

layout(set = 0, binding = 3) uniform texture2D chrome_gold_tex;
layout(set = 0, binding = 4) uniform texture2D chrome_cyan_tex;
layout(set = 0, binding = 5) uniform sampler aniso_sampler;
layout(set = 0, binding = 6) uniform texture2D shiny_tex;
layout(set = 1, binding = 0) uniform texture2D albedo_tex;
layout(set = 1, binding = 1) uniform texture2D normal_tex;
layout(set = 1, binding = 2) uniform texture2D mask_tex;
layout(location = 0) out vec4 out_color;

void main() {
    float t = item_draw.item_params.w;
    vec2 uv = v_uv + mat.params1.zw * t;
    vec4 albedo = texture(sampler2D(albedo_tex, aniso_sampler), uv) * mat.base_color;
    vec4 mask = texture(sampler2D(mask_tex, aniso_sampler), uv);
    vec2 nxy = texture(sampler2D(normal_tex, aniso_sampler), uv).xy * 2.0 - 1.0;
    vec2 env_uv = normalize(v_view_normal + vec3(0.0, 1e-6, 0.0)).xy * 0.5 + 0.5;
    vec3 env = texture(sampler2D(chrome_gold_tex, aniso_sampler), env_uv).rgb * 0.5 +
               texture(sampler2D(chrome_cyan_tex, aniso_sampler), env_uv).rgb * 0.25 +
               texture(sampler2D(shiny_tex, aniso_sampler), env_uv).rgb * 0.25;
    uint mode = mat.flags.x;
    if (mode == 1u && albedo.a < max(mat.params0.x, 0.16)) discard;
    if (mode == 4u && albedo.a < 0.018) discard;
    vec3 n = normalize(v_view_normal + v_view_tangent.xyz * nxy.x * clamp(0.88 * mat.params0.w, 0.40, 0.88));
    vec3 sun = normalize(vec3(-0.44, 0.68, -0.78));
    vec3 fill = normalize(vec3(0.72, 0.20, -0.56));
    vec3 ambient = mix(vec3(0.24, 0.23, 0.26), vec3(0.48, 0.54, 0.66), n.y * 0.5 + 0.5);
    vec3 light = ambient + vec3(1.42, 1.34, 1.20) * max(dot(n, sun), 0.0) + vec3(0.44, 0.52, 0.72) * max(dot(n, fill), 0.0);
    float level = item_draw.item_params.x / 15.0;
    vec3 color = albedo.rgb * mat.body_light_blend.rgb * light * mix(1.0, mask.g, mat.params1.x) + env * level * 0.2;
    color = color / (1.0 + color);  // keeps previews within the UI's range
    if (mode == 3u) out_color = vec4(color * albedo.a, 0.0);
    else if (mode == 4u || mode == 5u) out_color = vec4(color * albedo.a, albedo.a);
    else out_color = vec4(color, 1.0);
}
