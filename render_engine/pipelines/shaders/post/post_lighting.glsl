// The first half of the post chain: ambient occlusion with one bounce of indirect light, its
// temporal accumulation and denoise, the bloom pyramid and the temporal resolve (with contact
// shadows, screen-space reflections and sun shafts).
#ifndef ZO_POST_LIGHTING_GLSL
#define ZO_POST_LIGHTING_GLSL

// ---- ambient occlusion (32-sector visibility bitmask) and indirect light ----
uint sector_bits(float start, float end) {
    int s = int(round(32.0 * clamp(start, 0.0, 1.0)));
    int e = int(round(32.0 * clamp(end, 0.0, 1.0)));
    if (s >= e || s >= 32) return 0u;
    int count = e - s;
    return count >= 32 ? 0xFFFFFFFFu : ((1u << uint(count)) - 1u) << uint(s);
}

vec4 gtao_ssrtgi(vec2 uv) {
    float ao_quality = post.lens_fx_params.w;
    bool gi_on = post.proj_tan_and_flags.z > 0.5;
    GSample g = decode_gbuf(TAP(t_in1, uv));
    if ((ao_quality < 0.5 && !gi_on) || g.sky) return vec4(0.0, 0.0, 0.0, 1.0);
    vec2 texel = 1.0 / SIZE_OF(t_in1);
    vec2 uuv = uv - jitter();
    vec3 n = view_normal(g.n);
    vec3 p = view_pos(uuv, g.depth) + n * 0.015;
    vec3 v = normalize(-p);
    const float kRadius = 1.40, kGiRadius = 2.85;
    vec2 radius = kRadius / max(2.0 * post.proj_tan_and_flags.xy * g.depth, vec2(0.25));
    radius = clamp(radius, 3.0 * texel, vec2(0.10, 0.17));
    float a = ign(gl_FragCoord.xy, noise_phase());
    float b = fract(7.13 * a + 0.37);
    int slices = ao_quality <= 1.5 ? 1 : 2;
    float visibility = 0.0;
    vec3 indirect = vec3(0.0);
    for (int slice = 0; slice < slices; ++slice) {
        float phi = (float(slice) + a) * kPi / float(slices);
        vec2 dir_uv = vec2(cos(phi), -sin(phi));
        vec3 dir = vec3(cos(phi), sin(phi), 0.0);
        vec3 ortho = dir - dot(dir, v) * v;
        float ortho_len = length(ortho);
        ortho = ortho_len > 1e-5 ? ortho / ortho_len : vec3(1.0, 0.0, 0.0);
        vec3 axis = normalize(cross(ortho, v));
        vec3 pn = n - axis * dot(n, axis);
        float pn_len = max(length(pn), 1e-5);
        float cos_n = clamp(dot(pn, v) / pn_len, -1.0, 1.0);
        float gamma = sign(dot(ortho, pn)) * acos(cos_n);
        gamma = clamp(gamma, -(kPi * 0.5 - 0.02), kPi * 0.5 - 0.02);
        float lo = gamma - kPi * 0.5 + 0.032;
        float span = max(kPi - 0.064, 0.25);
        uint mask = 0u;
        for (int step_i = 0; step_i < 4; ++step_i) {
            float s = (float(step_i) - 0.65 + 0.65 * b) * 0.25;
            float t = max(0.78 * s * s + 0.22 * s, 0.05);
            vec2 offset = dir_uv * radius * t;
            float thickness = 0.26 + 0.24 * t;
            for (int side = 0; side < 2; ++side) {
                vec2 suv = clamp(uv + (side == 0 ? offset : -offset), vec2(0.002), vec2(0.998));
                GSample sg = decode_gbuf(TAP(t_in1, suv));
                if (sg.sky) continue;
                vec3 sp = view_pos(suv - jitter(), sg.depth);
                vec3 dv = sp - p;
                float d2 = dot(dv, dv);
                if (d2 <= 1e-5) continue;
                float d = sqrt(d2);
                if (d < kRadius) {
                    vec3 back = dv - v * thickness;
                    float front_a = atan(dot(dv, ortho), dot(dv, v));
                    float back_a = atan(dot(back, ortho), dot(back, v));
                    float start = (min(front_a, back_a) - lo) / span;
                    float end = (max(front_a, back_a) - lo) / span;
                    end = mix(start, end, clamp(1.0 - (d / kRadius) * (d / kRadius), 0.0, 1.0));
                    mask |= sector_bits(start, end);
                }
                if ((step_i & 1) == 0 && gi_on && d < kGiRadius) {
                    float c = clamp(dot(dv / d, n) - 0.05, 0.0, 1.0);
                    if (c > 0.0) {
                        vec3 hdr = TAP(t_in0, suv).rgb;
                        float fall = 1.0 - d / kGiRadius;
                        indirect += hdr / (1.0 + 0.38 * luma(hdr)) * c * fall * fall * 2.0;
                    }
                }
            }
        }
        visibility += 1.0 - float(bitCount(mask)) / 32.0;
    }
    float ao = ao_quality < 0.5 ? 1.0 : clamp(pow(visibility / float(slices), 1.24), 0.10, 1.0);
    return vec4(indirect * 0.25 / float(slices), ao);
}

