// The monsters and non-player characters in view: the entity block of the world state, building a
// record from a spawn, and the two roads by which spawns come in.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "net_protocol/wire/server_record.h"
#include "ox_formats/ox_map.h"

namespace zo {

// Entity states.
inline constexpr uint8_t kEntityIdle = 0;
inline constexpr uint8_t kEntityWalking = 1;
inline constexpr uint8_t kEntityDying = 4;

struct EntityEffect {
    uint16_t code = 0;
    float remaining = 0.0f;
};

struct WorldEntity {
    int32_t id = 0;
    int32_t type_id = 0;
    int32_t map_id = 0;
    int32_t event_instance = 0;
    int32_t level = 1;
    uint8_t is_monster = 0;
    uint8_t is_merchant = 0;
    uint8_t marked = 0;
    std::string code_name;
    std::string display_name;
    std::string role_text;
    float scale = 1.0f;
    float pick_radius = 0.48f;
    int32_t hp = 0;
    int32_t max_hp = 1;
    float hp_shown = 0.0f;
    glm::vec3 position{};  // x, height, y
    glm::vec3 move_from{};
    glm::vec3 move_to{};
    float move_t = 1.0f;
    float move_duration = 0.45f;
    float facing = 0.0f;
    uint8_t state = kEntityIdle;
    float anim_time = 0.0f;
    float state_timer = 0.0f;  // seconds left of a timed state; 6.0 when a death starts
    float dying_time = 0.0f;   // seconds since death
    float sink = 0.0f;
    uint8_t faded = 0;
    float linger = 0.0f;
    float age = 0.0f;
    float ambience_timer = 0.0f;  // seconds until the creature's next ambient sound
    std::vector<EntityEffect> effects;
};

// The short-lived lists of the block; the entity simulation fills them.
struct CombatText {
    glm::vec3 position{};
    int32_t amount = 0;
    uint8_t kind = 0;
    float age = 0.0f;
    std::optional<std::string> text;
};
struct DeathOrb {
    glm::vec3 position{};
    int32_t target_id = 0;
};
struct OrbRequest {
    glm::vec3 from{};
    int32_t target_id = 0;
};
struct TrapStrikeMark {
    glm::vec3 position{};
    float age = 0.0f;
};
struct WorldFxEvent {
    glm::vec3 position{};
    std::string name;
};

inline constexpr size_t kEntityRoom = 256;
inline constexpr size_t kCombatTextRoom = 64;
inline constexpr size_t kDeathOrbRoom = 32;
inline constexpr size_t kOrbRequestRoom = 8;
inline constexpr size_t kTrapMarkRoom = 16;
inline constexpr size_t kWorldFxRoom = 16;

struct EntitySim {
    std::vector<WorldEntity> entities;
    std::vector<CombatText> combat_texts;
    std::vector<DeathOrb> death_orbs;
    std::vector<OrbRequest> orb_requests;
    std::vector<TrapStrikeMark> trap_marks;
    std::vector<WorldFxEvent> world_fx;
    std::optional<int32_t> hover_entity;  // the monster or NPC under the cursor
    std::optional<int32_t> last_attacker;
    uint32_t text_serial = 0;
    uint32_t orbs_absorbed = 0;
    uint32_t hero_hits = 0;  // blows that landed on the hero this frame
};

// An empty block with room for a full view.
EntitySim ws_entity_sim_new();

WorldEntity ws_entity_from_spawn(const EntitySpawn& spawn, const OxMap& map);
// Rebuilds the list from a full list of spawns.
void ws_entities_replace_all(EntitySim& sim, std::span<const EntitySpawn> spawns, const OxMap& map);
// Adds new spawns and updates known ones; removes nothing.
void ws_entities_merge_viewport(EntitySim& sim, std::span<const EntitySpawn> spawns, const OxMap& map);

// The ground height under a monster: it stands on the highest ground within its footprint,
// raised by at most 0.24 × 0.45 above the height at its point.
float footprint_height(const OxMap& map, float x, float z, float scale);

}  // namespace zo
