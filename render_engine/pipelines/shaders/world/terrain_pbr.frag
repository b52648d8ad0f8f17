#version 450
#extension GL_GOOGLE_include_directive : require
// Terrain shading of one material layer (entries fs_main and fs_single): parallax relief, tiling
// break-up, snow prints, ice, lava crust, blood pools, GGX sun with filtered shadows, baked light,
// point lights, the arena ring, fog and the map rim. All derivative sampling comes before discards.
#define ZO_FRAME_ROYALE_ZONE
#include "frame.glsl"
#include "terrain_pbr_io.glsl"
#include "world_shading.glsl"

layout(set = 1, binding = 0) uniform texture2D albedo_tex;
layout(set = 1, binding = 1) uniform texture2D normal_tex;
layout(set = 1, binding = 2) uniform texture2D mask_tex;
layout(set = 1, binding = 3, std140) uniform TerrainLayerUniforms {
    vec4 pbr_params;   // parallax strength, bump scale, smoothness multiplier, AO strength
    vec4 layer_flags;  // blend layer, break-up flag, metallic multiplier, surface kind
} layer;

// The point lights this draw's chunks can be lit by (bits of the frame's list): a light whose
// sphere misses every chunk of the draw adds nothing there, and is not looped over.
layout(set = 2, binding = 0, std140) uniform TerrainDrawLights {
    uvec4 light_bits;  // lights 0-31, 32-63; zw unused
} draw_lights;

// The draw's lights among the first `count`.
uvec2 draw_light_bits(int count) {
    uint lo = count >= 32 ? 0xFFFFFFFFu : (1u << uint(max(count, 0))) - 1u;
    uint hi = count >= 64 ? 0xFFFFFFFFu : count > 32 ? (1u << uint(count - 32)) - 1u : 0u;
    return draw_lights.light_bits.xy & uvec2(lo, hi);
}

#if defined(ENTRY_FS_MAIN)
#include "main_pass_outputs.glsl"
#else
layout(location = 0) out vec4 out_hdr;
#endif

vec2 g_dx, g_dy;  // UV derivatives, scaled by the texture detail setting

// ---- the ground effects a pipeline contains ----
// A variant leaves out the effects the loaded map never shows: the driver folds the constant, so a
// software rasteriser, which runs both sides of every branch, stops paying for them. The default
// keeps every effect. The bits match kTerrainFx* on the engine's side.
layout(constant_id = 0) const uint kTerrainEffects = 0xFFFFFFFFu;
const uint kTfxSnow = 1u;         // snow maps and snow layers: prints, craters, sparkles
const uint kTfxIce = 2u;          // ice layers
const uint kTfxLava = 4u;         // lava layers
const uint kTfxBloodPools = 8u;   // blood splats in the frame
const uint kTfxArenaZone = 16u;   // a shrinking-zone ring in the frame
const uint kTfxPointLights = 32u; // point lights in the frame
const uint kTfxChasm = 64u;       // chasm maps: abyss fade and void
const uint kTfxUnderwater = 128u; // the underwater map: caustics, tint, its fog
const uint kTfxStudio = 256u;     // the studio floor and preview renders
const uint kTfxFullDetail = 512u; // relief, break-up and sun shadows: off only at the lowest levels
bool has_tfx(uint bit) { return (kTerrainEffects & bit) != 0u; }
// Which layers the pipeline draws: 0 reads the layer block; a variant drawing only unblended (1)
// or only blended (2) layers folds the other kind's paths out. Covering (3) shades a blend layer's
// fully opaque triangle drawn in place of the base triangle under it: the blend layer's colour
// with the alphas the base would have written (its blend keeps them). Matches kTerrainLayerRole*.
layout(constant_id = 1) const uint kTerrainLayerRole = 0u;

vec4 sample_albedo(vec2 uv) { return textureGrad(sampler2D(albedo_tex, aniso_sampler), uv, g_dx, g_dy); }
vec4 sample_mask(vec2 uv) { return textureGrad(sampler2D(mask_tex, aniso_sampler), uv, g_dx, g_dy); }
float sample_height(vec2 uv) { return sample_mask(uv).b; }

// ---- snow footprints ----

