#include "world_sim/trample_spheres.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ascii.h"
#include "world_sim/hero/player_record_fields.h"
#include "world_sim/map_change.h"
#include "world_sim/sim_common.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kActorReachSq = 240.25f;  // 15.5 tiles
constexpr size_t kPlayersBefore = 11;     // players only while at most 11 entries are written
constexpr size_t kActorsBefore = 17;
constexpr size_t kFirePatchLimit = 4;
constexpr size_t kFlaggedPrintsBeyondFire = 22;
constexpr float kNearPrintSq = 144.0f;  // 12 tiles
constexpr float kFireLift = 2000.0f;
constexpr float kGrassLift = 4000.0f;
constexpr float kWaterLift = 6000.0f;

constexpr int32_t kDryMaps[] = {1, 2, 4, 31, 41, 42, 57, 58, 63, 194, 195, 196, 200};

struct Writer {
    TrampleSpheres& out;
    size_t n = 0;
    bool full() const { return n >= kTrampleSphereCount; }
    void put(glm::vec3 p, float w) {
        if (!full()) out[n++] = glm::vec4(p, w);
    }
};

bool map_has_water(const OxMap& map, int32_t map_id) {
    return map.water_level_y > -50.0f && std::find(std::begin(kDryMaps), std::end(kDryMaps), map_id) == std::end(kDryMaps);
}

uint8_t hero_cell_layer(const WorldState& world) {
    const float fx = std::floor(world.hero.position.x);
    const float fz = std::floor(world.hero.position.z);
    if (!(fx >= 0.0f && fx < 256.0f && fz >= 0.0f && fz < 256.0f)) return 0;
    const size_t index = static_cast<size_t>(fz) * kOxMapSide + static_cast<size_t>(fx);
    return index < world.map.base_tile_layers.size() ? world.map.base_tile_layers[index] : 0;
}

void ground_stamps(Writer& w, const WorldState& world, int32_t map_id) {
    const bool water = map_has_water(world.map, map_id);
    const float level = world.map.water_level_y;
    for (auto it = world.ground_ripples.rbegin(); it != world.ground_ripples.rend() && !w.full(); ++it) {
        const GroundRipple& s = *it;
        const float t = std::clamp(s.age / std::max(s.lifetime, 0.1f), 0.0f, 1.0f);
        const float f = (1.0f - t) * (1.0f - t);
        if (!(f > 0.012f)) continue;
        const glm::vec3 p = s.position;
        const float size = std::clamp(std::round(s.size * 10.0f), 4.0f, 89.0f);
        if (s.local != 0) {  // flag B: a fire patch
            w.put(glm::vec3(p.x, p.y + kFireLift, p.z), std::sqrt(f) * s.size);
        } else if (water && p.y < level + 0.16f) {
            w.put(glm::vec3(p.x, p.y + kWaterLift, p.z), size + std::clamp(t, 0.001f, 0.999f));
        } else {
            const float wave = std::clamp(1.0f + 0.22f * t * std::sin(-8.2f * t), 0.05f, 1.12f);
            const float strength = std::clamp(f * s.strength * wave, 0.02f, 1.45f) / 1.5f;
            float value = size + std::clamp(strength, 0.01f, 0.99f);
            if (s.kind != 0) value = -value;  // flag A
            w.put(glm::vec3(p.x, p.y + kGrassLift, p.z), value);
        }
    }
}

void actor_road(Writer& w, const WorldState& world, int32_t map_id) {
    const HeroState& hero = world.hero;
    const CompanionSlot& mount = hero.companions[0];
    w.put(hero.position, mount.ridden ? 1.18f : 0.94f);
    if (!mount.ridden && mount.placed && !mount.is_pet) w.put(mount.position, 1.06f);
    if (hero.summon) w.put(hero.summon->position, 0.92f);
    for (const RemotePlayer& p : world.remote_players) {
        if (w.n > kPlayersBefore) break;
        if (pr_alive(p.record) && ground_distance_sq(p.position, hero.position) <= kActorReachSq) w.put(p.position, 0.96f);
    }
    for (const WorldEntity& e : world.entities.entities) {
        if (w.n > kActorsBefore) break;
        if (entity_is_alive(e) && ground_distance_sq(e.position, hero.position) <= kActorReachSq) {
            w.put(e.position, std::clamp(e.pick_radius * 1.65f, 0.76f, 1.45f));
        }
    }
    ground_stamps(w, world, map_id);
}

