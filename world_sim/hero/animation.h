// Which clip of the humanoid rig the hero plays, how fast and whether it loops; and the gesture test
// of the equipment drawing.
#pragma once

#include <string_view>

#include "world_sim/hero/hero_state.h"

namespace zo {

// `clip` points at a static name or at the hero's own emote_clip; read it before the hero changes.
struct AnimClipChoice {
    std::string_view clip;
    float speed = 1.0f;
    uint8_t looping = 1;
};

// The class's own idle: "idleRageFighter", "idleFemale" (FairyElf), "idleSummoner", else "idleMale".
std::string_view idle_clip_for_class(std::string_view code);
// The idle of a weapon stance; stance 0 is the class idle.
std::string_view idle_clip_for_weapon(uint8_t stance, std::string_view code);
// The walk, run and attack of a weapon stance (stances above 11 use the two-handed sword's);
// stances 0 and 11 walk on the class's own walk.
std::string_view walk_clip_for_weapon(uint8_t stance, std::string_view walk_base);
std::string_view run_clip_for_weapon(uint8_t stance);
std::string_view attack_clip_for_weapon(uint8_t stance, bool airborne);

AnimClipChoice ws_hero_anim_clip(const HeroState& hero, bool in_safe_zone);
bool ws_hero_is_gesturing(const HeroState& hero, bool forced);

}  // namespace zo
