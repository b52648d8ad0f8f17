// The dragon-wraith skull: cranium, opening jaw, horns and spurs lofted from rings, with a gem in
// each eye socket and a crossed spark streak before each eye.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "zo_vfx/vfx_layer.h"

namespace zo {

// The skull's own mesh: 219 vertices and 912 indices in the veil layer, before the eyes.
inline constexpr uint32_t kWraithSkullVertices = 219;
inline constexpr uint32_t kWraithSkullIndices = 912;

void push_3d_sculpted_wraith_skull_head_tinted(VfxLayer& veil, VfxLayer& add, const glm::vec3& position,
                                               const glm::vec3& forward, float scale, float jaw_open, float phase,
                                               float alpha, const glm::vec3& tint);

}  // namespace zo
