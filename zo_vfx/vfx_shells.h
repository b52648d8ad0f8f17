// Closed and curved shells hanging in free space: the reactive hexagonal shield that lights up
// where it was struck, elemental spheres, half-ellipsoid domes, curved shield walls and a cambered
// leaf. Two-layer shells write the veil layer and, when the add colour is visible and the add layer
// has room (decided once, before the first vertex), an additive copy.
#pragma once

#include <cstdint>
#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_layer.h"

namespace zo {

// One strike on a reactive shield, owned by its caller.
struct ShieldHit {
    glm::vec3 direction{0.0f, 1.0f, 0.0f};  // from the centre toward the struck point, unit length
    float progress = 0.0f;                  // 0 at the strike, 1 when its effect is over
    float strength = 0.0f;
};

inline constexpr uint32_t kHexDomeVertices = 1305, kHexDomeIndices = 7392;
inline constexpr uint32_t kElementalSphereVertices = 551, kElementalSphereIndices = 3024;
inline constexpr uint32_t kDomeVertices = 765, kDomeIndices = 4224;
inline constexpr uint32_t kDomeArcVertices = 195, kDomeArcIndices = 1008;
inline constexpr uint32_t kLeafVertices = 15, kLeafIndices = 48;

// A full sphere cut away below `ground_y` by the shader; each live hit adds a glow and a travelling
// ring, summed per vertex and capped.
void push_3d_reactive_hex_dome(VfxLayer& layer, const glm::vec3& centre, float radius, float ground_y,
                               std::span<const ShieldHit> hits, const glm::vec4& colour);
void push_3d_elemental_sphere(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, float radius, float style,
                              float phase, const glm::vec4& veil_colour, const glm::vec4& add_colour);
void push_3d_dome(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, float radius, float height, float style,
                  float phase, const glm::vec4& veil_colour, const glm::vec4& add_colour);
void push_3d_nova_dome(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, float radius, float height,
                       float phase, const glm::vec4& veil_colour, const glm::vec4& add_colour);
// A wall `arc_width` radians wide round the centre, angles from +z toward +x.
void push_3d_dome_arc(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, float radius, float middle_angle,
                      float arc_width, float half_height, float style, float phase, const glm::vec4& veil_colour,
                      const glm::vec4& add_colour);
void push_3d_aegis_shield_arc(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, float radius,
                              float middle_angle, float arc_width, float half_height, float phase,
                              const glm::vec4& veil_colour, const glm::vec4& add_colour);
void push_3d_leaf(VfxLayer& layer, const glm::vec3& centre, const glm::quat& q, float length, float width, float curl,
                  float phase, const glm::vec4& colour);

}  // namespace zo
