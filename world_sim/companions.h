// Companion pets and mounts: the slot record that the hero and every other player hold three of,
// its per-frame step (walking mounts, flying pets, the Vivo Dozev's perch, orbit and strike), the
// clip a companion plays and the cell test of walking companions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "net_protocol/wire/player_record.h"
#include "ox_formats/ox_map.h"

namespace zo {

// Companion items.
inline constexpr int32_t kGuardianAngelItem = 1801;
inline constexpr int32_t kImpItem = 1802;
inline constexpr int32_t kBrannochItem = 1803;
inline constexpr int32_t kPelloxItem = 1804;
inline constexpr int32_t kDiruVodevItem = 1805;
inline constexpr int32_t kVivoDozevItem = 1806;
inline constexpr int32_t kRediroItem = 1807;
inline constexpr int32_t kDemonItem = 1808;
inline constexpr int32_t kSpiritOfGuardianItem = 1809;

// Owner action states the companions read.
inline constexpr uint8_t kOwnerMoving = 1;
inline constexpr uint8_t kOwnerAttacking = 2;
inline constexpr uint8_t kOwnerCasting = 3;
inline constexpr uint8_t kOwnerDead = 8;

inline constexpr float kCompanionClockWrap = 628.3185f;  // 200 pi
inline constexpr float kCompanionIdleStart = 3.5f;
inline constexpr float kStrikeLengthStart = 0.68f;

struct CompanionSlot {
    uint32_t strike_state = 0;  // 1 while a strike is under way
    glm::vec3 strike_point{};
    int32_t item = 0;  // item type id; 0 = empty
    int32_t owner_mount = 0;
    glm::vec3 position{};
    glm::vec3 velocity{};
    float yaw = 0.0f;
    float bank = 0.0f;
    float speed = 0.0f;  // ground speed
    float anim_time = 0.0f;
    glm::vec2 walk_target{};  // ground point (x, z)
    float clock = 0.0f;       // seconds, wrapped into 0..200 pi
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

// What a companion plays.
struct PetClip {
    std::string_view clip;  // a static name
    bool loops = true;
    float speed = 1.0f;
};

// An empty slot with its random seed and clock.
CompanionSlot ws_companion_slot_new(uint32_t rng, float clock);

bool is_flying_pet(int32_t item);   // 1801, 1802, 1806, 1808, 1809
bool is_ridable_mount(int32_t item);  // 1803, 1804, 1805, 1807

// Takes the slot off the world: placed again beside its owner on the next step, at rest.
void ws_companion_unplace(CompanionSlot& slot);

// Moves one companion for a frame. `item` 0 or less (or a dead owner) empties the slot's motion;
// `anchor` is the scene's gathering point for the owner's companions; `mount` is the mount the owner
// shows (0 none: the callers pass 0 on safe cells, while dancing or posing, and for slot 2);
// `owner_action` is the owner's action state (8 dead).
void ws_pet_tick(CompanionSlot& slot, float dt, int32_t item, glm::vec3 owner_position,
                 std::optional<glm::vec3> anchor, float owner_yaw, float owner_speed, bool safe, int32_t mount,
                 uint8_t owner_action, const OxMap& map);

PetClip ws_pet_anim_clip(const CompanionSlot& slot, uint8_t owner_action);

// Whether a walking companion may not stand at the ground point: a cell outside 1..253 or a blocked
// one. Cells past the end of a short grid count as free.
bool ws_pet_cell_blocked(std::span<const uint8_t> attributes, glm::vec2 point);

}  // namespace zo
