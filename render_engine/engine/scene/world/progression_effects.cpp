#include "render_engine/engine/scene/world/progression_effects.h"

#include <algorithm>
#include <cmath>

#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/world/frame_lights.h"
#include "world_sim/camera.h"
#include "zo_vfx/skills/global/helper_range_ring.h"
#include "zo_vfx/skills/global/progression.h"

namespace zo {
namespace {

constexpr float kColumnMinTimer = 0.005f;
constexpr float kColumnRangeSq = 240.25f;  // 15.5 tiles

float progression_clock(const EngineState& e) {
    return std::isfinite(e.world.world_clock) ? e.world.world_clock : 0.0f;
}

// One column with its rising, swirling velocities; returns its strength.
float progression_column(EngineState& e, const glm::vec3& at, float timer, const glm::vec3& eye, float t) {
    const LevelUpPhase phase = level_up_phase(timer);
    const uint32_t veil_mark = static_cast<uint32_t>(e.vfx_batch.veil.vertices.size());
    const uint32_t add_mark = static_cast<uint32_t>(e.vfx_batch.add.vertices.size());
    vfx_level_up(e.vfx_batch, e.world.map, at, eye, t, phase.progress, phase.strength);
    vfx_batch_fill_velocity(e.vfx_batch, veil_mark, add_mark, at, {0.0f, 4.2f, 0.0f}, 5.4f, 2.4f);
    return phase.strength;
}

void progression_marker_lights(const std::vector<ProgressionMarker>& markers, SceneFrameLights& lights) {
    const size_t first = markers.size() > 4 ? markers.size() - 4 : 0;
    const auto strength = [](const ProgressionMarker& m) {
        return m.transitioning ? std::clamp(std::isfinite(m.timer) ? m.timer / 0.18f : 0.0f, 0.0f, 1.0f) : 1.0f;
    };
    const auto visible = [&](const ProgressionMarker& m) { return !m.transitioning || strength(m) > 0.02f; };
    float count = 0.0f;
    for (size_t i = first; i < markers.size(); ++i) count += visible(markers[i]) ? 1.0f : 0.0f;
    count = std::max(count, 1.0f);
    for (size_t i = markers.size(); i-- > first;) {
        const ProgressionMarker& m = markers[i];
        if (!visible(m)) continue;
        const float a = strength(m);
        const glm::vec3 colour = m.variant == 0 ? glm::vec3(0.14f, 0.56f, 1.08f) : glm::vec3(0.12f, 1.04f, 0.34f);
        const float intensity = a * (m.transitioning ? 0.56f + 0.28f * a : 0.56f) / std::sqrt(count);
        append_frame_light(lights, point_light(m.position + glm::vec3(0.0f, -0.08f, 0.0f),
                                               m.transitioning ? -3.15f : -2.65f, colour, intensity));
    }
}

}  // namespace

void scene_draw_progression_effects(EngineState& e, SceneFrameLights& lights) {
    const WorldState& w = e.world;
    const float t = progression_clock(e);
    const glm::vec3 eye = ws_camera_eye(w.camera);
    const HeroState& hero = w.hero;
    if (hero.level_up_timer > kColumnMinTimer) {
        const float fade = progression_column(e, hero.position, hero.level_up_timer, eye, t);
        append_frame_light(lights, point_light(hero.position + glm::vec3(0.0f, 0.95f, 0.0f), -8.8f,
                                               {1.06f, 0.76f, 0.22f}, fade * 3.15f));
    }
    for (const RemotePlayer& p : w.remote_players) {
        if (p.state == kRemotePlayerDead || !(p.level_up_timer > kColumnMinTimer)) continue;
        const float dx = p.position.x - hero.position.x, dz = p.position.z - hero.position.z;
        if (!(dx * dx + dz * dz <= kColumnRangeSq)) continue;
        progression_column(e, p.position, p.level_up_timer, eye, t);
    }

    if (w.progression_markers.empty()) return;
    const uint32_t veil_mark = static_cast<uint32_t>(e.vfx_batch.veil.vertices.size());
    const uint32_t add_mark = static_cast<uint32_t>(e.vfx_batch.add.vertices.size());
    vfx_progression_markers(e.vfx_batch, w.progression_markers, eye, t, e.marker_path_scratch);
    vfx_batch_fill_velocity(e.vfx_batch, veil_mark, add_mark, hero.position + glm::vec3(0.0f, 0.9f, 0.0f),
                            {0.0f, 1.4f, 0.0f}, 4.2f, -6.5f);
    progression_marker_lights(w.progression_markers, lights);
}

void scene_draw_helper_range_ring(EngineState& e) {
    const WorldState& w = e.world;
    const UiState& ui = e.ui;
    const PlayerRecord& me = w.local_player;
    const bool window = ui.right_window == WindowKind::Helper || ui.left_window == WindowKind::Helper;
    const bool running = me.helper_running;
    if (!window && !running) return;
    // The open window shows the ranges being edited; otherwise the running helper's own.
    const HelperConfig& config = window ? ui.helper_config : me.helper_config;
    glm::vec3 centre = w.hero.position;
    if (running && me.helper_anchor_x > 0 && me.helper_anchor_y > 0) {
        const float x = static_cast<float>(me.helper_anchor_x) + 0.5f;
        const float z = static_cast<float>(me.helper_anchor_y) + 0.5f;
        centre = {x, ox_map_height_at(w.map, x, z), z};
    }
    vfx_helper_range_ring(e.vfx_batch, w.map, centre, config.hunting_range, config.pickup_range,
                          config.pvp_self_defense, config.pvp_counter_range, progression_clock(e), running ? 1 : 0);
}

}  // namespace zo