vec4 ao_gi_temporal(vec2 uv) {
    vec4 current = TAP(t_in0, uv);
    GSample g = decode_gbuf(TAP(t_in1, uv));
    vec2 vel = TAP(t_in5, uv).xy;
    vec2 prev_uv = uv + vel;
    if (g.sky || history_reset() || any(greaterThan(abs(vel), vec2(1.5))) || any(lessThan(prev_uv, vec2(0.002))) ||
        any(greaterThan(prev_uv, vec2(0.998))))
        return current;
    vec2 texel = 1.0 / SIZE_OF(t_in0);
    vec4 lo = current, hi = current;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            vec4 s = TAP(t_in0, clamp(uv + vec2(x, y) * texel, vec2(0.001), vec2(0.999)));
            lo = min(lo, s);
            hi = max(hi, s);
        }
    float motion = length(vel * SIZE_OF(t_in1));
    float gate = clamp(g.reactive + 0.08 * motion, 0.0, 0.88);
    vec4 slack = vec4(0.045, 0.045, 0.045, 0.055) * (1.0 - gate);
    vec4 history = clamp(TAP(t_in2, prev_uv), lo - slack, hi + slack);
    float factor = clamp(0.14 + 0.22 * g.reactive + 0.015 * motion, 0.12, 0.65);
    return mix(history, current, factor);
}

vec4 bilateral_denoise(vec2 uv) {
    GSample g = decode_gbuf(TAP(t_in1, uv));
    if (g.sky) return vec4(0.0, 0.0, 0.0, 1.0);
    vec2 texel = 1.0 / SIZE_OF(t_in0);
    vec4 sum = TAP(t_in0, uv);
    float weight = 1.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            if (x == 0 && y == 0) continue;
            vec2 suv = uv + vec2(x, y) * 1.35 * texel;
            GSample sg = decode_gbuf(TAP(t_in1, suv));
            if (sg.sky) continue;
            float r2 = float(x * x + y * y);
            float w = exp(-0.55 * r2) * exp(-11.5 * abs(sg.depth - g.depth) / max(1.0, 0.08 * g.depth)) *
                      pow(clamp(dot(g.n, sg.n), 0.0, 1.0), 16.0);
            sum += TAP(t_in0, suv) * w;
            weight += w;
        }
    // The centre alone carries weight 1, so the sum never falls to 1e-5.
    return sum / weight;
}

// ---- bloom ----
vec3 bloom_threshold(vec3 c) {
    c = clamp(c, 0.0, 28.0);
    float brightness = max3(c);
    const float kThreshold = 1.06, kKnee = 0.56;
    float soft = clamp(brightness - kThreshold + kKnee, 0.0, 2.0 * kKnee);
    float contribution = (max(brightness - kThreshold, 0.0) + soft * soft / (4.0 * kKnee + 1e-4)) / max(brightness, 1e-4);
    return c * contribution;
}

