// The player's intents turned into hero state. Only the walk to a ground point is declared here so
// far; the route finding, the other commands and the click marker come with the navigation work.
#pragma once

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "world_sim/hero/hero_state.h"

namespace zo {

// Steers toward a ground point (x, y, z); `held` while the mouse button stays down. Without a map
// the hero heads straight for the point.
void ws_hero_walk_to_point(HeroState& hero, glm::vec3 point, bool held, const OxMap* map);

}  // namespace zo
