#include "world_sim/hero/movement.h"

namespace zo {

// The hero does not move on its own yet.
void ws_hero_movement_tick(HeroState&, float, const OxMap&, EntitySim&, NetClient&) {}

}  // namespace zo
