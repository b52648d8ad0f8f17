#version 450
#extension GL_GOOGLE_include_directive : require
// Seals and ribbons: ribbons, ground seals, curtains, domes, arrows and range rings
// (sub-modes 0, 1, 2, 4, 5, 6, 7, 8, 9, 11, 13, 14, 17, 18, 30).
#include "skill_vfx_fragment.glsl"

vec3 hex_cells;      // triplanar hexagon lattice: line, cell hash, edge distance
vec4 sanctuary_a;    // layer 9 rotating one way
vec4 sanctuary_b;    // and the other
vec4 rune;           // one rune cell of layer 10
vec4 seal;           // additive: layer tex_layer at uv
vec4 arrow;          // the projectile picture of sub-mode 17
vec4 vapour;         // layer 16 turned by the phase (sub-mode 17 style 5)

void skill_prepare() {
    float spin = v_sub_mode == 4u ? t * 0.22 : t * 0.22 + phase * 0.3;
    vec3 n = unit_normal;
    vec2 xz = rotate2(n.xz, spin);
    hex_cells = aa_hex_triplanar(vec3(xz.x, n.y, xz.y), 4.85, 0.018, uv_width * 4.85);
    vec2 c = uv - 0.5;
    sanctuary_a = sample_layer(9, rotate2(c, t * 0.085) + 0.5);
    sanctuary_b = sample_layer(9, rotate2(c, -t * 0.21) + 0.5);
    rune = sample_rune(fract(uv));
    seal = sample_layer(tex_layer, uv);
    int arrow_layer = style == 0 ? 13 : (style == 4 ? 15 : 14);
    arrow = sample_layer_bias(arrow_layer, clamp(uv, 0.004, 0.996), 0.25);
    vapour = sample_layer(16, rotate2(c, phase) + 0.5);
}

// Green or solar palette (dark bed, body, highlight) of the heal circles and leaves.
bool solar_palette() { return primary.r > 0.72 * primary.g; }

// Ink lit by the sky, ground and sun colours and by up to 32 point lights (the shadow shroud).
vec3 ink_light() {
    vec3 n = unit_normal;
    vec3 sun = normalize(frame.sun_dir_water_y.xyz + vec3(0.0, 1e-5, 0.0));
    vec3 light = mix(frame.ground_ambient_torch.rgb, frame.sky_ambient_point_count.rgb, 0.5 + 0.5 * n.y) +
                 frame.sun_color_clip_sign.rgb * (0.35 + 0.65 * abs(dot(n, sun)));
    int count = min(frame_point_light_count(), 32);
    for (int i = 0; i < count; ++i) {
        vec3 d = frame.point_lights[i].pos_range.xyz - v_world;
        float att = clamp(1.0 - length(d) / max(abs(frame.point_lights[i].pos_range.w), 0.05), 0.0, 1.0);
        light += frame.point_lights[i].color_intensity.rgb * frame.point_lights[i].color_intensity.w * att * att;
    }
    return light;
}

