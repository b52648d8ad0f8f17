// The blood-drip simulation.
#include "world_sim/hero/blood_drip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "ox_formats/ox_map.h"
#include "platform/numeric.h"
#include "world_sim/hero/hero_state.h"

namespace zo {
namespace {

constexpr float kPoolLife = 16.5f;
constexpr float kDropletLife = 3.4f;
constexpr float kMergeLimit = 0.34f;
constexpr size_t kTopUpLimit = 24;
constexpr uint32_t kSeed = 0x9E3779B9u;

float random01(HeroState& hero) {
    uint32_t s = hero.rng_state != 0 ? hero.rng_state : kSeed;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    hero.rng_state = s;
    return static_cast<float>(s >> 8) * (1.0f / 16777216.0f);
}

float uniform(HeroState& hero, float lo, float hi) { return lo + (hi - lo) * random01(hero); }

template <typename T>
const T& pick(HeroState& hero, const std::vector<T>& list) {
    const auto i = static_cast<size_t>(random01(hero) * static_cast<float>(list.size()));
    return list[std::min(i, list.size() - 1)];
}

float ground_height(const OxMap& map, float x, float z) { return ox_map_height_at(map, x, z); }

// Horizontal parts of the ground normal, clamped; zero where the heights are not finite.
glm::vec2 slope_normal(const OxMap& map, float x, float z) {
    const glm::vec3 n(ground_height(map, x - 0.22f, z) - ground_height(map, x + 0.22f, z), 0.44f,
                      ground_height(map, x, z - 0.22f) - ground_height(map, x, z + 0.22f));
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!std::isfinite(length) || length <= 0.0f) return {0.0f, 0.0f};
    return {std::clamp(n.x / length, -0.82f, 0.82f), std::clamp(n.z / length, -0.82f, 0.82f)};
}

BloodDroplet droplet(glm::vec3 position, glm::vec3 velocity, float size, float age, float phase) {
    BloodDroplet d;
    d.position = position;
    d.velocity = velocity;
    d.size = size;
    d.age = age;
    d.life = kDropletLife;
    d.phase = phase;
    return d;
}

struct Splat {
    glm::vec3 point{};
    float size = 0.0f;
    float speed = 0.0f;
};

}  // namespace

glm::vec3 ws_drip_emit_point(HeroState& hero) {
    const float c = random01(hero);
    const float jx = (random01(hero) - 0.5f) * 0.018f;
    const float jz = (random01(hero) - 0.5f) * 0.018f;
    const float dy = -0.012f - 0.018f * random01(hero);
    const HeroParticleSources& src = hero.particle_sources;
    const bool surfaces = !src.surface_points.empty();
    const bool segments = !src.segments.empty();
    const bool bones = !src.bone_points.empty();
    if (surfaces || segments || bones) {
        if (surfaces && c < 0.42f) return pick(hero, src.surface_points) + glm::vec3(jx, dy, jz);
        if (segments && (c < 0.75f || (!bones && !surfaces))) {
            const auto& seg = pick(hero, src.segments);
            const float r = random01(hero);
            const float t = c >= 0.75f && !bones ? 0.2f + 0.7f * r : 0.12f + 0.84f * r;
            return seg[0] + t * (seg[1] - seg[0]) + glm::vec3(0.65f * jx, dy, 0.65f * jz);
        }
        if (bones) return pick(hero, src.bone_points) + glm::vec3(jx, dy, jz);
        return pick(hero, src.surface_points) + glm::vec3(jx, dy, jz);
    }
    // No anchors from the scene: points around the hero's body, wings and weapon.
    const glm::vec3 p = hero.position;
    const float w = hero.yaw;
    const glm::vec3 forward(std::sin(w), 0.0f, std::cos(w));
    const glm::vec3 side(std::cos(w), 0.0f, -std::sin(w));
    if (c < 0.45f && hero.has_wings) {
        const float up = uniform(hero, 1.18f, 1.52f);
        const float back = uniform(hero, 0.18f, 0.32f);
        const float out = uniform(hero, 0.36f, 1.04f) * (random01(hero) < 0.5f ? -1.0f : 1.0f);
        return p + glm::vec3(0.0f, up, 0.0f) - back * forward + out * side;
    }
    if (c < 0.78f && hero.has_weapon) {
        const float ahead = uniform(hero, 0.28f, 1.0f);
        const float out = uniform(hero, 0.28f, 0.38f) * (random01(hero) < 0.5f ? -1.0f : 1.0f);
        return p + glm::vec3(0.0f, 0.92f + 0.24f * ahead, 0.0f) + ahead * forward + out * side;
    }
    const float radius = uniform(hero, 0.16f, 0.30f);
    const float angle = uniform(hero, 0.0f, 2.0f * std::numbers::pi_v<float>);
    const float up = uniform(hero, 0.68f, 1.42f);
    return p + glm::vec3(std::sin(angle) * radius, up, std::cos(angle) * radius);
}

