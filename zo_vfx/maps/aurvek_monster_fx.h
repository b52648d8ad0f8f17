// The attacks of the sky map's monsters: each world effect event of a known monster becomes one
// entry of AurvekFxState's monster list, drawn every frame from its age and seed until it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "zo_vfx/vfx_records.h"
#include "zo_vfx/vfx_state.h"

namespace zo {

inline constexpr uint8_t kAurvekNoMonsterKind = 0xFF;
inline constexpr size_t kAurvekMonsterFxMax = 24;
// An entry waits while the list has less room than this; the phoenix waves write up to 744.
inline constexpr size_t kAurvekMonsterFxMinRoom = 600;
inline constexpr size_t kAurvekPhoenixMinRoom = 744;
// An entry dated further ahead than this belongs to an older world clock and is dropped.
inline constexpr float kAurvekMonsterFxFutureLimit = 5.0f;

// The effect kind of a monster's attack (names compared byte for byte, the attack name in any
// letter case); 0xFF for monsters without one. `bits` & 1 picks the queen's other attacks.
uint8_t vfx_aurvek_monster_kind(std::string_view monster, std::string_view attack, uint32_t bits);

// The entry's seed: trunc(time x 1000) as u32 (0 for negatives) XOR trunc(from.x x 131) x 0x9E3779B1.
uint32_t vfx_aurvek_monster_fx_seed(float time, glm::vec3 from);

// Stores an entry for a known monster while fewer than 24 are live.
void vfx_aurvek_monster_fx_spawn(AurvekFxState& state, std::string_view monster, glm::vec3 from, glm::vec3 to,
                                 std::string_view attack, float time);

// Draws one entry; false once it has ended and must be dropped.
bool vfx_aurvek_monster_fx_draw(std::vector<VfxInstance>& additive, const AurvekMonsterFx& entry, float time);

// Draws every entry in order and drops those that ended.
void vfx_aurvek_monster_fx_tick(AurvekFxState& state, std::vector<VfxInstance>& additive, float time);

// The fire-mesh phase of a kind 2 or 3 entry (its age in ticks less 5 or 11) while it lies in
// [0, 15); negative when the entry shows no fire mesh now.
float vfx_aurvek_monster_fire_phase(const AurvekMonsterFx& entry, float time);

}  // namespace zo
