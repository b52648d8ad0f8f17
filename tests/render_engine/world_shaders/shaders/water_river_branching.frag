#version 450
#extension GL_GOOGLE_include_directive : require
// The river's stages as they were when their branches read the frame block's map word, light
// count and shadow switch directly (the software driver then rebuilt both stages at every bind of
// the block). Kept unchanged as the reference today's stages must match byte for byte.
// River water (fs_main) and swim wakes (fs_swim_wake): blended over the scene copy, whose alpha is
// the scene height, never writing the G-buffer depth. Lava maps draw magma with the terrain's crust
// field; frozen maps stand still. All sampling happens before the depth discard.
#include "frame.glsl"
#include "water_common.glsl"
#include "water_river_io.glsl"
#include "main_pass_outputs.glsl"
#include "world_shading.glsl"

vec2 screen_uv() { return gl_FragCoord.xy / fs_viewport(); }

vec3 texture_normal(vec2 uv, vec2 dx, vec2 dy) {
    vec2 n = textureGrad(sampler2D(water_normal_tex, aniso_sampler), uv, dx, dy).xy * 2.0 - 1.0;
    return vec3(n.x, 0.0, n.y);
}

#if defined(ENTRY_FS_SWIM_WAKE)
void main() {
    vec2 q = v_corner;
    float t = fs_time();
    float speed = clamp(finite_or(v_color.r, 0.25), 0.25, 1.5);
    float kick = finite_or(v_color.g, 0.0) >= 0.0 ? 1.0 : -1.0;
    float fade = clamp(finite_or(v_color.a, 0.0), 0.0, 1.0);
    float age = clamp(finite_or(v_params.x, 0.0), 0.0, 1.0);
    float seed = finite_or(v_params.y, 0.0);
    vec2 ruv = q * 0.5 + 0.5;
    vec2 sample_a = textureLod(sampler2D(water_normal_tex, aniso_sampler), ruv * 1.3 + vec2(0.0, 0.2 * t), 0.0).xy * 2.0 - 1.0;
    vec2 sample_b = textureLod(sampler2D(water_normal_tex, aniso_sampler), ruv * 2.1 - vec2(0.1 * t, 0.0), 0.0).xy * 2.0 - 1.0;
    float caustic = textureLod(sampler2D(caustics_tex, aniso_sampler), ruv * 1.7 + 0.05 * t, 0.0).r;
    vec4 clip_c = v_cur_clip;

    // 2. Envelope of the trail.
    float u = 0.5 * q.y + 0.5;
    float half_w = mix(0.24, 0.90, pow(u, 0.64));
    float l = q.x / max(half_w, 0.08);
    float env = smoothstep(0.01, 0.22, u) * pow(1.0 - smoothstep(0.24, 1.0, u), 1.35) * pow(max(1.0 - l * l, 0.0), 1.25);
    // 3. Kelvin arms, kick ring and bowed ripples as a slope field.
    float meander = kick * 0.20 * sin(7.5 * u - 7.8 * t + kTau * seed) * (0.35 + 0.65 * u);
    float da = l - 0.64 - meander, db = l + 0.64 - meander;
    float arms = exp(-10.5 * da * da) + exp(-10.5 * db * db);
    float ring_r = 0.08 + 0.88 * age;
    float rr = length(vec2(q.x, q.y + 0.8));
    float ring = (sin(28.0 * (rr - ring_r)) * 0.6 + sin(54.0 * (rr - ring_r)) * 0.4) * exp(-12.0 * (rr - ring_r) * (rr - ring_r)) *
                 (1.0 - 0.72 * age);
    float ripple = sin(21.5 * (u - 0.28 * l * l) - 9.8 * t - 4.2 * age + 4.1 * seed);
    vec2 slope = vec2(arms * 0.6 + ring * 0.4, ripple * 0.5) + (sample_a + sample_b) * 0.3;
    slope *= env * fade * (0.85 + 0.42 * speed);
    float activity = clamp(arms * 0.5 + abs(ring) * 0.5, 0.0, 1.0);
    float alpha = clamp(env * fade * (0.48 + 0.48 * activity), 0.0, 0.92);
    // 4. Refraction and shading.
    vec2 suv = screen_uv();
    vec2 off = slope * 0.036;
    vec3 scene = vec3(textureLod(sampler2D(refraction_tex, clamp_sampler), suv + off * 0.86, 0.0).r,
                      textureLod(sampler2D(refraction_tex, clamp_sampler), suv + off, 0.0).g,
                      textureLod(sampler2D(refraction_tex, clamp_sampler), suv + off * 1.16, 0.0).b);
    if (!(l <= 1.08) || env < 0.006 * fade || alpha < 0.005) discard;
    vec3 world = finite_or(v_world, vec3(0.0));
    vec3 n = safe_normalize(vec3(-slope.x, 1.0, -slope.y), vec3(0.0, 1.0, 0.0));
    vec3 view = safe_normalize(fs_camera() - world, vec3(0.0, 1.0, 0.0));
    vec3 sun = fs_sun_dir();
    vec3 hv = safe_normalize(sun + view, n);
    float crest = clamp(arms + max(ring, 0.0), 0.0, 1.0);
    vec3 color = clamp(finite_or(scene, vec3(0.0)), vec3(0.0), vec3(32.0)) * mix(vec3(1.0), vec3(0.78, 0.93, 1.04), 1.0 - crest);
    color += (pow(max(dot(n, hv), 0.0), 96.0) * 1.25 + pow(max(dot(n, hv), 0.0), 18.0) * 0.28) * max(fs_sun_color(), vec3(0.72, 0.98, 1.12)) * crest;
    color += fs_sky() * (0.04 + 0.30 * pow(1.0 - clamp(dot(n, view), 0.0, 1.0), 3.8)) * crest;
    color += vec3(0.24, 0.78, 0.92) * caustic * crest * 0.34;
    // Aqua crests, and foam drawn out into streamlines along each arm, broken up as they trail.
    color += mix(vec3(0.06, 0.38, 0.44), vec3(0.36, 0.84, 0.88), crest) * crest * 0.22 * (0.35 + 0.65 * fs_daylight());
    float lines = 0.0;
    for (int k = 0; k < 2; ++k) {
        float d = k == 0 ? da : db;
        float streak = pow(0.5 + 0.5 * cos(kTau * (9.0 * d + seed)), 8.0);
        float broken = smoothstep(0.35, 0.75, value_noise(vec2(14.0 * u - 3.1 * t + 7.0 * float(k), 9.0 * d + 3.0 * seed)));
        lines += streak * broken * exp(-4.0 * d * d);
    }
    color += vec3(0.85, 0.95, 0.97) * (smoothstep(0.6, 1.0, arms) * 0.25 + lines * 0.6 * env);
    color *= rim_fade(world);
    color = clamp(finite_or(color, vec3(0.0)), vec3(0.0), vec3(32.0));
    // 5. Outputs.
    out_hdr = vec4(color, alpha);
    out_gbuf = vec4(0.0, 0.0, 0.0, env * fade > 0.25 ? gbuf_depth_of(world) : kNoDepth);
    out_vel_mat = vec4(motion_of(clip_c, v_prev_clip, vec2(0.0)), 0.0, clamp(0.85 * alpha, 0.0, 0.90));
}
#else

