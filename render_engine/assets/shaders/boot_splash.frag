#version 450
#extension GL_GOOGLE_include_directive : require
// The loading screen in two layers, one entry point each, after one vertex stage: FS_BACKDROP
// paints the key art (the wallpaper or the video frame) framed to cover the window, blurred and
// darkened by the account-screen transition, with drifting dust motes and a darkened bottom band;
// otherwise the foreground chrome: the logo with a moving sheen, the progress rail with a star
// flare at its tip, and the two text labels, premultiplied, fading out as the transition starts.
#ifdef FS_BACKDROP_COPY
#extension GL_EXT_samplerless_texture_functions : require
// The backdrop kept from an earlier frame, put back texel for texel (no filtering, so the frame is
// the one the backdrop itself would draw while nothing in it changed).
layout(set = 0, binding = 0) uniform texture2D t_backdrop;
layout(location = 0) out vec4 o_colour;
// Another level: the key art's levels the blur reads, fetched decoded into a float texture.
layout(constant_id = 0) const int kLevel = 0;

void main() { o_colour = texelFetch(t_backdrop, ivec2(gl_FragCoord.xy), kLevel); }
#else
#include "backdrop_common.glsl"

#include "boot_uniforms.glsl"
layout(set = 0, binding = 1) uniform texture2D t_keyart;
layout(set = 0, binding = 2) uniform texture2D t_bar_frame;
layout(set = 0, binding = 3) uniform texture2D t_sep_trim;
layout(set = 0, binding = 4) uniform texture2D t_logo;
layout(set = 0, binding = 5) uniform texture2D t_label;
layout(set = 0, binding = 6) uniform sampler s_clamp;
layout(set = 0, binding = 7) uniform texture2D t_ver;

layout(location = 0) in vec2 v_uv;
// From the vertex stage, the same for every pixel (see fullscreen.vert): progress, transition.
layout(location = 9) flat in vec2 v_progress_transition;
layout(location = 0) out vec4 o_colour;

#ifdef FS_BACKDROP_KEYART
layout(constant_id = 0) const bool kKeyartLevelsCopied = false;
#endif

vec3 keyart(vec2 uv, float level) { return textureLod(sampler2D(t_keyart, s_clamp), uv, level).rgb; }

// The key art through a 17-tap golden-angle bokeh from a blurred level.
vec3 sample_keyart_bokeh(vec2 uv, float blur, vec2 res, float ui_scale) {
#ifdef FS_BACKDROP_KEYART
    // The copy holds only the blurred levels: drawn from it at the transition's end, fully blurred,
    // without the sharp tap, which a software rasteriser would take on every pixel.
    if (!kKeyartLevelsCopied && blur <= 0.002) return keyart(clamp(uv, 0.0, 1.0), 0.0);
#else
    if (blur <= 0.002) return keyart(clamp(uv, 0.0, 1.0), 0.0);
#endif
    float level = 3.60 * blur;
#ifdef FS_BACKDROP_KEYART
    // From the float copy whose levels 0 and 1 are the key art's 3 and 4: the same fraction
    // between them, exactly (a difference of floats within a factor of two, never fused).
    precise float copied_level = level - 3.0;
    if (kKeyartLevelsCopied) level = copied_level;
#endif
    vec2 radius = vec2(11.5 * blur * ui_scale) / max(res, vec2(1.0));
    vec3 sum = 1.60 * keyart(clamp(uv, 0.0, 1.0), level);
    float weight = 1.60;
    for (int i = 0; i < 16; ++i) {
        float f = float(i) + 0.5;
        float r = sqrt(f / 16.0);
        float angle = 2.39996323 * f;
        float w = exp(-1.65 * r * r);
        vec2 tap = clamp(uv + vec2(cos(angle), sin(angle)) * r * radius, 0.001, 0.999);
        sum += w * keyart(tap, level);
        weight += w;
    }
    return sum / weight;
}