// Sub-mode 0's dark wakes (veil): 23 toxic miasma, 26 torn shadow shroud, 27 storm wind, 28
// hoarfrost mist, 29 body cloak, 30 void-shadow veil; 24 and 25 keep the plain dark trail.
vec4 dark_wake(float across, float env, float flow, float filament, float sheen) {
    if (style == 23) {
        // Dark miasma with green filaments braided through it.
        float fil = max(filament, exp(-22.0 * pow(across + 0.35 * sin(5.0 * uv.x - 2.0 * t + abs(phase)), 2.0)));
        float cover = clamp(exp(-2.4 * across * across) * env * (0.55 + 0.6 * flow) * a, 0.0, 0.86);
        return vec4(H(mix(vec3(0.006, 0.032, 0.010), vec3(0.05, 0.9, 0.12), fil * 0.85)) * cover, cover);
    }
    if (style == 26) {
        // Three braided tendrils peel apart towards the tail; holes grow along the length and specks drift.
        float spread = 0.10 + 0.55 * uv.x;
        float tendrils = 0.0;
        for (int i = 0; i < 3; ++i) {
            float k = float(i) - 1.0;
            float centre = k * spread * 0.6 + 0.18 * sin(6.0 * uv.x - 2.6 * t + 2.1 * float(i) + abs(phase));
            float w = mix(0.30, 0.14, uv.x);
            tendrils = max(tendrils, exp(-pow((across - centre) / w, 2.0)));
        }
        float holes = smoothstep(0.78 - 0.50 * uv.x, 0.92 - 0.40 * uv.x, fbm_silk(vec2(uv.x * 6.0 - 1.3 * t, across * 2.4)));
        float specks = step(0.985, hash21(floor(vec2(uv.x * 60.0 - 6.0 * t, across * 14.0)))) * smoothstep(0.2, 1.0, uv.x);
        float shroud = tendrils * (1.0 - holes) * env;
        if (max3(primary) > 0.16) {
            // A thin glowing vein in the primary's hue instead of the ink.
            float vein = exp(-60.0 * pow(across - 0.12 * sin(8.0 * uv.x - 3.0 * t), 2.0)) * env;
            float cover = clamp(vein * a, 0.0, 0.72);
            return vec4(H(primary * 1.6) * cover, cover);
        }
        float cover = clamp((shroud * (0.7 + 0.3 * flow) + 0.6 * specks) * a, 0.0, 0.72);
        return vec4(H(vec3(0.012, 0.010, 0.016) * ink_light()) * cover, cover);
    }
    if (style == 27) {
        // Wind streaks drawn out along the ribbon, silver on their crests.
        float streaks = 0.5 + 0.5 * sin(38.0 * across + 6.0 * flow - 1.5 * t);
        float cover = clamp(exp(-2.2 * across * across) * env * (0.45 + 0.55 * streaks * flow) * a, 0.0, 0.72);
        return vec4(H(mix(vec3(0.055, 0.072, 0.098), vec3(0.42, 0.52, 0.66), clamp(streaks * sheen + filament * 0.7, 0.0, 1.0))) * cover, cover);
    }
    if (style == 28) {
        float glints = step(0.992, hash21(floor(vec2(uv.x * 90.0, across * 22.0) + floor(4.0 * t)))) * 1.5;
        float o = clamp(exp(-2.6 * across * across) * env * (0.6 + 0.5 * flow) * a, 0.0, 0.78);
        vec3 col = mix(vec3(0.22, 0.48, 0.88), vec3(0.88, 1.18, 1.52), clamp(0.6 * filament + 0.4 * sheen + glints, 0.0, 1.0));
        return vec4(H(col) * o, o * 0.62);
    }
    if (style == 29) {
        // A cloak under the head: widest just behind it, narrowing to 0.16 of the width at the tail.
        float width = mix(0.54, 0.16, smoothstep(0.06, 1.0, uv.x)) * smoothstep(0.0, 0.06, uv.x);
        float cloth = 1.0 - smoothstep(width * 0.85, width, abs(across) * 0.6);
        float folds = 0.75 + 0.25 * sin(22.0 * across + 3.0 * flow);
        float cover = clamp(cloth * (0.8 + 0.2 * flow) * a, 0.0, 0.72);
        return vec4(H(mix(vec3(0.01, 0.008, 0.02), primary * 0.4, sheen * 0.5) * folds) * cover, cover);
    }
    if (style == 30) {
        // A broad curved veil of void shadow outlined in its colour.
        float bend = across - 0.35 * (uv.x - 0.5) * (uv.x - 0.5) * 4.0 + 0.2;
        float veil = 1.0 - smoothstep(0.70, 0.86, abs(bend));
        float contour = exp(-pow((abs(bend) - 0.78) * 22.0, 2.0));
        float cover = clamp((veil * 0.8 + contour) * env * a, 0.0, 0.72);
        return vec4(H(mix(vec3(0.004, 0.002, 0.008), primary * 1.3, contour)) * cover, cover);
    }
    float shape = exp(-3.0 * across * across) * env * (0.6 + 0.6 * flow);
    float cover = clamp(shape * a, 0.0, 0.72);
    return vec4(H(mix(vec3(0.01, 0.008, 0.02), primary, clamp(filament * 0.8 + sheen * 0.3, 0.0, 1.0))) * cover, cover);
}

