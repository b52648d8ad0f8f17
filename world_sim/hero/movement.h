// The hero's once-a-frame update: timers, route following, steps, facing and state reports.
#pragma once

#include "net_protocol/net_client.h"
#include "ox_formats/ox_map.h"
#include "world_sim/entities/simulation.h"
#include "world_sim/hero/hero_state.h"

namespace zo {

void ws_hero_movement_tick(HeroState& hero, float dt, const OxMap& map, EntitySim& entities, NetClient& net);

}  // namespace zo
