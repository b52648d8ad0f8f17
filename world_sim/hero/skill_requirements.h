// What a skill needs the hero to carry (a weapon class, a shield or book, a mount, a party), as one
// refusal text or none.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "world_sim/hero/hero_state.h"

namespace zo {

// Hand classes the requirements test, the server's numbers for the kind of an equipped item.
inline constexpr int32_t kHandEmpty = 0;
inline constexpr int32_t kHandSword = 1;
inline constexpr int32_t kHandScepter = 4;
inline constexpr int32_t kHandSpear = 5;
inline constexpr int32_t kHandBow = 6;
inline constexpr int32_t kHandCrossbow = 7;
inline constexpr int32_t kHandStaff = 8;
inline constexpr int32_t kHandClaw = 10;
inline constexpr int32_t kHandShield = 11;
inline constexpr int32_t kHandBook = 26;

// None when the skill may be used now; otherwise a static refusal text.
std::optional<std::string_view> ws_skill_requirement_error(const HeroState& hero, uint16_t skill_id);

}  // namespace zo
