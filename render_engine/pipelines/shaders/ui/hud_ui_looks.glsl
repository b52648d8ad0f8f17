// The looks of the UI shader. Each returns straight linear colour and alpha; colours arrive in
// sRGB and are converted once.
#ifndef ZO_HUD_UI_LOOKS_GLSL
#define ZO_HUD_UI_LOOKS_GLSL

const float kTau = 6.28318531;

#include "ui_srgb.glsl"
float ui_time() { return ui.screen_time.z; }
float ign(vec2 p) { return fract(52.9829189 * fract(0.06711056 * p.x + 0.00583715 * p.y)); }
float dither255() { return (ign(gl_FragCoord.xy) - 0.5) / 255.0; }
float hash21(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float value_noise(vec2 p) {
    vec2 i = floor(p), f = p - i;
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash21(i), hash21(i + vec2(1, 0)), f.x), mix(hash21(i + vec2(0, 1)), hash21(i + vec2(1, 1)), f.x), f.y);
}
#include "ui_grain.glsl"
float luminance(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// Quad-centred position (pixels, y down) and half size.
vec2 centred() { return v_local_px - 0.5 * v_box_size; }
vec2 half_box() { return 0.5 * v_box_size; }
float rounded_box(vec2 p, vec2 half_size, float r) {
    vec2 q = abs(p) - half_size + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
// Anti-aliasing width of a distance: its screen-space derivative, clamped.
float aa_of(float d) { return clamp(fwidth(d), 0.78, 1.30); }
float fill_of(float d) {
    float w = aa_of(d);
    return 1.0 - smoothstep(-0.5 * w, 0.5 * w, d);
}
// Exact 45-degree blade (double point) and octagon distances.
float blade(vec2 p, vec2 half_size) { return max(abs(p.y) - half_size.y, (abs(p.x) + abs(p.y) - half_size.x) * 0.7071); }
float octagon(vec2 p, float r) { return max(max(abs(p.x), abs(p.y)), (abs(p.x) + abs(p.y)) * 0.7071) - r; }
// Diamond distance: |x| + |y| - r, scaled to pixels.
float diamond(vec2 p, float r) { return (abs(p.x) + abs(p.y) - r) * 0.7071; }

// A four-point star of arm length `len` and arm width `thick` at p (0 outside, 1 at the centre).
float four_point_star(vec2 p, float len, float thick) {
    vec2 a = abs(p);
    float arms = max(1.0 - a.x / len - a.y / thick, 1.0 - a.y / len - a.x / thick);
    return clamp(arms, 0.0, 1.0) + 0.6 * exp(-dot(p, p) / max(thick * thick, 1e-3));
}

vec4 defocused_atlas(vec2 uv) {
    const float d = 1.5 / 2048.0, a = 2.7 / 2048.0;
    vec4 s = textureLod(sampler2D(atlas_tex, ui_sampler), atlas_at(uv), 0.0) * 0.20;
    s += (textureLod(sampler2D(atlas_tex, ui_sampler), atlas_at(uv + vec2(-d, -d)), 0.0) +
          textureLod(sampler2D(atlas_tex, ui_sampler), atlas_at(uv + vec2(d, -d)), 0.0) +
          textureLod(sampler2D(atlas_tex, ui_sampler), atlas_at(uv + vec2(-d, d)), 0.0) +
          textureLod(sampler2D(atlas_tex, ui_sampler), atlas_at(uv + vec2(d, d)), 0.0)) * 0.125;
    s += (textureLod(sampler2D(atlas_tex, ui_sampler), atlas_at(uv + vec2(a, 0)), 0.0) +
          textureLod(sampler2D(atlas_tex, ui_sampler), atlas_at(uv - vec2(a, 0)), 0.0) +
          textureLod(sampler2D(atlas_tex, ui_sampler), atlas_at(uv + vec2(0, a)), 0.0) +
          textureLod(sampler2D(atlas_tex, ui_sampler), atlas_at(uv - vec2(0, a)), 0.0)) * 0.075;
    return s;
}

// A second, wider blur of the blurred scene for frosted panels, in screen pixels.
vec3 sample_frosted_backdrop() {
    if (kHudBackdrop == 0u) return g_unread_backdrop;
    vec2 px = 1.0 / max(ui.screen_time.xy, vec2(1.0));
    vec2 uv = v_screen_uv;
    vec3 s = textureLod(sampler2D(backdrop_blur_tex, ui_sampler), uv, 0.0).rgb * 0.24;
    vec2 d = 4.5 * px, a = 9.0 * px;
    s += (textureLod(sampler2D(backdrop_blur_tex, ui_sampler), uv + vec2(-d.x, -d.y), 0.0).rgb +
          textureLod(sampler2D(backdrop_blur_tex, ui_sampler), uv + vec2(d.x, -d.y), 0.0).rgb +
          textureLod(sampler2D(backdrop_blur_tex, ui_sampler), uv + vec2(-d.x, d.y), 0.0).rgb +
          textureLod(sampler2D(backdrop_blur_tex, ui_sampler), uv + vec2(d.x, d.y), 0.0).rgb) * 0.115;
    s += (textureLod(sampler2D(backdrop_blur_tex, ui_sampler), uv + vec2(a.x, 0), 0.0).rgb +
          textureLod(sampler2D(backdrop_blur_tex, ui_sampler), uv - vec2(a.x, 0), 0.0).rgb +
          textureLod(sampler2D(backdrop_blur_tex, ui_sampler), uv + vec2(0, a.y), 0.0).rgb +
          textureLod(sampler2D(backdrop_blur_tex, ui_sampler), uv - vec2(0, a.y), 0.0).rgb) * 0.075;
    return s;
}
// Smoked frosted glass: the wide blur tinted by a luminance scale over a warm charcoal base that
// darkens downwards, with grain and a one-255th dither (linear colour).
vec3 frosted_panel(float s) {
    vec3 base = mix(vec3(0.056, 0.052, 0.048), vec3(0.028, 0.026, 0.024), v_local_uv.y);
    vec3 c = base + sample_frosted_backdrop() * vec3(s, 0.97 * s, 0.94 * s);
    c += (grain_noise(v_local_px * 0.9) - 0.5) * 0.005;
    return c + dither255();
}

// Look 0's branches, a pipeline each: a plain sprite (shader_params.x 1 with no diagonal cut), a
// solid box (x and y below a half) and a radial glow (x below a half, y above 1.5). The frame
// routes only quads that take that branch; each discards, where the whole look would, before the
// work a transparent pixel does not need, so that a block of such pixels ends there.
const uint kHudSpriteKind = 1u, kHudSolidBoxKind = 2u, kHudRadialGlowKind = 3u;
const bool kHudPlainSprite = kHudLook == 0u && kHudKind == kHudSpriteKind;
const bool kHudSolidBox = kHudLook == 0u && kHudKind == kHudSolidBoxKind;
const bool kHudRadialGlow = kHudLook == 0u && kHudKind == kHudRadialGlowKind;
const bool kHudBoxShape = kHudSolidBox || kHudRadialGlow;

// ---- solid SDF box, radial glow, feathered ribbon (every id without its own look) ----
vec4 look_solid_box(inout float cutoff) {
    vec2 p = centred(), h = half_box();
    vec3 fill = v_color_linear, edge = v_border_linear;
    float y = v_shader_params.y;
    bool glow = y > 1.5;
    if (kHudRadialGlow) glow = true;
    if (kHudSolidBox) glow = false;
    if (glow) {
        float r = length(p / max(h, vec2(1e-3)));
        if (kHudRadialGlow) {
            if (!(r < 1.0)) discard;
        }
        float a = v_color.a * pow(max(1.0 - r * r, 0.0), max(v_shader_params.w, 1.45)) + dither255();
        cutoff = 0.003;
        return vec4(fill, r < 1.0 ? a : 0.0);
    }
    bool ribbon = y > 0.5;
    if (kHudSolidBox) ribbon = false;
    if (ribbon) {
        // Feathered ribbon: soft at both ends, hairline rails top and bottom.
        float feather = smoothstep(0.0, 0.22, min(v_local_uv.x, 1.0 - v_local_uv.x));
        float gap = v_shader_params.w > 0.0 ? smoothstep(v_shader_params.w - 0.75, v_shader_params.w + 0.75, abs(p.x)) : 1.0;
        float top = 1.0 - smoothstep(0.0, 1.15, v_local_px.y);
        float bottom = smoothstep(v_box_size.y - 1.15, v_box_size.y, v_local_px.y);
        float rail = max(top, 0.78 * bottom) * gap * v_border_color.a;
        float body = v_color.a;
        vec3 c = mix(fill, edge, rail / max(rail + body * (1.0 - rail), 1e-4));
        cutoff = 0.003;
        return vec4(c, (body + rail * (1.0 - body)) * feather);
    }
    float radius = min(v_geom_params.x, min(h.x, h.y));
    float d = rounded_box(p, h, radius);
    if (kHudSolidBox) {
        if (d > 1.0) discard;
    }
    if (d > 1.0) return vec4(0.0);
    float coverage = 1.0 - smoothstep(-0.75, 0.75, d);
    float border = v_geom_params.y;
    float mask = border > 0.05 ? smoothstep(-border - 0.75, -border + 0.45, d) : 0.0;
    vec3 c = mix(fill, edge, mask * v_border_color.a);
    return vec4(c, coverage * mix(v_color.a, max(v_color.a, v_border_color.a), mask));
}

// ---- sprites ----
vec4 look_sprite(vec4 atlas, float cutoff) {
    float alpha = atlas.a * v_color.a;
    vec3 sprite = atlas.rgb;
    bool special = v_shader_params.x > 1.5;
    bool cut = v_shader_params.y > 0.001;
    if (kHudPlainSprite) {
        if (alpha < cutoff) discard;
        special = false;
        cut = false;
    }
    if (special) {
        float b = mix(v_geom_params.x, v_geom_params.y, v_local_uv.x);
        float d = min(b, 1.0 - b);
        float f = clamp((d - v_shader_params.y) / max(0.001, v_shader_params.z - v_shader_params.y), 0.0, 1.0);
        float sf = f * f * f * (f * (6.0 * f - 15.0) + 10.0);
        alpha *= mix(1.0, v_shader_params.w, sf);
        if (v_geom_params.z > 1.05) alpha = pow(max(alpha, 0.0), v_geom_params.z);
    } else {
        if (cut) {
            float z = v_shader_params.z;
            float line = v_shader_params.y + (v_local_uv.y - 0.5) * abs(z);
            float side_px = (v_local_uv.x - line) * v_box_size.x;
            float keep = smoothstep(-0.375, 0.375, side_px);
            alpha *= z >= 0.0 ? keep : 1.0 - keep;
        }
        sprite = mix(sprite, vec3(luminance(sprite)), clamp(v_shader_params.w, 0.0, 1.0));
    }
    return vec4(srgb_to_linear(sprite) * v_color_linear, alpha);
}

// ---- frosted glass (1) and the gold dock (4) ----
vec4 look_frosted_glass(vec3 scene, bool animated_rim) {
    vec2 p = centred(), h = half_box();
    float radius = min(v_geom_params.x, min(h.x, h.y));
    float d = rounded_box(p, h, radius);
    float coverage = fill_of(d);
    vec3 fill = v_color_linear;
    vec3 panel = mix(scene * 0.30, fill, v_color.a);
    panel += 0.018 * (1.0 - smoothstep(0.0, 0.28, v_local_uv.y));
    panel += 0.006 * (1.0 - smoothstep(0.0, 6.0, -d));
    vec3 rim = v_border_linear;
    if (animated_rim) {
        float angle = atan(p.y, p.x);
        float wave = pow(0.5 + 0.5 * sin(2.0 * angle - 2.1 * ui_time()), 3.0);
        rim = mix(0.78 * rim, srgb_to_linear(vec3(1.0, 0.89, 0.54)), 0.75 * wave);
    }
    float border = max(v_geom_params.y, 1.0);
    float mask = smoothstep(-border - 0.75, -border + 0.45, d) * (animated_rim ? 1.0 : v_border_color.a);
    return vec4(mix(panel, rim, mask), coverage * max(v_color.a, 0.88));
}

// ---- cooldown sweep (5) ----
vec4 look_cooldown() {
    float remaining = v_shader_params.x;
    if (remaining <= 0.002) return vec4(0.0);
    vec2 p = centred(), h = half_box();
    float coverage = fill_of(rounded_box(p, h, min(v_geom_params.x, min(h.x, h.y))));
    float dist = length(p);
    // Clockwise from twelve o'clock (y grows downwards).
    float angle = fract(atan(p.x, -p.y) / kTau + 1.0);
    float elapsed = 1.0 - remaining;
    float veil = clamp((angle - elapsed) * kTau * max(dist, 1.0) / 0.65 + 0.5, 0.0, 1.0);
    if (remaining >= 1.0) veil = 1.0;
    vec2 dir = vec2(sin(kTau * elapsed), -cos(kTau * elapsed));
    float along = dot(p, dir);
    float across = abs(p.x * dir.y - p.y * dir.x);
    float hand = along > 0.0 ? (1.0 - smoothstep(0.0, 1.85, across)) * smoothstep(1.0, 4.0, dist) : 0.0;
    vec3 veil_c = v_color_linear, hand_c = srgb_to_linear(vec3(0.96, 0.80, 0.46));
    float a = min(veil * v_color.a + 0.85 * hand, 0.94) * coverage;
    return vec4(mix(veil_c, hand_c, clamp(hand, 0.0, 1.0)), a);
}

// ---- text (11) ----
// The thirty nickname looks. Each has three key colours (sRGB) swept along the word and over time,
// and a pattern of its own kind; at the word's start, mid-height, at t = 0 a face shows its first
// key colour. Kinds: 0 polished metal with a travelling sheen; 1 fire, hot at the glyph's foot,
// with licking tongues; 2 frost with cold glints; 3 a slow breathing glow; 4 flowing swirls with
// twinkles; 5 crackling strikes; 6 an eclipse, a dark core and a bright corona at the glyph's
// top and foot;
// 7 a spectrum sweep; 8 pastel waves with a soft gloss.
// One look's three key colours (sRGB) and its motion: pattern kind, sweep frequency along the
// word, sweep speed. A switch rather than a table: a software rasteriser's compiler copes badly
// with large constant arrays indexed at run time.
struct NickStyle {
    vec3 k0, k1, k2;
    int kind;
    float frequency, speed;
};
NickStyle nick_style(int fx) {
    switch (fx) {
        case 1: return NickStyle(vec3(1.00, 0.84, 0.36), vec3(0.80, 0.52, 0.12), vec3(1.00, 0.96, 0.78), 0, 0.9, 0.35);  // sovereign gold
        case 2: return NickStyle(vec3(1.00, 0.42, 0.10), vec3(0.80, 0.08, 0.04), vec3(1.00, 0.86, 0.35), 1, 1.4, 0.60);  // infernal ember
        case 3: return NickStyle(vec3(0.70, 0.92, 1.00), vec3(0.30, 0.62, 1.00), vec3(0.96, 0.99, 1.00), 2, 0.8, 0.25);  // glacial frost
        case 4: return NickStyle(vec3(0.30, 0.95, 0.45), vec3(0.05, 0.55, 0.22), vec3(0.75, 1.00, 0.35), 3, 1.0, 0.30);  // venomous emerald
        case 5: return NickStyle(vec3(0.78, 0.45, 1.00), vec3(0.42, 0.15, 0.86), vec3(1.00, 0.70, 1.00), 4, 1.1, 0.40);  // arcane amethyst
        case 6: return NickStyle(vec3(0.95, 0.12, 0.18), vec3(0.45, 0.02, 0.06), vec3(1.00, 0.55, 0.45), 3, 0.9, 0.25);  // crimson bloodmoon
        case 7: return NickStyle(vec3(0.55, 0.80, 1.00), vec3(0.25, 0.40, 0.95), vec3(1.00, 1.00, 1.00), 5, 1.6, 0.55);  // storm bolt
        case 8: return NickStyle(vec3(0.30, 0.10, 0.03), vec3(1.00, 0.72, 0.20), vec3(1.00, 0.95, 0.70), 6, 0.7, 0.20);  // solar eclipse
        case 9: return NickStyle(vec3(1.00, 0.30, 0.30), vec3(0.30, 1.00, 0.40), vec3(0.30, 0.50, 1.00), 7, 1.0, 0.30);  // prismatic spectrum
        case 10: return NickStyle(vec3(1.00, 0.78, 0.55), vec3(1.00, 0.55, 0.62), vec3(0.55, 0.70, 1.00), 8, 0.6, 0.15);  // celestial dawn
        case 11: return NickStyle(vec3(0.55, 0.20, 1.00), vec3(0.10, 0.00, 0.25), vec3(0.95, 0.45, 1.00), 1, 1.2, 0.50);  // abyssal voidfire
        case 12: return NickStyle(vec3(0.35, 0.80, 1.00), vec3(1.00, 0.40, 0.15), vec3(0.92, 0.97, 1.00), 1, 1.0, 0.45);  // frostfire twin
        case 13: return NickStyle(vec3(0.82, 0.84, 0.88), vec3(0.45, 0.47, 0.52), vec3(1.00, 1.00, 1.00), 0, 1.1, 0.45);  // liquid mercury
        case 14: return NickStyle(vec3(1.00, 0.70, 0.82), vec3(1.00, 0.92, 0.95), vec3(0.90, 0.45, 0.62), 8, 1.0, 0.30);  // sakura blossom
        case 15: return NickStyle(vec3(0.25, 0.78, 0.50), vec3(0.05, 0.40, 0.25), vec3(0.80, 0.95, 0.55), 4, 1.3, 0.30);  // dragonscale jade
        case 16: return NickStyle(vec3(1.00, 0.25, 0.80), vec3(0.20, 0.90, 1.00), vec3(0.55, 0.20, 1.00), 7, 1.5, 0.50);  // cyber synthwave
        case 17: return NickStyle(vec3(0.65, 0.55, 1.00), vec3(0.15, 0.10, 0.45), vec3(0.95, 0.70, 1.00), 4, 0.8, 0.20);  // starlight nebula
        case 18: return NickStyle(vec3(0.45, 1.00, 0.70), vec3(0.10, 0.35, 0.25), vec3(0.85, 1.00, 0.90), 1, 1.3, 0.55);  // cursed soulfire
        case 19: return NickStyle(vec3(1.00, 0.72, 0.62), vec3(0.85, 0.45, 0.40), vec3(1.00, 0.92, 0.82), 0, 0.9, 0.30);  // imperial rose gold
        case 20: return NickStyle(vec3(1.00, 0.90, 0.50), vec3(0.70, 0.20, 0.95), vec3(1.00, 1.00, 0.90), 0, 0.8, 0.30);  // mythic sovereign
        case 21: return NickStyle(vec3(0.08, 0.96, 1.00), vec3(1.00, 0.14, 0.62), vec3(0.92, 1.00, 1.00), 5, 2.0, 0.80);  // cyber glitch
        case 22: return NickStyle(vec3(0.72, 0.14, 1.00), vec3(1.00, 0.10, 0.24), vec3(0.20, 0.02, 0.30), 5, 1.8, 0.70);  // abyssal glitch
        case 23: return NickStyle(vec3(0.20, 0.70, 1.00), vec3(0.05, 0.30, 0.60), vec3(0.75, 0.98, 1.00), 8, 1.2, 0.45);  // oceanic wave
        case 24: return NickStyle(vec3(1.00, 0.80, 0.30), vec3(0.95, 0.55, 0.10), vec3(1.00, 0.96, 0.75), 8, 1.0, 0.40);  // golden tide
        case 25: return NickStyle(vec3(0.75, 0.70, 1.00), vec3(0.35, 0.25, 0.60), vec3(0.95, 0.95, 1.00), 3, 0.8, 0.35);  // phantom pulse
        case 26: return NickStyle(vec3(1.00, 0.72, 0.90), vec3(0.60, 0.85, 1.00), vec3(1.00, 0.95, 1.00), 8, 0.9, 0.30);  // cotton candy
        case 27: return NickStyle(vec3(1.00, 0.55, 0.65), vec3(1.00, 0.92, 0.92), vec3(0.95, 0.30, 0.45), 8, 1.0, 0.30);  // strawberry milk
        case 28: return NickStyle(vec3(1.00, 0.74, 0.62), vec3(1.00, 0.50, 0.55), vec3(1.00, 0.92, 0.80), 8, 0.9, 0.25);  // peach blossom
        case 29: return NickStyle(vec3(1.00, 0.65, 0.95), vec3(0.70, 0.85, 1.00), vec3(1.00, 0.97, 0.70), 2, 1.2, 0.35);  // kawaii sparkle
        case 30: return NickStyle(vec3(1.00, 0.82, 0.92), vec3(0.95, 0.75, 0.40), vec3(0.85, 0.90, 1.00), 0, 0.9, 0.30);  // princess tiara
        default: return NickStyle(vec3(1.0), vec3(1.0), vec3(1.0), 3, 1.0, 0.0);
    }
}

// The three keys as a smooth loop: phase 0 is key 0.
vec3 nick_loop(NickStyle s, float phase) {
    float k = fract(phase) * 3.0;
    float f = fract(k);
    f = f * f * (3.0 - 2.0 * f);
    vec3 from = k < 1.0 ? s.k0 : (k < 2.0 ? s.k1 : s.k2);
    vec3 to = k < 1.0 ? s.k1 : (k < 2.0 ? s.k2 : s.k0);
    return mix(from, to, f);
}
// The animated face colour of a nickname look at word position u, glyph height v (0 top) and time t
// (sRGB).
vec3 eval_nick_fx_face(int fx, float u, float v, float t) {
    NickStyle st = nick_style(fx);
    int kind = st.kind;
    float phase = u * st.frequency - t * st.speed;
    // Texture terms vanish where the sweep's phase is whole, so the keys show there.
    float gate = sin(3.14159265 * phase);
    gate *= gate;
    float up = 0.5 - v;  // -0.5 at the foot, 0.5 at the top
    vec3 c = nick_loop(st, phase);
    vec3 hi = st.k2;
    if (kind == 0) {
        c *= 1.0 + 0.35 * up;
        float sheen = pow(max(sin(3.14159265 * fract(phase * 0.5)), 0.0), 14.0);
        c = mix(c, hi, 0.75 * sheen);
    } else if (kind == 1) {
        float tongues = 0.5 + 0.5 * sin(kTau * (u * 7.0 - t * 1.3) + 3.0 * sin(t * 2.3 + u * 11.0));
        c = mix(c, hi, clamp(-up * 1.6, 0.0, 1.0) * 0.8);
        c = mix(c, st.k1, gate * tongues * clamp(up * 1.8, 0.0, 1.0));
    } else if (kind == 2) {
        c *= 1.0 + 0.25 * up;
        vec2 cell = floor(vec2(u * 40.0, v * 6.0));
        float glint = step(0.93, hash21(cell + floor(t * 3.0)));
        c = mix(c, hi, gate * glint * 0.9);
    } else if (kind == 3) {
        float breathe = 0.5 - 0.5 * cos(kTau * t * 0.45);
        c = mix(c, hi, breathe * 0.45) * (1.0 + 0.2 * up);
    } else if (kind == 4) {
        float swirl = max(sin(kTau * phase * 1.7 + 6.0 * up + 2.0 * sin(u * 9.0 + t)), 0.0);
        c = mix(c, st.k1, gate * 0.35 * swirl);
        float twinkle = step(0.95, hash21(floor(vec2(u * 48.0, v * 5.0)) + floor(t * 4.0)));
        c = mix(c, vec3(1.0), gate * twinkle * 0.8);
    } else if (kind == 5) {
        float strike = step(0.86, fract(u * 3.0 - t * 1.7));
        c = mix(c, hi, strike * 0.85);
    } else if (kind == 6) {
        float corona = smoothstep(0.2, 0.5, abs(up));
        c = mix(c, hi, corona * (0.65 + 0.35 * gate));
    } else if (kind == 7) {
        // Synthwave adds scan stripes; the spectrum is the sweep alone.
        if (fx == 16) c = mix(c, st.k1, gate * step(0.0, sin(up * 18.0)) * 0.4);
    } else {
        float gloss = smoothstep(0.15, 0.45, up);
        float wave = 0.5 + 0.5 * sin(kTau * (u * 2.0 - t * 0.6) + up * 4.0);
        c = mix(c, st.k1, gate * wave * 0.35);
        c = mix(c, hi, 0.45 * gloss);
    }
    return clamp(c, 0.0, 1.0);
}
// The halo (outline tint) of a nickname look: its second key, darkened.
vec3 eval_nick_fx_halo(int fx) { return nick_style(fx).k1 * 0.45; }

// Plain-text pipelines (kHudKind 0) draw only quads whose effect id is outside 1..30, which draw
// as plain text anyway: they leave the effects out. Each effect path tests the constant in an if
// of its own (not joined by &&), which the build's freezing folds away.
const bool kTextEffects = kHudKind != 0u;
vec4 look_text(vec4 atlas) {
    int fx = int(round(v_shader_params.w));
    float u = mix(v_geom_params.x, v_geom_params.y, v_local_uv.x);
    float t = ui_time();
    if (v_shader_params.x > 1.5) {
        // The word's particle overlay quad (looks 26..30): shapes drifting upwards, one per cell
        // of a hashed grid: bubbles (26), hearts (27), petals (28), four-point stars (29),
        // diamonds (30).
        if (!kTextEffects) return vec4(0.0);
        if (fx < 26 || fx > 30) return vec4(0.0);
        float cell_px = max(v_box_size.y * 0.5, 4.0);
        vec2 cell = v_local_px / cell_px + vec2(0.0, t * 0.6);
        vec2 id = floor(cell), f = fract(cell) - 0.5;
        float h = hash21(id + float(fx));
        f -= (vec2(hash21(id + 5.3), hash21(id + 9.1)) - 0.5) * 0.3;
        float size = 0.16 + 0.12 * hash21(id + 2.7);
        float shape;
        if (fx == 26) {
            shape = abs(length(f) - size) - 0.035;  // bubble ring
        } else if (fx == 27) {
            // Heart: two round lobes over a diamond's lower point.
            vec2 lobe = vec2(abs(f.x) - 0.45 * size, f.y + 0.15 * size);
            shape = min(length(lobe) - 0.5 * size, diamond(f - vec2(0.0, 0.25 * size), 0.85 * size));
        } else if (fx == 28) {
            float a = h * kTau + t;
            vec2 q = mat2(cos(a), -sin(a), sin(a), cos(a)) * f;
            shape = length(q * vec2(1.0, 2.2)) - size;  // petal: a turning ellipse
        } else if (fx == 29) {
            shape = (0.5 - four_point_star(f, size * 1.6, size * 0.4)) * 0.1;
        } else {
            shape = diamond(f, size);
        }
        float body = 1.0 - smoothstep(-0.02, 0.02, shape);
        float on = step(0.55, h) * (0.55 + 0.45 * sin(t * 4.0 + h * 20.0));
        return vec4(srgb_to_linear(eval_nick_fx_face(fx, u, v_local_uv.y, t)), body * on * v_shader_params.y);
    }
    vec3 text = v_color_linear;
    if (kTextEffects) {
        if (fx >= 1 && fx <= 30) text = srgb_to_linear(eval_nick_fx_face(fx, u, v_local_uv.y, t));
    }
    float red = atlas.r, green = atlas.g;
    if (kTextEffects) {
        if ((fx == 21 || fx == 22) && v_shader_params.x > 0.5) {
            // Chromatic split and slice jumps of the glitch effects.
            float burst = fract(0.58 * t + (fx == 22 ? 0.37 : 0.0)) >= 0.84 ? 1.0 : 0.0;
            float slice = floor(v_local_uv.y * 5.0);
            float kick = (hash21(vec2(slice, floor(t * 18.0))) - 0.5) * burst;
            float shift = (1.1 + 1.9 * burst + 1.4 * abs(kick)) / 4096.0;
            float l = textureLod(sampler2D(atlas_tex, ui_sampler), atlas_at(v_uv + vec2(kick * 0.002 - shift, 0.0)), 0.0).r;
            float r = textureLod(sampler2D(atlas_tex, ui_sampler), atlas_at(v_uv + vec2(kick * 0.002 + shift, 0.0)), 0.0).r;
            vec3 left = fx == 21 ? vec3(0.08, 0.96, 1.00) : vec3(0.72, 0.14, 1.00);
            vec3 right = fx == 21 ? vec3(1.00, 0.14, 0.62) : vec3(1.00, 0.10, 0.24);
            float split = max(pow(l, 1.8), pow(r, 1.8)) * (1.0 - pow(red, 1.8));
            text = mix(text, srgb_to_linear(l > r ? left : right), clamp(split * 2.0, 0.0, 1.0));
            red = max(red, max(l, r) * 0.8);
        }
    }
    float glyph = pow(red, 1.80);
    if (v_shader_params.x <= 0.5) return vec4(text, glyph * v_color.a);
    float outline = 1.0 - pow(1.0 - clamp(green * v_shader_params.y, 0.0, 1.0), 2.2);
    float alpha = glyph + outline * (1.0 - glyph);
    vec3 tint = vec3(0.0);
    if (kTextEffects) tint = (fx >= 1 && fx <= 30) ? srgb_to_linear(eval_nick_fx_halo(fx)) : vec3(0.0);
    vec3 premul = text * glyph + tint * outline * (1.0 - glyph);
    return vec4(alpha > 1e-5 ? premul / alpha : text, alpha * v_color.a);
}

// ---- floating combat numbers (12) and sculpted damage numerals (13) ----
vec4 look_combat_number(vec4 atlas) {
    float coverage = pow(atlas.r, 1.06);
    float outline = 1.0 - pow(1.0 - clamp(atlas.g * v_border_color.a, 0.0, 1.0), 1.85);
    vec3 face = mix(v_color.rgb, v_border_color.rgb, smoothstep(0.08, 0.92, atlas.b));
    face += (1.0 - smoothstep(0.04, 0.26, atlas.b)) * v_shader_params.x * 0.16;
    face = mix(face, vec3(1.0, 0.98, 0.94), clamp(v_shader_params.y, 0.0, 1.0));
    float alpha = coverage + outline * (1.0 - coverage);
    vec3 premul = srgb_to_linear(face) * coverage + srgb_to_linear(vec3(0.018, 0.019, 0.026)) * outline * (1.0 - coverage);
    return vec4(alpha > 1e-5 ? premul / alpha : vec3(0.0), alpha * v_color.a);
}

vec4 look_damage_numeral(vec4 atlas) {
    float l = luminance(atlas.rgb);
    vec3 c = mix(vec3(0.025, 0.022, 0.030), v_border_color.rgb, smoothstep(0.05, 0.28, l));
    c = mix(c, v_color.rgb, smoothstep(0.24, 0.64, l));
    c = mix(c, mix(v_color.rgb, vec3(1.0, 0.99, 0.95), 0.72), smoothstep(0.62, 0.93, l));
    c = mix(c, vec3(1.0, 0.99, 0.96), clamp(v_shader_params.y, 0.0, 1.0) * smoothstep(0.18, 0.65, l));
    return vec4(srgb_to_linear(c), atlas.a * v_color.a);
}

// ---- item slot (8) ----
vec4 look_item_slot(vec3 scene) {
    vec2 p = centred(), h = half_box();
    float d = rounded_box(p, h, min(v_geom_params.x, min(h.x, h.y)));
    float coverage = fill_of(d);
    bool tooltip = v_shader_params.z > 0.5;
    float t = ui_time();
    vec3 base = tooltip ? mix(scene * 0.10, v_color_linear, clamp(v_color.a, 0.92, 0.99))
                        : mix(scene * 0.20, srgb_to_linear(vec3(0.035, 0.040, 0.055)), 0.90);
    int rarity = int(round(v_shader_params.y));
    vec3 rim;
    if (rarity == 3) {
        rim = mix(vec3(0.72, 0.14, 0.18), vec3(0.98, 0.42, 0.34), 0.5 + 0.5 * sin(1.6 * t));
    } else if (rarity == 2) {
        rim = mix(vec3(0.08, 0.40, 0.98), vec3(0.10, 0.82, 1.00), 0.5 + 0.5 * sin(2.05 * t));
    } else if (rarity == 1) {
        float l = 0.5 + 0.5 * sin(2.0 * t);
        rim = vec3(l, 0.3 * l, 1.0 - l);
        rim /= max(max(rim.r, max(rim.g, rim.b)), 0.25);
    } else {
        rim = v_border_color.rgb;
    }
    float angle = atan(p.y, p.x);
    float wave = pow(0.5 + 0.5 * sin(2.0 * angle - 2.65 * t), 2.4) + pow(0.5 + 0.5 * sin(3.0 * angle + 1.85 * t), 3.0);
    float strength = rarity == 0 ? 0.75 + 0.35 * clamp(v_shader_params.x, 0.0, 1.0) * wave : 0.70 + 0.30 * wave;
    float border = max(v_geom_params.y, 1.5);
    float mask = smoothstep(-border - 0.75, -border + 0.45, d);
    vec3 c = mix(base, srgb_to_linear(rim) * strength, mask);
    float a = tooltip ? clamp(v_color.a, 0.92, 0.99) : 0.90;
    return vec4(c, coverage * max(a, mask));
}

// ---- procedural HUD widgets ----
// Composites a layer (straight colour, alpha) over an accumulated straight colour.
void over(inout vec4 acc, vec3 c, float a) {
    float out_a = a + acc.a * (1.0 - a);
    acc.rgb = out_a > 1e-5 ? (c * a + acc.rgb * acc.a * (1.0 - a)) / out_a : c;
    acc.a = out_a;
}

// Experience bar: a rail flush with the quad's bottom, a hairline above it, ten segments, the fill
// with a soft leading edge, light spilling ahead of the tip, a gain flash, a level-up shockwave
// and a star glint at the tip.
vec4 look_experience_bar() {
    float rail_h = clamp(v_geom_params.x, 4.0, 14.0);
    bool master = v_geom_params.y > 0.5;
    float gain = clamp(v_shader_params.y, 0.0, 1.0), burst = clamp(v_shader_params.z, 0.0, 1.0);
    float hover = clamp(v_shader_params.w, 0.0, 1.0);
    float ratio = clamp(max(v_shader_params.x, 0.999 * burst), 0.0, 1.0);
    float w = v_box_size.x, x = v_local_px.x, y = v_local_px.y;
    float top = v_box_size.y - rail_h;
    float tip = ratio * w;
    vec4 acc = vec4(0.0);
    if (y >= top) {
        float v = (y - top) / rail_h;  // 0 at the rail's top, 1 at the bottom
        over(acc, mix(vec3(0.060, 0.054, 0.048), vec3(0.030, 0.027, 0.025), v), 0.88);
        vec3 fill = master ? vec3(0.08, 0.60, 0.34) : vec3(0.93, 0.78, 0.50);
        vec3 fill_deep = master ? vec3(0.02, 0.34, 0.18) : vec3(0.66, 0.48, 0.24);
        vec3 c = mix(fill, fill_deep, v) + 0.18 * (1.0 - smoothstep(0.0, 0.35, v));
        c = mix(c, vec3(1.0, 0.97, 0.90), 0.55 * gain);
        over(acc, c, clamp((tip - x) / 6.8, 0.0, 1.0));
        float spill = exp(-max(x - tip, 0.0) * 0.22) * step(tip, x) * smoothstep(0.0, 0.003, ratio);
        over(acc, fill, spill * (0.30 + 0.35 * gain));
        // Dividers at tenths of the width, on whole pixels.
        float nearest = floor(w * clamp(floor(x / w * 10.0 + 0.5), 1.0, 9.0) * 0.1);
        over(acc, vec3(0.015, 0.013, 0.012), 0.78 * step(nearest, x) * step(x, nearest + 1.0));
        over(acc, vec3(1.0, 0.97, 0.88), 0.10 * hover);
    } else if (y >= top - 1.0) {
        over(acc, master ? vec3(0.50, 0.66, 0.40) : vec3(0.70, 0.57, 0.38), 0.90);
    }
    // Star glint at the tip once the bar has begun.
    vec2 g = vec2(x - tip, y - top - 0.5 * rail_h);
    float star = four_point_star(g, rail_h * 1.1, 0.9) * smoothstep(0.003, 0.015, ratio);
    over(acc, vec3(1.0, 0.97, 0.88), clamp(star, 0.0, 1.0) * 0.85);
    // Level-up shockwave: a ring leaving the tip as the burst fades.
    float wave_r = (1.0 - burst) * 0.45 * w;
    float ring = exp(-abs(length(g * vec2(1.0, 3.0)) - wave_r) * 0.35) * burst;
    over(acc, master ? vec3(0.55, 1.0, 0.75) : vec3(1.0, 0.90, 0.62), clamp(ring, 0.0, 1.0));
    return vec4(srgb_to_linear(clamp(acc.rgb, 0.0, 1.0)) + dither255(), clamp(acc.a, 0.0, 1.0));
}

// A bar of fill ratio `ratio` and trailing loss up to `ghost` inside the trough [x0, x1], v the
// height in the trough (0 top, 1 bottom): the loss in amber, a spill of the fill colour ahead of
// the tip, the fill with a top glass highlight, a moving diagonal facet shimmer and a bright
// meniscus at its edge.
vec4 ratio_fill(float x, float x0, float x1, float ratio, float ghost, vec3 fill_hi, vec3 fill_lo, float v) {
    float fx = mix(x0, x1, clamp(ratio, 0.0, 1.0)), gx = mix(x0, x1, clamp(max(ghost, ratio), 0.0, 1.0));
    vec4 acc = vec4(0.0);
    float loss = step(fx, x) * (1.0 - smoothstep(gx - 0.5, gx + 0.5, x));
    over(acc, mix(vec3(0.99, 0.84, 0.48), vec3(0.64, 0.26, 0.09), v), loss);
    float spill = ratio > 0.0 ? exp(-max(x - fx, 0.0) * 0.45) * step(fx, x) : 0.0;
    over(acc, fill_hi, 0.45 * spill);
    float filled = 1.0 - smoothstep(fx - 0.5, fx + 0.5, x);
    vec3 f = mix(fill_hi, fill_lo, v);
    f = mix(f, vec3(1.0, 0.96, 0.94), 0.38 * (1.0 - smoothstep(0.05, 0.38, v)));
    float facet = fract((x + v * 10.0) * 0.085 - ui_time() * 0.45);
    f += 0.10 * smoothstep(0.80, 0.90, facet) * (1.0 - smoothstep(0.90, 1.0, facet));
    float meniscus = exp(-abs(x - fx + 0.8) * 0.9) * step(0.0, ratio - 0.001);
    f = mix(f, vec3(1.0, 0.92, 0.86), 0.65 * meniscus);
    over(acc, f, filled);
    return acc;
}

vec4 look_hp_bar() {
    bool boss = v_shader_params.w > 0.5;
    float hover = clamp(v_shader_params.z, 0.0, 1.0);
    vec2 p = centred(), h = half_box() - (boss ? vec2(6.5, 5.5) : vec2(4.5, 4.0));
    float d = blade(p, h);
    vec4 acc = vec4(0.0);
    over(acc, vec3(0.0), exp(-0.72 * max(blade(p - vec2(0.0, 1.2), h), 0.0)) * 0.58 * step(0.0, d));
    float body = fill_of(d);
    float v = clamp((p.y + h.y) / max(2.0 * h.y, 1.0), 0.0, 1.0);
    vec3 shell = mix(vec3(0.155, 0.145, 0.136), vec3(0.082, 0.077, 0.073), v) + (value_noise(v_local_px * 1.3) - 0.5) * 0.02;
    shell += 0.09 * (1.0 - smoothstep(0.0, 1.6, p.y + h.y));  // top bevel
    over(acc, shell, body);
    float inset = boss ? 2.8 : 2.2;
    vec2 th = h - inset;
    float trough = blade(p, th);
    float tv = clamp((p.y + th.y) / max(2.0 * th.y, 1.0), 0.0, 1.0);
    vec4 bar = ratio_fill(p.x, -th.x, th.x, v_shader_params.x, v_shader_params.y, vec3(0.90, 0.12, 0.16),
                          vec3(0.40, 0.02, 0.06), tv);
    float inside = fill_of(trough);
    over(acc, vec3(0.030, 0.025, 0.025), inside);
    over(acc, bar.rgb, bar.a * inside);
    vec3 rim = mix(vec3(0.55, 0.40, 0.22), vec3(0.95, 0.78, 0.40), boss ? 1.0 : hover);
    over(acc, rim * 0.7, (1.0 - smoothstep(0.0, 1.0, abs(trough - 0.5))) * body);
    over(acc, rim, (1.0 - smoothstep(0.0, 1.0, abs(d + 0.5))) * body);
    if (boss) {
        // Hollow diamonds at the points and a crown diamond above the top centre.
        vec2 q = vec2(abs(p.x) - h.x, p.y);
        over(acc, vec3(1.0, 0.86, 0.50), 1.0 - smoothstep(0.0, 1.0, abs(diamond(q, 4.4)) - 0.35));
        over(acc, vec3(1.0, 0.88, 0.55), fill_of(diamond(vec2(p.x, p.y + h.y + 1.2), 3.2)));
    }
    return vec4(srgb_to_linear(clamp(acc.rgb, 0.0, 1.0)) + dither255(), acc.a * v_color.a);
}

// A vertex of the jittered crystal lattice: cell corner i moved by up to 0.28 of a cell.
vec2 crystal_vertex(vec2 i) {
    return i + (vec2(hash21(i), hash21(i + vec2(17.3, 5.1))) - 0.5) * 0.56;
}
// The facet of the jittered triangle grid holding g: each cell's quad of jittered corners is split
// along its 10-01 diagonal. Returns the facet's tilt (xy, -1..1) and a per-facet hash (z).
vec3 crystal_facet(vec2 g) {
    vec2 i = floor(g);
    vec2 c10 = crystal_vertex(i + vec2(1, 0)), c01 = crystal_vertex(i + vec2(0, 1));
    vec2 e = c01 - c10, q = g - c10;
    float upper = step(0.0, e.x * q.y - e.y * q.x);  // the side of the diagonal away from corner 00
    vec2 id = i * 2.0 + vec2(upper, 0.0);
    float hsh = hash21(id + 0.37);
    vec2 tilt = vec2(hash21(id + 3.1), hash21(id + 7.7)) * 2.0 - 1.0;
    return vec3(tilt, hsh);
}

// Gem vessel: a faceted crystal circle or octagon, smoked grey above the liquid, ruby or sapphire
// below a moving tilted surface, the HP vessel's trailing loss between fill and ghost, a key and a
// rim light, a bevel catchlight on the upper-left facets and a clear centre for the numbers.
vec4 look_gem_vessel() {
    vec2 p = centred();
    float r = min(half_box().x, half_box().y) - 1.5;
    bool oct = v_geom_params.y > 0.5;
    float d = oct ? octagon(p, r) : length(p) - r;
    float inside = fill_of(d);
    bool mana = v_shader_params.w > 0.5;
    vec2 n = p / max(r, 1.0);                 // -1..1 across the vessel, y down
    float v = clamp(0.5 - 0.5 * n.y, 0.0, 1.0);  // 0 bottom, 1 top
    float t = ui_time();
    float tilt = clamp(v_shader_params.z, -0.45, 0.45);
    float surface = clamp(v_shader_params.x, 0.0, 1.0) + 0.014 * sin(n.x * 5.5 + 3.0 * t) + n.x * tilt * 0.18;
    float ghost = clamp(max(v_shader_params.y, v_shader_params.x), 0.0, 1.0);
    vec3 facet = crystal_facet(n * 3.2 + 11.0);
    vec3 normal = normalize(vec3(facet.xy * 0.55 + n * 0.45, 1.0));
    float key = max(dot(normal, normalize(vec3(-0.55, -0.65, 0.55))), 0.0);
    float rim_light = pow(clamp(length(n), 0.0, 1.0), 3.0) * max(dot(normal.xy, normalize(n + 1e-4)), 0.0);
    // Facets fade toward a smooth, darker centre where the numbers are drawn.
    float clear = 1.0 - smoothstep(0.22, 0.48, length(n));
    float shade = mix(0.62 + 0.55 * key + 0.20 * facet.z, 0.70, clear);
    vec3 empty = vec3(0.15, 0.15, 0.17) * shade + 0.35 * rim_light * vec3(0.55, 0.58, 0.65);
    vec3 liquid = mana ? vec3(0.08, 0.26, 0.92) : vec3(0.78, 0.05, 0.09);
    vec3 full = liquid * shade + 0.45 * rim_light * (mana ? vec3(0.45, 0.70, 1.0) : vec3(1.0, 0.45, 0.40));
    vec4 acc = vec4(0.0);
    over(acc, empty, inside * 0.92);
    if (!mana) over(acc, vec3(0.99, 0.84, 0.48) * (0.55 + 0.35 * key), inside * step(surface, v) * (1.0 - smoothstep(ghost - 0.005, ghost + 0.005, v)));
    float below = 1.0 - smoothstep(surface - 0.01, surface + 0.01, v);
    over(acc, full, inside * below);
    over(acc, vec3(1.0, 0.92, 0.90), inside * 0.35 * exp(-abs(v - surface) * 90.0) * step(0.002, v_shader_params.x));
    // Bevel catchlight on the upper-left facets near the edge.
    float catchlight = smoothstep(0.35, 0.9, dot(normalize(p + 1e-4), vec2(-0.7071, -0.7071))) * smoothstep(-6.0, 0.0, d);
    over(acc, vec3(1.0), inside * (oct ? 0.28 : 0.16) * catchlight * (0.5 + key));
    vec3 rim = mix(vec3(0.55, 0.42, 0.24), vec3(0.95, 0.80, 0.45), clamp(v_geom_params.x, 0.0, 1.0));
    over(acc, rim, 1.0 - smoothstep(0.0, 1.2, abs(d + 0.6)));
    return vec4(srgb_to_linear(clamp(acc.rgb, 0.0, 1.0)) + dither255(), acc.a * v_color.a);
}

// A cut-diamond pattern of repeating stones of height 2 hh along x: the shade of the facet holding p.
float cut_diamond_shade(vec2 p, float hh) {
    vec2 q = vec2(fract(p.x / (2.0 * hh) + 0.5) - 0.5, p.y / (2.0 * hh));
    float table = step(abs(q.x) + abs(q.y), 0.22);
    float upper = step(q.y, 0.0), left = step(q.x, 0.0);
    float crown = mix(mix(0.78, 1.00, left), mix(0.62, 0.86, left), 1.0 - upper);
    return mix(crown, 1.18, table);
}

// Horizontal gem bar: a bar with an optional 45-degree chamfered end, smoked cut-diamond empty part,
// an amber-gold, amethyst or custom faceted fill, a recessed rim and a hover lift.
vec4 look_gem_bar() {
    vec2 p = centred(), h = half_box() - 0.5;
    float d = rounded_box(p, h, 1.0);
    int chamfer = int(round(v_geom_params.x));
    if (chamfer == 1) d = max(d, (-(p.x + h.x) + (h.y - p.y) - 2.0 * h.y) * 0.7071);
    if (chamfer == 2) d = max(d, ((p.x - h.x) + (h.y - p.y) - 2.0 * h.y) * 0.7071);
    float hover = clamp(v_shader_params.z, 0.0, 1.0);
    int style = int(round(v_shader_params.y));
    vec3 fill = style == 1 ? vec3(0.62, 0.30, 0.92) : (style == 2 ? v_color.rgb : vec3(0.96, 0.72, 0.26));
    float v = clamp((p.y + h.y) / max(2.0 * h.y, 1.0), 0.0, 1.0);
    float facet = cut_diamond_shade(p, max(h.y - 1.0, 2.0));
    vec4 acc = vec4(0.0);
    over(acc, vec3(0.16, 0.16, 0.18) * facet * (1.1 - 0.3 * v), fill_of(d));
    float fx = mix(-h.x, h.x, clamp(v_shader_params.x, 0.0, 1.0));
    vec3 f = fill * facet * (1.12 - 0.35 * v) + 0.20 * (1.0 - smoothstep(0.0, 0.3, v));
    over(acc, f, fill_of(d + 1.0) * (1.0 - smoothstep(fx - 0.5, fx + 0.5, p.x)));
    // Recessed rim: a dark inner line under the lit outer one.
    over(acc, vec3(0.02, 0.018, 0.016), 0.6 * (1.0 - smoothstep(0.0, 0.8, abs(d + 1.5))));
    over(acc, mix(vec3(0.295, 0.252, 0.205), vec3(0.863, 0.694, 0.361), hover), 1.0 - smoothstep(0.0, 1.0, abs(d + 0.5)));
    return vec4(srgb_to_linear(clamp(acc.rgb * (1.0 + 0.08 * hover), 0.0, 1.0)) + dither255(), acc.a);
}

// Remote player plaque: one blade holding an upper HP chamber and a lower MP chamber, each a
// trough with the fill, the trailing loss and a rim.
vec4 look_player_plaque() {
    vec2 p = centred(), h = half_box() - vec2(3.0, 2.0);
    float d = blade(p, h);
    float hover = clamp(v_shader_params.w, 0.0, 1.0);
    int relation = int(round(v_color.r));
    vec3 hp = relation == 1 ? vec3(0.12, 0.80, 0.40) : (relation == 2 ? vec3(1.00, 0.22, 0.08) : vec3(0.80, 0.08, 0.14));
    vec4 acc = vec4(0.0);
    float body = fill_of(d);
    float v = clamp((p.y + h.y) / max(2.0 * h.y, 1.0), 0.0, 1.0);
    over(acc, mix(vec3(0.15, 0.14, 0.13), vec3(0.08, 0.075, 0.07), v) + 0.08 * (1.0 - smoothstep(0.0, 1.5, p.y + h.y)), body);
    // The chambers split the inner height 60 / 40 around a 1 px divider.
    float inner_top = -h.y + 2.2, inner_bottom = h.y - 2.2;
    float split = mix(inner_top, inner_bottom, 0.6);
    float x_half = h.x - 2.2 - h.y;  // stays inside the blade's points
    vec2 hp_c = vec2(0.0, 0.5 * (inner_top + split - 0.5)), hp_h = vec2(x_half + 0.5 * (split - inner_top), 0.5 * (split - 0.5 - inner_top));
    vec2 mp_c = vec2(0.0, 0.5 * (split + 0.5 + inner_bottom)), mp_h = vec2(x_half + 0.5 * (inner_bottom - split), 0.5 * (inner_bottom - split - 0.5));
    float hp_d = blade(p - hp_c, hp_h), mp_d = blade(p - mp_c, mp_h);
    float hp_v = clamp((p.y - hp_c.y + hp_h.y) / max(2.0 * hp_h.y, 1.0), 0.0, 1.0);
    float mp_v = clamp((p.y - mp_c.y + mp_h.y) / max(2.0 * mp_h.y, 1.0), 0.0, 1.0);
    vec4 hp_bar = ratio_fill(p.x, -hp_h.x, hp_h.x, v_shader_params.x, v_shader_params.y, hp, hp * 0.45, hp_v);
    vec4 mp_bar = ratio_fill(p.x, -mp_h.x, mp_h.x, v_shader_params.z, v_shader_params.z, vec3(0.18, 0.45, 1.00),
                             vec3(0.04, 0.14, 0.55), mp_v);
    vec3 rim = mix(vec3(0.55, 0.40, 0.22), vec3(0.95, 0.78, 0.40), hover);
    over(acc, vec3(0.03, 0.025, 0.025), fill_of(hp_d));
    over(acc, hp_bar.rgb, hp_bar.a * fill_of(hp_d));
    over(acc, vec3(0.03, 0.025, 0.03), fill_of(mp_d));
    over(acc, mp_bar.rgb, mp_bar.a * fill_of(mp_d));
    over(acc, rim * 0.7, (1.0 - smoothstep(0.0, 1.0, abs(min(hp_d, mp_d) - 0.5))) * body);
    over(acc, rim, (1.0 - smoothstep(0.0, 1.0, abs(d + 0.5))) * body);
    return vec4(srgb_to_linear(clamp(acc.rgb, 0.0, 1.0)) + dither255(), acc.a * v_color.a);
}

// A box with its corners cut at 45 degrees by `cut` pixels.
float chamfer_box(vec2 p, vec2 h, float cut) {
    return max(max(abs(p.x) - h.x, abs(p.y) - h.y), (abs(p.x) + abs(p.y) - (h.x + h.y - cut)) * 0.7071);
}
// A trapezoid, half width `top_w` at y = -h, `bottom_w` at y = +h.
float trapezoid(vec2 p, float top_w, float bottom_w, float h) {
    float w = mix(top_w, bottom_w, clamp((p.y + h) / max(2.0 * h, 1e-3), 0.0, 1.0));
    float slope = (bottom_w - top_w) / max(2.0 * h, 1e-3);
    return max(abs(p.y) - h, (abs(p.x) - w) / sqrt(1.0 + slope * slope));
}

// Battle pass suite, all in the blade and chamfer construction: 0 the top console with a crown,
// wings and a tapered experience trough; 1 a recessed modal experience bar with ten micro-ticks;
// 2 the glint at the experience tip; 3 the pulsing trapezoid halo under the claim button; 5 a
// pointed hexagonal badge; 6 a protruding centre button. z carries the experience ratio (0, 1)
// or, for the halo, which way it points (below 0.5 down, from the top bar; else up).
vec4 look_battle_pass() {
    vec2 p = centred(), h = half_box() - 1.0;
    int mode = int(round(v_shader_params.w));
    float hover = clamp(v_shader_params.y, 0.0, 1.0);
    float state = v_shader_params.z;
    float t = ui_time();
    vec3 bronze = mix(vec3(0.55, 0.42, 0.24), vec3(0.95, 0.80, 0.45), hover);
    vec3 gold = vec3(0.96, 0.78, 0.42);
    vec4 acc = vec4(0.0);
    if (mode == 2) {
        // A 24 x 18 glint: a four-point star with a counter-turning faint cross and a soft core.
        vec2 g = p / vec2(12.0, 9.0);
        float star = four_point_star(p, 11.0, 1.1);
        float c = cos(0.785 + t), sn = sin(0.785 + t);
        star += 0.45 * four_point_star(mat2(c, -sn, sn, c) * p, 6.0, 0.8);
        star *= 1.0 - smoothstep(0.7, 1.0, length(g));
        return vec4(srgb_to_linear(vec3(1.0, 0.95, 0.80)), clamp(star, 0.0, 1.0) * v_color.a);
    }
    if (mode == 3) {
        // The halo opens away from the button: wide at the far end, narrow under it.
        float dir = state > 0.5 ? -1.0 : 1.0;
        vec2 q = vec2(p.x, p.y * dir);
        float d = trapezoid(q, h.x * 0.30, h.x * 0.95, h.y * 0.9);
        float pulse = 0.65 + 0.35 * sin(t * 3.2);
        float fade = 1.0 - 0.75 * smoothstep(-h.y, h.y, q.y);
        float halo = (1.0 - smoothstep(-6.0, 1.5, d)) * 0.75 + exp(-max(d, 0.0) * 0.5) * 0.25;
        return vec4(srgb_to_linear(vec3(1.0, 0.82, 0.42)), clamp(halo * pulse * fade, 0.0, 1.0) * v_color.a);
    }
    float d;
    if (mode == 5) {
        // Pointed hexagonal badge: points left and right.
        d = max(abs(p.y) - h.y, (abs(p.x) + abs(p.y) * 0.577 - h.x) * 0.866);
    } else if (mode == 6) {
        // Protruding centre button: a chamfered plaque with a trapezoid boss below its middle.
        float body_h = h.y * 0.7;
        float plate = chamfer_box(p + vec2(0.0, h.y - body_h), vec2(h.x, body_h), 5.0);
        float boss = trapezoid(p - vec2(0.0, h.y * 0.7), h.x * 0.38, h.x * 0.26, h.y * 0.3);
        d = min(plate, boss);
    } else if (mode == 0) {
        // Console: a central chamfered plaque and wings swept back from its ends.
        float core = chamfer_box(p, vec2(h.x * 0.78, h.y), 6.0);
        vec2 wq = vec2(abs(p.x) - h.x * 0.78, p.y + h.y * 0.25);
        float wing = max(max(wq.x - h.x * 0.22, -wq.x), abs(wq.y + wq.x * 0.45) - h.y * 0.28);
        d = min(core, wing);
    } else {
        d = chamfer_box(p, h, 4.0);
    }
    float body = fill_of(d);
    float v = clamp((p.y + h.y) / max(2.0 * h.y, 1.0), 0.0, 1.0);
    over(acc, mix(vec3(0.13, 0.12, 0.11), vec3(0.065, 0.06, 0.055), v) + (value_noise(v_local_px * 1.1) - 0.5) * 0.015, body);
    over(acc, vec3(1.0, 0.95, 0.85), 0.07 * body * (1.0 - smoothstep(0.0, 1.5, -d)) * step(p.y, 0.0));  // top bevel
    if (mode == 0 || mode == 1) {
        float ratio = clamp(state, 0.0, 1.0);
        float trough_h = mode == 0 ? h.y * 0.28 : h.y * 0.45;
        float trough_w = mode == 0 ? h.x * 0.62 : h.x - 3.5;
        vec2 tq = p - vec2(0.0, mode == 0 ? h.y * 0.35 : 0.0);
        // Mode 0 tapers the trough toward its ends.
        float taper = mode == 0 ? mix(1.0, 0.45, clamp(abs(tq.x) / trough_w, 0.0, 1.0)) : 1.0;
        float td = max(abs(tq.x) - trough_w, abs(tq.y) - trough_h * taper);
        float inside = fill_of(td);
        over(acc, vec3(0.025, 0.022, 0.02), inside);
        float fx = mix(-trough_w, trough_w, ratio);
        float tv = clamp((tq.y + trough_h) / max(2.0 * trough_h, 1.0), 0.0, 1.0);
        vec3 f = mix(vec3(0.98, 0.84, 0.50), vec3(0.68, 0.46, 0.18), tv) + 0.2 * (1.0 - smoothstep(0.0, 0.35, tv));
        over(acc, f, inside * (1.0 - smoothstep(fx - 0.5, fx + 0.5, tq.x)));
        if (mode == 1) {
            // Ten micro-ticks along the trough, and its recess: a dark line on top, a light one below.
            float cellx = (tq.x + trough_w) / (2.0 * trough_w) * 10.0;
            float tick_px = abs(fract(cellx + 0.5) - 0.5) * 2.0 * trough_w / 10.0;
            float tick = 1.0 - smoothstep(0.25, 0.85, tick_px);
            vec3 tick_c = tq.x < fx ? vec3(0.20, 0.13, 0.05) : vec3(0.36, 0.30, 0.22);
            over(acc, tick_c, 0.7 * inside * tick * step(0.5, cellx) * step(cellx, 9.5) * step(tv, 0.5));
            over(acc, vec3(0.0), 0.6 * (1.0 - smoothstep(0.0, 1.0, abs(td + 0.5))) * step(tq.y, 0.0));
            over(acc, vec3(0.45, 0.38, 0.28), 0.5 * (1.0 - smoothstep(0.0, 1.0, abs(td + 0.5))) * step(0.0, tq.y));
        } else {
            over(acc, bronze * 0.8, 1.0 - smoothstep(0.0, 1.0, abs(td + 0.5)));
        }
    }
    if (mode == 0) {
        // Crown above the trough: three diamond points on a band.
        vec2 cq = p - vec2(0.0, -h.y * 0.35);
        float band = max(abs(cq.x) - 7.0, abs(cq.y - 1.5) - 1.2);
        float points = min(diamond(cq - vec2(0.0, -2.5), 3.0), min(diamond(cq - vec2(-5.0, -1.0), 2.0), diamond(cq - vec2(5.0, -1.0), 2.0)));
        over(acc, gold, fill_of(min(band, points)));
    }
    if (mode == 5) {
        float inner = max(abs(p.y) - h.y + 3.0, (abs(p.x) + abs(p.y) * 0.577 - h.x + 3.0) * 0.866);
        over(acc, bronze * 0.75, 1.0 - smoothstep(0.0, 1.0, abs(inner + 0.5)));
    }
    if (mode == 6) over(acc, gold, 0.18 * hover * body);
    over(acc, bronze, 1.0 - smoothstep(0.0, 1.0, abs(d + 0.5)));
    return vec4(srgb_to_linear(clamp(acc.rgb, 0.0, 1.0)) + dither255(), acc.a * v_color.a);
}

// Rim of a shape: a line of `width` pixels just inside the distance's zero.
float rim_of(float d, float width) { return 1.0 - smoothstep(0.0, 1.0, abs(d + 0.5 * width) - 0.5 * width + 0.5); }

// The widget families: the branch of look_widget a variant (and, for 21, its mode) takes. A
// pipeline may fix the family (kHudKind), leaving out the other families' code.
const int kWidgetButton = 0, kWidgetFrosted = 1, kWidgetScrim = 2, kWidgetCross = 3, kWidgetHairline = 4,
          kWidgetGlyph = 5, kWidgetScrollbar = 6, kWidgetBubble = 7, kWidgetSlot = 8, kWidgetBanner = 9,
          kWidgetActionBar = 10;
// Two more kinds of the frosted family: the window body (variant 16) alone, and the window body's
// interior, the pixels its rim, top bar and hairline leave untouched (the frame scissors to them).
const uint kWidgetFrostedWindow = 11u, kWidgetFrostedInterior = 12u;
const bool kHudFrostedWindow = kHudKind == kWidgetFrostedWindow || kHudKind == kWidgetFrostedInterior;
// And one of the button family: a variant none of its cases names (the frame routes only those
// here), drawn as -1 is, so that the named variants' shapes, rims and noise fold out.
const uint kWidgetPlainButton = 13u;
const bool kHudPlainButton = kHudKind == kWidgetPlainButton;
// And one more of the frosted family: the smoked glass (variant 23: tooltips, the side panels,
// framed cards), with its variant fixed so that the other frosted variants' code folds out.
const uint kWidgetSmokedGlass = 14u;
const bool kHudSmokedGlass = kHudKind == kWidgetSmokedGlass;
int widget_family(int variant, int mode) {
    if (variant == 23 || variant == 16 || variant == 17 || variant == 2 || (variant == 21 && mode == 3)) return kWidgetFrosted;
    if (variant == 6 || variant == 21 || variant == 25 || variant == 27) return kWidgetScrim;
    if (variant == 11) return kWidgetCross;
    if (variant == 13 || variant == 26) return kWidgetHairline;
    if (variant == 14 || variant == 20) return kWidgetGlyph;
    if (variant == 15) return kWidgetScrollbar;
    if (variant == 22) return kWidgetBubble;
    if (variant == 24) return kWidgetSlot;
    if (variant == 4) return kWidgetBanner;
    if (variant == 28) return kWidgetActionBar;
    return kWidgetButton;
}

// The procedural widget family (18): buttons, plaques, wells, banners, scrims, separators,
// scrollbars, glyphs and frosted surfaces, each an analytic shape with a fill and a rim. Built in
// sRGB; the frosted ones return linear colour straight from the frosted backdrop.
vec4 look_widget(vec4 atlas) {
    vec2 p = centred(), h = half_box();
    float hover = clamp(v_shader_params.x, 0.0, 1.0);
    int variant = kHudFrostedWindow ? 16 : kHudSmokedGlass ? 23 : kHudPlainButton ? -1 : int(round(v_shader_params.y));
    float sub = v_shader_params.z;
    int mode = int(round(sub));
    float radius = min(v_geom_params.x, min(h.x, h.y));
    float d = rounded_box(p, h - 0.5, radius);
    float v = v_local_uv.y, u = v_local_uv.x;
    float t = ui_time();
    vec3 gold_hi = vec3(0.98, 0.84, 0.50), gold_lo = vec3(0.70, 0.50, 0.22), champagne = vec3(0.93, 0.86, 0.68);
    vec3 bronze = vec3(0.55, 0.42, 0.24), graphite = vec3(0.14, 0.135, 0.13), ink = vec3(0.035, 0.033, 0.031);
    vec3 rim_c = mix(bronze, gold_hi, hover);
    vec4 acc = vec4(0.0);
    float opacity = v_color.a > 0.0 ? v_color.a : 1.0;
    int family = kHudKind == 0xFFFFFFFFu ? widget_family(variant, mode)
                 : kHudFrostedWindow       ? kWidgetFrosted
                 : kHudSmokedGlass         ? kWidgetFrosted
                 : kHudPlainButton         ? kWidgetButton
                                           : int(kHudKind);

    switch (family) {
    case kWidgetFrosted: {
        // Frosted and translucent surfaces: straight linear colour from the frosted backdrop.
        vec3 body = frosted_panel(variant == 17 ? 0.45 : 0.55);
        // Inside, the fill is whole and the rim, the bar and its hairline mix in nothing.
        if (kHudKind == kWidgetFrostedInterior) return vec4(body, max(v_color.a, 0.82));
        float a = fill_of(d) * max(v_color.a, 0.82);
        float rim = rim_of(d, 1.0);
        vec3 rim_lin = srgb_to_linear(rim_c);
        if (variant == 16) {
            // Window body under a 34 px bronze top bar with a gold hairline beneath it.
            float bar = 1.0 - step(34.0, v_local_px.y);
            body = mix(body, srgb_to_linear(mix(vec3(0.34, 0.25, 0.14), vec3(0.17, 0.12, 0.07), v_local_px.y / 34.0)), bar);
            body = mix(body, srgb_to_linear(gold_lo), (1.0 - smoothstep(0.0, 1.0, abs(v_local_px.y - 34.5))) * 0.9);
        } else if (variant == 2) {
            // Modal card: a gold divider under the header that fades toward both sides.
            float divider = (1.0 - smoothstep(0.3, 1.1, abs(v_local_px.y - min(30.0, v_box_size.y * 0.3))))
                          * (1.0 - smoothstep(0.2, 0.48, abs(u - 0.5)));
            body = mix(body, srgb_to_linear(gold_hi), divider);
        } else if (variant == 17) {
            // Recessed card: 0 neutral well, 1 bronze accent well, 2 borderless header, 3 active card.
            float inner_shadow = (1.0 - smoothstep(0.0, 5.0, -d)) * 0.5 * step(float(mode), 1.5);
            body *= 1.0 - inner_shadow;
            if (mode == 1) body = mix(body, srgb_to_linear(bronze) * 0.35, 0.25);
            if (mode == 3) {
                body += srgb_to_linear(gold_lo) * 0.06;
                rim_lin = srgb_to_linear(gold_hi);
            } else if (mode == 2) {
                rim = 0.0;
                a *= 1.0 - 0.7 * smoothstep(0.0, 1.0, v);
            }
        } else if (variant == 23) {
            // Smoked glass: 0 a tooltip fading at both sides, 1 the right-side HUD panel, 2 framed cards.
            if (mode == 0) {
                a *= smoothstep(0.0, 0.08, min(u, 1.0 - u));
                rim *= 0.5;
            } else if (mode == 1) {
                a *= smoothstep(0.0, 0.25, u);
                rim = (1.0 - smoothstep(0.0, 1.0, abs(v_local_px.x - 0.5))) * 0.8;
            }
        } else {
            // Pinned chat glass: soft toward the right, a faint top hairline.
            a *= 1.0 - smoothstep(0.55, 1.0, u);
            rim = (1.0 - smoothstep(0.0, 1.0, v_local_px.y)) * 0.6;
        }
        return vec4(mix(body, rim_lin, rim * 0.85), a);
    }
    case kWidgetScrim: {
        // Feathered scrims, veils and washes (colour from the quad).
        vec3 c = v_color.rgb;
        float a;
        if (variant == 6) {
            // Right-side scrim feathering to the left, with a vertical guide line near its edge.
            a = 0.78 * smoothstep(0.0, 0.45, u);
            float guide = (1.0 - smoothstep(0.0, 1.0, abs(v_local_px.x - 0.45 * v_box_size.x))) * smoothstep(0.0, 0.15, min(v, 1.0 - v));
            over(acc, c, a);
            over(acc, gold_lo, 0.6 * guide);
            return vec4(srgb_to_linear(acc.rgb), acc.a * opacity);
        } else if (variant == 21) {
            a = 0.7 * (mode == 2 ? smoothstep(0.0, 0.6, 1.0 - u) : smoothstep(0.0, 0.6, u) * (1.0 - smoothstep(0.7, 1.0, u)));
        } else if (variant == 25) {
            // Hub backdrop veil: darker toward the edges and the bottom.
            float r = length((v_local_uv - 0.5) * vec2(1.0, 1.3));
            a = 0.45 + 0.35 * smoothstep(0.3, 0.9, r) + 0.15 * v;
        } else if (mode == 1) {
            // Menu row wash: brighter with hover, a gold edge line when selected.
            float sel = clamp(v_shader_params.w, 0.0, 1.0);
            a = (0.18 + 0.25 * hover + 0.2 * sel) * smoothstep(0.0, 0.35, u) * (1.0 - smoothstep(0.8, 1.0, u));
            c = mix(c, gold_hi, 0.3 * sel);
            over(acc, c, a);
            over(acc, gold_hi, sel * (1.0 - smoothstep(0.0, 1.0, abs(v_local_px.x - 1.0))) * 0.9);
            return vec4(srgb_to_linear(acc.rgb), acc.a * opacity);
        } else {
            // Ink-wash veil: soft blotches of value noise.
            a = 0.55 * (0.75 + 0.25 * value_noise(v_local_px * 0.05)) * smoothstep(0.0, 0.2, min(min(u, 1.0 - u), min(v, 1.0 - v)) * 2.0);
        }
        return vec4(srgb_to_linear(c), clamp(a, 0.0, 1.0) * opacity);
    }
    case kWidgetCross: {
        // Close cross: 0 on a dark panel, 1 ivory on a 34 px top bar, 2 large and frameless.
        float arm = min(h.x, h.y) * (mode == 2 ? 0.6 : 0.42);
        float thick = mode == 2 ? 1.6 : 1.1;
        vec2 q = abs(vec2(p.x + p.y, p.x - p.y) * 0.7071);
        float cross_d = min(max(q.x - arm, q.y - thick), max(q.y - arm, q.x - thick));
        if (mode == 0) {
            over(acc, graphite, fill_of(d) * 0.9);
            over(acc, rim_c, rim_of(d, 1.0));
        }
        vec3 c = mode == 1 ? mix(vec3(0.96, 0.93, 0.86), vec3(1.0), hover) : mix(vec3(0.85, 0.80, 0.70), gold_hi, hover);
        over(acc, c, fill_of(cross_d));
        break;
    }
    case kWidgetHairline: {
        // Tapered hairlines: 13 a vertical column separator; 26 z 0 a tooltip divider with a
        // hollow diamond in the middle, z 1 a drag-resize handle of three grip lines.
        if (variant == 13) {
            float taper = 1.0 - abs(v - 0.5) * 2.0;
            over(acc, bronze, (1.0 - smoothstep(0.0, 0.8, abs(p.x))) * taper);
        } else if (mode == 1) {
            float grip = 0.0;
            for (int i = 0; i < 3; ++i) {
                float off = float(i) * 3.5;
                grip = max(grip, 1.0 - smoothstep(0.0, 0.9, abs(p.x + p.y - off * 1.4142 + 4.0) * 0.7071));
            }
            over(acc, champagne, grip * step(0.0, p.x + p.y - 2.0));
        } else {
            float taper = 1.0 - abs(u - 0.5) * 2.0;
            float line = (1.0 - smoothstep(0.0, 0.8, abs(p.y))) * taper * step(7.0, abs(p.x));
            over(acc, gold_lo, line);
            over(acc, gold_hi, rim_of(diamond(p, 4.5), 1.2));
        }
        break;
    }
    case kWidgetGlyph: {
        // Chevrons and vector glyphs.
        vec3 glyph_c = mix(vec3(0.82, 0.78, 0.70), gold_hi, hover);
        float s = min(h.x, h.y);
        if (variant == 14) {
            over(acc, graphite, fill_of(d));
            over(acc, rim_c, rim_of(d, 1.0));
        }
        float g;
        if (variant == 20 && mode == 2) {
            // Power symbol: an open ring and a stem.
            float ring = abs(length(p) - s * 0.5) - 1.1;
            ring = max(ring, -(p.y + s * 0.2 - abs(p.x) * 0.6));
            g = min(ring, max(abs(p.x) - 1.1, abs(p.y + s * 0.35) - s * 0.3));
        } else if (variant == 20 && mode == 3) {
            // Send arrow: a right-pointing dart with a notch.
            vec2 q = vec2(p.x, abs(p.y));
            float dart = max(q.x * 0.5 + q.y - s * 0.45, -q.x - s * 0.55);
            g = max(dart, -(q.x + s * 0.2 - q.y * 0.9) * 0.7);
        } else {
            float dir = variant == 14 ? (sub >= 0.0 ? -1.0 : 1.0) : (mode == 0 ? -1.0 : 1.0);
            vec2 q = vec2(abs(p.x), p.y * dir);
            g = max(abs(q.y + q.x * 0.8 - s * 0.2) - 1.2, q.x - s * 0.5);
        }
        over(acc, glyph_c, fill_of(g));
        break;
    }
    case kWidgetScrollbar: {
        // Flat scrollbar thumb: a capsule along its length.
        bool horizontal = sub >= 0.5;
        vec2 q = horizontal ? p : p.yx;
        vec2 qh = horizontal ? h : h.yx;
        float cap = length(vec2(max(abs(q.x) - qh.x + qh.y, 0.0), q.y)) - qh.y + 0.5;
        over(acc, mix(vec3(0.36, 0.33, 0.30), champagne, hover * 0.6), fill_of(cap));
        break;
    }
    case kWidgetBubble: {
        // Speech bubble with a 45-degree tail under its left third.
        float body_h = h.y - 6.0;
        float bubble = rounded_box(p + vec2(0.0, 6.0), vec2(h.x - 0.5, body_h), min(radius, body_h));
        vec2 tq = p - vec2(-h.x * 0.35, body_h - 6.0);
        float tail = max(max(-tq.y, tq.x + tq.y - 12.0), -tq.x + tq.y - 6.0) * 0.7071;
        float shape = min(bubble, max(tail, -tq.y));
        over(acc, mix(vec3(0.08, 0.075, 0.07), vec3(0.12, 0.11, 0.10), 1.0 - v), fill_of(shape));
        over(acc, rim_c, rim_of(shape, 1.0));
        break;
    }
    case kWidgetSlot: {
        // Item slot (and its rarity glow) over a window of the pre-rendered nebula, with a bronze
        // rim. The nebula's three channels are unrelated noises: drawn as they are they make a loud
        // rainbow that hides the small pictures in the slot, so their mean only shapes a faint cloud
        // of the slot's colour over a dark well. z is the rank (0 standard gold growing with w, the
        // upgrade ratio; 1 excellent; 2 ancient; 3 wings, mastery, legendary; 4 ordinary; 6 the
        // border colour).
        float grade = clamp(v_shader_params.w, 0.0, 1.0);
        vec3 tint = mix(bronze, gold_hi, grade);
        if (mode == 1) {
            float l = 0.5 + 0.5 * sin(2.0 * t);
            tint = vec3(l, 0.3 * l, 1.0 - l) / max(max(l, 1.0 - l), 0.25);
        } else if (mode == 2) {
            tint = mix(vec3(0.08, 0.40, 0.98), vec3(0.10, 0.82, 1.00), 0.5 + 0.5 * sin(2.05 * t));
        } else if (mode == 3) {
            tint = vec3(0.95, 0.62, 0.26);
        } else if (mode == 4) {
            tint = vec3(0.42, 0.42, 0.46);
        } else if (mode == 6) {
            tint = clamp(v_border_color.rgb, 0.0, 1.0);
        }
        float cloud = smoothstep(0.30, 0.80, dot(clamp(atlas.rgb, 0.0, 1.0), vec3(1.0 / 3.0)));
        float glow = (mode == 4 ? 0.10 : mode == 0 ? 0.12 + 0.14 * grade : 0.24) + 0.08 * hover;
        over(acc, mix(vec3(0.040, 0.042, 0.052), tint, cloud * glow), fill_of(d) * atlas.a * 0.92);
        over(acc, rim_c, rim_of(d, 1.0));
        break;
    }
    case kWidgetBanner: {
        // Feathered top banner: a band soft at both ends, tapered rails and a centre diamond.
        float feather = smoothstep(0.0, 0.25, min(u, 1.0 - u));
        over(acc, mix(vec3(0.10, 0.09, 0.08), vec3(0.05, 0.045, 0.04), v), 0.85 * feather);
        float taper = 1.0 - abs(u - 0.5) * 2.0;
        float rails = max(1.0 - smoothstep(0.0, 1.0, abs(v_local_px.y - 1.0)), 1.0 - smoothstep(0.0, 1.0, abs(v_local_px.y - v_box_size.y + 1.5)));
        over(acc, gold_lo, rails * taper);
        over(acc, gold_hi, fill_of(diamond(p - vec2(0.0, h.y - 1.5), 4.0)));
        break;
    }
    case kWidgetActionBar: {
        // Bottom action bar: 0 the console chassis (chamfered, grained, with a gold top hairline),
        // 1 an octagonal gem bezel.
        if (mode == 1) {
            float o = octagon(p, min(h.x, h.y) - 1.0);
            over(acc, mix(vec3(0.20, 0.17, 0.13), vec3(0.08, 0.07, 0.06), v), fill_of(o) * (1.0 - fill_of(o + 4.0) * 0.85));
            over(acc, rim_c, rim_of(o, 1.2));
            over(acc, bronze * 0.7, rim_of(o + 4.0, 1.0));
        } else {
            float c = chamfer_box(p, h - 0.5, 8.0);
            over(acc, mix(vec3(0.12, 0.11, 0.10), vec3(0.06, 0.055, 0.05), v) + (value_noise(v_local_px * 0.8) - 0.5) * 0.02, fill_of(c));
            over(acc, gold_lo, (1.0 - smoothstep(0.0, 1.0, abs(p.y + h.y - 1.5))) * fill_of(c));
            over(acc, rim_c, rim_of(c, 1.0));
        }
        break;
    }
    default: {
        // Buttons, plaques, wells, medallions, tiles, rows and the slate suite: a shape with a
        // vertical gradient fill and a rim.
        vec3 top = graphite * 1.4, bottom = graphite * 0.8, rim = v_border_color.a > 0.01 ? v_border_color.rgb : rim_c;
        float shape = d;
        if (variant == 0 || variant == 29 && mode == 5) {
            top = gold_hi;
            bottom = gold_lo;
        } else if (variant == 12) {
            top = vec3(0.78, 0.52, 0.26);
            bottom = vec3(0.45, 0.28, 0.12);
        } else if (variant == 9) {
            top = vec3(0.45, 0.48, 0.26);
            bottom = vec3(0.26, 0.28, 0.14);
        } else if (variant == 10) {
            top = sub > 0.5 ? vec3(0.30, 0.24, 0.36) : vec3(0.20, 0.20, 0.20);
            bottom = top * 0.6;
            rim = vec3(0.30, 0.28, 0.26);
        } else if (variant == 3) {
            // Recessed input well: dark, shadowed at the top; gold rim when focused.
            top = vec3(0.03, 0.03, 0.03);
            bottom = vec3(0.07, 0.065, 0.06);
            rim = sub > 0.5 ? gold_hi : vec3(0.30, 0.26, 0.20);
        } else if (variant == 5 || variant == 19) {
            shape = length(p) - min(h.x, h.y) + 0.5;
        } else if (variant == 18) {
            // Rail buttons: 0 graphite, 1 locked, 2 VIP locked, 3 bronze.
            if (mode == 1) {
                top = vec3(0.16);
                bottom = vec3(0.10);
            }
            if (mode == 2) {
                top = vec3(0.26, 0.20, 0.32);
                bottom = vec3(0.14, 0.10, 0.18);
            }
            if (mode == 3) {
                top = vec3(0.50, 0.36, 0.20);
                bottom = vec3(0.28, 0.19, 0.10);
            }
            shape = chamfer_box(p, h - 0.5, 4.0);
        } else if (variant == 8) {
            // Roster row; the create slot is a dashed outline.
            top = vec3(0.10, 0.095, 0.09);
            bottom = vec3(0.07, 0.065, 0.06);
            if (sub > 0.5) {
                top = bottom = vec3(0.05);
                rim *= step(0.5, fract((v_local_px.x + v_local_px.y) / 8.0));
            }
        } else if (variant == 29) {
            // Slate suite: 0 studio canvas, 1 card, 2 dissolve and poster frame, 3 secondary button
            // or status pill, 4 progress bar.
            top = vec3(0.20, 0.21, 0.23);
            bottom = vec3(0.12, 0.125, 0.14), rim = vec3(0.34, 0.36, 0.40);
            if (mode == 0) {
                top = vec3(0.09, 0.095, 0.105);
                bottom = vec3(0.05, 0.052, 0.058);
            }
            if (mode == 3) shape = rounded_box(p, h - 0.5, min(h.x, h.y));
        }
        vec3 body = mix(top, bottom, v) * (1.0 + 0.12 * hover);
        if (variant == 0 || variant == 12) body += 0.14 * (1.0 - smoothstep(0.0, 0.45, v));  // glossy upper half
        float fill = fill_of(shape);
        if (variant == 19) fill *= step(min(h.x, h.y) * 0.72, length(p));  // a ring, open in the middle
        if (variant == 7) fill *= step(-4.0, shape);  // portrait frame: a border band
        if (variant == 29 && mode == 2) fill *= 1.0 - fill_of(shape + 3.0) * (1.0 - 0.25 * value_noise(v_local_px * 0.3));
        over(acc, body, fill);
        over(acc, rim, rim_of(shape, variant == 7 ? 1.5 : 1.0));
        if (variant == 7) over(acc, gold_hi, rim_of(shape + 4.0, 1.0) * (0.5 + 0.5 * hover));
        if (variant == 5) over(acc, gold_hi, hover * rim_of(shape + 2.5, 2.0));
        if (variant == 19) over(acc, gold_hi, rim_of(length(p) - min(h.x, h.y) * 0.72, 1.0));
        if (variant == 10 && sub > 0.5) over(acc, vec3(0.78, 0.60, 0.95), 0.3 * rim_of(shape, 1.0));
        if (variant == 29 && mode == 4) {
            float fx = mix(-h.x, h.x, clamp(v_shader_params.x, 0.0, 1.0));
            over(acc, v_color.rgb, fill_of(shape + 1.0) * (1.0 - smoothstep(fx - 0.5, fx + 0.5, p.x)));
        }
        break;
    }
    }
    return vec4(srgb_to_linear(clamp(acc.rgb, 0.0, 1.0)) + dither255(), acc.a * opacity);
}

// An eight-point star flare: a four-point cross turned by `turn` and a counter-turned second
// cross (`counter`), each arm `len` long; the rotations come in as matrices, shared by the flares.
float star_flare(vec2 p, float len, mat2 turn, mat2 counter) {
    return four_point_star(turn * p, len, 0.9) + 0.55 * four_point_star(counter * p, 0.6 * len, 0.7);
}
mat2 rotation(float a) {
    float c = cos(a), s = sin(a);
    return mat2(c, -s, s, c);
}

// Upgrade burst around an item slot (the quad inset by the padding). Success: a diagonal gold sweep
// across the slot, a pulsing gold rim, an expanding shockwave ring, a central and six satellite
// star flares turning with the progress and ten rising sparks. Failure: a dark crimson flash,
// jagged fracture lines, a crimson rim shock with an expanding ember ring and eight falling embers.
vec4 look_upgrade_burst() {
    float progress = clamp(v_shader_params.x, 0.0, 1.0);
    bool failure = v_shader_params.y > 0.5;
    float seed = v_shader_params.z;
    float intensity = max(v_shader_params.w, 0.5);
    vec2 pad = v_geom_params.xy;
    float env = smoothstep(0.0, 0.075, progress) * pow(1.0 - smoothstep(0.38, 1.0, progress), 1.45);
    vec2 e = min(v_local_px, v_box_size - v_local_px);
    env *= smoothstep(0.0, 0.85 * max(pad.x, 1.0), e.x) * smoothstep(0.0, 0.85 * max(pad.y, 1.0), e.y);
    vec2 p = centred();
    vec2 slot_h = max(half_box() - pad, vec2(1.0));
    float cell = max(v_geom_params.z, 8.0);
    float dist = length(p);
    float slot_d = rounded_box(p, slot_h, 2.0);
    float in_slot = fill_of(slot_d);
    float slot_rim = 1.0 - smoothstep(0.0, 1.6, abs(slot_d));
    float ring_r = cell * (0.35 + 1.8 * progress);
    float ring = exp(-abs(dist - ring_r) * 0.45) * (1.0 - progress);
    vec4 acc = vec4(0.0);
    if (!failure) {
        vec3 gold = vec3(1.0, 0.84, 0.40);
        float sweep = exp(-abs((p.x + p.y) * 0.7071 - (progress * 2.4 - 1.2) * length(slot_h)) * 0.18) * in_slot;
        over(acc, vec3(1.0, 0.93, 0.66), 0.55 * sweep);
        over(acc, gold, slot_rim * (0.55 + 0.45 * sin(progress * 31.4)));
        over(acc, gold, clamp(ring * 0.85, 0.0, 1.0));
        float turn = progress * 3.0;
        float flares = star_flare(p, cell * 0.75, rotation(turn), rotation(0.785 - 0.6 * turn));
        // The satellites turn the other way, all together; only the nearest pixels pay for one.
        mat2 sat_turn = rotation(-turn), sat_counter = rotation(0.785 + 0.6 * turn);
        float sat_len = cell * 0.32, orbit = cell * (0.55 + 0.5 * progress);
        vec2 orbit_at = vec2(cos(seed), sin(seed)) * orbit;
        const mat2 kSixth = mat2(0.5, 0.8660254, -0.8660254, 0.5);
        for (int i = 0; i < 6; ++i) {
            vec2 q = p - orbit_at;
            if (dot(q, q) < sat_len * sat_len * 1.5) flares += 0.7 * star_flare(q, sat_len, sat_turn, sat_counter);
            orbit_at = kSixth * orbit_at;
        }
        over(acc, vec3(1.0, 0.95, 0.78), clamp(flares, 0.0, 1.0));
        float sparks = 0.0;
        for (int i = 0; i < 10; ++i) {
            float fi = float(i);
            float h1 = fract(0.5 + fi * 0.618034 + seed * 0.37), h2 = fract(fi * 0.754878 + seed * 0.569840);
            vec2 at = vec2((h1 - 0.5) * 2.0 * slot_h.x, slot_h.y - fract(progress * (0.9 + h2) + h2) * 2.4 * slot_h.y);
            float r2 = dot(p - at, p - at);
            sparks += max(1.0 - r2 * 0.25, 0.0) * max(1.0 - r2 * 0.25, 0.0);
        }
        over(acc, vec3(1.0, 0.88, 0.50), clamp(sparks, 0.0, 1.0));
    } else {
        vec3 crimson = vec3(0.95, 0.15, 0.10);
        float angle = atan(p.y, p.x);
        over(acc, vec3(0.40, 0.02, 0.04), exp(-4.8 * progress) * 0.85 * in_slot);
        float crack = pow(abs(sin(5.0 * angle + sin(0.22 * dist + seed) * 1.15)), 24.0) * step(dist, cell * 0.75);
        over(acc, crimson, clamp(crack * (1.0 - 0.5 * progress), 0.0, 1.0));
        over(acc, crimson, slot_rim * exp(-3.0 * progress));
        over(acc, vec3(1.0, 0.35, 0.12), clamp(ring * 0.75 * (0.6 + 0.4 * value_noise(vec2(angle * 6.0, progress * 8.0))), 0.0, 1.0));
        float embers = 0.0;
        for (int i = 0; i < 8; ++i) {
            float fi = float(i);
            float h1 = fract(0.25 + fi * 0.618034 + seed * 0.41), h2 = fract(0.5 + fi * 0.754878 + seed * 0.569840);
            vec2 at = vec2((h1 - 0.5) * 2.0 * slot_h.x, -slot_h.y + fract(progress * (0.7 + h2) + h2) * 2.4 * slot_h.y);
            float r2 = dot(p - at, p - at);
            embers += max(1.0 - r2 * 0.2, 0.0) * max(1.0 - r2 * 0.2, 0.0);
        }
        over(acc, vec3(1.0, 0.40, 0.12), clamp(embers, 0.0, 1.0));
    }
    return vec4(srgb_to_linear(clamp(acc.rgb, 0.0, 1.0)) * intensity, acc.a * env);
}

vec4 look_emote_wheel(vec3 scene) {
    vec2 p = centred();
    float outer = max(v_geom_params.x, 40.0);
    float inner = clamp(v_geom_params.y, 16.0, outer - 12.0);
    float opening = clamp(v_shader_params.z, 0.0, 1.0);
    float dist = length(p) / max(mix(0.85, 1.0, opening), 0.01);
    // Sector 0 centred at twelve o'clock, counting clockwise.
    float angle = fract(atan(p.x, -p.y) / kTau + 1.0 / 16.0 + 1.0);
    int sector = int(floor(angle * 8.0)) & 7;
    int filled = int(round(v_shader_params.w));
    bool hovered = sector == int(round(v_shader_params.x));
    bool selected = sector == int(round(v_geom_params.z));
    // The hovered sector stands out past the rim, the selected one a little less.
    float rim = outer + (hovered ? 3.2 : (selected ? 1.4 : 0.0));
    float ring_d = max(dist - rim, inner - dist);
    // Pixel distance to the nearer divider spoke.
    float spoke = min(fract(angle * 8.0), 1.0 - fract(angle * 8.0)) * (kTau / 8.0) * dist;
    vec2 light = normalize(vec2(-0.6, -0.8));  // bevels lit from the upper left
    float facing = dot(p / max(length(p), 1e-3), light);
    vec3 bronze = srgb_to_linear(vec3(0.55, 0.42, 0.24)), champagne = srgb_to_linear(vec3(0.85, 0.72, 0.45));
    vec4 acc = vec4(0.0);
    over(acc, vec3(0.0), exp(-max(dist - rim, 0.0) * 0.2) * 0.45 * step(rim, dist));
    // Frosted smoked glass, deeper towards the outer edge.
    vec3 glass = mix(scene * 0.3, vec3(0.06, 0.055, 0.05), 0.8) * mix(1.2, 0.8, (dist - inner) / (outer - inner));
    if (((filled >> sector) & 1) == 0) glass *= 0.6;
    if (selected) glass = mix(glass, v_border_linear, 0.35 * (0.8 + 0.2 * sin(3.0 * ui_time())));
    if (hovered) {
        glass = mix(glass, v_color_linear, 0.45);
        float sheen = exp(-spoke / 5.0) * (0.55 + 0.45 * sin(2.4 * ui_time() - 0.08 * dist));
        glass += v_color_linear * 0.5 * sheen;
    }
    over(acc, glass, fill_of(ring_d));
    // Bronze bevels on both edges: lit where the edge faces the light, shaded where it turns away.
    float bevel = fill_of(ring_d) * (1.0 - smoothstep(2.5, 3.5, -ring_d));
    float lit_side = dist > 0.5 * (inner + outer) ? facing : -facing;
    over(acc, bronze * (0.85 + 0.45 * lit_side), bevel * 0.9);
    over(acc, bronze, (1.0 - smoothstep(0.5, 1.5, spoke)) * fill_of(ring_d));
    over(acc, champagne, 1.0 - smoothstep(0.0, 1.0, abs(ring_d + 0.5)));
    // The recessed centre medallion: shadowed under its upper-left lip, a bronze ring round it.
    float medal_d = dist - inner + 6.0;
    vec3 well = srgb_to_linear(vec3(0.05, 0.045, 0.04)) * (1.0 - 0.45 * facing * smoothstep(-8.0, 0.0, medal_d));
    over(acc, well, fill_of(medal_d));
    over(acc, bronze * (0.8 - 0.4 * facing), 1.0 - smoothstep(0.0, 1.2, abs(medal_d + 1.0)));
    float pointer = v_shader_params.y;
    if (pointer > -5.0) {
        // A chevron 11.5 px long, its base 1.5 px inside the medallion's edge, pointing outward.
        vec2 dir = vec2(sin(pointer), -cos(pointer));
        vec2 q = p - dir * (inner - 1.5);
        float along = dot(q, dir);
        float chev = abs(dot(q, vec2(dir.y, -dir.x))) - 5.0 * (1.0 - along / 11.5);
        over(acc, srgb_to_linear(vec3(0.98, 0.84, 0.50)), fill_of(max(chev, max(-along, along - 11.5))));
    }
    return vec4(acc.rgb, acc.a * opening * v_color.a);
}

#endif
