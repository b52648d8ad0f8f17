#include "world_sim/fauna.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <string_view>

#include "platform/ascii.h"
#include "world_sim/sim_common.h"

namespace zo {
namespace {

constexpr float kPerchLift = 1.65f;
constexpr size_t kSecondFishBelow = 15;  // keeps the school at 16 at most

struct Perch {
    float x, z;
};
constexpr Perch kStandardPerches[] = {{170.5f, 127.0f}, {176.0f, 118.0f}, {134.0f, 96.0f},
                                      {133.0f, 165.0f}, {98.0f, 128.0f},  {154.0f, 152.0f}};
constexpr Perch kRerovIzerirPerches[] = {{15.0f, 35.0f},  {15.0f, 62.0f},  {15.0f, 88.0f},
                                         {15.0f, 116.0f}, {15.0f, 142.0f}, {15.0f, 168.0f}};

struct WaterSpot {
    float x, z, r;
};
constexpr WaterSpot kWaterSpots[] = {{159.5f, 121.5f, 1.9f}, {159.5f, 132.5f, 1.9f}, {132.0f, 108.0f, 1.9f},
                                     {145.0f, 152.0f, 1.9f}, {156.0f, 140.0f, 1.7f}, {150.0f, 110.0f, 1.7f}};

struct FaunaMap {
    std::string_view name;
    bool birds;
    bool fish;
    std::span<const Perch> perches;
};
constexpr FaunaMap kFaunaMaps[] = {
    {"varneth", true, true, kStandardPerches},   {"goblinestate", true, true, kStandardPerches},
    {"rerovizerir", true, false, kRerovIzerirPerches}, {"quorral", false, true, {}},
    {"trialquorral", false, true, {}},
};

glm::vec4 quat_mul(glm::vec4 a, glm::vec4 b) {
    return glm::vec4(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                     a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

glm::vec4 about(glm::vec3 axis, float angle) {
    const float s = std::sin(angle * 0.5f);
    return glm::vec4(axis * s, std::cos(angle * 0.5f));
}

void spawn_birds(FaunaState& fauna, const OxMap& map, std::span<const Perch> perches) {
    size_t n = 0;
    for (size_t p = 0; p < perches.size(); ++p) {
        const glm::vec3 anchor(perches[p].x, ox_map_height_at(map, perches[p].x, perches[p].z) + kPerchLift,
                               perches[p].z);
        const size_t flock = p < 2 ? 4 : 3;
        for (size_t k = 0; k < flock; ++k, ++n) {
            Bird b;
            b.anchor = anchor;
            b.orbit_radius = 4.2f + 1.6f * static_cast<float>(k % 3);
            b.speed = 3.45f + 0.35f * static_cast<float>(n % 3);
            b.altitude = 2.8f + 0.65f * static_cast<float>(k % 3);
            b.bob = 0.35f;
            const float a = std::fmod(static_cast<float>(n) * 1.15f, kTwoPi);
            b.orbit_angle = a;
            b.clockwise = n % 2 == 0 ? 1 : 0;
            b.heading = b.target_heading = b.clockwise ? a - kPi / 2.0f : a + kPi / 2.0f;
            b.mode_timer = 0.8f + 0.35f * static_cast<float>(n % 5);
            b.scene_factor = 0.95f;
            b.mode = kBirdCruise;
            b.position = anchor + glm::vec3(b.orbit_radius * std::cos(a), b.altitude, b.orbit_radius * std::sin(a));
            b.wing_phase = 0.7f * a;
            fauna.birds.push_back(b);
        }
    }
}

bool inside_grid(float x, float z) { return x >= 1.0f && x <= 254.0f && z >= 1.0f && z <= 254.0f; }

bool deep_enough(const OxMap& map, float x, float z) {
    return inside_grid(x, z) && ws_water_depth_at(map, x, z) >= 0.22f;
}

// All 20 points of the circle around c lie in deep enough water.
bool circle_in_water(const OxMap& map, float cx, float cz, float radius) {
    for (int j = 0; j < 20; ++j) {
        const float a = kTwoPi * static_cast<float>(j) / 20.0f;
        if (!deep_enough(map, cx + radius * std::cos(a), cz + radius * std::sin(a))) return false;
    }
    return true;
}

struct Pond {
    float x = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;
};

std::optional<Pond> find_pond(const OxMap& map, const WaterSpot& spot) {
    const float radii[4] = {spot.r, 0.8f * spot.r, 1.6f, 1.25f};
    for (int k = 0; k <= 16; ++k) {
        const int count = k == 0 ? 1 : 2 * k + 8;
        const float ring = 0.5f * static_cast<float>(k);
        for (int j = 0; j < count; ++j) {
            const float a = kTwoPi * static_cast<float>(j) / static_cast<float>(count);
            const float cx = spot.x + ring * std::cos(a);
            const float cz = spot.z + ring * std::sin(a);
            if (!deep_enough(map, cx, cz)) continue;
            for (float rho : radii) {
                if (circle_in_water(map, cx, cz, std::max(rho - 0.3f, 0.0f)) && circle_in_water(map, cx, cz, rho + 0.3f)) {
                    return Pond{cx, cz, rho};
                }
            }
        }
    }
    return std::nullopt;
}

void spawn_fish(FaunaState& fauna, const OxMap& map) {
    std::vector<Pond> taken;
    for (const WaterSpot& spot : kWaterSpots) {
        const std::optional<Pond> pond = find_pond(map, spot);
        if (!pond) continue;
        const bool crowded = std::any_of(taken.begin(), taken.end(), [&](const Pond& other) {
            return std::hypot(other.x - pond->x, other.z - pond->z) <= 2.5f;
        });
        if (crowded) continue;
        taken.push_back(*pond);
        auto add = [&](float radius, float angular_speed) {
            const size_t m = fauna.fish.size();
            Fish f;
            f.centre_x = pond->x;
            f.centre_z = pond->z;
            f.radius = radius;
            f.angular_speed = angular_speed;
            f.base_angle = f.angle = std::fmod(static_cast<float>(m) * 1.35f, kTwoPi);
            f.scene_factor = 0.9f;
            f.position = glm::vec3(pond->x, map.water_level_y - 0.16f, pond->z);
            f.tail_phase = static_cast<float>(m) * 0.35f;
            f.clockwise = m % 2 == 0 ? 1 : 0;
            fauna.fish.push_back(f);
        };
        const size_t m = fauna.fish.size();
        add(std::max(pond->radius, 0.9f), 0.88f);
        if (m < kSecondFishBelow) add(std::max(pond->radius - 0.45f, 0.9f), 1.06f);
    }
}

void tick_bird(Bird& b, size_t i, float dt, float t, const OxMap& map, glm::vec3 hero) {
    b.wing_phase += (b.mode == kBirdGlide ? 0.58f : b.mode == kBirdClimb ? 1.22f : 1.02f + 0.08f * static_cast<float>(i % 3)) * dt;
    glm::vec3 anchor;
    if (i < 8) {
        // The first flock follows the hero.
        anchor = glm::vec3(std::clamp(hero.x + 6.0f * std::cos(b.orbit_angle), 18.0f, 237.0f), hero.y,
                           std::clamp(hero.z + 6.0f * std::sin(b.orbit_angle), 18.0f, 237.0f));
    } else {
        anchor = glm::vec3(std::clamp(b.anchor.x, 18.0f, 237.0f), b.anchor.y, std::clamp(b.anchor.z, 18.0f, 237.0f));
    }
    const float d = std::hypot(b.position.x - anchor.x, b.position.z - anchor.z);
    if (d > 28.0f) {
        const float c = b.orbit_angle + 0.3f * t;
        b.position = glm::vec3(anchor.x + b.orbit_radius * std::cos(c), anchor.y + b.altitude,
                               anchor.z + b.orbit_radius * std::sin(c));
        b.heading = b.target_heading = b.clockwise ? c - kPi / 2.0f : c + kPi / 2.0f;
    }
    const float y0 = b.position.y;
    const float fi = static_cast<float>(i);

    b.mode_timer -= dt;
    if (b.mode_timer <= 0.0f) {
        b.target_heading = b.heading + 0.65f * std::sin(1.7f * fi + 2.1f * t);
        b.mode_timer = 0.9f + 1.4f * std::fabs(std::sin(1.3f * t + fi));
        const float s = std::sin(2.3f * fi + 0.9f * t);
        b.mode = s > 0.45f ? kBirdClimb : s < -0.45f ? kBirdGlide : kBirdCruise;
    }
    if (d > std::max(1.15f * b.orbit_radius, 4.5f)) {
        const float toward = std::atan2(anchor.z - b.position.z, anchor.x - b.position.x);
        b.target_heading = b.clockwise ? toward - 0.45f : toward + 0.45f;
    }
    const float e = wrap_angle(b.target_heading - b.heading);
    b.heading += std::clamp(e, -1.65f * dt, 1.65f * dt);

    const float q = std::max(b.speed, 3.2f) * (b.mode == kBirdGlide ? 1.18f : 1.0f);
    const float x = std::clamp(b.position.x + dt * q * std::cos(b.heading), 11.0f, 244.0f);
    const float z = std::clamp(b.position.z + dt * q * std::sin(b.heading), 11.0f, 244.0f);
    const float floor = std::max({ox_map_height_at(map, x, z), map.water_level_y, anchor.y});
    float wanted = b.altitude + floor + b.bob * std::sin(b.orbit_angle + 1.8f * t);
    if (b.mode == kBirdClimb) wanted += 0.75f;
    if (b.mode == kBirdGlide) wanted -= 0.85f;
    wanted = std::clamp(wanted, floor + 1.85f, floor + 5.2f);
    const float y = y0 + (wanted - y0) * std::min(2.4f * dt, 1.0f);
    b.position = glm::vec3(x, y, z);

    const float yaw = std::atan2(q * std::cos(b.heading), q * std::sin(b.heading)) + kPi;
    const float pitch = std::clamp(std::atan2(std::clamp((y - y0) / dt, -1.8f, 1.8f), std::max(q, 0.001f)), -0.6f, 0.6f);
    const float bank = std::clamp(-24.0f * e, -22.0f, 22.0f) * kPi / 180.0f;
    b.orientation = quat_mul(quat_mul(about({0.0f, 1.0f, 0.0f}, yaw), about({1.0f, 0.0f, 0.0f}, pitch)),
                             about({0.0f, 0.0f, 1.0f}, bank));
}

void tick_fish(Fish& f, float dt, float t, const OxMap& map) {
    const float s = f.clockwise ? -1.0f : 1.0f;
    const float level = map.water_level_y;
    f.tail_phase += (0.24f * f.angular_speed + 0.92f) * dt;
    f.angle = f.base_angle + f.angular_speed / std::max(f.radius, 0.6f) * t * s;
    const float rho = f.radius + 0.22f * std::sin(f.base_angle + 1.1f * t);
    const float x = f.centre_x + rho * std::cos(f.angle);
    const float z = f.centre_z + rho * std::sin(f.angle);
    const float depth = ws_water_depth_at(map, x, z);
    const float y = std::min(std::max(level - 0.16f, level - depth + 0.06f), level - 0.11f) +
                    0.01f * std::sin(2.2f * t + f.base_angle);
    f.position = glm::vec3(x, y, z);
    const float yaw = std::atan2(-s * std::sin(f.angle), s * std::cos(f.angle)) + kPi +
                      6.0f * kPi / 180.0f * std::sin(6.2f * t + f.base_angle);
    f.orientation = glm::vec4(0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f));
}

}  // namespace

float ws_water_depth_at(const OxMap& map, float x, float z) {
    if (!inside_grid(x, z)) return -1.0f;
    const int i = std::min(static_cast<int>(std::floor(x)), 255);
    const int j = std::min(static_cast<int>(std::floor(z)), 255);
    const int i1 = std::min(i + 1, 255);
    const int j1 = std::min(j + 1, 255);
    const size_t far_corner = static_cast<size_t>(j1) * kOxMapSide + static_cast<size_t>(i1);
    // A grid that ends early has no water where it is missing.
    if (far_corner >= map.heights.size()) return -1.0f;
    auto h = [&](int ci, int cj) { return map.heights[static_cast<size_t>(cj) * kOxMapSide + static_cast<size_t>(ci)]; };
    const float fx = x - static_cast<float>(i);
    const float fz = z - static_cast<float>(j);
    const float top = h(i, j) + (h(i1, j) - h(i, j)) * fx;
    const float bottom = h(i, j1) + (h(i1, j1) - h(i, j1)) * fx;
    return map.water_level_y - (top + (bottom - top) * fz);
}

FaunaState ws_fauna_spawn(const OxMap& map) {
    FaunaState fauna;
    for (const FaunaMap& m : kFaunaMaps) {
        if (!ascii_iequals(map.map_name, m.name)) continue;
        if (m.birds) spawn_birds(fauna, map, m.perches);
        if (m.fish) spawn_fish(fauna, map);
        break;
    }
    ws_fauna_tick(fauna, 0.016f, 0.0f, map, glm::vec3(138.0f, 1.75f, 126.0f));
    return fauna;
}

void ws_fauna_tick(FaunaState& fauna, float dt, float world_clock, const OxMap& map, glm::vec3 hero) {
    const float step = dt == dt ? std::clamp(dt, 0.0005f, 0.05f) : 0.0005f;
    for (size_t i = 0; i < fauna.birds.size(); ++i) tick_bird(fauna.birds[i], i, step, world_clock, map, hero);
    for (Fish& f : fauna.fish) tick_fish(f, step, world_clock, map);
}

}  // namespace zo
