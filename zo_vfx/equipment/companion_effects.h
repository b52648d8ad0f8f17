// The effects of two companions: the Diru Vodev's hoof flames and gallop trail, and the Vivo
// Dozev's glow (perched) and ambient particles (flying).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "zo_vfx/vfx_records.h"

namespace zo {

struct OxMap;
struct VfxBatch;

// Three points a leg (upper, middle, hoof), legs in order front left, front right, hind left,
// hind right as the horse's rig numbers them.
inline constexpr size_t kDarkHorseHoofPoints = 12;
using DarkHorseHoofPoints = std::array<glm::vec3, kDarkHorseHoofPoints>;

// The hoof flames and gallop trail into the fire list and the effect batch. Least form: draws
// nothing yet.
void vfx_dark_horse_hellfire(VfxBatch& batch, std::vector<VfxInstance>& fire, const OxMap& map, glm::vec3 position,
                             glm::quat rotation, const DarkHorseHoofPoints& hoofs, float scale, bool galloping,
                             bool rearing, float rearing_progress, glm::vec3 eye, float time, float phase);

// The perched raven's glow in the effect batch. Least form: draws nothing yet.
void vfx_dark_raven_glow(VfxBatch& batch, glm::vec3 position, glm::quat rotation, glm::vec3 velocity, bool flag,
                         glm::vec3 eye, float time, float phase);

// The flying raven's ambient particles in the effect batch. Least form: draws nothing yet.
void vfx_dark_raven_ambient(VfxBatch& batch, uint64_t key, glm::vec3 position, glm::quat rotation, glm::vec3 velocity,
                            float size, glm::vec3 eye, float time, float phase);

}  // namespace zo