// ---- sub-mode 0: ribbons ----
vec4 ribbon(bool additive) {
    bool ring = phase < 0.0;
    float off = abs(phase);
    float across = uv.y * 2.0 - 1.0;
    float env = ring ? 1.0 : smoothstep(0.0, 0.08, uv.x) * pow(max(1.0 - uv.x, 0.0), additive ? 1.35 : 1.32);
    float sheen = pow(1.0 - sqrt(max(1.0 - across * across, 0.0)), 1.8) * (1.0 - smoothstep(0.8, 1.0, abs(across)));
    bool fire_ring = additive && style == 9 && is_fiery(primary, 2.2);
    float speed = fire_ring ? 3.2 : (additive ? 1.55 : 1.85);
    float freq = ring ? (fire_ring ? 9.0 : 4.0) : 3.6;
    float flow = fbm_silk(vec2(uv.x * freq - t * speed + off, across * 1.35 + 0.14 * sin(kTau * uv.x - 2.4 * t)));
    float d = across - (flow - 0.5) * (ring ? 0.10 : 0.22);
    float filament = exp(-(fire_ring ? 9.5 : 18.0) * d * d);
    float body = exp(-3.2 * across * across) * (0.62 + 0.46 * flow);
    if (!additive) {
        if (style >= 23 && style <= 30) return dark_wake(across, env, flow, filament, sheen);
        float intensity = min((0.86 * body + 0.98 * filament + 0.36 * sheen) * env, 1.25);
        vec3 col = mix(primary * 0.96, secondary * 1.06, clamp(0.78 * filament + 0.24 * sheen, 0.0, 1.0));
        if (style == 1 || is_fiery(primary, 2.6)) {
            col = mix(vec3(1.18, 0.010, 0.005), vec3(1.78, 0.086, 0.006), clamp(body, 0.0, 1.0));
            col = mix(col, vec3(2.14, 0.22, 0.012), filament);
        }
        float cover = clamp(intensity * a * 0.72, 0.0, 0.78);
        vec3 rgb = primary * 0.016 * cover + H(col * (1.16 + 0.38 * filament)) * clamp(intensity * a, 0.0, 1.06);
        return vec4(rgb, cover);
    }
    float intensity = (0.78 * body + 0.98 * filament + 0.42 * sheen) * env;
    vec3 col = mix(primary, secondary, clamp(0.82 * filament + 0.28 * sheen, 0.0, 1.0));
    if (style != 1 && style != 5 && style != 8 && style != 9) {
        vec2 strip_uv = vec2(uv.x, across * 0.5 + 0.5);
        vec3 chrome = (style == 2 || style == 7) ? textureLod(sampler2D(chrome_gold_tex, aniso_sampler), strip_uv, 0.0).rgb
                                                 : textureLod(sampler2D(chrome_cyan_tex, aniso_sampler), strip_uv, 0.0).rgb;
        col += 0.12 * sheen * chrome;
    }
    float cap = style == 30 ? 0.48 : 0.98;
    return vec4(H(col * (1.34 + 0.88 * filament)), clamp(1.24 * intensity * a * (style == 30 ? 0.3 : 1.0), 0.0, cap));
}

// ---- sub-mode 1: ground magic circle ----
vec3 seal_ramp(int layer, float lum, vec4 tex) {
    if (layer == 0) return mix(vec3(0.06, 0.36, 1.66), vec3(0.54, 1.08, 2.22), lum);
    if (layer == 1 || layer == 18) return mix(vec3(1.52, 0.032, 0.008), vec3(2.25, 0.24, 0.015), lum);
    if (layer == 3) {
        if (all(greaterThan(primary, vec3(0.78)))) return mix(vec3(1.02, 1.08, 1.22), vec3(1.96, 2.00, 2.10), lum);
        return primary * (0.8 + 0.8 * lum);
    }
    if (layer == 6 || layer == 22) return primary * (0.8 + 0.8 * lum);
    if (layer == 19 || layer == 20) return mix(vec3(1.66, 0.12, 0.010), vec3(2.38, 0.68, 0.045), lum);
    if (layer == 25) return mix(vec3(0.012, 0.34, 1.92), vec3(0.10, 1.08, 2.52), lum);
    if (layer == 2) return mix(vec3(0.62, 0.18, 1.42), vec3(0.30, 1.45, 1.60), lum);
    return mix(primary * 1.10, tex.rgb * 1.48, 0.88);
}
float seal_lum(vec4 tex) { return clamp(dot(tex.rgb, vec3(0.30, 0.52, 0.18)), 0.0, 1.0); }

vec4 ground_circle() {
    if (r > 0.992) return kSkip;
    float angle = atan(p.y, p.x);
    float alpha = seal.a * smoothstep(0.992, 0.94, r) * (0.92 + 0.16 * sin(10.5 * r - 2.65 * t + phase)) *
                  (0.90 + 0.18 * sin(4.0 * angle - 2.15 * t + 3.5 * r)) * a * 1.18;
    vec3 col = seal_ramp(tex_layer, seal_lum(seal), seal);
    return vec4(H(col * (1.28 + 0.52 * seal.a)), min(alpha, 0.98));
}

