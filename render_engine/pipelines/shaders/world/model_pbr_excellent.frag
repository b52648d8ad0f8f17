#version 450
#extension GL_GOOGLE_include_directive : require
// Model shading: one core with a render-mode override per entry point (fs_main, fs_single,
// fs_additive, fs_premult, fs_alphablend, the _mrt forms, fs_trans_depth_gbuf, fs_shadow). All
// sampling with derivatives happens before the first discard.
#include "frame.glsl"
#include "model_pbr_excellent_io.glsl"
#include "world_shading.glsl"

layout(set = 0, binding = 7) uniform texture2D nebula_cosmos_tex;
layout(set = 1, binding = 0) uniform texture2D albedo_tex;
layout(set = 1, binding = 1) uniform texture2D normal_tex;
layout(set = 1, binding = 2) uniform texture2D mask_tex;

#if defined(ENTRY_FS_ADDITIVE) || defined(ENTRY_FS_ADDITIVE_MRT)
#define MODE_OVERRIDE 3u
#elif defined(ENTRY_FS_ALPHABLEND) || defined(ENTRY_FS_ALPHABLEND_MRT)
#define MODE_OVERRIDE 4u
#elif defined(ENTRY_FS_PREMULT) || defined(ENTRY_FS_PREMULT_MRT)
#define MODE_OVERRIDE 5u
#endif

float black_key_peak(vec3 c) { return peak3(to_gamma(c)); }

#if defined(ENTRY_FS_SHADOW)
// Depth only: cutout and black-key materials drop their holes.
void main() {
    vec4 albedo = texture(sampler2D(albedo_tex, aniso_sampler), v_uv) * mat.base_color;
    uint mode = mat.flags.x;
    float cutoff = mat.params0.x;
    bool plant = mat.params1.y >= 0.01;
    if (mode == 1u && albedo.a < (plant ? max(cutoff, 0.42) : cutoff)) discard;
    if (mode == 2u && (albedo.a < max(cutoff, 0.12) || black_key_peak(albedo.rgb) < max(mat.special_chrome_col.w, 0.030)))
        discard;
}
#else

#include "model_effects.glsl"

#if defined(ENTRY_FS_SINGLE) || defined(ENTRY_FS_ADDITIVE) || defined(ENTRY_FS_ALPHABLEND) || defined(ENTRY_FS_PREMULT)
layout(location = 0) out vec4 out_hdr;
#define SINGLE_TARGET
#else
#include "main_pass_outputs.glsl"
#endif

#if defined(ENTRY_FS_MAIN)
// The main pass's opaque pipelines draw only opaque, cutout and black-key submeshes: they set this
// to 0 and the glow and membrane paths fold out, which a software rasteriser would otherwise run on
// every pixel. The default keeps them.
layout(constant_id = 0) const uint kModelGlowPaths = 1u;
// Their variants for frames with shadows off set this to 0: the shadow taps fold out and the branch's
// "no shadow" stays, where a software rasteriser would run the taps on every pixel anyway.
layout(constant_id = 1) const uint kModelSunShadows = 1u;
// Their variants for draws whose every slot holds none of the per-draw looks (no tint, upgrade,
// rarity, level-effect switch, coat, hover, outlaw rim, draw mode or gear effect: a plain creature
// or prop; its set colours may be anything) set this to 0: those fields read as the zeros they hold
// and every path they drive folds out.
layout(constant_id = 2) const uint kModelSlotLooks = 1u;
// The crowd's variants (plain monsters past the nearest few, on a CPU adapter) set this to 0: the
// relief's height steps and its micro-shadow fold out, and the surface reads at its plain UV.
layout(constant_id = 3) const uint kModelRelief = 1u;
// The crowd's variants set this to 0 too: the main pass draws them for monsters and what they carry
// in the world above water only, never in the item preview, the reflection, the character-select
// room or on the underwater map, and never for a map prop, so those paths fold out (the blood
// pools on bridges run a point-light loop of their own, the underwater caustics nine noise layers).
layout(constant_id = 4) const uint kModelAllScenes = 1u;
// The crowd's variants set this to 0 as well: a monster among many is read by its colour, its shape
// and the light on it, so it is lit as the full look lights it but on its interpolated normal and
// without highlights: the sun, the sky and ground ambient, the environment's reflection and the
// point lights' diffuse light. The normal map, the sky relief, the skin's scattering and the
// highlights of the sun and the point lights fold out.
layout(constant_id = 5) const uint kModelCrowdLight = 1u;
#endif

vec2 g_dx, g_dy;
vec4 albedo_at(vec2 uv) { return textureGrad(sampler2D(albedo_tex, aniso_sampler), uv, g_dx, g_dy) * mat.base_color; }
float height_at(vec2 uv) { return textureGrad(sampler2D(mask_tex, aniso_sampler), uv, g_dx, g_dy).b; }

vec2 animated_uv(vec2 uv, float t) {
    uv += clamp(finite_or(mat.params1.zw, vec2(0.0)), vec2(-100.0), vec2(100.0)) * t;
    vec4 f = clamp(finite_or(mat.uv_frames, vec4(0.0)), vec4(-4096.0), vec4(4096.0));
    if (f.x > 1.5 && f.z > 0.01) {
        float cols = floor(f.x), rows = max(floor(f.y), 1.0);
        float frame_i = mod(floor(t * f.z), cols * rows);
        uv += vec2(mod(frame_i, cols) / cols, floor(frame_i / cols) * f.w);
    } else if (f.x > 0.02 && f.x < 0.99 && f.y > 1.5) {
        float frame_i = mod(floor(t * max(f.z, 0.0)), floor(f.y));
        uv += vec2(frame_i * f.x, frame_i * f.w);
    }
    return uv;
}

