// The looks as they were before their shapes were built out: the baseline of the world and effect
// look benchmark, never part of the product.
// The model shader's item and status effects: upgrade glow, rarity overlays, special chrome, level
// tints, gear effects, aura shells, status coats, hover glow and the outlaw rim. Inputs come from the
// draw slot and the material; colours are linear unless named gamma.
#ifndef ZO_MODEL_EFFECTS_GLSL
#define ZO_MODEL_EFFECTS_GLSL

struct ItemFx {
    int level;         // 0..15
    float rarity;      // 0 normal, 1 excellent, 2 ancient (2.5 or more: excellent wash too)
    bool wing;
    bool suppressed;   // part_color1 w above 0.5
    bool npc_armour;   // part_color1 w below −0.5
    bool none_blend;
    float draw_mode;   // 0 normal, 1 skill tint, 2 aura shell, 3 spectral
    bool effects;      // non-wing gear with item effects on, drawn normally
    bool rare;
};

ItemFx item_fx(ModelDrawSlot slot) {
    ItemFx fx;
    fx.level = int(clamp(round(finite_or(slot.glow_upgrade.w, 0.0)), 0.0, 15.0));
    fx.rarity = clamp(finite_or(slot.extra_flags.y, 0.0), 0.0, 8.0);
    fx.wing = mat.flags.y >= 1u;
    float sw = finite_or(slot.part_color1.w, 0.0);
    fx.suppressed = sw > 0.5;
    fx.npc_armour = sw < -0.5;
    fx.none_blend = mat.extra_mat.x > 0.5;
    fx.draw_mode = finite_or(slot.motion_params.z, 0.0);
    fx.effects = !fx.wing && !fx.suppressed && fx.draw_mode < 0.5;
    fx.rare = fx.rarity > 0.5;
    if (fx.wing) fx.level = 0;
    return fx;
}

int draw_mode_of(float m) { return m > 2.5 ? 3 : (m > 1.5 ? 2 : (m > 0.5 ? 1 : 0)); }

// Linear set colour, its deep and crest forms (colour 2 falls back to colour 1's crest).
void set_colours(vec3 c1, vec3 c2, out vec3 lin1, out vec3 deep1, out vec3 crest1, out vec3 lin2) {
    c1 = clamp(finite_or(c1, vec3(0.0)), vec3(0.0), vec3(16.0));
    c2 = clamp(finite_or(c2, vec3(0.0)), vec3(0.0), vec3(16.0));
    float m1 = peak3(c1);
    vec3 n1 = m1 <= 0.05 ? vec3(1.0, 0.64, 0.16) : c1 / m1;
    lin1 = (peak3(n1) - min(min(n1.r, n1.g), n1.b)) > 0.08 ? pow(n1, vec3(1.95)) * 1.92 : vec3(1.24, 1.30, 1.42);
    deep1 = 0.74 * lin1;
    crest1 = mix(1.42 * lin1, vec3(2.38, 2.28, 2.14), 0.20);
    float m2 = peak3(c2);
    vec3 n2 = m2 <= 0.05 ? vec3(0.0) : c2 / m2;
    lin2 = (m2 > 0.05 && (peak3(n2) - min(min(n2.r, n2.g), n2.b)) > 0.12) ? pow(n2, vec3(1.95)) * 1.98 : crest1;
}