// One actor-wake field: x, y gradient, z foam.
vec3 actor_wakes(vec2 xz, float water_y, float depth, float t, out float shimmer) {
    vec2 grad = vec2(0.0);
    float foam = 0.0;
    shimmer = 0.0;
    float c = mix(0.60, 1.02, smoothstep(0.025, 0.34, depth));
    for (int i = 0; i < 32; ++i) {
        vec4 e = fs_trample(i);
        if (trample_end(e)) break;
        if (e.y > 5000.0) {  // a footstep wave
            float h = e.y - 6000.0;
            if (h < water_y - 2.0 || h > water_y + 0.24) continue;
            float scale = clamp(floor(e.w) / 10.0, 0.65, 1.55);
            float life = fract(e.w);
            float age = life * 2.6;
            float fadev = 1.0 - life;
            vec2 d = xz - e.xz;
            float r = length(d);
            if (r > 4.0 * scale) continue;
            vec2 dir = r > 1e-4 ? d / r : vec2(0.0);
            float energy = fadev / sqrt(0.32 + 2.35 * r);
            float r1 = 0.08 + age * c, w1 = 0.115 + 0.105 * age, k1 = 23.5 - 6.5 * age;
            float r2 = 0.05 + age * 0.64 * c, w2 = 0.085 + 0.082 * age, k2 = 31.0 - 8.5 * age;
            float g1 = exp(-pow((r - r1 * scale) / w1, 2.0)) * cos(k1 * (r - r1 * scale));
            float g2 = exp(-pow((r - r2 * scale) / w2, 2.0)) * cos(k2 * (r - r2 * scale)) * 0.6;
            grad += dir * (g1 + g2) * energy * 0.35;
            shimmer += abs(g1 + g2) * energy * 0.2;
            if (life < 0.38) foam += (1.0 - life / 0.38) * exp(-pow(r / (0.25 * scale), 2.0)) * 0.6;
        } else if (e.w > 0.05 && e.w < 999.0 && e.y > -100.0 && e.y < 1000.0) {  // a live contact
            if (e.y < water_y - 1.55 || e.y > water_y + 0.16) continue;
            float ankle = 0.15 * clamp(e.w / 0.94, 0.72, 1.45);
            vec2 d = xz - e.xz;
            float r = length(d);
            if (r > 1.6) continue;
            vec2 dir = r > 1e-4 ? d / r : vec2(0.0);
            float menis = exp(-max(r - ankle, 0.0) * 6.0);
            grad += dir * (menis * 0.3 + sin(26.0 * r - 4.6 * t) * exp(-2.2 * r) * 0.12);
            foam += exp(-pow((r - ankle) / 0.095, 2.0)) * 0.42;
            shimmer += menis * 0.1;
        }
    }
    return vec3(clamp(grad, vec2(-1.35), vec2(1.35)), min(foam, 0.85));
}

