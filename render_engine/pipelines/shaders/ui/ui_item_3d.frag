#version 450
#extension GL_GOOGLE_include_directive : require
// Item preview shading: animated UV, cut-out and black-key modes, studio lights with GGX specular,
// the upgrade-level chrome overlay and rarity colours, body tint by level, tone-mapped for the UI.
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

const vec3 kCameraPos = vec3(0.0, 0.0, -3.2);
const vec3 kSunDir = vec3(-0.44, 0.68, -0.78);
const vec3 kSunColor = vec3(1.42, 1.34, 1.20);
const vec3 kFillDir = vec3(0.72, 0.20, -0.56);
const vec3 kFillColor = vec3(0.44, 0.52, 0.72);
const vec3 kGroundAmbient = vec3(0.24, 0.23, 0.26);
const vec3 kSkyAmbient = vec3(0.48, 0.54, 0.66);
const float kPi = 3.14159265;

// Switches and small integers read back through tables, as data: the software driver specialises a
// stage on the block values its branches read and rebuilds it at every bind of the block, which here
// is every preview drawn.
const uint kSwitchAsData[8] = uint[](0u, 1u, 0u, 0u, 0u, 0u, 0u, 0u);
bool as_data(bool b) { return kSwitchAsData[b ? 1 : 0] != 0u; }
const float kSmallInts[16] =
    float[](0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0);
// A whole number 0..15 (upgrade level, rarity), clamped to that range.
float small_int_as_data(float x) { return kSmallInts[uint(clamp(x, 0.0, 15.0))]; }

vec4 tex(texture2D t, vec2 uv, vec2 dx, vec2 dy) { return textureGrad(sampler2D(t, aniso_sampler), uv, dx, dy); }

float luma(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }

// The AgX punchy curve of the post chain, fed at most `limit`.
vec3 agx_punchy(vec3 hdr, float limit) {
    hdr = min(hdr, vec3(limit));
    float peak = max(hdr.r, max(hdr.g, hdr.b));
    if (peak <= 0.00015) return vec3(0.0);
    float keep = smoothstep(0.00015, 0.0018, peak);
    const mat3 inset = mat3(vec3(0.842479062253094, 0.0423282422610123, 0.0423756549057051),
                            vec3(0.0784335999999992, 0.878468636469772, 0.0784336),
                            vec3(0.0792237451477643, 0.0791661274605434, 0.879142973793104));
    const mat3 outset = mat3(vec3(1.19687900512017, -0.0528968517574562, -0.0529716355144438),
                             vec3(-0.0980208811401368, 1.15190312990417, -0.0980434501171241),
                             vec3(-0.0990297440797205, -0.0989611768448433, 1.15107367264116));
    vec3 v = inset * max(hdr * 0.94, vec3(1e-10));
    v = clamp(log2(v), -12.47393, 4.026069);
    v = (v + 12.47393) / (4.026069 + 12.47393);
    vec3 v2 = v * v, v4 = v2 * v2;
    v = 15.5 * v4 * v2 - 40.14 * v4 * v + 31.96 * v4 - 6.868 * v2 * v + 0.4298 * v2 + 0.1191 * v - 0.00232;
    float y = luma(v);
    v = max(vec3(y) + (v - vec3(y)) * 1.18, vec3(0.0));
    v = pow(v, vec3(1.30));
    v = clamp(pow(max(outset * v, vec3(0.0)), vec3(2.2)), 0.0, 1.0);
    float ly = luma(v);
    v += (1.0 - smoothstep(0.0, 0.28, ly)) * ly * 3.2 * vec3(-0.008, -0.003, 0.012);
    v += smoothstep(0.48, 0.96, ly) * (1.0 - ly) * 1.8 * vec3(0.011, 0.004, -0.007);
    return clamp(v * keep, 0.0, 1.0);
}

float ggx(float nh, float a) {
    float a2 = a * a;
    float d = nh * nh * (a2 - 1.0) + 1.0;
    return a2 / (kPi * d * d);
}
float smith(float nv, float nl, float a) {
    float k = a * 0.5;
    return nv / (nv * (1.0 - k) + k) * nl / (nl * (1.0 - k) + k);
}
vec3 fresnel(vec3 f0, float vh) { return f0 + (1.0 - f0) * pow(1.0 - vh, 5.0); }

