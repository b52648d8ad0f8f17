// Player sync: the server's answer to something the own character did, with the character's full
// record and items. Brings the world up to date and turns the result into feedback.
#pragma once

#include "net_protocol/wire/player_sync.h"

namespace zo {

struct WorldState;

void ws_apply_player_sync(WorldState& world, PlayerSyncPayload payload);

}  // namespace zo
