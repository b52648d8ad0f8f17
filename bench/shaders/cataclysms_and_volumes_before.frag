#version 450
#extension GL_GOOGLE_include_directive : require
// The looks as they were before their shapes were built out: the baseline of the world and effect
// look benchmark, never part of the product.
// Cataclysms and volumes: ice, liquid ground waves, magma and sculpted creatures, shields and
// domes, elemental spheres, storm tornadoes, water torrents, plumes and fog (sub-modes 16, 19, 21,
// 22, 25, 26, 27, 28). Triangles with a sub-mode above 30 land here too and draw nothing.
#include "skill_vfx_fragment.glsl"

float hex_line;      // the shield's hexagon lattice (veil)
vec3 facet_normal;   // from the world-position derivatives

void skill_prepare() {
    vec2 hq = vec2((uv.x - 0.5) * 6.8, (uv.y - 0.5) * 8.2 - 0.22 * t);
    hex_line = aa_hex_plane_cell(hq, 0.056, 0.9 * uv_width * 8.0).x;
    vec3 fn = cross(dFdx(v_world), dFdy(v_world));
    facet_normal = dot(fn, fn) > 1e-20 ? normalize(fn) : unit_normal;
}

// ---- sub-mode 16: ice (veil) ----
vec4 ice() {
    if (style == 1 || style == 2) {
        if (r > 0.995) return kSkip;
        float outline = 0.78 + 0.18 * fbm_silk(p * 3.0 + phase) - (style == 2 ? 0.05 * value_noise2(p * 9.0) : 0.0);
        float inside = 1.0 - smoothstep(outline - 0.03, outline, r);
        float flecks = step(0.82, value_noise2(p * 24.0)) * (1.0 - smoothstep(outline, outline + 0.12, r));
        float cover = inside + flecks * 0.6;
        if (style == 1) {
            float plate = fbm_silk(p * 5.0);
            vec3 col = mix(mix(vec3(0.010, 0.032, 0.088), vec3(0.042, 0.18, 0.40), plate), vec3(0.14, 0.46, 0.76), smoothstep(0.5, 0.8, plate));
            col = mix(col, vec3(0.6, 0.75, 0.85), 0.25 * value_noise2(p * 30.0));
            float o = min(cover * a, 0.90);
            return vec4(col * o, o * 0.92);
        }
        float veins = pow(1.0 - abs(2.0 * fbm_silk(rotate2(p, t * 0.3) * 4.0) - 1.0), 6.0);
        vec3 col = mix(mix(vec3(0.004, 0.036, 0.008), vec3(0.014, 0.26, 0.034), veins), vec3(0.07, 0.94, 0.09), veins * veins);
        float o = min(cover * a, 0.95);
        return vec4(col * o, o * 0.95);
    }
    if (facing < 0.0) return kSkip;
    float h = clamp(uv.y, 0.0, 1.0);
    float across = clamp(v_uv_params.z, 0.0, 1.0);
    float ridge = pow(abs(2.0 * across - 1.0), 4.6) * smoothstep(0.06, 0.28, h) * (1.0 - smoothstep(0.90, 1.0, h));
    vec3 n = normalize(mix(unit_normal, facet_normal * sign(dot(facet_normal, view_dir) + 1e-6), 0.16));
    float fac = max(dot(n, view_dir), 0.0);
    float thick = (1.0 - 0.76 * h) * (0.45 + 0.55 * fac);
    vec3 col = mix(vec3(0.085, 0.42, 0.74), vec3(0.028, 0.165, 0.385), smoothstep(0.3, 0.6, thick));
    col = mix(col, vec3(0.008, 0.038, 0.125), smoothstep(0.6, 0.95, thick));
    vec3 refr = refract(-view_dir, n, 1.0 / 1.31);
    col += vec3(0.3, 0.45, 0.6) * 0.2 * value_noise2(v_world.xz * 3.0 + refr.xz * 2.0);
    float fres = pow(1.0 - fac, 3.0);
    float rim = max(dot(n, normalize(vec3(0.64, 0.36, 0.68))), 0.0);
    float rime = 1.0 - smoothstep(0.0, 0.24, h);
    col += vec3(0.6, 0.8, 1.0) * (fres * 0.6 + ridge * 0.5 + rim * 0.2) + vec3(0.58, 0.78, 0.94) * rime * 0.5;
    float o = min((0.78 + 0.16 * thick + 0.14 * fres + 0.08 * ridge + 0.06 * rime) * a, 0.97);
    return vec4(H(col) * o, o);
}