vec3 bloom_downsample(vec2 uv, bool karis) {
    vec2 t = 1.0 / SIZE_OF(t_in0);
    // a . b . c
    // . d . e .
    // f . g . h
    // . i . j .
    // k . l . m
    vec3 a = TAP(t_in0, uv + t * vec2(-2, -2)).rgb, b = TAP(t_in0, uv + t * vec2(0, -2)).rgb;
    vec3 c = TAP(t_in0, uv + t * vec2(2, -2)).rgb, d = TAP(t_in0, uv + t * vec2(-1, -1)).rgb;
    vec3 e = TAP(t_in0, uv + t * vec2(1, -1)).rgb, f = TAP(t_in0, uv + t * vec2(-2, 0)).rgb;
    vec3 g = TAP(t_in0, uv).rgb, h = TAP(t_in0, uv + t * vec2(2, 0)).rgb;
    vec3 i = TAP(t_in0, uv + t * vec2(-1, 1)).rgb, j = TAP(t_in0, uv + t * vec2(1, 1)).rgb;
    vec3 k = TAP(t_in0, uv + t * vec2(-2, 2)).rgb, l = TAP(t_in0, uv + t * vec2(0, 2)).rgb;
    vec3 m = TAP(t_in0, uv + t * vec2(2, 2)).rgb;
    if (!karis)
        return g * 0.125 + (a + c + k + m) * 0.03125 + (b + f + h + l) * 0.0625 + (d + e + i + j) * 0.125;
    a = bloom_threshold(a), b = bloom_threshold(b), c = bloom_threshold(c), d = bloom_threshold(d);
    e = bloom_threshold(e), f = bloom_threshold(f), g = bloom_threshold(g), h = bloom_threshold(h);
    i = bloom_threshold(i), j = bloom_threshold(j), k = bloom_threshold(k), l = bloom_threshold(l);
    m = bloom_threshold(m);
    vec3 groups[5] = vec3[](0.25 * (d + e + i + j), 0.25 * (a + b + f + g), 0.25 * (b + c + g + h),
                            0.25 * (f + g + k + l), 0.25 * (g + h + l + m));
    const float kGroupWeight[5] = float[](0.5, 0.125, 0.125, 0.125, 0.125);
    vec3 sum = vec3(0.0);
    float wsum = 0.0;
    for (int n = 0; n < 5; ++n) {
        float w = kGroupWeight[n] / (1.0 + luma(groups[n]));
        sum += groups[n] * w;
        wsum += w;
    }
    return sum / max(wsum, 1e-6);
}

vec3 bloom_upsample(vec2 uv) {
    vec2 t = 1.15 / SIZE_OF(t_in0);
    vec3 tent = TAP(t_in0, uv).rgb * 4.0;
    tent += (TAP(t_in0, uv + vec2(t.x, 0)).rgb + TAP(t_in0, uv - vec2(t.x, 0)).rgb + TAP(t_in0, uv + vec2(0, t.y)).rgb +
             TAP(t_in0, uv - vec2(0, t.y)).rgb) * 2.0;
    tent += TAP(t_in0, uv + t).rgb + TAP(t_in0, uv - t).rgb + TAP(t_in0, uv + vec2(t.x, -t.y)).rgb +
            TAP(t_in0, uv + vec2(-t.x, t.y)).rgb;
    return TAP(t_in1, uv).rgb + 0.85 * tent / 16.0;
}

// ---- temporal resolve ----
vec3 rgb_to_ycocg(vec3 c) {
    return vec3(0.25 * c.r + 0.5 * c.g + 0.25 * c.b, 0.5 * c.r - 0.5 * c.b, -0.25 * c.r + 0.5 * c.g - 0.25 * c.b);
}
vec3 ycocg_to_rgb(vec3 c) { return vec3(c.x + c.y - c.z, c.x + c.z, c.x - c.y - c.z); }

// The two-lobe Lanczos approximation: a base window times (lobe d2 - 1)^2, cut at d2 = 1 / lobe.
float lanczos2_window(float d2, float lobe) {
    d2 = min(d2, 1.0 / lobe);
    float wa = lobe * d2 - 1.0;
    float wb = 0.4 * d2 - 1.0;
    return wa * wa * ((25.0 / 16.0) * wb * wb - (25.0 / 16.0 - 1.0));
}

