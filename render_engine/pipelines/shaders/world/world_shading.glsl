// Shading pieces the world surface shaders share: hashes and value noise, GGX terms, map groups,
// the sun shadow filter, the volcanic crust field, the underwater caustic ribbons and the blood-pool
// potential. Every function keeps its inputs finite so a NaN uniform cannot spread into the targets.
#ifndef ZO_WORLD_SHADING_GLSL
#define ZO_WORLD_SHADING_GLSL

const float kPi = 3.14159265;
const float kTau = 6.28318531;

// ---- sanitising ----

// Finite means an exponent short of all ones (NaN and both infinities have it). Tested on the bits,
// without `||`: a short-circuit is a branch, and a software rasteriser runs both sides of each.
const uint kFloatExponent = 0x7F800000u;
float finite_or(float v, float fallback) { return (floatBitsToUint(v) & kFloatExponent) != kFloatExponent ? v : fallback; }
vec2 finite_or(vec2 v, vec2 fallback) {
    return mix(fallback, v, notEqual(floatBitsToUint(v) & kFloatExponent, uvec2(kFloatExponent)));
}
vec3 finite_or(vec3 v, vec3 fallback) {
    return mix(fallback, v, notEqual(floatBitsToUint(v) & kFloatExponent, uvec3(kFloatExponent)));
}
vec4 finite_or(vec4 v, vec4 fallback) {
    return mix(fallback, v, notEqual(floatBitsToUint(v) & kFloatExponent, uvec4(kFloatExponent)));
}
vec3 safe_normalize(vec3 v, vec3 fallback) {
    v = finite_or(v, fallback);
    float l = dot(v, v);
    return l > 1e-12 ? v * inversesqrt(l) : fallback;
}

// The frame block's values as the surface shaders use them: NaN or infinite entries fall back to
// neutral values and ranges are clamped, so a broken block still yields finite, bounded colours.
float fs_time() { return clamp(finite_or(frame.camera_pos_time.w, 0.0), -1.0e5, 1.0e5); }
float fs_prev_time() { return clamp(finite_or(frame.render_params.z, fs_time()), -1.0e5, 1.0e5); }
float fs_elapsed() { return clamp(fs_time() - fs_prev_time(), 0.0, 0.05); }
vec3 fs_camera() { return clamp(finite_or(frame.camera_pos_time.xyz, vec3(128.0, 10.0, 128.0)), vec3(-1e5), vec3(1e5)); }
vec3 fs_sun_dir() { return safe_normalize(frame.sun_dir_water_y.xyz, vec3(0.0, 1.0, 0.0)); }
float fs_water_y() { return clamp(finite_or(frame.sun_dir_water_y.w, -1000.0), -1.0e5, 1.0e5); }
vec3 fs_sun_color() { return clamp(finite_or(frame.sun_color_clip_sign.rgb, vec3(0.0)), vec3(0.0), vec3(64.0)); }
vec3 fs_sky() { return clamp(finite_or(frame.sky_ambient_point_count.rgb, vec3(0.0)), vec3(0.0), vec3(64.0)); }
vec3 fs_ground() { return clamp(finite_or(frame.ground_ambient_torch.rgb, vec3(0.0)), vec3(0.0), vec3(64.0)); }
float fs_torch_boost() { return clamp(finite_or(frame.ground_ambient_torch.w, 1.0), 0.0, 16.0); }
vec3 fs_fog_color() { return clamp(finite_or(frame.fog_color_viewport_w.rgb, vec3(0.0)), vec3(0.0), vec3(64.0)); }
vec2 fs_viewport() {
    return clamp(finite_or(vec2(frame.fog_color_viewport_w.w, frame.viewport_h_pad.x), vec2(1.0)), vec2(1.0), vec2(16384.0));
}
float fs_daylight() { return clamp(finite_or(frame.fish_count_daylight.y, 1.0), 0.0, 1.0); }
float fs_detail_scale() { return clamp(finite_or(frame.render_params.x, 1.0), 0.25, 16.0); }
float fs_shadow_quality() { return finite_or(frame.render_params.y, 0.0); }
float fs_skin_mode() { return finite_or(frame.render_params.w, 0.0); }
bool fs_preview() { return fs_shadow_quality() < -0.5; }
int fs_point_light_limit() { return frame_reflection_pass() ? 6 : 64; }
// From the stored count (sky_ambient_point_count.w) and the pass's limit.
int point_light_count_of(float stored, int limit) { return min(int(clamp(finite_or(stored, 0.0), 0.0, 64.0)), limit); }
int fs_point_light_count() { return point_light_count_of(frame.sky_ambient_point_count.w, fs_point_light_limit()); }
// A point light read safely: an unusable slot comes back with radius 0 (skipped).
void fs_point_light(int i, out vec3 pos, out float radius, out vec3 color) {
    PointLightGpu l = frame.point_lights[clamp(i, 0, 63)];
    pos = clamp(finite_or(l.pos_range.xyz, vec3(0.0)), vec3(-1e5), vec3(1e5));
    radius = clamp(finite_or(l.pos_range.w, 0.0), -1000.0, 1000.0);
    color = clamp(finite_or(l.color_intensity.rgb, vec3(0.0)) * clamp(finite_or(l.color_intensity.w, 0.0), 0.0, 64.0),
                  vec3(0.0), vec3(256.0));
}
// Trample entries end at the first empty slot; at most `cap` are read.
vec4 fs_trample(int i) {
    return clamp(finite_or(frame.trample_spheres[clamp(i, 0, 31)], vec4(0.0)), vec4(-1.0e6), vec4(1.0e6));
}
bool trample_end(vec4 e) { return abs(e.w) <= 0.05; }

