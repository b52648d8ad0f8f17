// Which other players the hero may attack.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace zo {

struct WorldState;
struct RemotePlayer;

// One other player in the hero's list, with its hostility flags.
struct HostileTarget {
    int32_t entity_id = 0;  // the negated player id
    glm::vec3 position{};
    uint8_t alive = 0;
    uint8_t protected_member = 0;  // a party member the hero may not hit
    uint8_t attackable = 0;
    uint8_t hovered = 0;
};

bool ws_can_attack_player(const WorldState& world, const RemotePlayer& player);
// Rebuilds the hero's list of players with their hostility flags.
void ws_refresh_hostile_targets(WorldState& world);

}  // namespace zo