// The frame's point light `i` at `world`: its position, colour, falloff and strength (a torch
// flickers, a plain light has a floor); false where it does not reach.
bool point_light_at(int i, vec3 world, float t, out vec3 lp, out vec3 lc, out float att, out float k, out bool torch) {
    float lr;
    fs_point_light(i, lp, lr, lc);
    torch = lr > 0.0;
    att = light_falloff(distance(lp, world), abs(lr), 2.0, 0.28);
    k = 0.0;
    if (att <= 0.0) return false;
    k = torch ? fs_torch_boost() * (0.90 + 0.10 * sin(11.3 * t + 2.7 * lp.x + 1.9 * lp.z)) : max(1.15 * fs_torch_boost(), 1.28);
    return true;
}

// The draw slot from the flat inputs; the fields the vertex stage does not pass stay zero.
ModelDrawSlot slot_from_inputs() {
    ModelDrawSlot s;
#if defined(ENTRY_FS_MAIN)
    if (kModelSlotLooks == 0u) {
        s.model_mat = mat4(vec4(v_slot_m0.xyz, 0.0), vec4(v_slot_m1.xyz, 0.0), vec4(v_slot_m2.xyz, 0.0),
                           vec4(0.0, v_slot_m0.w, 0.0, 1.0));
        s.glow_upgrade = vec4(0.0);
        s.extra_flags = vec4(v_slot_m2.w, 0.0, 0.0, 0.0);
        s.part_color1 = vec4(v_slot_part_color1.rgb, 0.0);
        s.part_color2 = vec4(v_slot_part_color2.rgb, 0.0);
        s.ancient_color = vec4(0.0);
        s.prev_model_mat = mat4(0.0);
        s.motion_params = vec4(0.0, v_slot_motion.x, 0.0, 0.0);
        s.cosmetic_fx = vec4(0.0);
        s._pad1 = vec4(0.0);
        return s;
    }
#endif
    s.model_mat = mat4(vec4(v_slot_m0.xyz, 0.0), vec4(v_slot_m1.xyz, 0.0), vec4(v_slot_m2.xyz, 0.0),
                       vec4(0.0, v_slot_m0.w, 0.0, 1.0));
    s.glow_upgrade = v_slot_glow_upgrade;
    s.extra_flags = vec4(v_slot_m2.w, v_slot_motion.w, v_slot_fx.z, 0.0);
    s.part_color1 = v_slot_part_color1;
    s.part_color2 = v_slot_part_color2;
    s.ancient_color = vec4(0.0, 0.0, 0.0, v_slot_m1.w);
    s.prev_model_mat = mat4(0.0);
    s.motion_params = vec4(0.0, v_slot_motion.xyz);
    s.cosmetic_fx = vec4(v_slot_fx.xy, 0.0, 0.0);
    s._pad1 = vec4(0.0);
    return s;
}

