// The monsters and non-player characters in view: the entity block of the world state, building a
// record from a spawn, the two roads by which spawns come in, and the NPC push-out of the hero.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "net_protocol/wire/server_record.h"
#include "ox_formats/ox_map.h"

namespace zo {

// Entity states (`EntityState`); dying and dead are one state.
using EntityState = uint8_t;
inline constexpr EntityState kEntityIdle = 0;
inline constexpr EntityState kEntityWalking = 1;
inline constexpr EntityState kEntityAttacking = 2;
inline constexpr EntityState kEntityHit = 3;
inline constexpr EntityState kEntityDying = 4;

// Effect codes with rules of their own.
inline constexpr uint16_t kEffectBurn = 55;
inline constexpr uint16_t kEffectSlowA = 56;
inline constexpr uint16_t kEffectSlowB = 86;
inline constexpr uint16_t kEffectFreeze = 57;
inline constexpr uint16_t kEffectStun = 61;
inline constexpr uint16_t kEffectHold = 72;

// Ground reach of the hero's view of monsters: picks, texts and death orbs.
inline constexpr float kEntityViewRangeSq = 240.25f;  // 15.5 tiles

struct EntityEffect {
    uint16_t code = 0;
    float remaining = 0.0f;  // seconds
};

struct WorldEntity {
    // Identity and names.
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

    // Look.
    std::optional<std::string> armor_set;
    std::optional<std::string> weapon_mesh;
    std::optional<std::string> offhand_mesh;
    std::optional<std::string> wings_mesh;
    int64_t weapon_bone = 33;
    int64_t offhand_bone = 42;
    float scale = 1.0f;
    float pick_radius = 0.48f;
    // Scene caches: written by the scene each frame it draws the entity, cleared out of range.
    std::optional<glm::vec3> anchor_head;
    std::optional<glm::vec3> anchor_hand;
    std::optional<std::array<float, 12>> anchor_transform_a;
    std::optional<std::array<float, 18>> anchor_transform_b;
    // 1: drawn in the CPU tier's crowd look this frame, a monster past the nearest few in a crowd
    // (its body without surface relief, its plate plain).
    uint8_t in_crowd = 0;

    // Health.
    int32_t hp = 0;
    int32_t max_hp = 1;
    float hp_shown = 0.0f;      // health-bar fraction on screen
    float hp_bar_timer = 0.0f;  // seconds the bar stays visible

    // Motion.
    glm::vec3 position{};  // x, height, z
    glm::vec3 move_from{};
    glm::vec3 move_to{};
    float move_t = 1.0f;  // 1: arrived
    float move_duration = 0.45f;
    float linger = 0.0f;  // seconds the walk state outlasts a move
    float facing = 0.0f;
    glm::vec4 rotation{0.0f, 0.0f, 0.0f, 1.0f};  // quaternion x, y, z, w about +y, from `facing`
    int32_t lane_active = 0;
    float lane_progress = 0.0f;