float view_distance(vec3 world) { return distance(world, fs_camera()); }

// Map rim and horizon fade with a finite result for any position.
float rim_fade(vec3 world) { return clamp(finite_or(map_rim_visibility(clamp(world, vec3(-1e5), vec3(1e5))), 0.0), 0.0, 1.0); }

vec3 distance_fog(vec3 color, vec3 world, float start, float span, float cap) {
    float f = clamp((view_distance(world) - start) / span, 0.0, cap);
    return mix(color, fs_fog_color(), f * f);
}

vec2 motion_of(vec4 cur_clip, vec4 prev_clip, vec2 no_history) {
    vec4 c = finite_or(cur_clip, vec4(0.0, 0.0, 0.0, 1.0));
    vec4 p = finite_or(prev_clip, vec4(0.0));
    return clamp(finite_or(screen_motion(c, p, no_history), no_history), vec2(-4.0), vec2(4.0));
}

float gbuf_depth_of(vec3 world) {
    float view = max(dot(world - fs_camera(), safe_normalize(frame.viewport_h_pad.yzw, vec3(0.0, 0.0, 1.0))), 0.05);
    return clamp(view - finite_or(frame.fish_count_daylight.w, 0.0), -1.0e4, 9999.0);
}

float luma(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }
float peak3(vec3 c) { return max(max(c.r, c.g), c.b); }
vec3 to_gamma(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }
vec3 from_gamma(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

// ---- map groups ----

bool is_snow_map(uint m) { return m == 2u || m == 57u || m == 58u || m == 194u || m == 200u; }
bool is_chasm_map(uint m) {
    return m == 1u || m == 2u || m == 4u || m == 8u || m == 9u || m == 10u || m == 11u || m == 18u || m == 24u ||
           m == 30u || m == 31u || m == 33u || m == 34u || m == 37u || m == 38u || m == 39u || m == 41u || m == 42u ||
           m == 51u || m == 56u || m == 57u || m == 58u || m == 63u || m == 80u || m == 81u;
}
bool is_crater_void_map(uint m) {
    return m == 30u || m == 34u || m == 37u || m == 38u || m == 39u || m == 56u || m == 57u || m == 63u || m == 80u ||
           m == 81u;
}
bool is_lava_map(uint m) {
    return m == 1u || m == 4u || m == 31u || m == 41u || m == 42u || m == 63u || m == 195u || m == 196u;
}
bool is_frozen_map(uint m) { return is_snow_map(m); }
bool is_aqua_map(uint m) { return m == 3u || m == 10u || m == 192u || m == 7u || m == 197u; }
bool is_trench_map(uint m) { return m == 7u || m == 197u; }
bool is_ice_tint_map(uint m) { return is_frozen_map(m) || m == 34u || m == 51u || m == 193u; }
const uint kStudioMap = 254u;
const uint kUnderwaterMap = 7u;

// ---- hashes and noise ----

float hash12(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float hash13(vec3 p) { return fract(sin(dot(p, vec3(127.1, 311.7, 74.7))) * 43758.5453); }
vec2 hash22(vec2 p) {
    return fract(sin(vec2(dot(p, vec2(127.1, 311.7)), dot(p, vec2(269.5, 183.3)))) * 43758.5453);
}

// Quintic value noise in 0..1 with its analytic gradient.
vec3 value_noise_d(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * f * (f * (f * 6.0 - 15.0) + 10.0);
    vec2 du = 30.0 * f * f * (f * (f - 2.0) + 1.0);
    float a = hash12(i), b = hash12(i + vec2(1, 0)), c = hash12(i + vec2(0, 1)), d = hash12(i + vec2(1, 1));
    float v = a + (b - a) * u.x + (c - a) * u.y + (a - b - c + d) * u.x * u.y;
    vec2 g = du * vec2(b - a + (a - b - c + d) * u.y, c - a + (a - b - c + d) * u.x);
    return vec3(v, g);
}
float value_noise(vec2 p) { return value_noise_d(p).x; }
float value_noise3(vec3 p) {
    vec3 i = floor(p), f = fract(p);
    vec3 u = f * f * (3.0 - 2.0 * f);
    float n000 = hash13(i), n100 = hash13(i + vec3(1, 0, 0)), n010 = hash13(i + vec3(0, 1, 0));
    float n110 = hash13(i + vec3(1, 1, 0)), n001 = hash13(i + vec3(0, 0, 1)), n101 = hash13(i + vec3(1, 0, 1));
    float n011 = hash13(i + vec3(0, 1, 1)), n111 = hash13(i + vec3(1, 1, 1));
    return mix(mix(mix(n000, n100, u.x), mix(n010, n110, u.x), u.y), mix(mix(n001, n101, u.x), mix(n011, n111, u.x), u.y),
               u.z);
}

// Edge distance of a 3 × 3 cell Voronoi pattern (small at cell borders).
float voronoi_edge(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    float d1 = 8.0, d2 = 8.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            vec2 c = vec2(x, y);
            vec2 o = c + hash22(i + c) - f;
            float d = dot(o, o);
            if (d < d1) {
                d2 = d1;
                d1 = d;
            } else if (d < d2) {
                d2 = d;
            }
        }
    return sqrt(d2) - sqrt(d1);
}

// ---- lighting terms ----

float ggx_d(float ndh, float a2, float cap) {
    float d = ndh * ndh * (a2 - 1.0) + 1.0;
    return min(a2 / max(kPi * d * d, 1e-6), cap);
}
// The fifth power by multiplying: a software rasteriser evaluates pow as exp2(log2(x) * y).
vec3 schlick(vec3 f0, float cos_t) {
    float m = 1.0 - clamp(cos_t, 0.0, 1.0), m2 = m * m;
    return f0 + (1.0 - f0) * (m2 * m2 * m);
}

// Point-light attenuation (1 − d / r)^p / (1 + k d²), 0 outside the light.
float light_falloff(float d, float r, float power, float k) {
    if (d >= r || r <= 0.05) return 0.0;
    return pow(1.0 - d / r, power) / (1.0 + k * d * d);
}

// Sun shadow: one, four or eight comparison taps around the point's shadow-map position, rotated by
// a position hash; `push` along the normal, `bias` off the reference depth, `radius` in texels.
// Outside the shadow map's square or depth range the point is lit (1). Returns the lit fraction.
float sun_shadow_taps(vec3 world, vec3 n, float push, float bias, float radius, float four_scale) {
    vec4 clip = frame.light_view_proj * vec4(world + n * push, 1.0);
    if (!(abs(clip.w) > 1e-6)) return 1.0;
    vec3 ndc = clip.xyz / clip.w;
    vec2 uv = vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
    if (!(all(greaterThanEqual(uv, vec2(0.002))) && all(lessThanEqual(uv, vec2(0.998))) && ndc.z >= 0.0 && ndc.z <= 1.0))
        return 1.0;
    float ref = ndc.z - bias;
    if (frame_reflection_pass()) return textureLod(sampler2DShadow(shadow_map, shadow_sampler), vec3(uv, ref), 0.0);
    vec2 texel = 1.0 / vec2(textureSize(sampler2DShadow(shadow_map, shadow_sampler), 0));
    float rot = hash12(floor(world.xz * 37.0) + world.y) * kTau;
    float sum = 0.0;
    if (fs_shadow_quality() < 1.5) {
        for (int i = 0; i < 4; ++i) {
            float a = rot + float(i) * 0.5 * kPi;
            vec2 o = vec2(cos(a), sin(a)) * four_scale * radius * texel;
            sum += textureLod(sampler2DShadow(shadow_map, shadow_sampler), vec3(uv + o, ref), 0.0);
        }
        return sum * 0.25;
    }
    for (int i = 0; i < 8; ++i) {
        float a = rot + float(i) * 2.3999632;
        vec2 o = vec2(cos(a), sin(a)) * radius * sqrt((float(i) + 0.5) / 8.0) * texel;
        sum += textureLod(sampler2DShadow(shadow_map, shadow_sampler), vec3(uv + o, ref), 0.0);
    }
    return sum * 0.125;
}
// One comparison tap (the water shaders); 1 outside the map.
float sun_shadow_one_tap(vec3 world, float bias) {
    vec4 clip = frame.light_view_proj * vec4(world, 1.0);
    if (!(abs(clip.w) > 1e-6)) return 1.0;
    vec3 ndc = clip.xyz / clip.w;
    vec2 uv = vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
    if (!(all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0))) && ndc.z >= 0.0 && ndc.z <= 1.0))
        return 1.0;
    return textureLod(sampler2DShadow(shadow_map, shadow_sampler), vec3(uv, ndc.z - bias), 0.0);
}
bool shadows_on_for(float quality) { return quality >= 0.5; }
bool shadows_on() { return shadows_on_for(fs_shadow_quality()); }

