// The cape driver: one cloth state per simulated character, stepped at a fixed 125 Hz from the
// frame's dt and written into the character's registered cape meshes, plus the points the gear
// effects scatter over a cape.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "ox_formats/character_catalog.h"
#include "platform/gpu/gpu.h"
#include "zo_vfx/equipment/cape_solver.h"

namespace zo {

struct LoadedAssets;

// 21 slot states for slot-drawn characters (0-4 the character-select roster, 5-20 other players),
// then the interface preview's, which draws under slot 21's keys, then the world hero's.
inline constexpr uint32_t kCapeSceneSlots = 21;
inline constexpr uint32_t kCapePreviewSlot = 21;
inline constexpr size_t kCapeStateCount = kCapeSceneSlots + 2;
inline constexpr size_t kCapeHeroState = kCapeSceneSlots + 1;
inline constexpr uint32_t kCapeRngSeed = 0x20261027;  // any start works: it only varies the gusts
inline constexpr float kCapeRebuildWind = 0.28f;
inline constexpr float kCapeSubstep = 0.0079999994f;  // one float step below 0.008: the 125 Hz substep
inline constexpr uint32_t kCapeMaxSubsteps = 20;
inline constexpr uint32_t kCapeWarmupSteps = 48;

struct CharacterCapeState {
    std::string key;  // wing code whose strips are built; empty when none
    std::vector<CapeCloth> cloths;
    float step_accumulator = 0.0f;
    float wind_accumulator = 0.0f;
    float wind = kCapeRebuildWind;
    uint32_t wind_tick = 0;
    uint32_t rng_state = kCapeRngSeed;
    glm::vec3 last_body_position{0.0f};
    glm::vec3 last_body_delta{0.0f};
};

using CapeClothSlots = std::array<CharacterCapeState, kCapeStateCount>;

// "items/wings/{code}/cloth_{label}_slot{slot}.oxmesh", normalised.
std::string cape_slot_mesh_path(std::string_view wing_code, std::string_view strip_label, uint32_t slot);

// Forgets the built cloths; the counters and the wind carry over and the next update rebuilds.
void cape_state_empty(CharacterCapeState& state);

// The generator's next value: state * 1664525 + 1013904223, used shifted right by 8.
uint32_t cape_next_random(CharacterCapeState& state);

// Steps the cape of one character and writes each registered strip's vertices (world space) into
// its mesh. `keys` is cleared and receives the keys to draw with an identity model matrix; they
// view the state's cloths and stay valid until its next update or emptying.
void cape_cloth_update(CharacterCapeState& state, bool use_slot_key, uint32_t slot, const OxWingDef& wing,
                       const glm::mat4& body, std::span<const glm::mat4> bones, size_t bone_count, float dt,
                       const gpu::Queue& queue, const LoadedAssets& assets, std::vector<std::string_view>& keys);

// Appends at most n of the cape's written vertex positions, spread evenly over all strips.
void mesh_sample_points(const CharacterCapeState& state, std::vector<glm::vec3>& out, uint32_t n);

}  // namespace zo