// ---- sub-mode 19: curling liquid ground wave ----
vec4 ground_wave(bool additive) {
    float u = clamp(uv.x, 0.0, 1.0), s = uv.y * 2.0 - 1.0;
    bool venom = style == 1;
    float crest = 1.0 - abs(s);
    float d = s * (1.0 - 0.5 * u);
    float streams = value_noise2(vec2(u * 9.0 - t * 5.2, s * 4.0)) * 0.6 + value_noise2(vec2(u * 15.0 - t * 7.8, s * 7.0)) * 0.4;
    float caustic = pow(streams, 3.0);
    if (additive) {
        float needles = pow(max(1.0 - abs(streams - 0.5) * 8.0, 0.0), 4.0);
        float glint = exp(-58.0 * d * d) * pow(streams, 6.0) + exp(-40.0 * pow(u - 1.0, 2.0)) * 0.3;
        vec3 col = venom ? vec3(0.64, 1.84, 0.18) : vec3(1.16, 1.70, 1.94);
        return vec4(H(col), min((needles * 0.3 + glint) * a, 0.28));
    }
    float wall = exp(-13.5 * d * d);
    float foam = exp(-58.0 * d * d) * smoothstep(0.6, 1.0, u) + exp(-88.0 * pow(abs(s) - 0.8 * u, 2.0)) * 0.5;
    vec3 sun = normalize(vec3(frame.sun_dir_water_y.x, max(frame.sun_dir_water_y.y, 0.52), frame.sun_dir_water_y.z));
    float spec = pow(max(dot(reflect(-view_dir, unit_normal), sun), 0.0), 132.0) * 2.45;
    vec3 abyss = venom ? vec3(0.002, 0.038, 0.008) : vec3(0.002, 0.032, 0.24);
    vec3 wallc = venom ? vec3(0.018, 0.66, 0.07) : vec3(0.012, 0.46, 1.16);
    vec3 caus = venom ? vec3(0.22, 1.58, 0.16) : vec3(0.08, 1.28, 1.82);
    vec3 foamc = venom ? vec3(0.64, 1.84, 0.18) : vec3(1.16, 1.70, 1.94);
    vec3 col = mix(mix(abyss, wallc, wall), caus, caustic) + foamc * foam + spec;
    if (venom) col += vec3(0.92, 0.08, 1.44) * 0.2 * pow(1.0 - abs(2.0 * streams - 1.0), 8.0);
    float o = clamp((0.76 + 0.20 * wall + 0.12 * caustic) * crest * smoothstep(0.0, 0.1, u) * a, 0.0, 1.0);
    return vec4(H(col) * o, o * 0.92);
}

