// The green venom aura of a poisoned monster or NPC: vapor puffs circling low, droplets orbiting and
// sinking from head height, bright streaks rising. Stateless: the clock and a per-entity phase
// place every element, on the terrain under the entity.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

// The alpha instance list's drawn limit; the vapor puffs never write past it.
inline constexpr size_t kPoisonAlphaLimit = 2048;
inline constexpr float kPoisonMinStrength = 0.02f;

// Draws one frame of the aura: puffs into `alpha`, droplets into the batch's veil and add layers,
// streaks into its add layer. Strength is clamped to 0..1; below 0.02 nothing is drawn.
void vfx_debuff_poison(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map, glm::vec3 position,
                       glm::vec3 eye, float time, float strength, float phase);

}  // namespace zo