// ---- volcanic crust (terrain lava layers and lava rivers) ----

// x crust height, y molten heat, z obsidian mask.
vec3 volcanic_crust(vec2 p, float t) {
    vec2 q = p * 0.55;
    vec2 warp = vec2(value_noise(q + vec2(0.0, 0.07 * t)), value_noise(q + vec2(5.2, 1.3) - vec2(0.05 * t, 0.0)));
    q += (warp - 0.5) * 1.6;
    float h = 0.0, amp = 0.5, freq = 1.0;
    for (int o = 0; o < 4; ++o) {
        h += amp * value_noise(q * freq + vec2(0.03 * t));
        amp *= 0.5;
        freq *= 2.03;
    }
    float ridge = 1.0 - abs(value_noise(q * 2.7 + vec2(1.7, 9.2)) * 2.0 - 1.0);
    float tears = smoothstep(0.72, 0.96, ridge);
    float heat = clamp((1.0 - h) * 0.9 + tears * 0.55 - 0.25 + 0.06 * sin(0.8 * t + q.x), 0.0, 1.0);
    float obsidian = smoothstep(0.55, 0.80, value_noise(q * 4.1 + vec2(3.3, 7.7)));
    return vec3(h, heat, obsidian);
}
vec3 magma_ramp(float h) {
    vec3 c = vec3(0.012, 0.005, 0.004);
    c = mix(c, vec3(0.68, 0.018, 0.002), smoothstep(0.08, 0.30, h));
    c = mix(c, vec3(1.78, 0.12, 0.008), smoothstep(0.28, 0.54, h));
    c = mix(c, vec3(3.15, 0.52, 0.024), smoothstep(0.52, 0.80, h));
    c = mix(c, vec3(4.85, 2.05, 0.38), smoothstep(0.78, 0.98, h));
    return c;
}
// Lava colour with the crust laid over it (cover in 0..1 adds rock over the magma).
vec3 lava_color(vec3 crust, float heat_scale, float extra_cover) {
    float heat = crust.y * heat_scale;
    vec3 rock = mix(vec3(0.014, 0.011, 0.011), vec3(0.006, 0.007, 0.008), crust.z);
    rock *= mix(0.75, 1.0, fract(crust.x * 23.0));
    float cover = clamp(1.0 - smoothstep(0.16, 0.66, heat) + extra_cover, 0.0, 1.0);
    return mix(magma_ramp(heat), rock, cover);
}

