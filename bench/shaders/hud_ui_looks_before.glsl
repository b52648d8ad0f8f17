// The UI looks as they were before their shapes were built out: the baseline of the UI look
// benchmark, never part of the product.
#ifndef ZO_HUD_UI_LOOKS_BEFORE_GLSL
#define ZO_HUD_UI_LOOKS_BEFORE_GLSL

const float kTau = 6.28318531;

vec3 srgb_to_linear(vec3 c) {
    c = max(c, vec3(0.0));
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
float ui_time() { return ui.screen_time.z; }
float ign(vec2 p) { return fract(52.9829189 * fract(0.06711056 * p.x + 0.00583715 * p.y)); }
float dither255() { return (ign(gl_FragCoord.xy) - 0.5) / 255.0; }
float hash21(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float value_noise(vec2 p) {
    vec2 i = floor(p), f = p - i;
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash21(i), hash21(i + vec2(1, 0)), f.x), mix(hash21(i + vec2(0, 1)), hash21(i + vec2(1, 1)), f.x), f.y);
}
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

vec4 defocused_atlas(vec2 uv) {
    const float d = 1.5 / 2048.0, a = 2.7 / 2048.0;
    vec4 s = textureLod(sampler2D(atlas_tex, ui_sampler), uv, 0.0) * 0.20;
    s += (textureLod(sampler2D(atlas_tex, ui_sampler), uv + vec2(-d, -d), 0.0) +
          textureLod(sampler2D(atlas_tex, ui_sampler), uv + vec2(d, -d), 0.0) +
          textureLod(sampler2D(atlas_tex, ui_sampler), uv + vec2(-d, d), 0.0) +
          textureLod(sampler2D(atlas_tex, ui_sampler), uv + vec2(d, d), 0.0)) * 0.125;
    s += (textureLod(sampler2D(atlas_tex, ui_sampler), uv + vec2(a, 0), 0.0) +
          textureLod(sampler2D(atlas_tex, ui_sampler), uv - vec2(a, 0), 0.0) +
          textureLod(sampler2D(atlas_tex, ui_sampler), uv + vec2(0, a), 0.0) +
          textureLod(sampler2D(atlas_tex, ui_sampler), uv - vec2(0, a), 0.0)) * 0.075;
    return s;
}

// A second, wider blur of the blurred scene for frosted panels, in screen pixels.
vec3 sample_frosted_backdrop() {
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
    c += (value_noise(v_local_px * 0.9) - 0.5) * 0.005;
    return c + dither255();
}

