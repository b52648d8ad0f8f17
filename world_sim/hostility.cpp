#include "world_sim/hostility.h"

namespace zo {

// The hostility rules are not built yet: nobody may be attacked.
bool ws_can_attack_player(const WorldState&, const RemotePlayer&) { return false; }
void ws_refresh_hostile_targets(WorldState&) {}

}  // namespace zo
