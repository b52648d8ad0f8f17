// Moving the bastion wave monsters along the lane between the server's updates: they catch up with
// or wait for the server's distance, respect freezes and slows, slow down near the slowing towers,
// speed up in the fast paces, and vanish once the server stops listing them.
#pragma once

#include "net_protocol/wire/content_records.h"
#include "ox_formats/ox_map.h"
#include "world_sim/entities/simulation.h"

namespace zo {

// Tower type whose towers slow the lane monsters within 6.2 tiles.
inline constexpr uint8_t kSlowingTowerType = 5;

// Runs only while the defence is active and its lane has at least two points. The server's lane
// distances are `live_entities`, the pace is `speed`.
void ws_bastion_lane_tick(EntitySim& sim, float dt, const OxMap& map, const BastionState& bastion);

// Removes at once (no orbs, no text) every lane monster older than 0.65 s that the server no longer
// lists; the purge mode of the lane and the clean-up after a content update.
void ws_bastion_lane_purge(EntitySim& sim, const BastionState& bastion);

// A monster walking the lane: on a bastion map, not a merchant, alive.
bool is_lane_monster(const WorldEntity& e);

}  // namespace zo
