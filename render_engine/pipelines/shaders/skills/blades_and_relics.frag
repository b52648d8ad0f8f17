#version 450
#extension GL_GOOGLE_include_directive : require
// Blades and relics: sparks and sprites, faceted gems, feathers, solid relics, blade arcs, arm
// flames, the dragon-wraith head and god-ray curtains (sub-modes 3, 10, 12, 15, 20, 23, 24, 29).
#include "skill_vfx_fragment.glsl"

float bary_edge;      // distance to the nearest facet edge (sub-mode 10 writes barycentrics into uv)
float bary_width;     // its screen-space width, 0.008..0.090
vec3 facet_normal;    // from the world-position derivatives
vec4 feather_tex;     // layer 7 at uv
vec4 wraith_tex;      // layer 26 at uv
vec4 sprite_tex;      // additive: layer tex_layer at uv
vec4 rune;            // additive: one rune cell of layer 10

void skill_prepare() {
    bary_edge = min(min(uv.y, uv.x), 1.0 - uv.x - uv.y);
    bary_width = clamp(fwidth(bary_edge), 0.008, 0.090);
    vec3 fn = cross(dFdx(v_world), dFdy(v_world));
    facet_normal = dot(fn, fn) > 1e-20 ? normalize(fn) : unit_normal;
    feather_tex = sample_layer(7, uv);
    wraith_tex = sample_layer(26, uv);
    sprite_tex = sample_layer(tex_layer, uv);
    rune = sample_rune(fract(uv));
}

vec3 fiery_hot(vec3 otherwise) { return is_fiery(primary, 2.4) ? vec3(2.32, 0.28, 0.016) : otherwise; }

