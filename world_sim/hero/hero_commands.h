// The player's intents turned into hero state: walk to a tile or a point, go for a monster or an
// NPC, walk into range of a cast, go and take a prop's pose. Each command only sets up the route,
// the move target, what is pending on arrival and the click marker; the frame update does the rest.
#pragma once

#include <cstdint>
#include <span>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "world_sim/entities/simulation.h"
#include "world_sim/hero/hero_state.h"

namespace zo {

// True when the hero already stands on the tile or a route was set up; false when neither a
// walkable tile within five rings nor a route was found.
bool ws_hero_walk_to_tile(HeroState& hero, const OxMap& map, uint8_t tile_x, uint8_t tile_z);

struct TileCell {
    uint8_t x = 0;
    uint8_t z = 0;
    bool operator==(const TileCell&) const = default;
};

// The cell a walk to tile (x, z) should end on: the tile itself, or, when an NPC stands on it, a
// walkable cell as far from every NPC as a click on the NPC stops (1.48 tiles), in the nearest of
// the three rings around the tile that has one, nearest the tile and then on the hero's side: the
// hero stops beside the NPC, not inside it. With no such cell, the tile itself.
TileCell ws_tile_beside_npcs(const OxMap& map, std::span<const WorldEntity> entities, glm::vec3 hero_position,
                             uint8_t tile_x, uint8_t tile_z);

// Steers toward a ground point (x, y, z); `held` while the mouse button stays down. Without a map
// the hero heads straight for the point.
void ws_hero_walk_to_point(HeroState& hero, glm::vec3 point, bool held, const OxMap* map);

// Goes for a monster (to attack) or an NPC (to talk to).
void ws_hero_target_entity(HeroState& hero, int32_t entity_id, std::span<const WorldEntity> entities);

// Walks into range of a cast at a target (id above 0 an entity, below 0 a player).
void ws_hero_approach_cast(HeroState& hero, uint16_t skill_id, int32_t target_id, glm::vec3 point, bool at_player,
                           const OxMap& map);

// Goes to a prop and takes its pose on arrival, or at once when already standing on it. Runs even
// while the hero is dead or its commands are locked.
void ws_hero_use_prop(HeroState& hero, uint32_t prop_kind, glm::vec3 point, float angle, const OxMap& map);

// The pose at a prop the hero has reached: stands on the prop's point and sits, poses or heals by
// its kind.
void ws_hero_take_prop_pose(HeroState& hero, uint32_t prop_kind, glm::vec3 point, float angle, const OxMap& map);

// Plays emote `index` (taken modulo the catalog's emote count), or stops it when the same looping
// emote is already playing. Nothing while the hero is dead or the catalog has no emotes.
void ws_hero_play_emote(HeroState& hero, uint32_t index);
// The same at a given wall-clock time (seconds since 1970, UTC), which sets a dance's phase.
void ws_hero_play_emote(HeroState& hero, uint32_t index, double unix_seconds);

}  // namespace zo