// Fish wakes: a trail behind each fish along its arc.
vec3 fish_wakes(vec2 xz, float t, out float shimmer) {
    vec2 grad = vec2(0.0);
    shimmer = 0.0;
    int count = int(frame_fish_count());
    for (int i = 0; i < count; ++i) {
        vec4 f = clamp(finite_or(frame.fish_wakes[i], vec4(0.0)), vec4(-1e5), vec4(1e5));
        if (abs(f.w) < 0.35) continue;
        vec2 d = xz - f.xy;
        if (dot(d, d) > 3.8) continue;
        vec2 fwd = vec2(sin(f.z), cos(f.z));
        vec2 side = vec2(fwd.y, -fwd.x) * sign(f.w);
        float along = -dot(d, fwd);
        float lateral = dot(d, side) + along * along / (2.0 * abs(f.w));  // bent on the turning arc
        if (along < 0.05 || along > 1.90) continue;
        float age = (along - 0.05) / 1.85;
        float width = mix(0.055, 0.52, pow(age, 0.78)) * (1.0 + 0.08 * sin(9.0 * along + 3.0 * t));
        float env = exp(-pow(lateral / width, 2.0)) * pow(1.0 - age, 1.9);
        float crest = sin(34.0 * abs(lateral) - 6.2 * along - 7.4 * t);
        grad += (side * crest * 0.5 + fwd * crest * 0.2) * env;
        shimmer += env * 0.3;
    }
    return vec3(grad, 0.0);
}

// Foam collars round what stands out of open water (piers, rocks, props, waders). Points on the
// water around the pixel are looked up in the scene copy; where a texel stands above the surface,
// its view ray is traced back to the face where it meets the obstacle, which is taken to reach some
// way behind that face towards the point looked up. Twelve points find the nearest such obstacle,
// and a bisection towards it finds its edge on the water, the waterline nearest the pixel.
const float kCollarReach = 0.62;
// Texels higher than this over the water are decks and branches above it, not things standing in it.
const float kCollarTallest = 2.0;
// How far an obstacle is taken to reach behind the face the camera sees.
const float kCollarDepth = 0.35;
const vec2 kCollarTaps[12] = vec2[](vec2(0.2041, 0.0000), vec2(-0.2607, 0.2388), vec2(0.0399, -0.4547), vec2(0.3286, 0.4286),
                                    vec2(-0.6030, -0.1067), vec2(0.5712, -0.3634), vec2(-0.1911, 0.7107), vec2(-0.3644, -0.7016),
                                    vec2(0.7906, 0.2887), vec2(-0.8224, 0.3395), vec2(0.3965, -0.8472), vec2(0.2930, 0.9341));

// The nearest obstacle point behind water point `p`, as an offset from `xz`; false when `p`'s
// texel holds none (off screen, below the surface or too high above it). The projection is linear in
// the offset on the water plane: clip = c0 + cxz * offset.
bool collar_obstacle_at(vec2 p, vec2 xz, vec3 cam, float water_y, float lift, vec4 c0, mat2x4 cxz, vec2 size, out vec2 d) {
    d = vec2(1.0e3);
    vec4 c = c0 + cxz * (p - xz);
    if (!(c.w > 0.05)) return false;
    vec2 uv = vec2(c.x / c.w * 0.5 + 0.5, 0.5 - c.y / c.w * 0.5);
    if (!(uv.x >= 0.0 && uv.y >= 0.0 && uv.x < 1.0 && uv.y < 1.0)) return false;  // off screen: unknown, not an obstacle
    float above = texelFetch(sampler2D(refraction_tex, clamp_sampler), ivec2(uv * size), 0).a - water_y;
    if (!(above > -0.02 && above < kCollarTallest)) return false;
    vec2 face = p + (cam.xz - p) * (max(above, 0.0) / lift);
    vec2 back = p - face;
    float len = length(back);
    vec2 dir = len > 1.0e-5 ? back / len : vec2(0.0);
    d = face + dir * clamp(dot(xz - face, dir), 0.0, min(len, kCollarDepth)) - xz;
    return true;
}

