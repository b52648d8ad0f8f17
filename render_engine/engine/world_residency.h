// What only the world draws with is made when the world is entered (the painted skill layers when
// it first draws a skill effect) and given back when the account screens return: the login and
// character screens do not hold it.
#pragma once

#include "platform/result.h"
#include "vfs_pack/pack_set.h"

namespace zo {

struct EngineState;  // engine_state.h

// Makes the world's own resources when the world is on screen and releases them on the account
// screens; nothing is done while they already follow the screen. `packs` is the set the engine
// state was loaded from (may be null: the fallback images then stand in).
Status follow_world_residency(EngineState& engine, const PackSet* packs);

}  // namespace zo
