// What another player's reported actions look like on this client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "net_protocol/wire/server_record.h"

namespace zo {

struct WorldState;

// Plays one action of the remote player at `player_index` in the world's list.
void ws_apply_remote_action(WorldState& world, std::span<const EntityAction> actions, const EntityAction& entry,
                            int32_t player_id, size_t player_index);

}  // namespace zo