// ---- underwater caustic ribbons (map 7) ----

float caustic_layer(vec2 p, float angle, float t) {
    vec2 r = vec2(cos(angle) * p.x - sin(angle) * p.y, sin(angle) * p.x + cos(angle) * p.y);
    float w = sin(r.x * 2.1 + t * 0.9 + sin(r.y * 1.3 + t * 0.4) * 1.2);
    return pow(1.0 - abs(w), 6.0);
}
vec3 caustic_ribbons(vec2 xz, float height, float t) {
    vec2 p = (xz + vec2(0.26, 0.18) * height) * 0.88;
    vec3 c;
    for (int ch = 0; ch < 3; ++ch) {
        vec2 q = p + float(ch - 1) * vec2(0.012, 0.008);
        c[ch] = (caustic_layer(q, 0.0, t) + caustic_layer(q, 2.1, t * 1.1) + caustic_layer(q, 4.2, t * 0.9)) / 3.0;
    }
    return c * (0.70 + 0.30 * sin(0.6 * t + 0.3 * xz.x));
}

// ---- blood pools ----

// Metaball potential of the splat list at a point (each a lobed dome), with its gradient in yz.
vec3 blood_potential(vec2 xz) {
    int count = int(clamp(finite_or(frame.blood_meta.x, 0.0), 0.0, 32.0));
    // Nothing to do outside the splat group's reach.
    vec2 centre = clamp(finite_or(frame.blood_meta.yz, vec2(0.0)), vec2(-1e5), vec2(1e5));
    float reach = clamp(finite_or(frame.blood_meta.w, 0.0), 0.0, 1e5);
    if (count == 0 || distance(xz, centre) > reach + 0.5) return vec3(0.0);
    vec2 warp = vec2(value_noise(xz * 3.1), value_noise(xz * 3.1 + vec2(7.3, 2.9))) - 0.5;
    vec2 p = xz + warp * 0.08;
    float pot = 0.0;
    vec2 grad = vec2(0.0);
    for (int i = 0; i < count; ++i) {
        vec4 s = clamp(finite_or(frame.blood_splats[i], vec4(0.0)), vec4(-1e5), vec4(1e5));
        float seed = floor(s.w), strength = fract(s.w);
        vec2 d = p - s.xy;
        float theta = atan(d.y, d.x + 1e-6);
        float lobe = 0.13 * sin(3.0 * theta + seed) + 0.08 * cos(5.0 * theta + 1.7 * seed) + 0.05 * sin(8.0 * theta + 2.3 * seed);
        float rad = max(s.z * (1.0 + lobe), 0.01);
        float r2 = dot(d, d) / (rad * rad);
        if (r2 >= 1.0) continue;
        float k = 1.0 - r2;
        pot += k * k * 1.28 * strength;
        grad += -4.0 * k * d / (rad * rad) * 1.28 * strength;
    }
    return vec3(pot, grad);
}