// Chrome samples (gamma), taken at fixed mip levels so they need no derivatives.
struct Chrome {
    float c1, sh, c2, c2f, c4, c4f, c15, anc, vein, sp6;
};
Chrome chrome_samples(vec3 obj_n, vec3 obj_r, vec3 b, vec3 world_n, float t) {
    Chrome c;
    vec3 n = safe_normalize(mix(obj_n, obj_r, 0.10), vec3(0.0, 1.0, 0.0));
    vec2 f = vec2(0.92 * b.x + 0.82 * b.y, 0.92 * b.z - 0.74 * b.y);
    vec3 m = vec3(n.x + 0.05 * sin(2.1 * f.x), n.z + 0.05 * cos(2.1 * f.y), n.y + 0.04 * sin(1.65 * (f.x + f.y)));
    float wave = fract(0.1 * t), wa = fract(0.2 * t) * 1.2 - 0.4, wb = fract(0.2 * t + 0.5) * 1.2 - 0.4;
#define CHROME(tex, uv, lod) peak3(to_gamma(textureLod(sampler2D(tex, aniso_sampler), uv, lod).rgb))
#define CHROME_R(tex, uv, lod) to_gamma(textureLod(sampler2D(tex, aniso_sampler), uv, lod).rgb).r
    vec2 uv1 = vec2(0.5 * m.z + wave, 0.5 * m.y + 2.0 * wave);
    c.c1 = CHROME(chrome_gold_tex, uv1, 1.25);
    c.sh = CHROME(shiny_tex, clamp(vec2(0.5 * n.y + 0.2, 0.5 * n.z + 0.5), 0.02, 0.98), 0.85);
    vec2 ca = clamp(vec2((m.z + m.x) * 0.8 + 2.0 * wa, (m.y + m.x) + 3.0 * wa), 0.008, 0.992);
    vec2 cb = clamp(vec2((m.z - m.x) * 0.8 + 2.0 * wb, (m.y - m.z) + 3.0 * wb), 0.008, 0.992);
    c.c2 = max(CHROME(chrome_cyan_tex, ca, 1.25), 0.92 * CHROME(chrome_cyan_tex, cb, 1.25));
    c.c2f = CHROME_R(chrome_gold_tex, uv1 * 1.12 + vec2(0.31, -1.15 * wave), 1.25);
    vec3 l = vec3(cos(t), sin(2.0 * t), 1.0);
    float d = dot(safe_normalize(m, vec3(0, 1, 0)), normalize(l));
    float d2 = dot(safe_normalize(m, vec3(0, 1, 0)), l);
    c.c4 = CHROME(chrome_cyan_tex, clamp(vec2(0.46 * d + 0.5 + 0.18 * l.x, 0.5 - 0.46 * d + 0.18 * l.y), 0.0, 1.0), 1.25);
    c.c4f = CHROME_R(chrome_gold_tex, vec2(d2 + 0.5 * m.y + 3.0 * l.y, 1.0 - d2 - (0.5 * m.z + 3.0 * wave)), 1.25);
    c.c15 = CHROME_R(chrome_gold_tex, vec2(0.48 * m.x - 1.85 * wave, 0.48 * m.z + 1.45 * wave), 1.25);
    float a = dot(vec3(world_n.x, world_n.z, world_n.y), normalize(vec3(0.28 * sin(0.9 * t), -0.22, -0.82))) * 0.48 + 0.5 +
              0.20 * sin(1.25 * t + 1.4 * b.y);
    c.anc = CHROME(chrome_cyan_tex, vec2(a, 1.0 - 0.85 * a), 1.25);
    c.vein = CHROME(chrome_gold_tex, vec2(0.42 * m.x + 0.55 * b.y - 0.28 * t, 0.42 * m.z - 0.70 * b.y - 0.42 * t), 1.25);
    float s6 = 0.44 * (m.z + m.x) + 1.4 * fract(0.32 * t) - 0.2;
    c.sp6 = CHROME(chrome_gold_tex, vec2(s6), 1.25);
#undef CHROME
#undef CHROME_R
    return c;
}

float band_mix(float a, float b, float tb) { return mix(a, b, tb); }

