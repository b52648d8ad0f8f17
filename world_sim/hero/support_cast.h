// A cast that does not hurt, once the casting code has validated and paid for it: heals, the guard,
// the party teleport, the hero's own blink, the summon and the hero's own buff, simulated here and
// reported to the server when online. Remote players are never changed here.
#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include "net_protocol/net_client.h"
#include "ox_formats/ox_map.h"
#include "ox_formats/skills_catalog.h"
#include "world_sim/entities/simulation.h"
#include "world_sim/hero/skill_targets.h"

namespace zo {

struct WorldState;

// Hit points a creature with `max_hp` regains from a heal: 38 %, at least 45.
int32_t ws_creature_heal_amount(int32_t max_hp);

void ws_hero_support_cast(WorldState& world, uint16_t skill_id, OxSkillDef skill, glm::vec3 hero_position,
                          int32_t cell_x, int32_t cell_z, float speed_factor,
                          std::optional<SkillTargetChoice> support_target, std::optional<glm::vec3> camera_eye,
                          std::optional<glm::vec3> ground_point, EntitySim& entities, NetClient& net,
                          const OxMap& map);

}  // namespace zo
