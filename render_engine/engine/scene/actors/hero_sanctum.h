// A character drawn from its player record: the class's body parts or its armour, the held
// weapons, off-hand item or floating summoner book, the quiver, the wings with their aura, light
// and cape cloth, the gear-shader and buff overlays, and the point its name plate hangs from.
// Drawn for the character screens' preview and roster and for every other player in view.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "world_sim/hero/buff_ids.h"  // the buffs the draw reacts to

namespace zo {

struct EngineState;
struct PlayerRecord;

inline constexpr uint64_t kOtherPlayerKeyBase = 0x29000000;
inline constexpr uint32_t kRosterSlotCount = 5;
inline constexpr uint32_t kCharacterSlotCount = 21;  // 0-4 roster, 5-20 other players

// What the draw needs that the player record carries no field for; the other-players pass fills
// it from the remote player's state.
struct CharacterDrawExtras {
    std::span<const uint16_t> buffs;
    std::array<uint8_t, 8> gear_shaders{};  // helm, armour, pants, gloves, boots, main, off, wings
    uint8_t pk_status = 0;                  // above 2: a murderer
};

// The status code every instance of the character carries (8.9 invisible, 2.95 frozen, 2.52
// chilled, 1.88 poisoned, else 0); invisibility does not show on the character screens.
float character_status_code(std::span<const uint16_t> buffs, bool character_screens);

// The GreaterDamage sparkle strength of the held items: 0 without the buff or on the character
// screens.
float character_weapon_pulse(std::span<const uint16_t> buffs, int32_t character_id, float clock, bool sheathed,
                             bool character_screens);

// The other player a draw key names (0x29000000 + 16 n), or 0 for any other key.
int32_t character_key_player(uint64_t instance_key);

void scene_draw_character(glm::vec3& name_anchor, EngineState& engine, bool slot_flag, uint64_t slot_index,
                          uint64_t instance_key, const PlayerRecord& record, glm::vec3 position, float yaw,
                          std::span<const glm::mat4> bones, float animation_time, bool sheathed,
                          const CharacterDrawExtras& extras);
// The record alone: its buff list and no gear shaders.
void scene_draw_character(glm::vec3& name_anchor, EngineState& engine, bool slot_flag, uint64_t slot_index,
                          uint64_t instance_key, const PlayerRecord& record, glm::vec3 position, float yaw,
                          std::span<const glm::mat4> bones, float animation_time, bool sheathed);

// Drops the wing-aura pools and the floating books of players no longer drawn; `used_pool_keys`
// are this frame's pool keys (-player id, entity ids), as the keyed pools take them.
void character_draw_prune(EngineState& engine, std::span<const uint32_t> used_pool_keys);

}  // namespace zo