// ---- sub-mode 3: sparks and sprites (additive) ----
vec4 sprite() {
    float x = p.x, y = p.y;
    if (style >= 19 && style <= 27) {
        float mask = sprite_tex.a * (style == 26 ? 1.0 : smoothstep(0.995, 0.88, r));
        if (style == 24) mask *= smoothstep(0.18, 0.88, dot(sprite_tex.rgb, vec3(0.26, 0.48, 0.46)));
        float alpha = min(mask * (0.90 + 0.14 * sin(12.0 * t + 3.3 * phase)) * a, 0.96);
        return vec4(H(mix(primary * 1.16, pow(sprite_tex.rgb, vec3(1.08)) * 1.56, 0.82) * 1.32), alpha);
    }
    if (style == 15) {
        vec2 dv = vec2(1.65 * x, 2.6 * (uv.y - 0.78));
        float flash = exp(-10.5 * dot(dv, dv));
        float stretch = smoothstep(0.0, 0.78, uv.y) * smoothstep(1.0, 0.72, uv.y);
        float spine = exp(-22.0 * x * x) * stretch;
        float glow = exp(-5.2 * x * x) * 0.34 * stretch;
        float flicker = 0.86 + 0.14 * sin(11.0 * t + 4.3 * phase);
        float alpha = min((1.08 * flash + 0.92 * spine + glow) * flicker * a, 0.98);
        return vec4(H(fiery_hot(mix(secondary * 1.25, vec3(1.65, 1.62, 1.54), 0.52))), alpha);
    }
    if (style == 12) {
        float pulse = 0.88 + 0.18 * sin(4.2 * t + 1.9 * phase);
        float glyph = (1.05 * rune.r + 0.72 * rune.g + 0.34 * rune.b) * pulse;
        vec3 hot = is_fiery(primary, 2.4) ? vec3(2.28, 0.26, 0.015) : mix(primary * 1.48, vec3(1.66, 1.66, 1.64), 0.34);
        return vec4(H(mix(primary, hot, clamp(rune.r, 0.0, 1.0))), min(glyph * a, 0.96));
    }
    if (style == 13) {
        if (r > 1.0) return kSkip;
        float n1 = value_noise2(vec2(x * 3.0, uv.y * 4.0 - t * 4.2)), n2 = value_noise2(vec2(x * 6.0, uv.y * 7.0 - t * 6.4));
        float bx = x - (0.5 * (n1 + n2) - 0.5) * 0.68 * uv.y;
        float width = (1.0 - 0.68 * uv.y) * 0.66;
        float body = 1.0 - smoothstep(width * 0.6, width, abs(bx));
        float core = exp(-9.5 * r * r), tendrils = exp(-26.0 * bx * bx) * n2;
        float alpha = min((0.76 * body + 0.68 * core + 0.85 * tendrils) * a, 0.95);
        return vec4(H(mix(primary, fiery_hot(mix(secondary * 1.25, vec3(1.68, 1.48, 0.92), 0.52)), core + tendrils)), alpha);
    }
    if (style == 11) {
        if (r > 1.0) return kSkip;
        float rays = exp(-22.0 * abs(y)) * pow(max(1.0 - abs(x), 0.0), 1.6) + exp(-22.0 * abs(x)) * pow(max(1.0 - abs(y), 0.0), 1.6);
        vec2 d = rotate2(p, 0.785398);
        rays += 0.3 * (exp(-30.0 * abs(d.y)) + exp(-30.0 * abs(d.x))) * (1.0 - r);
        float twinkle = 0.72 + 0.28 * sin(6.4 * t + 3.7 * phase);
        float alpha = min((rays + exp(-24.0 * r * r)) * twinkle * a, 0.96);
        return vec4(H(is_fiery(primary, 2.4) ? vec3(2.28, 0.28, 0.015) : vec3(1.58, 1.62, 1.66)), alpha);
    }
    if (style == 3) {
        float alpha = min(smoothstep(0.16, 0.86, feather_tex.a) * a * 1.02, 0.94);
        vec3 col = mix(primary * 0.92, pow(feather_tex.rgb, vec3(1.32)) * vec3(0.82, 1.02, 1.24), 0.78);
        col = mix(col, vec3(1.18, 0.92, 0.34), exp(-32.0 * abs(uv.y - 0.5)));
        return vec4(H(col), alpha);
    }
    if (style == 5) {
        vec2 q1 = abs(p) - vec2(0.21, 0.82) + 0.055, q2 = abs(p) - vec2(0.82, 0.21) + 0.055;
        float d = min(length(max(q1, 0.0)) + min(max(q1.x, q1.y), 0.0), length(max(q2, 0.0)) + min(max(q2.x, q2.y), 0.0)) - 0.055;
        float body = 1.0 - smoothstep(-0.01, 0.01, d);
        float bevel = exp(-pow(d * 30.0, 2.0));
        float halo = exp(-max(d, 0.0) * 8.0) * 0.3;
        float pulse = 0.88 + 0.16 * sin(4.4 * t + 2.1 * phase);
        return vec4(H(mix(vec3(0.015, 0.92, 0.045), vec3(0.28, 1.42, 0.12), bevel)), min((body + halo) * pulse * a, 0.95));
    }
    if (style == 8) {
        vec2 g = rotate2(p, 2.15 * t + 1.3 * phase);
        float oct = max(max(abs(g.x), abs(g.y)), (abs(g.x) + abs(g.y)) * 0.70710678);
        float gem = 1.0 - smoothstep(0.56, 0.58, oct);
        float table = 1.0 - smoothstep(0.24, 0.25, oct);
        float ridges = exp(-pow((oct - 0.25) * 60.0, 2.0)) + exp(-pow((oct - 0.57) * 60.0, 2.0));
        float ang = atan(g.y, g.x);
        ridges += gem * (1.0 - table) * exp(-pow(fract(ang / kTau * 8.0 + 0.5) - 0.5, 2.0) * 400.0);
        vec3 n = normalize(vec3(g / max(oct, 1e-3) * 0.70 * (1.0 - table), 1.0));
        vec3 key = normalize(vec3(-0.46, -0.54, 0.70));
        float hl = pow(max(dot(n, key), 0.0), 34.0) + 0.3 * pow(max(dot(n, key), 0.0), 9.0);
        float glint = exp(-80.0 * dot(p - vec2(-0.20), p - vec2(-0.20)));
        float halo = exp(-4.0 * r * r) * 0.2;
        float alpha = min((0.95 * gem + halo + 0.42 * glint) * a, 0.98);
        vec3 col = mix(primary, mix(primary * 1.35, secondary * 1.28, 0.58), clamp(ridges, 0.0, 1.0)) + hl + glint;
        return vec4(H(col), alpha);
    }
    if (style == 1) {
        float width = (1.0 - 0.78 * uv.y) * 0.58;
        float body = 1.0 - smoothstep(width * 0.5, width, abs(x));
        float core = exp(-28.0 * x * x) * (1.0 - uv.y);
        return vec4(H(mix(primary, secondary, core)), min((body * (1.0 - uv.y) + core) * a, 0.92));
    }
    if (style == 10) {
        float pulse = 0.88 + 0.12 * sin(3.6 * t + 2.1 * phase);
        float orb = exp(-5.8 * r * r) + exp(-18.0 * r * r) * 0.48;
        return vec4(H(mix(primary, secondary, exp(-18.0 * r * r))), min(orb * pulse * a, 0.82));
    }
    if (style == 16 || style == 17 || style == 18) {
        float ring = exp(-pow((r - 0.8) * 16.0, 2.0));
        float spec = exp(-60.0 * dot(p - vec2(-0.3, 0.35), p - vec2(-0.3, 0.35)));
        float pulse = style == 17 ? 0.90 + 0.10 * sin(5.2 * t + 2.3 * phase) : 1.0;
        float arms = style == 16 ? pow(abs(cos(3.0 * atan(y, x) + t)), 8.0) * (1.0 - r) : 0.0;
        float cap = style == 17 ? 0.88 : 0.96;
        return vec4(H(mix(primary, vec3(1.8, 1.9, 2.0), spec)), min((ring + spec + arms) * pulse * a, cap));
    }
    float twinkle = 0.78 + 0.22 * sin(5.2 * t + 3.7 * phase);
    float star = exp(-14.0 * abs(y)) * max(1.0 - abs(x), 0.0) + exp(-14.0 * abs(x)) * max(1.0 - abs(y), 0.0);
    float alpha = min((star + exp(-16.0 * r * r) + 0.15 * exp(-3.0 * r * r)) * twinkle * a, 0.92);
    return vec4(H(mix(primary, secondary, exp(-16.0 * r * r))), alpha);
}

