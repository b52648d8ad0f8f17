// The sky map's ambient weather and timed monster effects, stepped and drawn once a frame by the
// atmosphere step. Least form: the weather draws nothing yet and a monster effect only lives out
// its span, so the scene's hooks already run against the real state.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "zo_vfx/vfx_records.h"
#include "zo_vfx/vfx_state.h"

namespace zo {

inline constexpr float kAurvekTicksPerSecond = 25.0f;
// How long a monster effect stays in the list, in ticks, until its own drawing decides.
inline constexpr int64_t kAurvekMonsterFxLifeTicks = 50;

// The sky's clouds, strikes, sparks and flitters around the hero; `arches` are the tops of the
// map's arch props.
void vfx_map_aurvek(AurvekFxState& state, std::vector<VfxInstance>& additive, std::vector<AtmosInstance>& clouds,
                    glm::vec3 hero, float time, std::span<const glm::vec3> arches, uint8_t quality);

// Advances the timed monster effects to `time`, drawing the live ones and dropping the ended ones.
void vfx_aurvek_monster_fx_tick(AurvekFxState& state, std::vector<VfxInstance>& additive, float time);

}  // namespace zo