// Upgrade glow of levels +1..+15: returns the set glow colour (before the detail mask) and its crest.
vec3 upgrade_glow(ItemFx fx, Chrome c, vec3 lin1, vec3 deep1, vec3 crest1, vec3 lin2, float ndv, float valley,
                  out float crest) {
    int L = fx.level;
    float w1 = pow(smoothstep(0.15, 0.76, c.c1), 1.22), ws = pow(smoothstep(0.18, 0.80, c.sh), 1.32);
    float w2 = L >= 11 ? pow(smoothstep(0.34, 0.88, c.c2), 2.0) * (0.74 + 0.46 * pow(smoothstep(0.36, 0.88, c.c2f), 2.05)) : 0.0;
    float w4 = L >= 13 ? max(0.94 * pow(smoothstep(0.38, 0.88, c.c4), 2.15), 0.96 * pow(smoothstep(0.40, 0.90, c.c4f), 2.2)) : 0.0;
    float w15 = L >= 15 ? pow(smoothstep(0.44, 0.92, c.c15), 2.3) : 0.0;
    float edge = pow(1.0 - ndv, 2.45), sharp = pow(1.0 - ndv, 3.15);
    float tb = float((L - 1) % 2);
    float strength, share = 0.0;
    if (L <= 2) {
        strength = (mix(0.08, 0.13, tb) + max(ws * mix(0.42, 0.54, tb), w1 * mix(0.32, 0.44, tb))) * valley + edge * mix(0.10, 0.15, tb);
    } else if (L <= 4) {
        strength = (mix(0.16, 0.21, tb) + max(w1 * mix(0.56, 0.68, tb), ws * mix(0.50, 0.60, tb))) * valley + edge * mix(0.18, 0.23, tb);
    } else if (L <= 6) {
        strength = (mix(0.24, 0.30, tb) + max(w1 * mix(0.72, 0.84, tb), ws * mix(0.62, 0.72, tb))) * valley + edge * mix(0.26, 0.32, tb);
    } else if (L <= 8) {
        strength = (mix(0.32, 0.36, tb) + max(w1 * mix(0.90, 1.02, tb), ws * mix(0.72, 0.84, tb))) * valley + sharp * mix(0.30, 0.36, tb);
    } else if (L <= 10) {
        strength = (0.38 + max(w1 * mix(1.02, 1.12, tb), ws * mix(1.04, 1.16, tb)) + min(w1, ws) * mix(0.24, 0.34, tb)) * valley +
                   sharp * mix(0.38, 0.42, tb);
    } else if (L <= 12) {
        float base = 0.40 + max(0.86 * w1, 0.94 * ws);
        float c2t = w2 * mix(1.18, 1.32, tb);
        strength = max(base, c2t) * valley + sharp * mix(0.44, 0.48, tb);
        share = clamp(c2t / (c2t + 0.58 * base + 1e-4), 0.0, 1.0) * 0.76;
    } else {
        float t3 = float(L - 13) / 2.0;
        float sub = 0.42 + max(max(0.86 * w2, 0.72 * w1), 0.80 * ws);
        float master = max(w4, 0.98 * w15) * mix(1.28, 1.54, t3);
        strength = max(sub, master) * valley + sharp * mix(0.50, 0.62, t3);
        share = clamp((0.78 * master + 0.56 * w2) / max(strength, 1e-4), 0.0, 1.0) * 0.74;
    }
    crest = clamp(strength, 0.0, 1.65);
    float mid = smoothstep(0.10, 0.70, crest), hot = smoothstep(0.54, 1.18, crest);
    float tier = mix(0.62, 2.28, pow(float(L - 1) / 14.0, 0.86));
    vec3 col = mix(deep1, mix(lin1, lin2, share), mid);
    col = mix(col, crest1, hot * smoothstep(2.5, 11.0, float(L)) * 0.56);
    if (L <= 2) col = mix(col, mix(vec3(0.92, 0.56, 0.16), vec3(1.48, 1.08, 0.42), mid), mix(0.38, 0.46, tb));
    else if (L <= 4) col = mix(col, mix(vec3(0.95, 0.12, 0.09), vec3(1.68, 0.36, 0.18), mid), mix(0.62, 0.72, tb));
    else if (L <= 6) col = mix(col, mix(vec3(0.12, 0.44, 1.15), vec3(0.34, 0.84, 1.82), mid), mix(0.60, 0.70, tb));
    return col * crest * tier;
}

vec3 excellent_colour(float t) {
    float l = 0.5 + 0.5 * sin(2.0 * t);
    vec3 c = vec3(l, 0.30 * l, 1.0 - l);
    return pow(c / max(peak3(c), 0.35), vec3(1.85)) * 1.72;
}