vec2 nearest_obstacle(vec2 xz, float water_y) {
    vec2 best = vec2(1.0e3);
    vec3 cam = fs_camera();
    float lift = cam.y - water_y;
    if (!(lift > 0.05)) return best;  // a camera under the surface sees no waterline
    vec2 size = vec2(textureSize(sampler2D(refraction_tex, clamp_sampler), 0));
    vec4 c0 = frame.view_proj * vec4(xz.x, water_y, xz.y, 1.0);
    mat2x4 cxz = mat2x4(frame.view_proj[0], frame.view_proj[2]);
    vec2 best_p = xz;
    for (int i = 0; i < 12; ++i) {
        vec2 p = xz + kCollarTaps[i] * kCollarReach, d;
        if (collar_obstacle_at(p, xz, cam, water_y, lift, c0, cxz, size, d) && dot(d, d) < dot(best, best)) {
            best = d;
            best_p = p;
        }
    }
    if (!(dot(best, best) < 1.0e5)) return best;
    float lo = 0.0, hi = 1.0;
    for (int i = 0; i < 4; ++i) {
        float mid = 0.5 * (lo + hi);
        vec2 d;
        if (collar_obstacle_at(mix(xz, best_p, mid), xz, cam, water_y, lift, c0, cxz, size, d)) {
            hi = mid;
            if (dot(d, d) < dot(best, best)) best = d;
        } else {
            lo = mid;
        }
    }
    return best;
}

// The collar itself: a ring hugging the obstacle, piled wider where the current runs into it, a
// thin second line of the bow wave just outside it, and broken streaks trailing off downstream.
// Only where the obstacle rises steeply out of deep water: beside a sloping bank or rock the water
// is as shallow as it is close, and the shore band foams there instead.
float obstacle_collar(vec2 to_obstacle, vec2 xz, float depth, float t) {
    float d = length(to_obstacle);
    if (!(d < kCollarReach)) return 0.0;
    float steep = smoothstep(0.6, 1.6, depth / max(d, 0.06)) * smoothstep(0.03, 0.10, depth);
    const vec2 flow = vec2(0.9138, 0.4061);  // the vertex stage's current, normalised
    float facing = dot(to_obstacle, flow) / max(d, 1.0e-4);  // 1 where the obstacle stands straight downstream
    float upstream = max(facing, 0.0), lee = max(-facing, 0.0);
    float width = mix(0.15, 0.28, upstream);
    float hug = exp(-(d / width) * (d / width)) * (0.95 + 0.25 * upstream);
    float bow = d - width * (1.75 + 0.12 * sin(2.3 * t + 11.0 * dot(xz, flow)));
    float line = exp(-(bow / 0.04) * (bow / 0.04)) * (0.18 + 0.32 * upstream);
    float streak = value_noise(vec2(dot(xz, flow) * 3.2 - 1.1 * t, dot(xz, vec2(-flow.y, flow.x)) * 12.0));
    float tail = lee * lee * exp(-d / 0.35) * smoothstep(0.30, 0.80, streak) * 0.7;
    return clamp(hug + line + tail, 0.0, 1.0) * steep;
}