// ---- sub-mode 21: magma, stone and sculpted creatures ----
float sun_shadow() {
    vec4 lc = frame.light_view_proj * vec4(v_world, 1.0);
    vec3 l = lc.xyz / max(lc.w, 1e-5);
    vec2 suv = vec2(l.x * 0.5 + 0.5, 0.5 - l.y * 0.5);
    float depth = l.z - 0.0014;
    // Always sampled (uniform control flow); used only inside the map.
    float lit = texture(sampler2DShadow(shadow_map, shadow_sampler), vec3(clamp(suv, 0.0, 1.0), clamp(depth, 0.0, 1.0)));
    bool inside = all(greaterThan(suv, vec2(0.002))) && all(lessThan(suv, vec2(0.998))) && l.z >= 0.0 && l.z <= 0.999;
    return inside ? lit : 1.0;
}
vec4 magma(bool additive, float shadow) {
    float zone = v_uv_params.z;
    float n = fbm_silk(uv * 7.0 + phase);
    float cracks = pow(1.0 - abs(2.0 * fbm_silk(uv * 5.0 + vec2(0.0, t * 0.1)) - 1.0), 10.0);
    if (additive) {
        if (style >= 12 && style <= 14) return vec4(0.0);
        if (style == 15) return vec4(H(vec3(2.2, 1.5, 0.3)), min(cracks * 1.5 * a, 0.88));
        if (style >= 9 && style <= 11) {
            float rim = pow(1.0 - ndv, 3.0);
            vec3 col = style == 9 ? mix(vec3(1.1, 0.3, 1.6), vec3(0.4, 1.6, 1.8), rim) : secondary;
            return vec4(H(col), min(rim * a, 0.74));
        }
        if (style == 3 || style == 5) {
            float h = clamp(zone, 0.0, 1.0);
            float w = cracks * pow(1.0 - h, 1.4) * 2.0;
            if (style == 3) return vec4(H(vec3(2.2, 0.5, 0.04)), min(w * a, 0.56));
            return vec4(H(vec3(0.6, 1.2, 2.4)), min(0.56 * w * a, 0.34));
        }
        if (style == 0) return vec4(H(vec3(2.3, 0.6, 0.05)), min(1.15 * cracks * a, 0.88));
        if (style == 4) return vec4(H(vec3(0.5, 1.2, 2.5)), min(cracks * a, 0.62));
        float core = smoothstep(0.6, 0.0, r);
        return vec4(H(vec3(2.42, 0.56, 0.035)), min(core * a, 0.78));
    }
    if (style == 3 || style == 5) return vec4(0.0);  // light only: they exist in the additive layer
    if (style == 0 || style == 4) {
        vec3 plate = style == 0 ? vec3(0.03, 0.025, 0.022) * (0.6 + 0.8 * n) : vec3(0.01, 0.012, 0.02) * (0.6 + 0.8 * n);
        vec3 glow = style == 0 ? vec3(2.2, 0.5, 0.04) : vec3(0.3, 0.9, 2.4);
        float o = min(a, 1.0);
        return vec4((plate + H(glow) * cracks) * o, o * (style == 0 ? 0.95 : 0.94));
    }
    if (style == 9) {
        vec3 sun = normalize(frame.sun_dir_water_y.xyz + vec3(0.0, 1e-5, 0.0));
        vec3 albedo = zone < 0.4 ? vec3(0.004, 0.004, 0.006) : (zone < 1.0 ? vec3(0.018, 0.020, 0.025) : vec3(0.032, 0.035, 0.044));
        vec3 n3 = unit_normal;
        vec3 light = frame.sun_color_clip_sign.rgb * max(dot(n3, sun), 0.0) * shadow;
        light += mix(frame.ground_ambient_torch.rgb, frame.sky_ambient_point_count.rgb, 0.5 + 0.5 * n3.y);
        int count = min(frame_point_light_count(), 32);
        for (int i = 0; i < count; ++i) {
            vec3 d = frame.point_lights[i].pos_range.xyz - v_world;
            float range = abs(frame.point_lights[i].pos_range.w);
            float att = clamp(1.0 - length(d) / max(range, 0.05), 0.0, 1.0);
            light += frame.point_lights[i].color_intensity.rgb * frame.point_lights[i].color_intensity.w * att * att *
                     max(dot(n3, normalize(d + vec3(1e-5))), 0.0);
        }
        float hl = pow(max(dot(reflect(-view_dir, n3), sun), 0.0), 40.0) * shadow;
        vec3 col = albedo * light + vec3(hl) * 0.3 + primary * pow(1.0 - ndv, 3.0) * 0.4;
        float o = min(a * smoothstep(0.0, 0.25, uv.x + 0.1 * n), 1.0);  // smoky dissolve toward uv.x 0
        return vec4(col * o, o);
    }
    if (style >= 10 && style <= 15) {
        vec3 col = style == 10 ? vec3(1.8, 0.4, 0.05) * (0.5 + n) : (style == 11 ? vec3(0.12, 0.01, 0.02) : (style == 12 ?
                   vec3(0.05, 0.05, 0.06) + vec3(0.6) * pow(max(dot(unit_normal, view_dir), 0.0), 20.0) : (style == 13 ?
                   vec3(0.01, 0.01, 0.015) : (style == 14 ? vec3(0.05, 0.05, 0.06) * (0.5 + n) : vec3(2.0, 1.4, 0.3) * cracks))));
        float coverage = style == 10 ? 0.88 : (style == 11 ? 0.94 : (style == 15 ? 0.88 : 1.0));
        float o = min(a, 1.0) * (style == 15 ? cracks : 1.0);
        return vec4(H(col) * o, o * coverage);
    }
    if (style == 1 || style >= 6 && style <= 8) {
        vec3 rock = style == 1 ? vec3(0.04, 0.035, 0.03) : (style == 6 ? vec3(0.05, 0.07, 0.02) : (style == 7 ? vec3(0.08, 0.09, 0.1) : vec3(0.06, 0.05, 0.08)));
        vec3 col = rock * (0.5 + n) * (0.4 + 0.6 * max(dot(unit_normal, vec3(0.0, 1.0, 0.0)), 0.0));
        if (style == 1) col += H(vec3(2.2, 0.5, 0.04)) * cracks * clamp(zone, 0.35, 1.25);
        float o = style == 1 ? min(0.99 * a, 0.99) : min(a, 1.0);
        return vec4(col * o, o * (style == 8 ? 0.82 : 1.0));
    }
    if (r > 0.99) return kSkip;
    float billow = (1.0 - r) * 1.32 + (n - 0.5) * 0.6;
    vec3 col = mix(vec3(1.52, 0.08, 0.006), vec3(2.06, 0.24, 0.012), smoothstep(0.2, 0.6, billow));
    col = mix(col, vec3(2.42, 0.56, 0.035), smoothstep(0.6, 1.0, billow));
    float o = min(smoothstep(0.16, 0.54, billow) * smoothstep(0.99, 0.62, r) * a * 0.84, 0.84);
    return vec4(H(col) * o, o * 0.42);
}

