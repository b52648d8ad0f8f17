// What an arrow or bolt looks like for each named bow and crossbow, and which bows add an arrow.
#pragma once

#include <cstdint>
#include <string_view>

namespace zo {

// Projectile kinds 0..19: 0 a plain arrow, 1..18 the named weapons, 19 a plain bow under the
// Infinity Arrow buff. Tables indexed by the kind have this many entries.
inline constexpr uint8_t kBowProjectileKinds = 20;

uint8_t ws_bow_projectile_kind(std::string_view weapon_code, bool infinity);
// The five bows whose triple shot fires a fourth arrow.
bool ws_is_bonus_bow(std::string_view weapon_code);

}  // namespace zo
