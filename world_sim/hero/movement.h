// The hero's once-a-frame update: timers, route following, steps, facing and state reports.
#pragma once

#include "net_protocol/net_client.h"
#include "ox_formats/ox_map.h"
#include "world_sim/entities/simulation.h"
#include "world_sim/hero/hero_state.h"

namespace zo {

void ws_hero_movement_tick(HeroState& hero, float dt, const OxMap& map, EntitySim& entities, NetClient& net);

// Sends the hero's state report at once (online, and not while the helper walks the hero); restarts
// the report clock and remembers what was sent.
void ws_hero_send_state(HeroState& hero, NetClient& net);

}  // namespace zo
