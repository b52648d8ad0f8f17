// Buff ids of the skills catalog that the client's own rules look for: the character window's
// derived values and the character draw's overlays.
#pragma once

#include <cstdint>

namespace zo {

inline constexpr uint16_t kBuffGreaterDamage = 1;
inline constexpr uint16_t kBuffGreaterDefense = 2;
inline constexpr uint16_t kBuffShadowPhantomBlessing = 3;
inline constexpr uint16_t kBuffCriticalDamage = 5;
inline constexpr uint16_t kBuffGreaterFortitude = 8;
inline constexpr uint16_t kBuffSwellMana = 9;
inline constexpr uint16_t kBuffInvisibility = 18;
inline constexpr uint16_t kBuffPoison = 55;
inline constexpr uint16_t kBuffChill = 56;
inline constexpr uint16_t kBuffFrozen = 57;
inline constexpr uint16_t kBuffDamageReflection = 71;
inline constexpr uint16_t kBuffBerserker = 81;
inline constexpr uint16_t kBuffFrostbite = 86;
inline constexpr uint16_t kBuffIgnoreDefense = 129;
inline constexpr uint16_t kBuffIncreaseHealth = 130;
inline constexpr uint16_t kBuffIncreaseBlock = 131;

}  // namespace zo
