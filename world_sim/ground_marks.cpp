#include "world_sim/ground_marks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ascii.h"
#include "platform/numeric.h"
#include "world_sim/sim_common.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kPrintLifetime = 36.0f;
constexpr float kStandingRenewSeconds = 18.0f;
constexpr float kStandingNearSq = 0.1156f;  // 0.34 tiles
constexpr float kTeleportSq = 81.0f;         // 9 tiles
constexpr float kNearPlayersSq = 240.25f;    // 15.5 tiles
constexpr float kNearCreaturesSq = 110.25f;  // 10.5 tiles
constexpr float kWadingMargin = 0.16f;
constexpr float kNoWaterLevel = -50.0f;

struct FootprintSource {
    uint32_t walker_id = 0;
    glm::vec3 position{};
    float yaw = 0.0f;
    float scale = 1.0f;
    float stride = 0.5f;
    float offset = 0.0f;
    uint8_t kind = 0;
    uint8_t local = 0;
};

struct RippleSource {
    glm::vec3 position{};
    float size = 0.0f;
    float strength = 0.0f;
    float lifetime = 0.0f;
    uint8_t kind = 0;
    uint8_t local = 0;
};

// Print shape of a mount's tracks; 0 for people and items that are no walking mount.
uint8_t mount_kind(int32_t item) {
    switch (item) {
        case 1803: return 1;
        case 1804: return 2;
        case 1805: return 1;
        case 1807: return 3;
        default: return 0;
    }
}
bool is_walking_mount(int32_t item) { return item == 1803 || item == 1804 || item == 1805 || item == 1807; }

