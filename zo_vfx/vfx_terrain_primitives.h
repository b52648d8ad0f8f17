// Effect meshes laid over the ground: every vertex takes the map's height under it plus a lift, so
// seals, frost, craters, magma slices, fire crowns and waves follow slopes and steps. Each tests its
// layer(s) once on entry and appends its whole mesh or nothing.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_layer.h"

namespace zo {

struct OxMap;

void push_terrain_sacred_seal(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float half_size, float angle,
                              uint32_t style_id, float phase, const glm::vec4& colour);
void push_terrain_frost_sheet(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float half_size, float phase,
                              const glm::vec4& colour);
void push_terrain_acid_pool(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float half_size, float phase,
                            const glm::vec4& colour);
void push_terrain_scorched_crater(VfxLayer& veil, VfxLayer& add, const OxMap& map, float centre_x, float centre_z,
                                  float half_size, float style_id, float phase, const glm::vec4& veil_colour,
                                  const glm::vec4& add_colour);
void push_terrain_magma_extrusion(VfxLayer& layer, const OxMap& map, float centre_x, float centre_z, float half_size,
                                  float height, float style_id, float phase, const glm::vec4& colour);
void push_terrain_fire_crown(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float radius, float height,
                             float angle_offset, float phase, const glm::vec4& colour);
void push_terrain_curling_wave(VfxLayer& veil, VfxLayer& add, const OxMap& map, float front_x, float front_z,
                               float dir_x, float dir_z, float length, float half_width, float crest_height, float time,
                               bool is_viper, float phase, float alpha);

}  // namespace zo
