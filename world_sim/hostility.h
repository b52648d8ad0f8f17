// Which other players the hero may attack.
#pragma once

namespace zo {

struct WorldState;
struct RemotePlayer;

bool ws_can_attack_player(const WorldState& world, const RemotePlayer& player);
// Rebuilds the hero's list of players with their hostility flags.
void ws_refresh_hostile_targets(WorldState& world);

}  // namespace zo
