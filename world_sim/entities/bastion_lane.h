// Moving the bastion wave monsters along the lane between the server's updates.
#pragma once

#include "net_protocol/wire/content_records.h"
#include "ox_formats/ox_map.h"
#include "world_sim/entities/simulation.h"

namespace zo {

void ws_bastion_lane_tick(EntitySim& sim, float dt, const OxMap& map, const BastionState& bastion);

}  // namespace zo
