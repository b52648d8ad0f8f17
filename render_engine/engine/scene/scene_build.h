// What the scene build leaves for the frame setup: one MeshDrawRecord per pushed mesh instance, the
// world mark that splits them from the wardrobe preview's, the particle lengths before the wardrobe
// hero's effects, and the frame's point lights.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include <glm/vec4.hpp>

#include "render_engine/pipelines/shader_interface.h"

namespace zo {

struct EngineState;

struct MeshDrawRecord {
    uint32_t mesh_index = 0;  // into the GPU mesh table
    uint32_t draw_slot = 0;   // its ModelDrawSlot
    uint32_t pose_index = 0;
    uint32_t prev_pose_index = 0;
    glm::vec4 sphere{0.0f};  // bounding sphere centre and radius
    uint8_t world_flag = 0;  // 1: a prop that may cast shadows and show in the reflection
    uint8_t sort_a = 0;      // filter byte A
    uint8_t sort_b = 0;      // filter byte B
    uint8_t override_byte = 0;
};
static_assert(sizeof(MeshDrawRecord) == 36 && std::is_trivially_copyable_v<MeshDrawRecord>);

inline constexpr size_t kMaxPointLights = 64;

struct SceneFrameLights {
    std::array<PointLightGpu, kMaxPointLights> lights{};
    uint32_t count = 0;
};

struct SceneDrawRecords {
    std::vector<MeshDrawRecord> records;
    size_t world_mark = 0;  // records [0, world_mark) belong to the world
    // Lengths of the alpha and additive lists after the world's effects; none when the build
    // stopped before the wardrobe hero.
    std::optional<size_t> alpha_world_len;
    std::optional<size_t> additive_world_len;
};

// Fills the frame's instance, palette and effect lists and returns its point lights. Least form:
// the scene-build issue fills the lists; until then they hold what the caller put there.
SceneFrameLights build_scene_draw_lists(EngineState& engine);

}  // namespace zo