// ---- sub-mode 22: shields and domes ----
vec4 shield(bool additive) {
    float x = uv.x * 2.0 - 1.0, y = uv.y;
    float fres = pow(1.0 - ndv, 2.5);
    if (style == 0 || style == 4) {
        float b = clamp((y - 0.04) / 0.92, 0.0, 1.0);
        float half_w = pow(b, 0.58) * (0.92 - 0.05 * pow(max(b - 0.74, 0.0) / 0.26, 2.0));
        float top = 0.90 + 0.06 * cos(kTau * min(abs(x) / 0.88, 1.0));
        float edge = min(0.88 * (half_w - abs(x)), top - y);
        float aa = clamp(1.6 * uv_width, 0.010, 0.030);
        float mask = smoothstep(0.0, aa, edge) * smoothstep(0.025, 0.055, y);
        if (mask <= 0.0) return kSkip;
        float rims = exp(-pow((edge - 0.022) * 80.0, 2.0)) + exp(-pow((edge - 0.078) * 80.0, 2.0));
        float spine = exp(-pow(28.0 * abs(x), 2.0)) * step(0.14, y) * step(y, 0.86) + exp(-pow((y - 0.62) * 40.0, 2.0)) * step(abs(x), 0.5);
        float scan = exp(-pow((y - fract(0.58 * t)) * 20.0, 2.0));
        float hl = pow(max(dot(reflect(-view_dir, unit_normal), normalize(vec3(-0.32, 0.84, -0.42))), 0.0), 36.0);
        bool green = style == 4;
        if (additive) {
            vec3 rc = green ? vec3(0.2, 1.6, 0.7) : vec3(0.24, 1.12, 1.95);
            vec3 gc = green ? vec3(1.32, 1.56, 1.42) : vec3(1.52, 1.32, 0.72);
            return vec4(H(mix(rc, gc, rims)), min((rims + scan * 0.3) * mask * a, 0.68));
        }
        float lines = min(hex_line * smoothstep(0.026, 0.082, edge) + rims + spine, 1.0);
        vec3 dark = green ? vec3(0.008, 0.16, 0.065) : vec3(0.01, 0.03, 0.12);
        vec3 mid = green ? vec3(0.08, 1.38, 0.52) : vec3(0.08, 0.9, 1.6);
        vec3 gold = green ? vec3(1.32, 1.56, 1.42) : vec3(1.6, 1.3, 0.7);
        vec3 col = mix(mix(dark, mid, lines), gold, rims + scan * 0.3);
        float o = min(mask * (0.28 + 0.22 * fres + 0.46 * lines + 0.35 * hl) * a, 0.84);
        return vec4(H(col) * o, o * 0.48);
    }
    if (style == 7) {
        float boss = exp(-30.0 * dot(vec2(x, y - 0.54), vec2(x, y - 0.54)));
        float ripples = 0.5 + 0.5 * sin(length(vec2(x, y - 0.54)) * 40.0 - t * 6.0);
        if (additive) return vec4(H(vec3(2.2, 1.7, 0.6)), min((boss + ripples * 0.2) * a, 0.74));
        float o = min((0.6 + 0.3 * ripples) * a, 0.9);
        return vec4(H(mix(vec3(0.6, 0.5, 0.3), vec3(2.0, 1.6, 0.6), boss)) * o, o * 0.56);
    }
    if (style == 5 || style == 6) {
        float rings = pow(max(sin(uv.y * (style == 5 ? 40.0 : 26.0) + (style == 6 ? uv.x * 30.0 : 0.0)), 0.0), 16.0);
        if (additive) return vec4(H(mix(primary, vec3(1.8, 1.6, 1.0), rings)), min(rings * a * 0.8, 0.42));
        float o = min((0.006 + 0.22 * fres + rings * (0.14 + 0.24 * fres)) * a, 0.36);
        return vec4(H(primary) * o, o * 0.30);
    }
    float front = exp(-pow((uv.y - 0.18) * 20.0, 2.0));
    vec3 c0 = style == 3 ? primary * 0.1 : vec3(0.006, 0.12, 0.86);
    vec3 c1 = style == 3 ? primary : vec3(0.025, 0.50, 2.25);
    vec3 c2 = style == 3 ? secondary : vec3(0.22, 1.12, 2.55);
    if (additive) {
        if (style == 2) {
            float ring = exp(-pow((r - fract(t * 0.8)) * 12.0, 2.0));
            return vec4(H(vec3(2.4, 2.2, 1.8)), min((ring + exp(-8.0 * r * r)) * a, 0.86));
        }
        return vec4(H(mix(c1, c2, fres)), min((fres + front) * a * 0.6, 0.65));
    }
    float o = min((0.12 + 0.58 * fres + 0.20 * front) * smoothstep(0.0, 0.06, uv.y) * a, 0.76);
    return vec4(H(mix(mix(c0, c1, fres), c2, front)) * o, o * 0.36);
}

