// Rules the casting, the strikes and the reported actions share: how long a skill's effect lasts.
#pragma once

#include "ox_formats/skills_catalog.h"

namespace zo {

// Seconds the effect of a skill lasts; `speed_factor` is the caster's attack-speed factor.
float ws_skill_effect_duration(const OxSkillDef& skill, float speed_factor);

}  // namespace zo