    // Animation and life cycle.
    EntityState state = kEntityIdle;
    uint8_t attack_variant = 0;
    float anim_time = 0.0f;
    float state_timer = 0.0f;
    float dying_time = 0.0f;
    float sink = 0.0f;
    uint8_t faded = 0;
    float age = 0.0f;
    float idle_period = 4.5f;
    float ambience_timer = 0.0f;  // seconds until the creature's next ambient sound
    std::vector<EntityEffect> effects;
};

// A floating number or word over a head.
struct CombatText {
    std::optional<std::string> text;  // absent: the amount is shown
    glm::vec3 position{};
    float vx = 0.0f;
    float vz = 0.0f;
    float rise = 0.0f;  // tiles per second upward
    int32_t amount = 0;
    float age = 0.0f;
    float lifetime = 0.0f;
    bool emphasis = false;
    bool from_effect = false;
    uint8_t kind = 0;
    uint8_t channel = 0;  // 0 ordinary (near the hero), 1 the hero's (always drawn, merges), 2 hidden
    bool drawn = false;   // a frame has shown it (counted only while the texts wait for frames)
};

// A homing orb flying from a dead monster to its killer.
struct DeathOrb {
    std::vector<glm::vec3> trail;  // oldest first, at most 12 points
    int32_t target_id = 0;         // 0: the hero
    glm::vec3 target_position{};
    glm::vec3 position{};
    glm::vec3 direction{};
    float speed = 0.0f;
    float age = 0.0f;
    float max_flight = 1.85f;
    float fade = 0.0f;
    uint8_t arrived = 0;
    uint8_t side = 0;
};

// A death waiting to release its orbs at the next tick.
struct OrbRequest {
    glm::vec3 from{};
    int32_t killer_id = 0;  // 0: the hero
    glm::vec3 killer_position{};
};

struct TrapStrikeMark {
    std::string name;
    glm::vec3 from{};
    glm::vec3 to{};
};

// A monster attack for the scene's effects; the scene drains the list each frame.
struct WorldFxEvent {
    std::string name;  // the attacker's code name
    glm::vec3 from{};
    glm::vec3 to{};
    std::string second_name;  // the action's text
};

inline constexpr size_t kEntityRoom = 256;
inline constexpr size_t kCombatTextLimit = 22;
inline constexpr size_t kDeathOrbLimit = 33;
inline constexpr size_t kOrbRequestRoom = 8;
inline constexpr size_t kTrapMarkLimit = 48;
// The scene drains the attack effects every frame; without a scene (tools, tests, a hidden
// window) the newest ones are kept so that the list cannot grow for ever.
inline constexpr size_t kWorldFxLimit = 64;

// The first index of each id in a list, for lookups that must pick the first match when ids repeat.
// Built once per packet so that n lookups in m entities cost n log m, not n × m.
// An open-addressed table in one allocation: each slot is (position + 1) << 32 | id, 0 when empty.
struct EntityIdIndex {
    std::vector<uint64_t> slots;  // a power of two, at most half full
    size_t count = 0;
};

struct EntitySim {
    std::vector<WorldEntity> entities;  // in the order they came in
    EntityIdIndex move_index;  // the moves packet's index, rebuilt per packet in the same storage
    std::vector<CombatText> combat_texts;
    std::vector<DeathOrb> death_orbs;
    std::vector<OrbRequest> orb_requests;
    std::vector<TrapStrikeMark> trap_marks;
    std::vector<WorldFxEvent> world_fx;
    std::optional<int32_t> hover_entity;   // the monster or NPC under the cursor
    std::optional<int32_t> last_attacker;  // the last monster attacking within 8.5 tiles of the hero
    uint32_t text_serial = 0;
    // Set by a game loop that draws a frame after its world steps: a slow frame simulates up to a
    // second, longer than a text lives, so a text stays until one frame has shown it.
    bool texts_wait_for_frames = false;
    uint32_t orbs_absorbed = 0;  // saturates
    uint32_t hero_hits = 0;  // blows that landed on the hero this frame
};

// An empty block with room for a full view.
EntitySim ws_entity_sim_new();

WorldEntity ws_entity_from_spawn(const EntitySpawn& spawn, const OxMap& map);
// Rebuilds the list from a full list of spawns; known ids carry their walks and deaths over.
void ws_entities_replace_all(EntitySim& sim, std::span<const EntitySpawn> spawns, const OxMap& map);
// Adds new spawns and updates known ones; removes nothing.
void ws_entities_merge_viewport(EntitySim& sim, std::span<const EntitySpawn> spawns, const OxMap& map);

// Moves a proposed hero position out of the bodies of the NPCs near its previous position.
glm::vec3 ws_npc_push_out(std::span<const WorldEntity> entities, glm::vec3 previous, glm::vec3 proposed,
                          float hero_radius);

// The ground height under a monster: it stands on the highest ground within its footprint,
// raised by at most 0.24 × 0.45 above the height at its point.
float footprint_height(const OxMap& map, float x, float z, float scale);

// Shared rules of the entity operations.
bool entity_is_alive(const WorldEntity& e);  // not dying, hp above 0
bool entity_has_effect(const WorldEntity& e, uint16_t code);
bool entity_is_immobilised(const WorldEntity& e);  // 57, 61 or 72
bool entity_is_slowed(const WorldEntity& e);       // 56 or 86
void entity_set_facing(WorldEntity& e, float facing);
// The facing of a wire direction: clamped to 0..7, direction 1 looks along +z, each step 45°.
float entity_facing_from_direction(int32_t direction);
// Where the entity stands at a ground point: the footprint height for a monster, the ground for an
// NPC (raised for the floating ones only when built from a spawn).
float entity_ground_height(const WorldEntity& e, const OxMap& map, float x, float z);
// The start of a death: hp 0, dying from the beginning, stopped where it stands, effects gone.
void entity_start_dying(WorldEntity& e);

EntityIdIndex entity_id_index_build(std::span<const WorldEntity> entities);
// The same into `index`, whose slots are kept: no allocation unless the list outgrew them.
void entity_id_index_rebuild(EntityIdIndex& index, std::span<const WorldEntity> entities);
// The first entity with the id; none when absent.
std::optional<uint32_t> entity_id_index_find(const EntityIdIndex& index, int32_t id);
// Records an entity appended at `position` unless its id is already known.
void entity_id_index_add(EntityIdIndex& index, int32_t id, uint32_t position);

}  // namespace zo
