#include "render_engine/engine/render_passes/frame_setup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/pass_common.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "render_engine/engine/model_draw_textures.h"
#include "render_engine/pipelines/shadowless_variants.h"
#include "render_engine/pipelines/terrain_variants.h"
#include "world_sim/trample_spheres.h"

namespace zo {
namespace {

constexpr float kDegToRad = 0.01745329f;
constexpr float kTan15 = 0.2679492f;
constexpr float kHeroScreenX = 0.344f;
constexpr float kStageDistance = 9.5f;
constexpr float kStagePitch = 6.2f;
constexpr float kStageFov = 30.0f;
constexpr float kWorldFov = 34.0f;
constexpr float kResetMove = 14.0f;
constexpr float kResetTurnDot = 0.35f;
constexpr float kLightDistance = 82.0f;
constexpr float kLightNear = 4.0f;
constexpr float kLightFar = 175.0f;
constexpr float kShadowLead = 0.16f;
constexpr float kClockJump = 0.25f;
constexpr size_t kMaxFishWakes = 16;
constexpr size_t kMaxBloodSplats = 32;
constexpr size_t kBloodInsertionLimit = 21;
constexpr glm::vec3 kStudioFocus{128.0f, 3.18f, 128.0f};
constexpr float kStudioWaterY = -500.0f;
constexpr uint32_t kRoyaleMap = 95;

struct Tint {
    enum Mode : uint8_t { Keep, Affine, Set };
    Mode mode = Keep;
    float a = 1.0f;
    glm::vec3 b{0.0f};
};
struct MapTint {
    Tint sun, sky, ground;
    glm::vec3 fog;
};

constexpr Tint keep() { return {}; }
constexpr Tint affine(float a, float r, float g, float b) { return {Tint::Affine, a, {r, g, b}}; }
constexpr Tint set(float r, float g, float b) { return {Tint::Set, 0.0f, {r, g, b}}; }

constexpr MapTint kTintQuorral{affine(0.35f, 0.455f, 0.637f, 0.715f), affine(0.28f, 0.1296f, 0.3312f, 0.432f),
                               affine(0.28f, 0.0432f, 0.144f, 0.2016f), {0.016f, 0.096f, 0.152f}};
constexpr MapTint kTintSabrun{affine(0.58f, 0.4872f, 0.4116f, 0.3024f), keep(), keep(), {0.078f, 0.052f, 0.028f}};
constexpr MapTint kTintDevil{affine(0.5f, 0.52f, 0.39f, 0.31f), affine(0.38f, 0.1488f, 0.124f, 0.1736f),
                             affine(0.38f, 0.0744f, 0.0496f, 0.062f), {0.012f, 0.008f, 0.01f}};
constexpr MapTint kTintCastle{kTintDevil.sun, kTintDevil.sky, kTintDevil.ground, {0.0f, 0.0f, 0.0f}};
constexpr MapTint kTintAurvek{set(0.72f, 0.8f, 0.94f), set(0.28f, 0.34f, 0.46f), set(0.15f, 0.19f, 0.28f),
                              {0.001f, 0.01f, 0.025f}};
constexpr MapTint kTintPethrine{affine(0.42f, 0.3828f, 0.5452f, 0.6264f), affine(0.32f, 0.1088f, 0.2584f, 0.3536f),
                                affine(0.32f, 0.034f, 0.102f, 0.1496f), {0.014f, 0.072f, 0.118f}};
constexpr MapTint kTintTrials{affine(0.55f, 0.522f, 0.324f, 0.216f), affine(0.45f, 0.176f, 0.099f, 0.077f),
                              affine(0.45f, 0.11f, 0.044f, 0.0275f), {0.042f, 0.014f, 0.01f}};
constexpr MapTint kTintOkhar{keep(), affine(0.55f, 0.099f, 0.189f, 0.162f), affine(0.55f, 0.045f, 0.099f, 0.072f),
                             {0.016f, 0.052f, 0.042f}};
constexpr MapTint kTintHollin{affine(0.58f, 0.3528f, 0.4032f, 0.4704f), affine(0.52f, 0.192f, 0.2592f, 0.3552f),
                              affine(0.52f, 0.1056f, 0.144f, 0.2112f), {0.055f, 0.088f, 0.135f}};
constexpr MapTint kTintBresmor{keep(), affine(0.55f, 0.108f, 0.18f, 0.207f), affine(0.55f, 0.054f, 0.09f, 0.108f),
                               {0.018f, 0.046f, 0.056f}};
constexpr MapTint kTintBarracks{keep(), affine(0.52f, 0.1536f, 0.096f, 0.1152f), keep(), {0.045f, 0.016f, 0.02f}};
constexpr MapTint kTintTiraval{keep(), affine(0.58f, 0.1932f, 0.2058f, 0.2268f),
                               affine(0.62f, 0.0836f, 0.0912f, 0.0988f), {0.115f, 0.122f, 0.132f}};

const MapTint* map_tint(uint32_t map_id, bool studio) {
    switch (map_id) {
        case 7: case 197: return &kTintQuorral;
        case 8: case 80: case 81: case 198: return &kTintSabrun;
        case 9: return &kTintDevil;
        case 11: case 18: return &kTintCastle;
        case 10: return studio ? nullptr : &kTintAurvek;
        case 24: return &kTintPethrine;
        case 31: case 63: case 195: case 196: return &kTintTrials;
        case 33: case 56: return &kTintOkhar;
        case 34: case 57: case 58: case 194: case 200: return &kTintHollin;
        case 37: case 38: case 39: case 199: return &kTintBresmor;
        case 41: case 42: return &kTintBarracks;
        case 51: case 193: return &kTintTiraval;
        default: return nullptr;
    }
}

glm::vec3 tinted(glm::vec3 c, const Tint& t) {
    switch (t.mode) {
        case Tint::Affine: return t.a * c + t.b;
        case Tint::Set: return t.b;
        default: return c;
    }
}

DayLighting make_lighting(glm::vec3 dir, glm::vec3 sun, glm::vec3 sky, glm::vec3 ground, glm::vec3 fog, float torch,
                          float daylight) {
    DayLighting l;
    l.sun_direction = dir;
    l.sun_color = sun;
    l.sky_ambient = sky;
    l.ground_ambient = ground;
    l.fog_color = fog;
    l.torch_boost = torch;
    l.daylight = daylight;
    return l;
}

bool finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}
bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 normalized_or_zero(glm::vec3 v) {
    const float len = glm::length(v);
    return len > 1e-12f && std::isfinite(len) ? v / len : glm::vec3(0.0f);
}

// Look-at from `from` to `to` with +Y up; a straight-down or straight-up view takes +Z as its up.
glm::mat4 light_look_at(glm::vec3 from, glm::vec3 to, glm::vec3 dir) {
    const glm::vec3 up = std::abs(glm::dot(glm::normalize(dir), glm::vec3(0.0f, 1.0f, 0.0f))) > 0.9999f
                             ? glm::vec3(0.0f, 0.0f, 1.0f)
                             : glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::lookAtRH(from, to, up);
}

float radical_inverse(uint32_t i, uint32_t base) {
    float inv = 1.0f / static_cast<float>(base);
    float f = inv;
    float r = 0.0f;
    while (i > 0) {
        r += f * static_cast<float>(i % base);
        i /= base;
        f *= inv;
    }
    return r;
}

float clampf(float v, float lo, float hi) { return std::clamp(finite_or(v, lo), lo, hi); }

}  // namespace