// ---- sub-mode 2: aura curtain ----
vec4 aura_curtain() {
    float h = clamp(uv.y, 0.0, 1.0);
    float contact = smoothstep(0.0, 0.045, h);
    float dissolve = pow(1.0 - h, style == 0 ? 1.65 : 2.25);
    float sides = pow(ndv, 1.08);
    float flutes = 0.55 + 0.45 * sin(uv.x * kTau * 12.0 + fbm_silk(vec2(uv.x * 12.0, h * 3.0 - t * 0.9 + phase)) * 4.0);
    float accent = style == 0 ? exp(-pow((h - fract(t * 0.42)) * 14.0, 2.0)) : 0.0;
    float opacity = min(contact * dissolve * sides * flutes * a * (1.0 + accent), 0.72);
    vec3 col = H(mix(primary, secondary, clamp(accent + 0.3 * flutes, 0.0, 1.0)) * (1.24 + 0.54 * (1.0 - h)));
    return vec4(col * opacity, opacity * 0.16);
}

// ---- sub-mode 4: reactive hexagon dome ----
vec4 hex_dome() {
    float ground = v_uv_params.z;
    if (v_world.y < ground) return kSkip;
    float rise = smoothstep(ground, ground + 0.36, v_world.y);
    float heat = clamp(v_uv_params.w, 0.0, 1.8);
    float wave = clamp(phase, 0.0, 1.8);
    bool back = facing < 0.0;
    float fres = pow(1.0 - ndv, 2.85) * 0.52;
    float lines = hex_cells.x * (0.28 + 0.72 * pow(1.0 - ndv, 0.85)) * 0.56;
    float silk = 0.08 * fbm_silk(vec2(atan(unit_normal.z, unit_normal.x) * 3.0, unit_normal.y * 4.0 - t * 0.6));
    float band = 0.12 * exp(-pow((unit_normal.y - fract(t * 0.3)) * 9.0, 2.0));
    vec3 gl = normalize(vec3(0.35, 0.85, -0.38));
    float glint = pow(max(dot(reflect(-view_dir, unit_normal), gl), 0.0), 32.0);
    float base = (fres + lines + silk + band + glint * 0.4) * (back ? 0.18 : 1.0);
    float cells_fill = (1.0 - hex_cells.x) * (0.46 * heat + 0.36 * wave);
    float flare = hex_cells.x * (1.12 * heat + 1.52 * wave);
    float impact = (cells_fill * 0.3 + flare + 0.2 * heat) * (back ? 0.32 : 1.0);
    float opacity = min((base + impact) * a * rise, 0.90);
    vec3 col = mix(primary, vec3(1.42, 1.04, 0.38), hex_cells.x);
    col += 0.14 * fres * textureLod(sampler2D(chrome_cyan_tex, aniso_sampler), unit_normal.xz * 0.5 + 0.5, 0.0).rgb;
    col = mix(col, vec3(0.34, 1.18, 2.08), clamp(impact, 0.0, 1.0));
    col = mix(col, vec3(1.64, 1.92, 2.28), clamp(flare * 0.5, 0.0, 1.0));
    float cover = min(opacity * (0.18 + 0.38 * clamp(heat + 0.7 * wave, 0.0, 1.0)), 0.68);
    return vec4(H(col) * opacity, cover);
}

// ---- sub-mode 5: god-ray shaft ----
vec4 god_ray_shaft() {
    float progress = clamp(v_uv_params.z, 0.0, 1.0);
    float h = clamp(uv.y, 0.0, 1.0);
    float strike = progress < 0.16 ? mix(0.35, 1.0, step(1.0 - progress / 0.16, h)) : 1.0;
    float band = exp(-pow((h - fract(progress * 1.45)) * 10.0, 2.0));
    float beams = 0.55 + 0.25 * sin(uv.x * kTau * 9.0 + t) + 0.20 * sin(uv.x * kTau * 15.0 - 1.3 * t);
    float opacity = min(pow(ndv, 1.92) * smoothstep(0.0, 0.045, h) * pow(1.0 - h, 1.42) * beams * strike *
                            (1.0 + band) * a, 0.62);
    return vec4(H(mix(primary, secondary, band) * 1.4) * opacity, opacity * 0.08);
}

