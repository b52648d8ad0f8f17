// The lightning spirits of ChaoticVornel: the path frame built once per frame from the hop targets, and
// where each spirit is after travelling a given distance along it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/skills/classes/dark_lord.h"

namespace zo {

// A hop target in the path frame: along the cast, sideways (right positive), body radius and height.
struct SpiritStation {
    float s = 0.0f;
    float l = 0.0f;
    float radius = 0.0f;
    float height = 0.0f;
};
static_assert(sizeof(SpiritStation) == 16);

inline constexpr size_t kSpiritMaxStations = 6;

struct SpiritPath {
    const OxMap* map = nullptr;
    float start_x = 0.0f;  // S0
    float start_z = 0.0f;
    glm::vec3 dir{0.0f, 0.0f, 1.0f};   // D
    glm::vec3 right{1.0f, 0.0f, 0.0f};  // W
    std::array<SpiritStation, kSpiritMaxStations> stations{};  // sorted by s
    size_t station_count = 0;
    std::array<size_t, kSpiritMaxStations + 1> group_start{};  // group g is [group_start[g], group_start[g + 1])
    size_t group_count = 0;
    float length = 9.8f;  // L = 9.8 + 3.25 groups
    float end = 9.8f;     // s_end
};

// Builds the path of one cast: the first six targets become stations (closer than 0.65 to a kept one
// they are dropped; none at all gives one made from the target point), grouped when within 1.3 along.
void vfx_lightning_spirit_path_build(SpiritPath& path, const OxMap& map, const glm::vec3& origin_ground,
                                     const glm::vec3& target_ground, std::span<const SkillHopTarget> targets,
                                     float yaw);

// Where spirit `i` is after travelling `distance` along the path.
void vfx_lightning_spirit_path(glm::vec3& out, const SpiritPath& path, float distance, uint32_t i);

// How far along its path (0 to 1) spirit `i` is at `progress`.
float vfx_lightning_spirit_travel(uint32_t i, float progress);

}  // namespace zo
