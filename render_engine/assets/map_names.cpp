#include "render_engine/assets/map_names.h"

#include "world_sim/map_change.h"
#include "world_sim/world_state.h"

namespace zo {

// The name table is the world module's; this is the engine's view of it.
uint32_t map_id_from_name(const WorldState& world) { return static_cast<uint32_t>(ws_current_map_id(world)); }

}  // namespace zo
