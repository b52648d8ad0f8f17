// The local player's hero: position and movement, pending commands, companions, skills and the
// stats the HUD shows. Built once with the world state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "ox_formats/skills_catalog.h"
#include "world_sim/companions.h"
#include "world_sim/entities/summons.h"
#include "world_sim/hero/blood_drip.h"
#include "world_sim/hero/character_catalog.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/hero/skill_effects.h"

namespace zo {

struct WorldState;

// Hero action states.
inline constexpr uint8_t kHeroActionIdle = 0;
inline constexpr uint8_t kHeroActionMoving = 1;
inline constexpr uint8_t kHeroActionEmote = 4;
inline constexpr uint8_t kHeroActionDead = 8;

struct HeroMoveTarget {
    uint32_t moving = 0;
    glm::vec3 point{};
};

// A pending command aimed at an entity: ids above 0 are monsters or NPCs, below 0 players.
struct HeroEntityCommand {
    uint32_t set = 0;
    int32_t id = 0;
};

struct HeroPropCommand {
    uint32_t set = 0;
    uint32_t kind = 0;
    glm::vec3 position{};
    float angle = 0.0f;
};

struct HeroCastCommand {
    uint32_t set = 0;
    uint16_t skill_id = 0;
    int32_t target_id = 0;  // above 0 an entity, 0 or below a player
};

// A recoil of the hero after a hit: the direction it is pushed, its age and strength.
struct HitSpark {
    glm::vec3 direction{};  // x, height, y; unit length
    float age = 0.0f;
    float strength = 0.0f;
};
inline constexpr size_t kHitSparkLimit = 3;

struct HeroState {
    OxCharacterCatalog catalog;
    HeroSkillState skills;
    std::vector<ActiveSkillFx> skill_fx;
    std::vector<BloodDroplet> hero_particles;
    std::vector<BloodPool> trail_particles;
    HeroMoveTarget move_target;
    std::string name;
    std::vector<glm::vec2> path;  // waypoints (x, z)
    HeroEntityCommand pending_attack;
    HeroEntityCommand pending_talk;
    HeroPropCommand pending_prop;
    std::array<CompanionSlot, 3> companions{};
    HeroCastCommand pending_cast;
    glm::vec3 position{134.5f, 1.65f, 128.5f};  // x, height, y
    glm::vec3 velocity{};
    float yaw = 2.35f;
    float collision_radius = 0.44f;
    uint32_t map_id = 0;
    int32_t level = 1;
    float hp = 110.0f;
    float max_hp = 110.0f;
    float mp = 20.0f;
    float max_mp = 20.0f;
    uint8_t triple_shot_bonus = 0;  // one more arrow for the triple shot
    uint8_t walking_to_tile = 0;
    uint8_t action_state = kHeroActionIdle;

    // Kept by the server's packets and the world tick.
    std::optional<SummonedCreature> summon;
    std::vector<HitSpark> hit_sparks;  // at most 3, oldest first
    std::vector<uint32_t> party_ids;   // entity ids of the party side: other members' negated player ids
    std::string emote_clip;            // the pose or dance being played
    std::optional<std::string> pending_text;  // a hint waiting to be shown as a notice
    HeroEntityCommand combat_target;   // what the hero and its summon fight
    float combat_time = 0.0f;          // seconds the combat target is held
    glm::vec2 lean_velocity{};         // body sway (x, z); hits and potions push it
    float level_up_time = 0.0f;         // the experience gauge flashes while above 0
    float master_level_up_time = 0.0f;  // the same for the master gauge
    float level_glow = 0.0f;            // seconds of the level-up glow
    float master_glow = 0.0f;           // seconds of the master level-up glow
    float helper_step_time = 0.0f;      // seconds left of the server helper's current step
    float helper_speed = 0.0f;          // tiles per second of the helper's steps
    float anim_time = 0.0f;
    float action_time = 0.0f;     // seconds left of a one-shot action
    float cast_lock_time = 0.0f;  // no new cast while above 0
    float swing_phase = 0.0f;
    uint32_t pet_item_1 = 0;  // equipment slot 8
    uint32_t pet_item_2 = 0;  // equipment slot 12
    uint32_t pet_item_3 = 0;  // equipment slot 13
    int32_t weapon_kind = 0;
    int32_t offhand_kind = 0;
    uint8_t helper_moving = 0;       // the server's helper walks the hero
    uint8_t helper_warp = 0;         // the last placement came from a helper warp
    uint8_t pk_mode = 0;
    uint8_t out_of_ammo_notice = 0;  // the hero ran out of arrows or bolts
    uint8_t potion_used = 0;         // a quick potion was drunk this frame
    uint8_t commands_locked = 0;     // the hero is held in place and ignores commands
};

inline constexpr size_t kHeroPathRoom = 64;

HeroState ws_hero_new(const OxCharacterCatalog& catalog, const OxSkillsCatalog& skills);

// Clears the hero's action, cast, target and path state.
void ws_hero_reset_actions(WorldState& world);

}  // namespace zo
