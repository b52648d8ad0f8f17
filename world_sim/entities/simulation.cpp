#include "world_sim/entities/simulation.h"

#include <algorithm>
#include <cmath>

#include "platform/ascii.h"

namespace zo {
namespace {

constexpr float kMinScale = 0.25f;
constexpr float kFloatingNpcLift = 1.38f;

}  // namespace

EntitySim ws_entity_sim_new() {
    EntitySim sim;
    sim.entities.reserve(kEntityRoom);
    sim.combat_texts.reserve(kCombatTextRoom);
    sim.death_orbs.reserve(kDeathOrbRoom);
    sim.orb_requests.reserve(kOrbRequestRoom);
    sim.trap_marks.reserve(kTrapMarkRoom);
    sim.world_fx.reserve(kWorldFxRoom);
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

// The record's identity, health and place; looks, counters and bar-counter placement are not
// built yet.
float ws_entity_hp_fraction(const WorldEntity& entity) {
    const int32_t max_hp = std::max(entity.max_hp, 1);
    return static_cast<float>(std::clamp(entity.hp, 0, max_hp)) / static_cast<float>(max_hp);
}

WorldEntity ws_entity_from_spawn(const EntitySpawn& spawn, const OxMap& map) {
    WorldEntity e;
    e.is_monster = ascii_iequals(spawn.kind, "monster") ? 1 : 0;
    const float x = static_cast<float>(spawn.tile_x) + 0.5f;
    const float z = static_cast<float>(spawn.tile_y) + 0.5f;
    e.scale = std::max(spawn.scale, kMinScale);
    float height = 0.0f;
    if (e.is_monster) {
        height = footprint_height(map, x, z, e.scale);
    } else {
        const bool floats = spawn.type_id == 16 || ascii_iequals(spawn.code_name, "fairyelfnuri");
        height = ox_map_height_at(map, x, z) + (floats ? kFloatingNpcLift : 0.0f);
    }
    e.id = spawn.entity_id;
    e.type_id = spawn.type_id;
    e.map_id = spawn.map_id;
    e.event_instance = static_cast<int32_t>(spawn.map_instance);
    e.level = std::max(spawn.level, 1);
    e.is_merchant = spawn.is_merchant ? 1 : 0;
    e.code_name = spawn.code_name;
    e.display_name = spawn.display_name;
    e.role_text = spawn.role_text;
    e.max_hp = std::max(spawn.max_life, 1);
    e.hp = spawn.life < 0 ? 0 : std::min(spawn.life, e.max_hp);
    e.hp_shown = static_cast<float>(e.hp) / static_cast<float>(e.max_hp);
    e.position = {x, height, z};
    e.move_from = e.position;
    e.move_to = e.position;
    e.state = (e.is_monster && e.hp == 0) ? kEntityDying : kEntityIdle;
    for (uint16_t code : spawn.effect_ids) e.effects.push_back(EntityEffect{code, 10.0f});
    return e;
}

// Not simulated yet: the list is rebuilt without carrying walks and deaths over.
void ws_entities_replace_all(EntitySim& sim, std::span<const EntitySpawn> spawns, const OxMap& map) {
    sim.entities.clear();
    for (const EntitySpawn& spawn : spawns) sim.entities.push_back(ws_entity_from_spawn(spawn, map));
}

// Not simulated yet: unknown ids are added, known ones left as they are.
void ws_entities_merge_viewport(EntitySim& sim, std::span<const EntitySpawn> spawns, const OxMap& map) {
    for (const EntitySpawn& spawn : spawns) {
        const bool known = std::any_of(sim.entities.begin(), sim.entities.end(),
                                       [&](const WorldEntity& e) { return e.id == spawn.entity_id; });
        if (!known) sim.entities.push_back(ws_entity_from_spawn(spawn, map));
    }
}

}  // namespace zo
