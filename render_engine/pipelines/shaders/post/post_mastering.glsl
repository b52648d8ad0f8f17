// The second half of the post chain: the UI backdrop blurs and blits, the wardrobe blit, the
// motion-blur tiles and the final mastering pass.
#ifndef ZO_POST_MASTERING_GLSL
#define ZO_POST_MASTERING_GLSL

// Nine taps: the centre 0.20, the diagonals at one step `s` (in UV) 0.125, the axis taps at 1.85
// steps 0.075.
vec3 nine_tap_blur_uv(texture2D t, vec2 uv, vec2 s) {
    vec3 c = TAP(t, uv).rgb * 0.20;
    c += (TAP(t, uv + s * vec2(-1, -1)).rgb + TAP(t, uv + s * vec2(1, -1)).rgb + TAP(t, uv + s * vec2(-1, 1)).rgb +
          TAP(t, uv + s * vec2(1, 1)).rgb) * 0.125;
    vec2 a = s * 1.85;
    c += (TAP(t, uv + vec2(a.x, 0)).rgb + TAP(t, uv - vec2(a.x, 0)).rgb + TAP(t, uv + vec2(0, a.y)).rgb +
          TAP(t, uv - vec2(0, a.y)).rgb) * 0.075;
    return c;
}

// The same with the step in texels of the texture read.
vec3 nine_tap_blur(texture2D t, vec2 uv, float step_texels) { return nine_tap_blur_uv(t, uv, step_texels / SIZE_OF(t)); }

// The TAB map's dimming blurs the world twice: the backdrop blur, then taps of it in the mastering
// (nine in standard output, three in HDR10; `texel` is one texel of the half-size backdrop). A
// set's own pipelines for a CPU adapter take those taps once at a quarter of the output's size (a
// pass of their backdrop-blur entry over the quarter-size backdrop), and their mastering reads
// the result with one bilinear tap: the image is smooth, and under the map the world is dimmed to
// a twentieth. The full pipelines (every bit set) take the taps themselves.
bool map_blur_prepared() { return kPostEffects != 0xFFFFFFFFu && has_fx(kFxMapBlurPrepared); }

vec3 map_dimming_taps(texture2D t, vec2 uv, vec2 texel, bool hdr10) {
    if (hdr10) {
        vec2 bt = 3.8 * texel;
        return TAP(t, uv).rgb * 0.5 + (TAP(t, uv - bt).rgb + TAP(t, uv + bt).rgb) * 0.25;
    }
    vec3 blurred = vec3(0.0);
    vec2 bt = 3.6 * texel;
    blurred += TAP(t, uv).rgb * 0.25;
    blurred += (TAP(t, uv + bt * vec2(-1, -1)).rgb + TAP(t, uv + bt * vec2(1, -1)).rgb +
                TAP(t, uv + bt * vec2(-1, 1)).rgb + TAP(t, uv + bt * vec2(1, 1)).rgb) * 0.125;
    vec2 a = bt * 1.8;
    blurred += (TAP(t, uv + vec2(a.x, 0)).rgb + TAP(t, uv - vec2(a.x, 0)).rgb + TAP(t, uv + vec2(0, a.y)).rgb +
                TAP(t, uv - vec2(0, a.y)).rgb) * 0.0625;
    return blurred;
}

// The mastering's map-dimming image at `uv`: its own taps of the half-size backdrop, or the one of
// the quarter-size image prepared from them.
vec3 map_dimming_blurred(vec2 uv, bool hdr10) {
    if (map_blur_prepared()) return TAP(t_in3, uv).rgb;
    return map_dimming_taps(t_in3, uv, 1.0 / SIZE_OF(t_in3), hdr10);
}