// ---- sub-mode 6: heal sanctuary circle ----
vec4 sanctuary_circle() {
    if (r > 0.992) return kSkip;
    float progress = clamp(phase, 0.0, 1.0);
    float reveal = pow(min(progress * 1.85, 1.0), 0.58) * 0.985;
    float inside = 1.0 - smoothstep(reveal - 0.02, reveal, r);
    float lead = exp(-pow((r - reveal) * 26.0, 2.0)) * (1.0 - smoothstep(0.48, 0.95, progress));
    float angle = atan(p.y, p.x);
    float runes = sanctuary_a.r * (0.84 + 0.28 * sin(3.0 * angle - 2.6 * t));
    float frames = sanctuary_b.g * 0.675;
    float bed = max(exp(-pow((r - 0.742) * 14.0, 2.0)), smoothstep(0.95, 0.2, r) * 0.6);
    bool solar = solar_palette();
    vec3 dark = solar ? vec3(0.042, 0.026, 0.004) : vec3(0.004, 0.042, 0.010);
    vec3 mid = solar ? vec3(1.52, 1.16, 0.24) : vec3(0.025, 1.04, 0.085);
    vec3 hot = solar ? vec3(2.12, 1.84, 0.88) : vec3(0.34, 1.68, 0.22);
    float light = (runes + frames) * inside + lead;
    vec3 col = mix(dark, mid, clamp(light, 0.0, 1.0));
    col = mix(col, hot, clamp(lead + runes * 0.4, 0.0, 1.0));
    float cover = min(bed * inside * a * 0.56, 0.56);
    return vec4(H(col) * clamp(light * a, 0.0, 1.2) + dark * cover, cover);
}

// ---- sub-mode 7: wind tornado ----
vec4 wind_tornado() {
    float h = clamp(uv.y, 0.0, 1.0);
    float shear = fbm_silk(vec2(uv.x * 6.0 + h * 3.0 - t * 2.35, h * 4.0 - t * 1.05));
    float lash1 = pow(max(sin((uv.x * 5.0 + h * 2.0 - t * 2.35) * kTau), 0.0), 10.0);
    float lash2 = pow(max(sin((uv.x * 7.0 - h * 1.5 - t * 1.05) * kTau), 0.0), 14.0);
    float crown = 1.0 - smoothstep(0.58 + 0.38 * shear - 0.1, 0.58 + 0.38 * shear, h);
    float opacity = min((0.35 * shear + 0.6 * (lash1 + lash2)) * crown * pow(ndv, 0.8) * a, 0.74);
    vec3 col = style == 3 ? mix(vec3(1.14, 1.20, 1.32), vec3(1.92, 1.96, 2.06), lash1 + lash2)
                          : mix(primary, secondary, clamp(lash1 + lash2, 0.0, 1.0));
    return vec4(H(col) * opacity, opacity * 0.18);
}

// ---- sub-mode 8: fire crown ----
vec4 fire_crown() {
    float h = clamp(uv.y, 0.0, 1.0);
    float n = 0.65 * value_noise2(vec2(uv.x * 14.0, h * 2.0 - t * 2.95)) + 0.35 * value_noise2(vec2(uv.x * 29.0, h * 4.0 - t * 4.45));
    float tongue = clamp(0.24 + 0.78 * pow(n, 1.12), 0.10, 1.0);
    float body = 1.0 - smoothstep(tongue * 0.7, tongue, h);
    float heat = clamp(body * (1.0 - h / tongue) * 1.4, 0.0, 1.0);
    float opacity = min(body * a, 0.88);
    vec3 col = mix(vec3(1.28, 0.015, 0.012), vec3(1.88, 0.085, 0.008), smoothstep(0.0, 0.5, heat));
    col = mix(col, vec3(2.25, 0.26, 0.016), smoothstep(0.5, 1.0, heat));
    return vec4(H(col) * opacity, min(0.44 * opacity, 0.48));
}

// ---- sub-mode 9: dark contrast bed ----
vec4 contrast_bed() {
    if (r > 0.975) return kSkip;
    float pad = smoothstep(0.955, 0.32, r) * 0.44;
    float rim = exp(-pow((r - 0.855) * 40.0, 2.0)) * (0.6 + 0.4 * sin(t * 2.0 + phase));
    float cover = min((pad + rim * 0.1) * a, 0.48);
    return vec4(primary * 0.018 * cover + H(primary) * rim * 0.12 * a, cover);
}

// ---- sub-mode 11: leaf ----
vec4 leaf() {
    float y = p.y;
    float half_w = (1.0 - y * y) * (0.88 - 0.20 * y);
    if (abs(p.x) > half_w || abs(y) > 1.0) return kSkip;
    float midrib = exp(-pow(p.x * 30.0, 2.0));
    float veins = pow(max(sin((abs(p.x) * 1.2 - y) * 18.0), 0.0), 8.0) * 0.6;
    float rim = smoothstep(half_w - 0.08, half_w, abs(p.x));
    float light = 0.55 + 0.45 * max(dot(unit_normal, normalize(vec3(-0.36, 0.84, -0.40))), 0.0);
    bool solar = solar_palette();
    vec3 base = solar ? vec3(1.24, 0.86, 0.14) : vec3(0.015, 0.78, 0.045);
    vec3 vein = solar ? vec3(2.12, 1.88, 0.92) : vec3(0.44, 1.62, 0.20);
    vec3 col = mix(base, vein, clamp(midrib + veins + rim * 0.5, 0.0, 1.0)) * light;
    float opacity = min(0.58 * a, 0.66);
    return vec4(H(col) * opacity, opacity);
}