// The whole item overlay (added after lighting) for gear with effects.
vec3 item_overlay(ItemFx fx, ModelDrawSlot slot, vec3 base, vec3 bind, vec3 geo_n, vec3 n, vec3 view, float ao, float t) {
    bool special = mat.extra_mat.y > 0.5 && !fx.none_blend;
    if (!fx.effects || (fx.level < 1 && !fx.rare && !special)) return vec3(0.0);
    mat3 m3 = mat3(slot.model_mat);
    vec3 cn = safe_normalize(mix(geo_n, n, 0.14), geo_n);
    vec3 obj_n = safe_normalize(transpose(m3) * cn, cn);
    vec3 obj_r = safe_normalize(transpose(m3) * reflect(-view, cn), cn);
    Chrome c = chrome_samples(obj_n, obj_r, bind, n, t);
    vec3 lin1, deep1, crest1, lin2;
    set_colours(slot.part_color1.rgb, slot.part_color2.rgb, lin1, deep1, crest1, lin2);
    float ndv = clamp(dot(n, view), 0.0, 1.0);
    float bl = luma(base);
    float lf = smoothstep(1.0, 9.0, float(fx.level));
    float relief = mix(mix(0.78, 1.0, smoothstep(0.03, 0.26, bl)) * mix(0.68, 1.0, ao),
                       mix(0.90, 1.0, smoothstep(0.02, 0.22, bl)) * mix(0.84, 1.0, ao), lf);
    float skin_keep = 1.0;
    bool skin_like = base.r > base.g * 1.08 && base.g > base.b * 1.05 && bl > 0.12;
    if ((fx.npc_armour || fx.none_blend) && skin_like) skin_keep = 0.0;
    if (fx.npc_armour && bind.y > 1.50) skin_keep *= 1.0 - smoothstep(1.50, 1.57, bind.y);
    float detail = clamp(relief + 0.44 * pow(1.0 - ndv, 2.45), 0.76, 1.32) * mix(1.0, 0.72, smoothstep(0.60, 0.95, bl)) * skin_keep;
    float cc = 1.90 * bind.y + 0.95 * (bind.x + bind.z);
    float ga = 0.5 + 0.5 * sin(2.45 * cc - 2.40 * t), gb = 0.5 + 0.5 * cos(1.55 * cc - 1.85 * bind.x + 1.70 * t);
    float valley = mix(0.44, 1.0, smoothstep(0.16, 0.76, max(ga, 0.86 * gb)));

    vec3 set_glow = vec3(0.0);
    float crest = 0.0;
    if (fx.level >= 1) set_glow = upgrade_glow(fx, c, lin1, deep1, crest1, lin2, ndv, valley, crest) * detail * 1.18;
    vec3 overlay = set_glow;
    float edge = pow(1.0 - ndv, 2.45), sharp = pow(1.0 - ndv, 3.15);
    if (fx.rarity > 0.5 && fx.rarity < 1.5 || fx.rarity >= 2.5) {
        float ridge = clamp(0.24 + 0.90 * pow(smoothstep(0.08, 0.82, bl), 1.25), 0.22, 1.22);
        float env = clamp((0.88 * ridge + 0.42 * edge) * mix(0.48, 1.0, ao), 0.0, 1.28);
        vec3 ex = excellent_colour(t);
        overlay = fx.level >= 1 ? ex * env * detail * 1.18 + set_glow * 0.72 * mix(0.88, 1.34, float(fx.level - 1) / 14.0)
                                : ex * env * detail * 1.26;
    } else if (fx.rarity >= 1.5) {
        float breath = 0.88 + 0.12 * sin(2.15 * t);
        float bands = 0.5 + 0.5 * sin(6.80 * bind.y + 4.60 * (bind.x - bind.z) - 2.35 * t) * cos(6.80 * bind.y - 2.35 * t);
        float v1 = pow(smoothstep(0.54, 0.94, c.anc), 3.40) * 1.28;
        float v2 = pow(smoothstep(0.58, 0.95, max(c.c2, 0.80 * c.sh)), 3.55) * 0.90;
        float veins = (max(v1, v2) * bands + 0.20 * sharp) * breath;
        float flow = 0.5 + 0.5 * sin(4.35 * bind.y - 2.05 * t + 2.85 * (bind.x - bind.z));
        vec3 energy = mix(vec3(0.008, 0.20, 1.72), vec3(0.006, 0.72, 1.56), flow) * veins;
        energy += vec3(1.88, 0.70, 0.018) * pow(smoothstep(0.60, 0.94, c.vein), 3.30) * 0.62;
        energy *= mix(1.0, 0.58, smoothstep(0.38, 0.84, bl)) * detail;
        if (fx.level >= 1) {
            float gate = smoothstep(0.42, 0.86, crest);
            overlay = energy * (1.0 - 0.9 * gate) + set_glow * 0.92 * gate;
        } else {
            overlay = energy * 1.14;
        }
    }
    if (special) {
        float mode = mat.extra_mat.y;
        vec3 sc = clamp(finite_or(mat.special_chrome_col.rgb, vec3(0.0)), vec3(0.0), vec3(16.0));
        float pulse = abs(sin(1.95 * t));
        if (mode > 5.5) {
            overlay += pow(clamp((c.sp6 - 0.26) * 1.65, 0.0, 1.0), 1.95) * sc * 1.25;
        } else if (mode > 1.5) {
            vec3 col = peak3(sc) > 0.0 ? sc * (0.62 + 0.68 * pulse) : from_gamma(vec3(0.85, 0.54, 1.0)) * (0.48 + 0.86 * pulse);
            overlay += pow(clamp((c.c2f - 0.26) * 1.68, 0.0, 1.0), 1.90) * col * 1.38;
        } else {
            overlay += pow(clamp((c.c1 - 0.26) * 1.68, 0.0, 1.0), 1.90) * sc * 1.24;
        }
    }
    overlay /= 1.0 + 0.12 * peak3(overlay);
    overlay *= mix(0.64, 1.12, clamp(1.3 * ao, 0.0, 1.0));
    return clamp(finite_or(overlay, vec3(0.0)), vec3(0.0), vec3(16.0));
}

