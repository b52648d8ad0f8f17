#include "world_sim/entities/bastion_lane.h"

namespace zo {

// Not simulated yet: lane monsters wait for the server's positions.
void ws_bastion_lane_tick(EntitySim&, float, const OxMap&, const BastionState&) {}

}  // namespace zo
