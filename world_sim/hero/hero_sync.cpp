#include "world_sim/hero/hero_sync.h"

namespace zo {

// Not applied yet: the hero keeps its own values.
void ws_hero_apply_sync(HeroState&, const PlayerSyncPayload&, std::span<const ItemRecord>, const OxMap&) {}

}  // namespace zo
