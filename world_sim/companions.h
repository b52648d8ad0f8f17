// Companion pets and mounts: the slot record that the hero and every other player hold three of,
// and its per-frame step.
#pragma once

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "net_protocol/wire/player_record.h"
#include "ox_formats/ox_map.h"

namespace zo {

inline constexpr int32_t kVivoDozevItem = 1806;

struct CompanionSlot {
    uint32_t strike_state = 0;
    glm::vec3 strike_point{};
    int32_t item = 0;  // item type id; 0 = empty
    int32_t owner_mount = 0;
    glm::vec3 position{};
    glm::vec3 velocity{};
    float yaw = 0.0f;
    float bank = 0.0f;
    float speed = 0.0f;
    float anim_time = 0.0f;
    glm::vec2 walk_target{};
    float clock = 0.0f;
    float idle_timer = 0.0f;
    float pending_turn = 0.0f;
    uint32_t rng = 0;
    glm::vec3 strike_start{};
    float strike_timer = 0.0f;
    float strike_length = 0.0f;
    uint32_t strike_count = 0;
    bool placed = false;
    bool is_pet = false;
    bool ridden = false;
    bool owner_mounted = false;
    bool perched = false;
    bool moving = false;
};

// Whether the character owns the Vivo Dozev: item 1806 as its first or third companion.
bool has_dark_raven(const PlayerRecord& record);

// Takes the slot off the world: placed again beside its owner on the next step, at rest.
void ws_companion_unplace(CompanionSlot& slot);

// Moves one companion for a frame (follow, orbit, strike) and keeps its placed, ridden and moving
// flags. `item` 0 empties the slot; `mount` 0 means the owner is not riding.
void ws_pet_tick(CompanionSlot& slot, float dt, int32_t item, glm::vec3 owner_position, float owner_yaw,
                 float owner_planar_speed, bool safe_cell, int32_t mount, uint8_t owner_action_state,
                 const OxMap& map);

}  // namespace zo