DayLighting lighting_keyframe(uint8_t override_value) {
    switch (override_value) {
        case 0:
            return make_lighting({0.6635931f, 0.4423954f, -0.6032665f}, {0.95f, 0.722f, 0.57f},
                                 {0.2288f, 0.2552f, 0.3432f}, {0.132f, 0.1232f, 0.132f}, {0.08f, 0.1f, 0.16f}, 1.25f,
                                 0.72f);
        case 1:
            return make_lighting({-0.461921f, 0.7631738f, -0.4518792f}, {1.28f, 1.2288f, 1.1264f},
                                 {0.3016f, 0.3744f, 0.468f}, {0.1456f, 0.156f, 0.1352f}, {0.1f, 0.12f, 0.16f}, 0.85f,
                                 1.0f);
        case 2:
            return make_lighting({-0.740148f, 0.340068f, -0.580116f}, {1.02f, 0.5712f, 0.2856f},
                                 {0.1932f, 0.1848f, 0.2772f}, {0.1092f, 0.084f, 0.0924f}, {0.06f, 0.05f, 0.09f}, 1.85f,
                                 0.55f);
        default:
            return make_lighting({0.3801521f, 0.7202882f, -0.5802321f}, {0.253f, 0.319f, 0.506f},
                                 {0.108f, 0.1368f, 0.2232f}, {0.0504f, 0.0576f, 0.0792f}, {0.03f, 0.04f, 0.07f}, 1.75f,
                                 0.0f);
    }
}

DayLighting character_screen_lighting() {
    return make_lighting({-0.3393051f, 0.6187329f, 0.708549f}, {1.38f, 1.16f, 0.86f}, {0.46f, 0.58f, 0.78f},
                         {0.24f, 0.25f, 0.2f}, {0.58f, 0.62f, 0.66f}, 0.85f, 1.0f);
}

