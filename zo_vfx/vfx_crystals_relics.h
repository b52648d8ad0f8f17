// Small solid faceted shapes: single crystal and relic triangles, the crystal crown with its spark
// streaks, and the thick plus-shaped heal cross. Every triangle has its own three vertices so each
// can shade flat. The hexagonal gem itself lives with the plainest shapes (vfx_primitives_basic).
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_layer.h"

namespace zo {

inline constexpr uint32_t kHealCrossVertices = 132;

// One relic triangle with a normal and u per corner. Writes unconditionally: the caller has made
// room for its whole shape.
void push_3d_relic_facet(VfxLayer& layer, const glm::vec3& pa, const glm::vec3& pb, const glm::vec3& pc,
                         const glm::vec3& na, const glm::vec3& nb, const glm::vec3& nc, float ua, float ub, float uc,
                         float style, float phase, const glm::vec4& colour);
// One flat crystal triangle. Writes unconditionally, as the relic facet.
void push_3d_crystal_facet(VfxLayer& layer, const glm::vec3& pa, const glm::vec3& pb, const glm::vec3& pc,
                           const glm::vec3& n, float style, float phase, const glm::vec4& colour);
// A central gem with four satellites in the veil layer, a spark streak beside each satellite in the
// add layer; each piece checks its own room, so a crown can come out partly drawn.
void push_3d_crystal_crown(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::quat& q, float size,
                           float phase, float alpha);
// A solid plus sign of arm reach `size`, thicker in the middle, with gently domed faces.
void push_3d_heal_cross(VfxLayer& layer, const glm::vec3& centre, const glm::quat& q, float size, float style,
                        float phase, const glm::vec4& colour);

}  // namespace zo