// ---- solid SDF box, radial glow, feathered ribbon (every id without its own look) ----
vec4 look_solid_box(inout float cutoff) {
    vec2 p = centred(), h = half_box();
    vec3 fill = srgb_to_linear(v_color.rgb), edge = srgb_to_linear(v_border_color.rgb);
    float y = v_shader_params.y;
    if (y > 1.5) {
        float r = length(p / max(h, vec2(1e-3)));
        float a = v_color.a * pow(max(1.0 - r * r, 0.0), max(v_shader_params.w, 1.45)) + dither255();
        cutoff = 0.003;
        return vec4(fill, r < 1.0 ? a : 0.0);
    }
    if (y > 0.5) {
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
    if (d > 1.0) return vec4(0.0);
    float coverage = 1.0 - smoothstep(-0.75, 0.75, d);
    float border = v_geom_params.y;
    float mask = border > 0.05 ? smoothstep(-border - 0.75, -border + 0.45, d) : 0.0;
    vec3 c = mix(fill, edge, mask * v_border_color.a);
    return vec4(c, coverage * mix(v_color.a, max(v_color.a, v_border_color.a), mask));
}

// ---- sprites ----
vec4 look_sprite(vec4 atlas) {
    float alpha = atlas.a * v_color.a;
    vec3 sprite = atlas.rgb;
    if (v_shader_params.x > 1.5) {
        float b = mix(v_geom_params.x, v_geom_params.y, v_local_uv.x);
        float d = min(b, 1.0 - b);
        float f = clamp((d - v_shader_params.y) / max(0.001, v_shader_params.z - v_shader_params.y), 0.0, 1.0);
        float sf = f * f * f * (f * (6.0 * f - 15.0) + 10.0);
        alpha *= mix(1.0, v_shader_params.w, sf);
        if (v_geom_params.z > 1.05) alpha = pow(max(alpha, 0.0), v_geom_params.z);
    } else {
        if (v_shader_params.y > 0.001) {
            float z = v_shader_params.z;
            float line = v_shader_params.y + (v_local_uv.y - 0.5) * abs(z);
            float side_px = (v_local_uv.x - line) * v_box_size.x;
            float keep = smoothstep(-0.375, 0.375, side_px);
            alpha *= z >= 0.0 ? keep : 1.0 - keep;
        }
        sprite = mix(sprite, vec3(luminance(sprite)), clamp(v_shader_params.w, 0.0, 1.0));
    }
    return vec4(srgb_to_linear(sprite) * srgb_to_linear(v_color.rgb), alpha);
}

// ---- frosted glass (1) and the gold dock (4) ----
vec4 look_frosted_glass(vec3 scene, bool animated_rim) {
    vec2 p = centred(), h = half_box();
    float radius = min(v_geom_params.x, min(h.x, h.y));
    float d = rounded_box(p, h, radius);
    float coverage = fill_of(d);
    vec3 fill = srgb_to_linear(v_color.rgb);
    vec3 panel = mix(scene * 0.30, fill, v_color.a);
    panel += 0.018 * (1.0 - smoothstep(0.0, 0.28, v_local_uv.y));
    panel += 0.006 * (1.0 - smoothstep(0.0, 6.0, -d));
    vec3 rim = srgb_to_linear(v_border_color.rgb);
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
    vec3 veil_c = srgb_to_linear(v_color.rgb), hand_c = srgb_to_linear(vec3(0.96, 0.80, 0.46));
    float a = min(veil * v_color.a + 0.85 * hand, 0.94) * coverage;
    return vec4(mix(veil_c, hand_c, clamp(hand, 0.0, 1.0)), a);
}

// ---- text (11) ----
vec3 nick_palette(int fx, float k) {
    // Two sRGB colours per effect, swept along the word over time.
    const vec3 kA[30] = vec3[](
        vec3(1.00, 0.84, 0.36), vec3(1.00, 0.42, 0.10), vec3(0.70, 0.92, 1.00), vec3(0.30, 0.95, 0.45),
        vec3(0.78, 0.45, 1.00), vec3(0.95, 0.12, 0.18), vec3(0.55, 0.80, 1.00), vec3(1.00, 0.72, 0.20),
        vec3(1.00, 0.30, 0.30), vec3(1.00, 0.78, 0.55), vec3(0.55, 0.20, 1.00), vec3(0.35, 0.80, 1.00),
        vec3(0.82, 0.84, 0.88), vec3(1.00, 0.70, 0.82), vec3(0.25, 0.78, 0.50), vec3(1.00, 0.25, 0.80),
        vec3(0.65, 0.55, 1.00), vec3(0.45, 1.00, 0.70), vec3(1.00, 0.72, 0.62), vec3(1.00, 0.90, 0.50),
        vec3(0.08, 0.96, 1.00), vec3(0.72, 0.14, 1.00), vec3(0.20, 0.70, 1.00), vec3(1.00, 0.80, 0.30),
        vec3(0.75, 0.70, 1.00), vec3(1.00, 0.72, 0.90), vec3(1.00, 0.55, 0.65), vec3(1.00, 0.74, 0.62),
        vec3(1.00, 0.65, 0.95), vec3(1.00, 0.82, 0.92));
    const vec3 kB[30] = vec3[](
        vec3(0.80, 0.52, 0.12), vec3(0.85, 0.10, 0.05), vec3(0.30, 0.60, 1.00), vec3(0.05, 0.55, 0.20),
        vec3(0.40, 0.15, 0.85), vec3(0.45, 0.02, 0.06), vec3(1.00, 1.00, 1.00), vec3(0.30, 0.10, 0.02),
        vec3(0.30, 0.60, 1.00), vec3(0.55, 0.65, 1.00), vec3(0.10, 0.00, 0.25), vec3(1.00, 0.40, 0.15),
        vec3(0.45, 0.47, 0.52), vec3(1.00, 0.95, 0.97), vec3(0.05, 0.40, 0.25), vec3(0.20, 0.90, 1.00),
        vec3(0.15, 0.10, 0.45), vec3(0.10, 0.35, 0.25), vec3(0.85, 0.45, 0.40), vec3(0.70, 0.20, 0.95),
        vec3(1.00, 0.14, 0.62), vec3(1.00, 0.10, 0.24), vec3(0.05, 0.30, 0.60), vec3(0.95, 0.55, 0.10),
        vec3(0.35, 0.25, 0.60), vec3(0.60, 0.85, 1.00), vec3(1.00, 0.92, 0.92), vec3(1.00, 0.50, 0.55),
        vec3(0.70, 0.85, 1.00), vec3(0.95, 0.75, 0.40));
    return mix(kA[fx - 1], kB[fx - 1], k);
}
// The animated face colour of a nickname effect at word position u (sRGB).
vec3 eval_nick_fx_face(int fx, float u, float t) {
    float k = 0.5 + 0.5 * sin(u * 6.2 - t * 2.4 + float(fx));
    if (fx == 9) return 0.55 + 0.45 * cos(kTau * (u * 0.8 - 0.25 * t) + vec3(0.0, 2.1, 4.2));
    if (fx == 7 || fx == 21 || fx == 22) k = step(0.86, fract(u * 3.0 - t * 1.7)) * 0.8 + 0.2 * k;
    return nick_palette(fx, k);
}
vec3 eval_nick_fx_halo(int fx) { return nick_palette(fx, 1.0) * 0.45; }

vec4 look_text(vec4 atlas) {
    int fx = int(round(v_shader_params.w));
    float u = mix(v_geom_params.x, v_geom_params.y, v_local_uv.x);
    float t = ui_time();
    if (v_shader_params.x > 1.5) {
        // The word's particle overlay quad (effects 26..30): soft sparkles drifting upwards.
        if (fx < 26 || fx > 30) return vec4(0.0);
        vec2 cell = v_local_px / max(v_box_size.y * 0.5, 1.0) + vec2(0.0, t * 0.6);
        vec2 id = floor(cell), f = fract(cell) - 0.5;
        float h = hash21(id + float(fx));
        float star = h > 0.72 ? (1.0 - smoothstep(0.0, 0.18, abs(f.x) * abs(f.y) * 12.0 + length(f) * 0.6)) : 0.0;
        star *= 0.5 + 0.5 * sin(t * 4.0 + h * 20.0);
        return vec4(srgb_to_linear(eval_nick_fx_face(fx, u, t)), star * v_shader_params.y);
    }
    vec3 text = srgb_to_linear(v_color.rgb);
    if (fx >= 1 && fx <= 30) text = srgb_to_linear(eval_nick_fx_face(fx, u, t));
    float red = atlas.r, green = atlas.g;
    if ((fx == 21 || fx == 22) && v_shader_params.x > 0.5) {
        // Chromatic split and slice jumps of the glitch effects.
        float burst = fract(0.58 * t + (fx == 22 ? 0.37 : 0.0)) >= 0.84 ? 1.0 : 0.0;
        float slice = floor(v_local_uv.y * 5.0);
        float kick = (hash21(vec2(slice, floor(t * 18.0))) - 0.5) * burst;
        float shift = (1.1 + 1.9 * burst + 1.4 * abs(kick)) / 4096.0;
        float l = textureLod(sampler2D(atlas_tex, ui_sampler), v_uv + vec2(kick * 0.002 - shift, 0.0), 0.0).r;
        float r = textureLod(sampler2D(atlas_tex, ui_sampler), v_uv + vec2(kick * 0.002 + shift, 0.0), 0.0).r;
        vec3 left = fx == 21 ? vec3(0.08, 0.96, 1.00) : vec3(0.72, 0.14, 1.00);
        vec3 right = fx == 21 ? vec3(1.00, 0.14, 0.62) : vec3(1.00, 0.10, 0.24);
        float split = max(pow(l, 1.8), pow(r, 1.8)) * (1.0 - pow(red, 1.8));
        text = mix(text, srgb_to_linear(l > r ? left : right), clamp(split * 2.0, 0.0, 1.0));
        red = max(red, max(l, r) * 0.8);
    }
    float glyph = pow(red, 1.80);
    if (v_shader_params.x <= 0.5) return vec4(text, glyph * v_color.a);
    float outline = 1.0 - pow(1.0 - clamp(green * v_shader_params.y, 0.0, 1.0), 2.2);
    float alpha = glyph + outline * (1.0 - glyph);
    vec3 tint = (fx >= 1 && fx <= 30) ? srgb_to_linear(eval_nick_fx_halo(fx)) : vec3(0.0);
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
    vec3 base = tooltip ? mix(scene * 0.10, srgb_to_linear(v_color.rgb), clamp(v_color.a, 0.92, 0.99))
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

vec4 look_experience_bar() {
    float rail_h = clamp(v_geom_params.x, 4.0, 14.0);
    bool master = v_geom_params.y > 0.5;
    float ratio = clamp(max(v_shader_params.x, 0.999 * v_shader_params.z), 0.0, 1.0);
    float w = v_box_size.x, x = v_local_px.x, y = v_local_px.y;
    float top = v_box_size.y - rail_h;
    vec4 acc = vec4(0.0);
    if (y >= top) {
        over(acc, vec3(0.045, 0.040, 0.036), 0.88);
        float fill_edge = smoothstep(ratio * w, ratio * w - 6.8, x);
        vec3 fill = master ? vec3(0.10, 0.62, 0.36) : vec3(0.92, 0.74, 0.42);
        fill *= 0.85 + 0.25 * (1.0 - (y - top) / rail_h);
        fill += v_shader_params.y * 0.35;
        over(acc, fill, fill_edge);
        float spill = smoothstep(ratio * w + 10.0, ratio * w, x) * (1.0 - fill_edge) * 0.35;
        over(acc, fill, spill);
        for (int i = 1; i < 10; ++i)
            if (abs(x - floor(w * float(i) * 0.1) - 0.5) < 0.5) over(acc, vec3(0.02), 0.75);
        // Star glint at the tip once the bar has begun.
        vec2 g = vec2(x - ratio * w, y - top - 0.5 * rail_h);
        float star = max(1.0 - abs(g.x * g.y) * 0.5 - length(g) * 0.25, 0.0);
        over(acc, vec3(1.0, 0.96, 0.86), star * smoothstep(0.003, 0.015, ratio) * 0.8);
    } else if (y >= top - 1.0) {
        over(acc, master ? vec3(0.45, 0.62, 0.38) : vec3(0.62, 0.50, 0.32), 0.9);
    }
    acc.rgb += v_shader_params.w * 0.04;
    return vec4(srgb_to_linear(acc.rgb) + dither255(), acc.a * (1.0 + 0.2 * v_shader_params.z));
}

// A bar of fill ratio `ratio` and trailing loss up to `ghost` inside the trough [x0, x1].
vec4 ratio_fill(float x, float x0, float x1, float ratio, float ghost, vec3 fill_hi, vec3 fill_lo, float v) {
    float fx = mix(x0, x1, clamp(ratio, 0.0, 1.0)), gx = mix(x0, x1, clamp(max(ghost, ratio), 0.0, 1.0));
    vec4 acc = vec4(0.0);
    float loss = step(fx, x) * (1.0 - smoothstep(gx - 0.5, gx + 0.5, x));
    over(acc, mix(vec3(0.99, 0.84, 0.48), vec3(0.64, 0.26, 0.09), v), loss);
    float filled = 1.0 - smoothstep(fx - 0.5, fx + 0.5, x);
    vec3 f = mix(fill_hi, fill_lo, v) + 0.25 * (1.0 - smoothstep(0.0, 0.3, v));
    f += 0.12 * smoothstep(0.9, 1.0, sin((x - v * 8.0) * 0.25 - ui_time() * 3.0));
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
    over(acc, mix(vec3(0.155, 0.145, 0.136), vec3(0.082, 0.077, 0.073), v) + (value_noise(v_local_px * 1.3) - 0.5) * 0.02, body);
    float inset = boss ? 2.8 : 2.2;
    float trough = blade(p, h - inset);
    vec4 bar = ratio_fill(p.x, -(h.x - inset), h.x - inset, v_shader_params.x, v_shader_params.y, vec3(0.86, 0.10, 0.12),
                          vec3(0.42, 0.02, 0.05), v);
    over(acc, vec3(0.03, 0.025, 0.025), fill_of(trough));
    over(acc, bar.rgb, bar.a * fill_of(trough));
    vec3 rim = mix(vec3(0.55, 0.40, 0.22), vec3(0.95, 0.78, 0.40), boss ? 1.0 : hover);
    over(acc, rim, (1.0 - smoothstep(0.0, 1.0, abs(d + 0.5))) * body);
    over(acc, rim * 0.7, (1.0 - smoothstep(0.0, 1.0, abs(trough + 0.5))) * body);
    if (boss) {
        float crown = octagon(vec2(p.x, p.y + h.y + 2.0), 3.2);
        over(acc, vec3(0.95, 0.78, 0.40), fill_of((abs(p.x) + abs(p.y + h.y + 2.0)) - 3.2) * step(crown, 4.0));
    }
    return vec4(srgb_to_linear(acc.rgb) + dither255(), acc.a * v_color.a);
}

vec4 look_gem_vessel() {
    vec2 p = centred();
    float r = min(half_box().x, half_box().y) - 1.5;
    bool oct = v_geom_params.y > 0.5;
    float d = oct ? octagon(p, r) : length(p) - r;
    float inside = fill_of(d);
    bool mana = v_shader_params.w > 0.5;
    float v = clamp(0.5 - p.y / (2.0 * r), 0.0, 1.0);  // 0 bottom, 1 top
    float t = ui_time();
    float surface = clamp(v_shader_params.x, 0.0, 1.0) + 0.014 * sin(p.x * 0.35 + 3.0 * t) + (p.x / r) * v_shader_params.z * 0.18;
    float ghost = clamp(max(v_shader_params.y, v_shader_params.x), 0.0, 1.0);
    // Facets from a jittered triangle grid, lit by a key light.
    vec2 g = p / max(r, 1.0) * 3.0;
    float facet = hash21(floor(g + vec2(g.y * 0.5, 0.0)));
    vec3 empty = vec3(0.16, 0.16, 0.18) * (0.75 + 0.5 * facet);
    vec3 full = (mana ? vec3(0.10, 0.30, 0.95) : vec3(0.80, 0.06, 0.10)) * (0.65 + 0.6 * facet);
    vec4 acc = vec4(0.0);
    over(acc, empty, inside * 0.92);
    over(acc, vec3(0.99, 0.84, 0.48) * 0.8, inside * step(surface, v) * step(v, ghost) * (mana ? 0.0 : 1.0));
    over(acc, full, inside * (1.0 - smoothstep(surface - 0.01, surface + 0.01, v)));
    // Bevel catchlight on the upper left and a bronze rim.
    over(acc, vec3(1.0), inside * 0.18 * smoothstep(0.4, 1.0, dot(normalize(p + 1e-4), vec2(-0.7071, -0.7071))) * smoothstep(-6.0, 0.0, d));
    vec3 rim = mix(vec3(0.55, 0.42, 0.24), vec3(0.95, 0.80, 0.45), clamp(v_geom_params.x, 0.0, 1.0));
    over(acc, rim, 1.0 - smoothstep(0.0, 1.2, abs(d + 0.6)));
    return vec4(srgb_to_linear(acc.rgb) + dither255(), acc.a * v_color.a);
}

vec4 look_gem_bar() {
    vec2 p = centred(), h = half_box() - 0.5;
    float d = rounded_box(p, h, 1.0);
    int chamfer = int(round(v_geom_params.x));
    if (chamfer == 1) d = max(d, (-(p.x + h.x) + (h.y - p.y) - 2.0 * h.y) * 0.7071);
    if (chamfer == 2) d = max(d, ((p.x - h.x) + (h.y - p.y) - 2.0 * h.y) * 0.7071);
    float hover = clamp(v_shader_params.z, 0.0, 1.0);
    int style = int(round(v_shader_params.y));
    vec3 fill = style == 1 ? vec3(0.62, 0.30, 0.92) : (style == 2 ? v_color.rgb : vec3(0.95, 0.70, 0.25));
    float v = clamp((p.y + h.y) / max(2.0 * h.y, 1.0), 0.0, 1.0);
    vec4 acc = vec4(0.0);
    over(acc, vec3(0.17, 0.17, 0.19) * (1.1 - 0.4 * v), fill_of(d));
    float fx = mix(-h.x, h.x, clamp(v_shader_params.x, 0.0, 1.0));
    over(acc, fill * (1.15 - 0.45 * v), fill_of(d + 1.0) * (1.0 - smoothstep(fx - 0.5, fx + 0.5, p.x)));
    over(acc, mix(vec3(0.295, 0.252, 0.205), vec3(0.863, 0.694, 0.361), hover), 1.0 - smoothstep(0.0, 1.0, abs(d + 0.5)));
    return vec4(srgb_to_linear(acc.rgb * (1.0 + 0.08 * hover)) + dither255(), acc.a);
}

vec4 look_player_plaque() {
    vec2 p = centred(), h = half_box() - vec2(3.0, 2.0);
    float d = blade(p, h);
    float hover = clamp(v_shader_params.w, 0.0, 1.0);
    int relation = int(round(v_color.r));
    vec3 hp = relation == 1 ? vec3(0.12, 0.78, 0.38) : (relation == 2 ? vec3(0.95, 0.16, 0.10) : vec3(0.78, 0.10, 0.14));
    vec4 acc = vec4(0.0);
    over(acc, vec3(0.11, 0.10, 0.095), fill_of(d));
    float split = p.y < h.y * 0.2 ? 0.0 : 1.0;
    float v = clamp((p.y + h.y) / max(2.0 * h.y, 1.0), 0.0, 1.0);
    vec4 bar = split < 0.5 ? ratio_fill(p.x, -h.x + 4.0, h.x - 4.0, v_shader_params.x, v_shader_params.y, hp, hp * 0.5, v)
                           : ratio_fill(p.x, -h.x + 4.0, h.x - 4.0, v_shader_params.z, v_shader_params.z,
                                        vec3(0.15, 0.40, 0.98), vec3(0.05, 0.15, 0.55), v);
    float chamber = fill_of(d + 2.0) * (1.0 - smoothstep(-0.5, 0.5, abs(p.y - h.y * 0.2) - 0.0) * 0.0);
    over(acc, bar.rgb, bar.a * chamber * step(0.6, abs(p.y - h.y * 0.2)));
    over(acc, mix(vec3(0.55, 0.40, 0.22), vec3(0.95, 0.78, 0.40), hover), 1.0 - smoothstep(0.0, 1.0, abs(d + 0.5)));
    return vec4(srgb_to_linear(acc.rgb) + dither255(), acc.a * v_color.a);
}

// Plaques of the battle pass suite: a dark chamfered console with a bronze rim that turns gold
// with hover; the experience sub-modes carry a fill ratio in z.
vec4 look_battle_pass() {
    vec2 p = centred(), h = half_box() - 1.0;
    int mode = int(round(v_shader_params.w));
    float hover = clamp(v_shader_params.y, 0.0, 1.0);
    float d = mode == 5 ? max(abs(p.y) - h.y, (abs(p.x) * 0.5 + abs(p.y) - h.y * 1.0) * 0.8944)
                        : max(rounded_box(p, h, 2.0), (abs(p.x) + abs(p.y) - (h.x + h.y - 6.0)) * 0.7071);
    vec4 acc = vec4(0.0);
    if (mode == 3) {
        float pulse = 0.6 + 0.4 * sin(ui_time() * 3.0);
        float halo = exp(-abs(d) * 0.25) * pulse;
        return vec4(srgb_to_linear(vec3(1.0, 0.82, 0.42)), halo * 0.6 * v_color.a);
    }
    over(acc, mix(vec3(0.12, 0.11, 0.10), vec3(0.07, 0.065, 0.06), v_local_uv.y), fill_of(d));
    if (mode == 1 || mode == 0) {
        float fx = mix(-h.x + 3.0, h.x - 3.0, clamp(v_shader_params.z, 0.0, 1.0));
        over(acc, vec3(0.92, 0.74, 0.42), fill_of(d + 3.0) * (1.0 - smoothstep(fx - 0.5, fx + 0.5, p.x)));
    }
    if (mode == 2) over(acc, vec3(1.0, 0.95, 0.80), max(1.0 - length(p / max(h, vec2(1.0))), 0.0));
    over(acc, mix(vec3(0.55, 0.42, 0.24), vec3(0.95, 0.80, 0.45), hover), 1.0 - smoothstep(0.0, 1.0, abs(d + 0.5)));
    return vec4(srgb_to_linear(acc.rgb) + dither255(), acc.a * v_color.a);
}

// The procedural widget family (18): buttons, plaques, wells, banners, scrims, separators,
// scrollbars, glyphs and frosted surfaces, each an analytic shape with a fill and a rim.
vec4 look_widget(vec3 scene) {
    vec2 p = centred(), h = half_box();
    float hover = clamp(v_shader_params.x, 0.0, 1.0);
    int variant = int(round(v_shader_params.y));
    float sub = v_shader_params.z;
    float radius = min(v_geom_params.x, min(h.x, h.y));
    float d = rounded_box(p, h - 0.5, radius);
    vec3 gold_hi = vec3(0.98, 0.84, 0.50), gold_lo = vec3(0.70, 0.50, 0.22);
    vec3 bronze = vec3(0.55, 0.42, 0.24), graphite = vec3(0.14, 0.135, 0.13);
    vec4 acc = vec4(0.0);
    float v = v_local_uv.y;
    if (variant == 11) {
        // Close cross.
        float arm = min(h.x, h.y) * 0.45;
        vec2 q = abs(vec2(p.x + p.y, p.x - p.y) * 0.7071);
        float cross_d = min(max(q.x - arm, q.y - 1.1), max(q.y - arm, q.x - 1.1));
        if (sub < 0.5) over(acc, graphite, fill_of(d) * 0.9);
        over(acc, mix(vec3(0.85, 0.80, 0.70), gold_hi, hover), fill_of(cross_d));
    } else if (variant == 13) {
        // Tapered vertical separator.
        float taper = 1.0 - abs(v_local_uv.y - 0.5) * 2.0;
        over(acc, bronze, (1.0 - smoothstep(0.0, 0.8, abs(p.x))) * taper);
    } else if (variant == 14 || variant == 20) {
        // Chevrons and vector glyphs.
        float dir = (variant == 14 ? (sub >= 0.0 ? -1.0 : 1.0) : (sub < 0.5 ? -1.0 : 1.0));
        vec2 q = vec2(abs(p.x), p.y * dir);
        float chevron = abs(q.y + q.x * 0.8 - h.y * 0.25) - 1.2;
        if (variant == 14) over(acc, graphite, fill_of(d));
        over(acc, mix(vec3(0.80, 0.76, 0.68), gold_hi, hover), fill_of(max(chevron, q.x - h.x * 0.5)));
    } else if (variant == 6 || variant == 21 || variant == 25 || variant == 27) {
        // Feathered scrims, veils and washes.
        float along = variant == 21 && sub > 1.5 && sub < 2.5 ? 1.0 - v_local_uv.x : v_local_uv.x;
        float a = (variant == 25 ? 0.55 : 0.7) * smoothstep(0.0, 0.6, along) * v_color.a;
        vec3 c = variant == 21 && sub > 2.5 ? frosted_panel(0.6) : srgb_to_linear(v_color.rgb);
        return vec4(c + (variant == 27 ? hover * 0.03 : 0.0), a);
    } else if (variant == 23 || variant == 16 || variant == 17 || variant == 2) {
        // Frosted smoked-glass panels, window bodies, wells and cards.
        vec3 body = frosted_panel(0.55);
        float bar = variant == 16 ? 1.0 - step(34.0, v_local_px.y) : 0.0;
        body = mix(body, srgb_to_linear(mix(vec3(0.30, 0.22, 0.12), vec3(0.18, 0.13, 0.08), v_local_px.y / 34.0)), bar);
        float fade = variant == 23 && sub < 0.5 ? smoothstep(0.0, 0.08, min(v_local_uv.x, 1.0 - v_local_uv.x)) : 1.0;
        vec4 out_c = vec4(body, fill_of(d) * max(v_color.a, 0.82) * fade);
        float rim = (1.0 - smoothstep(0.0, 1.0, abs(d + 0.5))) * (variant == 17 && sub > 1.5 && sub < 2.5 ? 0.0 : 1.0);
        out_c.rgb = mix(out_c.rgb, srgb_to_linear(mix(bronze, gold_hi, hover)), rim * 0.85);
        return out_c;
    } else {
        // Buttons and plaques: gold, graphite, bronze, olive, disabled; medallions round.
        if (variant == 5 || variant == 19) d = length(p) - min(h.x, h.y) + 0.5;
        vec3 top, bottom;
        if (variant == 0 || variant == 12 || variant == 29) {
            top = variant == 12 ? vec3(0.78, 0.52, 0.26) : gold_hi;
            bottom = variant == 12 ? vec3(0.45, 0.28, 0.12) : gold_lo;
        } else if (variant == 9) {
            top = vec3(0.45, 0.48, 0.26), bottom = vec3(0.26, 0.28, 0.14);
        } else if (variant == 10) {
            top = sub > 0.5 ? vec3(0.30, 0.24, 0.36) : vec3(0.20, 0.20, 0.20), bottom = top * 0.6;
        } else {
            top = graphite * 1.4, bottom = graphite * 0.8;
        }
        vec3 body = mix(top, bottom, v) * (1.0 + 0.12 * hover);
        if (variant == 3 && sub > 0.5) body = mix(body, gold_lo * 0.4, 0.5);
        over(acc, body, fill_of(d) * (variant == 19 ? step(min(h.x, h.y) * 0.7, length(p)) : 1.0));
        vec3 rim = v_border_color.a > 0.01 ? v_border_color.rgb : mix(bronze, gold_hi, hover);
        over(acc, rim, 1.0 - smoothstep(0.0, 1.0, abs(d + 0.5)));
        if (variant == 5) over(acc, gold_hi, clamp(v_shader_params.x, 0.0, 1.0) * (1.0 - smoothstep(0.0, 2.0, abs(d + 2.5))));
        if (variant == 29 && int(round(sub)) == 4) {
            float fx = mix(-h.x, h.x, clamp(v_shader_params.x, 0.0, 1.0));
            acc = vec4(0.0);
            over(acc, graphite, fill_of(d));
            over(acc, v_color.rgb, fill_of(d + 1.0) * (1.0 - smoothstep(fx - 0.5, fx + 0.5, p.x)));
        }
    }
    float opacity = v_color.a > 0.0 ? v_color.a : 1.0;
    return vec4(srgb_to_linear(acc.rgb) + dither255(), acc.a * opacity);
}

vec4 look_upgrade_burst() {
    float progress = clamp(v_shader_params.x, 0.0, 1.0);
    bool failure = v_shader_params.y > 0.5;
    float intensity = max(v_shader_params.w, 0.5);
    vec2 pad = v_geom_params.xy;
    float env = smoothstep(0.0, 0.075, progress) * pow(1.0 - smoothstep(0.38, 1.0, progress), 1.45);
    vec2 e = min(v_local_px, v_box_size - v_local_px);
    env *= smoothstep(0.0, 0.85 * max(pad.x, 1.0), e.x) * smoothstep(0.0, 0.85 * max(pad.y, 1.0), e.y);
    vec2 p = centred();
    float cell = max(v_geom_params.z, 8.0);
    float dist = length(p);
    float angle = atan(p.y, p.x);
    float ring_r = cell * (0.5 + 1.6 * progress);
    float ring = exp(-abs(dist - ring_r) * 0.45);
    vec4 acc = vec4(0.0);
    if (!failure) {
        float rot = angle + progress * 2.0;
        float star = pow(max(abs(cos(2.0 * rot)), abs(cos(2.0 * rot + 0.785)) * 0.6), 16.0) * exp(-dist / (cell * 0.6));
        float sweep = exp(-abs(p.x + p.y - (progress * 4.0 - 1.0) * cell) * 0.15) * step(abs(p.x), cell * 0.5) * step(abs(p.y), cell * 0.5);
        over(acc, vec3(1.0, 0.84, 0.40), clamp(ring * 0.8 + star + sweep * 0.6, 0.0, 1.0));
        float spark = step(0.985, hash21(floor(v_local_px / 3.0) + floor(progress * 12.0))) * (1.0 - progress);
        over(acc, vec3(1.0, 0.95, 0.75), spark);
    } else {
        float flash = exp(-4.8 * progress) * step(abs(p.x), cell * 0.5) * step(abs(p.y), cell * 0.5);
        float crack = pow(abs(sin(5.0 * angle + sin(0.22 * dist + v_shader_params.z) * 1.15)), 24.0) * step(dist, cell * 0.7);
        over(acc, vec3(0.45, 0.03, 0.05), flash * 0.8);
        over(acc, vec3(0.95, 0.15, 0.10), clamp(crack + ring * 0.7, 0.0, 1.0));
    }
    return vec4(srgb_to_linear(acc.rgb) * intensity, acc.a * env);
}

vec4 look_emote_wheel(vec3 scene) {
    vec2 p = centred();
    float outer = max(v_geom_params.x, 40.0);
    float inner = clamp(v_geom_params.y, 16.0, outer - 12.0);
    float opening = clamp(v_shader_params.z, 0.0, 1.0);
    float dist = length(p) / max(mix(0.85, 1.0, opening), 0.01);
    float ring_d = max(dist - outer, inner - dist);
    // Sector 0 centred at twelve o'clock, counting clockwise.
    float angle = fract(atan(p.x, -p.y) / kTau + 1.0 / 16.0 + 1.0);
    int sector = int(floor(angle * 8.0)) & 7;
    int filled = int(round(v_shader_params.w));
    vec4 acc = vec4(0.0);
    over(acc, vec3(0.0), exp(-max(dist - outer, 0.0) * 0.2) * 0.45 * step(outer, dist));
    vec3 glass = mix(scene * 0.3, vec3(0.06, 0.055, 0.05), 0.8) * mix(1.2, 0.8, (dist - inner) / (outer - inner));
    if (((filled >> sector) & 1) == 0) glass *= 0.6;
    if (sector == int(round(v_geom_params.z))) glass = mix(glass, srgb_to_linear(v_border_color.rgb), 0.35);
    if (sector == int(round(v_shader_params.x))) glass = mix(glass, srgb_to_linear(v_color.rgb), 0.45);
    over(acc, glass, fill_of(ring_d));
    float spoke = abs(fract(angle * 8.0) - 0.0) * (kTau / 8.0) * dist;
    spoke = min(spoke, (1.0 - fract(angle * 8.0)) * (kTau / 8.0) * dist);
    over(acc, srgb_to_linear(vec3(0.55, 0.42, 0.24)), (1.0 - smoothstep(0.5, 1.5, spoke)) * fill_of(ring_d));
    over(acc, srgb_to_linear(vec3(0.85, 0.72, 0.45)), 1.0 - smoothstep(0.0, 1.0, abs(ring_d + 0.5)));
    over(acc, srgb_to_linear(vec3(0.05, 0.045, 0.04)), fill_of(dist - inner + 6.0));
    float pointer = v_shader_params.y;
    if (pointer > -5.0) {
        vec2 dir = vec2(sin(pointer), -cos(pointer));
        vec2 q = p - dir * (inner - 3.0);
        float chev = abs(dot(q, vec2(dir.y, -dir.x))) - (4.0 - dot(q, dir));
        over(acc, srgb_to_linear(vec3(0.98, 0.84, 0.50)), fill_of(max(chev, abs(dot(q, dir)) - 4.0)));
    }
    return vec4(acc.rgb, acc.a * opening * v_color.a);
}

#endif
