// Volume primitives: closed-looking shapes swept as rings along a centre line (a smoke dome, a
// lance cone, a water torrent, a three-shell tornado, a streaming plume). Each tests its layer(s)
// once on entry and appends whole meshes or nothing; degenerate axes take fixed fallbacks.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_layer.h"

namespace zo {

// The tornado and torrent work their rings eight points at a time where the processor has AVX2, else
// four, with the same records either way. Turning the wide path off lets a test compare the two.
void vfx_volumes_allow_wide_lanes(bool allowed);

void push_3d_plume_puffs(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& axis_a, const glm::vec3& axis_b,
                         float size, float angle_offset, float style_id, float phase, const glm::vec4& colour);
void push_3d_lance_cone(VfxLayer& veil, VfxLayer& add, const glm::vec3& base_point, const glm::vec3& tip_point,
                        float base_width, float max_radius, float flare_fraction, float style_id, float phase,
                        const glm::vec4& veil_colour, const glm::vec4& add_colour);
void push_3d_water_torrent(VfxLayer& veil, VfxLayer& add, const glm::vec3& start_point, const glm::vec3& end_point,
                           float radius, float time, float phase, const glm::vec4& core_colour,
                           const glm::vec4& add_colour);
// Only x and z of the lean are used; the colour is fixed.
void push_3d_twister_tornado(VfxLayer& layer, const glm::vec3& base_point, const glm::vec3& lean_direction,
                             float height, float bottom_radius, float top_radius, float time, float phase,
                             float alpha);
void push_3d_streaming_plume(VfxLayer& layer, const glm::vec3& origin, const glm::vec3& direction, float start_radius,
                             float end_radius, float length, float wobble, float lift, float time, float style_id,
                             float phase, const glm::vec4& colour);

}  // namespace zo
