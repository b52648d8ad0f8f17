#include "world_sim/hero/skill_effects.h"

namespace zo {

// Skill effects are not simulated yet: casts start nothing.
void ws_spawn_skill_effect(WorldState&, std::string_view, uint16_t, int32_t, int32_t, int32_t, EntitySim&,
                           const OxMap&) {}
void ws_dark_raven_strike(WorldState&, glm::vec3) {}

}  // namespace zo
