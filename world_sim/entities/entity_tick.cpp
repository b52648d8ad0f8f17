#include "world_sim/entities/entity_tick.h"

namespace zo {

// Not simulated yet: monsters and NPCs stand still and ordered moves are ignored.
void ws_entities_tick(EntitySim&, float, glm::vec3, float, bool, const OxMap&, uint32_t&,
                      std::span<const PlayerPosition>) {}
void ws_entities_apply_moves(EntitySim&, std::span<const EntityMove>, const OxMap&) {}

}  // namespace zo
