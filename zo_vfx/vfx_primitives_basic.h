// The effect batch's plainest shapes: a flat quad, a tapered camera-facing ribbon, the smoothed
// comet and swing trails, a faceted crystal gem and a crossed spark streak. Each tests the layer's room once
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

// The quad's four corners and two triangles with the caller's own normal and depth pull; checks no
// room (the caller has).
void vfx_push_quad_words(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& axis_a, const glm::vec3& axis_b,
                         float half_a, float half_b, uint32_t sub_mode, const glm::vec3& normal, float phase,
                         float depth_pull, float style_id, const glm::vec4& colour);

// Two vertices a point, facing the eye, tapered toward both ends (full width when phase < 0).
// `width` is the half width.
void push_3d_ribbon(VfxLayer& layer, std::span<const glm::vec3> points, glm::vec3 eye, float width, float style_id,
                    float phase, glm::vec4 colour);

// Camera-facing strips along a twice-smoothed path, their phase word |phase| + 1: the comet trail
// has a head that widens and then thins toward its tail, the swing trail widens toward its end.
// `width` is the half width; a negative one draws as a line.
void push_3d_comet_trail(VfxLayer& layer, std::span<const glm::vec3> points, glm::vec3 eye, float width,
                         float style_id, float phase, glm::vec4 colour);
void push_3d_swing_trail(VfxLayer& layer, std::span<const glm::vec3> points, glm::vec3 eye, float width,
                         float style_id, float phase, glm::vec4 colour);

// A hexagonal gem of flat facets: girdle of `radius` in the local x-z plane, long axis +y scaled by
// `length`, turned into the world by `orientation`.
inline constexpr uint32_t kFacetedCrystalVertices = 36;
void push_3d_faceted_crystal(VfxLayer& layer, glm::vec3 centre, glm::quat orientation, float radius, float length,
                             float style_id, float phase, glm::vec4 colour);

// Two perpendicular quads sharing `direction` as their long axis; each checks its own room.
void push_3d_crossed_spark_streak(VfxLayer& layer, glm::vec3 centre, glm::vec3 direction, float half_width,
                                  float half_length, float phase, glm::vec4 colour);

// The unit side vectors of a shape along unit axis `d`: s1 = d x R, s2 = s1 x d, with R = (0, 1, 0)
// unless d is nearly vertical, then (1, 0, 0). At exactly |d.y| = 0.92 the x axis is used, or the
// y axis is kept when `keep_y_at_threshold` is set.
struct VfxShapeFrame {
    glm::vec3 s1{1.0f, 0.0f, 0.0f};
    glm::vec3 s2{0.0f, 1.0f, 0.0f};
};
VfxShapeFrame vfx_shape_frame(glm::vec3 d, bool keep_y_at_threshold = false);

// The strip winding over `stations` stations of two vertices each from `base`:
// (minus_i, minus_i+1, plus_i), (plus_i, minus_i+1, plus_i+1).
void vfx_push_strip_indices(VfxLayer& layer, uint32_t base, size_t stations);

}  // namespace zo