struct UpscaleTaps {
    vec3 sum;
    float wsum;
    vec2 f, dir, across_along;
    float lobe;
};
void upscale_tap(inout UpscaleTaps a, ivec2 tap, vec3 c) {
    vec2 off = vec2(tap) - a.f;
    vec2 r = vec2(dot(off, a.dir), dot(off, vec2(-a.dir.y, a.dir.x))) * a.across_along;
    float w = lanczos2_window(dot(r, r), a.lobe);
    a.sum += c * w;
    a.wsum += w;
}

// A directional two-lobe Lanczos upscale from 12 taps: the kernel narrows across edges and
// widens along them, its lobe sharpens from 1/2 on flat ground to 0.21 on a full edge, and the
// result is clamped to the centre's 2x2 range so that it never rings. The taps are the centre 2x2
// (c00 at the base texel) and the outer pairs above (n), left (w), right (e) and below (s) it.
vec3 upscale_of_taps(vec2 f, vec3 c00, vec3 c10, vec3 c01, vec3 c11, vec3 n0, vec3 n1, vec3 w0, vec3 e0, vec3 w1,
                     vec3 e1, vec3 s0, vec3 s1) {
    float l00 = luma(c00), l10 = luma(c10), l01 = luma(c01), l11 = luma(c11);
    vec2 grad = vec2((l10 + l11) - (l00 + l01), (l01 + l11) - (l00 + l10));
    float glen = length(grad);
    float edge = clamp(3.8 * glen, 0.0, 1.0);
    vec2 dir = glen > 1e-5 ? grad / glen : vec2(1.0, 0.0);
    vec2 across_along = vec2(mix(1.0, 1.48, edge), mix(1.0, 0.78, edge));
    float lobe = 0.5 + ((0.25 - 0.04) - 0.5) * edge;
    // The sum keeps its tap order.
    UpscaleTaps a = UpscaleTaps(vec3(0.0), 0.0, f, dir, across_along, lobe);
    upscale_tap(a, ivec2(0, -1), n0);
    upscale_tap(a, ivec2(1, -1), n1);
    upscale_tap(a, ivec2(-1, 0), w0);
    upscale_tap(a, ivec2(0, 0), c00);
    upscale_tap(a, ivec2(1, 0), c10);
    upscale_tap(a, ivec2(2, 0), e0);
    upscale_tap(a, ivec2(-1, 1), w1);
    upscale_tap(a, ivec2(0, 1), c01);
    upscale_tap(a, ivec2(1, 1), c11);
    upscale_tap(a, ivec2(2, 1), e1);
    upscale_tap(a, ivec2(0, 2), s0);
    upscale_tap(a, ivec2(1, 2), s1);
    vec3 sum = a.sum;
    float wsum = a.wsum;
    vec3 lo = min(min(c00, c10), min(c01, c11)), hi = max(max(c00, c10), max(c01, c11));
    return clamp(sum / (abs(wsum) > 1e-5 ? wsum : 1.0), lo, hi);
}