vec4 ui_backdrop_blur(vec2 uv) {
    // The map dimming's taps, prepared for the mastering: t_in0 is the quarter-size backdrop, and
    // the steps stay the half-size backdrop's texels.
    if (map_blur_prepared()) return vec4(map_dimming_taps(t_in0, uv, 1.0 / max(floor(out_size() * 0.5), vec2(1.0)), hdr10_output()), 1.0);
    // Without the resolve's output (a CPU adapter's frame blurring the world for the TAB map alone)
    // the internal colour is read instead, the steps still the output's pixels the resolve's are.
    vec3 blurred = has_fx(kFxSeparateUpscale) ? nine_tap_blur(t_in0, uv, 2.35) : nine_tap_blur_uv(t_in0, uv, 2.35 / out_size());
    vec3 bloom = bloom_strength() > 0.001 ? TAP(t_in1, uv).rgb * bloom_strength() : vec3(0.0);
    if (sky_map()) return vec4(clamp(sky_map_colour(view_ray(uv)) + blurred, 0.0, 1.0), 1.0);
    return vec4(apply_tonemap(compose_linear_hdr(blurred, bloom, 0.0)), 1.0);
}

vec4 wardrobe_studio_blit(vec2 uv) {
    vec4 studio = TAP(t_in0, uv);
    vec2 t = 1.0 / SIZE_OF(t_in0);
    vec3 bloom = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        vec2 diag = vec2((i & 1) == 0 ? -1.0 : 1.0, (i & 2) == 0 ? -1.0 : 1.0) * 4.5 * t;
        vec2 axis = (i < 2 ? vec2(i == 0 ? -1.0 : 1.0, 0.0) : vec2(0.0, i == 2 ? -1.0 : 1.0)) * 10.5 * t;
        bloom += max(TAP(t_in0, uv + diag).rgb - 0.85, vec3(0.0));
        bloom += max(TAP(t_in0, uv + axis).rgb - 0.85, vec3(0.0)) * 0.65;
    }
    bloom *= 0.090;
    float edge = smoothstep(0.0, 0.12, uv.x) * smoothstep(0.0, 0.12, 1.0 - uv.x) * smoothstep(0.0, 0.08, uv.y) *
                 smoothstep(0.0, 0.10, 1.0 - uv.y);
    vec2 rp = (uv - vec2(0.50, 0.875)) * vec2(2.15, 6.80);
    vec2 gp = (uv - vec2(0.50, 0.56)) * vec2(1.65, 1.25);
    float ring = exp(-2.4 * dot(rp, rp)) * edge;
    float glow = exp(-2.8 * dot(gp, gp)) * edge;
    float coverage = studio.a;
    float hero_a = clamp(max(coverage, 0.88 * max3(studio.rgb)), 0.0, 1.0);
    float bloom_a = clamp(1.45 * max3(bloom), 0.0, 0.78);
    float floor_a = clamp(0.34 * ring + 0.10 * glow, 0.0, 0.38);
    float alpha = max(hero_a, max(bloom_a, floor_a));
    vec3 signal = studio.rgb + bloom * edge +
                  (vec3(0.072, 0.056, 0.036) * ring + vec3(0.030, 0.026, 0.022) * glow) * (1.0 - coverage);
    vec3 colour = mix(signal / max(alpha, 0.20), signal, smoothstep(0.32, 0.90, alpha));
    float gain = exp2(clamp(post.calibration_params.x, -1.0, 1.0));
    return vec4(display_calibration(apply_tonemap(colour * gain)), alpha);
}

// ---- motion blur ----
int mb_tile_edge(float velocity_height) { return clamp((48 * int(velocity_height) + 1079) / 1080, 24, 96); }
float half_shutter() { return 0.5 * clamp(post.extra_optics.x, 0.0, 14.0); }
float longest_half_exposure(vec2 vel_size) { return float(mb_tile_edge(vel_size.y)) * (out_size().y / vel_size.y); }