float sd_ellipse(vec2 p, vec2 c, vec2 r) { return (length((p - c) / r) - 1.0) * min(r.x, r.y); }
float sd_capsule(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / max(dot(ba, ba), 1e-6), 0.0, 1.0);
    return length(pa - ba * h) - r;
}
// Signed distance (in half-lengths) of a print of `kind` at local (across, heel-to-toe) p.
float footprint_sd(int kind, vec2 p) {
    if (kind == 0) {  // boot: sole, heel, arch bridge
        float sole = sd_ellipse(p, vec2(0.0, 0.35), vec2(0.42, 0.62));
        float heel = length(p - vec2(0.0, -0.62)) - 0.34;
        float arch = sd_capsule(p, vec2(0.05, -0.55), vec2(0.05, 0.1), 0.20);
        return min(min(sole, heel), arch);
    }
    if (kind == 1) {  // hoof: open horseshoe ring with a frog pad
        float ring = abs(length(p) - 0.62) - 0.16;
        ring = max(ring, -(p.y + 0.45));
        float frog = sd_ellipse(p, vec2(0.0, -0.1), vec2(0.18, 0.34));
        return min(ring, frog);
    }
    if (kind == 2) {  // talon: three toes and a pad
        float pad = length(p - vec2(0.0, -0.3)) - 0.28;
        float t1 = sd_capsule(p, vec2(0.0, -0.2), vec2(-0.55, 0.75), 0.10);
        float t2 = sd_capsule(p, vec2(0.0, -0.2), vec2(0.0, 0.95), 0.10);
        float t3 = sd_capsule(p, vec2(0.0, -0.2), vec2(0.55, 0.75), 0.10);
        return min(pad, min(t1, min(t2, t3)));
    }
    float palm = sd_ellipse(p, vec2(0.0, -0.25), vec2(0.45, 0.38));  // paw: palm and four toes
    float toes = 8.0;
    for (int i = 0; i < 4; ++i) {
        float x = (float(i) - 1.5) * 0.32;
        toes = min(toes, sd_ellipse(p, vec2(x, 0.45 + (i == 1 || i == 2 ? 0.12 : 0.0)), vec2(0.13, 0.17)));
    }
    return min(palm, toes);
}

// x depth of the snow field (prints and craters, negative for rims), y melt.
vec2 footprint_field(vec2 xz) {
    float depth = 0.0, melt = 0.0;
    for (int i = 0; i < 32; ++i) {
        vec4 e = fs_trample(i);
        if (trample_end(e)) break;
        if (e.y > 1000.0 && e.y < 3000.0) {  // fire-melt crater
            float rad = max(0.85 * e.w, 0.45);
            float r2 = dot(xz - e.xz, xz - e.xz) / (rad * rad);
            if (r2 < 1.0) {
                melt = max(melt, (1.0 - r2) * (1.0 - r2));
                depth = max(depth, 0.96 * (1.0 - r2));
            }
            continue;
        }
        if (e.w < 999.0) continue;
        float code = e.w - 1000.0;
        int kind = int(clamp(floor(code / 100.0), 0.0, 3.0));
        float r = max(code - 100.0 * float(kind), 14.0);
        float half_len = clamp(floor(r) / 100.0, 0.14, 0.44) * (kind == 0 ? 0.60 : 0.72);
        float yaw = fract(r) * kTau - kPi;
        float fade = e.y <= -199.5 ? clamp(-200.0 - e.y, 0.0, 1.0) : 1.0;
        vec2 d = xz - e.xz;
        if (dot(d, d) > 4.0 * half_len * half_len + 0.1) continue;
        vec2 fwd = vec2(sin(yaw), cos(yaw));
        vec2 local = vec2(dot(d, vec2(fwd.y, -fwd.x)), dot(d, fwd)) / half_len;
        float sd = footprint_sd(kind, local);
        float pressed = 1.0 - smoothstep(-0.14, 0.16, sd);
        float rim = 0.10 * exp(-pow((sd - 0.18) / 0.16, 2.0));
        depth = max(depth, 0.62 * pressed * fade) - rim * fade * (1.0 - pressed);
    }
    return vec2(clamp(depth, -0.26, 1.05), melt);
}