// ---- sub-mode 25: elemental spheres ----
vec4 sphere(bool additive) {
    float fres = pow(1.0 - ndv, 2.35);
    float hl = pow(max(dot(reflect(-view_dir, unit_normal), normalize(vec3(-0.38, 0.80, -0.45))), 0.0), 48.0);
    float swirl = fbm_silk(uv * vec2(8.0, 4.0) + vec2(t * 0.6, phase));
    float veins = pow(1.0 - abs(2.0 * swirl - 1.0), 8.0);
    if (style == 2) {
        if (additive) return vec4(H(vec3(0.2, 0.8, 2.2)), min((fres + veins * 0.5) * a, 0.72));
        float o = min((0.08 + 0.56 * fres + 0.24 * veins + 0.28 * hl) * a, 0.76);
        return vec4(H(mix(vec3(0.02, 0.12, 0.6), vec3(0.2, 0.7, 2.0), veins + fres)) * o, o * 0.34);
    }
    if (style == 1) {
        float gran = fbm_silk(uv * 10.0 + vec2(t * 3.8, -t * 3.1));
        if (additive) return vec4(H(vec3(2.4, 0.9, 0.1)), min(gran * fres * 2.0 * a, 0.94));
        float o = min((0.92 + 0.08 * ndv) * a, 0.99);
        return vec4(H(mix(vec3(1.2, 0.1, 0.01), vec3(2.4, 0.8, 0.06), gran)) * o, o * 0.88);
    }
    if (style == 4) {
        float web = cellular_foam_web(uv * 8.0 + t * 0.2) * 0.6 + cellular_foam_web(uv * 17.0 - t * 0.3) * 0.4;
        if (additive) return vec4(H(primary * 1.4), min((web + fres) * a, 0.68));
        float o = min((0.05 + 0.5 * web + 0.4 * fres) * a, 0.78);
        return vec4(H(primary) * o, o * 0.32);
    }
    if (style == 5 || style == 6) {
        if (additive) return vec4(H(style == 6 ? vec3(1.6, 0.1, 0.9) : vec3(2.2, 1.4, 0.3)), min(fres * 1.5 * a, 0.84));
        if (style == 6) {
            float o = min((0.88 + 0.12 * fres) * a, 0.96);
            return vec4(H(vec3(1.6, 0.1, 0.9) * fres * 0.8) * o, o * 0.92);
        }
        float arcs = pow(max(sin(swirl * 20.0 + t * 4.0), 0.0), 6.0);
        float o = min((0.68 + 0.28 * (fres + arcs)) * a, 0.94);
        return vec4(H(mix(vec3(1.2, 0.6, 0.08), vec3(2.3, 1.6, 0.4), arcs)) * o, o * 0.72);
    }
    vec3 lo = style == 3 ? vec3(0.04, 0.42, 2.05) : mix(primary, vec3(0.6, 0.2, 1.4), 0.5 + 0.5 * sin(swirl * 6.0));
    vec3 hi = style == 3 ? vec3(0.28, 0.96, 2.48) : secondary;
    if (additive) return vec4(H(mix(lo, hi, veins)), min((veins + fres) * a, 0.96));
    float o = min((0.78 + 0.22 * (veins + fres)) * a, 0.96);
    return vec4(H(mix(lo, hi, veins + hl)) * o, o * 0.72);
}