// ---- sub-mode 13: seal light rising in slices ----
vec4 seal_slices() {
    float h = clamp(v_uv_params.z, 0.0, 1.0);
    int layer = tex_layer;
    bool luminous = layer <= 6 || layer == 11 || layer == 22;
    vec2 drift = uv + vec2(0.02 * sin(t + h * 3.0), 0.02 * cos(t * 0.8 + h * 2.0)) * h;
    vec4 tex = sample_layer_lod(layer, drift, h * 4.0);
    float cosv = abs(dot(unit_normal, view_dir));
    bool horizontal = abs(unit_normal.y) > 0.5;
    float weigh = horizontal ? (layer == 11 ? 0.046 : (luminous ? 0.084 : 0.058)) * smoothstep(0.06, 0.42, cosv)
                             : (layer == 11 ? 0.46 : 0.34) * pow(cosv, 1.22);
    float top = luminous ? 0.58 + 0.48 * value_noise2(uv * 9.0) : 1.0;
    float k = layer == 19 ? 1.24 : (luminous ? 1.32 : 1.68);
    float env = pow(max(1.0 - h / top, 0.0), k);
    float gain = luminous ? (layer == 2 ? 1.56 : 1.42) : (layer == 19 ? 1.18 : 1.0);
    float alpha = min(tex.a * weigh * env * gain * a * 6.0, 0.94);
    return vec4(H(seal_ramp(layer, seal_lum(tex), tex)), alpha);
}

// ---- sub-mode 14: heal sanctuary rising light ----
vec4 sanctuary_light() {
    if (r < 0.56 || r > 0.985) return kSkip;
    float h = clamp(v_uv_params.z, 0.0, 1.0);
    float progress = clamp(phase, 0.0, 1.0);
    float reveal = pow(min(progress * 1.85, 1.0), 0.58) * 0.985;
    if (r > reveal) return kSkip;
    float broken = step(0.45, value_noise2(uv * 14.0 + t * 0.3));
    float src = sanctuary_a.r + sanctuary_b.g * broken;
    float cosv = abs(dot(unit_normal, view_dir));
    float weigh = abs(unit_normal.y) > 0.5 ? 0.036 : 0.50 * pow(cosv, 1.14);
    float top = 0.58 + 0.42 * value_noise2(uv * 11.0);
    float env = pow(max(1.0 - h / top, 0.0), 1.52);
    bool solar = solar_palette();
    vec3 col = solar ? mix(vec3(1.52, 1.16, 0.24), vec3(2.12, 1.84, 0.88), env) : mix(vec3(0.025, 1.04, 0.085), vec3(0.34, 1.68, 0.22), env);
    return vec4(H(col), min(src * weigh * env * a * 4.0, 0.88));
}

