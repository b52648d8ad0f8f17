// Closed bands of constant width turned toward the eye: one hanging free at the centre's height,
// one following the ground under every station. Their phase word is -1 - |seed| or less, so the
// shader draws them seamless and without end taper.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_layer.h"

namespace zo {

struct OxMap;

inline constexpr uint32_t kFreeRingVertices = 82, kFreeRingIndices = 240;
inline constexpr uint32_t kTerrainRingVertices = 130, kTerrainRingIndices = 384;

void push_3d_ribbon_ring(VfxLayer& layer, const glm::vec3& centre, float radius, const glm::vec3& eye, float half_width,
                         float start_angle, float style, float phase_seed, const glm::vec4& colour);
// Each station stands `lift` above the ground under it; the band edges are not put back on it.
void push_terrain_ribbon_ring(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float lift, float radius,
                              const glm::vec3& eye, float half_width, float start_angle, float style, float phase_seed,
                              const glm::vec4& colour);

}  // namespace zo