DayLighting capture_studio_lighting() {
    return make_lighting({-0.418247f, 0.7169949f, 0.5576627f}, {0.86f, 0.85f, 0.88f}, {0.24f, 0.27f, 0.34f},
                         {0.08f, 0.09f, 0.11f}, {0.015f, 0.017f, 0.023f}, 0.0f, 0.72f);
}

void apply_map_tint(DayLighting& light, uint32_t map_id, bool studio) {
    const MapTint* t = map_tint(map_id, studio);
    if (!t) return;
    light.sun_color = tinted(light.sun_color, t->sun);
    light.sky_ambient = tinted(light.sky_ambient, t->sky);
    light.ground_ambient = tinted(light.ground_ambient, t->ground);
    light.fog_color = t->fog;
}

void apply_invasion_tint(DayLighting& light) {
    light.sun_color = 0.2f * light.sun_color + glm::vec3(1.248f, 0.176f, 0.152f);
    light.sky_ambient = 0.24f * light.sky_ambient + glm::vec3(0.3344f, 0.0608f, 0.0836f);
    light.ground_ambient = 0.24f * light.ground_ambient + glm::vec3(0.1672f, 0.0304f, 0.038f);
    light.fog_color = 0.18f * light.fog_color + glm::vec3(0.0861f, 0.01148f, 0.01476f);
    light.torch_boost = std::max(light.torch_boost, 1.95f);
}

LightingChoice choose_frame_lighting(const LightingInputs& in) {
    LightingChoice out;
    const bool account_world = in.world_ready && in.account_screens;
    const bool character_screen = account_world && in.logged_in;
    if (account_world && in.capture_studio) {
        out.light = capture_studio_lighting();
        out.studio = in.logged_in;
    } else if (character_screen) {
        out.light = character_screen_lighting();
        out.studio = true;
    } else if (!account_world && in.capture_studio) {
        out.light = capture_studio_lighting();
    } else if (in.time_override <= 3) {
        out.light = lighting_keyframe(in.time_override);
    } else {
        const LocalTime& t = in.local_time;
        out.light = ws_time_of_day_lighting(static_cast<float>(t.hour) + static_cast<float>(t.minute) / 60.0f +
                                            static_cast<float>(t.second) / 3600.0f);
    }
    if (!character_screen) apply_map_tint(out.light, in.loaded_map, out.studio);
    if (!out.studio && in.map_instance == 0 && in.invasion.active != 0 && in.invasion.map_id >= 0 &&
        static_cast<uint32_t>(in.invasion.map_id) == in.loaded_map)
        apply_invasion_tint(out.light);
    return out;
}

void place_character_screen_camera(CameraState& camera, float w, float h) {
    w = finite_or(w, 0.0f);
    h = finite_or(h, 0.0f);
    const float s = std::max(w, 64.0f) / std::max(h, 64.0f);
    const float o = (kHeroScreenX * w / std::max(w, 1.0f) * 2.0f - 1.0f) * kStageDistance * kTan15 * std::max(s, 0.2f);
    const glm::vec3 target{128.0f - o, 2.96f - 0.08098011f, 128.0f - 0.008797255f};
    camera.desired_target = target;
    camera.target = target;
    camera.distance = camera.target_distance = kStageDistance;
    camera.zoom_velocity = 0.0f;
    camera.pitch = camera.target_pitch = kStagePitch;
    camera.yaw = camera.target_yaw = 0.0f;
    camera.fov = kStageFov;
    camera.shake_amplitude = 0.0f;
    camera.wide_blend = camera.mode == kCameraModeWide ? 1.0f : 0.0f;
}

glm::vec3 camera_forward_of(float pitch_deg, float yaw_deg) {
    const float p = pitch_deg * kDegToRad;
    const float y = yaw_deg * kDegToRad;
    return normalized_or_zero({std::cos(p) * std::sin(y), -std::sin(p), std::cos(p) * std::cos(y)});
}

bool history_reset_needed(bool flag, glm::vec3 eye, glm::vec3 previous_eye, glm::vec3 forward,
                          glm::vec3 previous_forward) {
    if (flag) return true;
    // A NaN distance or direction fails both comparisons' "keep" side: it resets.
    if (!(glm::length(eye - previous_eye) <= kResetMove)) return true;
    return !(glm::dot(normalized_or_zero(forward), normalized_or_zero(previous_forward)) >= kResetTurnDot);
}

float shadow_half_extent(bool studio, float camera_distance) {
    if (studio) return 14.0f;
    return clampf(1.18f * camera_distance + 5.0f, 18.0f, 34.0f);
}

