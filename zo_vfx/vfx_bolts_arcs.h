// Ribbons, bolts, arcs and seals: jittered lightning (re-seeded 24 times a second), plasma arcs as
// particle segments, blade sweeps, arrow sheaths, glints, facing seals and saw discs. Every shape
// tests its layer(s) once on entry and appends whole or not at all.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_layer.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

// The most points a bolt takes; more draws nothing rather than a partial bolt.
inline constexpr uint32_t kLightningBoltMaxPoints = 32;
// The additive particle list's GPU capacity, which the plasma arc stays under.
inline constexpr uint32_t kAdditiveParticleCap = 8192;

// A count larger than the slice is taken as the slice's length.
void push_3d_lightning_bolt(VfxLayer& layer, const glm::vec3& eye, std::span<const glm::vec3> points,
                            uint32_t point_count, float width, float amplitude, float time, float seed,
                            const glm::vec4& core_colour, const glm::vec4& glow_colour);
void push_3d_lightning_tendrils(VfxLayer& layer, const glm::vec3& eye, const glm::vec3& source,
                                const glm::vec3& target, uint32_t segment_count, float amplitude, float width,
                                float style_id, float time, float seed, const glm::vec4& colour);
void push_vfx_plasma_arc(std::vector<VfxInstance>& list, const glm::vec3& a, const glm::vec3& b,
                         uint32_t segment_count, float amplitude, float time, float seed, const glm::vec4& colour);
void push_3d_blade_arc(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::vec3& reference_axis,
                       const glm::vec3& normal_axis, float blade_width, float outer_radius, float sweep, float rise,
                       float camber, float style_id, float phase, const glm::vec4& veil_colour,
                       const glm::vec4& add_colour);
void push_3d_arrow_sheath(VfxLayer& layer, std::span<const glm::vec3> points, uint32_t point_count,
                          const glm::vec3& eye, float width, const glm::vec4& colour);
void push_3d_star_glint(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& eye, float size, float rotation,
                        float phase, const glm::vec4& colour);
void push_3d_sacred_seal(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& facing, float half_size,
                         float uv_rotation, uint32_t texture_layer, float phase, const glm::vec4& colour);
void push_3d_saw_chakram(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::vec3& flight,
                         float spin, float half_size, float phase, float intensity);

// The jittered points of a bolt (the first and last stay put); exposed for the shape's tests.
void lightning_bolt_jitter(std::span<const glm::vec3> points, float amplitude, float time, float seed,
                           std::span<glm::vec3> out);

}  // namespace zo
