#include "world_sim/player_sync.h"

#include "world_sim/world_state.h"

namespace zo {

// Not applied yet.
void ws_apply_player_sync(WorldState&, PlayerSyncPayload) {}

}  // namespace zo