glm::mat4 snapped_light_view_projection(glm::vec3 centre, glm::vec3 sun_dir, float e, uint32_t shadow_map_size) {
    // The snapping view is anchored at the world origin: one centred on `centre` itself would put
    // the centre at x = y = 0 and snap nothing, letting the shadow texels swim as the camera moves.
    const glm::mat4 v0 = light_look_at(kLightDistance * sun_dir, glm::vec3(0.0f), sun_dir);
    const float texel = 2.0f * e / static_cast<float>(std::max(shadow_map_size, 1u));
    glm::vec4 p = v0 * glm::vec4(centre, 1.0f);
    p.x = std::floor(p.x / texel) * texel;
    p.y = std::floor(p.y / texel) * texel;
    const glm::vec3 snapped = glm::vec3(glm::inverse(v0) * p);
    const glm::mat4 view = light_look_at(snapped + kLightDistance * sun_dir, snapped, sun_dir);
    return glm::orthoRH_ZO(-e, e, -e, e, kLightNear, kLightFar) * view;
}

FrustumPlanes frustum_planes_of(const glm::mat4& m) {
    const auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    FrustumPlanes planes{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r2, r3 - r2};
    for (glm::vec4& p : planes) {
        const float len = glm::length(glm::vec3(p));
        // A degenerate plane keeps everything rather than culling the world.
        p = len > 1e-12f && std::isfinite(len) ? p / len : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
    return planes;
}

uint32_t halton_sample_count(float scale) {
    const float s2 = std::max(finite_or(scale * scale, 1.0f), 0.25f);
    return static_cast<uint32_t>(std::clamp(std::ceil(8.0f / s2), 8.0f, 64.0f));
}

glm::vec2 frame_jitter(const JitterInputs& in) {
    if (in.aa_mode == 5 || in.history_reset || (in.aa_mode == 1 && !in.fidelityfx_ready)) return {0.0f, 0.0f};
    if (in.aa_mode == 3) return (in.frame_counter & 1) == 0 ? glm::vec2(0.25f, -0.25f) : glm::vec2(-0.25f, 0.25f);
    const uint32_t n = halton_sample_count(in.render_scale);
    const auto i = static_cast<uint32_t>(in.frame_counter % n) + 1;
    return {radical_inverse(i, 2) - 0.5f, radical_inverse(i, 3) - 0.5f};
}

BloodSplats select_blood_splats(std::span<const BloodPool> pools, glm::vec2 hero_xz,
                                std::vector<BloodCandidate>& scratch) {
    scratch.clear();
    for (size_t i = 0; i < pools.size(); ++i) {
        const BloodPool& p = pools[i];
        if (!std::isfinite(p.position.x) || !std::isfinite(p.position.z) || !(p.radius >= 0.014f)) continue;
        const float t = clampf(p.age / std::max(finite_or(p.life, 0.1f), 0.1f), 0.0f, 1.0f);
        const float fade = t <= 0.75f ? 1.0f : std::clamp((1.0f - t) * 4.0f, 0.0f, 1.0f);
        if (!(fade >= 0.04f) || !std::isfinite(p.radius)) continue;
        const float weight = finite_or(p.merges, 0.0f);
        scratch.push_back({fade * p.radius * (0.75f + 0.25f * weight), fade, static_cast<uint32_t>(i)});
    }
    const auto better = [](const BloodCandidate& a, const BloodCandidate& b) {
        return a.score != b.score ? a.score > b.score : a.index < b.index;
    };
    if (scratch.size() < kBloodInsertionLimit) {
        for (size_t i = 1; i < scratch.size(); ++i)
            for (size_t j = i; j > 0 && better(scratch[j], scratch[j - 1]); --j) std::swap(scratch[j], scratch[j - 1]);
    } else {
        std::sort(scratch.begin(), scratch.end(), better);
    }
    const size_t kept = std::min(scratch.size(), kMaxBloodSplats);

    BloodSplats out;
    if (kept == 0) {
        out.meta = {0.0f, hero_xz.x, hero_xz.y, 0.0f};
        return out;
    }
    glm::vec2 centre{0.0f};
    for (size_t k = 0; k < kept; ++k) {
        const BloodPool& p = pools[scratch[k].index];
        centre += glm::vec2(p.position.x, p.position.z);
    }
    centre /= static_cast<float>(kept);
    float reach = 0.0f;
    for (size_t k = 0; k < kept; ++k) {
        const BloodPool& p = pools[scratch[k].index];
        float rot = std::fmod(finite_or(p.phase, 0.0f), 64.0f);
        if (rot < 0.0f) rot += 64.0f;
        const float q = std::clamp(std::floor(rot * 16.0f), 0.0f, 1023.0f);
        const float a = std::clamp(scratch[k].fade * (0.64f + 0.34f * finite_or(p.merges, 0.0f)), 0.06f, 0.96f);
        out.splats[k] = {p.position.x, p.position.z, p.radius * 1.24f, q + a};
        const float d = glm::length(glm::vec2(p.position.x, p.position.z) - centre);
        reach = std::max(reach, d + p.radius * 1.24f * 1.55f + 0.14f);
    }
    out.meta = {static_cast<float>(kept), centre.x, centre.y, reach};
    return out;
}

glm::vec4 shrinking_zone(uint32_t loaded_map, bool royale_active, const RoyaleRing& royale,
                         const CollapseRing& collapse) {
    if (loaded_map == kRoyaleMap && royale_active && royale.radius > 0.5f)
        return {royale.centre.x, royale.centre.y, royale.radius, royale.next_radius};
    if (collapse.active == 1 && collapse.radius > 0.5f)
        return {collapse.centre.x, collapse.centre.y, collapse.radius, 0.0f};
    return glm::vec4(0.0f);
}

uint32_t frame_word_map(uint32_t loaded_map, bool capture_studio) {
    return capture_studio ? 254u : std::min(loaded_map, 255u);
}

void store_frame_history(EngineState& engine, const FramePlan& plan) {
    engine.initial_view_projection = plan.unjittered_vp;
    engine.initial_eye = plan.eye;
    engine.camera_forward = plan.forward;
    engine.frame_setup.previous_clock = finite_or(engine.world.world_clock, 0.0f);
}

void keep_frame_plan_lists(EngineState& engine, FramePlan& plan) {
    FrameSetupState& fs = engine.frame_setup;
    fs.kept_draw_lists = std::move(plan.draw_lists);
    fs.kept_panel_previews = std::move(plan.panel_previews);
    fs.kept_cursor_previews = std::move(plan.cursor_previews);
}

FramePlan setup_frame(EngineState& engine, float surface_width, float surface_height, float render_width,
                      float render_height, bool software_cursor) {
    WorldState& world = engine.world;
    CameraState& camera = world.camera;
    UiState& ui = engine.ui;
    FrameSetupState& fs = engine.frame_setup;
    const RenderConfig& config = engine.render_config;
    FramePlan plan;
    plan.draw_lists = std::move(fs.kept_draw_lists);
    plan.panel_previews = std::move(fs.kept_panel_previews);
    plan.cursor_previews = std::move(fs.kept_cursor_previews);
    plan.panel_previews.clear();
    plan.cursor_previews.clear();
    const float clock = finite_or(world.world_clock, 0.0f);
    const float rw = std::max(finite_or(render_width, 1.0f), 1.0f);
    const float rh = std::max(finite_or(render_height, 1.0f), 1.0f);
    const float sw = std::max(finite_or(surface_width, 1.0f), 1.0f);
    const float sh = std::max(finite_or(surface_height, 1.0f), 1.0f);
    const bool account = ui.auth.on_account_screens;
    const bool character_screen = engine.world_ready && account && ui.auth.logged_in;

    // 1. The character screen's fixed camera, or the wardrobe's turn and the world's field of view.
    if (character_screen) {
        place_character_screen_camera(camera, surface_width, surface_height);
    } else {
        const float turn = std::min(std::max(finite_or(engine.frame_dt, 0.0f), 0.0f), 0.05f) * 0.42f;
        if (engine.world_ready && !account && ui.wardrobe_open == 1 && ui.wardrobe_auto_turn != 0)
            ui.wardrobe_turn += turn;
        if (engine.world_ready && !account && ui.premium_shop_open && ui.premium_preview.auto_turn) {
            // Kept within one turn so a shop left spinning for days keeps its precision.
            ui.premium_preview.yaw = std::fmod(finite_or(ui.premium_preview.yaw, 0.22f) + turn, 6.2831853f);
        }
        if (!(std::abs(camera.fov - kWorldFov) <= 0.05f)) camera.fov = kWorldFov;
    }

    // 2-3. Eye and history reset.
    glm::vec3 eye = ws_camera_eye(camera);
    if (!finite(eye)) eye = finite(engine.initial_eye) ? engine.initial_eye : glm::vec3(0.0f);
    const glm::vec3 forward = camera_forward_of(camera.pitch, camera.yaw);
    const bool reset =
        history_reset_needed(engine.reset_temporal_history, eye, engine.initial_eye, forward, engine.camera_forward);
    if (reset) {
        engine.reset_temporal_history = true;
        fs.previous_transforms.clear();
    }

    // 4. Scene build.
    const SceneFrameLights lights = fs.scene_build ? fs.scene_build(engine) : SceneFrameLights{};

    // 5-6. Lighting.
    LightingInputs li;
    li.world_ready = engine.world_ready;
    li.account_screens = account;
    li.logged_in = ui.auth.logged_in;
    li.capture_studio = fs.capture_studio;
    li.time_override = world.day_phase_override;
    if (li.time_override > 3 && engine.clock.local_time) li.local_time = engine.clock.local_time();
    li.loaded_map = engine.loaded_map_id;
    li.map_instance = world.map_instance;
    li.invasion = world.invasion;
    const LightingChoice choice = choose_frame_lighting(li);
    const DayLighting& light = choice.light;
    const bool studio = choice.studio;
    glm::vec3 sun_dir = normalized_or_zero(light.sun_direction);
    if (sun_dir == glm::vec3(0.0f)) sun_dir = {0.0f, 1.0f, 0.0f};

    // 7-13. Sun shadow.
    const float distance = finite_or(camera.distance, kCameraStartDistance);
    const float e = shadow_half_extent(studio, distance);
    const glm::vec3 horizontal = normalized_or_zero({forward.x, 0.0f, forward.z});
    glm::vec3 target = finite(camera.target) ? camera.target : glm::vec3(128.0f, 0.0f, 128.0f);
    const glm::vec3 shadow_centre = target + horizontal * (kShadowLead * distance);
    const uint32_t shadow_size = engine.gpu.shadow_map_size != 0 ? engine.gpu.shadow_map_size : config.shadow_map_size;
    glm::mat4 light_vp = snapped_light_view_projection(shadow_centre, sun_dir, e, shadow_size);
    if (!finite(light_vp)) light_vp = glm::mat4(1.0f);

    TrampleSpheres contacts = ws_collect_ground_interactors(world);
    std::array<glm::vec4, kTrampleSphereCount> trample{};
    {
        size_t n = 0;
        for (const glm::vec4& c : contacts)
            if (std::abs(c.w) > 0.05f && n < trample.size()) trample[n++] = c;
    }

    // 14-17. Camera matrices and frustums. The projection follows the camera module's view
    // convention, so that view and projection always agree.
    const float water_height = finite_or(world.map.water_level_y, 0.0f);
    const float focus = studio ? glm::length(eye - kStudioFocus) : distance;
    CameraState projected = camera;
    projected.aspect = std::max(finite_or(camera.aspect, 1.0f), 0.1f);
    glm::mat4 view = ws_camera_view_matrix(projected);
    const glm::mat4 proj = ws_camera_projection(projected);
    glm::mat4 vp = proj * view;
    // Bad camera values keep the previous frame's matrix (or a default one) out of NaN's way.
    const bool camera_ok = finite(vp) && finite(view);
    if (!camera_ok) {
        vp = finite(engine.initial_view_projection) ? engine.initial_view_projection : glm::mat4(1.0f);
        view = glm::mat4(1.0f);
    }
    glm::mat4 refl_vp = ws_camera_reflection_view_projection(projected, water_height);
    if (!finite(refl_vp)) refl_vp = vp;
    glm::mat4 inv_vp = glm::inverse(vp);
    if (!finite(inv_vp)) inv_vp = glm::mat4(1.0f);
    plan.light_planes = frustum_planes_of(light_vp);
    plan.reflection_planes = frustum_planes_of(refl_vp);
    plan.main_planes = frustum_planes_of(vp);

    // 18-19. Render scale and jitter.
    const float scale = effective_render_scale(config);
    JitterInputs ji{config.aa_mode, reset, config.fidelityfx_found, engine.frame_index, scale};
    const glm::vec2 jitter = frame_jitter(ji);
    glm::mat4 jittered = vp;
    if (camera_ok) {
        glm::mat4 jp = proj;
        jp[2][0] += 2.0f * jitter.x / rw;
        jp[2][1] += 2.0f * jitter.y / rh;
        jittered = jp * view;
    }

    // 20-25. Effect lists and packed values.
    GlobalFrameUniforms main{};
    size_t fish = 0;
    for (const Fish& f : world.fauna.fish) {
        if (fish == kMaxFishWakes) break;
        const float radius = f.clockwise != 0 ? -f.radius : f.radius;
        main.fish_wakes[fish++] = {f.position.x, f.position.z, f.angle, radius};
    }
    const BloodSplats blood = select_blood_splats(world.hero.trail_particles,
                                                  {world.hero.position.x, world.hero.position.z}, fs.blood_scratch);
    const glm::mat4 prev_vp = reset || !finite(engine.initial_view_projection) ? vp : engine.initial_view_projection;
    float prev_time = fs.previous_clock;
    if (reset || !(std::abs(prev_time - clock) <= kClockJump)) prev_time = clock;
    const float s1 = std::min(scale, 1.0f);
    const float detail = config.aa_mode == 1   ? std::clamp(s1 * 0.92f, 0.45f, 0.95f)
                         : config.aa_mode == 5 ? 1.0f
                                               : std::clamp(s1 * 0.84f, 0.4f, 0.9f);
    const bool fast_low = low_detail_levels(config);
    const uint32_t word = pack_frame_word(static_cast<uint32_t>(std::min<size_t>(fish, 63)),
                                          std::min<uint32_t>(config.water_quality, 2),
                                          frame_word_map(engine.loaded_map_id, fs.capture_studio), fast_low);

    // 26. The three frame blocks.
    main.view_proj = jittered;
    main.light_view_proj = light_vp;
    main.camera_pos_time = glm::vec4(eye, clock);
    main.sun_dir_water_y = glm::vec4(sun_dir, studio ? kStudioWaterY : water_height);
    main.sun_color_clip_sign = glm::vec4(light.sun_color, 0.0f);
    main.sky_ambient_point_count = glm::vec4(light.sky_ambient, static_cast<float>(std::min<uint32_t>(lights.count, 64)));
    main.ground_ambient_torch = glm::vec4(light.ground_ambient, light.torch_boost);
    main.fog_color_viewport_w = glm::vec4(light.fog_color, rw);
    main.viewport_h_pad = glm::vec4(rh, forward);
    std::copy(lights.lights.begin(), lights.lights.end(), main.point_lights);
    std::copy(trample.begin(), trample.end(), main.trample_spheres);
    main.fish_count_daylight = {static_cast<float>(word), light.daylight, finite_or(world.hero.position.y, 0.0f),
                                finite_or(focus, distance)};
    main.blood_meta = blood.meta;
    std::copy(blood.splats.begin(), blood.splats.end(), main.blood_splats);
    main.unjittered_vp = vp;
    main.prev_unjittered_vp = prev_vp;
    main.render_params = {detail, static_cast<float>(config.shadow_quality), prev_time,
                          static_cast<float>(std::min<uint8_t>(config.skin_sss_quality, 2))};
    main.royale_zone = shrinking_zone(engine.loaded_map_id, world.royale_active, world.royale_ring, world.collapse_ring);
    plan.terrain_effects = terrain_frame_effects({frame_word_map(engine.loaded_map_id, fs.capture_studio),
                                                  engine.frame_setup.map_tables.surface_kinds,
                                                  main.render_params.y < -0.5f, main.sky_ambient_point_count.w,
                                                  main.blood_meta.x, main.royale_zone.z,
                                                  !fast_low || !(main.render_params.y < 0.5f)});
    plan.shadows_off = frame_shadows_off(main.render_params.y);

    GlobalFrameUniforms shadow = main;
    shadow.view_proj = light_vp;
    GlobalFrameUniforms refl = main;
    refl.view_proj = refl_vp;
    refl.camera_pos_time = {eye.x, 2.0f * water_height - eye.y, eye.z, clock};
    refl.sun_color_clip_sign.w = 1.0f;

    const gpu::Device& dev = engine.device;
    const gpu::Queue& queue = engine.queue;
    EngineGpuGlobals& g = engine.gpu;
    keep_first_error(plan.uploads, write_buffer_clamped(dev, queue, g.shadow_global_ub, bytes_of(shadow)));
    keep_first_error(plan.uploads, write_buffer_clamped(dev, queue, g.refl_global_ub, bytes_of(refl)));
    keep_first_error(plan.uploads, write_buffer_clamped(dev, queue, g.main_global_ub, bytes_of(main)));
    {
        // Which lights reach each terrain chunk: the ground's shader loops over its draw's only.
        static_assert(kTerrainLightSlots * kTerrainLightSlotBytes == kTerrainLightSlotsBytes);
        TerrainLightSlots& slots = fs.terrain_lights;
        const size_t count = std::min<size_t>(lights.count, kMaxPointLights);
        if (fs.terrain_lights_per_chunk)
            assign_terrain_light_slots(std::span(lights.lights).first(count), fs.map_tables.terrain_layers, slots);
        else
            slots = {};
        std::span<uint8_t> bytes(fs.terrain_light_bytes);
        bytes = bytes.first(std::min<size_t>(bytes.size(), size_t{slots.count} * kTerrainLightSlotBytes));
        write_terrain_light_slot_bytes(slots, bytes);
        keep_first_error(plan.uploads, write_buffer_clamped(dev, queue, g.terrain_lights_ubuf, bytes));
    }

    // Scene uploads: every list is cut at its buffer's end.
    keep_first_error(plan.uploads, fs.scene.effects_upload);
    FrameLists& lists = engine.frame_lists;
    const uint32_t parity = static_cast<uint32_t>(engine.frame_index & 1);
    // Where nothing the settings draw reads the velocity's motion, a skinned vertex would blend its
    // previous pose for nothing: it takes this pose's (the motion it writes is then unread).
    if (!post_reads_velocity(config))
        for (ModelDrawSlot& slot : lists.model_draw_slots) slot.motion_params.x = 0.0f;
    keep_first_error(plan.uploads, write_draw_slots(queue, g.model_draw_slots_tex, lists.model_draw_slots));
    keep_first_error(plan.uploads, write_skin_palette(queue, g.skin_palette_tex[parity], lists.bone_matrices));
    const ParticleCounts counts = prepare_particle_streams(lists, fs.scene.alpha_world_len, fs.scene.additive_world_len,
                                                           config.vfx_density, fs.particle_scratch);
    const std::pair<gpu::Buffer, const std::vector<VfxInstance>*> streams[] = {
        {g.vfx_alpha_ibuf, &lists.alpha_particles},     {g.vfx_additive_ibuf, &lists.additive_particles},
        {g.fire_particles_ibuf, &lists.fire_particles}, {g.swim_wake_ibuf, &lists.swim_wakes},
        {g.atmos_sandstorm_ibuf, &lists.atmos_sandstorm}, {g.atmos_blizzard_ibuf, &lists.atmos_blizzard},
        {g.atmos_clouds_ibuf, &lists.atmos_clouds},     {g.atmos_fog_ibuf, &lists.atmos_fog},
    };
    for (const auto& [buffer, list] : streams)
        keep_first_error(plan.uploads, write_list_clamped(dev, queue, buffer, std::span<const VfxInstance>(*list)));

    // Post parameters, UI quads and item previews.
    fill_frame_late_work(engine, plan, {sw, sh, rw, rh, software_cursor, reset, studio, scale, focus, water_height,
                                        eye, forward, jitter, sun_dir, light, vp, inv_vp, prev_vp, view, light_vp});

    // Water, draw lists and the wardrobe preview.
    const WaterDecision water = decide_water(fs.map_tables, world.map.map_name, water_height, target,
                                             plan.main_planes, config.water_quality, studio);
    // The studio draws one hero into its rectangle: the premium shop's preview while the shop is
    // open (it covers the screen), else the character window's.
    const StudioSubject subject = studio_subject(ui, engine.world_ready);
    const bool wardrobe = subject.drawn && fs.scene.records.size() > fs.scene.world_mark;
    DrawListInputs in;
    in.records = fs.scene.records;
    in.world_mark = fs.scene.world_mark;
    in.meshes = engine.assets.meshes_by_id;
    in.slots = lists.model_draw_slots;
    in.camera_target = target;
    in.light_planes = plan.light_planes;
    in.reflection_planes = plan.reflection_planes;
    in.main_planes = plan.main_planes;
    in.shadows = config.shadow_quality != 0;
    in.reflection = water.reflection;
    in.wardrobe = wardrobe;
    build_model_draw_lists(in, fs.sort_scratch, fs.instances, plan.draw_lists);
    keep_first_error(plan.uploads, write_list_clamped(dev, queue, g.model_inst_ibuf,
                                                      std::span<const ModelInstanceRef>(fs.instances)));
    if (wardrobe) {
        const StudioCamera studio_cam = wardrobe_studio_camera(subject.rect, subject.camera);
        const GlobalFrameUniforms block = wardrobe_frame_block(studio_cam, clock, main.render_params);
        keep_first_error(plan.uploads, write_buffer_clamped(dev, queue, g.wardrobe_global_ub, bytes_of(block)));
        plan.wardrobe_rect = {subject.rect.x, subject.rect.y, subject.rect.w, subject.rect.h};
    }

    plan.unjittered_vp = vp;
    plan.skin_palette_index = parity;
    plan.alpha_world_count = counts.alpha_world;
    plan.alpha_total_count = counts.alpha_total;
    plan.additive_world_count = counts.additive_world;
    plan.additive_total_count = counts.additive_total;
    plan.render_width = rw;
    plan.render_height = rh;
    plan.camera_target = target;
    plan.water_height = water_height;
    plan.eye = eye;
    plan.forward = forward;
    plan.jitter = jitter;
    plan.studio = studio;
    plan.water_visible = water.visible;
    plan.reflection_wanted = water.reflection;
    plan.history_reset = reset;
    plan.account_screens_over_world = engine.world_ready && account;
    return plan;
}

}  // namespace zo
