// What the scene build leaves for the frame setup: one MeshDrawRecord per pushed mesh instance, the
// world mark that splits them from the wardrobe preview's, the particle lengths before the wardrobe
// hero's effects, and the frame's point lights.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/result.h"
#include "render_engine/pipelines/shader_interface.h"
#include "world_sim/hero/hero_state.h"

namespace zo {

struct EngineState;

struct MeshDrawRecord {
    uint32_t mesh_index = 0;  // into the GPU mesh table
    uint32_t draw_slot = 0;   // its ModelDrawSlot
    uint32_t pose_index = 0;
    uint32_t prev_pose_index = 0;
    glm::vec4 sphere{0.0f};  // bounding sphere centre and radius
    uint8_t casts_shadow = 0;      // 1: may cast shadows and show in the reflection
    uint8_t submesh_filter_a = 0;  // leave out the mesh's armour parts
    uint8_t submesh_filter_b = 0;  // leave out the mesh's map-object parts
    // The last byte holds two flags so that the record keeps its 36 bytes. A non-zero override
    // draws with the override class; a shell is drawn as an override of 1 (never a shadow caster).
    uint8_t override_byte : 7 = 0;
    uint8_t is_shell : 1 = 0;
};
static_assert(sizeof(MeshDrawRecord) == 36 && std::is_trivially_copyable_v<MeshDrawRecord>);

// The override the frame setup draws a record with: a shell's is 1.
constexpr uint8_t draw_override(const MeshDrawRecord& r) { return r.is_shell ? uint8_t{1} : r.override_byte; }

inline constexpr size_t kMaxPointLights = 64;

struct SceneFrameLights {
    std::array<PointLightGpu, kMaxPointLights> lights{};
    uint32_t count = 0;
};

// A map light source near the camera target: its squared horizontal distance and its index.
struct MapLightPick {
    float dist_sq = 0.0f;
    uint32_t index = 0;
};

struct SceneDrawRecords {
    std::vector<MeshDrawRecord> records;
    size_t world_mark = 0;  // records [0, world_mark) belong to the world
    // Lengths of the alpha and additive lists after the world's effects; none when the build
    // stopped before the wardrobe hero.
    std::optional<size_t> alpha_world_len;
    std::optional<size_t> additive_world_len;
    // The effect batch's and the move-target marker's uploads this frame (the first failure).
    Status effects_upload;
    std::vector<MapLightPick> map_light_picks;  // this frame's, nearest first (scratch)
    // The mesh prefetch's wanted paths and path buffers (scratch).
    std::vector<std::string> prefetch_wanted;
    std::string prefetch_normal;
    std::string prefetch_path;
    std::vector<std::string_view> cape_keys;  // the last cape update's mesh keys (scratch)
    std::vector<glm::vec3> cape_points;       // points sampled over a cape (scratch)
    HeroParticleSources hero_anchor_save;     // the hero's anchors kept across the shop preview (scratch)
};

inline constexpr size_t kCharacterScreenMark = SIZE_MAX;  // nothing of the character screen moves

// The frame's scene: empties every per-frame list, seeds pose slot 0 with identities and builds the
// world in its fixed order (objects, creatures, lights, fires, the effect batch's upload), leaving
// the records and the three world-list marks in `frame_setup.scene`. Returns the frame's lights.
SceneFrameLights build_scene_draw_lists(EngineState& engine);

}  // namespace zo