#if defined(FS_BACKDROP_KEYART)
// The framed, blurred key art alone, evaluated into a texture of a quarter of the target's size
// while a video plays: the blurred term holds nothing finer than the art's level 3.6, which that
// size keeps. The uniforms still describe the full-size target (the blur's radius is in its pixels).
void main() {
    vec2 res = u_boot.viewport_time_prog.xy;
    float art_aspect = max(u_boot.state_params.y, 0.1);
    float auth = clamp(v_progress_transition.y, 0.0, 1.0);
    float ui_scale = clamp(res.y / 1080.0, 0.65, 2.50);
    float win_aspect = res.x / max(res.y, 1.0);
    vec2 art_uv = cover_uv(v_uv, art_aspect, win_aspect, vec2(0.5, 0.48));
    o_colour = vec4(sample_keyart_bokeh(art_uv, ss(0.10, 1.0, auth), res, ui_scale), 1.0);
}
#elif defined(FS_BACKDROP)
layout(location = 1) flat in vec4 v_motes[8];

// Off in the pipelines drawn while the account-screen transition has not begun (no blur yet): the
// driver folds the bokeh away, which a software rasteriser would otherwise run on every pixel.
layout(constant_id = 0) const bool kBackdropBlur = true;
// Off in the sharp and pre-blurred pipelines drawn only over the regions where the term is exactly
// neutral (the edge shading exactly 1, the bottom band exactly 0, every mote's glow exactly 0), so
// each pixel there is the one the whole backdrop draws, without paying for the term.
layout(constant_id = 1) const bool kEdgeShading = true;
layout(constant_id = 2) const bool kBottomBand = true;
layout(constant_id = 3) const bool kMotes = true;

void main() {
    vec2 uv = v_uv;
    vec2 res = u_boot.viewport_time_prog.xy;
    float t = u_boot.viewport_time_prog.z;
    float art_aspect = max(u_boot.state_params.y, 0.1);
    float auth = clamp(v_progress_transition.y, 0.0, 1.0);
    vec2 px = uv * res;
    float ui_scale = clamp(res.y / 1080.0, 0.65, 2.50);
    float win_aspect = res.x / max(res.y, 1.0);

    float blur = kBackdropBlur ? ss(0.10, 1.0, auth) : 0.0;
#ifdef BACKDROP_PREBLURRED
    // t_keyart holds the framed, blurred key art at a reduced size (FS_BACKDROP_KEYART).
    vec3 colour = textureLod(sampler2D(t_keyart, s_clamp), uv, 0.0).rgb;
#else
    vec2 art_uv = cover_uv(uv, art_aspect, win_aspect, vec2(0.5, 0.48));
    vec3 colour = sample_keyart_bokeh(art_uv, blur, res, ui_scale);
#endif

    float vx = kEdgeShading ? ss(0.0, 0.055, uv.x) * ss(1.0, 0.945, uv.x) : 1.0;
    float vy = kEdgeShading ? ss(0.0, 0.055, uv.y) * ss(1.0, 0.945, uv.y) : 1.0;
    colour *= (0.78 + 0.22 * vx) * (0.80 + 0.20 * vy);

    if (blur > 0.001) {
        float l = dot(colour, kLuma);
        colour = mix(colour, vec3(l), 0.14 * blur);
        colour *= mix(1.0, 0.36 * mix(1.0, 0.68, ss(0.24, 0.88, l)), blur);
        colour = mix(colour, srgb3(0.019, 0.021, 0.028), 0.22 * blur);
        float d = length((uv - 0.5) * vec2(1.65, 1.85));
        colour *= 1.0 - ss(0.34, 1.34, d) * 0.50 * blur;
    }

    float motes = 1.0 - ss(0.0, 0.70, auth);
    if (kMotes && motes > 0.005) {
        float sum = 0.0;
        for (int k = 0; k < 8; ++k) {
            vec4 m = v_motes[k];  // x, y, radius, twinkle: the same for every pixel
            float d = length((uv - m.xy) * vec2(win_aspect, 1.0));
            float q = d / m.z;
            sum += exp(-q * q) * m.w;
        }
        colour += srgb3(1.00, 0.89, 0.64) * 0.15 * sum * motes;
    }

    float b = kBottomBand ? ss(0.68, 1.00, uv.y) : 0.0;
    float dark = pow(b, 1.35) * mix(0.68, 0.38, blur);
    colour *= pow(clamp(1.0 - dark, 0.05, 1.0), 2.2);
    float dither = 0.0008 * (hash12(px, vec2(12.9898, 78.233), 43758.5453) - hash12(px, vec2(39.3467, 11.135), 24634.6345));
    colour = mix(colour, srgb3(0.016, 0.018, 0.026), b * b * mix(0.24, 0.14, blur)) + dither;
    o_colour = vec4(max(colour, vec3(0.0)), u_boot.state_params.x);
}
#else
// Off in the chrome drawn only over a rectangle where the other shows nothing: the logo's
// (kChromeBand off) above the band of rail, flare and labels (kChromeLogo off).
layout(constant_id = 0) const bool kChromeLogo = true;
layout(constant_id = 1) const bool kChromeBand = true;

