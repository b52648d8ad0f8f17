// The per-frame update of the monsters and NPCs and the moves the server orders for them.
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
    int32_t id = 0;
    glm::vec3 position{};
};

// Advances every monster and NPC for a frame; counts the blows that land on the hero in
// `hero_hits`. `rng` is the world's random state, advanced in place.
void ws_entities_tick(EntitySim& sim, float dt, glm::vec3 hero_position, float hero_radius, bool offline,
                      const OxMap& map, uint32_t& rng, std::span<const PlayerPosition> players);

// Applies the entries whose id names a listed monster or NPC; dying ones are skipped.
void ws_entities_apply_moves(EntitySim& sim, std::span<const EntityMove> moves, const OxMap& map);

}  // namespace zo