// ---- sub-mode 17: projectiles and status sprites ----
vec4 projectile(bool additive) {
    float tip = smoothstep(0.66, 0.92, uv.x);
    float spine = exp(-pow(10.5 * (uv.y - 0.5), 2.0));
    float x = uv.y * 2.0 - 1.0;
    if (style == 5) {
        if (!additive || r < 0.26 || r > 0.992) return additive ? kSkip : vec4(0.0);
        float rim = exp(-pow((r - 0.78) * 22.0, 2.0));
        return vec4(H(mix(primary, vec3(1.8, 1.9, 2.0), rim)), min((vapour.a * 0.5 + rim) * a, 0.9));
    }
    if (style == 6) {
        float ang = atan(p.y, p.x) + t * 26.0;
        float teeth = step(0.5, fract(ang / kTau * 10.0));
        float rad = 0.82 + 0.1 * teeth;
        if (r > rad) return kSkip;
        if (!additive) {
            vec3 col = mix(vec3(0.16, 0.17, 0.20), vec3(1.56, 0.86, 0.22), smoothstep(0.7, rad, r));
            float o = min(0.95 * a, 0.95);
            return vec4(H(col) * o, o);
        }
        return vec4(H(vec3(1.56, 0.86, 0.22) * 1.4), min(smoothstep(0.7, rad, r) * a, 0.9));
    }
    if (style == 7) {
        if (additive) {
            float nodes = 0.6 + 0.4 * sin(uv.x * 40.0 - t * 32.0);
            return vec4(H(mix(primary, vec3(2.0), 0.5)), min(exp(-36.0 * x * x) * nodes * a, 0.95));
        }
        float o = min(exp(-14.0 * x * x) * a * 0.8, 0.8);
        return vec4(H(primary) * o, o * 0.6);
    }
    if (style == 9 && !additive) {
        float o = min(exp(-4.0 * x * x) * smoothstep(0.0, 0.3, uv.x) * a * 0.5, 0.5);
        return vec4(primary * 0.02 * o, o);
    }
    if (style >= 10 && style <= 15) {
        // Round glyphs and drops on a camera-facing quad.
        float body = 1.0 - smoothstep(0.80, 0.95, r);
        float core = exp(-6.0 * r * r);
        if (style == 15 && !additive) {
            float o = min(body * 0.6 * a, 0.6);
            return vec4(vec3(0.0) * o, o);
        }
        float alpha = min((body * 0.5 + core) * a, 0.9);
        vec3 col = style == 11 ? mix(vec3(0.02, 0.6, 0.05), vec3(0.4, 1.8, 0.2), core) : mix(primary, secondary, core);
        if (style == 13 && additive) {
            float ring = exp(-pow((r - 0.84) * 24.0, 2.0)) + 0.5 * exp(-pow((r - 0.58) * 24.0, 2.0));
            alpha = min(ring * a, 0.9);
        }
        return additive ? vec4(H(col * 1.4), alpha) : vec4(H(col) * alpha, alpha * 0.6);
    }
    if (!additive) {
        if (style == 0) {
            vec3 sun = normalize(vec3(frame.sun_dir_water_y.x, max(frame.sun_dir_water_y.y, 0.45), frame.sun_dir_water_y.z));
            float lit = 0.45 + 0.55 * max(dot(unit_normal, sun), 0.0);
            vec3 col = arrow.rgb * lit + vec3(0.9, 0.95, 1.0) * tip * 0.4;
            float o = arrow.a * a * 0.98;
            return vec4(col * o, o * 0.72);
        }
        vec3 lo = primary, hi = secondary;
        if (style == 1) { lo = vec3(0.88, 0.94, 1.08); hi = vec3(1.96, 2.00, 2.08); }
        else if (style == 2) { lo = vec3(0.04, 0.96, 0.44); hi = vec3(1.48, 1.24, 0.44); }
        else if (style == 3) { lo = vec3(0.05, 0.54, 1.32); hi = vec3(0.88, 1.44, 1.76); }
        else if (style == 4) { lo = arrow.rgb; hi = vec3(1.62, 1.38, 0.62); }
        else if (style != 8) { lo = vec3(0.88, 0.94, 1.08); hi = vec3(1.96, 2.00, 2.08); }  // drawn like style 1
        vec3 col = mix(lo, hi, clamp(tip + spine * 0.5, 0.0, 1.0));
        float o = min(arrow.a * 0.78 * a, 0.86);
        return vec4(H(col) * o, o * 0.62);
    }
    vec3 toward = style == 1 ? vec3(1.96, 2.00, 2.08) : (style == 8 ? mix(primary * 1.38, vec3(1.66, 1.56, 1.28), 0.48) : secondary);
    vec3 base = style == 1 ? vec3(0.88, 0.94, 1.08) : primary;
    float alpha = min(arrow.a * (0.34 + 0.62 * tip + 0.42 * spine) * a, 0.92);
    return vec4(H(mix(base, toward, clamp(tip + spine, 0.0, 1.0))), alpha);
}

// ---- sub-mode 18: helper range rings ----
vec4 range_ring() {
    bool green = style == 1 || style == 3;
    if (style == 2 || style == 3) {
        float o = min(smoothstep(0.10, 0.62, max3(rune.rgb) * rune.a) * a * 0.96, 0.94);
        vec3 col = green ? vec3(0.008, 1.72, 0.032) : vec3(1.85, 0.006, 0.012);
        return vec4(H(col) * o, o * 0.82);
    }
    bool thin = style == 4 || style == 5;
    float x = uv.y * 2.0 - 1.0;
    float shadow = exp(-(thin ? 4.8 : 3.4) * x * x);
    float body = exp(-(thin ? 8.8 : 6.2) * x * x);
    float core = exp(-(thin ? 26.0 : 20.0) * x * x);
    float flow = 0.75 + 0.5 * fbm_silk(vec2(uv.x * 20.0 - t * 1.45, x));
    vec3 bed, mid, hot;
    if (style == 4) { bed = vec3(0.055, 0.036, 0.002); mid = vec3(1.62, 1.12, 0.04); hot = vec3(2.15, 1.62, 0.16); }
    else if (style == 5) { bed = vec3(0.050, 0.004, 0.058); mid = vec3(1.55, 0.14, 1.68); hot = vec3(2.10, 0.34, 2.25); }
    else if (green) { bed = vec3(0.001, 0.055, 0.004); mid = vec3(0.006, 1.48, 0.025); hot = vec3(0.018, 2.05, 0.055); }
    else { bed = vec3(0.06, 0.001, 0.002); mid = vec3(1.55, 0.004, 0.009); hot = vec3(2.15, 0.018, 0.022); }
    float cover = min(max(shadow * 0.6, body) * a * flow, thin ? 0.72 : 0.86);
    vec3 col = bed * shadow + H(mid) * body * flow + H(hot) * core * 0.5;
    return vec4(col * a, cover);
}

