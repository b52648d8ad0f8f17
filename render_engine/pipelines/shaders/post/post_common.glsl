// What every post-processing pass shares: the bindings, the packed flags, G-buffer decoding,
// reconstruction of view and world positions, noise, the tone mapping and the linear composition.
#ifndef ZO_POST_COMMON_GLSL
#define ZO_POST_COMMON_GLSL

layout(set = 0, binding = 0) uniform texture2D t_in0;
layout(set = 0, binding = 1) uniform texture2D t_in1;
layout(set = 0, binding = 2) uniform texture2D t_in2;
layout(set = 0, binding = 3) uniform texture2D t_in3;
layout(set = 0, binding = 4) uniform texture2D t_in4;
layout(set = 0, binding = 5) uniform sampler s_lin;
layout(set = 0, binding = 6, std140) uniform PostUniforms { ZO_POST_UNIFORM_FIELDS } post;
layout(set = 0, binding = 7) uniform texture2D t_in5;
layout(set = 0, binding = 8) uniform texture2D t_shadow_depth;
layout(set = 0, binding = 9) uniform texture2D t_in6;

const float kPi = 3.14159265;
const float kSkyDepth = 240.0;

// Every read is an explicit level-0 sample, so branches may read freely.
#define TAP(t, uv) textureLod(sampler2D(t, s_lin), (uv), 0.0)
#define SIZE_OF(t) vec2(textureSize(sampler2D(t, s_lin), 0))
#define FETCH(t, p) texelFetch(sampler2D(t, s_lin), clamp((p), ivec2(0), textureSize(sampler2D(t, s_lin), 0) - 1), 0)

float luma(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }
float max3(vec3 c) { return max(c.r, max(c.g, c.b)); }
float ign(vec2 p, float phase) {
    p += 5.588238 * phase;
    return fract(52.9829189 * fract(0.06711056 * p.x + 0.00583715 * p.y));
}
float noise_phase() { return post.proj_tan_and_flags.w; }

// ---- the effects a pipeline contains ----
// A pipeline variant leaves out the effects its settings turn off: the driver folds the constant,
// so a software rasteriser, which runs both sides of every branch, no longer pays for them. The
// default keeps every effect. The bits match kPostFx* on the engine's side.
layout(constant_id = 0) const uint kPostEffects = 0xFFFFFFFFu;
const uint kFxContactShadows = 1u;
const uint kFxReflections = 2u;
const uint kFxSunShafts = 4u;
const uint kFxAmbientOcclusion = 8u;
const uint kFxIndirectLight = 16u;
const uint kFxSpatialUpscale = 32u;  // anti-aliasing mode 1
const uint kFxPlainResolve = 64u;    // anti-aliasing mode 5
const uint kFxLensDistortion = 128u;
const uint kFxBloom = 256u;
const uint kFxMotionBlur = 512u;
const uint kFxDepthOfField = 1024u;
const uint kFxChromaticAberration = 2048u;
const uint kFxHdr10 = 4096u;
const uint kFxFilmGrain = 8192u;
const uint kFxSharpening = 16384u;
// The resolve and the curve the settings' modes use.
const uint kFxTemporalResolve = 1u << 21;  // anti-aliasing modes 0, 2, 3 and 4
const uint kFxToneAces = 1u << 22;         // tone mapping mode 1
const uint kFxToneAgx = 1u << 23;          // tone mapping mode 0
const uint kFxToneAgxWarm = 1u << 24;      // tone mapping mode 2
// Set in every pipeline but one: the mastering reads the resolve's output. The CPU adapter's
// spatial-upscale mastering runs without it and upscales the internal colour itself.
const uint kFxSeparateUpscale = 1u << 25;
// A display gamma other than 2.2: the calibration raises to its ratio.
const uint kFxGammaCurve = 1u << 26;
// The full looks a CPU adapter's tier may leave out: the directional 12-tap spatial upscale (one
// bilinear tap without it) and the multi-bounce term's read of the opaque scene (its factor 1
// without it; left out only where the occlusion is 1 and nothing reads the mask or the albedo).
const uint kFxDirectionalUpscale = 1u << 27;
const uint kFxBounceSceneRead = 1u << 28;
// Per-frame states: a variant without them is drawn only on frames where they are off.
const uint kFxHistoryReset = 1u << 16;
const uint kFxStage = 1u << 17;
const uint kFxSkyMap = 1u << 18;
const uint kFxDroplets = 1u << 19;
const uint kFxMapBlur = 1u << 20;
// Under the TAB map: the map dimming's blur is drawn once, small, and the mastering reads it with
// one tap (post_mastering.glsl, map_blur_prepared).
const uint kFxMapBlurPrepared = 1u << 29;
bool has_fx(uint bit) { return (kPostEffects & bit) != 0u; }

