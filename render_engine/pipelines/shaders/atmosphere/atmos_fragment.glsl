// The atmosphere shaders' shared fragment frame: the soft depth test against the scene's G-buffer
// depth, hashing and value noise, billboard axes, the four-step puff march, the motion vector and
// the two outputs (AtmosMrts). Each file supplies atmos_shade() (and puff_density() when it
// marches puffs).
#define ZO_FRAME_UNIFORMS_ONLY
#include "frame.glsl"
#include "atmos_io.glsl"
#include "post_uniforms.glsl"

layout(set = 1, binding = 0) uniform texture2D t_scene_gbuf;
layout(set = 1, binding = 1, std140) uniform AtmosDepthUniforms { ZO_POST_UNIFORM_FIELDS } atmos;

layout(location = 0) out vec4 out_hdr;
layout(location = 1) out vec4 out_vel_mat;

const vec2 kVelMatScale = ATMOS_VEL_MAT_SCALE;  // (k, cap) of the coverage weight
const float kPi = 3.14159265;

// ---- depth ----
// Scene view depth at this pixel: 240 on sky pixels, so distant clouds are not cut by the sky.
float scene_view_depth() {
    ivec2 size = textureSize(t_scene_gbuf, 0);
    ivec2 px = clamp(ivec2(gl_FragCoord.xy), ivec2(0), size - 1);
    float a = texelFetch(t_scene_gbuf, px, 0).a;
    return a > 500.0 ? 240.0 : a + atmos.cam_fwd_and_focus.w;
}
float view_depth_of(vec3 world) { return dot(world - atmos.cam_pos_and_reset.xyz, atmos.cam_fwd_and_focus.xyz); }

// ---- hashing and noise ----
float hash31(vec3 p) {
    p = fract(p * vec3(0.1031, 0.1030, 0.0973));
    p += dot(p, p.yxz + 33.33);
    return fract((p.x + p.y) * p.z);
}
float hash11(float x) { return fract(sin(x) * 43758.5453123); }
float vnoise3(vec3 x) {
    vec3 i = floor(x), f = fract(x);
#ifdef ATMOS_QUINTIC_FADE
    vec3 w = f * f * f * (f * (f * 6.0 - 15.0) + 10.0);
#else
    vec3 w = f * f * (3.0 - 2.0 * f);
#endif
    float n000 = hash31(i), n100 = hash31(i + vec3(1, 0, 0)), n010 = hash31(i + vec3(0, 1, 0)), n110 = hash31(i + vec3(1, 1, 0));
    float n001 = hash31(i + vec3(0, 0, 1)), n101 = hash31(i + vec3(1, 0, 1)), n011 = hash31(i + vec3(0, 1, 1)), n111 = hash31(i + vec3(1, 1, 1));
    return mix(mix(mix(n000, n100, w.x), mix(n010, n110, w.x), w.y), mix(mix(n001, n101, w.x), mix(n011, n111, w.x), w.y), w.z);
}
// Three octaves (amplitude 0.56, x0.48 each) with a rotation between octaves.
float fbm3(vec3 p, vec3 offsets, vec2 fxz, float fy) {
    float sum = 0.0, amp = 0.56, norm = 0.0;
    for (int o = 0; o < 3; ++o) {
        sum += amp * vnoise3(p);
        norm += amp;
        p = vec3(fxz.x * p.x - fxz.y * p.z + offsets.x, fy * p.y + offsets.y, fxz.y * p.x + fxz.x * p.z + offsets.z);
        amp *= 0.48;
    }
    return sum / norm;
}
float pixel_jitter() { return fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))); }

vec3 camera_pos() { return frame.camera_pos_time.xyz; }
vec3 view_ray() {
    vec3 d = v_world - camera_pos();
    return dot(d, d) > 1e-10 ? normalize(d) : vec3(0.0, 0.0, -1.0);
}
float sun_cos() { return dot(view_ray(), normalize(frame.sun_dir_water_y.xyz + vec3(0.0, 1e-5, 0.0))); }

// ---- the four-step puff march ----
struct PuffMarch {
    float sum;      // accumulated density
    float sun_sum;  // density reaching the sun
    float soft;     // soft depth fade
};
float puff_density(vec3 p);

// (a, b) shape the soft fade, m the march span, j the jitter scale; `w` and `w_floor` weigh the
// samples by their offset; `weight` scales density, `sun_k` and `sun_off` the sun tap.
bool puff_march(float radius, float a_soft, float b_soft, float m, float j, float jitter_amp, float w_k, float w_floor,
                float weight, float sun_k, float sun_off, out PuffMarch res) {
    float r2 = dot(v_uv, v_uv);
    res = PuffMarch(0.0, 0.0, 0.0);
    if (r2 >= 1.0) return false;
    float chord = sqrt(1.0 - r2);
    float half_thick = radius * 0.85 * chord;
    float gap = scene_view_depth() - (view_depth_of(v_world) - half_thick);
    if (gap <= 0.01) return false;
    res.soft = smoothstep(0.0, max(half_thick * a_soft, b_soft), gap);
    float span = radius * m * chord;
    vec3 ray = view_ray();
    float jitter = (hash31(v_world * j + v_params.z) - 0.5) * jitter_amp;
    vec3 sun = normalize(frame.sun_dir_water_y.xyz + vec3(0.0, 1e-5, 0.0));
    float transmittance = 1.0;
    for (int s = 0; s < 4; ++s) {
        float frac = (float(s) + 0.5) / 4.0 - 0.5 + jitter * 0.25;
        vec3 sp = v_world + ray * frac * span;
        float w = max(1.0 - abs(frac * 2.0) * w_k, w_floor);
        float d = puff_density(sp) * w;
        float t_sun = exp(-sun_k * puff_density(sp + sun * radius * sun_off));
        res.sum += d * weight;
        res.sun_sum += d * t_sun * weight;
        transmittance *= exp(-d * weight);
        if (transmittance < 0.04) break;
    }
    return true;
}

float distance_fade(float near0, float near1, float far0, float far1) {
    float d = distance(v_world, camera_pos());
    return smoothstep(near0, near1, d) * (1.0 - smoothstep(far0, far1, d));
}

vec4 atmos_shade();

void main() {
    vec4 c = atmos_shade();
    if (any(isnan(c))) discard;
    out_hdr = c;
    out_vel_mat = vec4(screen_motion(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0, clamp(c.a * kVelMatScale.x, 0.0, kVelMatScale.y));
}
