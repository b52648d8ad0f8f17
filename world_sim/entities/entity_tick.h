// The per-frame update of the monsters and NPCs (effects and burns, health bars, clips, timed
// states, moves, deaths and corpses, offline wandering and respawn), the flight of the death orbs,
// and the moves the server orders for them.
#pragma once

#include <cstdint>
#include <span>

#include <glm/vec3.hpp>

#include "net_protocol/wire/server_record.h"
#include "ox_formats/ox_map.h"
#include "world_sim/entities/simulation.h"

namespace zo {

// A remote player's position, handed to the entity update.
struct PlayerPosition {
    int32_t id = 0;  // the player id
    glm::vec3 position{};
};

// Advances every monster and NPC, the combat texts and the death orbs for a frame. Offline, burns
// hurt, monsters wander and corpses rise again; online, entities far from the hero get a reduced
// update. `rng` is the world's random state, advanced in place.
void ws_entities_tick(EntitySim& sim, float dt, glm::vec3 hero_position, float hero_radius, bool offline,
                      const OxMap& map, uint32_t& rng, std::span<const PlayerPosition> players);

// Applies the entries whose id names a listed monster or NPC (the first with that id); dying ones
// are skipped.
void ws_entities_apply_moves(EntitySim& sim, std::span<const EntityMove> moves, const OxMap& map);

// One frame of a death orb's flight toward its target.
void ws_death_orb_update(DeathOrb& orb, float dt, glm::vec3 hero_position, std::span<const PlayerPosition> players,
                         uint32_t& orbs_absorbed);

}  // namespace zo
