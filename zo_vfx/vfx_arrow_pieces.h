// The small sculpted and billboard pieces of arrow, feather and elemental effects: a wind-rippled
// feather, the crossed-vane arrow body, the vapour cone round a fast projectile, a wobbling
// snowflake, slipstream ringlets and the ringlet train behind a flying arrow, a water bubble and a
// venom droplet. Two-layer pieces write nothing when the veil layer is full; a full add layer only
// drops the additive piece.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_layer.h"

namespace zo {

inline constexpr uint32_t kFeatherVertices = 45, kFeatherIndices = 192;
inline constexpr uint32_t kVaporConeVertices = 17, kVaporConeIndices = 48;

// Axes L, W and N are used as given: their lengths scale the blade.
void push_3d_feather(VfxLayer& layer, const glm::vec3& base, const glm::vec3& length_axis, const glm::vec3& width_axis,
                     const glm::vec3& bend_axis, float half_length, float half_width, float bend, float time,
                     float style, float phase, const glm::vec4& colour);
void push_3d_crossed_vane_arrow(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::vec3& direction,
                                float length, float width, float roll, float style, float phase,
                                const glm::vec4& veil_colour, const glm::vec4& add_colour);
void push_3d_mach_vapor_cone(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& direction, float rim_radius,
                             float length, float phase, const glm::vec4& colour);
void push_3d_snowflake(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::vec3& eye, float size,
                       float time, float phase, const glm::vec4& veil_colour, const glm::vec4& add_colour);
void push_3d_slipstream_ringlet(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& axis, float half_size,
                                float roll, float phase, const glm::vec4& colour);
void push_3d_water_bubble(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::vec3& eye,
                          float half_size, float phase, const glm::vec3& rgb, float alpha);
void push_3d_venom_droplet(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::vec3& eye, float size,
                           float spin, float phase, float alpha);
// Seven ringlets sliding back from the arrow head, each with a glint; stops at the first ringlet
// without room.
void push_3d_arrow_flight_rings(VfxLayer& layer, const glm::vec3& head, const glm::vec3& direction, float trail_length,
                                const glm::vec3& eye, float time, float seed, const glm::vec4& colour_a,
                                const glm::vec4& colour_b);

}  // namespace zo