// The velocity of a velocity-target pixel as the blur sees it (UV per frame): movers relative to
// the camera's own motion are emphasised, the sky moves with the camera's rotation and implausibly
// long vectors count as none.
vec2 effective_velocity(texture2D gbuf, ivec2 px, vec2 vel_size, out float depth, out bool sky) {
    vec2 uv = (vec2(px) + 0.5) / vel_size;
    GSample g = decode_gbuf(FETCH(gbuf, px));
    sky = g.sky;
    depth = g.depth;
    float w;
    vec2 uuv = uv;
    int mode = aa_mode();
    if (mode == 0 || mode == 2 || mode == 3) uuv -= jitter();
    vec2 camera = project_uv(post.prev_unjittered_vp, world_pos(uuv, g.sky ? 220.0 : g.depth), w) - uuv;
    if (w <= 0.05) camera = vec2(0.0);
    vec2 v = g.sky ? camera : FETCH(t_in5, px).xy;
    if (!g.sky) {
        float relative_px = length((v - camera) * out_size());
        v *= mix(1.0, 1.45, smoothstep(0.35, 1.35, relative_px));
    }
    if (length(v) > 0.70) v = vec2(0.0);
    return v;
}

vec2 half_exposure_px(vec2 v, float longest) {
    vec2 h = v * out_size() * half_shutter();
    float len = length(h);
    return len > longest ? h * (longest / len) : h;
}

vec4 mb_tile_max_h(ivec2 frag) {
    vec2 vel_size = SIZE_OF(t_in5);
    int k = mb_tile_edge(vel_size.y);
    float longest = longest_half_exposure(vel_size);
    vec2 best = vec2(0.0);
    float best_len = -1.0, min_speed = longest, nearest = kSkyDepth;
    int x0 = frag.x * k, x1 = min(x0 + k, int(vel_size.x));
    for (int x = x0; x < x1; ++x) {
        float depth;
        bool sky;
        vec2 h = half_exposure_px(effective_velocity(t_in0, ivec2(x, frag.y), vel_size, depth, sky), longest);
        float speed = length(h);
        if (speed > best_len) {
            best_len = speed;
            best = h;
        }
        min_speed = min(min_speed, speed);
        if (!sky && speed > 0.18) nearest = min(nearest, depth);
    }
    return vec4(best, min_speed, nearest);
}

vec4 mb_tile_max_v(ivec2 frag) {
    vec2 vel_size = SIZE_OF(t_in5);
    int k = mb_tile_edge(vel_size.y);
    int rows = textureSize(sampler2D(t_in0, s_lin), 0).y;
    vec2 best = vec2(0.0);
    float best_len = -1.0, min_speed = 1e9, nearest = kSkyDepth;
    int y0 = frag.y * k, y1 = min(y0 + k, rows);
    for (int y = y0; y < y1; ++y) {
        vec4 t = FETCH(t_in0, ivec2(frag.x, y));
        float len = length(t.xy);
        if (len > best_len) {
            best_len = len;
            best = t.xy;
        }
        min_speed = min(min_speed, t.z);
        nearest = min(nearest, t.w);
    }
    return vec4(best, y1 > y0 ? min_speed : 0.0, nearest);
}

vec4 mb_neighbor_max(ivec2 frag) {
    ivec2 tiles = textureSize(sampler2D(t_in0, s_lin), 0);
    vec4 c = FETCH(t_in0, frag);
    vec2 best = c.xy;
    float best_len = length(c.xy), min_speed = c.z, depth = c.w;
    float long_enough = 0.55 * (out_size().y / float(tiles.y));
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            ivec2 p = frag + ivec2(x, y);
            if ((x == 0 && y == 0) || any(lessThan(p, ivec2(0))) || any(greaterThanEqual(p, tiles))) continue;
            vec4 n = FETCH(t_in0, p);
            min_speed = min(min_speed, n.z);
            float len = length(n.xy);
            if (len <= best_len) continue;
            bool side = abs(x) + abs(y) == 1;
            bool along = len > 0.35 && abs(dot(n.xy / len, normalize(vec2(x, y)))) > 0.16;
            if (side || len > long_enough || along) {
                best = n.xy;
                best_len = len;
                depth = n.w;
            }
        }
    return vec4(best, min_speed, depth);
}

