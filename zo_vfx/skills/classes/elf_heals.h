// What lands where a heal or a companion summon takes effect: the heal burst (sanctuary, rising
// light, leaves and sparks sized by the radius) and the smaller heal or summon glow.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {

// Size of the heal burst for an effect radius; above 8 the burst is large.
float heal_burst_size(float radius);

enum class HealGlowPalette : uint8_t { Golden, Green };
enum class SummonGlowPalette : uint8_t { Green, Cyan, Blue, Gold, Red, Violet, Tint };

HealGlowPalette heal_glow_palette(const glm::vec3& tint);
SummonGlowPalette summon_glow_palette(const glm::vec3& tint);

void vfx_skill_heal(VfxBatch& batch, const OxMap& map, const glm::vec3& centre, const glm::vec3& eye, float radius,
                    float time, float progress, float fade, bool cure);

void vfx_skill_heal_and_summon_glow(VfxBatch& batch, const OxMap& map, const glm::vec3& centre, const glm::vec3& eye,
                                    float time, float progress, float fade, bool summon, const glm::vec3& tint);

}  // namespace zo
