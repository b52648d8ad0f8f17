// The fragment entries all three skill files share: veil and additive, in the main pass (the three
// SkillMrts targets) and in the planar reflection (one colour), with the colour and noise tools
// every file uses. Each file supplies skill_prepare(), eval_skill_veil() and eval_skill_additive().
#include "frame.glsl"
#include "skill_vfx_io.glsl"

layout(set = 1, binding = 0) uniform texture2DArray elf_tex_array;  // the painted layers held
layout(set = 1, binding = 1) uniform sampler elf_sampler;
// The slot of each of the 28 layers in the array; -1: not held, sampled as transparent.
layout(set = 1, binding = 2) uniform SkillLayerSlots { ivec4 slot_of[7]; } skill_layers;

#if defined(ENTRY_FS_SKILL_VEIL_MRT) || defined(ENTRY_FS_SKILL_ADDITIVE_MRT)
#include "main_pass_outputs.glsl"
#define SKILL_MRT 1
#else
layout(location = 0) out vec4 out_hdr;
#endif

#if defined(ENTRY_FS_SKILL_ADDITIVE_MRT) || defined(ENTRY_FS_SKILL_ADDITIVE)
const bool kAdditive = true;
#else
const bool kAdditive = false;
#endif

const float kPi = 3.14159265;
const float kTau = 6.2831853;

// ---- values every branch reads (set in main before any branch) ----
float t;          // time in seconds
vec2 uv;          // texture coordinate
int style;        // uv_params.w rounded
float phase;      // normal_phase.w
vec3 primary;     // colour_primary.rgb
vec3 secondary;   // the style's secondary colour
float a;          // clamped opacity
vec2 p;           // uv * 2 - 1
float r;          // |p|
vec3 view_dir;    // unit vector from the fragment to the camera
vec3 unit_normal; // normalised normal_phase.xyz (up when degenerate)
float ndv;        // |dot(unit normal, view)|
float facing;     // signed dot(unit normal, view)
float uv_width;   // screen-space width of uv
int tex_layer;    // style clamped to 0..27

// ---- colour tools ----
vec3 master_jewel_hdr(vec3 c) { return c / (1.0 + 0.20 * max(c, vec3(0.0))); }
vec3 H(vec3 c) { return master_jewel_hdr(c); }
float max3(vec3 c) { return max(c.r, max(c.g, c.b)); }
bool is_fiery(vec3 c, float k) { return c.r > k * c.g && c.r > k * c.b; }

vec3 resolve_secondary_tint(int s, vec3 prim) {
    switch (s) {
        case 0: return vec3(0.56, 1.34, 1.48);
        case 1: return vec3(1.92, 0.18, 0.012);
        case 2: return vec3(1.44, 1.14, 0.58);
        case 3: return vec3(1.42, 1.18, 0.56);
        case 4: return vec3(1.42, 1.04, 0.38);
        case 5: return vec3(0.10, 1.62, 0.24);
        case 6: return vec3(1.32, 0.96, 0.46);
        case 7: return vec3(1.54, 1.34, 0.78);
        case 8: return mix(prim * 1.38, vec3(1.52, 1.48, 1.42), 0.56);
        case 9: return is_fiery(prim, 2.2) ? vec3(2.16, 0.22, 0.012) : prim * 1.38 + vec3(0.05, 0.07, 0.09);
        default: return is_fiery(prim, 2.4) ? vec3(2.18, 0.24, 0.015) : prim * 1.35 + vec3(0.16, 0.18, 0.16);
    }
}