// A switch read back through a table, as data: the software driver specialises a stage on the
// block values its branches read and rebuilds it at every bind of the block, so the stages drawn
// every frame test their block switches through this.
const uint kSwitchAsData[8] = uint[](0u, 1u, 0u, 0u, 0u, 0u, 0u, 0u);
bool as_data(bool b) { return kSwitchAsData[b ? 1 : 0] != 0u; }

// ---- packed flags (w of fog_and_extra, a float holding an integer) ----
uint post_flags() { return uint(max(round(post.fog_and_extra.w), 0.0)); }
uint ssr_quality() { return has_fx(kFxReflections) ? post_flags() & 3u : 0u; }
bool contact_shadows_on() { return has_fx(kFxContactShadows) && (post_flags() & 4u) != 0u; }
bool hdr10_output() { return has_fx(kFxHdr10) && (post_flags() & 8u) != 0u; }
float map_blur() { return has_fx(kFxMapBlur) ? min(float((post_flags() >> 4) & 0x7FFu) * 0.001, 1.0) : 0.0; }
bool underwater_droplets() { return has_fx(kFxDroplets) && (post_flags() & (1u << 15)) != 0u; }
bool stage_scene() { return has_fx(kFxStage) && (post_flags() & (1u << 16)) != 0u; }
bool sky_map() { return has_fx(kFxSkyMap) && (post_flags() & (1u << 17)) != 0u; }

int aa_mode() { return int(round(post.blur_params.x)); }
bool history_reset() { return has_fx(kFxHistoryReset) && post.cam_pos_and_reset.w > 0.5; }
vec2 jitter() { return post.jitter_and_out_inv.xy; }
vec2 out_size() { return 1.0 / max(post.jitter_and_out_inv.zw, vec2(1e-6)); }
float bloom_strength() { return has_fx(kFxBloom) ? post.texel_and_sharpness.w : 0.0; }
// The effect levels and switches that the settings write straight into the parameters.
float sun_shaft_quality() { return has_fx(kFxSunShafts) ? post.lens_fx_params.x : 0.0; }
bool ao_on() { return has_fx(kFxAmbientOcclusion) && !(post.lens_fx_params.w < 0.5); }
bool indirect_light_on() { return has_fx(kFxIndirectLight) && !(post.proj_tan_and_flags.z < 0.5); }
bool chromatic_aberration_on() { return has_fx(kFxChromaticAberration) && post.lens_fx_params.y > 0.5; }
bool film_grain_on() { return has_fx(kFxFilmGrain) && post.lens_fx_params.z > 0.5; }
float motion_blur_shutter() { return has_fx(kFxMotionBlur) ? post.extra_optics.x : 0.0; }
float dof_strength() { return has_fx(kFxDepthOfField) ? post.extra_optics.y : 0.0; }
float lens_distortion() { return has_fx(kFxLensDistortion) ? post.extra_optics.z : 0.0; }
float sharpening() { return has_fx(kFxSharpening) ? post.texel_and_sharpness.z : 0.0; }

// ---- G-buffer: normal and view depth; alpha above 500 is sky ----
struct GSample {
    vec3 n;
    float depth;
    float reactive;
    bool sky;
};
GSample decode_gbuf(vec4 g) {
    GSample s;
    if (g.a > 500.0) {
        s.n = vec3(0.0, 1.0, 0.0);
        s.depth = kSkyDepth;
        s.reactive = 0.0;
        s.sky = true;
        return s;
    }
    float len = length(g.rgb);
    s.n = len <= 1e-4 ? vec3(0.0, 1.0, 0.0) : g.rgb / len;
    s.reactive = clamp(len - 1.0, 0.0, 1.0);
    s.depth = clamp(g.a + post.cam_fwd_and_focus.w, 0.05, kSkyDepth);
    s.sky = false;
    return s;
}

