// Every other player near the hero, once a frame: cull, clip and pose, the character model, the
// anchors later passes read, the gear glow, companions and mounts, the game-master mark, the skill
// summon and the bubble trails; around the loop the 16 other-player cape slots and the pruning of
// the wing-aura pools.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "net_protocol/wire/player_record.h"

namespace zo {

struct EngineState;
struct WorldState;

inline constexpr uint32_t kOtherPlayerCapeSlots = 16;
inline constexpr uint32_t kOtherPlayerCapeFirstState = 5;  // the roster's five come first

// Instance keys of one player, from its key base.
inline constexpr uint64_t kOtherPlayerCompanionKey = 8;
inline constexpr uint64_t kOtherPlayerGmMarkKey = 9;
inline constexpr uint64_t kOtherPlayerRavenKey = 10;
inline constexpr uint64_t kOtherPlayerHorseKey = 11;
inline constexpr uint64_t kOtherPlayerSummonKey = 12;

uint64_t other_player_key_base(int32_t player_id);

// 2 for the player under the cursor, 1 when that player is also the duel opponent, else 0.
float other_player_hover_value(const WorldState& world, int32_t player_id);

// Which of the three companion draws a player gets.
struct OtherPlayerCompanions {
    bool companion = false;  // slot 1's item
    bool horse = false;      // the Diru Vodev of slot 2
    bool raven = false;      // the Vivo Dozev of slot 3 or the off hand
};
OtherPlayerCompanions other_player_companions(const PlayerRecord& record, bool dancing, bool dead);

// The pass. `planes` are the six normalised view-frustum planes; `no_cull` skips the frustum and
// the bubble trails. `drawn_keys` is the actors' list of drawn pool keys (-player id as u32 here).
void scene_draw_other_players(EngineState& engine, float clock, bool no_cull, const std::array<glm::vec4, 6>& planes,
                              std::vector<uint32_t>& drawn_keys);

}  // namespace zo