// Level tint and the excellent wash of the base colour.
vec3 level_tint(ItemFx fx, float t) {
    if (!fx.effects || fx.none_blend) return vec3(1.0);
    vec3 tint = vec3(1.0);
    float L = 0.6 + 0.15 * sin(4.0 * t);
    if (fx.level >= 3 && fx.level <= 4) tint = mix(vec3(1.0), vec3(L, 0.6 * L, 0.6 * L) * 1.25, mix(0.60, 0.84, float(fx.level - 3)));
    else if (fx.level >= 5 && fx.level <= 6) tint = mix(vec3(1.0), vec3(0.5 * L, 0.7 * L, L) * 1.25, mix(0.60, 0.84, float(fx.level - 5)));
    else if (fx.level >= 7 && fx.level <= 8) tint = vec3(0.80);
    else if (fx.level >= 9) tint = vec3(0.90);
    if ((fx.rarity > 0.5 && fx.rarity < 1.5) || fx.rarity >= 2.5) tint *= mix(vec3(1.0), 0.42 + 1.18 * excellent_colour(t), 0.52);
    if (fx.rare && fx.level < 7) tint *= 0.88;
    return tint;
}

// Gear effects 1..16: the colour moves towards each effect's look.
vec3 gear_effect(int id, vec3 color, vec3 base, vec3 world, vec3 bind, vec3 n, vec3 view, float slot_kind, bool wing,
                 float t, vec2 screen) {
    if (id < 1 || id > 16) return color;
    float ndv = clamp(dot(n, view), 0.0, 1.0);
    float fres = pow(1.0 - ndv, 2.3), sharp = pow(1.0 - ndv, 4.6);
    float relief = clamp(0.28 + 0.86 * luma(base), 0.24, 1.16);
    vec3 r = reflect(-view, n);
    float chrome = pow(max(dot(r, normalize(vec3(0.42, 0.78, 0.46))), 0.0), 16.0);
    float env = r.y * 0.5 + 0.5;
    vec3 p = 3.4 * bind + 0.45 * world;
    float nz = value_noise3(p * 1.3 + vec3(0.0, -0.4 * t, 0.0));
    float band = 0.5 + 0.5 * sin(p.y * 4.0 + p.x * 2.0 - 1.7 * t);
    vec3 a, b;
    float w = 0.92;
    if (id == 1) { a = mix(vec3(0.96, 0.14, 0.50), vec3(1.18, 0.44, 0.74), band); b = vec3(0.40, 0.70, 1.14); }
    else if (id == 2) {
        vec2 uv = screen * vec2(fs_viewport().x / fs_viewport().y, 1.0) / 1.45 + vec2(0.05 * t, 0.0);
        vec3 neb = textureLod(sampler2D(nebula_cosmos_tex, aniso_sampler), uv, 0.0).rgb;
        a = neb * 1.3 + textureLod(sampler2D(nebula_cosmos_tex, aniso_sampler), uv * 1.7 + 0.3, 0.0).rgb * 0.5;
        b = mix(vec3(0.92, 0.18, 1.68), vec3(0.16, 1.32, 0.96), env);
    }
    else if (id == 3) { a = vec3(0.02, 0.015, 0.02) * relief; b = mix(vec3(1.75, 0.22, 0.02), vec3(2.10, 1.45, 0.42), nz) * smoothstep(0.55, 0.8, nz); }
    else if (id == 4) { a = 0.55 + 0.52 * cos(kTau * (band + fres) + vec3(0.0, 2.094, 4.188)); b = vec3(1.6) * step(0.985, hash13(floor(p * 24.0))); }
    else if (id == 5) { a = mix(vec3(0.54, 0.28, 0.04), vec3(1.36, 0.96, 0.22), band * relief); b = vec3(1.36, 0.96, 0.22) * chrome; }
    else if (id == 6) { a = mix(vec3(0.06, 0.28, 0.68), vec3(0.48, 1.02, 1.48), fres + 0.3 * nz); b = vec3(0.48, 1.02, 1.48) * smoothstep(0.7, 0.9, nz); }
    else if (id == 7) { a = mix(vec3(0.03, 0.58, 0.48), vec3(0.24, 1.32, 0.96), nz * band); b = vec3(0.24, 1.32, 0.96) * fres; }
    else if (id == 8) {
        vec2 hx = fract(p.xy * 3.0) - 0.5;
        float grid = smoothstep(0.42, 0.48, max(abs(hx.x), abs(hx.y)));
        a = vec3(0.02) + mix(vec3(0.08, 1.58, 1.95), vec3(1.72, 0.16, 1.18), band) * grid;
        b = vec3(0.08, 1.58, 1.95) * step(0.9, fract(world.y * 12.0 - t));
    }
    else if (id == 9) { a = vec3(0.03, 0.03, 0.035) * relief; b = vec3(1.78, 0.08, 0.15) * fres * (0.7 + 0.3 * sin(3.0 * t)); }
    else if (id == 10) { a = mix(vec3(0.88, 0.82, 0.72), vec3(1.38, 1.12, 0.58), env) * relief; b = vec3(1.38, 1.12, 0.58) * chrome; }
    else if (id == 11) { a = mix(vec3(0.22, 0.004, 0.009), vec3(0.86, 0.018, 0.032), nz); b = vec3(0.86, 0.018, 0.032) * sharp; }
    else if (id == 12) {
        float ph = fract(0.1 * t + 0.25 * band);
        vec3 c0 = vec3(0.62, 0.36, 1.42), c1 = vec3(0.18, 1.24, 0.86), c2 = vec3(1.40, 0.42, 0.94), c3 = vec3(1.46, 1.08, 0.30);
        a = ph < 0.25 ? mix(c0, c1, ph * 4.0) : ph < 0.5 ? mix(c1, c2, ph * 4.0 - 1.0) : ph < 0.75 ? mix(c2, c3, ph * 4.0 - 2.0) : mix(c3, c0, ph * 4.0 - 3.0);
        b = vec3(1.5) * step(0.99, hash13(floor(p * 30.0)));
    }
    else if (id == 13) {
        float side = smoothstep(-0.05, 0.05, bind.x + 0.2 * sin(bind.y * 6.0));
        a = mix(mix(vec3(0.42, 0.06, 0.02), vec3(1.88, 0.56, 0.06), nz), mix(vec3(0.05, 0.24, 0.68), vec3(0.42, 1.08, 1.65), nz), side);
        b = vec3(1.4) * (1.0 - smoothstep(0.0, 0.06, abs(side - 0.5)));
    }
    else if (id == 14) { a = vec3(0.004); b = mix(vec3(0.10, 0.28, 1.65), vec3(0.64, 0.12, 1.78), band) * fres; }
    else if (id == 15) {
        float flick = step(0.5, fract(18.0 * t)) * 0.5 + step(0.5, fract(23.0 * t)) * 0.5;
        float bolt = 1.0 - smoothstep(0.0, 0.04, abs(value_noise3(p * 2.0 + flick) - 0.5));
        a = vec3(0.10, 0.58, 1.92) * 0.25 * relief; b = vec3(1.55, 1.92, 2.38) * bolt;
    }
    else { a = mix(vec3(0.02, 0.22, 0.44), vec3(0.08, 0.78, 0.92), 0.4 + 0.6 * (1.0 - voronoi_edge(p.xz * 2.0 + 0.3 * t))); b = vec3(0.9, 0.97, 1.0) * sharp; }
    vec3 effect = a * (0.6 + 0.4 * relief) + b + fres * a * 0.5;
    float weight = w * (slot_kind > 2.5 ? 0.48 : 1.0) * (wing ? 0.88 : 1.0);
    return mix(color, effect, weight);
}

