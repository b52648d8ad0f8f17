#include "world_sim/hero/hero_commands.h"

namespace zo {

// Least body until the route finding lands: the hero heads straight for the point.
void ws_hero_walk_to_point(HeroState& hero, glm::vec3 point, bool, const OxMap*) {
    if (hero.action_state == kHeroActionDead || hero.commands_locked) return;
    hero.path.clear();
    hero.move_target = {1, point};
}

}  // namespace zo