// Liquid blood over a surface colour: returns the new colour and (through `n`) the meniscus normal;
// `cover` is the pool's coverage 0..1.
// `margin` holds the wet margin's smoothstep range (xy), its darkest factor (z) and weight (w).
vec3 blood_pool_shade(vec3 base, vec3 world, vec3 view, inout vec3 n, float liquid, vec2 grad, vec4 margin_shape,
                      out float cover) {
    float margin = smoothstep(margin_shape.x, margin_shape.y, liquid);
    vec3 color = base * mix(1.0, margin_shape.z, margin_shape.w * margin);
    cover = smoothstep(0.0, 0.02, liquid);
    if (cover <= 0.0) return color;
    vec3 meniscus = safe_normalize(vec3(-grad.x * 0.08, 1.0, -grad.y * 0.08), vec3(0.0, 1.0, 0.0));
    n = safe_normalize(mix(n, meniscus, cover), n);
    vec3 trans = exp(-vec3(3.4, 42.0, 48.0) * 2.4 * max(liquid, 0.0));
    float thick = clamp(liquid * 6.0, 0.0, 1.0);
    vec3 pigment = mix(vec3(0.155, 0.0012, 0.002), vec3(0.026, 0.0002, 0.0004), thick);
    vec3 h = safe_normalize(fs_sun_dir() + view, vec3(0.0, 1.0, 0.0));
    vec3 glint = fs_sun_color() * pow(max(dot(meniscus, h), 0.0), 220.0) * 1.6;
    // Nearby lights glint on the liquid as sharply as the sun, fading with the lights' falloff.
    int count = fs_point_light_count();
    for (int i = 0; i < count; ++i) {
        vec3 lp, lc;
        float lr;
        fs_point_light(i, lp, lr, lc);
        float att = light_falloff(max(distance(lp, world), 0.2), abs(lr), 2.0, 0.28);
        if (att <= 0.0) continue;
        vec3 hl = safe_normalize(safe_normalize(lp - world, meniscus) + view, meniscus);
        glint += lc * att * pow(max(dot(meniscus, hl), 0.0), 220.0) * 1.6;
    }
    vec3 liquid_color = color * trans + pigment * (fs_sky() + fs_sun_color() * 0.5) + glint;
    return mix(color, liquid_color, cover);
}

#endif
