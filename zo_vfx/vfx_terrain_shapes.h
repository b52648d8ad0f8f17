// Light and wind shapes standing on the ground: god-ray shafts, sanctuary discs, contrast beds,
// tornado funnels, aura curtains, the eight-pointed hellfire star, and the
// light rising over seals. Every vertex takes the map's height under it, so the shapes follow
// slopes and steps. Each checks its layer's room once and appends its whole shape or nothing.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_layer.h"

namespace zo {

struct OxMap;

// Vertices / indices each shape needs in its layer.
inline constexpr uint32_t kGodRayShaftVertices = 405, kGodRayShaftIndices = 2112;
inline constexpr uint32_t kHealSanctuaryVertices = 1521, kHealSanctuaryIndices = 8664;
inline constexpr uint32_t kContrastBedVertices = 441, kContrastBedIndices = 2400;
inline constexpr uint32_t kWindTornadoVertices = 765, kWindTornadoIndices = 4224;
inline constexpr uint32_t kAuraCurtainVertices = 495, kAuraCurtainIndices = 2640;
inline constexpr uint32_t kSealExtrusionVertices = 4258, kSealExtrusionIndices = 21528;
inline constexpr uint32_t kHealExtrusionVertices = 7062, kHealExtrusionIndices = 37152;
inline constexpr uint32_t kSealStreamsVertices = 33, kSealStreamsIndices = 96;
inline constexpr uint32_t kStarRingVertices = 392, kStarRingIndices = 2016;

void push_terrain_god_ray_shaft(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float r0, float r1, float h,
                                float a0, float progress, float phase, const glm::vec4& colour);
void push_terrain_heal_sanctuary(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float half_size,
                                 float phase, const glm::vec4& colour);
void push_terrain_contrast_bed(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float half_size, float style,
                               float phase, const glm::vec4& colour);
void push_terrain_wind_tornado(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float r0, float r1,
                               float bulge, float h, float a0, float style, float phase, const glm::vec4& colour);
// Tips and notches turn with `rotation`; the ring wall does not. Its 24 light curtains are the
// hellfire ray curtains of the rock and ice family, each with its own room test.
void push_terrain_hellfire_star(VfxLayer& veil, VfxLayer& add, const OxMap& map, const glm::vec3& centre, float radius,
                                float h, float rotation, float phase, const glm::vec4& veil_colour,
                                const glm::vec4& add_colour);
void push_terrain_aura_curtain(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float radius, float h,
                               float a0, float style, float phase, const glm::vec4& colour);
void push_terrain_seal_light_extrusion(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float half_size,
                                       float h, float texture_rotation, uint32_t texture_layer, float phase,
                                       const glm::vec4& colour);
void push_terrain_heal_light_extrusion(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float half_size,
                                       float h, float phase, const glm::vec4& colour);
// A flat fan lid at the centre's ground height; the shader ray-marches the streams inside it.
void push_terrain_seal_light_streams(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float seal_radius,
                                     float stream_height, float spin, uint32_t texture_layer, float animation_phase,
                                     const glm::vec4& colour);

}  // namespace zo