vec3 spatial_upscale(texture2D t, vec2 uv) {
    if (!has_fx(kFxDirectionalUpscale)) return TAP(t, uv).rgb;
    vec2 size = SIZE_OF(t);
    vec2 pp = uv * size - 0.5;
    ivec2 base = ivec2(floor(pp));
    vec2 f = pp - floor(pp);
    vec3 c00 = FETCH(t, base).rgb, c10 = FETCH(t, base + ivec2(1, 0)).rgb;
    vec3 c01 = FETCH(t, base + ivec2(0, 1)).rgb, c11 = FETCH(t, base + ivec2(1, 1)).rgb;
#ifdef ZO_HALF_SCALE_UPSCALE
    // At exactly half the output's size (fewer than 1000 texels an axis, so the clamped position
    // keeps the base) a 2x2 pixel quad's left pixels have their base one texel left of the right
    // pixels', its top pixels one above the bottom pixels'. A software rasteriser pays for every
    // fetch, so each pixel fetches its centre 2x2 and only the outer tap on its own side of each
    // outer pair; the tap on the far side is a neighbour's centre texel. A quad straddling the
    // drawn rectangle's edge runs its outside pixels as helpers, which fetch as the others do.
    bool left = (int(gl_FragCoord.x) & 1) == 0, top = (int(gl_FragCoord.y) & 1) == 0;
    vec3 x0 = FETCH(t, base + ivec2(left ? -1 : 2, 0)).rgb, x1 = FETCH(t, base + ivec2(left ? -1 : 2, 1)).rgb;
    vec3 y0 = FETCH(t, base + ivec2(0, top ? -1 : 2)).rgb, y1 = FETCH(t, base + ivec2(1, top ? -1 : 2)).rgb;
    // Each pixel sends the column (row) its neighbour needs: a left pixel its left column, which is the
    // right pixel's far-left pair, a right pixel its right column, the left pixel's far-right pair.
    vec3 h0 = subgroupQuadSwapHorizontal(left ? c00 : c10), h1 = subgroupQuadSwapHorizontal(left ? c01 : c11);
    vec3 v0 = subgroupQuadSwapVertical(top ? c00 : c01), v1 = subgroupQuadSwapVertical(top ? c10 : c11);
    return upscale_of_taps(f, c00, c10, c01, c11, top ? y0 : v0, top ? y1 : v1, left ? x0 : h0, left ? h0 : x0,
                           left ? x1 : h1, left ? h1 : x1, top ? v0 : y0, top ? v1 : y1);
#else
    // The centre 2x2 was read above; a software rasteriser pays for every fetch, so the other
    // eight are the only new reads.
    return upscale_of_taps(f, c00, c10, c01, c11, FETCH(t, base + ivec2(0, -1)).rgb, FETCH(t, base + ivec2(1, -1)).rgb,
                           FETCH(t, base + ivec2(-1, 0)).rgb, FETCH(t, base + ivec2(2, 0)).rgb,
                           FETCH(t, base + ivec2(-1, 1)).rgb, FETCH(t, base + ivec2(2, 1)).rgb,
                           FETCH(t, base + ivec2(0, 2)).rgb, FETCH(t, base + ivec2(1, 2)).rgb);
#endif
}

float contact_shadow(vec3 world, vec3 n, GSample g, float noise) {
    vec3 l = normalize(post.sun_dir_and_daylight.xyz);
    float daylight = post.sun_dir_and_daylight.w;
    float ndl = dot(n, l);
    if (!as_data(contact_shadows_on() && !(daylight <= 0.02)) || g.depth > 36.0 || ndl <= -0.05) return 1.0;
    vec3 start = world + n * 0.012;
    float max_occ = 0.0;
    for (int s = 0; s < 4; ++s) {
        float f = (float(s) + 0.25 + 0.70 * noise) * 0.25;
        vec3 q = start + l * (0.024 + 0.44 * (0.65 * f * f + 0.35 * f));
        float w;
        vec2 suv = project_uv(post.unjittered_vp, q, w) + jitter();
        if (w <= 0.1 || any(lessThan(suv, vec2(0.004))) || any(greaterThan(suv, vec2(0.996)))) break;
        GSample sg = decode_gbuf(TAP(t_in1, suv));
        if (sg.sky) continue;
        float diff = view_depth_of(q) - sg.depth;
        float lo = 0.010 + 0.038 * f, hi = 0.14 + 0.22 * f;
        if (diff > lo && diff < hi)
            max_occ = max(max_occ, smoothstep(lo, 2.2 * lo, diff) * (1.0 - smoothstep(0.55 * hi, hi, diff)) * (1.0 - 0.35 * f));
    }
    return 1.0 - max_occ * 0.44 * clamp(3.5 * ndl + 0.25, 0.0, 1.0) * (0.28 + 0.72 * daylight);
}