void main() {
    const uint map_id = frame_map_id();
    const uint quality = frame_water_quality();
    const bool frozen = is_frozen_map(map_id), lava = is_lava_map(map_id), trench = is_trench_map(map_id);
    const bool aqua = is_aqua_map(map_id), ice_tint = is_ice_tint_map(map_id);
    const vec3 world = finite_or(v_world, vec3(0.0));
    const vec2 rest_xz = finite_or(v_rest_xz, world.xz);
    const float bed = finite_or(v_bed_disp_crest_shore.x, world.y);
    const float disp = finite_or(v_bed_disp_crest_shore.y, 0.0);
    const float crest = clamp(finite_or(v_bed_disp_crest_shore.z, 0.28), 0.0, 1.25);
    const float shore = finite_or(v_bed_disp_crest_shore.w, 0.0);
    const float t = frozen ? 0.0 : fs_time();
    const vec2 suv = screen_uv();

    // 1. Water depth from the mesh and the scene height.
    vec4 scene0 = texelFetch(sampler2D(refraction_tex, clamp_sampler), ivec2(gl_FragCoord.xy), 0);
    float scene_h = finite_or(scene0.a, 1000.0);
    float rest_y = world.y - disp;
    float depth = rest_y - bed;
    if (scene_h < 500.0) depth = min(depth, rest_y - scene_h);

    // 2. Lava.
    if (lava) {
        vec3 crust = volcanic_crust(rest_xz, fs_time());
        if (depth <= 0.001) discard;
        float shore_crust = 1.0 - smoothstep(0.02, 0.28, depth) * smoothstep(0.02, 0.24, shore);
        vec3 col = lava_color(crust, 1.0 - 0.32 * shore_crust, 0.25 * shore_crust);
        float d_edge = min(min(world.x, 255.0 - world.x), min(world.z, 255.0 - world.z));
        float fade = smoothstep(0.90, 6.85, d_edge) * (1.0 - smoothstep(82.0, 130.0, view_distance(world)));
        float a = mix(1.0, smoothstep(0.002, 0.095, depth) * smoothstep(0.002, 0.075, shore), fade);
        out_hdr = vec4(clamp(finite_or(col * fade, vec3(0.0)), vec3(0.0), vec3(32.0)), a);
        out_gbuf = vec4(0.0, 0.0, 0.0, kNoDepth);
        out_vel_mat = vec4(motion_of(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0, clamp(0.80 * a, 0.0, 0.90));
        return;
    }

    // 4. Detail normals: three texture layers and a capillary noise layer.
    vec2 p = rest_xz * 1.65 * 0.62;
    vec2 dx = dFdx(p) * fs_detail_scale(), dy = dFdy(p) * fs_detail_scale();
    float footprint = max(length(dFdx(rest_xz)), length(dFdy(rest_xz)));
    mat2 r37 = mat2(cos(0.6458), -sin(0.6458), sin(0.6458), cos(0.6458));
    mat2 r137 = mat2(cos(2.3998), -sin(2.3998), sin(2.3998), cos(2.3998));
    vec2 uv_a = p + vec2(0.94, 0.34) * 0.38 * t;
    vec2 uv_b = r37 * p * 1.12 + vec2(-0.78, 0.62) * 0.29 * t;
    vec2 uv_c = r137 * p * 0.36 + vec2(0.28, -0.96) * 0.22 * t;
    vec3 na = texture_normal(uv_a, dx, dy), nb = texture_normal(uv_b, dx * 1.12, dy * 1.12), nc = texture_normal(uv_c, dx * 0.36, dy * 0.36);
    vec3 cap = value_noise_d(6.4 * rest_xz + vec2(0.3 * t, -0.2 * t));
    vec2 detail = (na.xz * 0.42 + nb.xz * 0.30 + nc.xz * 0.22 + (cap.yz - 0.0) * 0.05 * 0.18 * (1.0 - smoothstep(0.025, 0.14, footprint))) * 0.88;
    if (frozen) detail *= 0.14;

    // Texture samples of the later steps, taken before the discard.
    vec2 cuv = rest_xz / 1.95 * 0.5;
    float caust1 = textureLod(sampler2D(caustics_tex, aniso_sampler), cuv + detail * 0.13 + vec2(0.03 * t, 0.02 * t), 0.0).r;
    float caust2 = textureLod(sampler2D(caustics_tex, aniso_sampler), cuv * 1.37 - detail * 0.13 - vec2(0.025 * t, -0.015 * t), 0.0).r;
    vec2 fuv = rest_xz * 1.55 * 0.5;
    float foam1 = textureLod(sampler2D(foam_tex, aniso_sampler), fuv + vec2(0.02 * t, 0.0), 0.0).r;
    float foam2 = textureLod(sampler2D(foam_tex, aniso_sampler), fuv * 1.9 - vec2(0.0, 0.03 * t), 0.0).r;
    float foam3 = textureLod(sampler2D(foam_tex, aniso_sampler), fuv * 3.3 + vec2(0.01 * t, 0.04 * t), 0.0).r;

    // Collars need open water: where the mesh's own bed is shallow this is a bank.
    float collar = 0.0;
    if (!frozen)
        collar = obstacle_collar(nearest_obstacle(rest_xz, rest_y), rest_xz, max(depth, 0.0), t) * smoothstep(0.15, 0.45, rest_y - bed);

    // 5-7. Obstacles, fish and actor wakes.
    vec2 wake_grad = vec2(0.0);
    float shimmer = 0.0, wake_foam = 0.0;
    float over = rest_y - min(scene_h, 1.0e4);
    vec2 g = vec2(dFdx(over), dFdy(over));  // taken in uniform control flow
    if (scene_h < 500.0 && scene_h > bed + 0.05) {
        if (over > 0.0 && over < 0.34) {
            float ring = sin(42.0 * over - 4.6 * t) * exp(-7.5 * over);
            wake_grad += safe_normalize(vec3(g.x, 0.0, g.y), vec3(0.0)).xz * ring * 3.2 * 0.1;
        }
    }
    if (!frozen) {
        float s1, s2;
        wake_grad += fish_wakes(rest_xz, t, s1).xy;
        vec3 aw = actor_wakes(rest_xz, fs_water_y(), max(depth, 0.0), t, s2);
        wake_grad += aw.xy;
        wake_foam = aw.z;
        shimmer = s1 + s2;
    }

    // 8. Pixel normal.
    vec3 geo = safe_normalize(v_normal, vec3(0.0, 1.0, 0.0));
    vec3 n = safe_normalize(vec3((geo.x + 0.88 * detail.x + wake_grad.x) * 1.08, 1.0, (geo.z + 0.88 * detail.y + wake_grad.y) * 1.08),
                            vec3(0.0, 1.0, 0.0));

    // 9. Refraction with the above-surface guard.
    float bank_edge = max(depth, 0.0) * 1.48;
    vec2 ruv = suv + 0.032 * n.xz * clamp(bank_edge / 0.14, 0.0, 1.0);
    vec4 refr = textureLod(sampler2D(refraction_tex, clamp_sampler), ruv, 0.0);
    if (refr.a > world.y + 0.01 && refr.a < 500.0) refr = scene0;
    vec3 scene = clamp(finite_or(refr.rgb, vec3(0.0)), vec3(0.0), vec3(64.0));

    // 10. Planar reflection taps.
    vec3 refl_col = vec3(0.0);
    if (quality >= 2u) {
        float k = smoothstep(0.015, 0.26, depth);
        vec2 o = vec2(n.x * 0.072 + detail.x * 0.046, n.z * 0.102 + detail.y * 0.064) * k;
        vec2 spread = vec2(0.0052, 0.0096) * (0.35 + 0.65 * k);
        refl_col = textureLod(sampler2D(reflection_tex, clamp_sampler), suv + o, 0.0).rgb * 0.50 +
                   textureLod(sampler2D(reflection_tex, clamp_sampler), suv + o + spread, 0.0).rgb * 0.25 +
                   textureLod(sampler2D(reflection_tex, clamp_sampler), suv + o - spread, 0.0).rgb * 0.25;
        refl_col = clamp(finite_or(refl_col, vec3(0.0)), vec3(0.0), vec3(64.0));
    }

    // 11. Discard.
    if (!(depth > 0.001)) discard;

    // 12. Light.
    float shadow = 1.0;
    if (shadows_on()) shadow = mix(0.42, 1.0, sun_shadow_one_tap(world, 0.0012));
    float day = fs_daylight();
    vec3 tint = (map_id == 3u ? vec3(0.88, 1.06, 1.14) : vec3(0.94, 1.05, 0.96)) * mix(0.58, 1.12, day);
    vec3 light = max(0.68 * fs_sun_color(), vec3(0.72, 0.90, 0.82) * mix(0.28, 1.0, day)) * shadow * tint;

    // 13. Volume colour.
    vec3 deep = vec3(0.0012, 0.0095, 0.0042), grazing = vec3(0.0045, 0.0340, 0.0145);
    vec3 shallow = vec3(0.0110, 0.0780, 0.0240), sss = vec3(0.0280, 0.2150, 0.0680);
    if (map_id == 3u || map_id == 7u || map_id == 10u || map_id == 95u || map_id == 192u || map_id == 197u) {
        deep = vec3(0.0018, 0.0220, 0.0480); grazing = vec3(0.0065, 0.0680, 0.1250);
        shallow = vec3(0.0160, 0.1450, 0.2200); sss = vec3(0.0380, 0.3200, 0.4600);
    } else if (map_id == 2u || map_id == 34u || map_id == 51u || map_id == 57u || map_id == 58u || map_id == 193u || map_id == 194u || map_id == 200u) {
        deep = vec3(0.0014, 0.0068, 0.0250); grazing = vec3(0.0052, 0.0260, 0.0720);
        shallow = vec3(0.0140, 0.0680, 0.1550); sss = vec3(0.0350, 0.1650, 0.3800);
    } else if (map_id == 33u || map_id == 37u || map_id == 38u || map_id == 39u || map_id == 56u || map_id == 199u) {
        deep = vec3(0.0016, 0.0240, 0.0210); grazing = vec3(0.0055, 0.0720, 0.0620);
        shallow = vec3(0.0140, 0.1500, 0.1250); sss = vec3(0.0320, 0.3400, 0.2600);
    } else if (map_id == 41u || map_id == 42u) {
        deep = vec3(0.0260, 0.0040, 0.0045); grazing = vec3(0.0720, 0.0120, 0.0140);
        shallow = vec3(0.1500, 0.0280, 0.0240); sss = vec3(0.3400, 0.0620, 0.0480);
    }
    vec3 view = safe_normalize(fs_camera() - world, vec3(0.0, 1.0, 0.0));
    vec3 sun = fs_sun_dir();
    float v = abs(dot(n, view));
    float slope_shade = clamp(1.0 - n.y, 0.0, 1.0) * 8.0;
    vec3 volume = mix(deep, grazing, clamp((1.0 - pow(v, 0.62)) * 0.58 + 0.14 * slope_shade, 0.0, 1.0));
    float shallowness = pow(1.0 - clamp(1.75 * depth / 0.88, 0.0, 1.0), 1.65);
    volume = mix(volume, shallow, shallowness * 0.52);
    vec3 subsurf = (0.06 + 0.62 * (0.62 * pow(max(dot(sun, -view), 0.0), 3.8) + 0.28 * clamp(2.4 * (1.0 - n.y), 0.0, 1.0))) * sss * light * crest;
    volume = volume * light + subsurf * 0.72;
    // Each map's own cast of the body: colder on the snow map, greener in the fairy forest.
    volume *= map_id == 2u ? vec3(0.86, 0.96, 1.12) : map_id == 3u ? vec3(0.90, 1.12, 1.00) : vec3(1.0);
    volume *= 1.0 + 0.5 * clamp(shimmer, 0.0, 1.0);

    // 14. Foam.
    float foam_alpha = 0.0;
    vec3 foam_col = vec3(0.0);
    if (!frozen) {
        float pocket = value_noise(rest_xz * 0.7 + vec2(0.05 * t));
        float band = 1.0 - smoothstep(0.0, max(0.30 * mix(0.58, 1.22, pocket), 0.06), depth);
        float meniscus = exp(-pow((depth - 0.018) / 0.01, 2.0));
        float surge = 0.5 + 0.5 * sin(1.3 * t + 0.7 * rest_xz.x);
        float lapping = exp(-pow((depth - (0.052 + 0.036 * surge)) / 0.012, 2.0));
        float froth = smoothstep(0.76, 1.18, crest) * smoothstep(0.18, 0.45, depth) * 0.42;
        float shore_band = 1.0 - smoothstep(0.0, 0.35, shore);
        float envelope = clamp(max(max(band, meniscus * 0.8), max(lapping * 0.7, froth)) + wake_foam + shore_band * 0.3 + collar, 0.0, 1.0);
        float pattern = foam1 * 0.42 + foam2 * 0.36 + foam3 * 0.22;
        // Two bubble webs: large cells drifting with the foam and a finer web turned against them,
        // which fades sooner as pixels grow.
        float bubbles = (1.0 - smoothstep(0.0, 0.12, voronoi_edge(rest_xz * 9.0 + t * 0.1))) * (1.0 - smoothstep(0.02, 0.1, footprint));
        vec2 fine = mat2(0.8290, -0.5592, 0.5592, 0.8290) * rest_xz * 17.0 - vec2(0.13, -0.07) * t + vec2(5.3, 1.7);
        float bubbles_fine = (1.0 - smoothstep(0.0, 0.10, voronoi_edge(fine))) * (1.0 - smoothstep(0.01, 0.06, footprint));
        pattern = clamp(pattern + 0.2 * bubbles + 0.14 * bubbles_fine, 0.0, 1.0);
        float mask = smoothstep(mix(0.64, 0.22, envelope), 1.0, pattern) * envelope;
        vec3 fl = 0.85 * fs_sky() + 0.72 * fs_sun_color() * shadow;
        int count = fs_point_light_count();
        for (int i = 0; i < count; ++i) {
            vec3 lp, lc;
            float lr;
            fs_point_light(i, lp, lr, lc);
            float dl = distance(lp, world);
            fl += lc * light_falloff(dl, abs(lr), 2.0, 0.35) * 0.58;
        }
        foam_col = mix(vec3(0.22, 0.44, 0.34), vec3(0.88, 0.94, 0.91), smoothstep(0.18, 0.82, mask)) * clamp(fl, vec3(0.18), vec3(2.4));
        foam_alpha = map_id == 7u ? 0.0 : clamp(0.76 * mask, 0.0, 0.86);
    }

    // 15. Absorption and bed caustics.
    vec3 sigma = vec3(3.4, 1.15, 1.55);
    float factor = 1.45;
    if (trench) { sigma = vec3(2.35, 0.62, 0.36); factor = 0.68; }
    else if (ice_tint) sigma = vec3(4.4, 1.35, 0.42);
    else if (aqua) sigma = vec3(3.8, 0.96, 0.72);
    vec3 bedc = scene * exp(-sigma * depth * factor);
    if (quality >= 1u && !trench) {
        float c = quality >= 2u ? (caust1 + caust2) * 0.5 : caust1;
        vec3 ct = ice_tint ? vec3(0.48, 0.95, 1.35) : aqua ? vec3(0.55, 1.02, 1.18) : vec3(0.68, 1.05, 0.76);
        float env = 1.0 - smoothstep(0.05, 0.6, depth);
        bedc += bedc * pow(c, 1.25) * ct * 1.08 * env * shadow;
    }
    // 16. Colour through the water.
    float opacity = trench ? clamp(mix(0.04, 0.38, smoothstep(0.06, 1.15, depth)), 0.0, 0.40)
                           : mix(0.18, 0.96, pow(smoothstep(0.0, 0.38, bank_edge), 0.82));
    vec3 color = mix(bedc, volume, opacity);
    // 17. Sky reflection.
    vec3 rv = reflect(-view, n);
    rv.y = abs(rv.y) + 0.002;
    float sky_g = clamp(0.78 * rv.y + 0.10, 0.0, 1.0);
    vec3 night = mix(vec3(0.035, 0.085, 0.115), vec3(0.012, 0.032, 0.052), sky_g);
    vec3 daysky = ice_tint ? mix(vec3(0.36, 0.60, 0.84), vec3(0.16, 0.40, 0.65), sky_g)
                : aqua     ? mix(vec3(0.28, 0.56, 0.68), vec3(0.12, 0.38, 0.52), sky_g)
                           : mix(vec3(0.34, 0.54, 0.56), vec3(0.16, 0.36, 0.42), sky_g);
    vec3 sky = mix(night, daysky, day);
    float fres = 0.020 + 0.980 * pow(1.0 - clamp(dot(n, view), 0.0, 1.0), 5.0);
    float fr = clamp(1.15 * fres + 0.035, 0.0, 0.88);
    float rweight = smoothstep(0.012, 0.1444, bank_edge) * (trench ? 0.28 : 1.0);
    color = mix(color, sky, fr * 0.28 * rweight);
    // 18. Surface caustics.
    vec3 ltint = tint;
    if (trench) {
        color += caustic_ribbons(rest_xz + detail * 0.18 / 0.88, scene_h < 500.0 ? scene_h : bed, t) * vec3(0.10, 0.22, 0.29);
    } else {
        float c = min(caust1, caust2) * 1.85 + caust1 * caust2 * 2.4;
        vec3 ct = ice_tint ? vec3(0.15, 0.45, 0.78) : aqua ? vec3(0.07, 0.34, 0.48) : vec3(0.08, 0.32, 0.22);
        color += pow(c, 1.55) * ct * (frozen ? 0.22 : 0.72) * shadow * ltint * 0.1;
    }
    // 19. Frozen maps in the river shader.
    if (frozen) {
        vec3 ice = mix(vec3(0.13, 0.28, 0.46), vec3(0.08, 0.20, 0.36), smoothstep(0.06, 0.55, depth)) *
                   clamp(fs_sky() + fs_sun_color() * 0.3, vec3(0.24), vec3(1.35));
        color = mix(color, ice, 0.54);
        float strata = value_noise(rest_xz * 3.0) * 0.20, snow = smoothstep(0.6, 0.9, value_noise(rest_xz * 1.3 + 0.4)) * 0.24;
        color = mix(color, vec3(0.83, 0.88, 0.94), max(strata, snow));
        color = mix(color, vec3(0.83, 0.88, 0.94), (1.0 - smoothstep(0.0, 0.12, depth)) * 0.90);
    }
    // 20. Planar reflection.
    if (quality >= 2u) {
        vec3 soft = refl_col / (1.0 + 0.26 * refl_col) * vec3(0.92, 0.99, 0.95);
        float w = min(mix(0.32, 0.78, fres) * rweight * smoothstep(0.0, 0.1, luma(refl_col)) * 0.82, 0.86);
        color = mix(color, soft, w);
        float bright = max(luma(refl_col) - 0.72, 0.0);
        color += soft * bright / (1.0 + bright) * fres * rweight * 0.52;
    }
    // 21. Sun glitter and point-light glints.
    vec3 hv = safe_normalize(sun + view, n);
    float ndh = max(dot(n, hv), 0.0);
    color += (pow(ndh, 140.0) * 0.55 + pow(ndh, 640.0) * 1.85) * fs_sun_color() * shadow * rweight;
    int count = fs_point_light_count();
    for (int i = 0; i < count; ++i) {
        vec3 lp, lc;
        float lr;
        fs_point_light(i, lp, lr, lc);
        float reach = 1.38 * abs(lr);
        float dl = distance(lp, world);
        if (abs(lr) <= 0.05 || dl >= reach) continue;
        float att = pow(1.0 - dl / reach, 1.75) / (1.0 + 0.18 * dl * dl);
        float k = lr > 0.0 ? fs_torch_boost() * (0.86 + 0.14 * sin(12.4 * t + 3.1 * lp.x + 2.3 * lp.z)) : max(fs_torch_boost(), 0.96);
        vec3 l = safe_normalize(lp - world, n);
        vec3 lh = safe_normalize(l + view, n);
        float nh = max(dot(n, lh), 0.0);
        color += lc * att * k * (pow(nh, 38.0) * 0.45 + pow(nh, 220.0) * 2.20 + 0.08 * max(dot(n, l), 0.0)) * rweight;
    }
    // 22. Foam, fog and the rim.
    color = mix(color, foam_col, foam_alpha);
    color = distance_fog(color, world, 48.0, 88.0, 0.42);
    float rim = rim_fade(world);
    color *= rim;
    color = clamp(finite_or(color, vec3(0.0)), vec3(0.0), vec3(32.0));
    // 23. Alpha and outputs: the rim is opaque black.
    float contact;
    if (frozen) contact = smoothstep(0.004, 0.095, depth) * smoothstep(0.01, 0.24, shore);
    else if (trench) contact = smoothstep(0.02, 0.72, depth) * smoothstep(0.04, 0.68, shore) * 0.88;
    else contact = smoothstep(0.005, 0.048, depth) * smoothstep(0.01, 0.18, shore);
    float alpha = max(contact, 0.90 * foam_alpha);
    alpha = clamp(mix(1.0, alpha, rim), 0.0, 1.0);
    out_hdr = vec4(color, alpha);
    out_gbuf = vec4(0.0, 0.0, 0.0, kNoDepth);
    out_vel_mat = vec4(motion_of(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0, clamp(0.72 * alpha, 0.0, 0.88));
}
#endif