size_t fire_patches(Writer& w, const WorldState& world) {
    size_t patches = 0;
    for (const ActiveSkillFx& fx : world.hero.skill_fx) {
        if (patches >= kFirePatchLimit || w.full()) break;
        const float progress = std::clamp(fx.elapsed / std::max(fx.duration, 0.05f), 0.0f, 1.0f);
        const float fade = std::clamp((1.0f - progress) * 4.0f, 0.0f, 1.0f);
        if (!(fade > 0.02f)) continue;
        const std::string_view name = fx.code_name;
        float x = fx.origin.x;
        float z = fx.origin.z;
        float radius = 0.0f;
        if (name == "Hellfire" || name == "RagefulBlow") {
            radius = std::sqrt(fade) * 4.2f;
        } else if (name == "FireBurst" || name == "FireBreath") {
            x += 2.15f * std::sin(fx.yaw);
            z += 2.15f * std::cos(fx.yaw);
            radius = std::sqrt(fade) * 3.05f;
        } else {
            continue;
        }
        w.put(glm::vec3(x, ox_map_height_at(world.map, x, z) + kFireLift, z), radius);
        ++patches;
    }
    return patches;
}

float print_fade(float age) {
    if (age <= 24.0f) return 1.0f;
    const float u = std::clamp(1.0f - (age - 24.0f) / 12.0f, 0.0f, 1.0f);
    return u * u * (3.0f - 2.0f * u);
}

void put_print(Writer& w, const Footprint& print, float fade) {
    static constexpr float kBase[4] = {27.0f, 32.0f, 34.0f, 33.0f};
    const uint8_t kind = std::min<uint8_t>(print.kind, 3);
    const float size = std::clamp(std::round(std::clamp(print.scale / 1.25f, 0.8f, 1.4f) * kBase[kind]), 18.0f, 46.0f);
    float heading = std::fmod((print.yaw + kPi) / (2.0f * kPi), 1.0f);
    if (heading < 0.0f) heading += 1.0f;
    const float value = 1000.0f + 100.0f * static_cast<float>(kind) + size + std::clamp(heading, 0.001f, 0.999f);
    w.put(glm::vec3(print.position.x, -200.0f - fade, print.position.z), value);
}

void snow_road(Writer& w, const WorldState& world) {
    const size_t patches = fire_patches(w, world);
    const glm::vec3 hero = world.hero.position;
    // Flagged prints first (up to 22 beyond the fire patches), then the near ones, then the rest.
    for (int pass = 1; pass <= 3; ++pass) {
        for (auto it = world.footprints.rbegin(); it != world.footprints.rend() && !w.full(); ++it) {
            const Footprint& print = *it;
            if (pass == 1) {
                if (w.n >= patches + kFlaggedPrintsBeyondFire) break;
                if (print.local == 0) continue;
            } else {
                if (print.local != 0) continue;
                const glm::vec3 d = print.position - hero;
                const bool near = d.x * d.x + d.y * d.y + d.z * d.z <= kNearPrintSq;
                if (near != (pass == 2)) continue;
            }
            const float fade = print_fade(print.age);
            if (!(fade > 0.004f)) continue;
            put_print(w, print, fade);
        }
    }
}

}  // namespace

bool ws_is_snow_map(const WorldState& world) {
    const int32_t id = ws_current_map_id(world);
    if (id == 2 || id == 57 || id == 58 || id == 194 || id == 200) return true;
    const std::string& name = world.map.map_name;
    if (ascii_iequals(name, "ithmar") || ascii_iequals(name, "yssfal") || ascii_iequals(name, "yssfalhatchery")) {
        return true;
    }
    if (id == 51) {
        const uint8_t layer = hero_cell_layer(world);
        return layer == 9 || layer == 11;
    }
    return false;
}

TrampleSpheres ws_collect_ground_interactors(const WorldState& world) {
    TrampleSpheres out;
    out.fill(kTrampleUnused);
    Writer w{out};
    if (ws_is_snow_map(world)) {
        snow_road(w, world);
    } else {
        actor_road(w, world, ws_current_map_id(world));
    }
    return out;
}

}  // namespace zo
