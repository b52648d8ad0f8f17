// The decorations of worn gear: the level glow of a glowing item, the aura shells a gear shader or
// a buff lays over a mesh, the mist wisps that rise from gear, the gear-shader particles around a
// character and the Dreamwings pets. Least forms: the shells and the level glow push their
// instances with neutral looks; the particles, wisps and pets draw nothing yet.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace zo {

struct EngineState;

// The style 0 shells over one item; nothing at a glow of 0.01 or less or on the character stage.
void draw_item_level_sparkles(EngineState& engine, std::string_view mesh_path, const glm::mat4& model, bool skinned,
                              uint32_t pose_slot, bool wide, float glow, float time, float phase);

// The shells of one drawn mesh for one shell style (1..16 gear shaders, 17 DamageReflection,
// 18 Berserker); any other style draws nothing.
void draw_aura_shells(EngineState& engine, std::string_view mesh_path, const glm::mat4& model, bool skinned,
                      uint32_t pose_slot, uint8_t style, bool wings, bool weapon);

void draw_mist_wisps(EngineState& engine, std::span<const glm::vec3> points, float time, float phase, float size,
                     float strength, bool berserker);

void draw_gear_particles(EngineState& engine, const std::array<uint8_t, 8>& gear_shaders, uint8_t slot_mask,
                         glm::vec3 position, float time, float seed);

void draw_dreamwings_pet(EngineState& engine, const std::array<uint8_t, 8>& gear_shaders, uint8_t slot_mask,
                         glm::vec3 position, float time, float phase, bool preview);

}  // namespace zo
