// Bringing the hero in line with the server's record of the own character.
#pragma once

#include <span>

#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/player_sync.h"
#include "ox_formats/ox_map.h"
#include "world_sim/hero/hero_state.h"

namespace zo {

void ws_hero_apply_sync(HeroState& hero, const PlayerSyncPayload& sync, std::span<const ItemRecord> items,
                        const OxMap& map);

}  // namespace zo
