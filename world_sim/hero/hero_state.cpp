#include "world_sim/hero/hero_state.h"

#include "world_sim/world_state.h"

namespace zo {

HeroState ws_hero_new(const OxCharacterCatalog& catalog, const OxSkillsCatalog& skills) {
    HeroState hero;
    hero.catalog = catalog;
    hero.skills = ws_hero_skills_new(skills);
    hero.skill_fx.reserve(kSkillFxRoom);
    hero.path.reserve(kHeroPathRoom);
    return hero;
}

void ws_hero_reset_actions(WorldState& world) {
    HeroState& hero = world.hero;
    hero.skill_fx.clear();
    hero.hero_particles.clear();
    hero.trail_particles.clear();
    hero.pending_cast = {};
    if (hero.action_state == kHeroActionDead) hero.action_state = kHeroActionIdle;
}

}  // namespace zo