// ---- sub-mode 10: faceted gems, plates and crystals (veil) ----
vec4 gem_facets() {
    bool wide = style == 0 || style == 1 || style == 2 || style == 4 || style == 6 || style == 9;
    if (facing < 0.0) {
        // Back faces add an inner glow only: they brighten but never hide what is behind.
        bool strong = style <= 2 || style >= 6;
        float g = strong ? 0.26 : 0.15;
        return vec4(primary * g * (0.5 + 0.5 * ndv) * a, 0.0);
    }
    vec3 n = normalize(mix(unit_normal, facet_normal * sign(dot(facet_normal, view_dir) + 1e-6), 0.5));
    float key = max(dot(n, normalize(vec3(-0.40, 0.80, -0.45))), 0.0);
    float fill = max(dot(n, normalize(vec3(0.48, 0.42, 0.76))), 0.0);
    vec3 hv = normalize(normalize(vec3(-0.40, 0.80, -0.45)) + view_dir);
    float hl = pow(max(dot(n, hv), 0.0), 34.0) * 1.72 + pow(max(dot(n, hv), 0.0), 8.0) * 0.38;
    float fres = pow(1.0 - ndv, 2.2);
    float edge = 1.0 - smoothstep(0.0, (wide ? 1.62 : 1.38) * bary_width, bary_edge);
    float factor = 0.60, cap = 0.68;
    vec3 lo = primary * 0.5, hi = primary * 1.2, bevel = secondary;
    if (style == 0) { factor = 0.68; cap = 0.76; lo = vec3(0.03, 0.52, 0.86); hi = vec3(0.16, 1.08, 1.38); bevel = vec3(0.78, 1.56, 1.76) * (0.85 + 0.15 * sin(3.4 * t)); }
    else if (style == 1) { factor = 0.76; cap = 0.84; lo = vec3(0.92, 0.015, 0.02); hi = vec3(1.78, 0.08, 0.02); bevel = vec3(2.05, 0.22, 0.02); }
    else if (style == 2) { factor = 0.68; cap = 0.76; lo = vec3(0.02, 0.40, 0.12); hi = vec3(0.10, 1.10, 0.40); bevel = vec3(1.64, 1.34, 0.66); }
    else if (style == 4) { factor = 0.56; cap = 0.66; }
    else if (style == 6) { factor = 0.78; cap = 0.86; lo = vec3(0.02, 0.10, 0.60); hi = vec3(0.20, 0.50, 1.60); bevel *= 0.85 + 0.15 * sin(9.5 * t); }
    else if (style == 7) { factor = 0.62; cap = 0.70; lo = vec3(0.9, 0.5, 0.06); hi = vec3(1.8, 1.3, 0.3); }
    else if (style == 8) { factor = 0.72; cap = 0.78; hi += 0.3 * pow(max(sin(8.5 * t + uv.x * 20.0), 0.0), 8.0); }
    else if (style == 9) { factor = 0.76; cap = 0.84; lo = vec3(0.30, 0.04, 0.60); hi = vec3(0.90, 0.30, 1.60); }
    vec3 body = mix(lo, hi, clamp(0.25 + 0.6 * key + 0.3 * fill, 0.0, 1.0));
    float boost = (wide || style == 8) ? 1.16 : 0.78;
    float opacity = min((factor + 0.3 * fres) * a, cap);
    vec3 col = H(1.16 * body + bevel * (edge * boost + 0.44 * fres) + hl);
    return vec4(col * opacity + hl * 0.2, opacity);
}

