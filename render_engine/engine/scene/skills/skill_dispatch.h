// The skill-name dispatch: which emitters a drawn cast reaches, by its delivery kind and code name,
// with which arguments, and the magic lights each cast adds.
#pragma once

#include <glm/vec3.hpp>

#include "render_engine/engine/scene/skills/skill_pass.h"

namespace zo {

struct EngineState;
struct SceneFrameLights;
struct ActiveSkillFx;

// Draws one cast and appends its lights. True when the bow branch filled its own velocities.
bool skill_dispatch(EngineState& engine, const ActiveSkillFx& fx, const SkillFrameValues& v, SceneFrameLights& lights);

// Appends one magic light while the array has room; false when it is full.
bool skill_light(SceneFrameLights& lights, glm::vec3 position, float range, glm::vec3 colour, float intensity);

// The weapon copies that spin round a TwistingSlash cast.
void skill_weapon_spin(EngineState& engine, const ActiveSkillFx& fx, const SkillFrameValues& v, glm::vec3 centre,
                       float angle, float radius);

}  // namespace zo