// The upgrade-level and rarity overlay, before compression.
vec3 level_overlay(vec3 n, vec3 v, float level, float rarity, float t, float ao, bool wing, uint chrome_mode,
                   vec3 chrome_col) {
    vec3 r = reflect(-v, n);
    vec2 env = r.xy * 0.5 + 0.5;
    float wave10 = fract(0.1 * t);
    float wave5 = fract(0.2 * t) * 1.2 - 0.4;
    float wave5b = fract(0.2 * t + 0.5) * 1.2 - 0.4;
    vec2 d = vec2(0.0);
    vec3 gold = textureGrad(sampler2D(chrome_gold_tex, aniso_sampler), env + vec2(wave10, 0.0), d, d).rgb;
    vec3 cyan = textureGrad(sampler2D(chrome_cyan_tex, aniso_sampler), env + vec2(0.0, wave5), d, d).rgb;
    vec3 shiny = textureGrad(sampler2D(shiny_tex, aniso_sampler), env * 2.0 + vec2(wave5b), d, d).rgb;
    vec3 overlay = vec3(0.0);
    if (level >= 1.0) {
        vec3 tint = level <= 2.0 ? vec3(1.0, 0.78, 0.42) : level <= 4.0 ? vec3(1.0, 0.22, 0.28)
                  : level <= 6.0 ? vec3(0.30, 0.48, 1.0) : vec3(1.0);
        float strength = 0.10 + 0.05 * level;
        float fres = pow(1.0 - max(dot(n, v), 0.0), level >= 7.0 ? 3.0 : 1.6);
        overlay += gold * tint * strength * (0.6 + fres);
        if (level >= 11.0) overlay += cyan * 0.35 * (0.5 + fres);
        if (level >= 13.0) {
            float a = t * 0.8;
            vec2 rot = mat2(cos(a), -sin(a), sin(a), cos(a)) * (env - 0.5) + 0.5;
            overlay += textureGrad(sampler2D(shiny_tex, aniso_sampler), rot, d, d).rgb * 0.4;
        }
        if (level >= 15.0) overlay += shiny * gold * 0.6;
    }
    if (rarity > 0.5 && rarity < 1.5) {
        float lum = 0.5 + 0.5 * sin(2.0 * t);
        overlay += vec3(lum, 0.30 * lum, 1.0 - lum) * 0.25 * (0.4 + shiny.r);
    } else if (rarity >= 1.5) {
        float breath = 0.88 + 0.12 * sin(2.15 * t);
        vec3 veins = mix(vec3(0.008, 0.18, 1.62), vec3(0.006, 0.68, 1.48), cyan.g);
        overlay += mix(veins, vec3(1.78, 0.66, 0.014), gold.r * 0.5) * 0.2 * breath;
    }
    if (as_data(chrome_mode == 1u)) overlay += gold * chrome_col;
    else if (as_data(chrome_mode == 2u)) overlay += shiny * chrome_col;
    else if (as_data(chrome_mode == 6u)) overlay += cyan * chrome_col;
    if (wing) return vec3(0.0);
    float peak = max(overlay.r, max(overlay.g, overlay.b));
    overlay /= 1.0 + 0.12 * peak;
    overlay *= mix(0.64, 1.10, clamp(1.28 * ao, 0.0, 1.0));
    return min(overlay, vec3(16.0));
}

// The body tint by level: red and blue pulses, then flat brightening.
vec3 body_tint(float level, float t) {
    float g = 0.6 + 0.15 * sin(4.0 * t);
    if (level < 3.0) return vec3(1.0);
    if (level <= 4.0) return mix(vec3(1.0), 1.25 * vec3(g, 0.6 * g, 0.6 * g), level < 4.0 ? 0.60 : 0.84);
    if (level <= 6.0) return mix(vec3(1.0), 1.25 * vec3(0.5 * g, 0.7 * g, g), level < 6.0 ? 0.60 : 0.84);
    if (level <= 8.0) return vec3(0.80);
    return vec3(0.90);
}