void main() {
    vec2 uv = v_uv;
    vec2 res = u_boot.viewport_time_prog.xy;
    float t = u_boot.viewport_time_prog.z;
    float prog = clamp(v_progress_transition.x, 0.0, 1.0);
    float logo_aspect = max(u_boot.state_params.w, 0.1);
    float bracket_x = u_boot.state_params.z;
    float auth = clamp(v_progress_transition.y, 0.0, 1.0);
    vec2 px = uv * res;
    float ui = clamp(res.y / 1080.0, 0.65, 2.50);

    float vis = 1.0 - ss(0.0, 0.52, auth);
    if (vis <= 0.002) {
        o_colour = vec4(0.0);
        return;
    }
    vec4 acc = vec4(0.0);

    // 1. The logo, with a sheen sweeping across it and a pulse on its gold.
    float logo_w = 310.0 * ui;
    float logo_h = logo_w / logo_aspect;
    vec2 logo_min = vec2(res.x * 0.5, 0.508 * res.y) - 0.5 * vec2(logo_w, logo_h);
    vec2 luv = (px - logo_min) / vec2(logo_w, logo_h);
    if (kChromeLogo && all(greaterThanEqual(luv, vec2(0.0))) && all(lessThanEqual(luv, vec2(1.0)))) {
        float tex_w = float(textureSize(sampler2D(t_logo, s_clamp), 0).x);
        float level = clamp(log2(max(tex_w / max(logo_w, 1.0), 1.0)) - 0.15, 0.0, 6.0);
        vec4 s = textureLod(sampler2D(t_logo, s_clamp), luv, level);
        if (s.a > 0.002) {
            vec3 straight = s.rgb / max(s.a, 0.002);
            float sweep = fract(0.12 * t) * 2.6 - 0.8;
            float diagonal = 0.88 * luv.x + 0.25 * luv.y;
            float sd = (diagonal - sweep) * 10.5;
            float sheen = exp(-sd * sd);
            float gold = max(straight.r - 1.35 * straight.b, 0.0);
            float pulse = 0.88 + 0.24 * sin(2.4 * t);
            vec3 glow = srgb3(1.00, 0.91, 0.72) * sheen * ss(0.05, 0.42, dot(straight, kLuma)) * 0.26 +
                        srgb3(0.96, 0.78, 0.42) * gold * pulse * 0.28;
            float a = clamp(s.a * vis, 0.0, 1.0);
            vec3 rgb = (s.rgb + glow * s.a) * vis;
            acc = vec4(rgb + acc.rgb * (1.0 - a), a + acc.a * (1.0 - a));
        }
    }

    // 2. The rail along the bottom edge.
    float h = max(round(6.0 * ui), 4.0);
    float y0 = res.y - h;
    float x_f = prog * res.x;

    // 3. A hairline above it.
    float hair = abs(px.y - (y0 - 0.5));
    if (kChromeBand && hair < 1.2 * ui) {
        acc = over_premult(acc, srgb3(0.66, 0.55, 0.38), clamp(1.0 - hair / max(ui, 1.0), 0.0, 1.0) * 0.34 * vis);
    }

    // 4. The rail body with its fill, a rounded feathered tip and a glow running ahead of it.
    if (kChromeBand && px.y >= y0 && px.y <= res.y) {
        float v = clamp((px.y - y0) / max(h, 1.0), 0.0, 1.0);
        float mid = 1.0 - 2.0 * abs(v - 0.5);
        vec3 base = mix(srgb3(0.035, 0.040, 0.056), srgb3(0.016, 0.018, 0.026), v);
        if (px.x > x_f - 6.0 * ui) {
            base += srgb3(0.84, 0.66, 0.34) * exp(-0.048 * max(px.x - x_f, 0.0) / ui) * (0.18 + 0.24 * mid);
        }
        float c = ss(-6.8 * ui, 1.2 * ui, (x_f - pow(2.0 * abs(v - 0.5), 1.8) * 5.2 * ui) - px.x);
        if (c > 0.001) {
            float u = clamp(px.x / max(x_f, 1.0), 0.0, 1.0);
            float wave = 0.5 + 0.5 * sin(px.x / (38.0 * ui) - 3.8 * t);
            vec3 champagne = srgb3(0.89, 0.75, 0.46);
            vec3 fill = mix(srgb3(0.58, 0.43, 0.20), champagne, ss(0.0, 0.82, u));
            fill = mix(fill, 1.12 * champagne, 0.18 * wave);
            float sv = 3.4 * (v - 0.5);
            float spec = 0.34 * exp(-sv * sv);
            float tip = exp(-max(x_f - px.x, 0.0) / (30.0 * ui)) * (0.72 + 0.28 * mid);
            fill = mix(fill, srgb3(1.00, 0.96, 0.86), clamp(spec + 0.86 * tip, 0.0, 1.0));
            base = mix(base, fill, c);
        }
        acc = over_premult(acc, base, 0.95 * vis);
    }

    // 5. A star flare on the tip: pure added light.
    if (kChromeBand && prog > 0.005) {
        vec2 o = (px - vec2(x_f, y0 + h * 0.5)) / ui;
        float dx = o.x, dy = o.y;
        if (abs(dx) < 148.0 && abs(dy) < 44.0) {
            float wx = clamp(1.0 - abs(dx) / 148.0, 0.0, 1.0);
            float wy = clamp(1.0 - abs(dy) / 44.0, 0.0, 1.0);
            float env = wx * wx * (3.0 - 2.0 * wx) * wy * wy * (3.0 - 2.0 * wy);
            env *= env;
            float pulse = 0.94 + 0.06 * sin(9.5 * t);
            float core = exp(-0.042 * (dx * dx + dy * dy)) * env;
            float blade = pow(exp(-0.24 * abs(dy)) * exp(-0.036 * abs(dx)), 1.55) * 0.82 * env * pulse;
            float spike = pow(exp(-0.34 * abs(dx)) * exp(-0.095 * abs(dy)), 1.55) * 0.78 * env * pulse;
            float star = (exp(-0.42 * abs(0.55 * dx + dy) - 0.14 * abs(dx)) +
                          exp(-0.42 * abs(0.55 * dx - dy) - 0.14 * abs(dx))) * 0.26 * env * pulse;
            float bloom = exp(-0.115 * sqrt(0.16 * dx * dx + 0.55 * dy * dy)) * 0.38 * env;
            vec3 light = srgb3(0.90, 0.70, 0.34) * (bloom + 0.72 * blade + 0.55 * spike) +
                         srgb3(1.00, 0.95, 0.84) * (1.15 * core + 0.48 * blade + 0.62 * spike + star);
            acc.rgb += light * vis;
        }
    }

    // 6. The status label, centred above the rail; the bracketed percent in the accent colour.
    float s = 0.5 * ui;
    float label_y = y0 - 33.0 * ui;
    vec2 l = vec2((px.x - res.x * 0.5) / s, (px.y - label_y) / s);
    if (kChromeBand && abs(l.x) < 760.0 && abs(l.y) < 30.0) {
        vec4 texel = textureLod(sampler2D(t_label, s_clamp), vec2((l.x + 768.0) / 1536.0, (l.y + 32.0) / 64.0), 0.0);
        if (texel.g > 0.005) acc = over_premult(acc, vec3(0.0), texel.g * 0.92 * vis);
        if (texel.r > 0.005) {
            vec3 tint = mix(srgb3(0.94, 0.92, 0.88), srgb3(0.97, 0.85, 0.60), ss(bracket_x - 2.0, bracket_x + 2.0, l.x));
            acc = over_premult(acc, tint, texel.r * vis);
        }
    }

    // 7. The version label at the bottom-left, on the status label's line.
    vec2 vl = vec2((px.x - 14.0 * ui) / s, (px.y - (label_y + 2.5 * ui)) / s);
    if (kChromeBand && vl.x >= 0.0 && vl.x < 512.0 && abs(vl.y) < 23.0) {
        vec4 texel = textureLod(sampler2D(t_ver, s_clamp), vec2(vl.x / 512.0, (vl.y + 24.0) / 48.0), 0.0);
        if (texel.g > 0.005) acc = over_premult(acc, vec3(0.0), texel.g * 0.90 * vis);
        if (texel.r > 0.005) acc = over_premult(acc, srgb3(0.82, 0.79, 0.73), texel.r * vis);
    }

    o_colour = acc * u_boot.state_params.x;
}
#endif
#endif  // FS_BACKDROP_COPY
