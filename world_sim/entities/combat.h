// Combat on monsters and NPCs: the server's hit, death, respawn, attack, status and trap events,
// local damage, the floating texts over heads and the release of death orbs.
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

// Combat text kinds.
inline constexpr uint8_t kCombatTextLocalHit = 0;
inline constexpr uint8_t kCombatTextBurn = 5;
inline constexpr uint8_t kCombatTextMiss = 6;
inline constexpr uint8_t kCombatTextHeroDamage = 7;
inline constexpr uint8_t kCombatTextHeal = 9;
inline constexpr uint8_t kCombatTextCombo = 10;

// Combat text channels.
inline constexpr uint8_t kCombatChannelOrdinary = 0;
inline constexpr uint8_t kCombatChannelHero = 1;
inline constexpr uint8_t kCombatChannelHidden = 2;

inline constexpr std::string_view kMissText = "MISS";
inline constexpr std::string_view kComboPrefix = "COMBO! ";

// A remote player as the combat events see it.
struct CombatPlayer {
    int32_t id = 0;  // the player id
    glm::vec3 position{};
    bool in_party = false;
};

// Adds a floating text; on the hero's channel a text without words merges into one younger than
// 0.28 s. At most 22 texts exist; a burn text is dropped when 20 are shown.
void ws_push_combat_text(EntitySim& sim, glm::vec3 position, int32_t amount, uint8_t kind, bool from_effect,
                         uint8_t channel, std::optional<std::string> text);
// Ages and moves the texts for a frame and drops the expired ones. While the texts wait for frames,
// one no frame has shown yet ages no further than the start of its fade and is kept.
void ws_age_combat_texts(EntitySim& sim, float dt);
// A frame was drawn with the texts as they are: each of them has now been shown.
void ws_combat_texts_drawn(EntitySim& sim);

// Applies the monster and NPC part of an ENTITY_ACTIONS packet; `hero_id` is the hero's own
// player id.
void ws_apply_combat_events(EntitySim& sim, std::span<const EntityAction> actions, const OxMap& map,
                            glm::vec3 hero_position, int32_t hero_id, std::span<const CombatPlayer> players);

// A local hit on a living monster (not an NPC).
void ws_entity_apply_damage(EntitySim& sim, int32_t id, int32_t amount, bool from_effect);

// Releases a pair of death orbs toward a target (0: the hero); none when 32 or more fly already.
void ws_spawn_death_orbs(EntitySim& sim, glm::vec3 from, int32_t target_id, glm::vec3 target_position);

}  // namespace zo
