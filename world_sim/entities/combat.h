// Combat on monsters and NPCs: the server's hit, death and attack events and the floating texts
// over heads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <glm/vec3.hpp>

#include "net_protocol/wire/server_record.h"
#include "ox_formats/ox_map.h"
#include "world_sim/entities/simulation.h"

namespace zo {

// Combat text kinds the world state uses.
inline constexpr uint8_t kCombatTextMiss = 6;
inline constexpr uint8_t kCombatTextHeal = 9;

// A remote player as the combat events see it.
struct CombatPlayer {
    int32_t id = 0;
    glm::vec3 position{};
    bool in_party = false;
};

// Pushes a floating text, merged with a text of the same kind younger than 0.28 s.
void ws_push_combat_text(EntitySim& sim, glm::vec3 position, int32_t amount, uint8_t kind, bool from_effect,
                         bool channel, std::optional<std::string> text);

void ws_apply_combat_events(EntitySim& sim, std::span<const EntityAction> actions, const OxMap& map,
                            glm::vec3 hero_position, int32_t hero_id, std::span<const CombatPlayer> players);

}  // namespace zo