// ---- sub-mode 12: feathers (veil) ----
vec4 feather() {
    float mask = smoothstep(0.14, 0.84, feather_tex.a);
    float rachis = exp(-30.0 * abs(uv.y - 0.5));
    float shimmer = 0.90 + 0.20 * sin(11.0 * uv.x - 5.6 * t + 2.3 * phase);
    float light = 0.55 + 0.45 * max(dot(unit_normal, normalize(vec3(-0.35, 0.82, -0.44))), 0.0);
    vec3 lo, hi;
    bool silver = false;
    if (style == 9) { lo = vec3(0.004, 0.003, 0.006); hi = vec3(0.10, 0.04, 0.16); }
    else if (style == 7) { lo = vec3(1.2, 0.8, 0.2); hi = vec3(1.9, 1.8, 1.5); }
    else if (style == 4) { lo = vec3(0.02, 0.7, 0.25); hi = vec3(0.5, 1.5, 0.8); }
    else if (style == 2) { lo = vec3(1.1, 0.4, 1.2); hi = vec3(1.8, 1.6, 1.8); }
    else { lo = vec3(1.1, 1.15, 1.25); hi = vec3(1.9, 1.95, 2.0); silver = true; }
    vec3 col = mix(lo, hi, clamp(rachis + (1.0 - uv.x) * 0.3, 0.0, 1.0)) * light * shimmer;
    if (uv.x < 0.1) col += secondary * (0.1 - uv.x) * 4.0;  // glowing tip at 0
    float cover = style == 9 ? min(mask * a, 0.98) : (silver ? min(0.88 * mask * a, 0.94) : min(0.54 * mask * a, 0.64));
    float boost = silver ? 1.46 : 1.24;
    return vec4(H(col * boost * (silver ? 1.0 : 0.86)) * cover, cover);
}

// ---- sub-mode 15: solid relics (veil) ----
vec4 relic() {
    if (facing < 0.0 || a < 0.005) return kSkip;
    vec3 n = unit_normal;
    float key = max(dot(n, normalize(vec3(-0.38, 0.82, -0.42))), 0.0);
    float fill = max(dot(n, normalize(vec3(0.45, 0.35, 0.82))), 0.0);
    float hemi = 0.5 + 0.5 * n.y;
    vec3 hv = normalize(normalize(vec3(-0.38, 0.82, -0.42)) + view_dir);
    float hl = pow(max(dot(n, hv), 0.0), 28.0) + 0.25 * pow(max(dot(n, hv), 0.0), 6.0);
    float rim = pow(1.0 - ndv, 2.4);
    float zone = uv.x;
    vec3 body, metal = vec3(1.04, 0.78, 0.30), emission = vec3(0.0);
    if (style == 0) body = vec3(0.08, 0.55, 0.85);
    else if (style == 2) body = vec3(0.80, 0.35, 0.75);
    else if (style == 1) { body = vec3(0.03, 0.01, 0.02); emission = vec3(2.26, 0.32, 0.024) * exp(-pow((uv.y - 0.5) * 6.0, 2.0)) * 0.3; }
    else if (style == 3) body = vec3(0.95, 0.80, 0.50);
    else if (style == 6) body = vec3(0.75, 0.03, 0.08);
    else if (style == 7) body = vec3(0.95, 0.06, 0.05);
    else if (style == 8) { body = vec3(0.10, 0.22, 0.55); if (uv.y > 0.76 && uv.y < 0.90) body = metal; }
    else body = vec3(0.05, 0.75, 0.20);
    vec3 albedo = mix(body, metal, smoothstep(0.6, 1.0, zone));
    vec3 lit = albedo * (0.34 + 0.80 * key + 0.34 * fill + 0.18 * hemi) + emission + hl + 0.42 * rim * albedo;
    float opacity = min(0.98 * a, 0.96);
    return vec4(H(lit * 1.18) * opacity, opacity);
}

