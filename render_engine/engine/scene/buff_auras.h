// The buff-aura pass: once a frame, the active buffs of the hero and the players near it, the
// debuffs of the monsters and the buffs of the NPCs near it become auras in the effect batch, a few
// aura meshes, and one merged magic light per character (one per debuff on monsters).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include "render_engine/pipelines/shader_interface.h"

namespace zo {

struct EngineState;
struct SceneFrameLights;

inline constexpr float kBuffAuraRangeSq = 240.25f;        // 15.5 around the hero
inline constexpr size_t kBuffAuraPlayerIdLimit = 24;      // a player's buff ids looked at
inline constexpr size_t kBuffAuraStatusLimit = 32;        // a creature's status entries looked at
inline constexpr size_t kBuffAuraStruckLimit = 8;         // struck points handed to an aura
inline constexpr float kBuffAuraHeroLightRange = -6.6f;
inline constexpr float kBuffAuraHeroLightCap = 3.15f;
inline constexpr float kBuffAuraPlayerLightRange = -6.2f;
inline constexpr float kBuffAuraPlayerLightCap = 2.75f;

// 1 for fewer than two auras, else 1 / m^0.32: a crowd of auras does not blow out the character.
float buff_aura_crowd_factor(uint32_t aura_count);

// The weighted sum of a character's aura lights, merged into one light when the character is done.
struct BuffAuraLightSum {
    float weight = 0.0f;
    glm::vec3 weighted_colour{0.0f};
    float strongest = 0.0f;
    uint32_t count = 0;
};
// Adds an aura of weight `w` (contributes only above 0.01).
void buff_aura_light_add(BuffAuraLightSum& sum, float w, glm::vec3 colour);
// The merged light at `at`: the weighted colour, the strongest weight raised by 22 % for each
// further contributor up to three, and capped. None when nothing contributed.
std::optional<PointLightGpu> buff_aura_light_merged(const BuffAuraLightSum& sum, glm::vec3 at, float range,
                                                    float cap);

// Draws every aura of the frame and appends its lights while `lights` has room. In the
// preview-capture mode it leaves out everything of the local hero. Resets the instance key.
void scene_draw_buff_auras(EngineState& engine, SceneFrameLights& lights);

}  // namespace zo
