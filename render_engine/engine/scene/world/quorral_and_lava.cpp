#include "render_engine/engine/scene/world/quorral_and_lava.h"

#include <algorithm>
#include <cmath>

#include "render_engine/engine/engine_state.h"
#include "world_sim/remote_players.h"

namespace zo {
namespace {

constexpr float kSwimTwoPi = 6.28318530718f;
constexpr float kSwimTeleport = 3.2f;
constexpr float kSwimIdleSpeed = 0.16f;
constexpr float kSwimTrackStale = 1.5f;

float swim_fract(float v) { return v - std::floor(v); }

// Emission clocks run in double: a key of 2^28 scaled by 0.43 leaves an f32 no bits for the time.
int64_t swim_beat(double rate, float time, double key_rate, double kf) {
    const double v = std::floor(rate * static_cast<double>(time) + key_rate * kf);
    return static_cast<int64_t>(std::clamp(v, -9.0e18, 9.0e18));
}

float swim_key_fraction(uint64_t key, uint32_t multiplier) {
    return static_cast<float>(static_cast<uint32_t>(key) * multiplier) * 1e-9f;
}

}  // namespace

SwimWakeState swim_wake_state_new() {
    SwimWakeState s;
    s.particles.reserve(kSwimWakeParticleReserve);
    s.tracks.reserve(kSwimmerTrackReserve);
    return s;
}

void quorral_track_swimmer(EngineState& e, uint64_t key, glm::vec3 pos, float scale, float t) {
    if (e.loaded_map_id != kSwimMapId) return;
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z) || !std::isfinite(t)) return;
    SwimWakeState& s = e.swim_wake;
    const double fx = std::floor(static_cast<double>(pos.x));
    const double fz = std::floor(static_cast<double>(pos.z));
    if (fx >= 0.0 && fx <= 255.0 && fz >= 0.0 && fz <= 255.0 &&
        map_cell_is_safe(e.world.map, static_cast<int64_t>(fx), static_cast<int64_t>(fz))) {
        s.tracks.erase(key);
        return;
    }
    const auto [it, fresh] = s.tracks.try_emplace(key, SwimmerTrack{pos, t});
    if (fresh) return;
    const glm::vec3 p0 = it->second.last_position;
    const float t0 = it->second.last_time;
    it->second = {pos, t};

    const float dt = std::min(0.25f, std::max(0.0f, t - t0));
    if (!(dt >= 0.0001f)) return;
    const float dx = pos.x - p0.x;
    const float dz = pos.z - p0.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d > kSwimTeleport) return;
    const float speed = d / dt;
    const float sc = std::clamp(scale, 0.45f, 1.75f);
    const double kf = static_cast<double>(key);
    std::vector<SwimWakeParticle>& list = s.particles;

    if (speed < kSwimIdleSpeed) {
        const int64_t n0 = swim_beat(2.6, t0, 0.43, kf);
        const int64_t n1 = swim_beat(2.6, t, 0.43, kf);
        if (n1 <= n0 || list.size() > 1021) return;
        const float ph = swim_fract(1.37f * t + swim_key_fraction(key, 0x19660du));
        const float a = kSwimTwoPi * ph + 1.15f * t;
        SwimWakeParticle p;
        p.dir_x = std::cos(a);
        p.dir_z = std::sin(a);
        p.position = {pos.x, pos.y + 0.04f * sc, pos.z};
        p.velocity = {-0.05f * p.dir_x, 0.015f, -0.05f * p.dir_z};
        p.life = 1.05f + 0.25f * ph;
        p.size = 0.34f * std::clamp(sc, 0.65f, 1.25f);
        p.phase = ph;
        p.speed_factor = 0.28f;
        p.kick_sign = (n1 & 1) == 0 ? -0.5f : 0.5f;
        list.push_back(p);
        return;
    }

    const int64_t m0 = swim_beat(30.0, t0, 0.37, kf);
    const int64_t m1 = swim_beat(30.0, t, 0.37, kf);
    if (m1 <= m0 || list.size() > 1023) return;
    const int64_t n = std::min<int64_t>(m1 - m0, 4);
    const float inv = 1.0f / std::max(d, 1e-4f);
    const float ux = dx * inv, uz = dz * inv;
    const float k = std::clamp(speed / 3.4f, 0.35f, 1.45f);
    const float base = 1.73f * t + swim_key_fraction(key, 0x41c64e6du);
    for (int64_t j = 0; j < n && list.size() <= 1022; ++j) {
        const float fj = static_cast<float>(j);
        const float ph = swim_fract(base + 0.31f * fj);
        const float f = (fj + 1.0f) / static_cast<float>(n);
        const glm::vec3 q = p0 + f * (pos - p0);
        SwimWakeParticle p;
        p.dir_x = ux;
        p.dir_z = uz;
        p.position = {q.x - 0.16f * sc * ux, q.y + 0.04f * sc, q.z - 0.16f * sc * uz};
        p.velocity = {-0.24f * k * ux, 0.02f + 0.015f * ph, -0.24f * k * uz};
        p.life = 1.25f + 0.35f * ph;
        p.size = std::clamp(sc, 0.65f, 1.35f) * (0.48f + 0.24f * k);
        p.phase = ph;
        p.speed_factor = k;
        p.kick_sign = ((m0 + j) & 1) == 0 ? 1.0f : -1.0f;
        list.push_back(p);
    }
}

void scene_age_swim_wakes(EngineState& e, float frame_time) {
    SwimWakeState& s = e.swim_wake;
    if (e.loaded_map_id != kSwimMapId) {
        s.particles.clear();
        s.tracks.clear();
        return;
    }
    const float now = e.world.world_clock;
    std::erase_if(s.tracks, [now](const auto& entry) { return !(std::abs(now - entry.second.last_time) <= kSwimTrackStale); });

    const float step = std::isfinite(frame_time) ? std::clamp(frame_time, 0.0f, 0.08f) : 0.0f;
    const float drag = 1.0f / (1.0f + 3.6f * step);
    std::vector<SwimWakeParticle>& list = s.particles;
    for (size_t i = 0; i < list.size();) {
        SwimWakeParticle& p = list[i];
        p.age += step;
        if (p.age >= p.life) {
            p = list.back();
            list.pop_back();
            continue;
        }
        p.velocity *= drag;
        p.position += p.velocity * step;
        ++i;
    }

    std::vector<SwimWakeInst>& out = e.frame_lists.swim_wakes;
    for (const SwimWakeParticle& p : list) {
        if (out.size() > 1023) break;
        const float f = std::clamp(p.age / std::max(p.life, 0.05f), 0.0f, 1.0f);
        SwimWakeInst w;
        w.pos_size = {p.position, (0.72f + 0.88f * std::pow(f, 0.62f)) * p.size};
        w.color = {p.speed_factor, p.kick_sign, 0.0f, std::pow(1.0f - f, 1.35f) * std::clamp(f / 0.15f, 0.0f, 1.0f)};
        w.params = {f, p.phase, p.dir_x, p.dir_z};
        out.push_back(w);
    }
}

}  // namespace zo
