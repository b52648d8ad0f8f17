#version 450
#extension GL_GOOGLE_include_directive : require
// Ice: layered frost strata seen through a glassy sheet, a rime shoreline, the bed refracted and
// absorbed below, reflections, sun and point-light glaze, glints on a grid. Never writes depth.
#include "frame.glsl"
#include "water_common.glsl"
#include "water_frozen_river_io.glsl"
#include "main_pass_outputs.glsl"
#include "world_shading.glsl"

void main() {
    vec3 world = finite_or(v_world, vec3(0.0));
    vec2 suv = gl_FragCoord.xy / fs_viewport();
    vec2 dx = dFdx(world.xz), dy = dFdy(world.xz);
    // 2. Normals, depth, light (all sampling before the discard).
    vec2 na = textureGrad(sampler2D(water_normal_tex, aniso_sampler), world.xz * 0.19, dx * 0.19, dy * 0.19).xy * 2.0 - 1.0;
    vec2 nb = textureGrad(sampler2D(water_normal_tex, aniso_sampler), world.xz * 0.47 + vec2(0.37, 0.61), dx * 0.47, dy * 0.47).xy * 2.0 - 1.0;
    float depth = max(0.0, world.y - finite_or(v_bed, world.y));
    vec3 view = safe_normalize(fs_camera() - world, vec3(0.0, 1.0, 0.0));
    vec3 sun = fs_sun_dir();
    float shadow = shadows_on() ? mix(0.46, 1.0, sun_shadow_one_tap(world + vec3(0.0, 0.04, 0.0), 0.0012)) : 1.0;
    vec3 light = max(0.72 * fs_sun_color(), vec3(0.74, 0.88, 1.0) * mix(0.38, 1.0, fs_daylight())) * shadow;

    // 3. Ice interior.
    vec2 par = view.xz / max(view.y + 0.36, 0.44);
    float s1 = value_noise(world.xz * 1.7 - par * 0.05), s2 = value_noise(world.xz * 3.1 - par * 0.13 + 5.0),
          s3 = value_noise(world.xz * 0.9 - par * 0.24 + 11.0);
    float dist = view_distance(world);
    float grain = value_noise(vec2(world.x * 14.0 + world.z * 3.0, world.z * 2.0)) * (1.0 - smoothstep(14.0, 38.0, dist));
    float wisps = smoothstep(0.92, 1.0, 1.0 - abs(value_noise(world.xz * 2.3) * 2.0 - 1.0)) * (1.0 - smoothstep(14.0, 38.0, dist));
    float richness = smoothstep(0.015, 0.19, depth);
    vec3 ice = mix(vec3(0.210, 0.465, 0.665), mix(vec3(0.072, 0.265, 0.460), vec3(0.026, 0.115, 0.255), s3), richness);
    ice = mix(ice, vec3(0.46, 0.68, 0.85), s1 * 0.35);
    ice = mix(ice, vec3(0.68, 0.83, 0.95), (s2 * 0.2 + wisps * 0.4 + grain * 0.1));
    float drift = value_noise(world.xz * 0.8 + vec2(3.3, 1.7));
    float rime = clamp((1.0 - smoothstep(0.0, 0.12, depth)) + smoothstep(0.7, 0.95, drift) * 0.5, 0.0, 1.0);
    ice = mix(ice, vec3(0.86, 0.91, 0.97) * shadow, rime * 0.80);
    ice *= light;

    // 4. Surface normal, refracted bed, opacity.
    float amp = mix(0.024, 0.072, rime);
    vec3 n = safe_normalize(vec3((na.x + nb.x) * amp, 1.0, (na.y + nb.y) * amp), vec3(0.0, 1.0, 0.0));
    vec3 bed = textureLod(sampler2D(refraction_tex, clamp_sampler), suv + 0.015 * n.xz * (1.0 - 0.75 * rime), 0.0).rgb;
    bed = clamp(finite_or(bed, vec3(0.0)), vec3(0.0), vec3(64.0)) * exp(-vec3(3.30, 1.44, 0.64) * clamp(5.0 * depth + 0.18, 0.0, 3.2));
    float cloud = s1;
    float opacity = clamp(0.56 + 0.32 * richness + 0.08 * cloud, 0.50, 0.93);
    vec3 refl = textureLod(sampler2D(reflection_tex, clamp_sampler), suv + vec2(0.020, 0.026) * n.xz, 0.0).rgb;
    refl = clamp(finite_or(refl, vec3(0.0)), vec3(0.0), vec3(64.0));
    if (peak3(refl) <= 0.0) refl = fs_sky() * vec3(0.72, 0.88, 1.06);
    if (depth <= 0.0008) discard;

    // 5. Fresnel, specular, glints and lights.
    float ndv = clamp(dot(n, view), 0.0, 1.0);
    float fres = (0.022 + 0.978 * pow(1.0 - ndv, 4.6)) * (1.0 - 0.78 * rime);
    vec3 hv = safe_normalize(sun + view, n);
    float ndh = max(dot(n, hv), 0.0);
    vec3 spec = (pow(ndh, 240.0) * 1.45 * (1.0 - 0.8 * rime) + pow(ndh, 32.0) * mix(0.11, 0.20, rime) + grain * pow(ndh, 20.0) * 0.35) *
                fs_sun_color() * shadow;
    vec2 cell = floor(world.xz * 30.0);
    float glint = (hash12(cell) >= 0.78 ? 1.0 : 0.0) * pow(ndh, 250.0) * (1.0 - smoothstep(12.0, 32.0, dist)) * max(rime, 2.5 * grain);
    vec3 glints = fs_sun_color() * glint * shadow;
    vec3 lights = vec3(0.0);
    int count = fs_point_light_count();
    for (int i = 0; i < count; ++i) {
        vec3 lp, lc;
        float lr;
        fs_point_light(i, lp, lr, lc);
        float reach = 1.38 * abs(lr);
        float d = distance(lp, world);
        if (abs(lr) <= 0.05 || d >= reach) continue;
        float u = 1.0 - d / reach;
        float att = u * u * u / (1.0 + 0.24 * d * d);
        vec3 l = safe_normalize(lp - world, n);
        vec3 lh = safe_normalize(l + view, n);
        float nh = max(dot(n, lh), 0.0);
        lights += lc * att * (max(dot(n, l), 0.18) * 0.22 + (pow(nh, 110.0) * 0.44 + pow(nh, 18.0) * 0.09) * (1.0 - 0.65 * rime));
    }

    // 6. Colour, fog and the rim (no noise or horizon term).
    vec3 body = mix(bed, ice, opacity);
    vec3 color = mix(body + 0.34 * fs_sky() * (1.0 - 0.45 * rime), refl, fres) + spec + glints + lights;
    color = mix(color, fs_fog_color(), smoothstep(55.0, 125.0, dist));
    float d_edge = min(min(world.x, 255.0 - world.x), min(world.z, 255.0 - world.z));
    float rim = smoothstep(1.20, 8.20, d_edge);
    color = clamp(finite_or(color * rim, vec3(0.0)), vec3(0.0), vec3(32.0));

    // 7. Outputs.
    // Opaque towards the rim as the river is, so the map edge is black whatever the ice depth.
    float alpha = mix(1.0, smoothstep(0.001, 0.055, depth), rim);
    out_hdr = vec4(color, alpha);
    out_gbuf = vec4(0.0, 0.0, 0.0, kNoDepth);
    out_vel_mat = vec4(motion_of(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0, clamp(0.82 * alpha, 0.0, 0.90));
}