// ---- arena zone ----

vec3 arena_zone(vec3 color, vec3 world, float t, out float void_mask) {
    void_mask = 0.0;
    vec4 z = clamp(finite_or(frame.royale_zone, vec4(0.0)), vec4(-1e5), vec4(1e5));
    if (z.z <= 0.5) return color;
    vec2 d = world.xz - z.xy;
    float r = length(d);
    if (z.w > 0.5) {
        float ang = atan(d.y, d.x + 1e-6);
        float dash = step(0.5, fract(ang / kTau * 32.0 + 0.15 * t));
        color += vec3(1.35, 0.92, 0.28) * dash * (1.0 - smoothstep(0.0, 0.22, abs(r - z.w)));
    }
    float pulse = 0.75 + 0.25 * sin(3.0 * t);
    color += vec3(2.15, 0.34, 0.09) * pulse * (1.0 - smoothstep(0.0, 0.35, abs(r - z.z)));
    if (r > z.z) {
        float outside = clamp((r - z.z) / 8.5, 0.0, 1.0);
        float fissure = smoothstep(0.72, 0.95, 1.0 - abs(value_noise(world.xz * 1.3 + vec2(0.2 * t, 0.0)) * 2.0 - 1.0));
        vec3 doom = mix(vec3(0.004, 0.003, 0.004), vec3(1.6, 0.22, 0.03), fissure);
        color = mix(color * mix(1.0, 0.45, smoothstep(0.0, 0.2, outside)), doom, outside);
        void_mask = outside;
    }
    return color;
}