// ---- underwater lens droplets: refraction offset (xy), rim (z), glint (w) ----
float hash11(float p) { return fract(sin(p * 91.3458) * 47453.5453); }
vec4 lens_droplets(vec2 uv, float aspect, float time) {
    vec2 q = uv * vec2(aspect, 1.0);
    vec2 refract_uv = vec2(0.0);
    float rim = 0.0, glint = 0.0;
    const vec3 kLight = normalize(vec3(-0.4, -0.5, 0.77));
    for (int i = 0; i < 28; ++i) {
        float fi = float(i);
        float h = hash11(fi + 1.0);
        float life_t = time * (0.24 + 0.14 * h) + 0.173 * fi;
        float life = floor(life_t), ph = life_t - life;
        float fade = smoothstep(0.0, 0.10, ph) * (1.0 - smoothstep(0.82, 1.0, ph));
        if (fade <= 0.0) continue;
        float s1 = hash11(fi * 13.7 + life * 3.1), s2 = hash11(fi * 7.3 + life * 11.9);
        float slide = mix(0.22, 0.40, hash11(fi * 5.1 + life));
        // Stick-slip: the drop clings, then slides in short runs.
        float run = ph * 3.0;
        float stick = (floor(run) + smoothstep(0.55, 1.0, fract(run))) / 3.0;
        vec2 head = vec2(mix(0.03, 0.97, s1) * aspect, mix(0.02, 0.68, s2) + slide * stick);
        float radius = 0.0028 + 0.0030 * h * h;
        vec2 p = q - head;
        // Teardrop head: narrower above its centre.
        vec2 pe = vec2(p.x, p.y < 0.0 ? p.y * 0.8 : p.y) / radius;
        float r = length(pe);
        if (r < 1.1) {
            float height = sqrt(max(1.0 - r * r, 0.0));
            refract_uv -= pe * height * radius * 0.9 * fade;
            rim += smoothstep(0.62, 1.0, r) * (1.0 - smoothstep(1.0, 1.1, r)) * fade;
            vec3 n = normalize(vec3(pe, max(height, 0.05)));
            glint += pow(max(dot(n, kLight), 0.0), 24.0) * fade * step(r, 1.0);
        }
        // Tapering trail above the head, up to 0.14 long.
        float trail = 0.14 * stick;
        if (p.y < 0.0 && p.y > -trail) {
            float taper = 1.0 + p.y / trail;
            float width = radius * 0.45 * taper;
            float dx = abs(p.x) / max(width, 1e-5);
            if (dx < 1.0) refract_uv.x -= sign(p.x) * sqrt(1.0 - dx * dx) * width * 0.5 * fade;
        }
    }
    refract_uv.x /= aspect;
    return vec4(refract_uv, clamp(rim, 0.0, 1.0), clamp(glint, 0.0, 1.0));
}

// ---- final mastering ----
// Contrast-adaptive sharpening of five display-space samples.
vec3 rcas(vec3 c, vec3 n, vec3 s, vec3 w, vec3 e, float amount) {
    vec3 lo = min(c, min(min(n, s), min(w, e)));
    vec3 hi = max(c, max(max(n, s), max(w, e)));
    float limit = mix(0.0, 0.22, amount);
    vec3 hit_min = -lo / max(4.0 * hi, vec3(1e-5));
    vec3 hit_max = (1.0 - hi) / min(4.0 * lo - 4.0, vec3(-1e-5));
    vec3 l3 = max(hit_min, hit_max);
    float lobe = clamp(max3(l3), -limit, 0.0);
    return clamp((lobe * (n + s + w + e) + c) / max(4.0 * lobe + 1.0, 0.20), lo, hi);
}

vec3 hdr10_shoulder(vec3 hdr, float peak) {
    vec3 e = 1.15 * hdr;
    vec3 s = e * (1.0 + e / (peak * peak)) / (1.0 + e / peak);
    float y = luma(s);
    s = y + 1.08 * (s - y);
    return clamp(s, 0.0, peak) / peak;
}