vec3 screen_reflection(vec3 world, vec3 n, GSample g, vec4 material, float noise, float occlusion) {
    int quality = int(ssr_quality());
    float smoothness = material.z, reflectance = material.w;
    if (!as_data(quality != 0) || g.depth > 42.0 || smoothness <= 0.30) return vec3(0.0);
    vec3 eye = post.cam_pos_and_reset.xyz;
    vec3 view_dir = normalize(world - eye);
    vec3 ray = reflect(view_dir, n);
    vec3 origin = world + n * 0.025;
    int steps = as_data(quality >= 2) ? 10 : 6;
    float prev_t = 0.0;
    bool hit = false;
    vec2 hit_uv = vec2(0.0);
    float hit_t = 0.0;
    for (int s = 0; s < steps; ++s) {
        float f = (float(s) - 0.55 + 0.55 * noise) / float(steps);
        float t = 0.07 + 9.5 * (0.72 * f * f + 0.28 * f);
        vec3 q = origin + ray * t;
        float w;
        vec2 suv = project_uv(post.unjittered_vp, q, w) + jitter();
        if (w <= 0.1 || any(lessThan(suv, vec2(0.006))) || any(greaterThan(suv, vec2(0.994)))) break;
        GSample sg = decode_gbuf(TAP(t_in1, suv));
        float diff = view_depth_of(q) - sg.depth;
        if (!sg.sky && diff > 0.004 && diff < 0.08 + 0.075 * t) {
            hit = true;
            hit_uv = suv;
            hit_t = t;
            // One refinement halfway back to the previous step.
            float tm = 0.5 * (prev_t + t);
            vec3 qm = origin + ray * tm;
            vec2 muv = project_uv(post.unjittered_vp, qm, w) + jitter();
            GSample mg = decode_gbuf(TAP(t_in1, muv));
            float mdiff = view_depth_of(qm) - mg.depth;
            if (w > 0.1 && !mg.sky && mdiff > 0.004 && mdiff < 0.08 + 0.075 * tm) {
                hit_uv = muv;
                hit_t = tm;
            }
            break;
        }
        prev_t = t;
    }
    if (!hit) return vec3(0.0);
    vec3 scene = TAP(t_in4, hit_uv).rgb;
    float cos_v = clamp(dot(-view_dir, n), 0.0, 1.0);
    float fresnel = reflectance + (max(smoothness, reflectance) - reflectance) * pow(1.0 - cos_v, 5.0);
    vec2 border = min(hit_uv, 1.0 - hit_uv);
    float edge = smoothstep(0.008, 0.11, min(border.x, border.y));
    float distance_fade = 1.0 - smoothstep(5.2, 9.5, hit_t);
    float retro = smoothstep(-0.72, -0.22, dot(ray, post.cam_fwd_and_focus.xyz));
    vec3 refl = scene / (1.0 + 0.12 * luma(scene)) * fresnel * smoothness * smoothness * edge * distance_fade * retro * 0.58;
    float roughness = clamp(1.0 - smoothness, 0.06, 0.94);
    float spec_occ = clamp(pow(cos_v + occlusion, exp2(-16.0 * roughness - 1.0)) - 1.0 + occlusion, 0.0, 1.0);
    return refl * mix(0.25, 1.0, spec_occ);
}

float henyey_greenstein(float cos_t, float g) {
    float d = 1.0 + g * g - 2.0 * g * cos_t;
    return (1.0 - g * g) / (4.0 * kPi * pow(max(d, 1e-4), 1.5));
}

vec3 sun_shafts(vec2 uuv, GSample g, float noise) {
    int quality = int(round(sun_shaft_quality()));
    float daylight = post.sun_dir_and_daylight.w;
    const bool off = quality <= 0, stage = stage_scene(), sky = sky_map(), dark = daylight <= 0.03;
    if (as_data(off || stage || sky || dark)) return vec3(0.0);
    vec3 eye = post.cam_pos_and_reset.xyz;
    vec3 ray = view_ray(uuv);
    float len = g.sky ? 64.0 : min(length(world_pos(uuv, g.depth) - eye), 64.0);
    if (len < 0.5) return vec3(0.0);
    int steps = as_data(quality >= 2) ? 6 : 3;
    ivec2 map_size = textureSize(t_shadow_depth, 0);
    float lit = 0.0;
    for (int s = 0; s < steps; ++s) {
        float u = (float(s) + fract(noise + 0.61803399 * float(s))) / float(steps);
        vec3 pos = eye + ray * len * (0.04 + 0.94 * u);
        float density = exp(-0.13 * max(pos.y - post.sun_color_and_water_y.w, 0.0));
        vec4 lc = post.light_view_proj * vec4(pos, 1.0);
        vec3 ndc = lc.xyz / lc.w;
        vec2 suv = vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
        float sunlit = 1.0;
        if (all(greaterThanEqual(suv, vec2(0.0))) && all(lessThanEqual(suv, vec2(1.0))) && ndc.z >= 0.0 && ndc.z <= 1.0) {
            // A plain load: the filtering sampler never meets the depth map.
            float map_depth = texelFetch(t_shadow_depth, ivec2(suv * vec2(map_size - 1)), 0).r;
            sunlit = map_depth >= ndc.z - 0.0014 ? 1.0 : 0.0;
        }
        lit += sunlit * density;
    }
    float cos_t = dot(ray, normalize(post.sun_dir_and_daylight.xyz));
    float phase = clamp(0.105 + 0.42 * henyey_greenstein(cos_t, 0.72) + 0.34 * henyey_greenstein(cos_t, 0.28), 0.09, 0.98);
    vec3 tint = mix(max(post.sun_color_and_water_y.rgb, post.fog_and_extra.rgb), vec3(1.0, 0.88, 0.68), 0.28);
    return tint * (lit / float(steps)) * (1.0 - exp(-0.0145 * len)) * phase * daylight * 0.42;
}

