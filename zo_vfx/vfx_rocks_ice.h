// Solid-looking effect pieces: noisy faceted rocks, the basalt monolith, craggy glacier ice and its
// clusters, the hellfire light curtain and the composite magma eruption. Each tests its layer once
// on entry and appends its whole shape or nothing.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_layer.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

struct OxMap;

// Rotations are unit quaternions (x, y, z, w).
void push_3d_faceted_rock(VfxLayer& layer, const glm::vec3& centre, const glm::vec4& rotation,
                          const glm::vec3& half_extents, float phase, float heat, float style_id,
                          const glm::vec4& colour);
void push_3d_basalt_monolith(VfxLayer& layer, const glm::vec3& base, const glm::vec4& rotation, float radius,
                             float height, float phase, float heat, const glm::vec4& colour);
// One shard; no room test of its own (its cluster tests for all five).
void push_3d_glacier_shards(VfxLayer& layer, const glm::vec3& base, const glm::vec3& axis, float radius, float height,
                            float shard_phase, float cluster_phase, const glm::vec4& colour);
void push_3d_ice_cluster(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& up, float radius, float height,
                         float phase, const glm::vec4& colour);
// `second` may be null; its copy is drawn only when its colour is visible and it has room.
void push_3d_hellfire_ray_curtain(VfxLayer& first, const glm::vec4& first_colour, VfxLayer* second,
                                  const glm::vec4& second_colour, const OxMap& map, float phase, float x0, float z0,
                                  float x1, float z1, float height, float boost, float style_id);

// Counts of the eruption's rock tiers: rocks k < inner are inner, k < middle_end middle, the rest outer.
struct MagmaRockTiers {
    uint32_t count = 0;  // the rock count after its clamp
    uint32_t inner = 0;
    uint32_t middle_end = 0;
};
inline constexpr uint32_t kMagmaEruptionMaxRocks = 85;
MagmaRockTiers magma_eruption_tiers(uint64_t rock_count);

void push_terrain_magma_eruption(VfxLayer& veil, VfxLayer& add, std::vector<WorldFireIn>& fire, const OxMap& map,
                                 float centre_x, float centre_z, float spin, float radius, float extrusion_factor,
                                 uint64_t rock_count, float time, float progress, float intensity);

}  // namespace zo
