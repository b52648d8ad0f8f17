// The catalogue of a map's placed objects: per object its model matrix, normalised paths, a hash of
// the mesh path and class flags read from its name; and a 16 x 16 block grid of the drawn objects.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "ox_formats/ox_map.h"

namespace zo {

struct PreparedTerrain;

namespace WorldPropFlags {
inline constexpr uint16_t HIDDEN = 0x0001;
inline constexpr uint16_t BUBBLE_COLUMN = 0x0002;
inline constexpr uint16_t SEA_LIFE = 0x0004;
inline constexpr uint16_t FOLIAGE = 0x0008;
inline constexpr uint16_t STRUCTURE = 0x0010;
inline constexpr uint16_t TREE = 0x0020;
inline constexpr uint16_t AUTUMN_MAPLE = 0x0040;
inline constexpr uint16_t NAMED_SHRUB = 0x0080;
inline constexpr uint16_t FOUNTAIN = 0x0100;
inline constexpr uint16_t SOLID = 0x0200;
inline constexpr uint16_t ANIMATED = 0x0400;
inline constexpr uint16_t ROOF = 0x0800;
inline constexpr uint16_t CANOPY = 0x1000;
inline constexpr uint16_t FIRE_SPOT = 0x2000;
}  // namespace WorldPropFlags

struct WorldPropEntry {
    glm::mat4 model{1.0f};  // column-major: translation x rotation x scale
    uint64_t mesh_hash = 0;  // FNV-1a 64 of the normalised mesh path
    std::optional<std::string> rig_path;  // normalised; absent when none or empty
    std::string mesh_path;  // normalised
    uint16_t flags = 0;
};

inline constexpr size_t kPropGridSide = 16;
inline constexpr size_t kPropGridCells = kPropGridSide * kPropGridSide;
inline constexpr float kPropBlockSize = 16.0f;
using PropGrid = std::array<std::vector<uint32_t>, kPropGridCells>;

// "sabrun" in any letter case, nothing more.
bool prop_is_sand_map(std::string_view map_name);
// The flags of the object at `index` of the placement list.
uint16_t world_prop_flags(const OxPlacedObject& object, size_t index, bool sand_map);
// 64-bit FNV-1a over the bytes.
uint64_t prop_mesh_hash(std::string_view bytes);
// The block column or row of a coordinate: floor(v / 16) clamped to 0..15, NaN gives 0.
size_t prop_grid_axis(float v);
// translation x rotation x scale; a quaternion shorter than 1e-12 counts as the identity.
glm::mat4 prop_model_matrix(glm::vec3 pos, glm::vec4 rot_xyzw, glm::vec3 scale);

// Rebuilds `prop_entries` (one per placed object, same order) and `prop_grid` of the record.
void world_prop_catalog(PreparedTerrain& terrain);

}  // namespace zo