// ---- sub-mode 20: blade arcs and lance cones ----
vec3 blade_spine() {
    if (style == 0) return vec3(0.015, 0.055, 0.18);
    if (style == 1) return vec3(0.16, 0.006, 0.002);
    if (style == 2 || style == 6) return vec3(0.018, 0.05, 0.26);
    if (style == 3 || style == 7) return vec3(0.18, 0.006, 0.010);
    if (style == 4) return vec3(0.006, 0.048, 0.18);
    if (style == 5) return vec3(0.006, 0.085, 0.075);
    if (style == 8) return vec3(0.060, 0.016, 0.200);
    return vec3(0.055, 0.001, 0.008);
}
vec4 blade(bool additive) {
    float u = clamp(uv.x, 0.0, 1.0), v = clamp(uv.y, 0.0, 1.0);
    vec3 spine = blade_spine();
    if (style == 6 || style == 7 || style == 8) {
        float streaks = pow(max(sin(v * kTau * (additive ? 8.0 : 16.0) + u * 20.0 - t * (additive ? 28.0 : 30.0)), 0.0), 4.0);
        float collar = exp(-pow((u - 0.065) * 30.0, 2.0));
        float needle = smoothstep(1.0, 0.85, u);
        if (additive) return vec4(H(mix(primary * 1.24, secondary, collar)), min((streaks * 0.5 + collar + (1.0 - needle)) * a, 0.58));
        float o = min((0.3 + streaks) * needle * a, 0.38);
        return vec4(H(mix(spine, primary, streaks)) * o, o * 0.68);
    }
    if (style == 2 || style == 3) {
        float flutes = pow(max(sin(v * kTau * 6.0 + u * 8.0 - t * 22.0), 0.0), 3.0);
        float rings = exp(-pow((fract(4.5 * u - 5.5 * t) - 0.5) * 8.0, 2.0));
        if (additive) return vec4(H(mix(primary * 1.24, secondary, flutes)), min((flutes + rings) * (1.0 - u) * a, 0.94));
        float o = min((0.35 + 0.5 * flutes + 0.4 * rings) * a, 0.90);
        return vec4(H(mix(spine, primary, flutes + rings * 0.5)) * o, o * 0.84);
    }
    float arc = pow(sin(kPi * u), 0.62);
    float inner = 1.0 - 0.92 * arc;  // the crescent thins to nothing at both ends of the sweep
    float edge = 0.86 * arc + 0.10;
    if (v < inner - 0.02 || edge < inner) return kSkip;
    float razor = exp(-pow(14.5 * (v - edge), 2.0));
    float grain = fbm_silk(vec2(u * 30.0, v * 6.0));
    if (additive) {
        vec3 second = style == 9 ? vec3(2.18, 0.042, 0.145) : secondary;
        return vec4(H(mix(primary * 1.24, second, razor)), min((razor + 0.2 * grain * razor) * arc * a, 0.94));
    }
    vec3 hv = normalize(view_dir + normalize(frame.sun_dir_water_y.xyz + vec3(0.0, 1e-5, 0.0)));
    float metal = pow(max(dot(unit_normal, hv), 0.0), 48.0);
    float body = smoothstep(inner - 0.02, inner + 0.03, v) * (1.0 - smoothstep(edge, edge + 0.05, v));
    float o = min(body * arc * a, 0.94);
    vec3 col = mix(spine, primary, clamp(razor + 0.3 * grain, 0.0, 1.0)) + metal;
    return vec4(H(col) * o, o * 0.88);
}

