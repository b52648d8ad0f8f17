#include "world_sim/entities/interactive_props.h"

namespace zo {

// Props are not read from the map's placed objects yet: a map offers none.
std::vector<PropSpot> ws_build_interactive_props(const OxMap&) { return {}; }

}  // namespace zo
