// Local forms of the shared quad, ribbon, gem and spark-streak shapes that the bolts, glints and
// skull build on, until the batch's own basic primitives are connected. Same arguments, same
// vertices and room rules as those.
#pragma once

#include <cstdint>
#include <span>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_layer.h"

namespace zo::vfxp {

void local_quad(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& axis_a, const glm::vec3& axis_b,
                float half_a, float half_b, uint32_t sub_mode, float style_id, float phase, const glm::vec4& colour);
void local_ribbon(VfxLayer& layer, std::span<const glm::vec3> points, const glm::vec3& eye, float width,
                  float style_id, float phase, const glm::vec4& colour);
void local_faceted_crystal(VfxLayer& layer, const glm::vec3& centre, const glm::vec4& orientation, float radius,
                           float length, float style_id, float phase, const glm::vec4& colour);
void local_crossed_spark_streak(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& direction,
                                float half_width, float half_length, float phase, const glm::vec4& colour);

}  // namespace zo::vfxp
