// The other players in view: the server's record of each, held whole, plus the client's smooth
// movement, facing and companions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include "net_protocol/wire/player_record.h"
#include "ox_formats/ox_map.h"
#include "ox_formats/skills_catalog.h"
#include "world_sim/companions.h"
#include "world_sim/entities/simulation.h"
#include "world_sim/entities/summons.h"

namespace zo {

// Remote player states.
inline constexpr uint8_t kRemotePlayerIdle = 0;
inline constexpr uint8_t kRemotePlayerMoving = 1;
inline constexpr uint8_t kRemotePlayerDead = 8;

struct RemotePlayer {
    PlayerRecord record;  // the latest; its player id names the player
    std::optional<SummonedCreature> summon;
    std::optional<glm::vec3> companion_anchor;  // where the companions gather instead of the owner
    std::array<CompanionSlot, 3> companions{};
    glm::vec3 position{};  // x, height, y
    glm::vec3 move_from{};
    glm::vec3 move_to{};
    float move_progress = 1.0f;  // 1 = arrived
    float move_duration = 0.3f;
    float yaw = 0.0f;
    float hp_shown = 1.0f;
    uint8_t state = kRemotePlayerIdle;
};

// A new player placed at the centre of its record's cell.
RemotePlayer ws_remote_player_from_wire(PlayerRecord record, const OxMap& map);
// Folds a newer record of the same player in.
void ws_remote_player_apply_sync(RemotePlayer& player, PlayerRecord record, const OxMap& map);
// Keeps the player's summoned creature in step with its record.
void ws_remote_player_sync_summon(RemotePlayer& player, const OxSkillsCatalog& skills, const OxMap& map);
// A new target cell and direction for the movement interpolation.
void ws_remote_player_set_move(RemotePlayer& player, int32_t cell_x, int32_t cell_y, int32_t direction,
                               int32_t duration_ms, const OxMap& map);
void ws_remote_player_tick(RemotePlayer& player, float dt, glm::vec3 hero_position, const OxMap& map,
                           EntitySim& entities);

}  // namespace zo