void ws_drip_add_pool(HeroState& hero, glm::vec3 p, float size, float speed, const OxMap& map) {
    const glm::vec2 normal = slope_normal(map, p.x, p.z);
    const float g = std::clamp(0.024f * random01(hero) + std::max(size - 0.034f, 0.0f) * 1.1f + 0.062f +
                                   std::clamp(speed * 0.008f, 0.004f, 0.024f),
                               0.062f, 0.128f);
    const float m = 1.26f * g;
    auto& pools = hero.trail_particles;
    for (BloodPool& pool : pools) {
        if (!(pool.max_radius < kMergeLimit)) continue;
        const float reach = std::min(pool.max_radius * 0.88f + 0.78f * g, 0.32f);
        if (!(std::hypot(pool.position.x - p.x, pool.position.z - p.z) <= reach)) continue;
        pool.max_radius = std::min(std::sqrt(m * m * 0.45f + pool.max_radius * pool.max_radius), kMergeLimit);
        pool.target_radius =
            std::min(std::sqrt(g * g * 0.45f + pool.radius * pool.radius), 0.92f * pool.max_radius);
        const float k = (1.0f - 0.55f * pool.merges) * 0.14f;
        pool.position.x += (p.x - pool.position.x) * k;
        pool.position.z += (p.z - pool.position.z) * k;
        pool.position.y = ground_height(map, pool.position.x, pool.position.z) + 0.008f;
        const glm::vec2 n = slope_normal(map, pool.position.x, pool.position.z);
        pool.normal_x = n.x;
        pool.normal_z = n.y;
        pool.spread = 1.0f;
        pool.wetness = 0.65f;
        pool.merges = std::min(pool.merges + 0.2f, 1.0f);
        pool.age = std::min(pool.age, pool.life * 0.28f);
        return;
    }
    if (pools.size() >= kPoolLimit) pools.erase(pools.begin());
    BloodPool pool;
    pool.normal_x = normal.x;
    pool.normal_z = normal.y;
    pool.position = {p.x, p.y + 0.008f, p.z};
    pool.radius = 0.34f * g;
    pool.target_radius = g;
    pool.max_radius = m;
    pool.life = kPoolLife;
    pool.phase = 12.0f * random01(hero);
    pools.push_back(pool);
}

