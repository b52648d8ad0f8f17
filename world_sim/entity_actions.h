// Applying the server's ENTITY_ACTIONS list: casts, attacks, hits, deaths, buffs, summons and blinks
// of other players, the own character and the monsters in view.
#pragma once

#include "net_protocol/wire/server_record.h"

namespace zo {

struct WorldState;

void ws_apply_entity_actions(WorldState& world, const ServerPacket& packet);

}  // namespace zo
