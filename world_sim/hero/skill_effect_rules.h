// Rules the casting, the strikes and the reported actions share: how long a skill's effect lasts,
// the clip the hero plays for a cast, the bonus bows and the look of the hero's arrows.
#pragma once

#include <cstdint>
#include <string_view>

#include "ox_formats/skills_catalog.h"
#include "world_sim/hero/hero_state.h"

namespace zo {

// Seconds the effect of a skill lasts; `speed_factor` is the caster's attack-speed factor.
float ws_skill_effect_duration(const OxSkillDef& skill, float speed_factor);
// The clip the hero plays to cast the skill; may be one of the skill's own clips.
std::string_view ws_hero_skill_clip(const HeroState& hero, const OxSkillDef& skill, bool in_safe_zone);
bool ws_hero_has_bonus_bow(const HeroState& hero);
// 2 under Infinity Arrow or for the bright bows, 3 for the nature bows, else 1.
uint8_t ws_hero_bow_tier(const HeroState& hero);

}  // namespace zo