void main() {
#if defined(ENTRY_FS_MAIN)
    // The main pass's block never marks a reflection pass: folding it out leaves the unblended
    // layer without a discard, so a software rasteriser tests depth before shading.
    const bool refl = false;
#else
    const bool refl = frame_reflection_pass();
#endif
    const uint map_id = frame_map_id();
    // Without the full-detail bit the frame is at the lowest levels (fast-low word, shadows off).
    const bool fast_low = !has_tfx(kTfxFullDetail) || frame_fast_low();
    const bool covering = kTerrainLayerRole == 3u;
    const bool blend_layer = kTerrainLayerRole == 0u ? layer.layer_flags.x > 0.5 : kTerrainLayerRole >= 2u;
    const bool base_alphas = !blend_layer || covering;
    const float kind = layer.layer_flags.w;
    const bool snow_layer = has_tfx(kTfxSnow) && kind > 0.5 && kind < 1.5;
    const bool ice_layer = has_tfx(kTfxIce) && kind > 1.5 && kind < 2.5;
    const bool lava_layer = has_tfx(kTfxLava) && kind > 2.5;
    const bool snow_world = has_tfx(kTfxSnow) && is_snow_map(map_id);
    const bool studio = has_tfx(kTfxStudio) && (map_id == kStudioMap || fs_preview());
    const bool chasm = has_tfx(kTfxChasm) && is_chasm_map(map_id);
    const bool underwater_map = has_tfx(kTfxUnderwater) && map_id == kUnderwaterMap;
    const float t = fs_time();
    const vec3 world = finite_or(v_world, vec3(0.0));
    const float splat = clamp(finite_or(v_color.a, 0.0), 0.0, 1.0);
    const float water_y = fs_water_y();
    const float above_water = world.y - water_y;

    // 1. Tangent frame and view/sun in it.
    vec3 geo_n = safe_normalize(v_normal, vec3(0.0, 1.0, 0.0));
    vec3 tan_t = safe_normalize(v_tangent.xyz - geo_n * dot(v_tangent.xyz, geo_n), vec3(1.0, 0.0, 0.0));
    vec3 tan_b = cross(geo_n, tan_t) * (v_tangent.w < 0.0 ? -1.0 : 1.0);
    vec3 view = safe_normalize(fs_camera() - world, vec3(0.0, 1.0, 0.0));
    vec3 sun = fs_sun_dir();
    vec3 view_ts = vec3(dot(view, tan_t), dot(view, tan_b), max(dot(view, geo_n), 0.52));
    vec3 sun_ts = vec3(dot(sun, tan_t), dot(sun, tan_b), max(dot(sun, geo_n), 0.36));
    vec2 uv0 = finite_or(v_uv, vec2(0.0));
    g_dx = dFdx(uv0) * fs_detail_scale();
    g_dy = dFdy(uv0) * fs_detail_scale();
    float cam_dist = view_distance(world);

    // 3. Relief: snow tracks and parallax occlusion (sampling only; discards come after).
    // Reflections and the lowest levels draw no relief, micro-shadow or break-up. Their samples sit
    // behind this flag, a uniform branch: a software rasteriser would otherwise take samples whose
    // results a select drops or a zero fade multiplies away.
    const bool relief_on = !(fast_low || refl);
    float fade = relief_on ? 1.0 - smoothstep(18.0, 38.0, cam_dist) : 0.0;
    if (blend_layer) fade *= smoothstep(0.10, 0.28, splat);
    float scale = lava_layer ? 0.0 : clamp(finite_or(layer.pbr_params.x, 0.0), 0.0, 4.0) * 0.34 * fade;
    bool tracks = (snow_layer || (snow_world && !ice_layer && !lava_layer)) && cam_dist < 58.0 && !refl && !studio;
    vec2 prints = vec2(0.0), print_grad = vec2(0.0);
    if (tracks) {
        prints = footprint_field(world.xz);
        print_grad = vec2(footprint_field(world.xz + vec2(0.024, 0.0)).x - prints.x,
                          footprint_field(world.xz + vec2(0.0, 0.024)).x - prints.x) / 0.024;
    }
    vec2 uv = uv0;
    if (snow_layer && tracks) uv -= (view_ts.xy / max(view_ts.z, 0.28)) * max(prints.x, 0.0) * 0.045 * fade;
    if (relief_on) {
        if (scale > 0.0004) {
            vec2 span = (view_ts.xy / view_ts.z) * scale;
            vec2 start = uv + span * 0.38;
            float prev_h = 0.0, prev_ray = 1.0;
            vec2 prev_uv = start, hit = start;
            for (int i = 0; i <= 6; ++i) {
                float ray = 1.0 - float(i) / 6.0;
                vec2 suv = start - span * (float(i) / 6.0);
                float depth = 1.0 - sample_height(suv);
                if (1.0 - ray >= depth) {
                    // Secant between the last two steps.
                    float a = (1.0 - prev_ray) - prev_h, b = (1.0 - ray) - depth;
                    float w = (i == 0) ? 0.0 : clamp(a / (a - b + 1e-5), 0.0, 1.0);
                    hit = mix(prev_uv, suv, w);
                    break;
                }
                prev_h = depth;
                prev_ray = ray;
                prev_uv = suv;
                hit = suv;
            }
            uv = hit;
        }
    }

    // 4. Samples at the final UV and the micro-shadow.
    vec4 albedo_s = sample_albedo(uv);
    vec4 mask = sample_mask(uv);
    vec2 nxy = textureGrad(sampler2D(normal_tex, aniso_sampler), uv, g_dx, g_dy).xy * 2.0 - 1.0;
    float cavity = 1.0;
    if (relief_on) {
        float h_sun = sample_height(uv + sun_ts.xy / sun_ts.z * (scale * 0.65 + 0.0022));
        cavity = clamp(1.0 - max(h_sun - mask.b, 0.0) * 1.35 * fade, 0.68, 1.0);
    }
    // 5. Tiling break-up sample (taken here, before any discard).
    float c30 = 0.8660254, s30 = 0.5;
    vec2 uv_rot = vec2(c30 * uv.x - s30 * uv.y, s30 * uv.x + c30 * uv.y) * 0.37;
    vec3 albedo_b = vec3(0.0);
    if (relief_on) albedo_b = textureGrad(sampler2D(albedo_tex, aniso_sampler), uv_rot, g_dx * 0.37, g_dy * 0.37).rgb;
    // 10. Ice vein samples along the view ray.
    vec3 ice_a = vec3(0.0), ice_b = vec3(0.0);
    if (ice_layer) {
        ice_a = sample_albedo(uv - view_ts.xy / view_ts.z * 0.038).rgb;
        vec2 off = view_ts.xy / view_ts.z * 0.072;
        ice_b = sample_albedo(vec2(uv.y, -uv.x) * 1.31 - off).rgb;
    }

    // 2. Discards.
    if (refl && world.y < water_y - 0.04) discard;
    // A covering triangle's splat is 1 and its edge stays 1 (its pairing sees to both), and its
    // outputs do not read them: without its discards the rasteriser tests and writes depth first.
    if (blend_layer && !covering && (splat < 0.008 || map_id == kStudioMap)) discard;

    vec3 albedo = clamp(albedo_s.rgb, vec3(0.0), vec3(1.0));
    float macro = smoothstep(0.25, 0.75, 0.5 + 0.5 * sin(0.19 * world.x) * cos(0.17 * world.z));
    float breakup = clamp(layer.layer_flags.y, 0.0, 1.0);
    if (relief_on && breakup > 0.5) albedo = mix(albedo, albedo_b, macro * 0.28 * breakup);
    albedo *= snow_world ? mix(vec3(0.95, 0.96, 0.99), vec3(1.03, 1.03, 1.04), macro)
                         : mix(vec3(0.91, 0.93, 0.88), vec3(1.06, 1.03, 0.98), macro);

    // 6. Blend-layer edges.
    float a = splat;
    bool grassy = albedo.g > 1.06 * albedo.r && albedo.g > 1.20 * albedo.b && !snow_world && !ice_layer && !lava_layer;
    if (blend_layer && !covering && (breakup > 0.5 || lava_layer || geo_n.y < 0.965)) {
        float env = 4.0 * a * (1.0 - a);
        float tuft = 0.65 * value_noise(1.15 * world.xz) + 0.35 * value_noise(2.85 * world.xz + vec2(17.3, 31.7));
        a = smoothstep(0.04, 0.96, a + (mix(tuft, mask.b, 0.5) - 0.5) * env * 0.88);
        if (grassy) a *= smoothstep(-0.22, 0.04, above_water + (tuft - 0.5) * 0.08);
        if (a < 0.008) discard;
    }

    // 7. Material.
    float metallic = clamp(mask.r * clamp(layer.layer_flags.z, 0.0, 4.0), 0.0, 0.85);
    float ao = mix(1.0, mask.g, clamp(layer.pbr_params.w, 0.0, 1.0));
    float smoothness = clamp(mask.a * clamp(layer.pbr_params.z, 0.0, 8.0) + 0.14, 0.06, 0.92);
    float film = 0.0;

    // 8. River banks and the underwater darkening.
    if (!blend_layer && breakup > 0.5 && !snow_world && above_water < 0.05) {
        vec3 silt = vec3(0.056, 0.054, 0.032) * clamp(luma(albedo) / 0.338, 0.58, 1.32);
        float pale = smoothstep(0.30, 0.55, luma(albedo));
        float w = grassy ? smoothstep(0.04, -0.22, above_water) : smoothstep(0.05, -0.08, above_water) * pale * 0.85;
        albedo = mix(albedo, silt, w);
        film = max(film, w);
    }
    float underwater = clamp(-5.0 * above_water, 0.0, 1.0);
    albedo *= mix(1.0, 0.76, underwater);

    // 9. Normal mapping.
    vec2 bump = vec2(nxy.x, -nxy.y) * clamp(layer.pbr_params.y, 0.0, 8.0) * 0.62 * mix(1.0, 0.30, film);
    vec3 n_ts = vec3(bump, max(sqrt(max(1.0 - dot(bump, bump), 0.0)), 0.32));
    vec3 n = safe_normalize(tan_t * n_ts.x + tan_b * n_ts.y + geo_n * n_ts.z, geo_n);

    vec3 subsurface = vec3(0.0), sparkle = vec3(0.0);
    // 10. Ice.
    if (ice_layer) {
        float veins = smoothstep(0.55, 0.85, luma(ice_a)) * 0.6 + smoothstep(0.6, 0.9, luma(ice_b)) * 0.4;
        vec3 ice = mix(vec3(0.09, 0.24, 0.42), vec3(0.24, 0.54, 0.78), luma(albedo));
        ice = mix(ice, vec3(0.68, 0.86, 0.98), veins * 0.5);
        ice = mix(ice, vec3(0.84, 0.93, 1.0), smoothstep(0.7, 1.0, mask.a) * 0.3);
        float rim = smoothstep(0.96, 0.80, geo_n.y) * 0.88;
        ice = mix(ice, vec3(0.78, 0.86, 0.95), rim);
        albedo = mix(albedo, ice, 0.45);
        n = safe_normalize(mix(n, geo_n, 0.68 - 0.35 * rim), geo_n);
        smoothness = mix(0.91, 0.68, rim);
        film = mix(0.86, 0.15, rim);
        subsurface += vec3(0.22, 0.58, 0.88) * 0.34 * clamp(dot(n, sun) * 0.5 + 0.5, 0.0, 1.0) * fs_sun_color();
        vec2 cell = floor(world.xz * 22.0);
        vec2 f = fract(world.xz * 22.0) - hash22(cell);
        float dot_ = (hash12(cell) >= 0.68 ? 1.0 : 0.0) * (1.0 - smoothstep(0.05, 0.12, length(f)));
        vec3 hv = safe_normalize(sun + view, geo_n);
        sparkle += vec3(0.82, 0.96, 1.25) * 1.25 * dot_ * pow(max(dot(n, hv), 0.0), 190.0) *
                   (1.0 - smoothstep(10.0, 32.0, cam_dist));
    }
    // 11. Snow prints.
    float snow_ao = 1.0;
    if (tracks && !ice_layer) {
        float weight = snow_layer ? 1.0 : smoothstep(0.26, 0.52, luma(albedo));
        float d = clamp(prints.x, 0.0, 1.0) * weight;
        n = safe_normalize(mix(n, geo_n, smoothstep(0.16, 0.72, d) * 0.80) - vec3(print_grad.x, 0.0, print_grad.y) * 0.42 * weight,
                           geo_n);
        albedo = mix(albedo, albedo * vec3(0.76, 0.85, 0.96), d * 0.40);
        cavity *= mix(1.0, 0.84, d);
        snow_ao = mix(1.0, 0.82, d);
        ao *= snow_ao;
        smoothness = mix(smoothness, 0.58, d);
        albedo *= 1.0 + 0.10 * clamp(-prints.x / 0.10, 0.0, 1.0) * weight;
        float melt = prints.y * weight;
        albedo *= 1.0 - vec3(0.32, 0.38, 0.48) * melt * 0.82;
        smoothness = mix(smoothness, 0.90, melt);
        film = max(film, melt);
        if (snow_layer) {
            subsurface += vec3(0.72, 0.86, 1.0) * 0.16 * (1.0 - 0.85 * d) * clamp(dot(n, sun) * 0.5 + 0.5, 0.0, 1.0) *
                          fs_sun_color();
            vec2 cell = floor(world.xz * 28.0);
            vec2 f = fract(world.xz * 28.0) - hash22(cell);
            float dot_ = (hash12(cell + 3.1) >= 0.68 ? 1.0 : 0.0) * (1.0 - smoothstep(0.04, 0.10, length(f)));
            vec3 hv = safe_normalize(sun + view, geo_n);
            sparkle += vec3(1.0, 1.12, 1.30) * 1.10 * dot_ * pow(max(dot(n, hv), 0.0), 160.0) *
                       (1.0 - smoothstep(8.0, 26.0, cam_dist));
        }
    }

    // 18. Blood pools.
    float pool_cover = 0.0;
    bool pools = has_tfx(kTfxBloodPools) && !refl && !studio && finite_or(frame.blood_meta.x, 0.0) >= 1.0 && above_water > -0.02;
    vec3 color;
    // 19. Lava.
    vec3 emissive = vec3(0.0);
    if (lava_layer) {
        vec3 crust = volcanic_crust(world.xz, t);
        vec2 g = vec2(volcanic_crust(world.xz + vec2(0.05, 0.0), t).x - crust.x,
                      volcanic_crust(world.xz + vec2(0.0, 0.05), t).x - crust.x) / 0.05;
        n = safe_normalize(n - vec3(g.x, 0.0, g.y) * 0.42, geo_n);
        vec3 lava = lava_color(crust, 1.0, 0.0);
        float cover = 1.0 - smoothstep(0.16, 0.66, crust.y);
        albedo = mix(vec3(0.014, 0.011, 0.011), vec3(0.006, 0.007, 0.008), crust.z) * mix(0.7, 1.0, fract(crust.x * 19.0));
        emissive = lava * (1.0 - cover);
        smoothness = mix(smoothness, 0.35, cover);
    }

    // 13-14. Sun.
    float ndl_geo = dot(geo_n, sun);
    float shadow = 1.0;
    if (has_tfx(kTfxFullDetail) && shadows_on()) {
        if (ndl_geo <= -0.04) shadow = 0.28;
        else shadow = mix(0.28, 1.0, sun_shadow_taps(world, geo_n, 0.055, 0.00065, 1.75, 0.78));
    }
    shadow *= cavity;
    float roughness = clamp(1.0 - smoothness, 0.065, 0.96);
    float a2 = roughness * roughness;
    a2 *= a2;
    vec3 hv = safe_normalize(sun + view, n);
    float ndl = max(dot(n, sun), 0.0), ndv = max(dot(n, view), 1e-3), ndh = max(dot(n, hv), 0.0);
    vec3 f0 = mix(vec3(mix(0.04, 0.048, film)), albedo, metallic);
    vec3 ms = 1.0 + f0 * (1.0 / max(1.0 - 0.45 * roughness, 0.35) - 1.0) * 0.42;
    vec3 fres = schlick(f0, max(dot(hv, view), 0.0));
    vec3 spec = ggx_d(ndh, a2, 14.0) * fres * ms * mix(0.24, 0.54, film) * (1.0 - 0.8 * underwater);

    // 15. Baked light.
    vec3 baked = clamp(finite_or(v_color.rgb, vec3(1.0)), vec3(0.0), vec3(4.0));
    float void_ = 1.0;
    float abyss_attr = clamp(2.0 - abs(finite_or(v_tangent.w, 1.0)), 0.0, 1.0);
    if (chasm) {
        if (!blend_layer) baked /= clamp(splat, 0.28, 1.0);
        if (world.y < -0.55) void_ = smoothstep(-2.20, -0.55, world.y);
        if (is_crater_void_map(map_id) && peak3(baked) < 0.02) void_ *= 0.0;
    }
    float floor_ = (snow_world || map_id == 51u) ? 0.68 : 0.42;
    baked = max(baked, vec3(floor_ * void_));
    if (underwater > 0.0) baked = mix(baked, vec3(luma(baked)), underwater);
    float day = studio ? 1.0 : fs_daylight();
    vec3 day_l = mix(baked, vec3(1.0, 0.98, 0.94), 0.78 * void_);
    vec3 night_l = max(baked, vec3(0.34, 0.36, 0.40) * void_);
    baked = mix(night_l, day_l, day);

    // 16. Colour.
    vec3 ambient = mix(fs_ground(), fs_sky(), n.y * 0.5 + 0.5);
    float relief = clamp(1.0 + 0.58 * (n.y - geo_n.y), 0.58, 1.26);
    color = albedo * (ambient * relief + subsurface) * ao * mix(0.74, 1.0, cavity) * baked;
    color += (albedo * (1.0 - metallic) * baked + spec) * fs_sun_color() * ndl * shadow;
    color += sparkle * (0.35 + 0.65 * shadow);
    color += emissive;
    if (film > 0.0) {
        float m = 1.0 - ndv, m2 = m * m;  // the 4.5th power as m^4 sqrt(m), cheaper than pow here
        float f = 0.032 + 0.968 * (m2 * m2 * sqrt(m));
        color += fs_sky() * f * film * 0.5;
    }
    if (pools) {
        vec3 pot = blood_potential(world.xz);
        float liquid = pot.x - 0.18 - 0.18 * (mask.b - 0.44);
        color = blood_pool_shade(color, world, view, n, liquid, pot.yz, vec4(-0.018, 0.006, 0.72, 0.75), pool_cover);
    }

    // 17. Point lights.
    float above_frac = clamp(above_water / 0.05 + 1.0, 0.0, 1.0);
    if (has_tfx(kTfxPointLights) && above_frac > 0.0) {
        // In the list's order, as every light would be: the skipped ones would add nothing.
        uvec2 bits = draw_light_bits(fs_point_light_count());
        while ((bits.x | bits.y) != 0u) {
            int i;
            if (bits.x != 0u) {
                i = findLSB(bits.x);
                bits.x &= bits.x - 1u;
            } else {
                i = 32 + findLSB(bits.y);
                bits.y &= bits.y - 1u;
            }
            vec3 lp, lc;
            float lr;
            fs_point_light(i, lp, lr, lc);
            float r = abs(lr);
            if (r <= 0.05) continue;
            float d = max(distance(lp, world), 0.2);
            float att = light_falloff(d, r, 2.0, 0.28);
            if (att <= 0.0) continue;
            vec3 l = safe_normalize(lp - world, n);
            bool torch = lr > 0.0;
            float s = 2.71 * lp.x + 1.93 * lp.z;
            float k = torch ? fs_torch_boost() * (0.85 + 0.10 * sin(10.7 * t + s) + 0.06 * sin(22.4 * t - 1.7 * s) +
                                                  0.03 * cos(34.1 * t + 0.8 * s))
                            : max(1.18 * fs_torch_boost(), 1.42);
            float nl = max(dot(n, l), torch ? 0.0 : 0.30);
            vec3 lh = safe_normalize(l + view, n);
            float sw = mix(torch ? 0.24 : 0.48, 0.96, film);
            vec3 lspec = ggx_d(max(dot(n, lh), 0.0), a2, 12.0) * f0 * sw;
            vec3 add = (albedo * (1.0 - metallic) + lspec) * nl;
            if (!torch) add += pow(max(dot(n, lh), 0.0), 9.0) * 0.065;
            color += add * lc * att * k * above_frac * mix(0.42, 1.0, snow_ao);
        }
    }

    // 20. Underwater map.
    if (underwater_map && !studio) {
        color += caustic_ribbons(world.xz, world.y, t) * albedo * 0.6 * shadow;
        color *= vec3(0.72, 0.96, 1.12);
    }
    // 21. Arena zone.
    float zone_void = 0.0;
    if (has_tfx(kTfxArenaZone) && !studio) color = arena_zone(color, world, t, zone_void);

    // 22. Fog, rim, chasm abyss.
    float rim = 1.0, abyss = 1.0;
    if (!studio) {
        color = underwater_map ? distance_fog(color, world, 36.0, 72.0, 0.62)
                                         : distance_fog(color, world, 48.0, 88.0, 0.42);
        rim = rim_fade(world);
        if (chasm) {
            abyss = smoothstep(-2.40, -0.45, world.y) * abyss_attr;
            if (map_id == 10u) {
                if (abyss < 0.14) discard;
                color = mix(vec3(0.055, 0.135, 0.285), color, abyss);
            } else {
                color *= abyss;
            }
        }
        color *= rim;
    }
    if (map_id == kStudioMap) color = vec3(0.045);  // the studio floor is flat dark grey
    color = clamp(finite_or(color, vec3(0.0)), vec3(0.0), vec3(32.0));

    // 23. Outputs.
    float alpha = base_alphas ? (refl ? 1.0 : clamp(world.y, -1.0e4, 1.0e4)) : a;
    if (base_alphas && studio) alpha = 1.0;
    out_hdr = vec4(color, alpha);
#if defined(ENTRY_FS_MAIN)
    out_gbuf = vec4(n, base_alphas ? gbuf_depth_of(world) : a);
    float refl_smooth = max(0.88 * film, smoothstep(0.58, 0.90, smoothness) * smoothness * 0.62);
    refl_smooth = max(refl_smooth, 0.82 * pool_cover);
    refl_smooth = clamp(refl_smooth, 0.0, 0.94) * rim * abyss;
    // A covered base triangle is plain ground: no metal, no wet film.
    float f0_luma = max(luma(covering ? vec3(0.04) : f0), 0.024);
    vec2 motion = motion_of(v_cur_clip, v_prev_clip, vec2(2.0));
    out_vel_mat = vec4(motion, refl_smooth, base_alphas ? f0_luma : a);
#endif
}