// View space here is x right, y up, z forward (depth).
vec3 view_pos(vec2 uv, float z) {
    return vec3((2.0 * uv.x - 1.0) * post.proj_tan_and_flags.x * z, (1.0 - 2.0 * uv.y) * post.proj_tan_and_flags.y * z, z);
}
vec3 view_normal(vec3 world_n) {
    vec3 n = (post.view_mat * vec4(world_n, 0.0)).xyz;
    return normalize(vec3(n.xy, -n.z));
}
vec3 view_ray(vec2 uv) {
    vec4 far_p = post.inv_unjittered_vp * vec4(2.0 * uv.x - 1.0, 1.0 - 2.0 * uv.y, 1.0, 1.0);
    return normalize(far_p.xyz / far_p.w - post.cam_pos_and_reset.xyz);
}
vec3 world_pos(vec2 uv, float depth) {
    vec3 ray = view_ray(uv);
    return post.cam_pos_and_reset.xyz + ray * (depth / max(dot(ray, post.cam_fwd_and_focus.xyz), 1e-4));
}
float view_depth_of(vec3 world) { return dot(world - post.cam_pos_and_reset.xyz, post.cam_fwd_and_focus.xyz); }
// Unjittered UV of a world point, and its clip w (behind the camera when small).
vec2 project_uv(mat4 vp, vec3 world, out float w) {
    vec4 c = vp * vec4(world, 1.0);
    w = c.w;
    vec2 ndc = c.xy / (abs(c.w) < 1e-6 ? 1e-6 : c.w);
    return vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
}

// ---- tone mapping ----
vec3 agx(vec3 hdr, int mode) {
    const mat3 inset = mat3(vec3(0.842479062253094, 0.0423282422610123, 0.0423756549057051),
                            vec3(0.0784335999999992, 0.878468636469772, 0.0784336),
                            vec3(0.0792237451477643, 0.0791661274605434, 0.879142973793104));
    const mat3 outset = mat3(vec3(1.19687900512017, -0.0528968517574562, -0.0529716355144438),
                             vec3(-0.0980208811401368, 1.15190312990417, -0.0980434501171241),
                             vec3(-0.0990297440797205, -0.0989611768448433, 1.15107367264116));
    const float min_ev = -12.47393, max_ev = 4.026069;
    bool warm = has_fx(kFxToneAgx) ? has_fx(kFxToneAgxWarm) && mode == 2 : true;
    float scale = warm ? 0.96 : 0.94;
    vec3 v = inset * max(hdr * scale, vec3(1e-10));
    v = (clamp(log2(v), min_ev, max_ev) - min_ev) / (max_ev - min_ev);
    vec3 v2 = v * v, v4 = v2 * v2;
    v = 15.5 * v4 * v2 - 40.14 * v4 * v + 31.96 * v4 - 6.868 * v2 * v + 0.4298 * v2 + 0.1191 * v - 0.00232;
    if (warm) {
        v *= vec3(1.045, 1.008, 0.935);
        float y = luma(v);
        v = pow(max(y + 1.24 * (v - y), vec3(0.0)), vec3(1.14));
    } else {
        float y = luma(v);
        v = pow(max(y + 1.18 * (v - y), vec3(0.0)), vec3(1.30));
    }
    v = outset * v;
    return clamp(pow(max(v, vec3(0.0)), vec3(2.2)), 0.0, 1.0);
}

vec3 aces_fit(vec3 hdr) {
    // The fitted ACES input and output transforms (columns).
    const mat3 in_m = mat3(vec3(0.59719, 0.07600, 0.02840), vec3(0.35458, 0.90834, 0.13383),
                           vec3(0.04823, 0.01566, 0.83777));
    const mat3 out_m = mat3(vec3(1.60475, -0.10208, -0.00327), vec3(-0.53108, 1.10813, -0.07276),
                            vec3(-0.07367, -0.00605, 1.07602));
    vec3 v = in_m * max(hdr * 0.96, vec3(0.0));
    vec3 a = v * (v + 0.0245786) - 0.000090537;
    vec3 b = v * (0.983729 * v + 0.4329510) + 0.238081;
    return clamp(out_m * (a / b), 0.0, 1.0);
}

vec3 apply_tonemap(vec3 hdr) {
    float peak = max3(hdr);
    if (peak <= 0.00015) return vec3(0.0);
    float black_keep = smoothstep(0.00015, 0.0018, peak);
    int mode = int(round(post.blur_params.y));
    bool aces = has_fx(kFxToneAgx | kFxToneAgxWarm) ? has_fx(kFxToneAces) && mode == 1 : true;
    vec3 c = aces ? aces_fit(hdr) : agx(hdr, mode);
    float y = luma(c);
    c += (1.0 - smoothstep(0.0, 0.28, y)) * y * 3.2 * vec3(-0.008, -0.003, 0.012);
    c += smoothstep(0.48, 0.96, y) * (1.0 - y) * 1.8 * vec3(0.011, 0.004, -0.007);
    return clamp(c * black_keep, 0.0, 1.0);
}