// ---- sub-mode 26: storm tornado (veil) ----
vec4 storm_tornado() {
    int shell = int(mod(float(max(style, 0)), 3.0));
    bool twilight = style >= 3;
    float v = clamp(uv.y, 0.0, 1.0);
    float rate = 3.8 + 3.4 * (1.0 - v) + 1.1 * float(2 - shell);
    float spiral = 4.0 * uv.x + 4.2 * v - t * rate + 0.7 * phase;
    vec2 q = vec2(spiral, v * 3.0);
    float cloud = fbm_silk(q + fbm_silk(q * 1.7) * 0.8) * 0.6 + fbm_silk(q * 3.1) * 0.4;
    float shear = 0.5 + 0.5 * sin(42.0 * v + 3.0 * kTau * uv.x - 16.0 * t);
    float sil = pow(ndv, 0.6) * smoothstep(0.0, 0.08, v) * (1.0 - smoothstep(0.8, 1.0, v));
    float dust = exp(-v * 10.0) * 0.4;
    float density = clamp(cloud * 0.9 + 0.2 * shear + dust, 0.0, 1.0) * sil;
    vec3 col = mix(vec3(0.06, 0.07, 0.09), vec3(0.5, 0.55, 0.62), cloud * (0.5 + 0.5 * ndv));
    if (twilight) col = mix(vec3(0.08, 0.03, 0.10), vec3(0.6, 0.35, 0.7), cloud);
    if (shell == 0) {
        float pulse = pow(max(sin(9.5 * t + 6.0 * v + 2.0 * phase), 0.0), 8.0) * smoothstep(0.5, 0.8, cloud);
        col += (twilight ? vec3(2.15, 0.28, 0.85) : vec3(0.18, 0.68, 1.65)) * pulse;
    }
    float o = clamp(density * a, 0.0, 1.0);
    return vec4(H(col) * o, o);
}

// ---- sub-mode 27: water torrent beam ----
vec4 torrent(bool additive) {
    float u = clamp(uv.x, 0.0, 1.0), v = uv.y;
    float n1 = value_noise2(vec2(u * 12.0 - t * 11.5, v * 6.0)), n2 = value_noise2(vec2(u * 20.0 - t * 17.5, v * 10.0));
    float c1 = cellular_foam_web(vec2(u * 10.0 - t * 12.8, v * 5.0)), c2 = cellular_foam_web(vec2(u * 16.0 - t * 18.2, v * 8.0));
    if (additive) return vec4(H(vec3(0.8, 1.8, 2.0)), min((c1 * c2) * a * 0.5, 0.22));
    float fres = 0.02 + 0.98 * pow(1.0 - ndv, 3.6);
    float shred = smoothstep(0.15, 0.45, n1 * 0.6 + n2 * 0.4 + ndv * 0.5);
    if (style == 1) shred *= pow(max(sin((3.0 * v - 4.6 * u + 3.4 * t) * kTau), 0.0), 2.0) + smoothstep(0.82, 1.0, u);
    vec3 col = mix(vec3(0.005, 0.05, 0.16), vec3(0.05, 0.8, 0.9), n1 * 0.6 + fres * 0.4) + vec3(0.9, 1.2, 1.3) * (c1 + c2) * 0.3;
    float o = clamp((0.6 + 0.3 * fres) * shred * a, 0.0, 0.95);
    return vec4(H(col) * o, o * 0.85);
}