void main() {
    ModelDrawSlot slot = slot_from_inputs();
    ItemFx fx = item_fx(slot);
    const float t = fs_time();
#if defined(ENTRY_FS_MAIN)
    const bool all_scenes = kModelAllScenes != 0u;
    const bool crowd_light = kModelCrowdLight == 0u;
#else
    const bool all_scenes = true;
#endif
    const bool refl = all_scenes && frame_reflection_pass();
    const bool preview = all_scenes && fs_preview();
    const bool studio_room = all_scenes && frame.sun_dir_water_y.w < -400.0;
    const uint map_id = frame_map_id();
    const bool underwater = all_scenes && map_id == kUnderwaterMap;
    const vec3 world = finite_or(v_world, vec3(0.0));
    const vec3 view = safe_normalize(fs_camera() - world, vec3(0.0, 1.0, 0.0));
    const float cls = mat.extra_mat.z;
    const bool wing = fx.wing || (cls > 3.5);
    const bool architecture = cls > 0.5 && cls < 1.5, item = cls > 1.5 && cls < 2.5, actor = cls > 2.5 && cls < 3.5;
    const bool plant = mat.params1.y >= 0.01;
    const bool static_prop = all_scenes && mat.extra_mat.w > 0.5;
    const bool skinned = slot.extra_flags.x > 0.5;
    const int dmode = draw_mode_of(fx.draw_mode);
    const float dstrength = finite_or(slot.motion_params.w, 0.0);
    const bool flipbook = mat.uv_frames.x > 1.5 || (mat.uv_frames.x > 0.02 && mat.uv_frames.y > 1.5);
#ifdef MODE_OVERRIDE
    const uint mode = MODE_OVERRIDE;
    const bool has_override = true;
#else
    const uint mode = mat.flags.x;
    const bool has_override = false;
#endif
#if defined(ENTRY_FS_MAIN)
    const bool glow_paths = kModelGlowPaths != 0u;
    const bool sun_shadows = kModelSunShadows != 0u;
#else
    const bool glow_paths = true;
    const bool sun_shadows = true;
#endif
    const float cutoff = clamp(finite_or(mat.params0.x, 0.0), 0.0, 1.0);
    const float eff_cutoff = plant ? max(cutoff, 0.42) : cutoff;

    // 1. Animated UV and derivatives.
    vec2 uv_plain = animated_uv(finite_or(v_uv, vec2(0.0)), t);
    g_dx = dFdx(uv_plain) * fs_detail_scale();
    g_dy = dFdy(uv_plain) * fs_detail_scale();

    // 2. Two-sided geometric normal and a derivative tangent frame.
    vec3 geo_n = safe_normalize(v_normal, vec3(0.0, 1.0, 0.0));
    if (dot(geo_n, view) < 0.0) geo_n = -geo_n;
    vec3 dpx = dFdx(world), dpy = dFdy(world);
    vec2 duvx = dFdx(uv_plain), duvy = dFdy(uv_plain);
    vec3 tan_t, tan_b;
    vec2 metres = vec2(1.0);
    float det = duvx.x * duvy.y - duvy.x * duvx.y;
    if (abs(det) > 1e-10) {
        vec3 tt = (dpx * duvy.y - dpy * duvx.y) / det;
        vec3 bb = (dpy * duvx.x - dpx * duvy.x) / det;
        metres = clamp(vec2(length(tt), length(bb)), vec2(0.14), vec2(6.0));
        tan_t = safe_normalize(tt - geo_n * dot(tt, geo_n), vec3(1.0, 0.0, 0.0));
        tan_b = safe_normalize(bb - geo_n * dot(bb, geo_n) - tan_t * dot(bb, tan_t), cross(geo_n, tan_t));
    } else {
        tan_t = safe_normalize(v_tangent.xyz - geo_n * dot(v_tangent.xyz, geo_n), vec3(1.0, 0.0, 0.0));
        tan_b = cross(geo_n, tan_t) * (v_tangent.w < 0.0 ? -1.0 : 1.0);
    }
    vec3 view_ts = vec3(dot(view, tan_t), dot(view, tan_b), max(dot(view, geo_n), 0.25));

    // 3. Relief (fs_main without override).
    float fade = frame_fast_low() ? 0.0 : 1.0 - smoothstep(28.0, 56.0, view_distance(world));
    float depth_m = architecture ? 0.022 : item ? 0.0025 : actor ? (mat.params0.w >= 0.15 ? 0.0085 : 0.0045) : 0.0;
    float max_span = architecture ? 0.025 : item ? 0.0055 : actor ? 0.015 : 0.016;
    float alpha_plain = albedo_at(uv_plain).a;
    bool relief = false;
#if defined(ENTRY_FS_MAIN)
    relief = kModelRelief != 0u && !has_override && !wing && !flipbook && fade > 0.0 && depth_m > 0.0 && mode <= 2u;
    if (mode == 1u) relief = relief && !plant && alpha_plain > min(cutoff + 0.36, 0.92);
#endif
    if (mode == 1u) depth_m *= 0.58 * 0.68;
    vec2 uv = uv_plain;
    if (relief) {
        vec2 span = (view_ts.xy / metres) * depth_m * fade / view_ts.z;
        float sl = length(span);
        if (sl > max_span) span *= max_span / sl;
        vec2 start = uv + span * 0.38;
        float prev_d = 0.0, prev_ray = 0.0;
        vec2 prev_uv = start, hit = start - span;
        for (int i = 0; i <= 7; ++i) {
            float ray = float(i) / 7.0;
            vec2 suv = start - span * ray;
            float d = 1.0 - height_at(suv);
            if (ray >= d) {
                float a = prev_ray - prev_d, b = ray - d;
                hit = i == 0 ? suv : mix(prev_uv, suv, clamp(a / (a - b + 1e-5), 0.0, 1.0));
                break;
            }
            prev_d = d;
            prev_ray = ray;
            prev_uv = suv;
        }
        uv = hit;
    }

    // 4. Samples and the micro-shadow.
    vec4 albedo = albedo_at(uv);
    // A cutout texel that parallax pushed below the cutoff keeps the plain UV.
    if (relief && mode == 1u && albedo.a < eff_cutoff && alpha_plain >= eff_cutoff) {
        uv = uv_plain;
        albedo = albedo_at(uv);
    }
    vec4 mask = textureGrad(sampler2D(mask_tex, aniso_sampler), uv, g_dx, g_dy);
    vec2 nxy = textureGrad(sampler2D(normal_tex, aniso_sampler), uv, g_dx, g_dy).xy * 2.0 - 1.0;
    float cavity = 1.0;
    vec3 sun = fs_sun_dir();
    if (relief && !plant && !wing) {
        vec3 sun_ts = vec3(dot(sun, tan_t), dot(sun, tan_b), max(dot(sun, geo_n), 0.2));
        vec2 step_uv = sun_ts.xy / metres * (depth_m * 0.78 + 0.0055) / sun_ts.z;
        float sl = length(step_uv);
        if (sl > 0.018) step_uv *= 0.018 / sl;
        float h_sun = height_at(uv + step_uv);
        cavity = clamp(1.0 - max(h_sun - mask.b, 0.0) * (architecture ? 1.85 : 1.65) * fade, 0.48, 1.0);
    }
    vec2 screen_uv = gl_FragCoord.xy / fs_viewport();
    vec2 motion = motion_of(v_cur_clip, v_prev_clip, vec2(2.0));

#if defined(ENTRY_FS_TRANS_DEPTH_GBUF)
    // Depth and motion of translucent gear: wings, actors, items and tracked movers only.
    bool mover = slot.motion_params.y > 0.5 && fx.draw_mode < 1.5;
    if (!(wing || cls >= 1.5 || mover)) discard;
    vec4 a0 = albedo_at(uv_plain);
    bool glowing = mat.flags.x == 3u || mat.flags.x == 5u;
    float lenient = (wing || mover) ? 1.0 : 0.0;
    if (glowing ? (peak3(a0.rgb) * a0.a < mix(0.18, 0.09, lenient)) : (a0.a < mix(0.32, 0.18, lenient))) discard;
    out_hdr = vec4(0.0);
    out_gbuf = vec4(0.0, 0.0, 0.0, gbuf_depth_of(world));
    out_vel_mat = vec4(motion_of(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0, 0.0);
#else

    // 5. Discards.
    if (refl && world.y < fs_water_y() - 0.04) discard;
    if (!has_override && mode == 1u && albedo.a < eff_cutoff) discard;
    if (mode == 4u && albedo.a < 0.018) discard;
    if (!has_override && mode == 2u &&
        (albedo.a < max(cutoff, 0.12) || black_key_peak(albedo.rgb) < max(mat.special_chrome_col.w, 0.030)))
        discard;
    if (dmode == 2 && albedo.a < 0.14) discard;
    vec3 base = clamp(finite_or(albedo.rgb, vec3(0.0)), vec3(0.0), vec3(16.0));
    if (!has_override && mode == 1u)
        base *= mix(plant ? 0.52 : (wing ? 0.88 : 0.74), 1.0, smoothstep(cutoff, min(cutoff + 0.28, 0.96), albedo.a));

    // 6. Normal mapping.
    float b = clamp(finite_or(mat.params0.w, 0.0), 0.0, 8.0);
    float bump = wing ? 0.0 : architecture ? max(2.65 * b, 1.38) : item ? clamp(0.88 * b, 0.40, 0.88)
                       : actor ? (b >= 0.15 ? max(1.62 * b, 1.32) : 0.82) : max(1.25 * b, 0.75);
    vec2 bxy = vec2(nxy.x, -nxy.y) * bump;
    vec3 n_ts = vec3(bxy, max(sqrt(max(1.0 - dot(bxy, bxy), 0.0)), wing ? 0.88 : 0.30));
    vec3 n = safe_normalize(tan_t * n_ts.x + tan_b * n_ts.y + geo_n * n_ts.z, geo_n);
    if (dot(n, view) < 0.04) n = safe_normalize(mix(n, geo_n, 0.75), geo_n);

    // 7. Reactive scale of the G-buffer normal.
    bool gear_fx = fx.effects && (fx.level >= 1 || fx.rare);
    bool moving = (skinned && !static_prop && !wing) || gear_fx || plant || wing;
    float reactive = moving ? 1.88 : 1.0;
    vec3 gbuf_n = wing ? geo_n : n;

    // 8. Item overlays and the glowing paths.
    float ao = mix(1.0, mask.g, clamp(finite_or(mat.params1.x, 0.0), 0.0, 1.0));
    vec3 overlay = item_overlay(fx, slot, base, v_bind_pos, geo_n, n, view, ao, t);
    vec3 tint = level_tint(fx, t);
    int gear = int(clamp(floor(finite_or(slot.cosmetic_fx.x, 0.0) + 0.5), 0.0, 64.0));
    float slot_kind = finite_or(slot.cosmetic_fx.y, 0.0);
    float glow_strength = clamp(finite_or(mat.body_light_blend.w, 0.0), 0.0, 16.0);
    vec3 body = clamp(finite_or(mat.body_light_blend.rgb, vec3(1.0)), vec3(0.0), vec3(16.0));
    float vis = preview ? 1.0 : rim_fade(world);
    float chasm = 1.0;
    if (!preview && is_chasm_map(map_id) && mat.flags.z == 0u) {
        chasm = map_id == 18u ? smoothstep(-3.40, -0.42, world.y) : smoothstep(-1.95, 0.05, world.y);
        if (map_id == 2u) {
            chasm *= smoothstep(-0.95, 0.12, finite_or(slot.model_mat[3].y, 0.0));
            if (static_prop) chasm *= smoothstep(-2.35, -0.22, finite_or(v_local.y, 0.0));
        }
    }

#if defined(ENTRY_FS_MAIN)
    if (crowd_light) {
        // The crowd's light: the full look's diffuse sun, ambient and point light and its
        // environment reflection, on the interpolated normal; no highlights.
        float m = clamp(max(mask.r, mat.params0.y), 0.0, 0.97);
        float smooth_s = clamp(max(mask.a, mat.params0.z), 0.08, 0.96);
        vec3 alb = base * body;
        alb = clamp(alb / (1.0 + 1.25 * max(alb - 0.48, vec3(0.0))), vec3(0.0), vec3(4.0));
        float ndl = max(dot(geo_n, sun), 0.0), shadow = 1.0;
        if (sun_shadows && shadows_on())
            shadow = mix(0.30, 1.0, sun_shadow_taps(world, geo_n, mix(0.052, 0.018, ndl), mix(0.00090, 0.00035, ndl), 1.65, 0.8));
        vec3 f0 = mix(vec3(0.038), alb, m);
        vec3 r = reflect(-view, geo_n);
        vec3 env = mix(0.75 * fs_ground(), 1.42 * fs_sky(), r.y * 0.5 + 0.5);
        vec3 c = alb * mix(fs_ground(), fs_sky(), geo_n.y * 0.5 + 0.5) * ao * (1.20 - 0.28 * m) +
                 env * f0 * smooth_s * smooth_s * ao * 0.38 +
                 alb * (1.0 - 0.68 * m) * ndl * fs_sun_color() * shadow;
        int count = fs_point_light_count();
        for (int i = 0; i < count; ++i) {
            vec3 lp, lc;
            float att, k;
            bool torch;
            if (!point_light_at(i, world, t, lp, lc, att, k, torch)) continue;
            c += alb * (1.0 - 0.55 * m) * max(dot(geo_n, safe_normalize(lp - world, geo_n)), torch ? 0.0 : 0.22) * lc * att * k;
        }
        c = distance_fog(c, world, 58.0, 88.0, 0.42) * vis * chasm;
        float refl_s = plant ? 0.0 : smooth_s * smoothstep(0.36, 0.74, smooth_s);
        out_hdr = vec4(clamp(finite_or(c, vec3(0.0)), vec3(0.0), vec3(32.0)), clamp(world.y, -1.0e4, 1.0e4));
        out_gbuf = vec4(geo_n * reactive, gbuf_depth_of(world));
        out_vel_mat = vec4(motion, refl_s, max(luma(f0), 0.03));
        return;
    }
#endif
    vec3 color;
    float alpha = 1.0;
    vec4 vel_out = vec4(motion, 0.0, 0.04);
    if (glow_paths && mode == 3u) {
        // Additive glow: black-keyed gamma colour; hdr alpha 0 (coverage in the reflection pass).
        float k = clamp(mat.special_chrome_col.w, 0.0, 0.55);
        vec3 g = max(to_gamma(base) - k, vec3(0.0)) / (1.0 - k);
        if (peak3(g) * albedo.a < 0.008) discard;
        if (gear == 11 && !wing) g = vec3(0.84, 0.022, 0.042) * peak3(g);
        float pulse = (wing && !flipbook) ? 0.72 + 0.64 * abs(sin(2.15 * t)) : 1.0;
        vec3 glow = pow(g, vec3(wing ? 1.32 : 1.60)) * body * glow_strength * tint * pulse;
        if (dmode == 1) glow *= clamp(finite_or(slot.glow_upgrade.rgb, vec3(0.0)), vec3(0.0), vec3(16.0)) * clamp(dstrength, 0.0, 4.0);
        if (dmode == 2) {
            vec3 t1 = clamp(finite_or(slot.glow_upgrade.rgb, vec3(0.0)), vec3(0.0), vec3(16.0));
            vec3 t2 = clamp(finite_or(slot.part_color2.rgb, vec3(0.0)), vec3(0.0), vec3(16.0));
            glow = aura_shell(gear, t1, t2, n, view, v_bind_pos, t, finite_or(slot.extra_flags.y, 0.0)) * clamp(dstrength, 0.0, 2.5);
            glow = min(glow, vec3(14.0));
        } else {
            glow *= mix(1.0, 0.36, smoothstep(0.2, 1.5, peak3(overlay)));
            glow += overlay;
            if (dmode == 0) glow = gear_effect(gear, glow, base, world, v_bind_pos, n, view, slot_kind, wing, t, screen_uv);
        }
        if (!preview) glow *= vis * chasm;
        color = min(glow, vec3(24.0)) * albedo.a;
        alpha = refl ? clamp(peak3(g) * albedo.a * vis, 0.0, 1.0) : 0.0;
    } else if (glow_paths && mode == 5u) {
        // Premultiplied membranes and veils.
        float k = wing ? clamp(mat.special_chrome_col.w, 0.015, 0.14) : max(mat.special_chrome_col.w, 0.055);
        k = clamp(k, 0.0, 0.95);
        vec3 g = max(to_gamma(base) - k, vec3(0.0)) / (1.0 - k) * to_gamma(body);
        if (peak3(g) * albedo.a < 0.008) discard;
        float pulse = (wing && albedo.a < 0.98) ? 0.78 + 0.42 * abs(sin(1.95 * t)) : 1.0;
        vec3 right = safe_normalize(cross(view, vec3(0.0, 1.0, 0.0)), vec3(1.0, 0.0, 0.0));
        vec3 cam_l = safe_normalize(0.58 * view + 0.28 * right + vec3(0.0, 0.66, 0.0), vec3(0.0, 1.0, 0.0));
        float ndl = dot(n, cam_l);
        float bevel = 0.84 + 0.28 * ndl;
        vec3 sat = g;
        if (wing) {
            float veins = pow(max(dot(n, safe_normalize(cam_l + view, n)), 0.0), 24.0) * 0.68 * smoothstep(0.28, 0.82, mask.b);
            bevel = clamp(0.80 + 0.44 * ndl + 0.34 * clamp(n.y, 0.0, 1.0), 0.65, 1.38) + veins;
            sat = min(mix(vec3(luma(g)), g, 1.28), vec3(1.18));
        }
        vec3 c = pow(sat, vec3(wing ? 2.05 : 2.00));
        if (wing) c *= 1.0 + 0.14 * cos(8.0 * dot(n, view) + t);
        c *= glow_strength * pulse * bevel * tint;
        c = c * mix(1.0, 0.38, smoothstep(0.2, 1.5, peak3(overlay))) + overlay;
        // Blood-soaked membranes: the blood stains them and, where it lies, thickens them.
        float blood_alpha = 0.0;
        if (gear == 11 && dmode == 0) {
            vec3 blood = blood_field(v_bind_pos, geo_n, uv_plain, wing && !skinned, t);
            c = blood_layer(c, blood, n, view, mix(fs_ground(), fs_sky(), n.y * 0.5 + 0.5), 1.0, t, blood_alpha);
        }
        if (dmode == 0) c = gear_effect(gear, c, base, world, v_bind_pos, n, view, slot_kind, wing, t, screen_uv);
        float coat = finite_or(slot.part_color2.w, 0.0);
        float coat_alpha = 1.0;
        if (coat >= 1.0 && !wing && dmode == 0) c = status_coat(coat, c, n, view, t, world, coat_alpha);
        if (!preview) {
            c = distance_fog(c, world, 58.0, 88.0, 0.72);
            c *= vis * chasm;
        }
        float density = clamp(albedo.a * (0.7 + 0.3 * peak3(g) + 0.85 * blood_alpha), 0.0, 1.0);
        alpha = clamp(density * coat_alpha * (preview ? 1.0 : vis), 0.0, 0.96);
        color = min(c, vec3(24.0)) * alpha;
    } else {
        float blood_cover = 0.0;
        // 9. Material.
        float polish = gear_fx && fx.level >= 1 ? float(fx.level) / 15.0 * 0.18 : 0.0;
        float metallic = clamp(max(mask.r, mat.params0.y) + 0.55 * polish, 0.0, wing ? 0.94 : 0.97);
        if (wing) metallic = clamp(max(mask.r, mat.params0.y), 0.0, 0.94);
        float smoothness = wing ? clamp(max(mask.a, mat.params0.z), 0.14, 0.88) : clamp(max(mask.a, mat.params0.z) + polish, 0.08, 0.96);
        smoothness = finite_or(smoothness, 0.5);
        metallic = finite_or(metallic, 0.0);
        float roughness = clamp(1.0 - smoothness, 0.06, 0.94);
        vec3 alb = base * body * tint;
        if (wing) alb = mix(vec3(luma(alb)), alb, 1.30);
        else alb = alb / (1.0 + 1.25 * max(alb - 0.48, vec3(0.0)));
        alb = clamp(alb, vec3(0.0), vec3(4.0));

        // Blood-soaked gear (gear effect 11, wings included): soot on exposed metal, blood over it.
        bool soaked = gear == 11 && dmode == 0;
        vec3 blood = vec3(0.0);
        if (soaked) {
            blood = blood_field(v_bind_pos, geo_n, uv_plain, wing && !skinned, t);
            float open_metal = 0.64 * (1.0 - smoothstep(0.015, 0.22, blood.x)) * metallic;
            if (!wing) alb *= mix(vec3(1.0), vec3(0.42, 0.18, 0.19), open_metal);
        }

        // 10. Sun shadow.
        float cos_t = clamp(dot(geo_n, sun), 0.0, 1.0);
        float shadow = 1.0;
        if (sun_shadows && shadows_on())
            shadow = mix(0.30, 1.0, sun_shadow_taps(world, geo_n, mix(0.052, 0.018, cos_t), mix(0.00090, 0.00035, cos_t), 1.65, 0.8));
        shadow *= cavity;

        // 11. Sun, sky and ambient.
        float a2 = roughness * roughness * roughness * roughness;
        vec3 hv = safe_normalize(sun + view, n);
        float ndl = max(dot(n, sun), 0.0), ndv = clamp(dot(n, view), 1e-3, 1.0), ndh = max(dot(n, hv), 0.0);
        vec3 f0 = mix(vec3(0.038), alb, metallic);
        vec3 ms = 1.0 + f0 * (1.0 / max(1.0 - 0.46 * roughness, 0.35) - 1.0) * 0.42;
        float dcap = mix(2.6, 7.2, metallic);
        float D = ggx_d(ndh, a2, dcap) * (wing ? mix(0.66, 1.0, metallic) : 1.0) * (1.0 - 0.9 * blood.x);
        vec3 F = schlick(f0, max(dot(hv, view), 0.0));
        vec3 ambient = mix(fs_ground(), fs_sky(), n.y * 0.5 + 0.5);
        float sky_relief = 1.0;
        if (!wing && mode != 4u) {
            vec3 ls = safe_normalize(vec3(-0.42 * sun.x, 0.78, -0.42 * sun.z) + 0.38 * view, vec3(0.0, 1.0, 0.0));
            sky_relief = clamp(1.0 + 0.68 * (dot(n, ls) - dot(geo_n, ls)), 0.42, 1.42);
        }
        vec3 r = reflect(-view, n);
        vec3 env = mix(0.75 * fs_ground(), 1.42 * fs_sky(), r.y * 0.5 + 0.5);
        vec3 fr = f0 + (max(vec3(smoothness), f0) - f0) * pow(1.0 - ndv, 5.0);
        float horizon = clamp(1.0 + dot(r, geo_n), 0.15, 1.0);
        float rw = wing ? mix(0.16, 0.54, metallic) : smoothness * smoothness * ao * 0.38;
        vec3 reflection = env * fr * horizon * rw;
        float m = metallic;
        color = alb * ambient * sky_relief * ao * mix(0.64, 1.0, cavity) * (wing ? 0.56 - 0.12 * m : 1.20 - 0.28 * m) + reflection;
        color += (alb * (wing ? 1.0 - 0.28 * m : 1.0 - 0.68 * m) * ndl + D * F * ms * mix(0.20, 0.36, m) * ndl) * fs_sun_color() *
                 shadow * (wing ? 0.28 : 1.0);

        // 12. Leaf translucency.
        if (plant && mode <= 2u) {
            float wrap = clamp(dot(n, sun) * 0.5 + 0.5, 0.0, 1.0);
            color += (0.68 * pow(max(dot(view, -sun), 0.0), 2.35) + 0.32 * wrap) * mix(0.30, 1.0, shadow) *
                     pow(alb, vec3(1.16)) * vec3(1.12, 1.20, 0.78) * 0.38 * fs_sun_color();
        }
        // 13. Clear coat on upgraded or rare gear.
        if (gear_fx) {
            float coat = clamp(0.036 * float(fx.level), 0.0, 0.54) + (fx.rare ? 0.24 : 0.0);
            color += coat * ggx_d(ndh, 0.0022, 11.5) * schlick(vec3(0.04), max(dot(hv, view), 0.0)) * 0.34 * ndl *
                     fs_sun_color() * shadow;
        }
        // 14. Skin scattering.
        if (!static_prop && !wing && mode <= 2u && metallic < 0.28 && fs_skin_mode() > 0.5) {
            float skin = smoothstep(0.014, 0.082, alb.r - alb.g) * smoothstep(0.008, 0.072, alb.g - alb.b);
            float nl = dot(n, sun);
            float band = clamp((nl + 0.46) / 1.46, 0.0, 1.0) * (1.0 - clamp(nl, 0.0, 1.0)) * mix(0.38, 1.0, shadow);
            bool dual = fs_skin_mode() > 1.5;
            if (dual) band += pow(max(dot(view, -sun), 0.0), 3.0) * 0.24;
            color += alb * vec3(1.20, 0.42, 0.26) * band * skin * (dual ? 0.58 : 0.28) * fs_sun_color();
        }
        // 15. Wings and capes: a camera-attached light and a soft rim.
        if (wing && (mode <= 2u || mode == 4u)) {
            vec3 right = safe_normalize(cross(view, vec3(0.0, 1.0, 0.0)), vec3(1.0, 0.0, 0.0));
            vec3 cl = safe_normalize(0.74 * view + vec3(0.0, 0.5, 0.0) + 0.16 * right, vec3(0.0, 1.0, 0.0));
            float cnl = max(dot(n, cl), 0.0);
            vec3 ch = safe_normalize(cl + view, n);
            vec3 lc = mix(vec3(1.00, 0.99, 0.98), 0.45 * fs_sun_color() + 0.78 * fs_sky(), 0.25) * (1.0 - 0.5 * ndl * shadow);
            color += ((0.28 + 0.62 * cnl) * ao * alb + ggx_d(max(dot(n, ch), 0.0), a2, 5.4) * mix(0.08, 0.34, m) * cnl) * lc;
            color += alb * pow(1.0 - ndv, 4.0) * mix(0.14, 0.05, m);
            if (mode == 4u && albedo.a < 0.88) {  // thin membranes: richer colour and a thin-film shimmer
                vec3 film = 0.5 + 0.5 * cos(kTau * (ndv * 1.7 + 0.15 * t) + vec3(0.0, 2.094, 4.188));
                color = mix(vec3(luma(color)), color, 1.25) * (1.0 + 0.14 * (film - 0.5));
            }
            if (glow_strength > 1.15) {
                float rune = smoothstep(0.55, 0.8, peak3(base)) * smoothstep(0.2, 0.5, peak3(base) - min(min(base.r, base.g), base.b));
                color += base * rune * (glow_strength - 1.0) * 2.35 * (0.8 + 0.2 * sin(3.0 * t));
            }
        }
        // 16. Point lights.
        int count = fs_point_light_count();
        for (int i = 0; i < count; ++i) {
            vec3 lp, lc;
            float att, k;
            bool torch;
            if (!point_light_at(i, world, t, lp, lc, att, k, torch)) continue;
            vec3 l = safe_normalize(lp - world, n);
            if (wing) k *= torch ? 0.80 : 0.05;
            float nl = max(dot(n, l), torch ? 0.0 : 0.22);
            vec3 lh = safe_normalize(l + view, n);
            vec3 spec = ggx_d(max(dot(n, lh), 0.0), a2, 8.0) * 0.24 * F;
            color += (alb * (1.0 - 0.55 * m) + spec) * nl * lc * att * k;
        }
        // 17. Character-select room.
        if (studio_room) {
            if (!static_prop) {
                vec3 rd = normalize(vec3(-0.38, 0.55, 0.74));
                color += vec3(0.42, 0.34, 0.22) * pow(1.0 - ndv, 3.0) * max(dot(n, rd), 0.0) * (wing ? 0.48 : 1.0);
                // A faint fill from the camera, a little raised, on the faces turned towards it.
                vec3 fill = safe_normalize(view + vec3(0.0, 0.35, 0.0), n);
                color += alb * vec3(1.0, 0.96, 0.92) * 0.08 * max(dot(n, fill), 0.0) * ao * (wing ? 0.48 : 1.0);
            } else {
                float dc = distance(world.xz, vec2(128.0));
                color = mix(color, fs_fog_color() * 0.88, smoothstep(11.5, 26.0, dc) * 0.82);
            }
        }
        // 18. Overlays and the per-draw looks.
        if (dmode == 0) {
            if (soaked) {
                float opacity;
                color += overlay * (1.0 - 0.8 * smoothstep(0.015, 0.22, blood.x));  // darkened under blood
                color = blood_layer(color, blood, n, view, ambient, shadow, t, opacity);
                gbuf_n = safe_normalize(mix(gbuf_n, safe_normalize(n + vec3(0.0, 0.3, 0.0), n), opacity * 0.5), gbuf_n);
                blood_cover = max(blood_cover, opacity);
            } else {
                color += overlay;
                color = gear_effect(gear, color, base, world, v_bind_pos, n, view, slot_kind, wing, t, screen_uv);
            }
            if (gear != 11 && slot.extra_flags.z > 0.5)
                color = color * mix(vec3(1.0), vec3(1.14, 0.72, 0.74), 0.22) +
                        vec3(1.32, 0.08, 0.11) * (0.035 + 0.48 * pow(1.0 - ndv, 2.85)) * (0.86 + 0.14 * sin(3.6 * t));
            float coat = finite_or(slot.part_color2.w, 0.0);
            if (coat >= 1.0 && !wing) color = status_coat(coat, color, n, view, t, world, alpha);
            float hover = finite_or(slot.ancient_color.w, 0.0);
            if (hover > 0.5 && !wing) {
                bool monster = hover < 1.5;
                color = color * mix(vec3(1.0), monster ? vec3(1.14, 0.90, 0.90) : vec3(0.90, 0.97, 1.15), 0.38) +
                        (monster ? vec3(0.92, 0.14, 0.12) : vec3(0.16, 0.54, 0.98)) * (0.045 + 0.28 * pow(1.0 - ndv, 2.35)) *
                            (0.90 + 0.10 * sin(4.0 * t));
            }
#if defined(ENTRY_FS_MAIN)
            // Blood pools on bridges: static opaque props facing up near the pooling height.
            float pool_h = finite_or(frame.fish_count_daylight.z, -1.0e4);
            if (!has_override && static_prop && mode == 0u && !refl && !preview && geo_n.y > 0.65 &&
                abs(world.y - pool_h) < 0.48 && finite_or(frame.blood_meta.x, 0.0) >= 1.0) {
                vec3 pot = blood_potential(world.xz);
                float liquid = pot.x - 0.22 - 0.20 * (mask.b - 0.42);
                float cover;
                color = blood_pool_shade(color, world, view, gbuf_n, liquid, pot.yz, vec4(-0.06, 0.012, 0.52, 0.85), cover);
                smoothness = max(smoothness, 0.82 * cover);
                blood_cover = cover;
            }
#endif
            if (underwater && !preview) {
                bool ai = actor || item;
                color *= ai ? vec3(0.90, 1.00, 1.06) : vec3(0.78, 0.98, 1.12);
                color += caustic_ribbons(world.xz, world.y, t) * alb * (ai ? 0.38 : 0.85) * (0.34 + 0.66 * shadow) * mix(0.55, 1.0, ao);
            }
            if (finite_or(slot.glow_upgrade.w, 0.0) < -1.5)
                color = alb * pow(clamp(finite_or(slot.glow_upgrade.rgb, vec3(0.0)), vec3(0.0), vec3(16.0)), vec3(2.2));
        } else if (dmode == 1) {
            vec3 tn = clamp(finite_or(slot.glow_upgrade.rgb, vec3(0.0)), vec3(0.0), vec3(16.0));
            color = color * mix(vec3(1.0), tn, 0.38) + tn * (0.18 + 0.72 * pow(1.0 - ndv, 2.2)) * clamp(dstrength, 0.0, 2.0);
            alpha *= clamp(dstrength, 0.0, 1.0);
        } else if (dmode == 3) {
            vec3 shroud = clamp(finite_or(slot.part_color1.rgb, vec3(0.0)), vec3(0.0), vec3(4.0)) * (0.6 + 0.4 * luma(base));
            vec3 rimc = clamp(finite_or(slot.glow_upgrade.rgb, vec3(0.0)), vec3(0.0), vec3(16.0));
            float band = 0.5 + 0.5 * sin(6.0 * v_bind_pos.y - 3.0 * t);
            color = shroud + rimc * (pow(1.0 - ndv, 2.95) * 0.68 + pow(1.0 - ndv, 5.10) * 0.96 + 0.12 * band);
            color += clamp(finite_or(slot.part_color2.rgb, vec3(0.0)), vec3(0.0), vec3(16.0)) * smoothstep(0.5, 0.8, mask.r) * 3.05 +
                     smoothstep(0.5, 0.8, mask.r) * 1.55;
            alpha = clamp(mix(0.84, 0.998, smoothstep(0.0, 0.4, v_bind_pos.y)), 0.0, 1.0) * pow(clamp(dstrength, 0.0, 1.0), 0.36);
        }
        if (mode == 4u) alpha *= albedo.a;

        // 19. Fog, rim and chasm.
        if (!preview) {
            color = underwater ? distance_fog(color, world, 38.0, 74.0, 0.60)
                                             : distance_fog(color, world, 58.0, 88.0, 0.42);
            color *= vis * chasm;
        }
        vec3 f0_out = f0;
        color = clamp(finite_or(color, vec3(0.0)), vec3(0.0), vec3(32.0));
        float refl_s = (plant || mode == 4u) ? 0.0 : smoothness * smoothstep(0.36, 0.74, smoothness);
        refl_s = clamp(max(refl_s, 0.80 * blood_cover), 0.0, 0.95);
        vel_out = vec4(motion, refl_s, max(luma(f0_out), 0.03));
        if (mode != 4u) alpha = (refl || preview) ? 1.0 : clamp(world.y, -1.0e4, 1.0e4);
    }

    color = clamp(finite_or(color, vec3(0.0)), vec3(0.0), vec3(32.0));
    alpha = finite_or(alpha, 0.0);
    out_hdr = vec4(color, alpha);
#if !defined(SINGLE_TARGET)
    float depth = gbuf_depth_of(world);
    out_gbuf = vec4(gbuf_n * reactive, depth);
    out_vel_mat = vel_out;
#if defined(ENTRY_FS_ADDITIVE_MRT)
    out_gbuf = vec4(0.0, 0.0, 0.0, kNoDepth);
    float pk = peak3(color);
    out_vel_mat = vec4(motion_of(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0,
                       dmode == 2 ? smoothstep(0.65, 1.95, pk) * 0.55 : smoothstep(0.38, 1.35, pk));
#elif defined(ENTRY_FS_ALPHABLEND_MRT)
    if (!(alpha > 0.68 && dmode != 3)) out_gbuf = vec4(0.0, 0.0, 0.0, kNoDepth);
    out_vel_mat = vec4(motion_of(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0,
                       dmode == 3 ? smoothstep(0.28, 0.88, alpha) * 0.75 : smoothstep(0.24, 0.65, alpha));
#elif defined(ENTRY_FS_PREMULT_MRT)
    if (!(alpha > 0.68)) out_gbuf = vec4(0.0, 0.0, 0.0, kNoDepth);
    out_vel_mat = vec4(motion_of(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0,
                       smoothstep(0.24, 0.72, max(alpha, 0.42 * peak3(color))));
#endif
#endif
#endif
}
#endif