vec3 compose_linear_hdr(vec3 hdr, vec3 bloom, float aerial) {
    float gain = exp2(clamp(post.calibration_params.x, -1.0, 1.0));
    float gate = smoothstep(0.0008, 0.024, max3(hdr));
    vec3 h = mix(hdr, hdr + bloom * gate, 0.92);
    h = mix(h, post.fog_and_extra.rgb * 1.06, aerial * gate);
    return max(h * gain, vec3(0.0));
}

// Display calibration: contrast about 0.42, then the gamma ratio.
vec3 display_calibration(vec3 c) {
    float peak = max3(c);
    if (peak < 0.0002) return vec3(0.0);
    float contrast = clamp(post.calibration_params.y, 0.75, 1.35);
    c = clamp((c - 0.42) * contrast + 0.42, 0.0, 1.0) * smoothstep(0.0, 0.008, peak);
    float e = 2.20 / clamp(post.calibration_params.z, 1.75, 2.65);
    if (has_fx(kFxGammaCurve) && abs(e - 1.0) > 0.005) c = pow(c, vec3(e));
    return c;
}

// Five bilinear taps of a Catmull-Rom filter.
vec3 catmull_rom(texture2D t, vec2 uv) {
    vec2 size = SIZE_OF(t);
    vec2 p = uv * size, c = floor(p - 0.5) + 0.5, f = p - c;
    vec2 w0 = f * (-0.5 + f * (1.0 - 0.5 * f));
    vec2 w1 = 1.0 + f * f * (-2.5 + 1.5 * f);
    vec2 w2 = f * (0.5 + f * (2.0 - 1.5 * f));
    vec2 w3 = f * f * (-0.5 + 0.5 * f);
    vec2 w12 = w1 + w2;
    vec2 tc0 = (c - 1.0) / size, tc3 = (c + 2.0) / size, tc12 = (c + w2 / w12) / size;
    vec3 r = TAP(t, vec2(tc12.x, tc0.y)).rgb * (w12.x * w0.y) + TAP(t, vec2(tc0.x, tc12.y)).rgb * (w0.x * w12.y) +
             TAP(t, tc12).rgb * (w12.x * w12.y) + TAP(t, vec2(tc3.x, tc12.y)).rgb * (w3.x * w12.y) +
             TAP(t, vec2(tc12.x, tc3.y)).rgb * (w12.x * w3.y);
    float wsum = w12.x * w0.y + w0.x * w12.y + w12.x * w12.y + w3.x * w12.y + w12.x * w3.y;
    return max(r / max(wsum, 1e-5), vec3(0.0));
}

// ---- the sky map's night sky (Aurvek): a deep gradient under a drifting veil ----
float hash21(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float value_noise(vec2 p) {
    vec2 i = floor(p), f = p - i;
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash21(i), hash21(i + vec2(1, 0)), f.x), mix(hash21(i + vec2(0, 1)), hash21(i + vec2(1, 1)), f.x), f.y);
}
float fbm4(vec2 p) {
    float s = 0.0, a = 0.5;
    for (int i = 0; i < 4; ++i) {
        s += a * value_noise(p);
        p = p * 2.03 + vec2(1.7, 9.2);
        a *= 0.5;
    }
    return s;
}
vec3 sky_map_colour(vec3 ray) {
    float t = clamp((-ray.y - 0.10) / 0.75, 0.0, 1.0);
    vec3 c = mix(vec3(0.0020, 0.0152, 0.0365), vec3(0.00045, 0.0062, 0.0178), smoothstep(0.0, 1.0, t));
    vec2 q = ray.xz / max(abs(ray.y) + 0.38, 0.28) * 1.05 + post.blur_params.z * vec2(0.0055, -0.0038);
    vec2 warp = vec2(fbm4(q + vec2(3.1, 1.7)), fbm4(q + vec2(8.3, 2.8)));
    float veil = fbm4(q + 1.6 * warp);
    return c + vec3(0.0011, 0.0048, 0.0112) * smoothstep(0.38, 0.84, veil) * (1.0 - 0.45 * t);
}

#endif
