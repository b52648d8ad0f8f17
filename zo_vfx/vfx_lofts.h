// Lofted shapes: tubes swept through short lists of elliptical rings, and the creatures, thorns and
// chains built from them. A loft goes into the veil layer whole or not at all, with an identical
// add twin when the add colour is visible and the add layer has room; a shape of several lofts can
// lose its later lofts near the caps.
#pragma once

#include <cstdint>
#include <span>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_layer.h"

namespace zo {

struct OxMap;

struct LoftRing {
    glm::vec3 centre{0.0f};
    glm::vec3 axis_u{0.0f};  // used as passed, not normalised
    glm::vec3 axis_v{0.0f};
    float radius_u = 0.0f;
    float radius_v = 0.0f;
    float zone = 0.0f;  // colour zone of the solid shading, copied into every vertex of the ring
};

// Fewer than 2 rings or no sides draws nothing; a ring count above the slice is the slice length.
void push_3d_sculpted_loft(VfxLayer& veil, VfxLayer& add, std::span<const LoftRing> rings, uint32_t ring_count,
                           uint32_t sides, float style_id, float phase, const glm::vec4& veil_colour,
                           const glm::vec4& add_colour);
void push_3d_sculpted_dragon_head(VfxLayer& veil, VfxLayer& add, const glm::vec3& position, const glm::vec3& heading,
                                  float size, float jaw_opening, float phase, float intensity);
void push_3d_sculpted_phoenix(VfxLayer& veil, VfxLayer& add, const glm::vec3& position, const glm::vec3& heading,
                              float size, float wing_beat, float phase, float intensity);
void push_3d_sculpted_raven(VfxLayer& veil, const glm::vec3& position, const glm::vec3& heading, float size,
                            float wing_beat, float phase, float intensity);
void push_3d_cursed_thorn(VfxLayer& veil, VfxLayer& add, const OxMap& map, const glm::vec3& centre, float spread,
                          float progress, float time_value, float intensity);
void push_3d_chain_link(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::vec3& long_axis,
                        const glm::vec3& side_axis, float half_length, float half_width, float thickness,
                        float style_id, float end_zone, float phase, const glm::vec4& veil_colour,
                        const glm::vec4& add_colour);
void push_3d_chain_ring(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::vec3& facing,
                        float ring_radius, uint32_t link_count, float spin, float phase, const glm::vec4& veil_colour,
                        const glm::vec4& add_colour);
void push_3d_chain_span(VfxLayer& veil, VfxLayer& add, std::span<const glm::vec3> points, uint32_t point_count,
                        float start_distance, float end_distance, float spacing, float half_width, float thickness,
                        float twist, float style_id, float phase, const glm::vec4& veil_colour,
                        const glm::vec4& add_colour);

// The creature frame for a heading: forward F (+z when zero), right R = Y x F (+x when vertical),
// up U = F x R.
struct CreatureFrame {
    glm::vec3 right, up, forward;
};
CreatureFrame creature_frame(const glm::vec3& heading);

}  // namespace zo
