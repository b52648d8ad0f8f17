// The 3D content of the special maps, drawn once per frame after the actors: the estate's
// buildings and goblin workers, the defence board with its towers and shots, the trial props and
// boss shield, and the rift's altar, orbiting trophies and crystals.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>

#include "render_engine/engine/scene/scene_build.h"

namespace zo {

struct EngineState;

inline constexpr uint64_t kContentFamilyEstate = 0x71;
inline constexpr uint64_t kContentFamilyWorkers = 0x72;
inline constexpr uint64_t kContentFamilyBoard = 0x73;
inline constexpr uint64_t kContentFamilyTrials = 0x74;
inline constexpr uint64_t kContentFamilyRift = 0x75;

// family x 2^24 + number.
constexpr uint64_t content_instance_key(uint64_t family, uint64_t number) { return (family << 24) + number; }

inline constexpr std::string_view kPedestalMeshPath = "__bastion/pedestal_plinth.oxmesh";

// A tower's base and top mesh paths, formatted into fixed storage (no allocation per frame).
struct BastionTowerMeshNames {
    std::array<char, 48> base_text{};
    std::array<char, 48> top_text{};
    size_t base_len = 0;
    size_t top_len = 0;
    std::string_view base() const { return {base_text.data(), base_len}; }
    std::string_view top() const { return {top_text.data(), top_len}; }
};
// Types 1..4 are their own family, every other non-zero type the fifth.
uint8_t bastion_tower_family(uint8_t type);
// Rank 0 counts as 1 and ranks above 4 as 4; levels above 2 as 2.
BastionTowerMeshNames bastion_tower_mesh_names(uint8_t type, uint8_t rank, uint8_t level);

// One step of a tower's turn toward `target` after a frame of dt seconds, the shorter way round.
float bastion_smoothing_k(float dt);
float bastion_turn_toward(float yaw, float target, float dt);

// Where a shot's flying mesh is at progress p, if it shows: the mortar's stone arcs over the first
// 56 % of the shot, the ice shard flies 1.4 times as fast and vanishes at 85 %.
struct ShotMesh {
    bool visible = false;
    glm::vec3 position{0.0f};
};
ShotMesh bastion_mortar_stone(glm::vec3 from, glm::vec3 to, float p);
ShotMesh bastion_ice_shard(glm::vec3 from, glm::vec3 to, float p);

// The estate's tier band of a building row's tier: 0 for 1..3 (and 0), 1 for 4..7, 2 for 8 and up.
size_t estate_tier_band(uint8_t tier);

// Draws the frame's map content; the board's tower lights join the frame's extra lights.
void scene_draw_map_content(EngineState& engine);

}  // namespace zo
