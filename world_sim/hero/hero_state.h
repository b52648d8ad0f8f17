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
#include <glm/vec4.hpp>

#include "ox_formats/skills_catalog.h"
#include "world_sim/companions.h"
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

// The ground marker where the player clicked.
inline constexpr uint8_t kMarkerCountingDown = 0;
inline constexpr uint8_t kMarkerHeld = 1;
inline constexpr uint8_t kMarkerHidden = 2;
inline constexpr float kMarkerSeconds = 1.2f;

struct HeroMoveMarker {
    glm::vec3 position{};
    float remaining = 0.0f;
    float age = 0.0f;
    uint8_t state = kMarkerHidden;
};

struct HeroCastCommand {
    uint32_t set = 0;
    uint16_t skill_id = 0;
    int32_t target_id = 0;  // above 0 an entity, 0 or below a player
};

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

    // What the commands set up for the frame update.
    HeroMoveMarker move_marker;
    HeroEntityCommand skill_target;
    HeroEntityCommand support_target;
    HeroEntityCommand facing_target;
    glm::vec4 rotation{0.0f, 0.92269f, 0.0f, 0.385543f};  // quaternion x, y, z, w of yaw 2.35
    std::string emote_clip;
    float action_time = 0.0f;
    float anim_time = 0.0f;
    float facing_time = 0.0f;
    float helper_step_time = 0.0f;
    uint32_t pose_seq = 0;
    uint8_t cast_at_player = 0;
    uint8_t commands_locked = 0;
    uint8_t helper_moving = 0;
    uint8_t emote_loops = 0;
    uint8_t target_tile_x = 0;
    uint8_t target_tile_z = 0;
};

inline constexpr size_t kHeroPathRoom = 64;

HeroState ws_hero_new(const OxCharacterCatalog& catalog, const OxSkillsCatalog& skills);

// Clears the hero's action, cast, target and path state.
void ws_hero_reset_actions(WorldState& world);

}  // namespace zo