// ---- sub-mode 30: ray-marched light streams over a seal ----
vec4 light_streams() {
    vec3 centre = v_normal_phase.xyz;
    float rot = v_normal_phase.w;
    float radius = max(uv.x, 0.35), height = max(uv.y, 0.35);
    vec3 ro = frame.camera_pos_time.xyz;
    vec3 rd = normalize(v_world - ro);
    if (!(rd.y < -0.025)) return kSkip;
    float t0 = (centre.y + height - ro.y) / rd.y, t1 = (centre.y - ro.y) / rd.y;
    float enter = max(min(t0, t1), 0.0), leave = max(t0, t1);
    // The vertical cylinder of the seal's radius.
    vec2 oc = ro.xz - centre.xz;
    float qa = dot(rd.xz, rd.xz), qb = dot(oc, rd.xz), qc = dot(oc, oc) - radius * radius;
    float disc = qb * qb - qa * qc;
    if (disc < 0.0 || qa < 1e-8) return kSkip;
    float sq = sqrt(disc);
    enter = max(enter, (-qb - sq) / qa);
    leave = min(leave, (-qb + sq) / qa);
    if (leave - enter < 0.01) return kSkip;
    float step_len = (leave - enter) / 18.0;
    float pos = enter + step_len * pixel_jitter();
    float sum = 0.0, bright = 0.0;
    float anim = v_uv_params.z;
    for (int i = 0; i < 18; ++i, pos += step_len) {
        vec3 sp = ro + rd * pos;
        float h = clamp((sp.y - centre.y) / height, 0.0, 1.0);
        vec2 rel = (sp.xz - centre.xz) / radius;
        float dist = length(rel);
        vec2 tuv = vec2(0.5 + (rel.x * 0.5) * cos(rot) - (rel.y * 0.5) * sin(rot),
                        0.5 + (rel.x * 0.5) * sin(rot) + (rel.y * 0.5) * cos(rot));
        if (dist >= 0.992 || any(lessThan(tuv, vec2(0.004))) || any(greaterThan(tuv, vec2(0.996)))) continue;
        float motif = sample_layer_lod(tex_layer, tuv, 0.55 * h * 4.0).a * smoothstep(0.992, 0.945, dist);
        if (motif < 0.03) continue;
        float top = 0.54 + 0.46 * value_noise2(tuv * 13.0);
        float env = smoothstep(0.0, 0.045, h) * pow(max(1.0 - h / top, 0.0), 1.42);
        float modulation = 0.52 + 0.96 * value_noise2(vec2(tuv.x * 20.0, h * 6.0 - t * 1.6 - anim));
        float add = motif * env * modulation * min(max(step_len / height, 0.01), 0.35);
        sum += add;
        bright += add * (1.0 - h);
    }
    float alpha = min(1.18 * sum * a, 0.72);
    float share = sum > 1e-4 ? clamp(bright / sum, 0.0, 1.0) : 0.0;
    vec3 col = mix(primary * 0.88, primary * 1.46 + vec3(0.10, 0.08, 0.12), share);
    return vec4(H(col * 1.18), alpha);
}

vec4 eval_skill_veil() {
    switch (v_sub_mode) {
        case 0u: return ribbon(false);
        case 2u: return aura_curtain();
        case 4u: return hex_dome();
        case 5u: return god_ray_shaft();
        case 6u: return sanctuary_circle();
        case 7u: return wind_tornado();
        case 8u: return fire_crown();
        case 9u: return contrast_bed();
        case 11u: return leaf();
        case 17u: return projectile(false);
        case 18u: return range_ring();
        default: return vec4(0.0);  // an additive sub-mode in the veil layer adds nothing
    }
}

vec4 eval_skill_additive() {
    switch (v_sub_mode) {
        case 0u: return ribbon(true);
        case 1u: return ground_circle();
        case 13u: return seal_slices();
        case 14u: return sanctuary_light();
        case 17u: return projectile(true);
        case 30u: return light_streams();
        default: return vec4(0.0);
    }
}
