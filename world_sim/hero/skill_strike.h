// The hero's skill strike: what an offensive cast is aimed at, which monsters and players its shape
// covers, the effect record, and then the report to the server (online) or the simulated damage,
// curses, knock-backs, combos and experience (offline).
//
// Online, PLAYER_ATTACK carries the damage figure worked out here. It is advisory only: the server
// must recompute it, since a modified client can send any figure.
#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include "net_protocol/net_client.h"
#include "ox_formats/ox_map.h"
#include "ox_formats/skills_catalog.h"
#include "world_sim/entities/simulation.h"
#include "world_sim/hero/hero_state.h"

namespace zo {

struct WorldState;

// The damage figure of a strike before its per-hit shares.
int32_t ws_skill_damage_figure(const HeroState& hero, const OxSkillDef& skill);

// Returns the camera-shake amount: 0.12 for small areas, 0.22 from an area radius of 2.8 up.
// `reach` comes from the casting code; `picked` is the caster's choice and `pending_attack` the
// hero's pending attack as it was before the cast cleared it.
float ws_hero_skill_strike(WorldState& world, uint16_t skill_id, OxSkillDef skill, glm::vec3 hero_position,
                           int32_t cell_x, int32_t cell_z, float reach, float speed_factor, HeroEntityCommand picked,
                           HeroEntityCommand pending_attack, std::optional<glm::vec3> ground_point,
                           EntitySim& entities, NetClient& net, const OxMap& map);

}  // namespace zo