vec2 resolve_uv(vec2 uv) { return clamp(uv + jitter(), vec2(0.0005), vec2(0.9995)); }

// The resolve reads the internal colour, the G-buffer and the opaque scene from the textures
// given: the mastering that upscales for itself has them bound elsewhere. It does so only with the
// lighting terms and the temporal path folded out, whose reads of the other inputs never run.
// `g` is the G-buffer at resolve_uv(uv).
vec4 tsr_resolve_with(texture2D colour, texture2D gbuf, texture2D opaque_scene, vec2 uv, GSample g) {
    vec2 cur_uv = resolve_uv(uv);
    if (as_data(stage_scene()) && g.sky) return vec4(TAP(colour, uv).rgb, 1.0);
    float noise = ign(gl_FragCoord.xy, noise_phase());
    vec4 aogi = has_fx(kFxAmbientOcclusion | kFxIndirectLight) ? TAP(t_in2, cur_uv) : vec4(0.0);
    float ao = (g.sky || !as_data(ao_on())) ? 1.0 : aogi.a;
    vec3 indirect = (g.sky || !as_data(indirect_light_on())) ? vec3(0.0) : aogi.rgb;
    vec3 full = TAP(colour, cur_uv).rgb;
    // Without the bounce's scene read the image stands in for the opaque scene: no mask, and the
    // shading factor 1 (the variant has no term that would make it anything else).
    const bool bounce_read = has_fx(kFxBounceSceneRead);
    vec3 opaque = bounce_read ? TAP(opaque_scene, cur_uv).rgb : full;
    vec2 uuv = cur_uv - jitter();

    float contact = 1.0;
    vec3 reflections = vec3(0.0);
    float mask = 0.0, gate = 0.0, keep;
    vec3 shading = vec3(1.0);
    vec3 albedo = clamp(opaque / max(vec3(0.22), opaque + 0.42), 0.08, 0.85);
    if (!g.sky) {
        vec3 world = world_pos(uuv, g.depth);
        contact = contact_shadow(world, g.n, g, noise);
        reflections = screen_reflection(world, g.n, g, TAP(t_in5, cur_uv), noise, ao * contact);
        gate = 1.0;
        if (bounce_read) {
            mask = min(max3(abs(full - opaque)) / (0.18 + 0.65 * luma(opaque)), 0.92);
            gate = 1.0 - 0.72 * mask;
            float v = ao * contact;
            vec3 ma = 2.0404 * albedo - 0.3324, mb = -4.7951 * albedo + 0.6417, mc = 2.7552 * albedo + 0.6903;
            vec3 multi = max(vec3(v), ((v * ma + mb) * v + mc) * v);
            shading = mix(vec3(1.0), multi, gate);
        }
        keep = smoothstep(0.0002, 0.0065, max(luma(full), luma(opaque)));
    } else {
        keep = smoothstep(0.0005, 0.0080, luma(full));
    }
    vec3 shafts = sun_shafts(uuv, g, noise);
    vec3 added = ((indirect * (0.18 + 0.85 * albedo) * 0.52 * ao + reflections) * gate + shafts) * keep;

    int mode = aa_mode();
    if (has_fx(kFxSpatialUpscale) && as_data(mode == 1)) return vec4(spatial_upscale(colour, cur_uv) * shading + added, mask);
    if (has_fx(kFxPlainResolve) && as_data(mode == 5)) return vec4(full * shading + added, mask);
    if (!has_fx(kFxTemporalResolve)) return vec4(full * shading + added, mask);

    // Closest-depth dilation, reactive maximum, Gaussian reconstruction and YCoCg statistics over
    // the 3x3 render pixels around the current position; each neighbour is read once.
    vec2 rsize = SIZE_OF(colour);
    vec2 osize = out_size();
    ivec2 centre = ivec2(floor(cur_uv * rsize));
    float nearest = 1e4;
    ivec2 nearest_px = centre;
    float max_reactive = 0.0;
    vec3 recon = vec3(0.0);
    float recon_w = 0.0, centre_w = 0.0;
    vec3 m1 = vec3(0.0), m2 = vec3(0.0);
    float stat_w = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            ivec2 px = clamp(centre + ivec2(x, y), ivec2(0), ivec2(rsize) - 1);
            GSample sg = decode_gbuf(FETCH(gbuf, px));
            float sd = sg.sky ? 1e3 : sg.depth;
            if (sd < nearest) {
                nearest = sd;
                nearest_px = px;
            }
            max_reactive = max(max_reactive, sg.reactive);
            vec3 lit = FETCH(colour, px).rgb * shading + added;
            vec2 d = ((vec2(px) + 0.5) / rsize - jitter() - uv) * osize;
            float w = exp(-3.35 * dot(d, d));
            if (x == 0 && y == 0) centre_w = w;
            recon += lit * w;
            recon_w += w;
            vec3 ycc = rgb_to_ycocg(lit);
            float kw = 1.0 / (1.0 + 0.35 * ycc.x);
            m1 += ycc * kw;
            m2 += ycc * ycc * kw;
            stat_w += kw;
        }
    vec3 current = recon_w > 1e-6 ? recon / recon_w : full * shading + added;
    if (as_data(history_reset())) return vec4(spatial_upscale(colour, cur_uv) * shading + added, mask);

    vec2 motion;
    if (nearest > 500.0) {
        float w;
        vec2 prev = project_uv(post.prev_unjittered_vp, world_pos(uv, 220.0), w);
        if (w <= 0.05) return vec4(current, mask);
        motion = prev - uv;
    } else {
        motion = FETCH(t_in5, nearest_px).xy;
        if (any(greaterThan(abs(motion), vec2(1.5)))) return vec4(current, mask);
    }
    vec2 hist_uv = uv + motion;
    if (any(lessThan(hist_uv, vec2(0.001))) || any(greaterThan(hist_uv, vec2(0.999)))) return vec4(current, mask);
    float motion_px = length(motion * osize);

    vec3 mean = m1 / stat_w;
    vec3 sigma = sqrt(max(m2 / stat_w - mean * mean, vec3(0.0)));
    float reactive = max(0.72 * max_reactive, 0.85 * mask);
    float gamma = mix(mode == 2 ? 0.98 : 1.28, 0.68, clamp(reactive + 0.06 * motion_px, 0.0, 1.0));
    vec3 history = rgb_to_ycocg(catmull_rom(t_in3, hist_uv));
    // Clip towards the box centre into mean +- sigma * gamma.
    vec3 extent = max(sigma * gamma, vec3(1e-5));
    vec3 offset = history - mean;
    vec3 units = abs(offset / extent);
    float most = max3(units);
    if (most > 1.0) history = mean + offset / most;
    history = ycocg_to_rgb(history);

    float base = mode == 3 ? 0.22 : (mode == 2 ? 0.12 : 0.085);
    float confidence = clamp(0.45 + 0.65 * centre_w, 0.35, 1.10);
    float factor = clamp(mix(base * confidence, 0.36, reactive) + min(0.012 * motion_px, 0.14), 0.04, 0.65);
    return vec4(clamp(mix(history, current, factor), 0.0, 64.0), mask);
}

vec4 tsr_resolve_of(texture2D colour, texture2D gbuf, texture2D opaque_scene, vec2 uv) {
    return tsr_resolve_with(colour, gbuf, opaque_scene, uv, decode_gbuf(TAP(gbuf, resolve_uv(uv))));
}

vec4 tsr_resolve(vec2 uv) { return tsr_resolve_of(t_in0, t_in1, t_in4, uv); }

#endif