float planar_speed(glm::vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// The grid cell under a point, clamped into the map on both sides.
size_t cell_index(glm::vec3 p) {
    const int32_t x = std::clamp(saturating_cast<int32_t>(std::floor(p.x)), 0, kOxMapSide - 1);
    const int32_t y = std::clamp(saturating_cast<int32_t>(std::floor(p.z)), 0, kOxMapSide - 1);
    return static_cast<size_t>(y) * kOxMapSide + static_cast<size_t>(x);
}

bool snow_pass(const WorldState& world) {
    const int32_t map_id = world.local_player.map_id;
    if (map_id == 2 || map_id == 57 || map_id == 58 || map_id == 194 || map_id == 200) return true;
    const std::string& name = world.map.map_name;
    if (ascii_iequals(name, "ithmar") || ascii_iequals(name, "yssfal") || ascii_iequals(name, "yssfalhatchery")) return true;
    if (map_id != 51) return false;
    const size_t cell = cell_index(world.hero.position);
    const uint8_t layer = cell < world.map.base_tile_layers.size() ? world.map.base_tile_layers[cell] : 0;
    return layer == 9 || layer == 11;
}

bool monster_track(std::string_view name) {
    static constexpr std::string_view kWords[] = {"Yeti",   "Ice",    "Worm",     "Larva",  "Monster", "Wolf",
                                                  "Hound",  "Spider", "Scorpion", "Dragon", "Mammoth"};
    return std::any_of(std::begin(kWords), std::end(kWords), [&](std::string_view w) { return name.find(w) != name.npos; });
}

void push_print(std::deque<Footprint>& prints, Footprint print) {
    while (prints.size() >= kFootprintLimit) prints.pop_front();
    prints.push_back(print);
}

// Two prints beside the feet of a hero standing still; renewed once the old ones are 18 s old.
void standing_prints(WorldState& world) {
    const HeroState& hero = world.hero;
    const float c = std::cos(hero.yaw);
    const float s = std::sin(hero.yaw);
    const glm::vec3 sides[] = {{hero.position.x - 0.165f * c, hero.position.y, hero.position.z + 0.165f * s},
                               {hero.position.x + 0.165f * c, hero.position.y, hero.position.z - 0.165f * s}};
    // Both are tested before either is made: the two feet stand closer than the 0.34 tiles.
    bool printed[2] = {};
    for (int i = 0; i < 2; ++i) {
        printed[i] = std::any_of(world.footprints.begin(), world.footprints.end(), [&](const Footprint& f) {
            return f.local != 0 && f.age < kStandingRenewSeconds && ground_distance_sq(f.position, sides[i]) < kStandingNearSq;
        });
    }
    for (int i = 0; i < 2; ++i) {
        if (!printed[i]) push_print(world.footprints, Footprint{sides[i], 1.25f, 0.0f, hero.yaw, 0, 1});
    }
}

// Calls emit(const FootprintSource&) for each walker near the hero; no list is built, so a tick
// allocates nothing.
template <typename Emit>
void footprint_sources(const WorldState& world, Emit&& emit) {
    const HeroState& hero = world.hero;
    const CompanionSlot& slot1 = hero.companions[0];
    const CompanionSlot& slot2 = hero.companions[1];
    if (hero.action_state != kHeroActionDead) {
        if (slot2.ridden) {
            emit({1, hero.position, hero.yaw, 1.38f, 0.58f, 0.21f, mount_kind(slot2.item), 1});
        } else if (slot1.ridden) {
            emit({1, hero.position, hero.yaw, 1.38f, 0.58f, 0.21f, mount_kind(slot1.item), 1});
        } else {
            emit({1, hero.position, hero.yaw, 1.25f, 0.52f, 0.175f, 0, 1});
        }
        if (!slot2.ridden && is_walking_mount(slot2.item) && slot2.placed) {
            emit({4, slot2.position, slot2.yaw, 1.05f, 0.48f, 0.13f, mount_kind(slot2.item), 1});
        }
        if (!slot1.ridden && is_walking_mount(slot1.item) && slot1.placed) {
            emit({2, slot1.position, slot1.yaw, 1.05f, 0.48f, 0.13f, mount_kind(slot1.item), 1});
        }
    }
    if (hero.summon) {
        const bool beast = hero.summon->skill_id >= 901 && hero.summon->skill_id <= 904;
        emit({3, hero.summon->position, hero.summon->facing, 1.18f, 0.54f, 0.16f, uint8_t(beast ? 3 : 0), 1});
    }
    for (const RemotePlayer& player : world.remote_players) {
        if (!player.record.visible || ground_distance_sq(player.position, hero.position) > kNearPlayersSq) continue;
        const auto pid = static_cast<uint32_t>(player.record.player_id);
        const CompanionSlot& p1 = player.companions[0];
        const CompanionSlot& p2 = player.companions[1];
        const int32_t item2 = p1.item == 1805 ? 0 : p2.item;
        if (p2.ridden && item2 != 0) {
            emit({10000 + pid, player.position, player.yaw, 1.38f, 0.58f, 0.21f, mount_kind(item2), 0});
        } else if (p1.ridden) {
            emit({10000 + pid, player.position, player.yaw, 1.38f, 0.58f, 0.21f, mount_kind(p1.item), 0});
        } else {
            emit({10000 + pid, player.position, player.yaw, 1.22f, 0.52f, 0.175f, 0, 0});
        }
        if (!p2.ridden && is_walking_mount(item2) && p2.placed) {
            emit({25000 + pid, p2.position, p2.yaw, 1.05f, 0.48f, 0.13f, mount_kind(item2), 0});
        }
        if (!p1.ridden && is_walking_mount(p1.item) && p1.placed) {
            emit({20000 + pid, p1.position, p1.yaw, 1.05f, 0.48f, 0.13f, mount_kind(p1.item), 0});
        }
    }
    for (const WorldEntity& e : world.entities.entities) {
        if (e.state == kEntityDying || e.hp <= 0) continue;
        const glm::vec3 d = e.position - hero.position;
        if (d.x * d.x + d.y * d.y + d.z * d.z > kNearCreaturesSq) continue;
        const uint32_t id = 100000 + static_cast<uint32_t>(e.id);
        if (e.is_monster != 0) {
            const float scale = std::clamp(2.15f * e.pick_radius, 1.05f, 1.72f);
            emit({id, e.position, e.facing, scale, 0.62f, 0.2f, uint8_t(monster_track(e.code_name) ? 3 : 0), 0});
        } else {
            emit({id, e.position, e.facing, 1.2f, 0.52f, 0.17f, 0, 0});
        }
    }
}

void walk(WorldState& world, const FootprintSource& src) {
    auto [entry, made] = world.footprint_walkers.try_emplace(src.walker_id, FootprintWalker{src.walker_id, src.position, 0});
    if (made) return;
    FootprintWalker& walker = entry->second;
    const float dx = src.position.x - walker.last_position.x;
    const float dy = src.position.z - walker.last_position.z;
    const float d2 = dx * dx + dy * dy;
    if (d2 > kTeleportSq) {
        walker.last_position = src.position;  // a jump leaves no streak of prints
        return;
    }
    if (!(d2 >= src.stride * src.stride)) return;
    const float yaw = d2 > 0.02f ? std::atan2(dx, dy) : src.yaw;
    const uint8_t old_side = walker.foot_side;
    walker.last_position = src.position;
    walker.foot_side = old_side == 0 ? 1 : 0;
    const float offset = old_side == 1 ? -src.offset : src.offset;
    const glm::vec3 at{src.position.x + std::cos(yaw) * offset, src.position.y, src.position.z - std::sin(yaw) * offset};
    push_print(world.footprints, Footprint{at, src.scale, 0.0f, yaw, src.kind, src.local});
}

void snow(WorldState& world, float dt) {
    world.ground_ripples.clear();
    for (Footprint& f : world.footprints) f.age += dt;
    std::erase_if(world.footprints, [](const Footprint& f) { return f.age >= kPrintLifetime; });
    if (world.footprint_walkers.size() > kFootprintWalkerLimit) world.footprint_walkers.clear();
    // A hero standing on foot renews the prints under its feet, before any walker steps.
    const HeroState& hero = world.hero;
    if (hero.action_state != kHeroActionDead && !hero.companions[1].ridden && !hero.companions[0].ridden &&
        planar_speed(hero.velocity) < 0.25f) {
        standing_prints(world);
    }
    footprint_sources(world, [&](const FootprintSource& src) { walk(world, src); });
}

bool forced_rings(const WorldState& world) {
    if (world.map.water_level_y <= kNoWaterLevel) return true;
    switch (world.local_player.map_id) {
        case 1: case 2: case 4: case 31: case 41: case 42: case 57: case 58: case 63: case 194: case 195: case 196:
        case 200:
            return true;
        default:
            return false;
    }
}

// Calls emit(const RippleSource&) for each mover that stirs the ground, as footprint_sources does.
template <typename Emit>
void ripple_sources(const WorldState& world, bool forced, Emit&& emit) {
    const HeroState& hero = world.hero;
    const float water = world.map.water_level_y;
    const CompanionSlot& slot1 = hero.companions[0];
    if (planar_speed(hero.velocity) > 0.35f) {
        const float size = slot1.ridden ? 1.12f : 0.88f;
        if (forced || hero.position.y >= water + kWadingMargin) {
            emit({hero.position, size, 0.92f, 2.65f, 0, 0});
        } else {
            // Wading: drops fall ahead and behind by turns.
            const float step = std::sin(5.8f * world.world_clock) >= 0.0f ? 0.11f : -0.11f;
            const glm::vec3 at{hero.position.x + step * std::cos(hero.yaw), hero.position.y,
                               hero.position.z - step * std::sin(hero.yaw)};
            emit({at, size, 1.0f, 2.6f, 0, 0});
        }
    }
    if (!slot1.ridden && is_walking_mount(slot1.item) && slot1.moving) {
        emit({slot1.position, 1.02f, 0.86f, 2.55f, 0, 0});
    }
    if (hero.summon) emit({hero.summon->position, 0.86f, 0.8f, 2.4f, 0, 0});
    for (const RemotePlayer& player : world.remote_players) {
        if (!player.record.visible || !(player.move_progress < 1.0f)) continue;
        if (ground_distance_sq(player.position, hero.position) > kNearPlayersSq) continue;
        emit({player.position, 0.9f, 0.86f, 2.5f, 0, 0});
    }
}

void rings(WorldState& world, float dt) {
    if (!world.footprints.empty()) {
        world.footprints.clear();
        world.footprint_walkers.clear();
    }
    for (GroundRipple& r : world.ground_ripples) r.age += dt;
    std::erase_if(world.ground_ripples, [](const GroundRipple& r) { return r.age >= r.lifetime; });
    const bool forced = forced_rings(world);
    const float water = world.map.water_level_y;
    ripple_sources(world, forced, [&](const RippleSource& src) {
        const bool wading = !forced && src.local == 0 && src.position.y < water + kWadingMargin;
        const float radius = wading ? 0.34f : std::clamp(0.55f * src.size, 0.55f, 1.85f);
        auto match = std::find_if(world.ground_ripples.begin(), world.ground_ripples.end(), [&](const GroundRipple& r) {
            return r.local == src.local && ground_distance_sq(r.position, src.position) <= radius * radius &&
                   (!wading || r.age < 0.22f);
        });
        if (match != world.ground_ripples.end()) {
            if (!wading) match->age = std::min(match->age, 0.08f);
            match->size = std::max(match->size, src.size);
            match->strength = std::max(match->strength, src.strength);
            match->kind |= src.kind;
            return;
        }
        while (world.ground_ripples.size() >= kGroundRippleLimit) world.ground_ripples.pop_front();
        world.ground_ripples.push_back(GroundRipple{src.position, src.size, src.strength, 0.0f, src.lifetime, src.kind, src.local});
    });
}

}  // namespace

void ws_ground_marks_tick(WorldState& world, float dt) {
    if (snow_pass(world)) {
        snow(world, dt);
    } else {
        rings(world, dt);
    }
}

}  // namespace zo