// Blood-soaked gear: a blood field flowing down in a gravity-aligned coordinate (cloth capes without
// skinning use their UV). x coverage, y thickness, z age (0 fresh, 1 old).
vec3 blood_field(vec3 bind, vec3 n, vec2 uv, bool cloth, float t) {
    vec3 p = cloth ? vec3(uv.x * 3.0, -uv.y * 3.0, 0.0) : bind * 3.0;
    float coat = value_noise3(vec3(p.x * 1.7, p.y * 1.1 + 0.86 * t * 0.35, p.z * 1.7));
    float rivulets = value_noise3(vec3(p.x * 6.0, p.y * 0.8 + 1.88 * t * 0.35, p.z * 6.0));
    float beads = smoothstep(0.82, 0.92, value_noise3(vec3(p.x * 14.0, p.y * 3.0 + 2.85 * t * 0.35, p.z * 14.0)));
    float pooling = clamp(-n.y, 0.0, 1.0) * 0.18;
    float field = coat * 0.62 + rivulets * 0.38 * smoothstep(0.35, 0.7, coat) + pooling;
    float coverage = max(smoothstep(0.475, 0.565, field), 0.94 * beads);
    float thickness = clamp((field - 0.475) * 4.0, 0.0, 1.0);
    float age = value_noise3(p * 0.7 + 13.0);
    return vec3(coverage, thickness, age);
}

