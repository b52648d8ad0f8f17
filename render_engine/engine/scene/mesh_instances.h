// Mesh instances: the pushes that append one ModelDrawSlot and its MeshDrawRecord per drawn mesh,
// and the previous-frame transforms that give each instance its motion vectors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace zo {

struct EngineState;

// What the next frame needs of a keyed instance.
struct PrevTransform {
    glm::mat4 model{1.0f};
    uint32_t skinned = 0;
    uint32_t pose_slot = 0;
};

// An open-addressing map from instance key to PrevTransform. Clearing keeps the table, so a steady
// frame of pushes allocates nothing; the table only grows when a frame keys more instances.
struct PrevTransformMap {
    struct Entry {
        uint64_t key = 0;
        uint32_t generation = 0;  // live when equal to the map's
        PrevTransform value;
    };
    std::vector<Entry> entries;  // a power of two long, or empty
    size_t count = 0;
    uint32_t generation = 1;

    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    void clear();
    // Replaces an entry under the same key.
    void insert(uint64_t key, const PrevTransform& value);
    const PrevTransform* find(uint64_t key) const;
    void reserve(size_t keys);
};

inline constexpr size_t kReservedMotionKeys = 4096;
PrevTransformMap prev_transform_map_reserved();
inline constexpr uint64_t kShellActorKeyMask = 0xA0AA000000000000ull;

// FNV-1a 64 over the actor key (8 bytes LE), the sequence number (4 LE) and the mesh id (4 LE).
uint64_t mesh_instance_key(uint64_t actor_key, uint32_t seq, uint32_t mesh_id);

// Appends one ordinary instance of the mesh, or nothing (slot list full, mesh missing).
void push_mesh_instance(EngineState& engine, std::string_view mesh_path, const glm::mat4& model, bool skinned,
                        uint32_t pose_slot, glm::vec3 glow_tint, float upgrade_level, float rarity, bool pk_murderer,
                        float rim_boost, bool casts_shadow, glm::vec3 part_color1, glm::vec3 part_color2,
                        glm::vec3 ancient_color, bool suppress_level_fx);

// Appends one aura-shell instance over the mesh, or nothing (also for an intensity of 0.005 or less).
void push_mesh_instance_with_glow(EngineState& engine, std::string_view mesh_path, const glm::mat4& model,
                                  bool skinned, uint32_t pose_slot, glm::vec3 shell_base, glm::vec3 shell_highlight,
                                  uint8_t shell_style, float slot_kind, float shell_offset, float intensity);

// The lean of a shell: the actor's blended velocity turned into a flow vector.
glm::vec3 shell_flow_vector(glm::vec3 velocity_fast, glm::vec3 velocity_slow, bool book);

// Start of a frame's instances: empties the slots, records, current transforms and pose cache,
// seeds pose slot 0 with identities and clears the draw context's key.
void begin_scene_instances(EngineState& engine);
// End of a frame: this frame's transforms and placed-object poses become the previous ones.
void end_scene_instances(EngineState& engine);

}  // namespace zo
