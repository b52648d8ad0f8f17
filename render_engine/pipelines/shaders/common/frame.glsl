// The frame interface every scene shader shares: the per-pass GlobalFrameUniforms block with the
// frame-wide textures beside it (group 0), the main pass's three outputs and their encodings, and
// the conventions all world shaders follow (reflection clip, motion vectors, map rim fade, fog).
#ifndef ZO_FRAME_GLSL
#define ZO_FRAME_GLSL

struct PointLightGpu {
    vec4 pos_range;        // xyz position; w signed radius (> 0 torch, < 0 steady, |w| <= 0.05 empty)
    vec4 color_intensity;  // rgb colour; w intensity
};

// 3760 bytes; only the terrain shader declares the trailing royale_zone (3744 bytes elsewhere).
layout(set = 0, binding = 0, std140) uniform GlobalFrameUniforms {
    mat4 view_proj;
    mat4 light_view_proj;
    vec4 camera_pos_time;
    vec4 sun_dir_water_y;
    vec4 sun_color_clip_sign;
    vec4 sky_ambient_point_count;
    vec4 ground_ambient_torch;
    vec4 fog_color_viewport_w;
    vec4 viewport_h_pad;
    PointLightGpu point_lights[64];
    vec4 trample_spheres[32];
    vec4 fish_count_daylight;
    vec4 fish_wakes[16];
    vec4 blood_meta;
    vec4 blood_splats[32];
    mat4 unjittered_vp;
    mat4 prev_unjittered_vp;
    vec4 render_params;
#ifdef ZO_FRAME_ROYALE_ZONE
    vec4 royale_zone;
#endif
} frame;

#ifndef ZO_FRAME_UNIFORMS_ONLY
layout(set = 0, binding = 1) uniform texture2D shadow_map;
layout(set = 0, binding = 2) uniform samplerShadow shadow_sampler;
layout(set = 0, binding = 3) uniform texture2D chrome_gold_tex;
layout(set = 0, binding = 4) uniform texture2D chrome_cyan_tex;
layout(set = 0, binding = 5) uniform sampler aniso_sampler;  // repeat_sampler in the effect shaders
layout(set = 0, binding = 6) uniform texture2D shiny_tex;
#endif

// ---- packed values ----

// The word's fields from its float as stored (fish_count_daylight.x).
uint packed_word_of(float stored) { return uint(max(round(stored), 0.0)); }
uint word_fish_count(uint w) { return min(w & 63u, 16u); }
uint word_water_quality(uint w) { return (w >> 6) & 3u; }
uint word_map_id(uint w) { return (w >> 8) & 255u; }

uint frame_packed_word() { return packed_word_of(frame.fish_count_daylight.x); }
uint frame_fish_count() { return word_fish_count(frame_packed_word()); }
uint frame_water_quality() { return word_water_quality(frame_packed_word()); }
uint frame_map_id() { return word_map_id(frame_packed_word()); }
bool frame_fast_low() { return ((frame_packed_word() >> 16) & 1u) != 0u; }

float frame_time() { return frame.camera_pos_time.w; }
bool frame_reflection_pass() { return frame.sun_color_clip_sign.w > 0.5; }
bool frame_preview_render() { return frame.render_params.y < -0.5; }
int frame_point_light_count() { return int(clamp(frame.sky_ambient_point_count.w, 0.0, 64.0)); }

// ---- conventions ----

// Map rim and horizon fade: black at the map's edge and beyond 130 units from the camera.
float map_rim_visibility(vec3 world) {
    float d = min(min(world.x, 255.0 - world.x), min(world.z, 255.0 - world.z));
    float n = 0.65 * sin(0.23 * world.x + 0.19 * world.z) + 0.35 * cos(0.41 * world.x - 0.37 * world.z);
    float cam = distance(world, frame.camera_pos_time.xyz);
    return smoothstep(1.20, 8.20 + 0.75 * n, d) * (1.0 - smoothstep(82.0, 130.0, cam));
}

vec3 apply_distance_fog(vec3 color, vec3 world, float start, float span, float cap) {
    float f = clamp((distance(world, frame.camera_pos_time.xyz) - start) / span, 0.0, cap);
    return mix(color, frame.fog_color_viewport_w.rgb, f * f);
}

// Screen motion in UV units from the unjittered clip positions; `no_history` when the previous
// position is unknown (w at most 0.05).
vec2 screen_motion(vec4 cur_clip, vec4 prev_clip, vec2 no_history) {
    if (prev_clip.w <= 0.05) return no_history;
    vec2 cur = cur_clip.xy / max(cur_clip.w, 0.0001);
    vec2 prev = prev_clip.xy / max(prev_clip.w, 0.0001);
    return vec2((prev.x - cur.x) * 0.5, (cur.y - prev.y) * 0.5);
}

// The G-buffer's depth: view depth along the camera forward (at least 0.05) minus the focus
// distance it is stored against.
float gbuf_view_depth(vec3 world) {
    float view = max(dot(world - frame.camera_pos_time.xyz, frame.viewport_h_pad.yzw), 0.05);
    return view - frame.fish_count_daylight.w;
}
const float kNoDepth = 9999.0;

// A G-buffer normal carries "moving geometry" in its length: 1 + r.
vec4 gbuf_value(vec3 normal, float reactive, vec3 world) {
    return vec4(normalize(normal) * (1.0 + reactive), gbuf_view_depth(world));
}

// Sun and sky light of a surface: Lambert sun, hemispheric ambient.
vec3 simple_sun_and_sky(vec3 albedo, vec3 normal) {
    vec3 n = normalize(normal);
    float ndl = max(dot(n, normalize(frame.sun_dir_water_y.xyz + vec3(0.0, 1e-5, 0.0))), 0.0);
    vec3 ambient = mix(frame.ground_ambient_torch.rgb, frame.sky_ambient_point_count.rgb, n.y * 0.5 + 0.5);
    return albedo * (ambient + frame.sun_color_clip_sign.rgb * ndl);
}

#endif
