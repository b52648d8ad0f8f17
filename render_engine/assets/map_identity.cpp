#include "render_engine/assets/map_identity.h"

#include "world_sim/map_change.h"

namespace zo {

// The world's own rule reads the loaded map's name first and falls back to the character's map.
int32_t map_id_from_name(const WorldState& world) { return ws_current_map_id(world); }

}  // namespace zo