// The blood layer over a lit colour; `opacity` 0..1.
vec3 blood_layer(vec3 color, vec3 blood, vec3 n, vec3 view, vec3 ambient, float shadow, float t, out float opacity) {
    opacity = smoothstep(0.015, 0.22, blood.x) * 0.988;
    vec3 pigment = mix(vec3(0.245, 0.0016, 0.0028), vec3(0.058, 0.0003, 0.0006), blood.y);
    pigment = mix(pigment, vec3(0.036, 0.0002, 0.0004), smoothstep(0.6, 0.9, blood.z));
    vec3 sun = fs_sun_dir();
    vec3 hv = safe_normalize(sun + view, n);
    float ndh = max(dot(n, hv), 0.0), ndl = max(dot(n, sun), 0.0);
    vec3 lit = pigment * (ambient + min(fs_sun_color(), vec3(1.18)) * ndl * shadow);
    vec3 spec = (pow(ndh, 320.0) * 1.95 + pow(ndh, 58.0) * 0.14) * fs_sun_color() * shadow;
    float fres = 0.024 + 0.36 * pow(1.0 - clamp(dot(n, view), 0.0, 1.0), 5.0);
    vec3 layer = lit + spec + fs_sky() * fres;
    vec3 rim = vec3(0.42, 0.01, 0.02) * pow(1.0 - clamp(dot(n, view), 0.0, 1.0), 3.0) * (0.8 + 0.2 * sin(3.0 * t));
    return mix(color, layer, opacity) + rim * 0.35;
}