float coc_of(float depth, float strength, vec2 uv) {
    float focus = max(post.cam_fwd_and_focus.w, 4.0);
    float dead_front = max(focus * 0.11, 2.4), dead_back = max(focus * 0.15, 3.6);
    float trans_front = max(focus * 0.62, 8.0), trans_back = max(focus * 0.92, 12.5);
    float ramp, side;
    if (depth < focus) {
        ramp = smoothstep(0.0, 1.0, (focus - dead_front - depth) / trans_front);
        side = 0.70;
    } else {
        ramp = smoothstep(0.0, 1.0, (depth - focus - dead_back) / trans_back);
        side = 1.0;
    }
    float radial = mix(0.32, 1.0, smoothstep(0.08, 0.46, length((uv - 0.5) * vec2(1.0, 1.12))));
    return min(ramp * radial * side * strength, 1.25);
}

vec4 final_mastering(vec2 uv_in, vec2 frag) {
    vec2 osize = out_size();
    float aspect = clamp(osize.x / osize.y, 1.0, 3.6);
    float noise = ign(frag, noise_phase());
    vec2 render_uv = uv_in;
    int mode = aa_mode();
    if (mode == 0 || mode == 2 || mode == 3) render_uv += jitter();
    GSample g = decode_gbuf(TAP(t_in2, render_uv));
    float time = post.blur_params.z;
    bool stage = stage_scene();
    // The character-select video backdrop passes through untouched.
    if (stage && g.sky) return vec4(clamp(TAP(t_in0, uv_in).rgb, 0.0, 1.0), 1.0);

    // 1. Lens distortion, r^2 normalised to 1 at the corners.
    vec2 cp = (uv_in - 0.5) * vec2(aspect, 1.0);
    float r2 = dot(cp, cp) / dot(vec2(0.5 * aspect, 0.5), vec2(0.5 * aspect, 0.5));
    vec2 uv = uv_in;
    bool resampled = false;
    float k = clamp(lens_distortion(), 0.0, 0.14);
    if (k > 0.001) {
        float k2 = 0.22 * k * k;
        uv = 0.5 + (uv_in - 0.5) * (1.0 + k * r2 + k2 * r2 * r2) / (1.0 + k + k2);
        resampled = true;
    }
    // 2. Vignette.
    vec2 vp = (uv_in - 0.5) * vec2(1.12, 1.0);
    float vignette = 1.0 - clamp(post.calibration_params.w, 0.0, 0.80) * pow(clamp(1.52 * dot(vp, vp), 0.0, 1.0), 1.25);
    // 3. Droplets refract the lookup.
    float blur_b = map_blur();
    vec4 drops = vec4(0.0);
    if (underwater_droplets() && blur_b < 0.05) {
        drops = lens_droplets(uv_in, aspect, time);
        if (dot(drops.xy, drops.xy) > 0.0) {
            uv += drops.xy;
            resampled = true;
        }
    }
    // 4. Bloom and aerial perspective.
    bool bloom_on = bloom_strength() > 0.001;
    vec3 bloom = bloom_on ? TAP(t_in1, uv).rgb * bloom_strength() : vec3(0.0);
    float aerial = g.sky ? 0.0 : smoothstep(30.0, 95.0, g.depth) * 0.14;
    // 5. Centre colour. Upscaled here, it is cut to what the resolve's half-float target would
    // hold: the software rasteriser stores half floats rounded toward zero, which for normal
    // values keeps the top 10 mantissa bits. Nothing resamples it (what would is folded out).
    vec3 centre;
    if (!has_fx(kFxSeparateUpscale)) {
#ifdef ZO_HALF_SCALE_UPSCALE
        // Without jitter and with fewer than 1000 texels an axis, the resolve's clamped position
        // stays inside the edge texels' outer halves, where the filtered read is the same texel.
        vec3 up = tsr_resolve_with(t_in0, t_in2, t_in4, uv_in, g).rgb;
#else
        vec3 up = tsr_resolve_of(t_in0, t_in2, t_in4, uv_in).rgb;
#endif
        centre = uintBitsToFloat(floatBitsToUint(up) & uvec3(0xFFFFE000u));
    } else {
        centre = resampled ? catmull_rom(t_in0, uv) : TAP(t_in0, uv).rgb;
    }

    // 6. Motion blur.
    float blur_len = 0.0;
    if (motion_blur_shutter() > 0.005 && !history_reset() && !stage) {
        vec2 vel_size = SIZE_OF(t_in5);
        float longest = longest_half_exposure(vel_size);
        int tile_k = mb_tile_edge(vel_size.y);
        vec2 tile_pos = (uv * vel_size + (noise - 0.5) * 0.5 * float(tile_k)) / float(tile_k);
        vec4 tile = FETCH(t_in4, ivec2(floor(tile_pos)));
        ivec2 vpx = ivec2(floor(render_uv * vel_size));
        float own_depth;
        bool own_sky;
        vec2 own = half_exposure_px(effective_velocity(t_in2, vpx, vel_size, own_depth, own_sky), longest);
        vec2 dom = tile.xy;
        float own_len = length(own), dom_len = length(dom);
        float larger = max(own_len, dom_len);
        if (larger > 0.32) {
            float pairs = clamp(ceil(0.55 * larger), 6.0, 24.0);
            vec3 result;
            float coverage;
            vec2 axis_px = dom_len >= own_len ? dom : own;
            if (tile.z >= 0.95 * dom_len && own_len >= 0.95 * dom_len && own_len > 0.32) {
                vec3 sum = vec3(0.0);
                for (float i = 0.0; i < pairs; i += 1.0) {
                    vec2 o = own * ((i + noise) / pairs) / osize;
                    sum += TAP(t_in0, uv + o).rgb + TAP(t_in0, uv - o).rgb;
                }
                result = sum / (2.0 * pairs);
                coverage = 1.0;
                axis_px = own;
            } else {
                float zc = own_sky ? 1e4 : own_depth;
                float spread_c = own_len;
                bool alternate = own_len > 0.75 && dom_len > 0.75 && abs(dot(own / own_len, dom / dom_len)) < 0.95;
                vec3 sum = vec3(0.0);
                float wsum = 0.0;
                for (float i = 0.0; i < pairs; i += 1.0) {
                    vec2 axis = (alternate && mod(i, 2.0) > 0.5) ? own : dom;
                    float t = (i + noise) / pairs;
                    float offset = length(axis) * t;
                    vec3 cs[2];
                    float ws[2], zs[2];
                    for (int side = 0; side < 2; ++side) {
                        vec2 suv = uv + (side == 0 ? 1.0 : -1.0) * axis * t / osize;
                        float sd;
                        bool ssky;
                        vec2 sv = half_exposure_px(effective_velocity(t_in2, ivec2(floor((suv + render_uv - uv_in) * vel_size)), vel_size, sd, ssky), longest);
                        float z = ssky ? 1e4 : sd;
                        float soft = max(0.20, 0.025 * zc);
                        float fore = clamp(0.5 + (zc - z) / soft, 0.0, 1.0);
                        float back = clamp(0.5 + (z - zc) / soft, 0.0, 1.0);
                        ws[side] = back * clamp(spread_c - offset + 1.0, 0.0, 1.0) +
                                   fore * clamp(length(sv) - offset + 1.0, 0.0, 1.0);
                        zs[side] = z;
                        cs[side] = TAP(t_in0, suv).rgb;
                    }
                    // Mirror: the farther sample takes the nearer one's weight.
                    if (zs[0] > zs[1]) ws[0] = ws[1];
                    else ws[1] = ws[0];
                    sum += cs[0] * ws[0] + cs[1] * ws[1];
                    wsum += ws[0] + ws[1];
                }
                coverage = clamp(wsum * 0.5 / pairs, 0.0, 1.0);
                result = (wsum > 1e-4 ? sum / wsum : centre) * coverage + centre * (1.0 - coverage);
            }
            float onset = smoothstep(0.32, 1.10, larger);
            centre = mix(centre, result, onset);
            blur_len = onset * coverage * min(larger, 12.0);
            if (bloom_on && larger > 1.0 && coverage > 0.05) {
                vec2 o = 0.55 * axis_px / osize;
                vec3 smear = 0.5 * (TAP(t_in1, uv + o).rgb + TAP(t_in1, uv - o).rgb) * bloom_strength();
                bloom = mix(bloom, smear, onset * coverage * 0.90);
            }
        }
    }

    // 7. Depth of field.
    float coc = 0.0;
    float dof = clamp(dof_strength(), 0.0, 1.35);
    if (dof > 0.005 && !stage && !sky_map()) {
        coc = coc_of(g.depth, dof, uv_in);
        if (coc > 0.004) {
            int taps = dof >= 0.65 ? 22 : 14;
            vec3 sum = centre * 1.15;
            float wsum = 1.15;
            for (int i = 1; i <= taps; ++i) {
                float angle = float(i) * 2.3999632;
                float rr = sqrt((float(i) - 0.35) / float(taps));
                float radius = rr * 11.0 * coc * (1.0 + 0.05 * cos(7.0 * angle));
                vec2 suv = uv + vec2(cos(angle), sin(angle)) * radius / osize;
                vec3 c = TAP(t_in0, suv).rgb;
                GSample sg = decode_gbuf(TAP(t_in2, suv + (render_uv - uv_in)));
                float w = (1.0 - 0.32 * rr * rr) * (1.0 + 0.26 * clamp(luma(c) - 1.05, 0.0, 3.0));
                if (sg.depth < g.depth - 0.85) w *= smoothstep(0.015, 0.26, coc_of(sg.depth, dof, suv));
                sum += c * w;
                wsum += w;
            }
            centre = mix(centre, sum / wsum, smoothstep(0.004, 0.16, coc));
        }
    }
    // 8. Chromatic aberration.
    float lens_fade = (1.0 - smoothstep(0.004, 0.26, coc)) * (1.0 - smoothstep(0.6, 3.6, blur_len));
    if (chromatic_aberration_on() && r2 > 0.02) {
        vec2 o = (uv - 0.5) * r2 * 0.0022 * lens_fade;
        centre.r = TAP(t_in0, uv + o).r;
        centre.b = TAP(t_in0, uv - o).b;
    }

    bool hdr10 = hdr10_output();
    float peak = clamp(post.extra_optics.w, 8.0, 25.0);
    vec2 ot = 1.0 / osize;
    // 13 (part): the full-screen map dimming, shared by the sky path.
    float dim_t = 1.0 - pow(1.0 - blur_b, 1.85);
    // 9. The sky map's sky.
    if (sky_map() && g.sky) {
        vec3 c = clamp(sky_map_colour(view_ray(uv_in)) + centre, 0.0, 1.0);
        if (blur_b > 0.002) {
            vec3 blurred = TAP(t_in3, uv_in).rgb;
            c = mix(c, blurred, 0.96 * blur_b) * mix(1.0, 0.055, dim_t);
            c = mix(c, luma(c) * vec3(1.0, 0.985, 0.965), 0.90 * dim_t) + vec3(0.0115, 0.0110, 0.0104) * blur_b * blur_b;
        }
        return vec4(hdr10 ? c * peak : c, 1.0);
    }
    // 10. Sharpening amount.
    float sharp = sharpening();
    if (stage) sharp = g.sky ? 0.0 : 0.45 * sharp;
    sharp *= lens_fade;

    // Without sharpening (amount 0 everywhere) the filter returns its centre: the neighbours are
    // not read.
    vec3 n = vec3(0.0), s = vec3(0.0), w = vec3(0.0), e = vec3(0.0);
    if (has_fx(kFxSharpening)) {
        n = TAP(t_in0, uv + vec2(0.0, -ot.y)).rgb, s = TAP(t_in0, uv + vec2(0.0, ot.y)).rgb;
        w = TAP(t_in0, uv + vec2(-ot.x, 0.0)).rgb, e = TAP(t_in0, uv + vec2(ot.x, 0.0)).rgb;
    }
    vec3 colour;
    if (hdr10) {
        // 12. HDR10 scRGB output.
        colour = hdr10_shoulder(compose_linear_hdr(centre, bloom, aerial), peak);
        if (has_fx(kFxSharpening))
            colour = rcas(colour, hdr10_shoulder(compose_linear_hdr(n, bloom, aerial), peak),
                          hdr10_shoulder(compose_linear_hdr(s, bloom, aerial), peak),
                          hdr10_shoulder(compose_linear_hdr(w, bloom, aerial), peak),
                          hdr10_shoulder(compose_linear_hdr(e, bloom, aerial), peak), sharp);
        colour = mix(colour, vec3(0.42, 0.74, 0.90) * colour, 0.65 * drops.z) + vec3(0.58, 0.92, 1.08) * drops.w * 2.2 / peak;
        if (blur_b > 0.002) {
            vec3 blurred = map_dimming_blurred(uv_in, true);
            colour = mix(colour, blurred, 0.96 * blur_b) * mix(1.0, 0.055, dim_t);
            colour = mix(colour, luma(colour) * vec3(1.0, 0.985, 0.965), 0.90 * dim_t) +
                     vec3(0.0115, 0.0110, 0.0104) * blur_b * blur_b;
        }
        colour = display_calibration(clamp(colour, 0.0, 1.0));
        if (film_grain_on()) {
            float y = luma(colour);
            colour += (ign(frag + vec2(11.0, 7.0), time * 60.0) - 0.5) * 0.032 * sqrt(clamp(y * (1.0 - 0.72 * y), 0.0, 1.0));
        }
        return vec4(max(colour, vec3(0.0)) * peak * vignette, 1.0);
    }
    // 13. Standard output.
    colour = apply_tonemap(compose_linear_hdr(centre, bloom, aerial));
    if (has_fx(kFxSharpening))
        colour = rcas(colour, apply_tonemap(compose_linear_hdr(n, bloom, aerial)),
                      apply_tonemap(compose_linear_hdr(s, bloom, aerial)), apply_tonemap(compose_linear_hdr(w, bloom, aerial)),
                      apply_tonemap(compose_linear_hdr(e, bloom, aerial)), sharp);
    colour = display_calibration(colour) * vignette;
    colour = mix(colour, vec3(0.38, 0.68, 0.86) * colour, 0.68 * drops.z) + vec3(0.62, 0.94, 1.00) * drops.w * 0.56;
    if (blur_b > 0.002) {
        vec3 blurred = display_calibration(map_dimming_blurred(uv_in, false)) * vignette;
        colour = mix(colour, blurred, 0.96 * blur_b) * mix(1.0, 0.055, dim_t);
        colour = mix(colour, luma(colour) * vec3(1.0, 0.985, 0.965), 0.90 * dim_t) +
                 vec3(0.0115, 0.0110, 0.0104) * blur_b * blur_b;
        colour *= mix(1.0, 0.78 + 0.22 * vignette, dim_t);
    }
    if (film_grain_on()) {
        float y = luma(colour);
        colour += (ign(frag + vec2(11.0, 7.0), time * 60.0) - 0.5) * 0.036 * sqrt(clamp(y * (1.0 - 0.72 * y), 0.0, 1.0));
    }
    float da = ign(frag, noise_phase()), db = ign(frag + vec2(17.0, 31.0), noise_phase());
    colour += (da + db - 1.0) * 0.75 / 255.0 * smoothstep(0.0002, 0.004, max3(colour));
    return vec4(clamp(colour, 0.0, 1.0), 1.0);
}

#endif