void main() {
    float t = item_draw.item_params.w;
    float level = small_int_as_data(item_draw.item_params.x);
    float rarity = small_int_as_data(item_draw.item_params.y);
    float hover = clamp(item_draw.item_params.z, 0.0, 1.0);
    bool suppressed = as_data(item_draw.part_color1.w > 0.5);
    uint mode = mat.flags.x;
    bool wing = as_data(mat.flags.y != 0u);
    bool no_blend = as_data(mat.extra_mat.x > 0.5);

    // 1. Animated UV; derivatives before any discard.
    vec2 uv = v_uv + mat.params1.zw * t;
    float cols = mat.uv_frames.x, rows = mat.uv_frames.y, fps = mat.uv_frames.z;
    if (as_data(cols > 1.5 && fps > 0.01)) {
        float frames = max(cols * max(rows, 1.0), 1.0);
        float frame = mod(floor(t * fps), frames);
        uv = (fract(uv) + vec2(mod(frame, cols), floor(frame / cols))) / vec2(cols, max(rows, 1.0));
    } else if (as_data(cols > 0.02 && cols < 0.99 && rows > 1.5)) {
        float frame = mod(floor(t * max(fps, 1.0)), rows);
        uv.y += frame * mat.uv_frames.w;
    }
    vec2 dx = dFdx(uv), dy = dFdy(uv);
    vec3 dpx = dFdx(v_view_pos), dpy = dFdy(v_view_pos);

    // 2. Textures.
    vec4 albedo = tex(albedo_tex, uv, dx, dy) * mat.base_color;
    vec2 nxy = tex(normal_tex, uv, dx, dy).xy * 2.0 - 1.0;
    vec4 mask = tex(mask_tex, uv, dx, dy);
    float ao = mix(1.0, mask.g, clamp(mat.params1.x, 0.0, 1.0));

    // 3. Cut-out and black-key modes.
    float brightest_gamma = pow(max(albedo.r, max(albedo.g, albedo.b)), 1.0 / 2.2);
    if (as_data(mode == 1u)) {
        if (albedo.a < max(mat.params0.x, 0.16)) discard;
        float edge = smoothstep(max(mat.params0.x, 0.16), 0.6, albedo.a);
        albedo.rgb *= mix(wing ? 0.88 : 0.74, 1.0, edge);
    } else if (as_data(mode == 4u)) {
        if (albedo.a < 0.018) discard;
    } else if (as_data(mode == 2u)) {
        if (albedo.a < max(mat.params0.x, 0.12) || brightest_gamma < max(mat.special_chrome_col.w, 0.030)) discard;
    }

    // 4. The preview camera and the normal.
    vec3 v = normalize(kCameraPos - v_view_pos);
    vec3 geo = normalize(v_view_normal);
    if (dot(geo, v) < 0.0) geo = -geo;
    vec3 tangent = v_view_tangent.xyz;
    vec3 bitangent = cross(geo, tangent) * (v_view_tangent.w < 0.0 ? -1.0 : 1.0);
    float det = dx.x * dy.y - dx.y * dy.x;
    if (abs(det) > 1e-12) {
        vec3 tn = (dpx * dy.y - dpy * dx.y) / det;
        vec3 bn = (dpy * dx.x - dpx * dy.x) / det;
        if (dot(tn, tn) > 1e-12 && dot(bn, bn) > 1e-12) {
            tangent = tn;
            bitangent = bn;
        }
    }
    tangent = normalize(tangent - geo * dot(geo, tangent) + vec3(1e-6, 0.0, 0.0));
    bitangent = normalize(bitangent - geo * dot(geo, bitangent) + vec3(0.0, 1e-6, 0.0));
    float bump = wing ? 0.0 : clamp(0.88 * mat.params0.w, 0.40, 0.88);
    vec3 n = normalize(geo + (tangent * nxy.x + bitangent * nxy.y) * bump);

    // 5-6. Level effects.
    bool skin = no_blend && albedo.r > albedo.b * 1.15 && albedo.r > albedo.g;
    bool effects = !wing && !suppressed && !(skin && no_blend);
    vec3 overlay = effects ? level_overlay(n, v, level, rarity, t, ao, wing, uint(mat.extra_mat.y + 0.5),
                                           mat.special_chrome_col.rgb)
                           : vec3(0.0);
    vec3 tint = (!wing && !no_blend && !suppressed) ? body_tint(level, t) : vec3(1.0);
    vec3 level_tint = mix(vec3(1.0), vec3(1.0, 0.9, 0.7), level / 15.0 * 0.3);

    // 7. Additive.
    if (as_data(mode == 3u)) {
        vec3 c = max(albedo.rgb - vec3(max(mat.special_chrome_col.w, 0.0)), vec3(0.0));
        if (luma(c) * albedo.a < 0.008) discard;
        float pulse = (wing && as_data(fps <= 0.01)) ? 0.72 + 0.64 * abs(sin(2.15 * t)) : 1.0;
        vec3 glow = pow(c, vec3(wing ? 1.32 : 1.60)) * tint * max(mat.body_light_blend.w, 1.0) * level_tint * pulse;
        out_color = vec4(agx_punchy(glow + overlay, 24.0) * albedo.a, 0.0);
        return;
    }

    // 8. Studio lighting.
    float polish = 0.55 * 0.18 * level / 15.0;
    float metallic = clamp(max(mask.r, mat.params0.y) + polish, 0.0, 1.0);
    float smooth_ = clamp(max(mask.a, mat.params0.z) + polish, 0.08, 0.96);
    float rough = clamp(1.0 - smooth_, 0.06, 0.94);
    float a = rough * rough;
    vec3 base = albedo.rgb * tint * mat.body_light_blend.rgb;
    vec3 f0 = mix(vec3(0.04), base, metallic);
    vec3 diffuse_color = base * (1.0 - metallic);
    float nv = max(dot(n, v), 1e-3);
    vec3 color = vec3(0.0);
    vec3 dirs[2] = vec3[2](normalize(kSunDir), normalize(kFillDir));
    vec3 cols3[2] = vec3[2](kSunColor, kFillColor);
    for (int i = 0; i < 2; ++i) {
        vec3 l = dirs[i];
        float nl = max(dot(n, l), 0.0);
        vec3 h = normalize(l + v);
        vec3 f = fresnel(f0, max(dot(v, h), 0.0));
        vec3 spec = f * ggx(max(dot(n, h), 0.0), a) * smith(nv, nl, a) / (4.0 * nv * max(nl, 1e-3));
        spec *= 1.0 + f0 * (1.0 / max(1.0 - a * 0.5, 0.5) - 1.0);  // multi-scatter compensation
        spec = min(spec, vec3(mix(2.6, 7.2, metallic)));
        color += (diffuse_color / kPi * (1.0 - f) + spec) * cols3[i] * nl * kPi;
    }
    vec3 hemi = mix(kGroundAmbient, kSkyAmbient, n.y * 0.5 + 0.5);
    vec3 r = reflect(-v, n);
    vec3 env = mix(kGroundAmbient, kSkyAmbient, r.y * 0.5 + 0.5);
    color += diffuse_color * hemi * ao + env * fresnel(f0, nv) * (1.0 - rough * 0.7) * ao;
    if (wing) {
        color += base * max(dot(n, v), 0.0) * 0.35;
        color += base * pow(1.0 - nv, 3.0) * 0.5;
        if (as_data(mode == 4u)) color += (0.5 + 0.5 * cos(6.2831 * (nv * 1.6 + vec3(0.0, 0.33, 0.67)))) * 0.12;
    }
    if (as_data(mat.body_light_blend.w > 1.15)) color += base * (mat.body_light_blend.w - 1.15) * mask.b;

    // 9. Premultiplied membranes.
    if (as_data(mode == 5u)) {
        float key = wing ? clamp(mat.special_chrome_col.w, 0.015, 0.14) : max(mat.special_chrome_col.w, 0.055);
        float alpha = albedo.a * smoothstep(key, key * 2.0 + 0.01, brightest_gamma);
        if (alpha < 0.008) discard;
        vec3 fairy = base * (0.6 + 0.4 * pow(1.0 - nv, 2.0)) * vec3(0.9, 0.95, 1.1);
        out_color = vec4(agx_punchy(color * 0.5 + fairy + overlay, 24.0) * alpha, ao);
        return;
    }

    // 10. Overlay, hover rim, tone map.
    color += overlay;
    color += (f0 + vec3(0.10, 0.12, 0.16)) * pow(1.0 - nv, 3.6) * hover * 0.55;
    vec3 mapped = agx_punchy(color, 24.0);
    if (as_data(mode == 4u)) out_color = vec4(mapped * albedo.a, albedo.a);
    else out_color = vec4(mapped, 1.0);
}