// ---- sub-mode 28: plumes and fog (veil) ----
vec4 plume() {
    float u = clamp(uv.x, 0.0, 1.0);
    if (style == 5) {
        float h = clamp(v_uv_params.z, 0.0, 1.0);
        vec2 q = rotate2(p, t * (0.55 - 0.22 * h));
        float mist = fbm_silk(q * 3.0 + h * 2.0) * (1.0 - pow(h, 1.35)) * smoothstep(1.0, 0.6, r);
        float cells = cellular_foam_web(q * 4.0 + t * 0.1);
        float o = min(mist * a, 0.32);
        return vec4(H(mix(vec3(0.03, 0.05, 0.06), vec3(0.3, 1.4, 1.3), cells * 0.5)) * o, o * 0.68);
    }
    if (style >= 6) {
        float n = fbm_silk(vec2(u * 6.0 - t * 2.0, uv.y * 4.0 + v_uv_params.z));
        float body = smoothstep(0.25, 0.7, n) * (1.0 - u) * smoothstep(0.0, 0.1, u);
        vec3 col = style == 6 ? mix(vec3(0.2, 0.05, 0.4), vec3(1.2, 0.5, 1.8), n) : vec3(0.01, 0.008, 0.015);
        float o = min(body * a, 0.85);
        return vec4(H(col) * o, o);
    }
    float shell = clamp(v_uv_params.z, 0.0, 1.0);
    float speed = style >= 3 ? 11.4 : 8.8;
    float n = fbm_silk(vec2(u * 6.0 - t * speed * 0.2, uv.y * 5.0));
    float tail = clamp(1.02 - 0.38 * (1.0 - n) - 0.14 * shell, 0.42, 1.0);
    float feather = pow(ndv, mix(0.85, 1.45, shell));
    float body = (1.0 - smoothstep(tail - 0.2, tail, u)) * feather * (0.5 + 0.7 * n);
    vec3 lo, hi;
    if (style == 0) { lo = vec3(0.3, 0.5, 0.7); hi = vec3(1.2, 1.5, 1.7); }
    else if (style == 1) { lo = vec3(0.04, 0.05, 0.02); hi = vec3(0.6, 1.2, 0.1); }
    else if (style == 2) { lo = vec3(0.2, 0.15, 0.1); hi = vec3(0.7, 0.6, 0.45); }
    else if (style == 3) { lo = mix(vec3(0.018, 0.055, 0.32), vec3(0.10, 0.78, 2.18), 1.0 - u); hi = mix(vec3(0.42, 1.48, 2.52), vec3(1.05, 1.78, 2.62), 1.0 - shell); }
    else { lo = vec3(1.2, 0.1, 0.01); hi = vec3(2.4, 1.4, 0.4); }
    vec3 col = mix(lo, hi, clamp(n * (1.0 - shell * 0.5) * (1.0 - u), 0.0, 1.0));
    float cap = style == 3 ? 0.86 : 0.9;
    float o = min(body * a, cap);
    return vec4(H(col) * o, o * (style == 3 ? 0.58 : 0.8));
}

vec4 eval_skill_veil() {
    float shadow = sun_shadow();
    switch (v_sub_mode) {
        case 16u: return ice();
        case 19u: return ground_wave(false);
        case 21u: return magma(false, shadow);
        case 22u: return shield(false);
        case 25u: return sphere(false);
        case 26u: return storm_tornado();
        case 27u: return torrent(false);
        case 28u: return plume();
        default: return vec4(0.0);  // 31 and above: no branch, nothing drawn
    }
}

vec4 eval_skill_additive() {
    switch (v_sub_mode) {
        case 19u: return ground_wave(true);
        case 21u: return magma(true, 1.0);
        case 22u: return shield(true);
        case 25u: return sphere(true);
        case 27u: return torrent(true);
        default: return vec4(0.0);
    }
}