// ---- noise tools ----
float hash21(vec2 p2) {
    vec3 q = fract(vec3(p2.x, p2.y, p2.x) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
float value_noise2(vec2 x) {
    vec2 i = floor(x), f = fract(x);
    vec2 w = f * f * (3.0 - 2.0 * f);
    float a00 = hash21(i), a10 = hash21(i + vec2(1, 0)), a01 = hash21(i + vec2(0, 1)), a11 = hash21(i + vec2(1, 1));
    return mix(mix(a00, a10, w.x), mix(a01, a11, w.x), w.y);
}
float fbm_silk(vec2 x) {
    const mat2 rot = mat2(vec2(0.80, -0.60), vec2(0.60, 0.80));
    float sum = 0.0, amp = 0.55;
    for (int o = 0; o < 3; ++o) {
        sum += amp * value_noise2(x);
        x = rot * x * 2.04 + vec2(1.7, 9.2);
        amp *= 0.5;
    }
    return sum;
}
float cellular_foam_web(vec2 x) {
    vec2 i = floor(x), f = fract(x);
    float f1 = 8.0, f2 = 8.0;
    for (int y = -1; y <= 1; ++y)
        for (int xx = -1; xx <= 1; ++xx) {
            vec2 cell = i + vec2(xx, y);
            vec2 h = vec2(fract(sin(dot(cell, vec2(127.1, 311.7))) * 43758.5453),
                          fract(sin(dot(cell, vec2(269.5, 183.3))) * 43758.5453));
            vec2 d = vec2(xx, y) + 0.16 + 0.68 * h - f;
            float dd = length(d);
            if (dd < f1) { f2 = f1; f1 = dd; } else if (dd < f2) { f2 = dd; }
        }
    return 1.0 - smoothstep(0.02, 0.20, f2 - f1);
}
// Hexagonal lattice of cells (1, sqrt 3) with offset rows: x edge line strength, y the cell hash,
// z the distance to the cell edge.
vec3 aa_hex_plane_cell(vec2 q, float half_width, float aa) {
    const vec2 s = vec2(1.0, 1.7320508);
    vec2 ha = mod(q, s) - s * 0.5;
    vec2 hb = mod(q - s * 0.5, s) - s * 0.5;
    vec2 g = dot(ha, ha) < dot(hb, hb) ? ha : hb;
    vec2 id = q - g;
    vec2 ag = abs(g);
    float edge = 0.5 - max(ag.x, dot(ag, vec2(0.5, 0.8660254)));
    float soft = clamp(aa, 0.007, 0.045);
    float line = 1.0 - smoothstep(half_width, half_width + soft, edge);
    return vec3(line, hash21(floor(id * 8.0 + 0.5)), edge);
}
// The lattice on the three axis planes of a scaled unit normal, blended by |n|^5.5.
vec3 aa_hex_triplanar(vec3 n, float scale, float half_width, float aa) {
    vec3 w = pow(abs(n), vec3(5.5));
    w /= max(w.x + w.y + w.z, 1e-5);
    vec3 q = n * scale;
    vec3 x = aa_hex_plane_cell(q.yz, half_width, aa);
    vec3 y = aa_hex_plane_cell(q.xz, half_width, aa);
    vec3 z = aa_hex_plane_cell(q.xy, half_width, aa);
    return x * w.x + y * w.y + z * w.z;
}
vec2 rotate2(vec2 v, float angle) {
    float c = cos(angle), s = sin(angle);
    return vec2(c * v.x - s * v.y, s * v.x + c * v.y);
}
int layer_slot(int layer) {
    int l = clamp(layer, 0, 27);
    return skill_layers.slot_of[l >> 2][l & 3];
}
// A layer not held reads as transparent; the sample itself stays, so derivatives stay uniform.
vec4 sample_layer(int layer, vec2 at) {
    int s = layer_slot(layer);
    return texture(sampler2DArray(elf_tex_array, elf_sampler), vec3(at, float(max(s, 0)))) * float(s >= 0);
}
vec4 sample_layer_lod(int layer, vec2 at, float lod) {
    int s = layer_slot(layer);
    return textureLod(sampler2DArray(elf_tex_array, elf_sampler), vec3(at, float(max(s, 0))), lod) * float(s >= 0);
}
vec4 sample_layer_bias(int layer, vec2 at, float bias) {
    int s = layer_slot(layer);
    return texture(sampler2DArray(elf_tex_array, elf_sampler), vec3(at, float(max(s, 0))), bias) * float(s >= 0);
}
// One rune of the 4 x 4 rune atlas (layer 10), cell floor(|phase|) mod 16.
vec4 sample_rune(vec2 at) {
    int cell = int(mod(floor(abs(phase)), 16.0));
    vec2 inner = clamp(at, 0.05, 0.95);
    return sample_layer(10, (vec2(cell % 4, cell / 4) + inner) * 0.25);
}
// Interleaved gradient noise of the pixel.
float pixel_jitter() { return fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))); }

// Nothing at all: the fragment is discarded.
const vec4 kSkip = vec4(0.0, 0.0, 0.0, -1.0);

void skill_prepare();
vec4 eval_skill_veil();
vec4 eval_skill_additive();

void pack_skill_mrts(vec4 color) {
    out_hdr = color;
#ifdef SKILL_MRT
    float weight = kAdditive ? smoothstep(0.35, 1.45, max3(color.rgb) * color.a) : smoothstep(0.24, 0.72, color.a);
    // 9999: no surface; merged by minimum, so an effect never replaces an opaque depth.
    out_gbuf = vec4(0.0, 0.0, 0.0, kNoDepth);
    out_vel_mat = vec4(screen_motion(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0, weight);
#endif
}

void main() {
    if (frame_reflection_pass() && v_world.y < frame.sun_dir_water_y.w - 0.02) discard;
    t = frame_time();
    uv = v_uv_params.xy;
    style = int(round(isnan(v_uv_params.w) ? 0.0 : clamp(v_uv_params.w, -1e6, 1e6)));
    phase = v_normal_phase.w;
    primary = v_color_primary.rgb;
    a = clamp(v_color_primary.a, 0.0, kAdditive ? 1.6 : 1.25);
    secondary = resolve_secondary_tint(style, primary);
    p = uv * 2.0 - 1.0;
    r = length(p);
    vec3 to_cam = frame.camera_pos_time.xyz - v_world;
    view_dir = dot(to_cam, to_cam) > 1e-10 ? normalize(to_cam) : vec3(0.0, 1.0, 0.0);
    float nl = length(v_normal_phase.xyz);
    unit_normal = nl > 1e-5 ? v_normal_phase.xyz / nl : vec3(0.0, 1.0, 0.0);
    facing = dot(unit_normal, view_dir);
    ndv = abs(facing);
    uv_width = max(length(fwidth(uv)), 1e-5);
    tex_layer = clamp(style, 0, 27);
    skill_prepare();  // derivatives and texture samples, in uniform control flow
    vec4 c = kAdditive ? eval_skill_additive() : eval_skill_veil();
    if (c.a < 0.0 || any(isnan(c))) discard;
    if (c.a < 0.003 && max3(c.rgb) < 0.003) discard;
    pack_skill_mrts(c);
}