// Aura shell colour (draw mode 2): a rim of its own exponent and pattern per effect id.
vec3 aura_shell(int id, vec3 tint, vec3 tint2, vec3 n, vec3 view, vec3 bind, float t, float slot_kind) {
    float r = 1.0 - abs(dot(n, view));
    float veins = value_noise3(bind * 6.0 + vec3(0.0, -1.5 * t, 0.0));
    vec3 c;
    if (id == 0) {
        float rim = pow(r, 2.05) * (0.86 + 0.92 * veins) + pow(r, 3.55) * 0.42 + (slot_kind > 0.5 && slot_kind < 1.5 ? 0.12 : 0.0);
        c = mix(tint, vec3(2.35, 0.72, 0.08), veins) * rim;
    } else if (id == 14 || id == 18) {
        float smoke = value_noise3(bind * 4.0 + vec3(0.0, -0.8 * t, 0.3 * t));
        vec3 v = mix(vec3(0.36, 0.08, 1.24), vec3(0.86, 0.28, 1.82), smoke);
        vec3 m = mix(vec3(1.28, 0.035, 0.54), vec3(2.32, 0.24, 1.16), smoke);
        c = mix(v, m, step(0.5, fract(float(id) / 8.0))) * pow(r, 2.2) * (0.6 + 0.8 * smoke);
    } else if (id == 17) {
        float ripple = 0.5 + 0.5 * sin(18.0 * bind.y - 3.0 * t);
        c = mix(vec3(0.42, 0.18, 1.1), vec3(0.9, 0.7, 1.6), ripple) * pow(r, 2.6) + vec3(1.2) * pow(r, 8.0);
    } else {
        float e = mix(1.80, 3.15, float(clamp(id, 1, 16) - 1) / 15.0);
        c = mix(tint, tint2, veins) * pow(r, e) * (0.8 + 0.6 * veins);
    }
    return c;
}

// Status coats (1..8; every other value is the teal coat 3).
vec3 status_coat(float coat, vec3 color, vec3 n, vec3 view, float t, vec3 world, inout float alpha) {
    int kind = int(floor(coat));
    float fade = clamp(fract(coat) / 0.9, 0.0, 1.0);  // the fraction is the coat's fade-in
    float rim = pow(1.0 - clamp(dot(n, view), 0.0, 1.0), 2.0);
    vec3 base = mix(color, vec3(luma(color) * 1.18 + 0.035), 0.62);
    vec3 coated;
    if (kind == 1) coated = base * vec3(0.24, 1.32, 0.36) * (0.85 + 0.15 * sin(6.0 * world.y - 3.0 * t)) + vec3(0.08, 0.78, 0.16) * rim;
    else if (kind == 2) coated = base * vec3(0.26, 0.74, 1.42) + vec3(0.18, 0.66, 1.18) * rim + vec3(0.8) * step(0.992, hash13(floor(world * 40.0)));
    else if (kind == 4) coated = base * vec3(1.28, 0.46, 0.22) * (0.8 + 0.2 * voronoi_edge(world.xy * 8.0)) + vec3(1.45, 0.26, 0.05) * rim;
    else if (kind == 5) coated = base * vec3(0.78, 0.48, 1.34) + vec3(0.68, 0.36, 1.18) * rim;
    else if (kind == 6) coated = color * 0.28 + vec3(0.24, 0.12, 0.48) * rim;
    else if (kind == 7) coated = base * vec3(1.18, 0.28, 0.92) + vec3(0.98, 0.16, 0.72) * rim;
    else if (kind == 8) {
        coated = fs_fog_color() * 0.32 + color * 0.22 + vec3(0.36, 0.88, 1.42) * rim;
        alpha *= mix(1.0, clamp(0.32 + 0.48 * rim, 0.25, 0.85), fade);
    }
    else coated = base * vec3(0.22, 1.26, 1.04) + vec3(0.12, 0.86, 0.72) * rim;
    return mix(color, coated, 0.88 * fade);
}

#endif
