// The effect batch's plainest shapes: a flat quad, a tapered camera-facing ribbon, the smoothed
// swing trail, a faceted crystal gem and a crossed spark streak. Each tests the layer's room once
// and then appends its whole shape or nothing; none writes velocities.
#pragma once

#include <cstdint>
#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_layer.h"

namespace zo {

// Four vertices at centre + (2u - 1) half_a A + (2v - 1) half_b B, two triangles.
void push_3d_quad(VfxLayer& layer, glm::vec3 centre, glm::vec3 axis_a, glm::vec3 axis_b, float half_a, float half_b,
                  uint32_t sub_mode, float style_id, float phase, glm::vec4 colour);

// Two vertices a point, facing the eye, tapered toward both ends (full width when phase < 0).
void push_3d_ribbon(VfxLayer& layer, std::span<const glm::vec3> points, glm::vec3 eye, float width, float style_id,
                    float phase, glm::vec4 colour);

// A camera-facing strip along a twice-smoothed path, widening toward its end.
void push_3d_swing_trail(VfxLayer& layer, std::span<const glm::vec3> points, glm::vec3 eye, float width,
                         float style_id, float phase, glm::vec4 colour);

// A hexagonal gem of flat facets: girdle of `radius` in the local x-z plane, long axis +y scaled by
// `length`, turned into the world by `orientation`.
inline constexpr uint32_t kFacetedCrystalVertices = 36;
void push_3d_faceted_crystal(VfxLayer& layer, glm::vec3 centre, glm::quat orientation, float radius, float length,
                             float style_id, float phase, glm::vec4 colour);

// Two perpendicular quads sharing `direction` as their long axis.
void push_3d_crossed_spark_streak(VfxLayer& layer, glm::vec3 centre, glm::vec3 direction, float half_width,
                                  float half_length, float phase, glm::vec4 colour);

// The unit side vectors of a shape along unit axis `d`: reference (0, 1, 0) unless d is nearly
// vertical, then (1, 0, 0).
struct VfxShapeFrame {
    glm::vec3 s1{1.0f, 0.0f, 0.0f};
    glm::vec3 s2{0.0f, 0.0f, 1.0f};
};
VfxShapeFrame vfx_shape_frame(glm::vec3 d);

}  // namespace zo
