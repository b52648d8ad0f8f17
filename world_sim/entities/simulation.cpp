#include "world_sim/entities/simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "world_sim/content_state.h"
#include "world_sim/entities/spawn_fields.h"
#include "world_sim/entities/visuals.h"
#include "world_sim/name_tables.h"
#include "world_sim/sim_common.h"
#include "world_sim/wire_text_caps.h"

namespace zo {
namespace {

namespace sf = spawn_fields;

constexpr float kMinScale = 0.25f;
constexpr float kFloatingNpcLift = 1.38f;
constexpr int32_t kFloatingNpcType = 16;
constexpr std::string_view kFloatingNpcName = "fairyelfnuri";
constexpr int32_t kBarkeeperType = 67;
constexpr float kCounterReachSq = 1.5625f;  // 1.25 tiles
// The barkeeper turns its back to the counter side away from this point of the tavern map.
constexpr float kTavernFloorX = 124.89f;
constexpr float kTavernFloorZ = 122.35f;
constexpr int32_t kBowNpcType = 9;
constexpr int32_t kWingedNpcType = 10;
constexpr std::string_view kWingsOfHeaven = "items/wings/WingsOfHeaven/WingsOfHeaven.oxmesh";
constexpr float kSpawnEffectSeconds = 10.0f;
constexpr float kDeadAtSpawnDyingTime = 10.0f;
constexpr float kDeadAtSpawnSink = 3.5f;
constexpr float kDeathTimer = 6.0f;

// Replacement walks.
constexpr float kReplaceJump = 4.6f;
constexpr float kReplaceStill = 0.04f;
constexpr float kReplaceMaxWalk = 2.8f;
// Viewport walks.
constexpr float kMergeMinWalk = 0.06f;
constexpr float kMergeMaxWalk = 2.2f;
constexpr float kMergeMaxDuration = 1.4f;
// A move in progress whose end lies this close to the new position keeps going.
constexpr float kOnCourse = 1.65f;
constexpr float kLaneLinger = 0.25f;
constexpr float kWalkLinger = 0.16f;
constexpr float kNpcWalkSpeed = 1.72f;

float ground_distance(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The heading of (0, 0, 1) turned by a quaternion (x, y, z, w).
float quaternion_heading(glm::vec4 q) {
    const glm::vec3 u(q.x, q.y, q.z);
    const glm::vec3 v(0.0f, 0.0f, 1.0f);
    const glm::vec3 t = 2.0f * glm::vec3(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    const glm::vec3 c(u.y * t.z - u.z * t.y, u.z * t.x - u.x * t.z, u.x * t.y - u.y * t.x);
    const glm::vec3 r = v + q.w * t + c;
    return std::atan2(r.x, r.z);
}

struct Counter {
    float x = 0.0f;
    float z = 0.0f;
    float facing = 0.0f;
};

std::optional<Counter> bar_counter_near(const OxMap& map, float x, float z) {
    const OxPlacedObject* best = nullptr;
    float best_d2 = 0.0f;
    for (const OxPlacedObject& o : map.placed_objects) {
        if (o.object_code != "Furniture06" && o.object_code != "TavernBarCounter") continue;
        const float dx = o.pos.x - x;
        const float dz = o.pos.z - z;
        const float d2 = dx * dx + dz * dz;
        if (!(d2 <= kCounterReachSq)) continue;
        if (!best || d2 < best_d2) {
            best = &o;
            best_d2 = d2;
        }
    }
    if (!best) return std::nullopt;
    const float a = quaternion_heading(best->rot);
    const float toward = std::sin(a) * (kTavernFloorX - best->pos.x) + std::cos(a) * (kTavernFloorZ - best->pos.z);
    return Counter{best->pos.x, best->pos.z, toward > 0.0f ? a + kPi : a};
}

int64_t weapon_bone_of(const EntitySpawn& spawn, bool is_monster) {
    const std::string& prefab = sf::right_hand_prefab(spawn);
    const bool bow = prefab.find("/Bows/") != std::string::npos || prefab.find("\\Bows\\") != std::string::npos;
    if (bow || (!is_monster && spawn.type_id == kBowNpcType)) return 42;
    if (sf::right_hand_bone(spawn) >= 0) return sf::right_hand_bone(spawn);
    if (is_monster) {
        switch (spawn.type_id) {
            case 3: case 5: case 6: case 7: return 36;
            default: break;
        }
    }
    return 33;
}

std::optional<std::string> armor_set_of(std::string_view path) {
    std::string_view p = trim_unicode_white_space(path);
    while (!p.empty() && p.back() == '/') p.remove_suffix(1);
    const size_t slash = p.rfind('/');
    if (slash != std::string_view::npos) p.remove_prefix(slash + 1);
    if (p.empty()) return std::nullopt;
    return std::string(p);
}

bool effects_immobilise(const std::vector<EntityEffect>& effects) {
    return std::any_of(effects.begin(), effects.end(), [](const EntityEffect& fx) {
        return fx.code == kEffectFreeze || fx.code == kEffectStun || fx.code == kEffectHold;
    });
}

void stop_where_it_stands(WorldEntity& e) {
    e.move_from = e.position;
    e.move_to = e.position;
    e.move_t = 1.0f;
    e.linger = 0.0f;
}

void start_walk(WorldEntity& e, glm::vec3 to, float duration) {
    e.move_from = e.position;
    e.move_to = to;
    e.move_t = 0.0f;
    e.move_duration = duration;
    e.linger = kWalkLinger;
    entity_set_facing(e, std::atan2(to.x - e.position.x, to.z - e.position.z) + kPi);
    e.state = kEntityWalking;
}

// The shared update of a living entity that is known and listed again (both roads): the lane sets
// only the target, immobilised ones stay, a move on course goes on. Returns false when none of
// these applied and the caller decides by distance.
bool follow_update(WorldEntity& e, const WorldEntity& fresh) {
    if (is_bastion_map(e.map_id) && e.lane_active != 0) {
        e.move_to = fresh.position;
        if (e.state_timer <= 0.0f) {
            e.state = kEntityWalking;
            e.linger = kLaneLinger;
        }
        return true;
    }
    if (effects_immobilise(e.effects)) {
        stop_where_it_stands(e);
        e.state = kEntityIdle;
        return true;
    }
    if (e.move_t < 1.0f && ground_distance(fresh.position, e.move_to) <= kOnCourse) {
        if (e.state_timer <= 0.0f) {
            e.state = kEntityWalking;
            e.linger = kWalkLinger;
        }
        return true;
    }
    return false;
}

}  // namespace

EntitySim ws_entity_sim_new() {
    EntitySim sim;
    sim.entities.reserve(kEntityRoom);
    sim.combat_texts.reserve(kCombatTextLimit);
    sim.death_orbs.reserve(kDeathOrbLimit);
    sim.orb_requests.reserve(kOrbRequestRoom);
    sim.trap_marks.reserve(kTrapMarkLimit);
    sim.world_fx.reserve(kWorldFxLimit);
    return sim;
}

float footprint_height(const OxMap& map, float x, float z, float scale) {
    const float h0 = ox_map_height_at(map, x, z);
    const float r = std::clamp(0.34f * scale, 0.24f, 0.56f);
    float m = h0;
    const float offsets[4][2] = {{r, 0.0f}, {-r, 0.0f}, {0.0f, r}, {0.0f, -r}};
    for (const auto& d : offsets) {
        const float h = ox_map_height_at(map, x + d[0], z + d[1]);
        if (h == h) m = std::max(m, h);  // a NaN sample is skipped
    }
    return h0 + std::min(m - h0, 0.24f) * 0.45f + 0.035f;
}

bool entity_is_alive(const WorldEntity& e) { return e.state != kEntityDying && e.hp > 0; }

bool entity_has_effect(const WorldEntity& e, uint16_t code) {
    return std::any_of(e.effects.begin(), e.effects.end(), [code](const EntityEffect& fx) { return fx.code == code; });
}

bool entity_is_immobilised(const WorldEntity& e) { return effects_immobilise(e.effects); }

bool entity_is_slowed(const WorldEntity& e) {
    return entity_has_effect(e, kEffectSlowA) || entity_has_effect(e, kEffectSlowB);
}

void entity_set_facing(WorldEntity& e, float facing) {
    e.facing = facing;
    e.rotation = glm::vec4(0.0f, std::sin(facing * 0.5f), 0.0f, std::cos(facing * 0.5f));
}

float entity_facing_from_direction(int32_t direction) {
    const int32_t d = std::clamp(direction, 0, 7);
    int32_t degrees = ((d - 1) * -45) % 360;
    if (degrees < 0) degrees += 360;
    return static_cast<float>(degrees) * kPi / 180.0f;
}

float entity_ground_height(const WorldEntity& e, const OxMap& map, float x, float z) {
    return e.is_monster ? footprint_height(map, x, z, e.scale) : ox_map_height_at(map, x, z);
}

void entity_start_dying(WorldEntity& e) {
    e.hp = 0;
    e.state = kEntityDying;
    e.faded = 0;
    e.anim_time = 0.0f;
    e.state_timer = kDeathTimer;
    e.dying_time = 0.0f;
    e.sink = 0.0f;
    stop_where_it_stands(e);
    e.effects.clear();
}


WorldEntity ws_entity_from_spawn(const EntitySpawn& spawn, const OxMap& map) {
    WorldEntity e;
    e.is_monster = ascii_iequals(spawn.kind, "monster") ? 1 : 0;
    float x = static_cast<float>(spawn.tile_x) + 0.5f;
    float z = static_cast<float>(spawn.tile_y) + 0.5f;

    std::optional<float> counter_facing;
    if (!e.is_monster && spawn.type_id == kBarkeeperType && sf::spawn_param_1(spawn) == 0) {
        if (std::optional<Counter> counter = bar_counter_near(map, x, z)) {
            x = counter->x;
            z = counter->z;
            counter_facing = counter->facing;
        }
    }

    // A NaN scale would pass through max and clamp in one argument order: it counts as the least.
    const float spawn_scale = std::isnan(spawn.scale) ? kMinScale : spawn.scale;
    e.scale = std::max(spawn_scale, kMinScale);
    float height = 0.0f;
    if (e.is_monster) {
        height = footprint_height(map, x, z, e.scale);
    } else {
        const bool floats = spawn.type_id == kFloatingNpcType || ascii_iequals(spawn.code_name, kFloatingNpcName);
        height = ox_map_height_at(map, x, z) + (floats ? kFloatingNpcLift : 0.0f);
    }
    entity_set_facing(e, counter_facing ? *counter_facing : entity_facing_from_direction(spawn.direction));

    e.max_hp = std::max(sf::max_hp(spawn), 1);
    e.hp = sf::hp(spawn) < 0 ? 0 : std::min(sf::hp(spawn), e.max_hp);
    e.hp_shown = static_cast<float>(e.hp) / static_cast<float>(e.max_hp);
    e.level = std::max(spawn.level, 1);
    e.id = spawn.entity_id;
    e.type_id = spawn.type_id;
    e.map_id = sf::spawn_param_1(spawn);
    e.event_instance = static_cast<int32_t>(sf::spawn_param_2(spawn));
    e.is_merchant = spawn.is_merchant ? 1 : 0;
    const bool dead_at_spawn = e.is_monster && e.hp == 0;

    e.pick_radius = e.is_monster ? std::clamp(0.46f * std::clamp(spawn_scale, 0.75f, 1.65f), 0.4f, 0.78f) : 0.48f;
    e.weapon_bone = weapon_bone_of(spawn, e.is_monster);
    e.offhand_bone = sf::left_hand_bone(spawn) >= 0 ? sf::left_hand_bone(spawn) : 42;

    e.code_name = spawn.code_name;
    e.display_name = spawn.display_name;
    // The name plates draw it: no control characters (the chat drops them too).
    ws_drop_hidden_controls(e.display_name);
    e.role_text = spawn.role_text;
    e.armor_set = armor_set_of(sf::armor_set_path(spawn));
    if (e.is_monster || spawn.type_id != kBowNpcType) e.weapon_mesh = ws_equipment_asset_path(sf::right_hand_prefab(spawn));
    e.offhand_mesh = ws_equipment_asset_path(sf::left_hand_prefab(spawn));
    e.wings_mesh = (!e.is_monster && spawn.type_id == kWingedNpcType) ? std::optional<std::string>(kWingsOfHeaven)
                                                                        : ws_equipment_asset_path(sf::wing_prefab(spawn));

    e.effects.reserve(sf::aux_codes(spawn).size());
    for (uint16_t code : sf::aux_codes(spawn)) e.effects.push_back(EntityEffect{code, kSpawnEffectSeconds});

    e.position = {x, height, z};
    e.move_from = e.position;
    e.move_to = e.position;
    e.move_t = 1.0f;
    e.move_duration = 0.45f;
    e.linger = 0.0f;
    e.lane_active = 0;

    // A per-entity phase so that a group does not animate in step.
    e.anim_time = dead_at_spawn ? ws_entity_visual_params(e.code_name).die_end
                                : std::fmod(static_cast<float>(e.id) * 0.43f, 3.5f);
    e.state_timer = 0.0f;
    e.dying_time = dead_at_spawn ? kDeadAtSpawnDyingTime : 0.0f;
    e.sink = dead_at_spawn ? kDeadAtSpawnSink : 0.0f;
    e.faded = dead_at_spawn ? 1 : 0;
    e.state = dead_at_spawn ? kEntityDying : kEntityIdle;
    e.attack_variant = 0;
    e.age = 0.0f;
    e.idle_period = static_cast<float>(std::llabs(static_cast<int64_t>(e.id)) % 11) * 1.15f + 4.5f;
    e.hp_bar_timer = 0.0f;
    e.marked = 0;
    return e;
}

void ws_entities_replace_all(EntitySim& sim, std::span<const EntitySpawn> spawns, const OxMap& map) {
    std::vector<WorldEntity>& list = sim.entities;
    if (list.empty()) {
        list.reserve(spawns.size());
        for (const EntitySpawn& spawn : spawns) list.push_back(ws_entity_from_spawn(spawn, map));
        return;
    }
    const EntityIdIndex index = entity_id_index_build(list);
    std::vector<WorldEntity> next;
    next.reserve(std::max(spawns.size(), kEntityRoom));
    for (const EntitySpawn& spawn : spawns) {
        WorldEntity n = ws_entity_from_spawn(spawn, map);
        const std::optional<uint32_t> found = entity_id_index_find(index, n.id);
        if (!found) {
            next.push_back(std::move(n));
            continue;
        }
        const WorldEntity& old = list[*found];
        const bool old_alive = entity_is_alive(old);
        const bool new_alive = entity_is_alive(n);
        if (new_alive && !old_alive) {  // a respawn
            next.push_back(std::move(n));
            continue;
        }
        WorldEntity m = old;
        m.map_id = n.map_id;
        m.event_instance = n.event_instance;
        m.hp = n.hp;
        m.max_hp = n.max_hp;
        m.effects = n.effects;
        if (!new_alive) {
            if (old_alive) entity_start_dying(m);  // one already dying keeps its progress
            next.push_back(std::move(m));
            continue;
        }
        if (follow_update(m, n)) {
            next.push_back(std::move(m));
            continue;
        }
        const float r = ground_distance(m.position, n.position);
        if (r > kReplaceJump) {
            next.push_back(std::move(n));
            continue;
        }
        if (!(r < kReplaceStill)) {
            const bool bastion = is_bastion_map(m.map_id);
            const float floor = bastion ? 0.14f : 0.32f;
            const float speed = !m.is_monster ? kNpcWalkSpeed : (bastion ? 5.5f : 2.25f);
            start_walk(m, n.position, std::min(kReplaceMaxWalk, std::max(floor, r / speed)));
        }
        next.push_back(std::move(m));
    }
    list = std::move(next);
}

void ws_entities_merge_viewport(EntitySim& sim, std::span<const EntitySpawn> spawns, const OxMap& map) {
    std::vector<WorldEntity>& list = sim.entities;
    EntityIdIndex index = entity_id_index_build(list);
    for (const EntitySpawn& spawn : spawns) {
        WorldEntity n = ws_entity_from_spawn(spawn, map);
        const std::optional<uint32_t> found = entity_id_index_find(index, n.id);
        if (!found) {
            entity_id_index_add(index, n.id, static_cast<uint32_t>(list.size()));
            list.push_back(std::move(n));
            continue;
        }
        WorldEntity& e = list[*found];
        n.marked = e.marked;
        e.map_id = n.map_id;
        e.event_instance = n.event_instance;
        const bool new_alive = entity_is_alive(n);
        if (e.state == kEntityDying) {
            if (new_alive) {
                e = std::move(n);
            } else {
                e.hp = 0;
                e.max_hp = n.max_hp;
                e.effects = std::move(n.effects);
            }
            continue;
        }
        if (!new_alive) {
            const bool was_alive = e.hp > 0;
            e.hp = 0;
            e.max_hp = n.max_hp;
            e.effects = std::move(n.effects);
            if (was_alive) entity_start_dying(e);
            continue;
        }
        if (e.hp <= 0) {
            e = std::move(n);
            continue;
        }
        e.hp = n.hp;
        e.max_hp = n.max_hp;
        e.effects = n.effects;
        if (follow_update(e, n)) continue;
        const float h = ground_distance(e.position, n.position);
        if (h > kMergeMaxWalk) {
            e.position = n.position;
            stop_where_it_stands(e);
            entity_set_facing(e, n.facing);
            e.state = kEntityIdle;
        } else if (h >= kMergeMinWalk) {
            const bool bastion = is_bastion_map(e.map_id);
            const float floor = bastion ? 0.14f : 0.28f;
            const float speed = !e.is_monster ? kNpcWalkSpeed : (bastion ? 5.5f : 2.25f);
            start_walk(e, n.position, std::min(kMergeMaxDuration, std::max(floor, h / speed)));
        }
    }
}

glm::vec3 ws_npc_push_out(std::span<const WorldEntity> entities, glm::vec3 previous, glm::vec3 proposed,
                          float hero_radius) {
    constexpr float kNearSq = 9.0f;
    constexpr float kTiny = 0.00001f;
    float qx = proposed.x;
    float qz = proposed.z;
    for (int pass = 0; pass < 2; ++pass) {
        for (const WorldEntity& e : entities) {
            if (e.is_monster || !entity_is_alive(e)) continue;
            const float cx = e.position.x;
            const float cz = e.position.z;
            const float px = previous.x - cx;
            const float pz = previous.z - cz;
            if (!(px * px + pz * pz <= kNearSq)) continue;
            const float r = e.pick_radius + hero_radius;
            const float dx = qx - cx;
            const float dz = qz - cz;
            const float d2 = dx * dx + dz * dz;
            if (!(r * r > d2)) continue;
            float ux = 0.0f;
            float uz = 1.0f;
            if (d2 > kTiny) {
                const float d = std::sqrt(d2);
                ux = dx / d;
                uz = dz / d;
            } else if (px * px + pz * pz > kTiny) {
                const float d = std::sqrt(px * px + pz * pz);
                ux = px / d;
                uz = pz / d;
            }
            qx = cx + ux * r;
            qz = cz + uz * r;
        }
    }
    return glm::vec3(qx, proposed.y, qz);
}

namespace {

size_t index_slot(const EntityIdIndex& index, int32_t id) {
    const uint32_t h = static_cast<uint32_t>(id) * 0x9E3779B1u;
    return (static_cast<size_t>(h) ^ (static_cast<size_t>(h) >> 15)) & (index.slots.size() - 1);
}

void index_put(EntityIdIndex& index, int32_t id, uint32_t position) {
    size_t i = index_slot(index, id);
    const size_t mask = index.slots.size() - 1;
    while (index.slots[i] != 0) {
        if (static_cast<int32_t>(static_cast<uint32_t>(index.slots[i])) == id) return;  // the first stays
        i = (i + 1) & mask;
    }
    index.slots[i] = (static_cast<uint64_t>(position) + 1) << 32 | static_cast<uint32_t>(id);
    ++index.count;
}

void index_reserve(EntityIdIndex& index, size_t count) {
    size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    if (capacity <= index.slots.size()) return;
    std::vector<uint64_t> old = std::exchange(index.slots, std::vector<uint64_t>(capacity, 0));
    index.count = 0;
    for (uint64_t slot : old) {
        if (slot != 0) index_put(index, static_cast<int32_t>(static_cast<uint32_t>(slot)), static_cast<uint32_t>((slot >> 32) - 1));
    }
}

}  // namespace

EntityIdIndex entity_id_index_build(std::span<const WorldEntity> entities) {
    EntityIdIndex index;
    entity_id_index_rebuild(index, entities);
    return index;
}

void entity_id_index_rebuild(EntityIdIndex& index, std::span<const WorldEntity> entities) {
    std::fill(index.slots.begin(), index.slots.end(), uint64_t{0});
    index.count = 0;
    index_reserve(index, entities.size());
    for (size_t i = 0; i < entities.size(); ++i) index_put(index, entities[i].id, static_cast<uint32_t>(i));
}

std::optional<uint32_t> entity_id_index_find(const EntityIdIndex& index, int32_t id) {
    if (index.slots.empty()) return std::nullopt;
    const size_t mask = index.slots.size() - 1;
    for (size_t i = index_slot(index, id);; i = (i + 1) & mask) {
        const uint64_t slot = index.slots[i];
        if (slot == 0) return std::nullopt;
        if (static_cast<int32_t>(static_cast<uint32_t>(slot)) == id) return static_cast<uint32_t>((slot >> 32) - 1);
    }
}

void entity_id_index_add(EntityIdIndex& index, int32_t id, uint32_t position) {
    index_reserve(index, index.count + 1);
    index_put(index, id, position);
}

}  // namespace zo
