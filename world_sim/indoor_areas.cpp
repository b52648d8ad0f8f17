#include "world_sim/indoor_areas.h"

namespace zo {

// No roofed area is known yet.
bool ws_is_indoors_at(const WorldState&, glm::vec2) { return false; }

}  // namespace zo
