#version 450
#extension GL_GOOGLE_include_directive : require
// Grass blades blending into the ground texture under them: alpha raised with distance, ground
// match, wrapped sun with one shadow tap, translucency and the per-vertex point light.
#include "frame.glsl"
#include "grass_3d_io.glsl"
#include "main_pass_outputs.glsl"
#include "world_shading.glsl"

layout(set = 1, binding = 0) uniform texture2D leaf_tex;
layout(set = 1, binding = 1) uniform texture2D ground_meadow_tex;
layout(set = 1, binding = 2) uniform texture2D ground_flower_tex;

// The variant for frames with shadows off sets this to 0: the shadow tap folds out, where a software
// rasteriser would run it on every pixel anyway, and the branch's "no shadow" stays.
layout(constant_id = 0) const uint kGrassSunShadows = 1u;

void main() {
    vec3 world = finite_or(v_world_h.xyz, vec3(0.0));
    float h = clamp(v_world_h.w, 0.0, 1.0);
    float tuft = v_normal_tuft.w;
    vec2 uv = v_uv_motion.xy;
    float scale = fs_detail_scale();
    vec2 dx = dFdx(uv) * scale, dy = dFdy(uv) * scale;

    // 1. Leaf sample; the alpha rises with the mip estimate so distant blades keep their body.
    vec4 leaf = textureGrad(sampler2D(leaf_tex, aniso_sampler), uv, dx, dy);
    float largest = max(max(abs(dx.x), abs(dx.y)), max(abs(dy.x), abs(dy.y)));
    float mip = log2(max(largest * 1024.0, 1.0));
    float alpha = leaf.a * (1.0 + clamp(0.14 * mip, 0.0, 1.0) * 0.45);
    // 2. Ground match at a fixed coarse mip (sampled before the discard).
    vec2 guv = world.xz * 0.25;
    vec3 meadow = textureLod(sampler2D(ground_meadow_tex, aniso_sampler), guv, 2.0).rgb;
    vec3 flower = textureLod(sampler2D(ground_flower_tex, aniso_sampler), guv, 2.0).rgb;
    if (alpha < 0.36) discard;

    vec3 ground = mix(meadow, flower, v_baked_flower.w * 0.55);
    float detail = clamp(luma(leaf.rgb) * 2.35, 0.55, 1.48);
    vec3 matched = ground * detail * vec3(0.96, 1.08, 0.88);
    vec3 albedo = mix(leaf.rgb * 0.72, matched, mix(0.88, 0.62, smoothstep(0.02, 0.42, h)));
    albedo *= mix(vec3(0.72, 0.75, 0.64), vec3(1.08, 1.12, 0.88), smoothstep(0.05, 0.92, h));
    albedo *= mix(vec3(0.92, 0.96, 0.88), vec3(1.08, 1.04, 0.86), tuft);
    float above = world.y - fs_water_y();
    if (above < 0.15 && above > -0.20) albedo *= mix(1.0, 0.68, smoothstep(0.15, 0.0, above));
    float trample = clamp(v_diffuse_trample.w, 0.0, 1.0);
    albedo *= mix(1.0, 0.78, trample * h);

    // 3. Normal.
    vec3 n = safe_normalize(v_normal_tuft.xyz, vec3(0.0, 1.0, 0.0));
    if (!gl_FrontFacing) n = -n;
    n = safe_normalize(mix(vec3(0.0, 1.0, 0.0), n, 0.35 * h + 0.10), vec3(0.0, 1.0, 0.0));

    // 4. Shadow: one tap.
    float shadow = 1.0;
    if (kGrassSunShadows != 0u && shadows_on()) {
        vec4 clip = frame.light_view_proj * vec4(world + vec3(0.0, 0.055, 0.0), 1.0);
        if (abs(clip.w) > 1e-6) {
            vec3 ndc = clip.xyz / clip.w;
            vec2 suv = vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
            if (all(greaterThanEqual(suv, vec2(0.0))) && all(lessThanEqual(suv, vec2(1.0))) && ndc.z >= 0.0 && ndc.z <= 1.0)
                shadow = mix(1.0, textureLod(sampler2DShadow(shadow_map, shadow_sampler), vec3(suv, ndc.z - 0.00075), 0.0), 0.78);
        }
    }

    // 5. Lighting.
    vec3 sun = fs_sun_dir();
    vec3 view = safe_normalize(fs_camera() - world, vec3(0.0, 1.0, 0.0));
    float wrap = clamp(dot(n, sun) * 0.55 + 0.45, 0.0, 1.0);
    float transl = pow(max(dot(view, -sun), 0.0), 3.0) * 0.22 * h * shadow;
    vec3 baked = v_baked_flower.rgb;
    baked = mix(max(baked, vec3(0.26, 0.28, 0.30)), mix(baked, vec3(1.0, 0.98, 0.94), 0.65), fs_daylight());
    vec3 ambient = mix(fs_ground(), fs_sky(), n.y * 0.5 + 0.5);
    vec3 hv = safe_normalize(sun + view, n);
    float sheen = pow(max(dot(n, hv), 0.0), 18.0) * 0.14 * h * shadow;
    vec3 color = albedo * ambient * baked +
                 (albedo * baked * (wrap * shadow + transl * vec3(0.96, 1.04, 0.70)) * 0.90 + sheen * mix(vec3(1.0), 1.45 * albedo, 0.45)) *
                     fs_sun_color() +
                 albedo * v_diffuse_trample.rgb + mix(1.25 * albedo + 0.22, vec3(1.0), 0.72) * v_sheen.rgb;

    // 6. Fog and rim.
    if (!fs_preview()) {
        color = distance_fog(color, world, 58.0, 88.0, 0.42);
        color *= rim_fade(world);
    }
    color = clamp(finite_or(color, vec3(0.0)), vec3(0.0), vec3(32.0));

    // 7. Outputs.
    out_hdr = vec4(color, 1.0);
    out_gbuf = vec4(n * 1.62, gbuf_depth_of(world));
    out_vel_mat = vec4(clamp(finite_or(v_uv_motion.zw, vec2(2.0)), vec2(-4.0), vec2(4.0)), 0.0, 0.04);
}