void ws_hero_drip_tick(HeroState& hero, float dt, const OxMap& map) {
    auto& drops = hero.hero_particles;
    auto& pools = hero.trail_particles;
    if (!hero.drip_on) {
        if (!drops.empty() || !pools.empty() || hero.drip_started) {
            drops.clear();
            pools.clear();
            hero.drip_owed = 0.0f;
            hero.drip_started = 0;
        }
        return;
    }
    if (!hero.drip_started) {
        hero.drip_started = 1;
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 p = ws_drip_emit_point(hero);
            const float g = ground_height(map, p.x, p.z);
            const float r1 = random01(hero);
            const float r2 = random01(hero);
            const float r3 = random01(hero);
            const float f = 0.25f + 0.65f * r1;
            drops.push_back(droplet({p.x, g + 0.14f + f * std::max(p.y - g, 0.32f), p.z},
                                    {0.0f, -1.25f * (1.0f - f) - 0.45f, 0.0f}, 0.036f + 0.018f * r2,
                                    0.35f + 0.35f * (1.0f - f), 12.0f * r3));
        }
        for (int i = 0; i < 3; ++i) {
            const glm::vec3 p = ws_drip_emit_point(hero);
            const float g = ground_height(map, p.x, p.z);
            ws_drip_add_pool(hero, {p.x, g, p.z}, 0.036f + 0.016f * random01(hero), 1.8f, map);
        }
    }

    for (BloodPool& pool : pools) {
        pool.age += dt;
        if (pool.radius < pool.target_radius) {
            pool.radius += std::min(10.5f * dt, 1.0f) * (pool.target_radius - pool.radius);
        } else {
            pool.radius += (pool.max_radius - pool.radius) * std::min(1.0f, dt * 0.72f * pool.spread);
        }
        if (std::hypot(pool.normal_x, pool.normal_z) > 0.08f && pool.spread > 0.35f) {
            const float k = dt * 0.016f * pool.spread * std::max(pool.merges, 0.25f);
            pool.position.x += k * pool.normal_x;
            pool.position.z += k * pool.normal_z;
            pool.position.y = ground_height(map, pool.position.x, pool.position.z) + 0.008f;
        }
        pool.spread = std::max(pool.spread - 0.035f * dt, 0.24f);
        pool.wetness = std::max(pool.wetness - 1.15f * dt, 0.0f);
    }
    std::erase_if(pools, [](const BloodPool& pool) { return pool.age >= pool.life; });

    const float rate = std::hypot(hero.velocity.x, hero.velocity.z) > 0.25f ? 8.0f : 4.8f;
    hero.drip_owed = std::min(hero.drip_owed + rate * dt, 3.0f);
    while (hero.drip_owed >= 1.0f && drops.size() < kDropletLimit) {
        hero.drip_owed -= 1.0f;
        const glm::vec3 p = ws_drip_emit_point(hero);
        const float r1 = random01(hero);
        const float r2 = random01(hero);
        const float r3 = random01(hero);
        drops.push_back(droplet(p, {0.1f * hero.velocity.x, -0.04f - 0.05f * r1, 0.1f * hero.velocity.z},
                                0.036f + 0.018f * r2, 0.0f, 12.0f * r3));
    }

    // Splats are remembered in landing order and pooled after the droplet pass; no allocation.
    std::array<Splat, kDropletLimit + 8> splats{};
    size_t splat_count = 0;
    const float damping = std::max(1.0f - 2.2f * dt, 0.5f);
    for (size_t i = 0; i < drops.size();) {
        BloodDroplet& d = drops[i];
        d.age += dt;
        d.velocity.y = std::max(d.velocity.y - dt * (d.age < 0.34f ? 0.45f : 3.1f), -2.35f);
        d.velocity.x *= damping;
        d.velocity.z *= damping;
        d.position += dt * d.velocity;
        const float g = ground_height(map, d.position.x, d.position.z);
        bool remove = false;
        if (g + 0.018f >= d.position.y && (d.velocity.y < 0.0f || d.age > 0.15f)) {
            if (splat_count < splats.size()) {
                const float speed = std::sqrt(d.velocity.x * d.velocity.x + d.velocity.y * d.velocity.y +
                                              d.velocity.z * d.velocity.z);
                splats[splat_count++] = {{d.position.x, g, d.position.z}, d.size, std::max(speed, 0.4f)};
            }
            remove = true;
        } else if (d.age >= d.life) {
            remove = true;
        }
        if (remove) {
            drops[i] = drops.back();
            drops.pop_back();
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < splat_count; ++i) ws_drip_add_pool(hero, splats[i].point, splats[i].size, splats[i].speed, map);
}

void ws_hero_drip_fast_forward(HeroState& hero, float seconds, const OxMap& map) {
    hero.drip_on = 1;
    hero.drip_started = 1;
    const int32_t steps = std::clamp(saturating_cast<int32_t>(std::ceil(seconds * 60.0f)), 1, 360);
    for (int32_t i = 0; i < steps; ++i) ws_hero_drip_tick(hero, 1.0f / 60.0f, map);
    auto& drops = hero.hero_particles;
    for (int j = 0; drops.size() < kTopUpLimit && j <= 5; ++j) {
        const glm::vec3 p = ws_drip_emit_point(hero);
        const float g = ground_height(map, p.x, p.z);
        const float y = g + (0.18f + 0.74f * (0.35f * random01(hero) + static_cast<float>(j)) / 6.0f) *
                                std::max(p.y - g, 0.38f);
        const float fall = std::clamp(std::sqrt(6.2f * std::max(p.y - y, 0.02f)), 0.25f, 2.2f);
        const float size = 0.036f + 0.018f * random01(hero);
        drops.push_back(droplet({p.x, y, p.z}, {0.0f, -fall, 0.0f}, size, 0.38f, 12.0f * random01(hero)));
    }
}

}  // namespace zo