// ---- sub-mode 23: arm flames (veil) ----
vec4 arm_flames() {
    float x = uv.x * 2.0 - 1.0, h = clamp(uv.y, 0.0, 1.0);
    float n1 = value_noise2(vec2(x * 3.0, h * 3.0 - t * 4.5)), n2 = value_noise2(vec2(x * 6.0, h * 5.0 - t * 6.9));
    float reach = clamp(0.48 + 0.60 * pow(0.5 * (n1 + n2), 0.9), 0.36, 1.0);
    float sway = (n1 - 0.5) * 0.4 * h;
    float body = (1.0 - smoothstep(reach * 0.7, reach, h)) * (1.0 - smoothstep(0.6, 1.0, abs(x - sway)));
    float heat = clamp(body * (1.0 - h / reach) * 1.3, 0.0, 1.0);
    vec3 c0 = style == 2 ? vec3(0.11, 0.026, 0.002) : vec3(0.085, 0.004, 0.003);
    vec3 c1 = style == 2 ? vec3(1.46, 0.36, 0.014) : vec3(1.26, 0.014, 0.006);
    vec3 c2 = style == 2 ? vec3(2.14, 0.90, 0.058) : vec3(1.88, 0.092, 0.007);
    vec3 c3 = style == 2 ? vec3(2.50, 1.62, 0.28) : vec3(2.26, 0.28, 0.014);
    vec3 col = mix(mix(c0, c1, smoothstep(0.0, 0.33, heat)), mix(c2, c3, smoothstep(0.66, 1.0, heat)), smoothstep(0.33, 0.66, heat));
    float o = min(body * a, 0.96);
    return vec4(H(col) * o, min(0.62 * o, 0.68));
}

// ---- sub-mode 24: shadow dragon-wraith head ----
vec4 wraith_head(bool additive) {
    float lum = dot(wraith_tex.rgb, vec3(0.30, 0.38, 0.32));
    float bone = smoothstep(0.11, 0.50, lum), eyes = smoothstep(0.46, 0.86, lum);
    vec3 skull = mix(vec3(0.92, 1.08, 1.52), vec3(1.88, 2.04, 2.42), eyes);
    if (additive) {
        float pulse = 0.88 + 0.16 * sin(9.0 * t + 3.1 * phase);
        return vec4(H(skull), min((bone * 0.5 + eyes) * wraith_tex.a * pulse * a, 0.92));
    }
    float shimmer = value_noise2(uv * 12.0 + t);
    float cover = min(pow(wraith_tex.a, 0.65) * (0.94 + 0.14 * shimmer) * a, 0.98);
    return vec4(H(skull) * bone * wraith_tex.a * clamp(a, 0.65, 1.25) * 0.6, cover);
}

// ---- sub-mode 29: god-ray curtains of an eight-pointed star ----
vec4 star_curtain(bool additive) {
    float boost = clamp(v_uv_params.z, 0.4, 2.0);
    float u = clamp(uv.x, 0.0, 1.0), h = clamp(uv.y, 0.0, 1.0);
    float ends = style == 3 ? 1.0 : smoothstep(0.0, 0.08, u) * smoothstep(1.0, 0.92, u);
    float crease = style == 1 ? mix(1.3, 0.6, u) : (style == 2 ? 1.15 : mix(0.6, 1.3, u));
    float rays = fbm_silk(vec2(u * 8.0 - t * 3.8, h * 2.0)) * 0.6 + fbm_silk(vec2(u * 13.0 + t * 5.6, h * 3.0)) * 0.4;
    float flutes = 0.6 + 0.4 * sin(u * 24.0 * kTau * 0.1 + t * 2.4);
    float weight = (rays * flutes * pow(1.0 - h, 1.52) + exp(-7.5 * h) * 0.42) * ends * crease * boost;
    if (additive) {
        vec3 col = mix(vec3(2.42, 0.98, 0.12), vec3(1.88, 0.20, 0.010), h);
        return vec4(H(col), min(weight * 0.24 * a, 0.64));
    }
    float w = weight * 0.34 * a;
    vec3 col = mix(mix(vec3(2.32, 0.96, 0.12), vec3(2.04, 0.28, 0.014), smoothstep(0.0, 0.5, h)), vec3(1.36, 0.038, 0.004), smoothstep(0.5, 1.0, h));
    return vec4(H(col) * min(w, 0.85), 0.22 * min(0.42 * w, 0.46));
}

vec4 eval_skill_veil() {
    switch (v_sub_mode) {
        case 10u: return gem_facets();
        case 12u: return feather();
        case 15u: return relic();
        case 20u: return blade(false);
        case 23u: return arm_flames();
        case 24u: return wraith_head(false);
        case 29u: return star_curtain(false);
        default: return vec4(0.0);
    }
}

vec4 eval_skill_additive() {
    switch (v_sub_mode) {
        case 3u: return sprite();
        case 20u: return blade(true);
        case 24u: return wraith_head(true);
        case 29u: return star_curtain(true);
        default: return vec4(0.0);
    }
}
