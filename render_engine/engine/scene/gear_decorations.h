// The decorations of worn gear: the level glow of a glowing item, the aura shells a gear shader or
// a buff lays over a mesh, the mist wisps that rise from gear, the gear-shader particles around a
// character and the Dreamwings pets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "zo_vfx/vfx_records.h"

namespace zo {

struct EngineState;

// Particle list limits these draws respect (the lists' own caps lie above them).
inline constexpr size_t kGearMoteAdditiveLimit = 8190;
inline constexpr size_t kWispAlphaLimit = 4093;
inline constexpr size_t kMaxLevelGlowSparkPoints = 24;

// The style 0 shells over one item and, for an unskinned mesh, sparks over its sparkle points;
// nothing at a glow of 0.01 or less or on the character stage.
void draw_item_level_sparkles(EngineState& engine, std::string_view mesh_path, const glm::mat4& model, bool skinned,
                              uint32_t pose_slot, bool wide, float glow, float time, float phase);

// The world positions the level glow's sparks wander over: the first sparkle points of a registered,
// unskinned mesh, moved by `model`. Returns how many were written (0 for a skinned draw or mesh).
size_t level_glow_spark_points(const EngineState& engine, std::string_view mesh_path, const glm::mat4& model,
                               bool skinned, std::array<glm::vec3, kMaxLevelGlowSparkPoints>& out);

// The shells of one drawn mesh for one shell style (1..16 gear shaders, 17 DamageReflection,
// 18 Berserker), with mist wisps for 14 and 18; any other style draws nothing.
void draw_aura_shells(EngineState& engine, std::string_view mesh_path, const glm::mat4& model, bool skinned,
                      uint32_t pose_slot, uint8_t style, bool wings, bool weapon);

// A wisp of mist from each point: a ribbon along the actor's motion chain when it has one, else
// two particles leaning away from its movement.
void draw_mist_wisps(EngineState& engine, std::span<const glm::vec3> points, float time, float phase, float size,
                     float strength, bool berserker);

// The motes, star links, orbs and bolts of the gear shaders in the drawn slots (ids 1..16 count),
// appended to the frame's additive particles.
void draw_gear_particles(std::vector<VfxInstance>& additive, const std::array<uint8_t, 8>& gear_shaders,
                         uint8_t slot_mask, glm::vec3 position, float time, float seed);

// Up to four winged pets circling a character, one per two drawn slots of gear shader 12.
void draw_dreamwings_pet(EngineState& engine, const std::array<uint8_t, 8>& gear_shaders, uint8_t slot_mask,
                         glm::vec3 position, float time, float phase, bool preview);

// How many pets n drawn slots of gear shader 12 summon.
uint32_t dreamwings_count(uint32_t qualifying_slots);

}  // namespace zo
